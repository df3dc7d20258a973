#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Where the loader reads scene, prefab and table files from; paths are relative to the content
// folder ("scenes/home.json"). Tests and the fuzz target hand it files from memory.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    // The file's bytes, or nothing when it does not exist or cannot be read.
    virtual std::optional<std::string> read(std::string_view path) const = 0;
    // Relative paths of the files directly inside `folder` whose names end in `suffix`, sorted.
    virtual std::vector<std::string> list(std::string_view folder, std::string_view suffix) const = 0;

    // Relative paths the loader accepts: no absolute paths, no "..", no backslashes, no empty parts,
    // so a scene file cannot reach outside the content folder.
    static bool safePath(std::string_view path);
};

// Files under a folder on disk.
class DirectoryContent : public ContentSource {
public:
    explicit DirectoryContent(std::string root);
    std::optional<std::string> read(std::string_view path) const override;
    std::vector<std::string> list(std::string_view folder, std::string_view suffix) const override;
    const std::string& root() const { return root_; }

    // Larger files are refused rather than read; no scene comes near this.
    static constexpr size_t kMaxFileBytes = 64u << 20;

private:
    std::string root_;
};

// Files held in memory, by relative path.
class MemoryContent : public ContentSource {
public:
    void set(std::string path, std::string text) { files_[std::move(path)] = std::move(text); }
    std::optional<std::string> read(std::string_view path) const override;
    std::vector<std::string> list(std::string_view folder, std::string_view suffix) const override;

private:
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace tv
