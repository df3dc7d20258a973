#include "implements/FieldMeter.h"

#include <string>

#include "implements/FieldPatches.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tv {

void FieldMeter::start() {
    // One entry per patch object, whichever of the patch behaviours it carries.
    patches_.clear();
    scene().forEachObject([&](GameObject& o) {
        Patch p;
        p.object = &o;
        if (auto* g = o.getComponent<RGroundGrass>()) p.grass = g->Grass;
        if (auto* g = o.getComponent<PlantsUseless>()) p.grass = g->Grass;
        if (auto* w = o.getComponent<RotarCultivatorWorking>(); w && w->Tractor)
            p.mesh = w->Tractor->getComponent<MeshRenderer>();
        if (p.grass || p.mesh) patches_.push_back(p);
    });
    label_ = label ? label->getComponent<Text>() : nullptr;
    complete_ = completeLabel ? completeLabel->getComponent<Text>() : nullptr;
    bar_ = bar ? bar->getComponent<RectTransform>() : nullptr;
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
    float bestD = 0;
    for (const Patch& p : patches_) {
        if (isWorked(p)) continue;
        const Vec3 d = p.object->transform().position() - from;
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
    const int percent = patches_.empty() ? 0 : (100 * n) / int(patches_.size());
    const std::string text = "FIELD " + std::to_string(percent) + "%";
    if (label_) label_->setText(text);
    if (complete_) complete_->setText("Field worked: " + std::to_string(percent) + "%");
    if (bar_) bar_->sizeDelta.x = barWidth * float(percent) / 100.f;
}

}  // namespace tv
