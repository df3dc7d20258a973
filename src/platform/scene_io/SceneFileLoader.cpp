#include "platform/scene_io/SceneFileLoader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene_io/JsonText.h"

#include <nlohmann/json.hpp>

namespace tv {

struct SceneFileLoader::CachedFile {
    bool ok = false;
    Json doc;
    LoadError error;
};

namespace {

// Where a value was written: its file, and the object its paths start from (null: the scene roots).
struct Ctx {
    const std::string* file = nullptr;
    GameObject* root = nullptr;
};

bool isComment(const std::string& key) { return !key.empty() && key.front() == '_'; }

std::string got(const Json& j) { return std::string(j.type_name()); }

bool readFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

constexpr double kMinScale = 1e-4, kMaxScale = 1e4;

bool readVec3(const Json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!readFloat(j[i], out[int(i)])) return false;
    return true;
}

bool readInt(const Json& j, int& out) {
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > uint64_t(INT32_MAX)) return false;
        out = int(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    auto x = j.get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) return false;
    out = int(x);
    return true;
}

std::string childPath(const GameObject* parent, std::string_view name) {
    return parent ? parent->path() + "/" + std::string(name) : std::string(name);
}

// Object names become path parts, so they cannot be empty or hold a slash.
bool goodName(const std::string& n) { return !n.empty() && n.find('/') == std::string::npos; }

std::vector<std::string_view> splitPath(std::string_view path) {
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
GameObject& objectOf(Transform* t) { return t->gameObject(); }
GameObject& objectOf(GameObject* o) { return *o; }

// `level` holds the children of a transform, or the scene's roots.
template <class Level>
GameObject* descend(const Level& level, const std::vector<std::string_view>& parts, size_t i) {
    for (auto* entry : level) {
        GameObject& o = objectOf(entry);
        if (o.name() != parts[i]) continue;
        if (i + 1 == parts.size()) return &o;
        if (GameObject* found = descend(o.transform().children(), parts, i + 1)) return found;
    }
    return nullptr;
}

}  // namespace

// ---- one load --------------------------------------------------------------------------------

struct SceneFileLoader::Build : RefResolver {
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
        const Json* fields;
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

    void fault(LoadCode code, const Ctx& ctx, std::string object, std::string field, std::string message) {
        LoadError e;
        e.code = code;
        e.file = ctx.file ? *ctx.file : std::string();
        e.object = std::move(object);
        e.field = std::move(field);
        e.message = std::move(message);
        errors.push_back(std::move(e));
    }

    // `parent` and `name` say where, only when the limit is hit.
    bool spend(const Ctx& ctx, const GameObject* parent, std::string_view name) {
        if (++elements <= loader.elementLimit_) return true;
        if (!overBudget)
            fault(LoadCode::WrongValueType, ctx, name.empty() && parent ? parent->path() : childPath(parent, name), "",
                  "more than " + std::to_string(loader.elementLimit_) + " objects and components in one scene");
        overBudget = true;
        return false;
    }

    std::string typeName(std::type_index t) const {
        if (const TypeInfo* info = engine.types().find(t)) return info->name;
        return t.name();
    }

    GameObject* findFrom(const Ctx& ctx, std::string_view path) const {
        if (path.empty()) return ctx.root;
        auto parts = splitPath(path);
        for (auto p : parts)
            if (p.empty()) return nullptr;
        if (ctx.root) return descend(ctx.root->transform().children(), parts, 0);
        return descend(scene.roots(), parts, 0);
    }

    std::string fromWhere(const Ctx& ctx) const { return ctx.root ? "from the prefab root" : "from the scene root"; }

    // ---- pass 1: the object tree ----

    void readTransformKey(const std::string& key, const Json& v, GameObject& o, const Ctx& ctx) {
        Vec3 x;
        // A pose far out or a scale near nothing makes bodies and views meaningless (and NaN).
        auto bounded = [&](Vec3 p) {
            const bool scale = key == "scale";
            for (int i = 0; i < 3; ++i) {
                const float a = std::fabs(p[i]);
                if (a > float(scale ? kMaxScale : kFieldMagnitude) || (scale && a < float(kMinScale))) {
                    fault(LoadCode::OutOfRange, ctx, o.path(), key,
                          scale ? "each scale must be between 0.0001 and 10000 in size, got " + std::to_string(p[i])
                                : "must be within 1000000 of the origin, got " + std::to_string(p[i]));
                    return false;
                }
            }
            return true;
        };
        if (key == "scale" && v.is_number()) {
            float s;
            if (readFloat(v, s)) {
                if (bounded(Vec3(s))) o.transform().setLocalScale(Vec3(s));
                return;
            }
        } else if (readVec3(v, x)) {
            if (!bounded(x)) return;
            if (key == "position")
                o.transform().setLocalPosition(x);
            else if (key == "rotation")
                o.transform().setLocalEulerAngles(x);
            else
                o.transform().setLocalScale(x);
            return;
        }
        const char* want = key == "rotation" ? "[pitch, heading, roll] in degrees"
                           : key == "scale"  ? "[x, y, z] or one number"
                                             : "[x, y, z]";
        fault(LoadCode::WrongValueType, ctx, o.path(), key,
              std::string("needs ") + want + " (finite numbers), got " + got(v));
    }

    // Keys an object and a prefab instance share. False when `key` is none of them.
    bool readCommonKey(const std::string& key, const Json& v, GameObject& o, const Ctx& ctx) {
        if (key == "tag") {
            if (v.is_string())
                o.setTag(v.get<std::string>());
            else
                fault(LoadCode::WrongValueType, ctx, o.path(), key, "needs a string, got " + got(v));
        } else if (key == "active") {
            if (v.is_boolean())
                o.setActive(v.get<bool>());
            else
                fault(LoadCode::WrongValueType, ctx, o.path(), key, "needs true or false, got " + got(v));
        } else if (key == "position" || key == "rotation" || key == "scale") {
            readTransformKey(key, v, o, ctx);
        } else {
            return false;
        }
        return true;
    }

    void readComponents(const Json& list, GameObject& o, const Ctx& ctx, const char* key) {
        if (!list.is_array()) {
            fault(LoadCode::WrongValueType, ctx, o.path(), key, "needs a list of components, got " + got(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& cj = list[i];
            std::string where = std::string(key) + "[" + std::to_string(i) + "]";
            if (!cj.is_object()) {
                fault(LoadCode::WrongValueType, ctx, o.path(), where, "needs a component object, got " + got(cj));
                continue;
            }
            auto t = cj.find("type");
            if (t == cj.end() || !t->is_string()) {
                fault(LoadCode::WrongValueType, ctx, o.path(), where, "a component needs \"type\": \"TypeName\"");
                continue;
            }
            const std::string& typeName = t->get_ref<const std::string&>();
            const TypeInfo* type = engine.types().find(typeName);
            if (!type) {
                fault(LoadCode::UnknownType, ctx, o.path(), where, "no component type named '" + typeName + "'");
                continue;
            }
            if (!spend(ctx, &o, {})) return;
            Component* c = o.addComponent(*type);
            made.emplace_back(c, ctx);
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                const std::string& k = it.key();
                if (k == "type" || isComment(k)) continue;
                if (k == "enabled") {
                    if (it->is_boolean())
                        c->setEnabled(it->get<bool>());
                    else
                        fault(LoadCode::WrongValueType, ctx, o.path(), typeName + ".enabled",
                              "needs true or false, got " + got(*it));
                } else if (k == "fields") {
                    if (it->is_object())
                        pending.push_back({c, &*it, ctx});
                    else
                        fault(LoadCode::WrongValueType, ctx, o.path(), typeName,
                              "\"fields\" needs an object, got " + got(*it));
                } else {
                    fault(LoadCode::UnknownField, ctx, o.path(), typeName + "." + k,
                          "a component has \"type\", \"enabled\" and \"fields\"; unknown key '" + k + "'");
                }
            }
        }
    }

    void readChildren(const Json& list, GameObject* parent, const Ctx& ctx, int depth, const char* key) {
        std::string parentPath = parent ? parent->path() : std::string();
        if (!list.is_array()) {
            fault(LoadCode::WrongValueType, ctx, parentPath, key, "needs a list of objects, got " + got(list));
            return;
        }
        for (size_t i = 0; i < list.size() && !overBudget; ++i) {
            if (!list[i].is_object()) {
                fault(LoadCode::WrongValueType, ctx, parentPath, std::string(key) + "[" + std::to_string(i) + "]",
                      "needs an object, got " + got(list[i]));
                continue;
            }
            readObject(list[i], parent, ctx, depth, false, nullptr);
        }
    }

    // `prefabRoot`: the object is the top of a prefab file, so paths inside it start from it.
    // `rename`: the instance's name, which replaces the prefab root's own.
    GameObject* readObject(const Json& j, GameObject* parent, Ctx ctx, int depth, bool prefabRoot,
                           const std::string* rename) {
        if (depth > kMaxObjectDepth) {
            fault(LoadCode::WrongValueType, ctx, parent ? parent->path() : std::string(), "children",
                  "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return nullptr;
        }
        if (j.contains("prefab")) return instantiate(j, parent, ctx, depth, prefabRoot, rename);

        std::string name;
        auto n = j.find("name");
        if (n == j.end() || !n->is_string() || !goodName(n->get_ref<const std::string&>())) {
            fault(
                LoadCode::WrongValueType, ctx, childPath(parent, "?"), "name",
                n == j.end() ? "every object needs a \"name\"" : "needs a non-empty name without '/', got " + got(*n));
            if (!rename) return nullptr;
        } else {
            name = n->get<std::string>();
        }
        if (rename) name = *rename;
        if (!spend(ctx, parent, name)) return nullptr;
        GameObject* o = scene.createObject(name, parent);
        if (prefabRoot) ctx.root = o;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "name" || isComment(k) || readCommonKey(k, *it, *o, ctx)) continue;
            if (k == "components")
                readComponents(*it, *o, ctx, "components");
            else if (k == "children")
                readChildren(*it, o, ctx, depth + 1, "children");
            else
                fault(LoadCode::UnknownField, ctx, o->path(), k, "unknown key '" + k + "' on an object");
        }
        return o;
    }

    GameObject* instantiate(const Json& j, GameObject* parent, const Ctx& outer, int depth, bool selfRooted,
                            const std::string* outerRename) {
        const Json& pj = j["prefab"];
        std::string here = childPath(parent, "?");
        if (!pj.is_string()) {
            fault(LoadCode::WrongValueType, outer, here, "prefab", "needs a prefab name, got " + got(pj));
            return nullptr;
        }
        const std::string& prefab = pj.get_ref<const std::string&>();
        here = childPath(parent, prefab);

        std::string rename;
        bool renamed = false;
        if (outerRename) {
            rename = *outerRename;
            renamed = true;
        } else if (auto n = j.find("name"); n != j.end()) {
            if (n->is_string() && goodName(n->get_ref<const std::string&>())) {
                rename = n->get<std::string>();
                renamed = true;
                here = childPath(parent, rename);
            } else {
                fault(LoadCode::WrongValueType, outer, here, "name",
                      "needs a non-empty name without '/', got " + got(*n));
            }
        }

        for (size_t i = 0; i < prefabStack.size(); ++i)
            if (prefabStack[i] == prefab) {
                std::string chain;
                for (size_t k = i; k < prefabStack.size(); ++k) chain += prefabStack[k] + " -> ";
                fault(LoadCode::PrefabCycle, outer, here, "prefab", "prefab cycle " + chain + prefab);
                return nullptr;
            }
        if (int(prefabStack.size()) >= kMaxPrefabDepth) {
            fault(LoadCode::PrefabCycle, outer, here, "prefab",
                  "prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels");
            return nullptr;
        }
        const CachedFile& file = loader.prefabFile(prefab);
        if (!file.ok) {
            LoadError e = file.error;
            if (e.code == LoadCode::MissingFile) {
                e.file = outer.file ? *outer.file : std::string();
                e.object = here;
                e.field = "prefab";
            }
            errors.push_back(std::move(e));
            return nullptr;
        }
        Ctx inner{fileName(prefabPath(prefab)), nullptr};
        prefabStack.push_back(prefab);
        GameObject* root = readObject(file.doc, parent, inner, depth, true, renamed ? &rename : nullptr);
        prefabStack.pop_back();
        if (!root) return nullptr;

        // Values written beside the instance are read from the file that holds the instance; a
        // prefab file that is itself an instance (a variant) reads them from its own root.
        Ctx ctx = outer;
        if (selfRooted) ctx.root = root;
        const Json* overrides = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "prefab" || k == "name" || isComment(k) || readCommonKey(k, *it, *root, ctx)) continue;
            if (k == "overrides")
                overrides = &*it;
            else if (k == "components")
                readComponents(*it, *root, ctx, "components");
            else if (k == "children")
                readChildren(*it, root, ctx, depth + 1, "children");
            else
                fault(LoadCode::UnknownField, ctx, root->path(), k, "unknown key '" + k + "' on a prefab instance");
        }
        if (overrides) applyOverrides(*overrides, *root, prefab, ctx, depth);
        return root;
    }

    void applyOverrides(const Json& ov, GameObject& instance, const std::string& prefab, const Ctx& ctx, int depth) {
        if (!ov.is_object()) {
            fault(LoadCode::WrongValueType, ctx, instance.path(), "overrides",
                  "needs an object of path -> changes, got " + got(ov));
            return;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            const std::string& path = it.key();
            if (isComment(path)) continue;
            std::string field = "overrides[" + path + "]";
            Ctx inside{ctx.file, &instance};
            GameObject* target = findFrom(inside, path);
            if (!target) {
                fault(LoadCode::DanglingReference, ctx, instance.path(), field,
                      "prefab '" + prefab + "' has no object '" + path + "'");
                continue;
            }
            const Json& change = *it;
            if (!change.is_object()) {
                fault(LoadCode::WrongValueType, ctx, target->path(), field,
                      "needs an object of changes, got " + got(change));
                continue;
            }
            for (auto s = change.begin(); s != change.end(); ++s) {
                const std::string& k = s.key();
                if (isComment(k) || readCommonKey(k, *s, *target, ctx)) continue;
                if (k == "components")
                    overrideFields(*s, *target, ctx);
                else if (k == "enabled")
                    overrideEnabled(*s, *target, ctx);
                else if (k == "addComponents")
                    readComponents(*s, *target, ctx, "addComponents");
                else if (k == "addChildren")
                    readChildren(*s, target, ctx, depth + 1, "addChildren");
                else
                    fault(LoadCode::UnknownField, ctx, target->path(), field, "unknown key '" + k + "' in an override");
            }
        }
    }

    Component* overriddenComponent(const std::string& typeName, GameObject& target, const Ctx& ctx, const char* key) {
        const TypeInfo* type = engine.types().find(typeName);
        if (!type) {
            fault(LoadCode::UnknownType, ctx, target.path(), std::string(key) + "." + typeName,
                  "no component type named '" + typeName + "'");
            return nullptr;
        }
        Component* c = target.getComponent(*type);
        if (!c)
            fault(LoadCode::WrongComponentType, ctx, target.path(), std::string(key) + "." + typeName,
                  "the object has no " + typeName + " to override");
        return c;
    }

    void overrideFields(const Json& comps, GameObject& target, const Ctx& ctx) {
        if (!comps.is_object()) {
            fault(LoadCode::WrongValueType, ctx, target.path(), "components",
                  "an override's \"components\" needs an object of TypeName -> fields, got " + got(comps));
            return;
        }
        for (auto it = comps.begin(); it != comps.end(); ++it) {
            if (isComment(it.key())) continue;
            Component* c = overriddenComponent(it.key(), target, ctx, "components");
            if (!c) continue;
            if (it->is_object())
                pending.push_back({c, &*it, ctx});
            else
                fault(LoadCode::WrongValueType, ctx, target.path(), it.key(),
                      "needs an object of fields, got " + got(*it));
        }
    }

    void overrideEnabled(const Json& flags, GameObject& target, const Ctx& ctx) {
        if (!flags.is_object()) {
            fault(LoadCode::WrongValueType, ctx, target.path(), "enabled",
                  "an override's \"enabled\" needs an object of TypeName -> true/false, got " + got(flags));
            return;
        }
        for (auto it = flags.begin(); it != flags.end(); ++it) {
            if (isComment(it.key())) continue;
            Component* c = overriddenComponent(it.key(), target, ctx, "enabled");
            if (!c) continue;
            if (it->is_boolean())
                c->setEnabled(it->get<bool>());
            else
                fault(LoadCode::WrongValueType, ctx, target.path(), it.key() + ".enabled",
                      "needs true or false, got " + got(*it));
        }
    }

    // ---- pass 2: fields ----

    void setFields() {
        for (const Pending& p : pending) {
            Component& c = *p.component;
            const TypeInfo* type = c.type();
            if (!type) continue;
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                const std::string& key = it.key();
                if (isComment(key)) continue;
                const FieldInfo* f = type->findField(key);
                if (!f) {
                    fault(LoadCode::UnknownField, p.ctx, c.gameObject().path(), type->name + "." + key,
                          type->name + " has no field '" + key + "'");
                    continue;
                }
                cur = p.ctx;
                LoadResult res = f->fromJson(c, *it, *this);
                if (!res.ok()) fault(res.code, p.ctx, c.gameObject().path(), type->name + "." + key, res.message);
            }
        }
    }

    // A reference its type requires and no file set is a fault of the load, not a surprise of the run.
    void checkRequired() {
        for (const auto& [c, ctx] : made)
            for (const FieldInfo& f : c->type()->fields)
                if (f.required && f.emptyReference(*c))
                    fault(LoadCode::MissingReference, ctx, c->gameObject().path(), c->type()->name + "." + f.name,
                          c->type()->name + " needs '" + f.name + "' set");
    }

    // ---- RefResolver ----

    LoadResult refTarget(const Json& j, GameObject*& out, const Json** componentName) {
        out = nullptr;
        if (componentName) *componentName = nullptr;
        if (!j.is_object())
            return LoadResult::fail(LoadCode::WrongValueType, "needs {\"ref\": \"A/B\"} or null, got " + got(j));
        const Json* ref = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "ref")
                ref = &*it;
            else if (it.key() == "component" && componentName)
                *componentName = &*it;
            else if (!isComment(it.key()))
                return LoadResult::fail(LoadCode::UnknownField, "unknown key '" + it.key() + "' in a reference");
        }
        if (!ref || !ref->is_string())
            return LoadResult::fail(LoadCode::WrongValueType, "a reference needs \"ref\": \"A/B\"");
        const std::string& path = ref->get_ref<const std::string&>();
        out = findFrom(cur, path);
        if (!out) return LoadResult::fail(LoadCode::DanglingReference, "no object '" + path + "' " + fromWhere(cur));
        return {};
    }

    LoadResult object(const Json& j, GameObject*& out) override {
        out = nullptr;
        if (j.is_null()) return {};
        const Json* ignored = nullptr;
        return refTarget(j, out, &ignored);  // "component" is harmless on an object field
    }

    LoadResult component(const Json& j, std::type_index type, bool (*accepts)(const Component&),
                         Component*& out) override {
        out = nullptr;
        if (j.is_null()) return {};
        GameObject* o = nullptr;
        const Json* named = nullptr;
        LoadResult res = refTarget(j, o, &named);
        if (!res.ok()) return res;
        const std::string& path = j.find("ref")->get_ref<const std::string&>();
        if (named) {
            if (!named->is_string())
                return LoadResult::fail(LoadCode::WrongValueType, "\"component\" needs a type name");
            const std::string& n = named->get_ref<const std::string&>();
            const TypeInfo* t = engine.types().find(n);
            if (!t) return LoadResult::fail(LoadCode::UnknownType, "no component type named '" + n + "'");
            out = o->getComponent(*t);
            if (!out) return LoadResult::fail(LoadCode::WrongComponentType, "'" + path + "' has no " + n);
            return {};
        }
        // In component order, like GameObject::getComponent<T>: the first the field's cast accepts.
        for (auto& candidate : o->components())
            if (accepts(*candidate)) {
                out = candidate.get();
                return {};
            }
        return LoadResult::fail(LoadCode::WrongComponentType, "'" + path + "' has no " + typeName(type));
    }

    LoadResult asset(const Json& j, std::type_index type, Asset*& out) override {
        out = nullptr;
        if (j.is_null()) return {};
        if (!j.is_string())
            return LoadResult::fail(LoadCode::WrongValueType, "an asset is named by a string, got " + got(j));
        const std::string& name = j.get_ref<const std::string&>();
        if (const auto* decode = engine.assets().fileDecoder(type); decode && !name.empty())
            return fileAsset(*decode, type, name, out);
        out = name.empty() ? nullptr : engine.assets().find(type, name);
        if (!out)
            return LoadResult::fail(LoadCode::UnknownAsset, "no " + typeName(type) + " asset named '" + name + "'");
        return {};
    }

    // An asset named by its content path: read and decoded on first use, then shared.
    LoadResult fileAsset(const AssetRegistry::FileDecoder& decode, std::type_index type, const std::string& path,
                         Asset*& out) {
        if (Asset* known = engine.assets().findExisting(type, path)) {
            out = known;
            return {};
        }
        if (!ContentSource::safePath(path))
            return LoadResult::fail(LoadCode::WrongValueType, "'" + path + "' is not a path inside the content folder");
        std::optional<std::string> bytes = loader.content_.read(path);
        if (!bytes) return LoadResult::fail(LoadCode::MissingFile, "no file '" + path + "'");
        std::string why;
        std::shared_ptr<Asset> made = decode(*bytes, why);
        if (!made) return LoadResult::fail(LoadCode::BadFile, path + ": " + why);
        out = made.get();
        engine.assets().add(type, path, std::move(made));
        return {};
    }

    LoadResult event(const Json& j, EventBinding& out) override {
        out = EventBinding{};
        if (!j.is_object())
            return LoadResult::fail(
                LoadCode::WrongValueType,
                "an event binding is {\"target\", \"component\", \"handler\", \"arg\"}, got " + got(j));
        const Json *target = nullptr, *comp = nullptr, *handler = nullptr, *arg = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "target")
                target = &*it;
            else if (k == "component")
                comp = &*it;
            else if (k == "handler")
                handler = &*it;
            else if (k == "arg")
                arg = &*it;
            else if (!isComment(k))
                return LoadResult::fail(LoadCode::UnknownField, "unknown key '" + k + "' in an event binding");
        }
        if (!target || !target->is_string() || !comp || !comp->is_string() || !handler || !handler->is_string())
            return LoadResult::fail(LoadCode::WrongValueType,
                                    "an event binding needs string \"target\", \"component\" and \"handler\"");
        const std::string& path = target->get_ref<const std::string&>();
        const std::string& typeName = comp->get_ref<const std::string&>();
        const std::string& handlerName = handler->get_ref<const std::string&>();
        GameObject* o = findFrom(cur, path);
        if (!o)
            return LoadResult::fail(LoadCode::DanglingReference,
                                    "event target '" + path + "' not found " + fromWhere(cur));
        const TypeInfo* type = engine.types().find(typeName);
        if (!type) return LoadResult::fail(LoadCode::UnknownType, "no component type named '" + typeName + "'");
        Component* c = o->getComponent(*type);
        if (!c) return LoadResult::fail(LoadCode::WrongComponentType, "event target '" + path + "' has no " + typeName);
        const HandlerInfo* h = type->findHandler(handlerName);
        if (!h) return LoadResult::fail(LoadCode::UnknownHandler, typeName + " has no handler '" + handlerName + "'");
        out.setTarget(c);
        out.handler = h;
        if (!arg || arg->is_null()) {
            out.dynamic = h->arg != ArgKind::None;
            return {};
        }
        auto wrongArg = [&](const char* want) {
            return LoadResult::fail(LoadCode::WrongHandlerArgument, typeName + "." + handlerName + " takes " + want +
                                                                        ", the binding gives " + got(*arg));
        };
        switch (h->arg) {
            case ArgKind::None:
                return wrongArg("no argument");
            case ArgKind::Int: {
                int v;
                if (!readInt(*arg, v)) return wrongArg("an int");
                out.arg = v;
                return {};
            }
            case ArgKind::Float: {
                float v;
                if (!readFloat(*arg, v)) return wrongArg("a float");
                out.arg = v;
                return {};
            }
            case ArgKind::Bool:
                if (!arg->is_boolean()) return wrongArg("a bool");
                out.arg = arg->get<bool>();
                return {};
            case ArgKind::String:
                if (!arg->is_string()) return wrongArg("a string");
                out.arg = arg->get<std::string>();
                return {};
            case ArgKind::Object: {
                if (!arg->is_object()) return wrongArg("an object {\"ref\": \"A/B\"}");
                GameObject* ref = nullptr;
                LoadResult res = refTarget(*arg, ref, nullptr);
                if (!res.ok()) return res;
                out.arg = ref;
                return {};
            }
        }
        return wrongArg("something else");
    }

    // ---- whole files ----

    void readScene(const Json& doc, const Ctx& ctx) {
        if (!doc.is_object()) {
            fault(LoadCode::WrongValueType, ctx, "", "",
                  "a scene file holds an object {\"name\", \"objects\"}, got " + got(doc));
            return;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (isComment(k)) continue;
            if (k == "name") {
                if (!it->is_string())
                    fault(LoadCode::WrongValueType, ctx, "", "name", "needs a string, got " + got(*it));
            } else if (k == "objects") {
                readChildren(*it, nullptr, ctx, 0, "objects");
            } else {
                fault(LoadCode::UnknownField, ctx, "", k,
                      "a scene file has \"name\" and \"objects\"; unknown key '" + k + "'");
            }
        }
    }
};

// ---- SceneFileLoader ---------------------------------------------------------------------------

SceneFileLoader::SceneFileLoader(Engine& engine, const ContentSource& content) : engine_(engine), content_(content) {}
SceneFileLoader::~SceneFileLoader() = default;

std::string SceneFileLoader::prefabPath(std::string_view name) { return "prefabs/" + std::string(name) + ".json"; }

const SceneFileLoader::CachedFile& SceneFileLoader::prefabFile(std::string_view name) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return *it->second;
    auto f = std::make_unique<CachedFile>();
    std::string path = prefabPath(name);
    std::optional<std::string> text;
    if (ContentSource::safePath(path)) text = content_.read(path);
    if (!text) {
        f->error.code = LoadCode::MissingFile;
        f->error.message = "no prefab '" + std::string(name) + "' (" + path + ")";
    } else if (!JsonText::parse(*text, f->doc, f->error)) {
        f->error.file = path;
    } else if (!f->doc.is_object()) {
        f->error.code = LoadCode::WrongValueType;
        f->error.file = path;
        f->error.message = "a prefab file holds one object, got " + got(f->doc);
        f->doc = Json();
    } else {
        f->ok = true;
    }
    return *prefabs_.emplace(std::string(name), std::move(f)).first->second;
}

std::unique_ptr<Scene> SceneFileLoader::load(const SceneEntry& entry, std::vector<LoadError>& errors) {
    std::optional<std::string> text;
    if (ContentSource::safePath(entry.file)) text = content_.read(entry.file);
    if (!text) {
        LoadError e;
        e.code = LoadCode::MissingFile;
        e.file = entry.file;
        e.message = "scene \"" + entry.name + "\": cannot read '" + entry.file + "'";
        errors.push_back(std::move(e));
        return nullptr;
    }
    return loadText(*text, entry.file, entry.name, entry.buildIndex, errors);
}

std::unique_ptr<Scene> SceneFileLoader::loadText(std::string_view text, const std::string& file,
                                                 const std::string& sceneName, int buildIndex,
                                                 std::vector<LoadError>& errors) {
    const size_t before = errors.size();
    Json doc;
    LoadError parseError;
    if (!JsonText::parse(text, doc, parseError)) {
        parseError.file = file;
        errors.push_back(std::move(parseError));
        return nullptr;
    }
    std::string name = sceneName;
    if (name.empty() && doc.is_object())
        if (auto n = doc.find("name"); n != doc.end() && n->is_string()) name = n->get<std::string>();
    auto scene = std::make_unique<Scene>(engine_, name, buildIndex);
    {
        Build b(*this, *scene, errors);
        Ctx ctx{b.fileName(file), nullptr};
        b.readScene(doc, ctx);
        b.setFields();
        b.checkRequired();
    }
    if (errors.size() != before) return nullptr;
    return scene;
}

std::unique_ptr<Scene> SceneFileLoader::loadPrefab(std::string_view name, std::vector<LoadError>& errors) {
    const size_t before = errors.size();
    auto scene = std::make_unique<Scene>(engine_, "prefab " + std::string(name));
    {
        Build b(*this, *scene, errors);
        Json instance = {{"prefab", std::string(name)}};
        Ctx ctx{b.fileName(prefabPath(name)), nullptr};
        b.instantiate(instance, nullptr, ctx, 0, true, nullptr);
        b.setFields();
        b.checkRequired();
    }
    if (errors.size() != before) return nullptr;
    return scene;
}

}  // namespace tv
