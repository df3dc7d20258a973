#include "platform/audio/ClipBook.h"

#include <algorithm>

namespace tv {

void ClipBook::add(std::string name, Recipe recipe, bool loops) {
    auto shared = std::make_shared<const Recipe>(std::move(recipe));
    for (Entry& e : entries_)
        if (e.name == name) {
            e = Entry{std::move(name), std::move(shared), loops, false};
            return;
        }
    names_.push_back(name);
    entries_.push_back(Entry{std::move(name), std::move(shared), loops, false});
}

void ClipBook::alias(std::string name, std::string_view target) {
    const Entry* t = find(target);
    if (!t) return;
    Entry e{std::move(name), t->recipe, t->loops, true};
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
    return AudioClip::fromFloats(kSampleRate, f);
}

std::shared_ptr<AudioClip> ClipBook::makeLazily(std::string_view name) const {
    const Entry* e = find(name);
    if (!e) return nullptr;
    // The recipe is shared, so the clip may outlive the book.
    return std::make_shared<AudioClip>(kSampleRate, [recipe = e->recipe] {
        const std::vector<double> made = (*recipe)();
        return AudioClip::toSamples(std::vector<float>(made.begin(), made.end()));
    });
}

}  // namespace tv
