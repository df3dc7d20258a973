#pragma once
// Reflection: each component type describes its scene-visible fields and public handlers once,
// by member pointer, so a misspelt member is a compile error and the scene's name is the code's name.
//
//   void Brakes::describe(Describe<Brakes>& d) {
//       FIELD(d, BLWC); FIELD(d, brake);
//       HANDLER(d, onpressed); HANDLER(d, notpressed);
//   }
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace tv {

class Component;
class GameObject;
class TypeRegistry;
using Json = nlohmann::json;

// Every way a scene file can be wrong; tests check the code, not the message.
enum class LoadCode {
    Ok,
    MalformedJson,
    UnknownType,
    UnknownField,
    WrongValueType,
    DanglingReference,
    WrongComponentType,
    UnknownHandler,
    WrongHandlerArgument,
    PrefabCycle,
    DuplicateBuildIndex,
    MissingFile,
    UnknownAsset,
    UnknownScene,
    BadFile,  // a content file that exists but cannot be used (a map of the wrong depth or size)
    OutOfRange,
};
const char* loadCodeName(LoadCode code);

struct LoadResult {
    LoadCode code = LoadCode::Ok;
    std::string message;
    bool ok() const { return code == LoadCode::Ok; }
    static LoadResult fail(LoadCode c, std::string m) { return {c, std::move(m)}; }
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Rotation, Color, Enum, Object, Component, Asset, Event, List };
enum class ArgKind { None, Int, Bool, Float, String, Object };
const char* argKindName(ArgKind k);

using HandlerArg = std::variant<std::monostate, int, bool, float, std::string, GameObject*>;

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Handlers registered per model carry their model index here and take no scene argument.
    int fixedIndex = -1;
    void (*invoke)(const HandlerInfo&, Component&, const HandlerArg&) = nullptr;
};

// A UI event bound to a handler, resolved once at load so a tap is a plain call.
// The target is held with its liveness token, so a binding whose component has been deleted reads
// as empty and invoking it does nothing.
struct EventBinding {
    const HandlerInfo* handler = nullptr;
    HandlerArg arg;
    // No argument in the scene and a handler that takes one: the widget's own value is passed.
    bool dynamic = false;

    EventBinding() = default;
    EventBinding(Component* target, const HandlerInfo* handler, HandlerArg arg = {}, bool dynamic = false);

    void invoke() const;
    void invokeWith(const HandlerArg& widgetValue) const;
    // nullptr once the target is gone.
    Component* target() const { return alive_.expired() ? nullptr : target_; }
    void setTarget(Component* c);

private:
    Component* target_ = nullptr;
    std::weak_ptr<const bool> alive_;
};
using EventList = std::vector<EventBinding>;
void invokeAll(const EventList& events);
void invokeAll(const EventList& events, const HandlerArg& widgetValue);

// What the loader (or a copy) supplies to turn a scene value into a pointer.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // json null gives nullptr with an ok result.
    virtual LoadResult object(const Json& j, GameObject*& out) = 0;
    virtual LoadResult component(const Json& j, std::type_index type, Component*& out) = 0;
    virtual LoadResult asset(const Json& j, std::type_index type, Asset*& out) = 0;
    virtual LoadResult event(const Json& j, EventBinding& out) = 0;
};

// What a dump or a save uses to turn a pointer back into a scene value.
class RefWriter {
public:
    virtual ~RefWriter() = default;
    virtual Json object(const GameObject* o) const = 0;
    virtual Json component(const Component* c) const = 0;
};

// Maps pointers inside a copied subtree to their copies; others stay as they are.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual GameObject* map(GameObject* o) const = 0;
    virtual Component* map(Component* c) const = 0;
};

struct FieldInfo;
struct FieldOps {
    FieldKind kind;
    void (*toJson)(const FieldInfo&, const void* value, Json& out, const RefWriter* w);
    LoadResult (*fromJson)(const FieldInfo&, void* value, const Json& in, RefResolver& r);
    void (*copy)(const FieldInfo&, void* dst, const void* src, const RefRemap& remap);
    std::string (*kindText)(const FieldInfo&, const TypeRegistry* reg);
};

// No number a scene gives may be larger than this, whatever its field: beyond it float
// arithmetic on poses, masses and forces stops being trustworthy.
inline constexpr double kFieldMagnitude = 1e6;

struct FieldInfo {
    std::string name;
    const FieldOps* ops = nullptr;
    // Allowed values of a number, or of each element of a vector or list of numbers.
    double minValue = -kFieldMagnitude;
    double maxValue = kFieldMagnitude;
    int index = -1;  // element of an array member, for fields named per model
    void* (*address)(Component&, int index) = nullptr;
    std::vector<std::string> enumNames;
    std::type_index refType = typeid(void);  // component or asset type of a reference

    void* addr(Component& c) const { return address(c, index); }
    const void* addr(const Component& c) const { return address(const_cast<Component&>(c), index); }
    FieldKind kind() const { return ops->kind; }
    std::string kindText(const TypeRegistry* reg = nullptr) const { return ops->kindText(*this, reg); }
    LoadResult fromJson(Component& c, const Json& j, RefResolver& r) const { return ops->fromJson(*this, addr(c), j, r); }
    void toJson(const Component& c, Json& out, const RefWriter* w = nullptr) const { ops->toJson(*this, addr(c), out, w); }
    void copy(Component& dst, const Component& src, const RefRemap& m) const { ops->copy(*this, addr(dst), addr(src), m); }
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    bool isBehaviour = false;
    std::unique_ptr<Component> (*make)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;

    std::unique_ptr<Component> create() const;
    const FieldInfo* findField(std::string_view n) const;
    const HandlerInfo* findHandler(std::string_view n) const;
    void index();  // builds the name maps once registration is done

private:
    std::unordered_map<std::string, size_t> fieldIndex_, handlerIndex_;
};

// ---- field traits: how each C++ field type reads, writes and copies ----------------------------

std::string refTypeName(const FieldInfo& f, const TypeRegistry* reg);
LoadResult wrongType(const FieldInfo& f, const char* expected, const Json& got);

template <class V, class = void>
struct FieldTraits;  // unsupported field type: no specialisation

#define TV_SIMPLE_TRAITS(Type, Kind, Text)                                                          \
    template <>                                                                                    \
    struct FieldTraits<Type> {                                                                     \
        static constexpr FieldKind kind = FieldKind::Kind;                                         \
        static std::type_index refType() { return typeid(void); }                                  \
        static std::string text(const FieldInfo&, const TypeRegistry*) { return Text; }            \
        static void toJson(const FieldInfo&, const Type& v, Json& j, const RefWriter*);            \
        static LoadResult fromJson(const FieldInfo&, Type& v, const Json& j, RefResolver&);        \
        static void copy(const FieldInfo&, Type& d, const Type& s, const RefRemap&) { d = s; }     \
    };

TV_SIMPLE_TRAITS(bool, Bool, "bool")
TV_SIMPLE_TRAITS(int, Int, "int")
TV_SIMPLE_TRAITS(float, Float, "float")
TV_SIMPLE_TRAITS(std::string, String, "string")
TV_SIMPLE_TRAITS(Vec2, Vec2, "vec2")
TV_SIMPLE_TRAITS(Vec3, Vec3, "vec3")
TV_SIMPLE_TRAITS(Quat, Rotation, "rotation")
TV_SIMPLE_TRAITS(Color, Color, "colour")
#undef TV_SIMPLE_TRAITS

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::type_index refType() { return typeid(void); }
    static std::string text(const FieldInfo& f, const TypeRegistry*) {
        std::string s = "enum(";
        for (size_t i = 0; i < f.enumNames.size(); ++i) s += (i ? "|" : "") + f.enumNames[i];
        return s + ")";
    }
    static void toJson(const FieldInfo& f, const E& v, Json& j, const RefWriter*) {
        int i = static_cast<int>(v);
        if (i >= 0 && size_t(i) < f.enumNames.size()) j = f.enumNames[size_t(i)];
        else j = i;
    }
    static LoadResult fromJson(const FieldInfo& f, E& v, const Json& j, RefResolver&) {
        if (j.is_number_integer()) {
            // Without names any int is allowed; with names only an index into them.
            int64_t i = j.is_number_unsigned() ? int64_t(std::min<uint64_t>(j.get<uint64_t>(), uint64_t(INT64_MAX)))
                                               : j.get<int64_t>();
            bool inRange = f.enumNames.empty() ? (i >= INT32_MIN && i <= INT32_MAX)
                                               : (i >= 0 && i < int64_t(f.enumNames.size()));
            if (!inRange) return wrongType(f, "one of the enum's values", j);
            v = static_cast<E>(int(i));
            return {};
        }
        if (j.is_string()) {
            for (size_t i = 0; i < f.enumNames.size(); ++i)
                if (f.enumNames[i] == j.get<std::string>()) {
                    v = static_cast<E>(int(i));
                    return {};
                }
        }
        return wrongType(f, "one of the enum's names", j);
    }
    static void copy(const FieldInfo&, E& d, const E& s, const RefRemap&) { d = s; }
};

template <>
struct FieldTraits<GameObject*> {
    static constexpr FieldKind kind = FieldKind::Object;
    static std::type_index refType() { return typeid(void); }
    static std::string text(const FieldInfo&, const TypeRegistry*) { return "object"; }
    static void toJson(const FieldInfo&, GameObject* const& v, Json& j, const RefWriter* w) {
        j = w ? w->object(v) : Json(nullptr);
    }
    static LoadResult fromJson(const FieldInfo&, GameObject*& v, const Json& j, RefResolver& r) {
        return r.object(j, v);
    }
    static void copy(const FieldInfo&, GameObject*& d, GameObject* const& s, const RefRemap& m) { d = m.map(s); }
};

template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static std::type_index refType() { return typeid(T); }
    static std::string text(const FieldInfo& f, const TypeRegistry* reg) { return "ref " + refTypeName(f, reg); }
    static void toJson(const FieldInfo&, T* const& v, Json& j, const RefWriter* w) {
        j = w ? w->component(v) : Json(nullptr);
    }
    static LoadResult fromJson(const FieldInfo& f, T*& v, const Json& j, RefResolver& r) {
        Component* c = nullptr;
        LoadResult res = r.component(j, typeid(T), c);
        if (!res.ok()) return res;
        v = dynamic_cast<T*>(c);
        if (c && !v)
            return LoadResult::fail(LoadCode::WrongComponentType, "field '" + f.name + "' needs a " + refTypeName(f, nullptr));
        return {};
    }
    static void copy(const FieldInfo&, T*& d, T* const& s, const RefRemap& m) {
        d = dynamic_cast<T*>(m.map(static_cast<Component*>(s)));
        if (s && !d) d = s;
    }
};

template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static std::type_index refType() { return typeid(T); }
    static std::string text(const FieldInfo& f, const TypeRegistry* reg) { return "asset " + refTypeName(f, reg); }
    static void toJson(const FieldInfo&, T* const& v, Json& j, const RefWriter*) {
        j = v ? Json(v->assetName()) : Json(nullptr);
    }
    static LoadResult fromJson(const FieldInfo&, T*& v, const Json& j, RefResolver& r) {
        Asset* a = nullptr;
        LoadResult res = r.asset(j, typeid(T), a);
        if (!res.ok()) return res;
        v = static_cast<T*>(a);
        return {};
    }
    static void copy(const FieldInfo&, T*& d, T* const& s, const RefRemap&) { d = s; }
};

template <>
struct FieldTraits<EventList> {
    static constexpr FieldKind kind = FieldKind::Event;
    static std::type_index refType() { return typeid(void); }
    static std::string text(const FieldInfo&, const TypeRegistry*) { return "event"; }
    static void toJson(const FieldInfo&, const EventList& v, Json& j, const RefWriter* w);
    static LoadResult fromJson(const FieldInfo& f, EventList& v, const Json& j, RefResolver& r);
    static void copy(const FieldInfo&, EventList& d, const EventList& s, const RefRemap& m);
};

template <class V>
struct FieldTraits<std::vector<V>, std::enable_if_t<!std::is_same_v<V, EventBinding>>> {
    using E = FieldTraits<V>;
    static constexpr FieldKind kind = FieldKind::List;
    static std::type_index refType() { return E::refType(); }
    static std::string text(const FieldInfo& f, const TypeRegistry* reg) { return "list<" + E::text(f, reg) + ">"; }
    static void toJson(const FieldInfo& f, const std::vector<V>& v, Json& j, const RefWriter* w) {
        j = Json::array();
        for (const V& e : v) {
            Json x;
            E::toJson(f, e, x, w);
            j.push_back(std::move(x));
        }
    }
    static LoadResult fromJson(const FieldInfo& f, std::vector<V>& v, const Json& j, RefResolver& r) {
        if (!j.is_array()) return wrongType(f, "a list", j);
        std::vector<V> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadResult res = E::fromJson(f, out[i], j[i], r);
            if (!res.ok()) {
                res.message += " (element " + std::to_string(i) + ")";
                return res;
            }
        }
        v = std::move(out);
        return {};
    }
    static void copy(const FieldInfo& f, std::vector<V>& d, const std::vector<V>& s, const RefRemap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) E::copy(f, d[i], s[i], m);
    }
};

template <class V>
struct FieldOpsFor {
    using Tr = FieldTraits<V>;
    static void toJson(const FieldInfo& f, const void* v, Json& j, const RefWriter* w) {
        Tr::toJson(f, *static_cast<const V*>(v), j, w);
    }
    static LoadResult fromJson(const FieldInfo& f, void* v, const Json& j, RefResolver& r) {
        return Tr::fromJson(f, *static_cast<V*>(v), j, r);
    }
    static void copy(const FieldInfo& f, void* d, const void* s, const RefRemap& m) {
        Tr::copy(f, *static_cast<V*>(d), *static_cast<const V*>(s), m);
    }
    static std::string kindText(const FieldInfo& f, const TypeRegistry* reg) { return Tr::text(f, reg); }
    static inline const FieldOps ops{Tr::kind, &toJson, &fromJson, &copy, &kindText};
};

// ---- member pointer plumbing ----------------------------------------------------------------

template <class M>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
    using Owner = C;
    using Value = V;
};

template <auto M>
void* memberAddress(Component& c, int) {
    using MT = MemberTraits<decltype(M)>;
    return &(static_cast<typename MT::Owner&>(c).*M);
}
template <auto M>
void* memberElementAddress(Component& c, int i) {
    using MT = MemberTraits<decltype(M)>;
    return &(static_cast<typename MT::Owner&>(c).*M)[size_t(i)];
}

template <class T>
struct ArgOf;
template <>
struct ArgOf<void> {
    static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
};
template <>
struct ArgOf<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
};

template <class F>
struct HandlerTraits;
template <class C>
struct HandlerTraits<void (C::*)()> {
    using Owner = C;
    using Arg = void;
};
template <class C, class A>
struct HandlerTraits<void (C::*)(A)> {
    using Owner = C;
    using Arg = std::remove_cvref_t<A>;
};

template <auto H>
void invokeHandler(const HandlerInfo& info, Component& c, const HandlerArg& a) {
    using HT = HandlerTraits<decltype(H)>;
    auto& self = static_cast<typename HT::Owner&>(c);
    if constexpr (std::is_void_v<typename HT::Arg>) {
        (self.*H)();
    } else if constexpr (std::is_same_v<typename HT::Arg, int>) {
        if (info.fixedIndex >= 0) (self.*H)(info.fixedIndex);
        else if (auto* p = std::get_if<int>(&a)) (self.*H)(*p);
        else if (auto* f = std::get_if<float>(&a)) (self.*H)(int(*f));
        else (self.*H)(0);
    } else if constexpr (std::is_same_v<typename HT::Arg, float>) {
        if (auto* p = std::get_if<float>(&a)) (self.*H)(*p);
        else if (auto* i = std::get_if<int>(&a)) (self.*H)(float(*i));
        else (self.*H)(0.f);
    } else {
        using A = typename HT::Arg;
        if (auto* p = std::get_if<A>(&a)) (self.*H)(*p);
        else (self.*H)(A{});
    }
}

template <class T>
class Describe {
public:
    using Type = T;
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <auto M>
    Describe& field(std::string name) {
        using V = typename MemberTraits<decltype(M)>::Value;
        FieldInfo f;
        f.name = std::move(name);
        f.ops = &FieldOpsFor<V>::ops;
        f.address = &memberAddress<M>;
        f.refType = FieldTraits<V>::refType();
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <auto M>
    Describe& enumField(std::string name, std::vector<std::string> names) {
        field<M>(std::move(name));
        info_.fields.back().enumNames = std::move(names);
        return *this;
    }

    // The allowed values of the field just described (each element of a vector or list):
    // FIELD(d, mass).range(0.001, 1e6). Out of range is a load fault naming the field.
    Describe& range(double lo, double hi) {
        info_.fields.back().minValue = lo;
        info_.fields.back().maxValue = hi;
        return *this;
    }

    // One scene field per element of an array member, each under its own name.
    template <auto M>
    Describe& fieldArray(const std::vector<std::string>& names) {
        using A = typename MemberTraits<decltype(M)>::Value;
        using V = typename A::value_type;
        for (size_t i = 0; i < names.size() && i < std::tuple_size_v<A>; ++i) {
            FieldInfo f;
            f.name = names[i];
            f.ops = &FieldOpsFor<V>::ops;
            f.index = int(i);
            f.address = &memberElementAddress<M>;
            f.refType = FieldTraits<V>::refType();
            info_.fields.push_back(std::move(f));
        }
        return *this;
    }

    template <auto H>
    Describe& handler(std::string name) {
        HandlerInfo h;
        h.name = std::move(name);
        h.arg = ArgOf<typename HandlerTraits<decltype(H)>::Arg>::kind;
        h.invoke = &invokeHandler<H>;
        info_.handlers.push_back(std::move(h));
        return *this;
    }

    // A handler taking an int, registered under several names each passing its own index.
    template <auto H>
    Describe& handlerArray(const std::vector<std::string>& names) {
        static_assert(std::is_same_v<typename HandlerTraits<decltype(H)>::Arg, int>);
        for (size_t i = 0; i < names.size(); ++i) {
            HandlerInfo h;
            h.name = names[i];
            h.arg = ArgKind::None;
            h.fixedIndex = int(i);
            h.invoke = &invokeHandler<H>;
            info_.handlers.push_back(std::move(h));
        }
        return *this;
    }

private:
    TypeInfo& info_;
};

#define FIELD(d, member) (d).template field<&std::remove_cvref_t<decltype(d)>::Type::member>(#member)
#define ENUM_FIELD(d, member, ...) \
    (d).template enumField<&std::remove_cvref_t<decltype(d)>::Type::member>(#member, {__VA_ARGS__})
#define HANDLER(d, member) (d).template handler<&std::remove_cvref_t<decltype(d)>::Type::member>(#member)

}  // namespace tv
