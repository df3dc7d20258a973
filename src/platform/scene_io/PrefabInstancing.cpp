// Prefab instances: the prefab file read once, its root renamed and placed, and the instance's
// overrides applied to objects inside it.
#include "platform/scene_io/SceneBuild.h"

namespace tv {

using namespace loader;
using namespace std::string_view_literals;

// Builds the prefab's own tree first through readObject, then lays the instance's keys over it,
// and the overrides last. Returns null when no root could be made. A fault in a key read after
// that is recorded, but the root is still returned so that the rest of the file gets checked too.
GameObject* SceneFileLoader::Build::instantiate(const JsonValue& j, GameObject* parent, const Ctx& outer, int depth,
                                                bool selfRooted, const std::string* outerRename) {
    const JsonValue* pj = j.find("prefab");
    if (!pj || !pj->is_string()) {
        fault(LoadCode::WrongValueType, outer, childPath(parent, "?"), "prefab",
              "needs a prefab name, got " + std::string(pj ? pj->type_name() : "nothing"));
        return nullptr;
    }
    const std::string prefab(pj->str());

    std::string rename;
    bool renamed = false;
    // Set when this instance is itself the root of a prefab file that another instance names. The
    // outer name wins, and this one's own "name" is not even looked at.
    if (outerRename) {
        rename = *outerRename;
        renamed = true;
    } else if (auto n = j.find("name"); n) {
        if (n->is_string() && goodName(n->str())) {
            rename = std::string(n->str());
            renamed = true;
        } else {
            fault(LoadCode::WrongValueType, outer, childPath(parent, prefab), "name",
                  "needs a non-empty name without '/', got " + got(*n));
        }
    }
    // Where the instance goes, for a fault only: the path is built from the parents up.
    auto here = [&] { return childPath(parent, renamed && !outerRename ? rename : prefab); };

    // With a and b being built, asking for a again matches at i = 0 and reports "a -> b -> a". The
    // check comes before the file is fetched, since reading on would recurse without end.
    for (size_t i = 0; i < prefabStack.size(); ++i)
        if (prefabStack[i] == prefab) {
            std::string chain;
            for (size_t k = i; k < prefabStack.size(); ++k) chain += prefabStack[k] + " -> ";
            fault(LoadCode::PrefabCycle, outer, here(), "prefab", "prefab cycle " + chain + prefab);
            return nullptr;
        }
    // The stack holds the prefabs around this one, so exactly kMaxPrefabDepth of them can be open
    // at once.
    if (int(prefabStack.size()) >= kMaxPrefabDepth) {
        fault(LoadCode::PrefabCycle, outer, here(), "prefab",
              "prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels");
        return nullptr;
    }
    const CachedFile& file = loader.prefabFile(prefab);
    if (!file.ok) {
        // A copy, because the cached error is shared by the instances of this prefab. A missing
        // file is reported where the instance was written; other errors keep the prefab file's own
        // name and position.
        LoadError e = file.error;
        if (e.code == LoadCode::MissingFile) {
            e.file = outer.file ? *outer.file : std::string();
            e.object = here();
            e.field = "prefab";
        }
        errors.push_back(std::move(e));
        return nullptr;
    }
    // The root is still null here; readObject fills it in its own copy of the context once the
    // prefab's top object exists.
    Ctx inner{fileName(prefabPath(prefab)), nullptr};
    // Pushed only while the prefab's tree is being read, so two siblings may use the same prefab
    // without looking like a cycle.
    prefabStack.push_back(prefab);
    // The depth is passed on unchanged, because the prefab's root takes the instance's place in
    // the tree and adds no level of its own.
    GameObject* root = readObject(file.doc.root(), parent, inner, depth, true, renamed ? &rename : nullptr);
    prefabStack.pop_back();
    if (!root) return nullptr;

    // Values written beside the instance are read from the file that holds the instance; a
    // prefab file that is itself an instance (a variant) reads them from its own root.
    Ctx ctx = outer;
    if (selfRooted) ctx.root = root;
    const JsonValue* overrides = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string_view k = it->key();
        // Common keys are applied to the finished root, so a tag or position beside the instance
        // replaces the one the prefab file gave.
        if (k == "prefab"sv || k == "name"sv || isComment(k) || readCommonKey(k, *it, *root, ctx)) continue;
        if (k == "overrides"sv)
            overrides = &*it;
        else if (k == "components"sv)
            readComponents(*it, *root, ctx, "components");
        else if (k == "children"sv)
            readChildren(*it, root, ctx, depth + 1, "children");
        else
            fault(LoadCode::UnknownField, ctx, root->path(), std::string(k),
                  "unknown key '" + std::string(k) + "' on a prefab instance");
    }
    // Held back until the other keys are read, so an override path can also reach objects that
    // this instance's "children" added, wherever the two keys stand in the file.
    if (overrides) applyOverrides(*overrides, *root, prefab, ctx, depth);
    return root;
}

// Each key is a path below the instance, and its value holds the changes for the object found
// there. A bad entry is recorded and skipped, and the others are still applied.
void SceneFileLoader::Build::applyOverrides(const JsonValue& ov, GameObject& instance, const std::string& prefab,
                                            const Ctx& ctx, int depth) {
    if (!ov.is_object()) {
        fault(LoadCode::WrongValueType, ctx, instance.path(), "overrides",
              "needs an object of path -> changes, got " + got(ov));
        return;
    }
    for (auto it = ov.begin(); it != ov.end(); ++it) {
        const std::string path(it->key());
        if (isComment(path)) continue;
        std::string field = "overrides[" + path + "]";
        // Only the lookup of the target starts at the instance. The values inside the change keep
        // ctx, so their paths start where the holding file's paths do. An empty path finds the
        // instance itself.
        Ctx inside{ctx.file, &instance};
        GameObject* target = findFrom(inside, path);
        if (!target) {
            fault(LoadCode::DanglingReference, ctx, instance.path(), field,
                  "prefab '" + prefab + "' has no object '" + path + "'");
            continue;
        }
        const JsonValue& change = *it;
        if (!change.is_object()) {
            fault(LoadCode::WrongValueType, ctx, target->path(), field,
                  "needs an object of changes, got " + got(change));
            continue;
        }
        for (auto s = change.begin(); s != change.end(); ++s) {
            const std::string_view k = s->key();
            if (isComment(k) || readCommonKey(k, *s, *target, ctx)) continue;
            if (k == "components"sv)
                overrideFields(*s, *target, ctx);
            else if (k == "enabled"sv)
                overrideEnabled(*s, *target, ctx);
            else if (k == "addComponents"sv)
                readComponents(*s, *target, ctx, "addComponents");
            else if (k == "addChildren"sv)
                readChildren(*s, target, ctx, depth + 1, "addChildren");
            else
                fault(LoadCode::UnknownField, ctx, target->path(), field, "unknown key '" + std::string(k) + "' in an override");
        }
    }
}

// Overrides change components that are already there: a known type that the object lacks is a
// fault and is not added. `key` is the override key being read and serves only to name the field
// in the fault.
Component* SceneFileLoader::Build::overriddenComponent(std::string_view typeName, GameObject& target, const Ctx& ctx,
                                                       const char* key) {
    const TypeInfo* type = engine.types().find(typeName);
    if (!type) {
        fault(LoadCode::UnknownType, ctx, target.path(), std::string(key) + "." + std::string(typeName),
              "no component type named '" + std::string(typeName) + "'");
        return nullptr;
    }
    Component* c = target.getComponent(*type);
    if (!c)
        fault(LoadCode::WrongComponentType, ctx, target.path(), std::string(key) + "." + std::string(typeName),
              "the object has no " + std::string(typeName) + " to override");
    return c;
}

// Queues the fields instead of setting them. The prefab's own fields were queued while its tree
// was read, and setFields walks the queue from the front, so a field given as 2 in the prefab and
// 5 here is applied as 2, then 5.
void SceneFileLoader::Build::overrideFields(const JsonValue& comps, GameObject& target, const Ctx& ctx) {
    if (!comps.is_object()) {
        fault(LoadCode::WrongValueType, ctx, target.path(), "components",
              "an override's \"components\" needs an object of TypeName -> fields, got " + got(comps));
        return;
    }
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (isComment(it->key())) continue;
        Component* c = overriddenComponent(it->key(), target, ctx, "components");
        if (!c) continue;
        // The object is the field list itself, without the "type" and "fields" wrapper that a
        // component has in a "components" list. The queue keeps a pointer into the document, which
        // must therefore live until setFields has run.
        if (it->is_object())
            pending.push_back({c, &*it, ctx});
        else
            fault(LoadCode::WrongValueType, ctx, target.path(), std::string(it->key()), "needs an object of fields, got " + got(*it));
    }
}

// Takes effect at once, unlike the fields. The prefab's components already carry the state their
// own file gave them, so the flag set here replaces it.
void SceneFileLoader::Build::overrideEnabled(const JsonValue& flags, GameObject& target, const Ctx& ctx) {
    if (!flags.is_object()) {
        fault(LoadCode::WrongValueType, ctx, target.path(), "enabled",
              "an override's \"enabled\" needs an object of TypeName -> true/false, got " + got(flags));
        return;
    }
    for (auto it = flags.begin(); it != flags.end(); ++it) {
        if (isComment(it->key())) continue;
        Component* c = overriddenComponent(it->key(), target, ctx, "enabled");
        if (!c) continue;
        if (it->is_boolean())
            c->setEnabled(it->asBool());
        else
            fault(LoadCode::WrongValueType, ctx, target.path(), std::string(it->key()) + ".enabled",
                  "needs true or false, got " + got(*it));
    }
}

}  // namespace tv
