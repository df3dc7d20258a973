#pragma once
// Reflection: each component type describes its scene-visible fields and public handlers once,
// by member pointer, so a misspelt member is a compile error and the scene's name is the code's name.
//
//   void Latch::describe(Describe<Latch>& d) {
//       FIELD(d, hinge); FIELD(d, force);
//       HANDLER(d, onOpen); HANDLER(d, onClose);
//   }
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/core/JsonDoc.h"
#include "platform/core/Ref.h"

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
    MissingReference,  // a reference the type requires is left empty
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

// An object argument is held as a Ref, so a binding to a deleted object passes null, never a freed pointer.
using HandlerArg = std::variant<std::monostate, int, bool, float, std::string, Ref<GameObject>>;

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
    virtual LoadResult object(const JsonValue& j, GameObject*& out) = 0;
    // `accepts` is the field's cast: the first component of the object it accepts is taken.
    virtual LoadResult component(const JsonValue& j, std::type_index type, bool (*accepts)(const Component&),
                                 Component*& out) = 0;
    virtual LoadResult asset(const JsonValue& j, std::type_index type, Asset*& out) = 0;
    virtual LoadResult event(const JsonValue& j, EventBinding& out) = 0;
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

// The per-C++-type part of a field: its kind and, where the kind needs them, small accessors.
struct ValueGlue {
    FieldKind kind = FieldKind::Bool;
    std::type_index refType = typeid(void);  // component or asset type of a reference (or list of them)
    // Component references: whether a component is one the field can hold (its cast).
    bool (*accepts)(const Component&) = nullptr;
    // Enum
    int (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, int) = nullptr;
    // Object, Component, Asset: the pointer held. setComponent is given an accepted component or null.
    GameObject* (*getObject)(const void*) = nullptr;
    void (*setObject)(void*, GameObject*) = nullptr;
    Component* (*getComponent)(const void*) = nullptr;
    void (*setComponent)(void*, Component*) = nullptr;
    Asset* (*getAsset)(const void*) = nullptr;
    void (*setAsset)(void*, Asset*) = nullptr;
    // List
    const ValueGlue* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
    void (*dropFront)(void*, size_t) = nullptr;
};

// No number a scene gives may be larger than this, whatever its field: beyond it float
// arithmetic on poses, masses and forces stops being trustworthy.
inline constexpr double kFieldMagnitude = 1e6;

struct FieldInfo {
    std::string name;
    const ValueGlue* glue = nullptr;
    // Allowed values of a number, or of each element of a vector or list of numbers.
    double minValue = -kFieldMagnitude;
    double maxValue = kFieldMagnitude;
    // A reference the scene must set: left empty it is a load fault, so the behaviour may rely on it.
    bool required = false;
    int index = -1;  // element of an array member, for fields named per model
    void* (*address)(Component&, int index) = nullptr;
    std::vector<std::string> enumNames;
    std::type_index refType = typeid(void);  // component or asset type of a reference

    void* addr(Component& c) const { return address(c, index); }
    const void* addr(const Component& c) const { return address(const_cast<Component&>(c), index); }
    FieldKind kind() const { return glue->kind; }
    std::string kindText(const TypeRegistry* reg = nullptr) const;
    LoadResult fromJson(Component& c, const JsonValue& j, RefResolver& r) const;
    void toJson(const Component& c, Json& out, const RefWriter* w = nullptr) const;
    void copy(Component& dst, const Component& src, const RefRemap& m) const;
    // A reference (or list of them) that holds nothing: a list is empty when it has no element set.
    bool emptyReference(const Component& c) const;
};

// Names looked up without making a string of them: a scene's load looks up thousands.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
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
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> fieldIndex_, handlerIndex_;
};

// ---- value glue: what differs per C++ type of a field ------------------------------------------
// Only enums, references and lists need code made per C++ type, and that code touches no scene
// values: reading, writing and copying are compiled once per kind in Reflect.cpp.

template <class V, class = void>
struct GlueFor;  // unsupported field type: no specialisation

template <class V>
const ValueGlue& glueOf() {
    static const ValueGlue g = GlueFor<V>::make();
    return g;
}

template <FieldKind K>
struct PlainGlue {
    static ValueGlue make() {
        ValueGlue g;
        g.kind = K;
        return g;
    }
};
template <> struct GlueFor<bool> : PlainGlue<FieldKind::Bool> {};
template <> struct GlueFor<int> : PlainGlue<FieldKind::Int> {};
template <> struct GlueFor<float> : PlainGlue<FieldKind::Float> {};
template <> struct GlueFor<std::string> : PlainGlue<FieldKind::String> {};
template <> struct GlueFor<Vec2> : PlainGlue<FieldKind::Vec2> {};
template <> struct GlueFor<Vec3> : PlainGlue<FieldKind::Vec3> {};
template <> struct GlueFor<Quat> : PlainGlue<FieldKind::Rotation> {};
template <> struct GlueFor<Color> : PlainGlue<FieldKind::Color> {};
template <> struct GlueFor<EventList> : PlainGlue<FieldKind::Event> {};

template <class E>
struct GlueFor<E, std::enable_if_t<std::is_enum_v<E>>> {
    static ValueGlue make() {
        ValueGlue g;
        g.kind = FieldKind::Enum;
        g.getInt = [](const void* v) { return static_cast<int>(*static_cast<const E*>(v)); };
        g.setInt = [](void* v, int i) { *static_cast<E*>(v) = static_cast<E>(i); };
        return g;
    }
};

// Object and component references are held as Ref<T>, so a deleted target reads as null; a plain
// pointer to either is refused here.
template <>
struct GlueFor<Ref<GameObject>> {
    static ValueGlue make() {
        ValueGlue g;
        g.kind = FieldKind::Object;
        g.getObject = [](const void* v) -> GameObject* { return static_cast<const Ref<GameObject>*>(v)->get(); };
        g.setObject = [](void* v, GameObject* o) { *static_cast<Ref<GameObject>*>(v) = o; };
        return g;
    }
};

template <class T>
struct GlueFor<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static ValueGlue make() {
        ValueGlue g;
        g.kind = FieldKind::Component;
        g.refType = typeid(T);
        g.accepts = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        g.getComponent = [](const void* v) -> Component* { return static_cast<const Ref<T>*>(v)->get(); };
        g.setComponent = [](void* v, Component* c) { *static_cast<Ref<T>*>(v) = dynamic_cast<T*>(c); };
        return g;
    }
};

template <class T>
struct GlueFor<T*, std::enable_if_t<std::disjunction_v<std::is_same<T, GameObject>, std::is_base_of<Component, T>>>> {
    static_assert(!std::is_same_v<T, T>, "a reference field is a Ref<T>, not a plain pointer");
};

template <class T>
struct GlueFor<T*, std::enable_if_t<std::conjunction_v<std::negation<std::is_same<T, GameObject>>, std::is_base_of<Asset, T>>>> {
    static ValueGlue make() {
        ValueGlue g;
        g.kind = FieldKind::Asset;
        g.refType = typeid(T);
        g.getAsset = [](const void* v) -> Asset* { return *static_cast<T* const*>(v); };
        // The resolver hands back an asset registered under typeid(T), so it is a T.
        g.setAsset = [](void* v, Asset* a) { *static_cast<T**>(v) = static_cast<T*>(a); };
        return g;
    }
};

template <class V>
struct GlueFor<std::vector<V>, std::enable_if_t<!std::is_same_v<V, EventBinding> && !std::is_same_v<V, bool>>> {
    static ValueGlue make() {
        ValueGlue g;
        g.kind = FieldKind::List;
        g.element = &glueOf<V>();
        g.refType = g.element->refType;
        g.accepts = g.element->accepts;
        g.size = [](const void* v) { return static_cast<const std::vector<V>*>(v)->size(); };
        g.resize = [](void* v, size_t n) { static_cast<std::vector<V>*>(v)->resize(n); };
        g.at = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<V>*>(v))[i]; };
        g.dropFront = [](void* v, size_t n) {
            auto& list = *static_cast<std::vector<V>*>(v);
            list.erase(list.begin(), list.begin() + std::ptrdiff_t(n));
        };
        return g;
    }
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
    } else if constexpr (std::is_same_v<typename HT::Arg, GameObject*>) {
        auto* p = std::get_if<Ref<GameObject>>(&a);
        (self.*H)(p ? p->get() : nullptr);
    } else {
        using A = typename HT::Arg;
        if (auto* p = std::get_if<A>(&a)) (self.*H)(*p);
        else (self.*H)(A{});
    }
}

// What a description does that is the same for every class, compiled once in Reflect.cpp.
class DescribeBase {
public:
    explicit DescribeBase(TypeInfo& info) : info_(info) {}

protected:
    using Address = void* (*)(Component&, int);
    using Invoke = void (*)(const HandlerInfo&, Component&, const HandlerArg&);
    void addField(std::string_view name, const ValueGlue& glue, Address address, int index = -1);
    void addFields(const std::vector<std::string>& names, size_t count, const ValueGlue& glue, Address address);
    void setEnumNames(std::vector<std::string> names);
    void setRange(double lo, double hi);
    void setRequired();
    void addHandler(std::string_view name, ArgKind arg, Invoke invoke);
    void addHandlers(const std::vector<std::string>& names, Invoke invoke);

private:
    TypeInfo& info_;
};

template <class T>
class Describe : public DescribeBase {
public:
    using Type = T;
    explicit Describe(TypeInfo& info) : DescribeBase(info) {}

    template <auto M>
    Describe& field(std::string_view name) {
        using V = typename MemberTraits<decltype(M)>::Value;
        addField(name, glueOf<V>(), &memberAddress<M>);
        return *this;
    }

    template <auto M>
    Describe& enumField(std::string_view name, std::vector<std::string> names) {
        field<M>(name);
        setEnumNames(std::move(names));
        return *this;
    }

    // The allowed values of the field just described (each element of a vector or list):
    // FIELD(d, mass).range(0.001, 1e6). Out of range is a load fault naming the field.
    Describe& range(double lo, double hi) {
        setRange(lo, hi);
        return *this;
    }

    // The reference just described must be set by the scene: FIELD(d, hinge).required().
    Describe& required() {
        setRequired();
        return *this;
    }

    // One scene field per element of an array member, each under its own name.
    template <auto M>
    Describe& fieldArray(const std::vector<std::string>& names) {
        using A = typename MemberTraits<decltype(M)>::Value;
        addFields(names, std::tuple_size_v<A>, glueOf<typename A::value_type>(), &memberElementAddress<M>);
        return *this;
    }

    template <auto H>
    Describe& handler(std::string_view name) {
        addHandler(name, ArgOf<typename HandlerTraits<decltype(H)>::Arg>::kind, &invokeHandler<H>);
        return *this;
    }

    // A handler taking an int, registered under several names each passing its own index.
    template <auto H>
    Describe& handlerArray(const std::vector<std::string>& names) {
        static_assert(std::is_same_v<typename HandlerTraits<decltype(H)>::Arg, int>);
        addHandlers(names, &invokeHandler<H>);
        return *this;
    }
};

#define FIELD(d, member) (d).template field<&std::remove_cvref_t<decltype(d)>::Type::member>(#member)
#define ENUM_FIELD(d, member, ...) \
    (d).template enumField<&std::remove_cvref_t<decltype(d)>::Type::member>(#member, {__VA_ARGS__})
#define HANDLER(d, member) (d).template handler<&std::remove_cvref_t<decltype(d)>::Type::member>(#member)

}  // namespace tv
