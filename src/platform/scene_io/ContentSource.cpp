/*
 * Serves content files by relative path, either from a folder on disk or from a map in memory.
 * Both sources report a missing file as an empty optional and list only a folder's direct
 * children, as sorted paths that can be handed back to read. The disk source runs each path it
 * reads through the shared path check before touching the file system; the memory source just
 * looks for an exact key.
 */
#include "platform/scene_io/ContentSource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tv {

bool ContentSource::safePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes size() so that a trailing slash yields one last empty part: "a/" gives
    // "a", then "" at start 2, and is refused.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

DirectoryContent::DirectoryContent(std::string root) : root_(std::move(root)) {}

std::optional<std::string> DirectoryContent::read(std::string_view path) const {
    if (!safePath(path)) return std::nullopt;
    std::filesystem::path full = std::filesystem::path(root_) / std::string(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(full, ec);
    if (ec || size > kMaxFileBytes) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // Keeps only the bytes that arrived, in case the file shrank after it was measured.
    text.resize(size_t(in.gcount()));
    return text;
}

std::vector<std::string> DirectoryContent::list(std::string_view folder, std::string_view suffix) const {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(root_) / std::string(folder);
    // A folder that cannot be opened gives an empty list; an error midway ends the scan with the
    // names found so far.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(std::string(folder) + "/" + name);
    }
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> MemoryContent::read(std::string_view path) const {
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryContent::list(std::string_view folder, std::string_view suffix) const {
    std::vector<std::string> out;
    std::string prefix = std::string(folder) + "/";
    // The map iterates in key order, so the result needs no sort. For folder "scenes",
    // "scenes/old/b.json" leaves "old/b.json", whose slash marks it as deeper than a direct child.
    for (auto& [path, text] : files_) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view rest = std::string_view(path).substr(prefix.size());
        if (rest.find('/') != std::string_view::npos) continue;
        if (rest.size() >= suffix.size() && rest.substr(rest.size() - suffix.size()) == suffix) out.push_back(path);
    }
    return out;
}

}  // namespace tv
