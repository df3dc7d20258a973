#pragma once
// The list of component types a scene may name. Each folder registers its own types in one
// explicit function; nothing registers itself from a static initialiser.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Reflect.h"

namespace tv {

class Behaviour;

class TypeRegistry {
public:
    // Registers T under `name`; one class may be registered under several names (families with
    // identical content). A name registered twice is a fault: the first stays, the name is kept in
    // duplicates() and the start-up refuses to run with any.
    template <class T>
    TypeInfo& add(std::string name) {
        bool fresh = false;
        TypeInfo& info = begin(std::move(name), typeid(T), std::is_base_of_v<Behaviour, T>,
                               []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }, fresh);
        if (!fresh) return info;
        Describe<T> d(info);
        if constexpr (requires { T::describe(d); }) T::describe(d);
        info.index();
        return info;
    }

    const TypeInfo* find(std::string_view name) const;
    // The first name a C++ type was registered under.
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const { return find(typeid(T)); }
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }
    // Names that were registered more than once, in the order of the repeated registrations.
    const std::vector<std::string>& duplicates() const { return duplicates_; }

    // What the game prints for `--types`: one type per line, then its fields and handlers with
    // their kinds.
    std::string referenceCard() const;

private:
    // The new type's entry, or the one a repeated name already has (fresh false).
    TypeInfo& begin(std::string name, std::type_index type, bool isBehaviour, std::unique_ptr<Component> (*make)(),
                    bool& fresh);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::string> duplicates_;
};

// Registers a type under its own class name: TV_REGISTER(registry, Latch).
#define TV_REGISTER(registry, Type) (registry).add<Type>(#Type)

}  // namespace tv
