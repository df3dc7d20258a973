/*
 * Moves values between JSON and component members, and keeps the tables of types, fields and
 * handlers that this needs. A FieldInfo pairs an address function with a ValueGlue naming the
 * kind, and reading, writing and copying switch on that kind over a void pointer, calling
 * themselves for list elements. Pointers to objects and components pass through the resolver,
 * writer or remapper the caller supplies. A type must be begun in the registry, described and then
 * indexed before its fields and handlers can be found by name. A read that fails returns a
 * LoadResult and leaves the field as it was.
 */
#include "platform/core/Reflect.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

const char* loadCodeName(LoadCode c) {
    switch (c) {
        case LoadCode::Ok: return "Ok";
        case LoadCode::MalformedJson: return "MalformedJson";
        case LoadCode::UnknownType: return "UnknownType";
        case LoadCode::UnknownField: return "UnknownField";
        case LoadCode::WrongValueType: return "WrongValueType";
        case LoadCode::DanglingReference: return "DanglingReference";
        case LoadCode::WrongComponentType: return "WrongComponentType";
        case LoadCode::UnknownHandler: return "UnknownHandler";
        case LoadCode::WrongHandlerArgument: return "WrongHandlerArgument";
        case LoadCode::PrefabCycle: return "PrefabCycle";
        case LoadCode::DuplicateBuildIndex: return "DuplicateBuildIndex";
        case LoadCode::MissingFile: return "MissingFile";
        case LoadCode::UnknownAsset: return "UnknownAsset";
        case LoadCode::UnknownScene: return "UnknownScene";
        case LoadCode::BadFile: return "BadFile";
        case LoadCode::OutOfRange: return "OutOfRange";
        case LoadCode::MissingReference: return "MissingReference";
    }
    // Every enumerator returns above, so this is reached only by a value cast from outside the
    // enum. With no default case, a compiler can warn when a new code has no name here.
    return "?";
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Bool: return "bool";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "?";
}

EventBinding::EventBinding(Component* target, const HandlerInfo* handler, HandlerArg arg, bool dynamic)
    : handler(handler), arg(std::move(arg)), dynamic(dynamic) {
    // Goes through setTarget so that the pointer and its liveness token are set together; target()
    // trusts the pointer only while the token is alive.
    setTarget(target);
}

void EventBinding::setTarget(Component* c) {
    target_ = c;
    // A null target leaves an empty token, which counts as expired, so target() gives null for it
    // just as for a deleted component.
    alive_ = c ? c->liveness() : std::weak_ptr<const bool>{};
}

void EventBinding::invoke() const {
    if (Component* t = target(); t && handler) handler->invoke(*handler, *t, arg);
}

void EventBinding::invokeWith(const HandlerArg& widgetValue) const {
    Component* t = target();
    if (!t || !handler) return;
    // A dynamic binding passes what the widget reports and any other passes the argument stored
    // with it. invokeHandler then fits the value to the handler: a widget's 2.7 reaches a handler
    // taking an int as 2.
    handler->invoke(*handler, *t, dynamic ? widgetValue : arg);
}

void invokeAll(const EventList& events) {
    // The list is walked in place, so a handler must not add to or remove from this same list
    // while it runs.
    for (const EventBinding& e : events) e.invoke();
}

void invokeAll(const EventList& events, const HandlerArg& widgetValue) {
    for (const EventBinding& e : events) e.invokeWith(widgetValue);
}

// Gives the registered name when a registry is passed and knows the type. Otherwise it falls back
// on the typeid name, whose spelling depends on the compiler.
std::string refTypeName(const FieldInfo& f, const TypeRegistry* reg) {
    if (reg)
        if (const TypeInfo* t = reg->find(f.refType)) return t->name;
    return f.refType.name();
}

LoadResult wrongType(const FieldInfo& f, const char* expected, const JsonValue& got) {
    return LoadResult::fail(LoadCode::WrongValueType,
                            "field '" + f.name + "' needs " + expected + ", got " + std::string(got.type_name()));
}

// ---- simple traits ----

namespace {
// A JSON number that fits a float; anything else (1e300, NaN from a writer) is refused.
bool readFloat(const JsonValue& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.asDouble();
    // Checked before the cast, because converting a double beyond a float's range is undefined.
    // The double 1e300 is finite but larger than FLT_MAX, so it is refused here.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

// The length must match exactly. On a fault the first elements of out may already be written, so
// callers read into a local array and touch the field only afterwards.
bool readFloats(const JsonValue& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!readFloat(j[i], out[i])) return false;
    return true;
}

std::string numberText(double v) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart, so a value just past a
    // bound does not print the same as the bound.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

LoadResult outOfRange(const FieldInfo& f, double v) {
    return LoadResult::fail(LoadCode::OutOfRange, "field '" + f.name + "' must be between " + numberText(f.minValue) +
                                                      " and " + numberText(f.maxValue) + ", got " + numberText(v));
}

LoadResult checkRange(const FieldInfo& f, const float* v, size_t n) {
    // The bounds as floats, so a scene may write a bound itself ("0.02") and have it accepted.
    const float lo = float(f.minValue), hi = float(f.maxValue);
    // As a float, 0.02 is about 0.0199999996, just under the double 0.02, so comparing against the
    // double would refuse the bound itself. The test is written as a negation so that NaN, which
    // fails both comparisons, is refused too.
    for (size_t i = 0; i < n; ++i)
        if (!(v[i] >= lo && v[i] <= hi)) return outOfRange(f, double(v[i]));
    return {};
}
}  // namespace

// ---- reading ----

namespace {

LoadResult readBool(const FieldInfo& f, bool& v, const JsonValue& j) {
    if (!j.is_boolean()) return wrongType(f, "true or false", j);
    v = j.asBool();
    return {};
}

LoadResult readInt(const FieldInfo& f, int& v, const JsonValue& j) {
    if (j.is_number_integer()) {
        // Unsigned values are taken apart first because one above INT64_MAX would not fit the
        // signed read below. 3000000000 is refused here as a wrong value type, not as out of
        // range, since no int can hold it.
        if (j.is_number_unsigned()) {
            auto u = j.asUint64();
            if (u > uint64_t(INT32_MAX)) return wrongType(f, "an integer in range", j);
            // The default bounds of plus and minus 1e6 count as no bounds for an int, so 2000000
            // passes in a plain field. Once either side is narrowed both are enforced: with a
            // minimum of 0 and the default maximum, 2000000 is refused.
            if (f.minValue > -kFieldMagnitude || f.maxValue < kFieldMagnitude)
                if (double(u) < f.minValue || double(u) > f.maxValue) return outOfRange(f, double(u));
            v = int(u);
            return {};
        }
        auto x = j.asInt64();
        if (x < INT32_MIN || x > INT32_MAX) return wrongType(f, "an integer in range", j);
        // Integers are bounded only where their field says so.
        if (f.minValue > -kFieldMagnitude || f.maxValue < kFieldMagnitude)
            if (double(x) < f.minValue || double(x) > f.maxValue) return outOfRange(f, double(x));
        v = int(x);
        return {};
    }
    return wrongType(f, "an integer", j);
}

LoadResult readFloatField(const FieldInfo& f, float& v, const JsonValue& j) {
    float x = 0;
    if (!readFloat(j, x)) return wrongType(f, "a number in a float's range", j);
    // The value stays in the local x until both checks pass, so a refused number never reaches the
    // component.
    if (LoadResult r = checkRange(f, &x, 1); !r.ok()) return r;
    v = x;
    return {};
}

LoadResult readString(const FieldInfo& f, std::string& v, const JsonValue& j) {
    if (!j.is_string()) return wrongType(f, "a string", j);
    v = j.str();
    return {};
}

LoadResult readVec2(const FieldInfo& f, Vec2& v, const JsonValue& j) {
    float a[2];
    if (!readFloats(j, a, 2)) return wrongType(f, "[x, y]", j);
    if (LoadResult r = checkRange(f, a, 2); !r.ok()) return r;
    v = {a[0], a[1]};
    return {};
}

LoadResult readVec3(const FieldInfo& f, Vec3& v, const JsonValue& j) {
    float a[3];
    if (!readFloats(j, a, 3)) return wrongType(f, "[x, y, z]", j);
    if (LoadResult r = checkRange(f, a, 3); !r.ok()) return r;
    v = {a[0], a[1], a[2]};
    return {};
}

// Rotations are written as Euler angles in degrees, the way scene authors think of them.
LoadResult readRotation(const FieldInfo& f, Quat& v, const JsonValue& j) {
    float a[3];
    if (!readFloats(j, a, 3)) return wrongType(f, "[pitch, heading, roll] in degrees", j);
    // The bounds apply to the three angles in degrees, so they must be checked before the
    // conversion; a quaternion's parts could not be compared with them.
    if (LoadResult r = checkRange(f, a, 3); !r.ok()) return r;
    v = fromEuler({a[0], a[1], a[2]});
    return {};
}

LoadResult readColor(const FieldInfo& f, Color& v, const JsonValue& j) {
    float a[4] = {1, 1, 1, 1};
    if (j.is_string()) {
        const std::string_view s = j.str();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            unsigned bytes[4] = {255, 255, 255, 255};
            bool good = true;
            // Each step reads the two hex digits after position i, skipping the '#'. "#ff8000"
            // gives 255 at i = 0, 128 at i = 2 and 0 at i = 4. Alpha keeps its preset 255 unless
            // the string has nine characters, when i = 6 reads it.
            for (size_t i = 0; i + 1 < s.size() && good; i += 2) {
                unsigned b = 0;
                for (size_t k = 1; k <= 2; ++k) {
                    char c = s[i + k];
                    // Makes room for the next digit: "80" first gives 8, then 8 * 16 + 0 = 128.
                    b <<= 4;
                    if (c >= '0' && c <= '9') b |= unsigned(c - '0');
                    else if (c >= 'a' && c <= 'f') b |= unsigned(c - 'a' + 10);
                    else if (c >= 'A' && c <= 'F') b |= unsigned(c - 'A' + 10);
                    else good = false;
                }
                bytes[i / 2] = b;
            }
            if (good) {
                // Dividing by 255 maps a byte onto 0 to 1, so "#ff8000" becomes about (1, 0.502,
                // 0, 1).
                v = {bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f};
                return {};
            }
        }
        return wrongType(f, "a colour \"#rrggbb\" or [r, g, b(, a)]", j);
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4) && readFloats(j, a, j.size())) {
        v = {a[0], a[1], a[2], j.size() == 4 ? a[3] : 1.f};
        return {};
    }
    return wrongType(f, "a colour \"#rrggbb\" or [r, g, b(, a)]", j);
}

LoadResult readEnum(const FieldInfo& f, const ValueGlue& g, void* v, const JsonValue& j) {
    if (j.is_number_integer()) {
        // Without names any int is allowed; with names only an index into them.
        int64_t i = j.is_number_unsigned() ? int64_t(std::min<uint64_t>(j.asUint64(), uint64_t(INT64_MAX)))
                                           : j.asInt64();
        // With three names 0, 1 and 2 are accepted and 3 is refused. A name's position is stored
        // as the enum's value, so the names must be listed in value order, starting from 0.
        bool inRange = f.enumNames.empty() ? (i >= INT32_MIN && i <= INT32_MAX)
                                           : (i >= 0 && i < int64_t(f.enumNames.size()));
        if (!inRange) return wrongType(f, "one of the enum's values", j);
        g.setInt(v, int(i));
        return {};
    }
    if (j.is_string()) {
        for (size_t i = 0; i < f.enumNames.size(); ++i)
            if (f.enumNames[i] == j.str()) {
                g.setInt(v, int(i));
                return {};
            }
    }
    return wrongType(f, "one of the enum's names", j);
}

LoadResult readEvents(const FieldInfo& f, EventList& v, const JsonValue& j, RefResolver& r) {
    if (!j.is_array()) return wrongType(f, "a list of event bindings", j);
    // Bindings are resolved into a separate list and moved in at the end, so a fault in the third
    // one does not leave the field holding the first two.
    EventList out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadResult res = r.event(j[i], out[i]);
        if (!res.ok()) return res;
    }
    v = std::move(out);
    return {};
}

// Declared ahead because readList and readValue call each other, which is how lists of lists are
// read.
LoadResult readValue(const FieldInfo& f, const ValueGlue& g, void* v, const JsonValue& j, RefResolver& r);

LoadResult readList(const FieldInfo& f, const ValueGlue& g, void* v, const JsonValue& j, RefResolver& r) {
    if (!j.is_array()) return wrongType(f, "a list", j);
    // The new elements are read behind the old ones, which go only once all have read; on a
    // fault the list is cut back, so a bad element leaves the field as it was.
    const size_t before = g.size(v);
    // With two old elements and three new ones the list grows to five, the new ones are read into
    // places 2 to 4, and dropFront(2) leaves just those three. The size is set once, before any
    // element's address is taken, so reading does not move the elements.
    g.resize(v, before + j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadResult res = readValue(f, *g.element, g.at(v, before + i), j[i], r);
        if (!res.ok()) {
            g.resize(v, before);
            // In nested lists the inner call adds its text first, so the message names the
            // innermost element before the outer one.
            res.message += " (element " + std::to_string(i) + ")";
            return res;
        }
    }
    g.dropFront(v, before);
    return {};
}

// Here g describes the value at v, while f stays the whole field and supplies the name, bounds and
// enum names. For a list element g is the element's glue and f is unchanged. The kind in g must
// match the real type behind v, because the casts below are unchecked.
LoadResult readValue(const FieldInfo& f, const ValueGlue& g, void* v, const JsonValue& j, RefResolver& r) {
    switch (g.kind) {
        case FieldKind::Bool: return readBool(f, *static_cast<bool*>(v), j);
        case FieldKind::Int: return readInt(f, *static_cast<int*>(v), j);
        case FieldKind::Float: return readFloatField(f, *static_cast<float*>(v), j);
        case FieldKind::String: return readString(f, *static_cast<std::string*>(v), j);
        case FieldKind::Vec2: return readVec2(f, *static_cast<Vec2*>(v), j);
        case FieldKind::Vec3: return readVec3(f, *static_cast<Vec3*>(v), j);
        case FieldKind::Rotation: return readRotation(f, *static_cast<Quat*>(v), j);
        case FieldKind::Color: return readColor(f, *static_cast<Color*>(v), j);
        case FieldKind::Enum: return readEnum(f, g, v, j);
        case FieldKind::Object: {
            GameObject* o = nullptr;
            LoadResult res = r.object(j, o);
            if (res.ok()) g.setObject(v, o);
            return res;
        }
        case FieldKind::Component: {
            Component* c = nullptr;
            LoadResult res = r.component(j, g.refType, g.accepts, c);
            if (!res.ok()) return res;
            // Tested again whatever the resolver returned, since setComponent casts dynamically: a
            // component of the wrong class would silently become null instead of a load fault.
            if (c && !g.accepts(*c))
                return LoadResult::fail(LoadCode::WrongComponentType,
                                        "field '" + f.name + "' needs a " + refTypeName(f, nullptr));
            g.setComponent(v, c);
            return {};
        }
        case FieldKind::Asset: {
            Asset* a = nullptr;
            LoadResult res = r.asset(j, g.refType, a);
            if (res.ok()) g.setAsset(v, a);
            return res;
        }
        case FieldKind::Event: return readEvents(f, *static_cast<EventList*>(v), j, r);
        case FieldKind::List: return readList(f, g, v, j, r);
    }
    return wrongType(f, "a value of a known kind", j);
}

// ---- writing ----

void writeValue(const FieldInfo& f, const ValueGlue& g, const void* v, Json& j, const RefWriter* w) {
    switch (g.kind) {
        case FieldKind::Bool: j = *static_cast<const bool*>(v); return;
        case FieldKind::Int: j = *static_cast<const int*>(v); return;
        case FieldKind::Float: j = *static_cast<const float*>(v); return;
        case FieldKind::String: j = *static_cast<const std::string*>(v); return;
        case FieldKind::Vec2: {
            const Vec2& x = *static_cast<const Vec2*>(v);
            // A braced list of numbers becomes a JSON array, the same shape readVec2 takes.
            j = {x.x, x.y};
            return;
        }
        case FieldKind::Vec3: {
            const Vec3& x = *static_cast<const Vec3*>(v);
            j = {x.x, x.y, x.z};
            return;
        }
        case FieldKind::Rotation: {
            // The quaternion does not keep the angles it was made from, so a dump may show other
            // numbers for the same rotation.
            Vec3 e = toEuler(*static_cast<const Quat*>(v));
            j = {e.x, e.y, e.z};
            return;
        }
        case FieldKind::Color: {
            const Color& c = *static_cast<const Color*>(v);
            j = {c.r, c.g, c.b, c.a};
            return;
        }
        case FieldKind::Enum: {
            int i = g.getInt(v);
            // A value with no name, or an enum described without names, is written as its number
            // so that it is not lost.
            if (i >= 0 && size_t(i) < f.enumNames.size()) j = f.enumNames[size_t(i)];
            else j = i;
            return;
        }
        // Without a writer there is nothing to turn a pointer into a scene value, so null is
        // written even when the reference is set. Assets carry their own name and need no writer.
        case FieldKind::Object: j = w ? w->object(g.getObject(v)) : Json(nullptr); return;
        case FieldKind::Component: j = w ? w->component(g.getComponent(v)) : Json(nullptr); return;
        case FieldKind::Asset: {
            const Asset* a = g.getAsset(v);
            j = a ? Json(a->assetName()) : Json(nullptr);
            return;
        }
        case FieldKind::Event: {
            j = Json::array();
            for (const EventBinding& e : *static_cast<const EventList*>(v)) {
                Json b;
                // A binding whose component has been deleted writes a null target but still shows
                // its handler's name.
                b["target"] = w && e.target() ? w->component(e.target()) : Json(nullptr);
                b["handler"] = e.handler ? Json(e.handler->name) : Json(nullptr);
                j.push_back(std::move(b));
            }
            return;
        }
        case FieldKind::List: {
            j = Json::array();
            // The glue's at accepts only a mutable pointer, so const is cast away to reach the
            // elements; they are only read.
            void* list = const_cast<void*>(v);
            for (size_t i = 0, n = g.size(v); i < n; ++i) {
                Json x;
                writeValue(f, *g.element, g.at(list, i), x, w);
                j.push_back(std::move(x));
            }
            return;
        }
    }
}

// ---- copying ----

template <class T>
void assign(void* d, const void* s) {
    *static_cast<T*>(d) = *static_cast<const T*>(s);
}

// Both pointers must lead to values of the type g describes. Plain kinds are assigned, while
// object and component pointers go through the remapper so that a copied subtree refers to its own
// members.
void copyValue(const ValueGlue& g, void* d, const void* s, const RefRemap& m) {
    switch (g.kind) {
        case FieldKind::Bool: return assign<bool>(d, s);
        case FieldKind::Int: return assign<int>(d, s);
        case FieldKind::Float: return assign<float>(d, s);
        case FieldKind::String: return assign<std::string>(d, s);
        case FieldKind::Vec2: return assign<Vec2>(d, s);
        case FieldKind::Vec3: return assign<Vec3>(d, s);
        case FieldKind::Rotation: return assign<Quat>(d, s);
        case FieldKind::Color: return assign<Color>(d, s);
        case FieldKind::Enum: return g.setInt(d, g.getInt(s));
        case FieldKind::Object: return g.setObject(d, m.map(g.getObject(s)));
        case FieldKind::Component: {
            // A copy of another class than the field takes keeps the original.
            Component* from = g.getComponent(s);
            Component* to = m.map(from);
            // A null or unaccepted result falls back to the original. Handing an unaccepted
            // component to setComponent would clear the field, because its cast would fail.
            return g.setComponent(d, to && g.accepts(*to) ? to : from);
        }
        // The asset itself is not duplicated; both fields point at the same one.
        case FieldKind::Asset: return g.setAsset(d, g.getAsset(s));
        case FieldKind::Event: {
            auto& to = *static_cast<EventList*>(d);
            to = *static_cast<const EventList*>(s);
            // The assignment above copied the old targets along with their tokens. setTarget
            // replaces both, so the binding's life follows the mapped component and not the
            // source's.
            for (EventBinding& e : to) e.setTarget(m.map(e.target()));
            return;
        }
        case FieldKind::List: {
            const size_t n = g.size(s);
            g.resize(d, n);
            // Elements are copied one at a time because each reference in the list must pass
            // through the remapper; assigning the whole list would keep the old pointers.
            for (size_t i = 0; i < n; ++i) copyValue(*g.element, g.at(d, i), g.at(const_cast<void*>(s), i), m);
            return;
        }
    }
}

std::string kindTextOf(const FieldInfo& f, const ValueGlue& g, const TypeRegistry* reg) {
    switch (g.kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vec2: return "vec2";
        case FieldKind::Vec3: return "vec3";
        case FieldKind::Rotation: return "rotation";
        case FieldKind::Color: return "colour";
        case FieldKind::Enum: {
            std::string s = "enum(";
            // The separator goes before each name but the first, so the names Off and On give
            // "enum(Off|On)".
            for (size_t i = 0; i < f.enumNames.size(); ++i) s += (i ? "|" : "") + f.enumNames[i];
            return s + ")";
        }
        case FieldKind::Object: return "object";
        case FieldKind::Component: return "ref " + refTypeName(f, reg);
        case FieldKind::Asset: return "asset " + refTypeName(f, reg);
        case FieldKind::Event: return "event";
        case FieldKind::List: return "list<" + kindTextOf(f, *g.element, reg) + ">";
    }
    return "?";
}

// Supports the check for required references. A list holds nothing when it is empty or when each
// element holds nothing, so [null, null] counts as empty and a single set element does not. A
// plain value such as an int is never empty, even at zero.
bool holdsNothing(const ValueGlue& g, const void* v) {
    switch (g.kind) {
        case FieldKind::Object: return g.getObject(v) == nullptr;
        case FieldKind::Component: return g.getComponent(v) == nullptr;
        case FieldKind::Asset: return g.getAsset(v) == nullptr;
        case FieldKind::List:
            for (size_t i = 0, n = g.size(v); i < n; ++i)
                if (!holdsNothing(*g.element, g.at(const_cast<void*>(v), i))) return false;
            return true;
        default: return false;
    }
}
}  // namespace

// The component must be of the class this field was described on, because the address function
// casts to that class without checking.
LoadResult FieldInfo::fromJson(Component& c, const JsonValue& j, RefResolver& r) const {
    return readValue(*this, *glue, addr(c), j, r);
}
void FieldInfo::toJson(const Component& c, Json& out, const RefWriter* w) const {
    writeValue(*this, *glue, addr(c), out, w);
}
void FieldInfo::copy(Component& dst, const Component& src, const RefRemap& m) const {
    copyValue(*glue, addr(dst), addr(src), m);
}
std::string FieldInfo::kindText(const TypeRegistry* reg) const { return kindTextOf(*this, *glue, reg); }
bool FieldInfo::emptyReference(const Component& c) const { return holdsNothing(*glue, addr(c)); }

// ---- descriptions ----

void DescribeBase::addField(std::string_view name, const ValueGlue& glue, Address address, int index) {
    FieldInfo f;
    f.name = std::string(name);
    // Only the address of the glue is kept, so it must outlive the field; glueOf supplies a static
    // object for this.
    f.glue = &glue;
    f.index = index;
    f.address = address;
    f.refType = glue.refType;
    info_.fields.push_back(std::move(f));
}

void DescribeBase::addFields(const std::vector<std::string>& names, size_t count, const ValueGlue& glue,
                             Address address) {
    // All these fields share one address function and differ by index. Four names for an array of
    // three make three fields, with indexes 0 to 2, so no field points past the array.
    for (size_t i = 0; i < names.size() && i < count; ++i) addField(names[i], glue, address, int(i));
}

// Changes the field added last, as setRange and setRequired do, so at least one field must exist.
// After a group added by addFields, only the last of the group is changed.
void DescribeBase::setEnumNames(std::vector<std::string> names) { info_.fields.back().enumNames = std::move(names); }

// Both bounds are themselves allowed values. They are stored as doubles and compared as floats for
// float kinds, and as doubles for ints.
void DescribeBase::setRange(double lo, double hi) {
    info_.fields.back().minValue = lo;
    info_.fields.back().maxValue = hi;
}

void DescribeBase::setRequired() { info_.fields.back().required = true; }

void DescribeBase::addHandler(std::string_view name, ArgKind arg, Invoke invoke) {
    HandlerInfo h;
    h.name = std::string(name);
    h.arg = arg;
    h.invoke = invoke;
    info_.handlers.push_back(std::move(h));
}

void DescribeBase::addHandlers(const std::vector<std::string>& names, Invoke invoke) {
    for (size_t i = 0; i < names.size(); ++i) {
        // Registered as taking no argument because the name already selects the index.
        // invokeHandler prefers fixedIndex over any argument, so the second name always calls the
        // method with 1.
        addHandler(names[i], ArgKind::None, invoke);
        info_.handlers.back().fixedIndex = int(i);
    }
}

// ---- TypeInfo ----

std::unique_ptr<Component> TypeInfo::create() const {
    auto c = make();
    // Set only after make() has returned, so a component's constructor cannot use its type. The
    // component keeps a plain pointer, so this TypeInfo must outlive it and stay in place.
    c->type_ = this;
    return c;
}

// Run again after any later change to the fields or handlers, as the lookups see only what was
// indexed. The maps store positions, not pointers, and emplace keeps the first of two entries with
// the same name.
void TypeInfo::index() {
    fieldIndex_.clear();
    handlerIndex_.clear();
    for (size_t i = 0; i < fields.size(); ++i) fieldIndex_.emplace(fields[i].name, i);
    for (size_t i = 0; i < handlers.size(); ++i) handlerIndex_.emplace(handlers[i].name, i);
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    auto it = fieldIndex_.find(n);
    // The pointer leads into the fields vector, so adding another field may invalidate it; the
    // same holds for handlers, which event bindings point to.
    return it == fieldIndex_.end() ? nullptr : &fields[it->second];
}

const HandlerInfo* TypeInfo::findHandler(std::string_view n) const {
    auto it = handlerIndex_.find(n);
    return it == handlerIndex_.end() ? nullptr : &handlers[it->second];
}

// ---- TypeRegistry ----

TypeInfo& TypeRegistry::begin(std::string name, std::type_index type, bool isBehaviour,
                              std::unique_ptr<Component> (*make)(), bool& fresh) {
    // A name already taken gives back the existing entry, ignoring the new class and maker. The
    // name is recorded as a duplicate, and fresh tells the caller that this entry was not newly
    // made.
    if (const TypeInfo* existing = find(name)) {
        fresh = false;
        duplicates_.push_back(std::move(name));
        // The const comes only from find(); the entry was created as a mutable object below, so
        // casting it away is allowed.
        return const_cast<TypeInfo&>(*existing);
    }
    fresh = true;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = type;
    info->isBehaviour = isBehaviour;
    info->make = make;
    // The plain pointer is taken before ownership moves into types_. Each entry has its own
    // allocation, so the pointers in both maps stay valid as types_ grows.
    TypeInfo* raw = info.get();
    byName_.emplace(raw->name, raw);
    byType_.emplace(raw->cppType, raw);  // keeps the first name of a shared class
    types_.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::string TypeRegistry::referenceCard() const {
    std::vector<const TypeInfo*> sorted;
    for (auto& t : types_) sorted.push_back(t.get());
    // Sorting by name makes the text independent of the order in which types were registered.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::string out;
    for (const TypeInfo* t : sorted) {
        out += t->name;
        out += t->isBehaviour ? "  (behaviour)\n" : "  (component)\n";
        for (const FieldInfo& f : t->fields)
            out += "    field   " + f.name + ": " + f.kindText(this) + (f.required ? ", required" : "") + "\n";
        // A handler registered under several names shows empty brackets for each, since its index
        // is fixed and the scene passes nothing.
        for (const HandlerInfo& h : t->handlers)
            out += "    handler " + h.name + "(" + (h.arg == ArgKind::None ? "" : argKindName(h.arg)) + ")\n";
    }
    return out;
}

}  // namespace tv
