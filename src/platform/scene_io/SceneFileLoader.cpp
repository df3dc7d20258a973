/*
 * Loads scenes and prefabs from content files into a Scene, and collects faults instead of
 * stopping at the first. A Build does one load in a fixed order: readScene or instantiate makes
 * the objects and components and queues their fields, setFields then applies the queue, and
 * checkRequired looks for references still empty. Faults go into the caller's list, and a load
 * that added one returns null. Prefab files are cached in the loader across loads, and large texts
 * are also kept on disk in parsed form.
 */
#include "platform/scene_io/SceneBuild.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

namespace tv {

using namespace loader;
using namespace std::string_view_literals;

// ---- one load: the object tree, its components and their fields ----

void SceneFileLoader::Build::fault(LoadCode code, const Ctx& ctx, std::string object, std::string field,
                                   std::string message) {
    LoadError e;
    e.code = code;
    e.file = ctx.file ? *ctx.file : std::string();
    e.object = std::move(object);
    e.field = std::move(field);
    e.message = std::move(message);
    errors.push_back(std::move(e));
}

// `parent` and `name` say where, only when the limit is hit.
bool SceneFileLoader::Build::spend(const Ctx& ctx, const GameObject* parent, std::string_view name) {
    // Objects and components draw on one count for the whole load, prefab contents included. With
    // a limit of 3 the fourth request fails. overBudget lets the fault through once and also ends
    // the loops in readChildren, so callers must stop on false without a fault of their own.
    if (++elements <= loader.elementLimit_) return true;
    if (!overBudget)
        fault(LoadCode::WrongValueType, ctx, name.empty() && parent ? parent->path() : childPath(parent, name), "",
              "more than " + std::to_string(loader.elementLimit_) + " objects and components in one scene");
    overBudget = true;
    return false;
}

std::string SceneFileLoader::Build::typeName(std::type_index t) const {
    // An unregistered type falls back to the compiler's own name for it, which differs between
    // platforms and is fit for messages only.
    if (const TypeInfo* info = engine.types().find(t)) return info->name;
    return t.name();
}

// Paths start below the root and do not include its name: "Door/Latch" from a prefab root means
// its child Door, then Latch under that. An empty path gives the root itself, which is null for a
// scene.
GameObject* SceneFileLoader::Build::findFrom(const Ctx& ctx, std::string_view path) const {
    if (path.empty()) return ctx.root;
    auto parts = splitPath(path);
    // Rejects "/a", "a/" and "a//b", which split into parts with an empty name.
    for (auto p : parts)
        if (p.empty()) return nullptr;
    if (ctx.root) return descend(ctx.root->transform().children(), parts, 0);
    return descend(scene.roots(), parts, 0);
}

// Handles "position", "rotation" and "scale"; any key other than the first two is taken as a
// scale, so the caller must pass one of these three. The transform is left as it was when the
// value is of the wrong kind or out of range.
void SceneFileLoader::Build::readTransformKey(std::string_view key, const JsonValue& v, GameObject& o, const Ctx& ctx) {
    Vec3 x;
    // A pose far out or a scale near nothing makes bodies and views meaningless (and NaN).
    auto bounded = [&](Vec3 p) {
        const bool scale = key == "scale"sv;
        for (int i = 0; i < 3; ++i) {
            const float a = std::fabs(p[i]);
            // The sign is dropped before the test, so a scale of -2 passes while 0 is refused. The
            // lower limit applies to scale alone, as 0 is an ordinary position or angle.
            if (a > float(scale ? kMaxScale : kFieldMagnitude) || (scale && a < float(kMinScale))) {
                fault(LoadCode::OutOfRange, ctx, o.path(), std::string(key),
                      scale ? "each scale must be between 0.0001 and 10000 in size, got " + std::to_string(p[i])
                            : "must be within 1000000 of the origin, got " + std::to_string(p[i]));
                return false;
            }
        }
        return true;
    };
    // One number scales all three axes: 2 becomes (2, 2, 2). A number that does not fit a finite
    // float falls through to the fault at the end.
    if (key == "scale"sv && v.is_number()) {
        float s;
        if (readFloat(v, s)) {
            if (bounded(Vec3(s))) o.transform().setLocalScale(Vec3(s));
            return;
        }
    } else if (readVec3(v, x)) {
        if (!bounded(x)) return;
        if (key == "position"sv)
            o.transform().setLocalPosition(x);
        else if (key == "rotation"sv)
            o.transform().setLocalEulerAngles(x);
        else
            o.transform().setLocalScale(x);
        return;
    }
    const char* want = key == "rotation"sv ? "[pitch, heading, roll] in degrees"
                       : key == "scale"sv  ? "[x, y, z] or one number"
                                         : "[x, y, z]";
    fault(LoadCode::WrongValueType, ctx, o.path(), std::string(key),
          std::string("needs ") + want + " (finite numbers), got " + got(v));
}

// Keys an object and a prefab instance share. False when `key` is none of them.
bool SceneFileLoader::Build::readCommonKey(std::string_view key, const JsonValue& v, GameObject& o, const Ctx& ctx) {
    // A known key with a bad value still returns true: its fault is recorded here, and false would
    // make the caller report the same key again as unknown.
    if (key == "tag"sv) {
        if (v.is_string())
            o.setTag(std::string(v.str()));
        else
            fault(LoadCode::WrongValueType, ctx, o.path(), std::string(key), "needs a string, got " + got(v));
    } else if (key == "active"sv) {
        if (v.is_boolean())
            o.setActive(v.asBool());
        else
            fault(LoadCode::WrongValueType, ctx, o.path(), std::string(key), "needs true or false, got " + got(v));
    } else if (key == "position"sv || key == "rotation"sv || key == "scale"sv) {
        readTransformKey(key, v, o, ctx);
    } else {
        return false;
    }
    return true;
}

// Adds the components at once but queues their fields, since a field may refer to an object that
// is not built yet. The list index goes into faults about entries whose type could not be settled,
// as in "components[2]".
void SceneFileLoader::Build::readComponents(const JsonValue& list, GameObject& o, const Ctx& ctx, const char* key) {
    if (!list.is_array()) {
        fault(LoadCode::WrongValueType, ctx, o.path(), key, "needs a list of components, got " + got(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const JsonValue& cj = list[i];
        // Only a fault names the entry: a level has thousands of components.
        auto where = [&] { return std::string(key) + "[" + std::to_string(i) + "]"; };
        if (!cj.is_object()) {
            fault(LoadCode::WrongValueType, ctx, o.path(), where(), "needs a component object, got " + got(cj));
            continue;
        }
        auto t = cj.find("type");
        if (!t || !t->is_string()) {
            fault(LoadCode::WrongValueType, ctx, o.path(), where(), "a component needs \"type\": \"TypeName\"");
            continue;
        }
        const std::string_view typeName = t->str();
        const TypeInfo* type = engine.types().find(typeName);
        if (!type) {
            fault(LoadCode::UnknownType, ctx, o.path(), where(), "no component type named '" + std::string(typeName) + "'");
            continue;
        }
        // Asked before the component is added, and after the type is known, so an entry that makes
        // no component costs nothing. Once the budget is gone the rest of the list is dropped.
        if (!spend(ctx, &o, {})) return;
        Component* c = o.addComponent(*type);
        // Remembers the declaring file for checkRequired, which blames it for a reference that
        // nothing set.
        made.emplace_back(c, ctx);
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string_view k = it->key();
            if (k == "type"sv || isComment(k)) continue;
            if (k == "enabled"sv) {
                if (it->is_boolean())
                    c->setEnabled(it->asBool());
                else
                    fault(LoadCode::WrongValueType, ctx, o.path(), type->name + ".enabled",
                          "needs true or false, got " + got(*it));
            } else if (k == "fields"sv) {
                // The pointer refers into the parsed document, so that document has to outlive
                // setFields. Prefab documents stay in the loader's cache, and loadText holds the
                // scene's own until its Build is done.
                if (it->is_object())
                    pending.push_back({c, &*it, ctx});
                else
                    fault(LoadCode::WrongValueType, ctx, o.path(), type->name,
                          "\"fields\" needs an object, got " + got(*it));
            } else {
                fault(LoadCode::UnknownField, ctx, o.path(), type->name + "." + std::string(k),
                      "a component has \"type\", \"enabled\" and \"fields\"; unknown key '" + std::string(k) + "'");
            }
        }
    }
}

// A null parent makes the entries roots of the scene. `depth` is the level of the entries, not of
// the parent, so callers that go one level down pass their own depth plus one.
void SceneFileLoader::Build::readChildren(const JsonValue& list, GameObject* parent, const Ctx& ctx, int depth,
                                          const char* key) {
    auto parentPath = [parent] { return parent ? parent->path() : std::string(); };
    if (!list.is_array()) {
        fault(LoadCode::WrongValueType, ctx, parentPath(), key, "needs a list of objects, got " + got(list));
        return;
    }
    for (size_t i = 0; i < list.size() && !overBudget; ++i) {
        if (!list[i].is_object()) {
            fault(LoadCode::WrongValueType, ctx, parentPath(), std::string(key) + "[" + std::to_string(i) + "]",
                  "needs an object, got " + got(list[i]));
            continue;
        }
        readObject(list[i], parent, ctx, depth, false, nullptr);
    }
}

// `prefabRoot`: the object is the top of a prefab file, so paths inside it start from it.
// `rename`: the instance's name, which replaces the prefab root's own.
GameObject* SceneFileLoader::Build::readObject(const JsonValue& j, GameObject* parent, Ctx ctx, int depth, bool prefabRoot,
                                               const std::string* rename) {
    // Scene roots are at depth 0, so kMaxObjectDepth itself is still allowed. This also bounds the
    // recursion between readObject and readChildren.
    if (depth > kMaxObjectDepth) {
        fault(LoadCode::WrongValueType, ctx, parent ? parent->path() : std::string(), "children",
              "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    // The mere presence of "prefab" makes the entry an instance; instantiate checks its type. When
    // this object tops a prefab file, prefabRoot and the new name are handed on, so a variant's
    // values start from its own root.
    if (j.find("prefab")) return instantiate(j, parent, ctx, depth, prefabRoot, rename);

    std::string name;
    auto n = j.find("name");
    if (!n || !n->is_string() || !goodName(n->str())) {
        fault(LoadCode::WrongValueType, ctx, childPath(parent, "?"), "name",
              !n ? "every object needs a \"name\"" : "needs a non-empty name without '/', got " + got(*n));
        // An object without a usable name is skipped with all that is under it. A renamed prefab
        // root has a name from its instance, so reading goes on and can find more faults, though
        // the load fails either way.
        if (!rename) return nullptr;
    } else {
        name = std::string(n->str());
    }
    if (rename) name = *rename;
    if (!spend(ctx, parent, name)) return nullptr;
    GameObject* o = scene.createObject(std::move(name), parent);
    // ctx is this call's own copy, so the new root holds for this object and what is below it, and
    // the caller's context is untouched. It must be set before the keys are read, because queued
    // fields copy it.
    if (prefabRoot) ctx.root = o;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string_view k = it->key();
        if (k == "name"sv || isComment(k) || readCommonKey(k, *it, *o, ctx)) continue;
        if (k == "components"sv)
            readComponents(*it, *o, ctx, "components");
        else if (k == "children"sv)
            readChildren(*it, o, ctx, depth + 1, "children");
        else
            fault(LoadCode::UnknownField, ctx, o->path(), std::string(k), "unknown key '" + std::string(k) + "' on an object");
    }
    return o;
}

// Must run after the whole tree is built, so a reference can name an object that stands later in
// the file. Entries are applied in the order they were queued, which is what lets an override have
// the last word over its prefab.
void SceneFileLoader::Build::setFields() {
    for (const Pending& p : pending) {
        Component& c = *p.component;
        const TypeInfo* type = c.type();
        if (!type) continue;
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            const std::string_view key = it->key();
            if (isComment(key)) continue;
            const FieldInfo* f = type->findField(key);
            if (!f) {
                fault(LoadCode::UnknownField, p.ctx, c.gameObject().path(), type->name + "." + std::string(key),
                      type->name + " has no field '" + std::string(key) + "'");
                continue;
            }
            // fromJson is given this Build as the resolver but no context, so cur carries the
            // place where the field's paths start. It has to be set again for each entry, as
            // neighbours in the queue may come from different files.
            cur = p.ctx;
            LoadResult res = f->fromJson(c, *it, *this);
            if (!res.ok()) fault(res.code, p.ctx, c.gameObject().path(), type->name + "." + std::string(key), res.message);
        }
    }
}

// A reference its type requires and no file set is a fault of the load, not a surprise of the run.
void SceneFileLoader::Build::checkRequired() {
    // Runs after setFields, since before it the references from the files are not yet in place. It
    // tests the final state of the component, so a reference left out by a prefab and filled by an
    // override counts as set.
    for (const auto& [c, ctx] : made)
        for (const FieldInfo& f : c->type()->fields)
            if (f.required && f.emptyReference(*c))
                fault(LoadCode::MissingReference, ctx, c->gameObject().path(), c->type()->name + "." + f.name,
                      c->type()->name + " needs '" + f.name + "' set");
}

// Reads the top object of a scene file. The "name" is only checked for its type here; loadText has
// already taken its value, because the Scene is made before this runs.
void SceneFileLoader::Build::readScene(const JsonValue& doc, const Ctx& ctx) {
    if (!doc.is_object()) {
        fault(LoadCode::WrongValueType, ctx, "", "",
              "a scene file holds an object {\"name\", \"objects\"}, got " + got(doc));
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string_view k = it->key();
        if (isComment(k)) continue;
        if (k == "name"sv) {
            if (!it->is_string()) fault(LoadCode::WrongValueType, ctx, "", "name", "needs a string, got " + got(*it));
        } else if (k == "objects"sv) {
            readChildren(*it, nullptr, ctx, 0, "objects");
        } else {
            fault(LoadCode::UnknownField, ctx, "", std::string(k),
                  "a scene file has \"name\" and \"objects\"; unknown key '" + std::string(k) + "'");
        }
    }
}

// ---- SceneFileLoader ---------------------------------------------------------------------------

SceneFileLoader::SceneFileLoader(Engine& engine, const ContentSource& content) : engine_(engine), content_(content) {}
// Defined here, where CachedFile is a complete type, as the unique_ptrs in prefabs_ need that to
// delete what they own.
SceneFileLoader::~SceneFileLoader() = default;

std::string SceneFileLoader::prefabPath(std::string_view name) { return "prefabs/" + std::string(name) + ".json"; }

// Flattens the content path into one file name, so no subfolders are needed: "scenes/home.json"
// becomes "parsed/scenes_home.json.doc" under dataDir.
std::string SceneFileLoader::keptPath(const std::string& dataDir, std::string_view contentPath) {
    std::string name(contentPath);
    for (char& c : name)
        if (c == '/') c = '_';
    return (std::filesystem::path(dataDir) / "parsed" / (name + ".doc")).string();
}

namespace {

// Not zeroed first: a megabyte and more per level, all of it written over by the read.
struct KeptBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// False means there is nothing usable and the caller parses the text instead. Files over 256 MiB
// are refused before any memory is reserved for them.
bool readKept(const std::string& path, KeptBytes& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > 256u * 1024 * 1024) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.data.reset(new char[size_t(size) + 1]);
    in.read(out.data.get(), std::streamsize(size));
    out.size = size_t(in.gcount());
    // A file that shrank after its size was taken gives fewer bytes, and is refused.
    return out.size == size_t(size);
}

// Written beside and renamed over, so a reader never meets half a file; a failure only means the
// next start parses again.
void writeKept(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Placed in the same folder as the target, so the rename stays within one file system. The
    // clock count makes it unlikely that two writes share a part file.
    const std::string part =
        path + "." + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Buffered bytes may fail to reach the disk only at this point, so the flush is tested
        // before the part file can take the real name. The stream is closed before the removal,
        // because Windows does not delete a file that is open this way.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // The block above has closed the stream by now, and the rename replaces an older kept file.
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

}  // namespace

// Small texts, and engines without a data folder, go straight to the parser. Otherwise the hash
// and length of the current text are handed to restore, the same pair that persisted received when
// the file was written. If nothing can be restored, the text is parsed and kept; a text that fails
// to parse is not.
bool SceneFileLoader::parse(std::string_view text, std::string_view path, JsonDoc& out, LoadError& err) const {
    const std::string& dataDir = engine_.desc().dataDir;
    if (!kKeepParsed || dataDir.empty() || text.size() < kKeepParsedBytes) return JsonText::parse(text, out, err);
    const std::string kept = keptPath(dataDir, path);
    const uint64_t hash = JsonDoc::hashText(text);
    if (KeptBytes bytes; readKept(kept, bytes) && JsonDoc::restore(bytes.view(), hash, text.size(), out)) return true;
    if (!JsonText::parse(text, out, err)) return false;
    writeKept(kept, out.persisted(hash, text.size()));
    return true;
}

// Failures are cached like successes, so a broken prefab used a hundred times is read once.
// Entries are held by pointer, so a returned reference, and the field pointers queued from its
// document, stay good when further prefabs are added.
const SceneFileLoader::CachedFile& SceneFileLoader::prefabFile(std::string_view name) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return *it->second;
    auto f = std::make_unique<CachedFile>();
    std::string path = prefabPath(name);
    std::optional<std::string> text;
    // A path that safePath refuses is not read at all and is reported as a missing prefab.
    if (ContentSource::safePath(path)) text = content_.read(path);
    if (!text) {
        // No file is set on this error: instantiate fills in the file and object that asked for
        // the prefab.
        f->error.code = LoadCode::MissingFile;
        f->error.message = "no prefab '" + std::string(name) + "' (" + path + ")";
    } else if (!parse(*text, path, f->doc, f->error)) {
        f->error.file = path;
    } else if (!f->doc.root().is_object()) {
        f->error.code = LoadCode::WrongValueType;
        f->error.file = path;
        // Built before the document is reset, since the message names the type of its root.
        f->error.message = "a prefab file holds one object, got " + got(f->doc.root());
        f->doc = JsonDoc();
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
    // The caller's list may already hold faults from earlier loads, so success is judged by
    // whether this load added some.
    const size_t before = errors.size();
    JsonDoc parsed;
    LoadError parseError;
    if (!parse(text, file, parsed, parseError)) {
        parseError.file = file;
        errors.push_back(std::move(parseError));
        return nullptr;
    }
    const JsonValue& doc = parsed.root();
    std::string name = sceneName;
    // The caller's name wins. The file's own is used when none was given, and a file with neither
    // gives a scene with an empty name.
    if (name.empty() && doc.is_object())
        if (auto n = doc.find("name"); n && n->is_string()) name = std::string(n->str());
    auto scene = std::make_unique<Scene>(engine_, name, buildIndex);
    {
        Build b(*this, *scene, errors);
        // The null root makes paths in the scene file start from the scene's roots.
        Ctx ctx{b.fileName(file), nullptr};
        b.readScene(doc, ctx);
        b.setFields();
        b.checkRequired();
    }
    // A single fault discards the whole scene, but only after the three steps have run, so the
    // caller sees the faults of all of them together.
    if (errors.size() != before) return nullptr;
    return scene;
}

// Loads a prefab alone in a scene of its own by making up a one-key instance of it, so it takes
// the same route as an instance in a scene file. The context names the prefab's file, so a missing
// one is reported under its own path.
std::unique_ptr<Scene> SceneFileLoader::loadPrefab(std::string_view name, std::vector<LoadError>& errors) {
    const size_t before = errors.size();
    auto scene = std::make_unique<Scene>(engine_, "prefab " + std::string(name));
    {
        Build b(*this, *scene, errors);
        const JsonDoc instance = JsonDoc::fromTree(Json{{"prefab", std::string(name)}});
        Ctx ctx{b.fileName(prefabPath(name)), nullptr};
        b.instantiate(instance.root(), nullptr, ctx, 0, true, nullptr);
        b.setFields();
        b.checkRequired();
    }
    if (errors.size() != before) return nullptr;
    return scene;
}

}  // namespace tv
