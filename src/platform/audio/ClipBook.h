#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tv {

/// Sounds made by code instead of shipped files: each name has a recipe that returns mono
/// samples in -1...1 at kSampleRate. The book itself makes nothing; registered with the assets
/// (registerAudioClips) every name becomes a clip that is made when first heard, or on the
/// background worker once a device asks.
class ClipBook {
public:
    static constexpr int kSampleRate = 44100;
    using Recipe = std::function<std::vector<double>()>;

    /// A later recipe of the same name replaces the earlier one.
    void add(std::string name, Recipe recipe, bool loops = false);
    /// A sound played once whose length is known up front: nothing needs its samples to time it,
    /// so a run without a device never makes it. The recipe's result is cut or padded to length.
    void addOneShot(std::string name, double seconds, Recipe recipe);
    /// A second name for a recipe already in the book; not listed by names().
    void alias(std::string name, std::string_view target);

    bool has(std::string_view name) const { return find(name) != nullptr; }
    /// Built to repeat without a seam.
    bool loops(std::string_view name) const;
    /// The clip now; nullptr for a name the book does not have.
    std::shared_ptr<AudioClip> make(std::string_view name) const;
    /// A clip whose samples are made on first use; nullptr for a name the book does not have.
    std::shared_ptr<AudioClip> makeLazily(std::string_view name) const;
    /// In the order added, aliases left out.
    const std::vector<std::string>& names() const { return names_; }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const Recipe> recipe;
        bool loops = false;
        bool alias = false;
        long samples = -1;  // -1: known once made
    };
    void put(Entry e);
    const Entry* find(std::string_view name) const;
    std::vector<Entry> entries_;
    std::vector<std::string> names_;
};

}  // namespace tv
