#include "platform/core/Reflect.h"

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
    }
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
    setTarget(target);
}

void EventBinding::setTarget(Component* c) {
    target_ = c;
    alive_ = c ? c->liveness() : std::weak_ptr<const bool>{};
}

void EventBinding::invoke() const {
    if (Component* t = target(); t && handler) handler->invoke(*handler, *t, arg);
}

void EventBinding::invokeWith(const HandlerArg& widgetValue) const {
    Component* t = target();
    if (!t || !handler) return;
    handler->invoke(*handler, *t, dynamic ? widgetValue : arg);
}

void invokeAll(const EventList& events) {
    for (const EventBinding& e : events) e.invoke();
}

void invokeAll(const EventList& events, const HandlerArg& widgetValue) {
    for (const EventBinding& e : events) e.invokeWith(widgetValue);
}

std::string refTypeName(const FieldInfo& f, const TypeRegistry* reg) {
    if (reg)
        if (const TypeInfo* t = reg->find(f.refType)) return t->name;
    return f.refType.name();
}

LoadResult wrongType(const FieldInfo& f, const char* expected, const Json& got) {
    return LoadResult::fail(LoadCode::WrongValueType,
                            "field '" + f.name + "' needs " + expected + ", got " + std::string(got.type_name()));
}

// ---- simple traits ----

namespace {
// A JSON number that fits a float; anything else (1e300, NaN from a writer) is refused.
bool readFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

bool readFloats(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!readFloat(j[i], out[i])) return false;
    return true;
}

std::string numberText(double v) {
    char buf[32];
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
    for (size_t i = 0; i < n; ++i)
        if (!(v[i] >= lo && v[i] <= hi)) return outOfRange(f, double(v[i]));
    return {};
}
}  // namespace

void FieldTraits<bool>::toJson(const FieldInfo&, const bool& v, Json& j, const RefWriter*) { j = v; }
LoadResult FieldTraits<bool>::fromJson(const FieldInfo& f, bool& v, const Json& j, RefResolver&) {
    if (!j.is_boolean()) return wrongType(f, "true or false", j);
    v = j.get<bool>();
    return {};
}

void FieldTraits<int>::toJson(const FieldInfo&, const int& v, Json& j, const RefWriter*) { j = v; }
LoadResult FieldTraits<int>::fromJson(const FieldInfo& f, int& v, const Json& j, RefResolver&) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > uint64_t(INT32_MAX)) return wrongType(f, "an integer in range", j);
            if (f.minValue > -kFieldMagnitude || f.maxValue < kFieldMagnitude)
                if (double(u) < f.minValue || double(u) > f.maxValue) return outOfRange(f, double(u));
            v = int(u);
            return {};
        }
        auto x = j.get<int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) return wrongType(f, "an integer in range", j);
        // Integers are bounded only where their field says so.
        if (f.minValue > -kFieldMagnitude || f.maxValue < kFieldMagnitude)
            if (double(x) < f.minValue || double(x) > f.maxValue) return outOfRange(f, double(x));
        v = int(x);
        return {};
    }
    return wrongType(f, "an integer", j);
}

void FieldTraits<float>::toJson(const FieldInfo&, const float& v, Json& j, const RefWriter*) { j = v; }
LoadResult FieldTraits<float>::fromJson(const FieldInfo& f, float& v, const Json& j, RefResolver&) {
    float x = 0;
    if (!readFloat(j, x)) return wrongType(f, "a number in a float's range", j);
    if (LoadResult r = checkRange(f, &x, 1); !r.ok()) return r;
    v = x;
    return {};
}

void FieldTraits<std::string>::toJson(const FieldInfo&, const std::string& v, Json& j, const RefWriter*) { j = v; }
LoadResult FieldTraits<std::string>::fromJson(const FieldInfo& f, std::string& v, const Json& j, RefResolver&) {
    if (!j.is_string()) return wrongType(f, "a string", j);
    v = j.get<std::string>();
    return {};
}

void FieldTraits<Vec2>::toJson(const FieldInfo&, const Vec2& v, Json& j, const RefWriter*) { j = {v.x, v.y}; }
LoadResult FieldTraits<Vec2>::fromJson(const FieldInfo& f, Vec2& v, const Json& j, RefResolver&) {
    float a[2];
    if (!readFloats(j, a, 2)) return wrongType(f, "[x, y]", j);
    if (LoadResult r = checkRange(f, a, 2); !r.ok()) return r;
    v = {a[0], a[1]};
    return {};
}

void FieldTraits<Vec3>::toJson(const FieldInfo&, const Vec3& v, Json& j, const RefWriter*) { j = {v.x, v.y, v.z}; }
LoadResult FieldTraits<Vec3>::fromJson(const FieldInfo& f, Vec3& v, const Json& j, RefResolver&) {
    float a[3];
    if (!readFloats(j, a, 3)) return wrongType(f, "[x, y, z]", j);
    if (LoadResult r = checkRange(f, a, 3); !r.ok()) return r;
    v = {a[0], a[1], a[2]};
    return {};
}

// Rotations are written as Euler angles in degrees, the way scene authors think of them.
void FieldTraits<Quat>::toJson(const FieldInfo&, const Quat& v, Json& j, const RefWriter*) {
    Vec3 e = toEuler(v);
    j = {e.x, e.y, e.z};
}
LoadResult FieldTraits<Quat>::fromJson(const FieldInfo& f, Quat& v, const Json& j, RefResolver&) {
    float a[3];
    if (!readFloats(j, a, 3)) return wrongType(f, "[pitch, heading, roll] in degrees", j);
    if (LoadResult r = checkRange(f, a, 3); !r.ok()) return r;
    v = fromEuler({a[0], a[1], a[2]});
    return {};
}

void FieldTraits<Color>::toJson(const FieldInfo&, const Color& v, Json& j, const RefWriter*) { j = {v.r, v.g, v.b, v.a}; }
LoadResult FieldTraits<Color>::fromJson(const FieldInfo& f, Color& v, const Json& j, RefResolver&) {
    float a[4] = {1, 1, 1, 1};
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            unsigned bytes[4] = {255, 255, 255, 255};
            bool good = true;
            for (size_t i = 0; i + 1 < s.size() && good; i += 2) {
                unsigned b = 0;
                for (size_t k = 1; k <= 2; ++k) {
                    char c = s[i + k];
                    b <<= 4;
                    if (c >= '0' && c <= '9') b |= unsigned(c - '0');
                    else if (c >= 'a' && c <= 'f') b |= unsigned(c - 'a' + 10);
                    else if (c >= 'A' && c <= 'F') b |= unsigned(c - 'A' + 10);
                    else good = false;
                }
                bytes[i / 2] = b;
            }
            if (good) {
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

void FieldTraits<EventList>::toJson(const FieldInfo&, const EventList& v, Json& j, const RefWriter* w) {
    j = Json::array();
    for (const EventBinding& e : v) {
        Json b;
        b["target"] = w && e.target() ? w->component(e.target()) : Json(nullptr);
        b["handler"] = e.handler ? Json(e.handler->name) : Json(nullptr);
        j.push_back(std::move(b));
    }
}
LoadResult FieldTraits<EventList>::fromJson(const FieldInfo& f, EventList& v, const Json& j, RefResolver& r) {
    if (!j.is_array()) return wrongType(f, "a list of event bindings", j);
    EventList out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadResult res = r.event(j[i], out[i]);
        if (!res.ok()) return res;
    }
    v = std::move(out);
    return {};
}
void FieldTraits<EventList>::copy(const FieldInfo&, EventList& d, const EventList& s, const RefRemap& m) {
    d = s;
    for (EventBinding& e : d) e.setTarget(m.map(e.target()));
}

// ---- TypeInfo ----

std::unique_ptr<Component> TypeInfo::create() const {
    auto c = make();
    c->type_ = this;
    return c;
}

void TypeInfo::index() {
    fieldIndex_.clear();
    handlerIndex_.clear();
    for (size_t i = 0; i < fields.size(); ++i) fieldIndex_.emplace(fields[i].name, i);
    for (size_t i = 0; i < handlers.size(); ++i) handlerIndex_.emplace(handlers[i].name, i);
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    auto it = fieldIndex_.find(std::string(n));
    return it == fieldIndex_.end() ? nullptr : &fields[it->second];
}

const HandlerInfo* TypeInfo::findHandler(std::string_view n) const {
    auto it = handlerIndex_.find(std::string(n));
    return it == handlerIndex_.end() ? nullptr : &handlers[it->second];
}

// ---- TypeRegistry ----

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    byName_.emplace(raw->name, raw);
    byType_.emplace(raw->cppType, raw);  // keeps the first name of a shared class
    types_.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::string TypeRegistry::referenceCard() const {
    std::vector<const TypeInfo*> sorted;
    for (auto& t : types_) sorted.push_back(t.get());
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::string out;
    for (const TypeInfo* t : sorted) {
        out += t->name;
        out += t->isBehaviour ? "  (behaviour)\n" : "  (component)\n";
        for (const FieldInfo& f : t->fields) out += "    field   " + f.name + ": " + f.kindText(this) + "\n";
        for (const HandlerInfo& h : t->handlers)
            out += "    handler " + h.name + "(" + (h.arg == ArgKind::None ? "" : argKindName(h.arg)) + ")\n";
    }
    return out;
}

}  // namespace tv
