// The loader as a RefResolver: scene values to objects, components, assets and event bindings.
#include "platform/scene_io/SceneBuild.h"

#include <optional>

namespace tv {

using namespace loader;
using namespace std::string_view_literals;

// Shared by object(), component() and the object argument in event(): checks the shape of a
// {"ref": ...} value and finds the object by searching from cur. With a componentName pointer, a
// "component" key is handed back as the raw JSON value, not yet checked to be a string, or null
// when absent. Without the pointer the same key counts as unknown. A null value is a fault here,
// so callers that allow null must deal with it first.
LoadResult SceneFileLoader::Build::refTarget(const JsonValue& j, GameObject*& out, const JsonValue** componentName) {
    out = nullptr;
    if (componentName) *componentName = nullptr;
    if (!j.is_object())
        return LoadResult::fail(LoadCode::WrongValueType, "needs {\"ref\": \"A/B\"} or null, got " + got(j));
    const JsonValue* ref = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->key() == "ref"sv)
            ref = &*it;
        else if (it->key() == "component"sv && componentName)
            *componentName = &*it;
        else if (!isComment(it->key()))
            return LoadResult::fail(LoadCode::UnknownField, "unknown key '" + std::string(it->key()) + "' in a reference");
    }
    // Checked after the loop because keys may come in any order. An unknown key is therefore
    // reported ahead of a missing "ref".
    if (!ref || !ref->is_string())
        return LoadResult::fail(LoadCode::WrongValueType, "a reference needs \"ref\": \"A/B\"");
    const std::string_view path = ref->str();
    out = findFrom(cur, path);
    if (!out) return LoadResult::fail(LoadCode::DanglingReference, "no object '" + std::string(path) + "' " + fromWhere(cur));
    return {};
}

LoadResult SceneFileLoader::Build::object(const JsonValue& j, GameObject*& out) {
    out = nullptr;
    if (j.is_null()) return {};
    const JsonValue* ignored = nullptr;
    return refTarget(j, out, &ignored);  // "component" is harmless on an object field
}

// Finds a component in two ways. With a "component" key, the name is looked up in the type
// registry and that type is fetched from the object. Without one, the object's components are
// tried in order until accepts says yes; type then serves just to word the fault. JSON null gives
// a null pointer and success.
LoadResult SceneFileLoader::Build::component(const JsonValue& j, std::type_index type, bool (*accepts)(const Component&),
                                             Component*& out) {
    out = nullptr;
    if (j.is_null()) return {};
    GameObject* o = nullptr;
    const JsonValue* named = nullptr;
    LoadResult res = refTarget(j, o, &named);
    if (!res.ok()) return res;
    // refTarget() succeeded, so "ref" is present; the path is fetched again to name the object in
    // the faults below.
    const std::string_view path = j.find("ref")->str();
    if (named) {
        if (!named->is_string()) return LoadResult::fail(LoadCode::WrongValueType, "\"component\" needs a type name");
        const std::string_view n = named->str();
        const TypeInfo* t = engine.types().find(n);
        if (!t) return LoadResult::fail(LoadCode::UnknownType, "no component type named '" + std::string(n) + "'");
        out = o->getComponent(*t);
        if (!out) return LoadResult::fail(LoadCode::WrongComponentType, "'" + std::string(path) + "' has no " + std::string(n));
        return {};
    }
    // In component order, like GameObject::getComponent<T>: the first the field's cast accepts.
    for (auto& candidate : o->components())
        if (accepts(*candidate)) {
            out = candidate.get();
            return {};
        }
    return LoadResult::fail(LoadCode::WrongComponentType, "'" + std::string(path) + "' has no " + typeName(type));
}

// Resolves an asset name by one of two routes, chosen by type. A type with a file decoder reads
// the name as a content path and goes through fileAsset(); any other type must already have an
// asset registered under that name.
LoadResult SceneFileLoader::Build::asset(const JsonValue& j, std::type_index type, Asset*& out) {
    out = nullptr;
    if (j.is_null()) return {};
    if (!j.is_string())
        return LoadResult::fail(LoadCode::WrongValueType, "an asset is named by a string, got " + got(j));
    const std::string_view name = j.str();
    if (const auto* decode = engine.assets().fileDecoder(type); decode && !name.empty())
        return fileAsset(*decode, type, name, out);
    // An empty name skips both the decoder and the lookup and ends as UnknownAsset. To leave a
    // field without an asset the file has to say null, not "".
    out = name.empty() ? nullptr : engine.assets().find(type, name);
    if (!out)
        return LoadResult::fail(LoadCode::UnknownAsset,
                                "no " + typeName(type) + " asset named '" + std::string(name) + "'");
    return {};
}

// An asset named by its content path: read and decoded on first use, then shared.
LoadResult SceneFileLoader::Build::fileAsset(const AssetRegistry::FileDecoder& decode, std::type_index type,
                                             std::string_view pathText, Asset*& out) {
    // Looked up before the path check and the read, so a second reference to "maps/a.png" costs no
    // file access, and an asset registered under that text needs no file at all.
    if (Asset* known = engine.assets().findExisting(type, pathText)) {
        out = known;
        return {};
    }
    const std::string path(pathText);
    // The path comes from the scene text, so it has to pass this check before it reaches the
    // content source.
    if (!ContentSource::safePath(path))
        return LoadResult::fail(LoadCode::WrongValueType, "'" + path + "' is not a path inside the content folder");
    std::optional<std::string> bytes = loader.content_.read(path);
    if (!bytes) return LoadResult::fail(LoadCode::MissingFile, "no file '" + path + "'");
    std::string why;
    std::shared_ptr<Asset> made = decode(*bytes, why);
    // Nothing is registered on failure, so the next reference to the same path reads and decodes
    // the file again and reports its own fault.
    if (!made) return LoadResult::fail(LoadCode::BadFile, path + ": " + why);
    // The raw pointer is taken before the move below empties made. From then on the asset lives
    // through the registry's shared pointer.
    out = made.get();
    engine.assets().add(type, path, std::move(made));
    return {};
}

// Resolves a binding step by step, each step needing the one before: keys, target object,
// component type, that component on the target, handler, then argument. The first fault ends it. A
// wrong argument is found after target and handler are already stored in out, so out is meaningful
// only when the result is ok.
LoadResult SceneFileLoader::Build::event(const JsonValue& j, EventBinding& out) {
    out = EventBinding{};
    if (!j.is_object())
        return LoadResult::fail(LoadCode::WrongValueType,
                                "an event binding is {\"target\", \"component\", \"handler\", \"arg\"}, got " + got(j));
    const JsonValue *target = nullptr, *comp = nullptr, *handler = nullptr, *arg = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string_view k = it->key();
        if (k == "target"sv)
            target = &*it;
        else if (k == "component"sv)
            comp = &*it;
        else if (k == "handler"sv)
            handler = &*it;
        else if (k == "arg"sv)
            arg = &*it;
        else if (!isComment(k))
            return LoadResult::fail(LoadCode::UnknownField, "unknown key '" + std::string(k) + "' in an event binding");
    }
    if (!target || !target->is_string() || !comp || !comp->is_string() || !handler || !handler->is_string())
        return LoadResult::fail(LoadCode::WrongValueType,
                                "an event binding needs string \"target\", \"component\" and \"handler\"");
    const std::string_view path = target->str();
    // Hides the typeName() helper used by component() and asset(); in this function the word means
    // the text from the JSON.
    const std::string_view typeName = comp->str();
    const std::string_view handlerName = handler->str();
    GameObject* o = findFrom(cur, path);
    if (!o)
        return LoadResult::fail(LoadCode::DanglingReference, "event target '" + std::string(path) + "' not found " + fromWhere(cur));
    const TypeInfo* type = engine.types().find(typeName);
    if (!type) return LoadResult::fail(LoadCode::UnknownType, "no component type named '" + std::string(typeName) + "'");
    Component* c = o->getComponent(*type);
    if (!c) return LoadResult::fail(LoadCode::WrongComponentType, "event target '" + std::string(path) + "' has no " + std::string(typeName));
    const HandlerInfo* h = type->findHandler(handlerName);
    if (!h) return LoadResult::fail(LoadCode::UnknownHandler, std::string(typeName) + " has no handler '" + std::string(handlerName) + "'");
    out.setTarget(c);
    out.handler = h;
    // A missing "arg" and a null one are treated alike. For an Int handler the binding becomes
    // dynamic and out.arg keeps its default; for a handler without an argument dynamic is false.
    if (!arg || arg->is_null()) {
        out.dynamic = h->arg != ArgKind::None;
        return {};
    }
    auto wrongArg = [&](const char* want) {
        return LoadResult::fail(LoadCode::WrongHandlerArgument,
                                std::string(typeName) + "." + std::string(handlerName) + " takes " + want + ", the binding gives " + got(*arg));
    };
    switch (h->arg) {
        case ArgKind::None:
            // Reaching the switch means a non-null "arg" was given, so even "arg": 0 is a fault
            // for a handler that takes nothing.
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
            out.arg = arg->asBool();
            return {};
        case ArgKind::String:
            if (!arg->is_string()) return wrongArg("a string");
            // str() is a view into the parsed JSON, so the binding gets its own copy of the text.
            out.arg = std::string(arg->str());
            return {};
        case ArgKind::Object: {
            if (!arg->is_object()) return wrongArg("an object {\"ref\": \"A/B\"}");
            GameObject* ref = nullptr;
            // Passing nullptr makes a "component" key an unknown key here, whereas object()
            // tolerates it.
            LoadResult res = refTarget(*arg, ref, nullptr);
            if (!res.ok()) return res;
            out.arg = Ref<GameObject>(ref);
            return {};
        }
    }
    // Each case above returns, so this is reached only when h->arg holds a kind the switch does
    // not list.
    return wrongArg("something else");
}

}  // namespace tv
