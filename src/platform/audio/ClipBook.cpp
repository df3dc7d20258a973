/*
 * Keeps named recipes and turns them into clips, either at once or through a maker the clip runs
 * later. Lookups walk the entries in order and take the first match. Both ways of making a clip
 * fit the samples to the declared length if there is one.
 */
#include "platform/audio/ClipBook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace tv {

namespace {
// A one-shot is as long as it said it would be: timing without a device went by that length.
void fitToLength(const std::string& name, long samples, std::vector<float>& f) {
    if (samples < 0 || f.size() == size_t(samples)) return;
    logWarning("sound \"" + name + "\": its recipe made " + std::to_string(f.size()) + " samples, not the " +
               std::to_string(samples) + " it said");
    f.resize(size_t(samples), 0.f);
}
}  // namespace

void ClipBook::put(Entry e) {
    for (Entry& old : entries_)
        if (old.name == e.name) {
            // Replaced in place, so names_ does not list the name twice.
            old = std::move(e);
            return;
        }
    names_.push_back(e.name);
    entries_.push_back(std::move(e));
}

void ClipBook::add(std::string name, Recipe recipe, bool loops) {
    put(Entry{std::move(name), std::make_shared<const Recipe>(std::move(recipe)), loops, false});
}

void ClipBook::addOneShot(std::string name, double seconds, Recipe recipe) {
    Entry e{std::move(name), std::make_shared<const Recipe>(std::move(recipe)), false, false};
    // Seconds become a rounded sample count: 0.5 s gives 22050. Negative lengths become 0, which
    // keeps -1 free to mean unknown.
    e.samples = long(std::lround(std::max(0.0, seconds) * kSampleRate));
    put(std::move(e));
}

void ClipBook::alias(std::string name, std::string_view target) {
    const Entry* t = find(target);
    // An unknown target adds nothing, so the target has to be in the book first.
    if (!t) return;
    // The target's values are copied now, so replacing its recipe later does not change the alias.
    // Copying also comes before push_back, which may move the entry t points to.
    Entry e{std::move(name), t->recipe, t->loops, true, t->samples};
    for (Entry& old : entries_)
        if (old.name == e.name && old.alias) {
            old = std::move(e);
            return;
        }
    entries_.push_back(std::move(e));
}

const ClipBook::Entry* ClipBook::find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

bool ClipBook::loops(std::string_view name) const {
    const Entry* e = find(name);
    return e && e->loops;
}

std::shared_ptr<AudioClip> ClipBook::make(std::string_view name) const {
    const Entry* e = find(name);
    if (!e) return nullptr;
    const std::vector<double> made = (*e->recipe)();
    std::vector<float> f(made.begin(), made.end());
    fitToLength(e->name, e->samples, f);
    return AudioClip::fromFloats(kSampleRate, f);
}

std::shared_ptr<AudioClip> ClipBook::makeLazily(std::string_view name) const {
    const Entry* e = find(name);
    if (!e) return nullptr;
    // The recipe is shared, so the clip may outlive the book.
    AudioClip::Maker maker = [recipe = e->recipe, name = e->name, samples = e->samples] {
        const std::vector<double> made = (*recipe)();
        std::vector<float> f(made.begin(), made.end());
        fitToLength(name, samples, f);
        return AudioClip::toSamples(f);
    };
    // A declared length is handed over up front; without one, only running the recipe can tell it.
    if (e->samples >= 0) return std::make_shared<AudioClip>(kSampleRate, size_t(e->samples), std::move(maker));
    return std::make_shared<AudioClip>(kSampleRate, std::move(maker));
}

}  // namespace tv
