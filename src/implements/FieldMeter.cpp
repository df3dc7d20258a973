/*
 * Counts the worked patches of a field and shows the share as text and as a bar. collect caches
 * the patches and labels once, from start or from an earlier caller; after that update polls the
 * patches and show rewrites the labels only on a change. worked_ holds the last count shown, and
 * is -1 until start has run.
 */
#include "implements/FieldMeter.h"

#include <charconv>
#include <string_view>

#include "implements/FieldPatches.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tv {

namespace {
// "lead" and the share, "FIELD 40%", in `buf`: no string made.
std::string_view percentText(char (&buf)[48], std::string_view lead, int percent) {
    // Cuts the lead to 40 characters, leaving room for the digits and the percent sign.
    const size_t n = std::min(lead.size(), sizeof buf - 8);
    std::copy_n(lead.data(), n, buf);
    char* end = std::to_chars(buf + n, buf + sizeof buf - 1, percent).ptr;
    *end++ = '%';
    // The view points into the caller's buffer and is valid only as long as that is.
    return {buf, size_t(end - buf)};
}
constexpr std::string_view kLabel = "FIELD ", kComplete = "Field worked: ";
}  // namespace

void FieldMeter::collect() {
    collected_ = true;
    // One entry per patch object, whichever of the patch behaviours it carries.
    patches_.clear();
    scene().forEachObject([&](GameObject& o) {
        Patch p;
        p.object = &o;
        if (auto* g = o.getComponent<RGroundGrass>()) p.grass = g->Grass;
        if (auto* g = o.getComponent<PlantsUseless>()) p.grass = g->Grass;
        if (auto* w = o.getComponent<RotarCultivatorWorking>(); w && w->Tractor)
            p.mesh = w->Tractor->getComponent<MeshRenderer>();
        // An object with neither grass nor mesh is left out, since it could never count as worked
        // and would keep the share below 100.
        if (p.grass || p.mesh) patches_.push_back(p);
    });
    label_ = label ? label->getComponent<Text>() : nullptr;
    complete_ = completeLabel ? completeLabel->getComponent<Text>() : nullptr;
    bar_ = bar ? bar->getComponent<RectTransform>() : nullptr;
    // Room for "100%" in both, so the share moving allocates nothing.
    if (label_) label_->reserve(kLabel.size() + 4);
    if (complete_) complete_->reserve(kComplete.size() + 4);
}

void FieldMeter::start() {
    if (!collected_) collect();
    // No count is negative, so this makes the first show write the labels even at zero.
    worked_ = -1;
    show();
}

bool FieldMeter::isWorked(const Patch& p) { return (p.grass && !p.grass->activeSelf()) || (p.mesh && p.mesh->enabled()); }

int FieldMeter::count() const {
    int n = 0;
    for (const Patch& p : patches_) n += isWorked(p);
    return n;
}

GameObject* FieldMeter::nearestUnworked(Vec3 from) const {
    GameObject* best = nullptr;
    if (worked_ < 0) return best;  // not shown yet: no field to point at
    float bestD = 0;
    for (const Patch& p : patches_) {
        if (isWorked(p)) continue;
        const Vec3 d = p.object->transform().position() - from;
        // Squared distance over the ground is enough for comparing; height is ignored, and on a
        // tie the earlier patch stays.
        const float d2 = d.x * d.x + d.z * d.z;
        if (!best || d2 < bestD) {
            best = p.object;
            bestD = d2;
        }
    }
    return best;
}

void FieldMeter::update() { show(); }

void FieldMeter::show() {
    const int n = count();
    if (n == worked_) return;  // text is rebuilt only when the count moves
    worked_ = n;
    // Rounds down, so 199 of 200 gives 99 and 100 appears only when every patch is worked.
    const int percent = patches_.empty() ? 0 : (100 * n) / int(patches_.size());
    char buf[48];
    if (label_) label_->setText(percentText(buf, kLabel, percent));
    if (complete_) complete_->setText(percentText(buf, kComplete, percent));
    // With a barWidth of 200, 40 percent gives 80.
    if (bar_) bar_->sizeDelta.x = barWidth * float(percent) / 100.f;
}

}  // namespace tv
