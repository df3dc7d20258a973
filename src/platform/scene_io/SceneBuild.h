#pragma once
// One load of a scene file, shared by the parts of the loader: the object tree and its components
// (SceneFileLoader.cpp), prefab instances and their overrides (PrefabInstancing.cpp), and the
// resolver that turns scene values into references, assets and event bindings (SceneRefs.cpp).
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene_io/JsonText.h"
#include "platform/scene_io/SceneFileLoader.h"

namespace tv {

struct SceneFileLoader::CachedFile {
    bool ok = false;
    JsonDoc doc;
    LoadError error;
};

namespace loader {

// Where a value was written: its file, and the object its paths start from (null: the scene roots).
struct Ctx {
    const std::string* file = nullptr;
    GameObject* root = nullptr;
};

inline bool isComment(std::string_view key) { return !key.empty() && key.front() == '_'; }

inline std::string got(const JsonValue& j) { return std::string(j.type_name()); }

inline bool readFloat(const JsonValue& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.asDouble();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

constexpr double kMinScale = 1e-4, kMaxScale = 1e4;

inline bool readVec3(const JsonValue& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!readFloat(j[i], out[int(i)])) return false;
    return true;
}

inline bool readInt(const JsonValue& j, int& out) {
    if (j.is_number_unsigned()) {
        auto u = j.asUint64();
        if (u > uint64_t(INT32_MAX)) return false;
        out = int(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    auto x = j.asInt64();
    if (x < INT32_MIN || x > INT32_MAX) return false;
    out = int(x);
    return true;
}

inline std::string childPath(const GameObject* parent, std::string_view name) {
    return parent ? parent->path() + "/" + std::string(name) : std::string(name);
}

// Object names become path parts, so they cannot be empty or hold a slash.
inline bool goodName(std::string_view n) { return !n.empty() && n.find('/') == std::string_view::npos; }

inline std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Siblings may share a name; the first whose subtree holds the rest of the path wins.
inline GameObject& objectOf(Transform* t) { return t->gameObject(); }
inline GameObject& objectOf(GameObject* o) { return *o; }

// `level` holds the children of a transform, or the scene's roots.
template <class Level>
inline GameObject* descend(const Level& level, const std::vector<std::string_view>& parts, size_t i) {
    for (auto* entry : level) {
        GameObject& o = objectOf(entry);
        if (o.name() != parts[i]) continue;
        if (i + 1 == parts.size()) return &o;
        if (GameObject* found = descend(o.transform().children(), parts, i + 1)) return found;
    }
    return nullptr;
}

}  // namespace loader

struct SceneFileLoader::Build : RefResolver {
    using Ctx = loader::Ctx;

    SceneFileLoader& loader;
    Engine& engine;
    Scene& scene;
    std::vector<LoadError>& errors;
    std::deque<std::string> files;  // stable names for Ctx
    std::vector<std::string> prefabStack;
    size_t elements = 0;
    bool overBudget = false;

    struct Pending {
        Component* component;
        const JsonValue* fields;
        Ctx ctx;
    };
    std::vector<Pending> pending;
    // Every component this load made, with the file that declared it.
    std::vector<std::pair<Component*, Ctx>> made;

    // Where the paths of the field being set start.
    Ctx cur;

    Build(SceneFileLoader& l, Scene& s, std::vector<LoadError>& e)
        : loader(l), engine(l.engine_), scene(s), errors(e) {}

    const std::string* fileName(std::string name) { return &files.emplace_back(std::move(name)); }

    void fault(LoadCode code, const Ctx& ctx, std::string object, std::string field, std::string message);

    // `parent` and `name` say where, only when the limit is hit.
    bool spend(const Ctx& ctx, const GameObject* parent, std::string_view name);

    std::string typeName(std::type_index t) const;

    GameObject* findFrom(const Ctx& ctx, std::string_view path) const;

    std::string fromWhere(const Ctx& ctx) const { return ctx.root ? "from the prefab root" : "from the scene root"; }

    // ---- pass 1: the object tree ----

    void readTransformKey(std::string_view key, const JsonValue& v, GameObject& o, const Ctx& ctx);

    // Keys an object and a prefab instance share. False when `key` is none of them.
    bool readCommonKey(std::string_view key, const JsonValue& v, GameObject& o, const Ctx& ctx);

    void readComponents(const JsonValue& list, GameObject& o, const Ctx& ctx, const char* key);

    void readChildren(const JsonValue& list, GameObject* parent, const Ctx& ctx, int depth, const char* key);

    // `prefabRoot`: the object is the top of a prefab file, so paths inside it start from it.
    // `rename`: the instance's name, which replaces the prefab root's own.
    GameObject* readObject(const JsonValue& j, GameObject* parent, Ctx ctx, int depth, bool prefabRoot,
                           const std::string* rename);

    GameObject* instantiate(const JsonValue& j, GameObject* parent, const Ctx& outer, int depth, bool selfRooted,
                            const std::string* outerRename);

    void applyOverrides(const JsonValue& ov, GameObject& instance, const std::string& prefab, const Ctx& ctx, int depth);

    Component* overriddenComponent(std::string_view typeName, GameObject& target, const Ctx& ctx, const char* key);

    void overrideFields(const JsonValue& comps, GameObject& target, const Ctx& ctx);

    void overrideEnabled(const JsonValue& flags, GameObject& target, const Ctx& ctx);

    // ---- pass 2: fields ----

    void setFields();

    // A reference its type requires and no file set is a fault of the load, not a surprise of the run.
    void checkRequired();

    // ---- RefResolver ----

    LoadResult refTarget(const JsonValue& j, GameObject*& out, const JsonValue** componentName);

    LoadResult object(const JsonValue& j, GameObject*& out) override;

    LoadResult component(const JsonValue& j, std::type_index type, bool (*accepts)(const Component&),
                         Component*& out) override;

    LoadResult asset(const JsonValue& j, std::type_index type, Asset*& out) override;

    // An asset named by its content path: read and decoded on first use, then shared.
    LoadResult fileAsset(const AssetRegistry::FileDecoder& decode, std::type_index type, std::string_view path,
                         Asset*& out);

    LoadResult event(const JsonValue& j, EventBinding& out) override;

    // ---- whole files ----

    void readScene(const JsonValue& doc, const Ctx& ctx);
};

}  // namespace tv
