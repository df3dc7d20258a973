#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace tv {

class Component;
class GameObject;

// The token that expires when the target is deleted.
std::weak_ptr<const bool> livenessOf(const Component* c);
std::weak_ptr<const bool> livenessOf(const GameObject* o);

// A reference to a component or game object that reads as null once its target is deleted, so what
// holds it never reaches freed memory. Reference fields of components are these; they convert to
// and from plain pointers, so code reads them as it would a pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset(nullptr);
        return *this;
    }

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    void reset(T* p) {
        ptr_ = p;
        alive_ = p ? livenessOf(p) : std::weak_ptr<const bool>{};
    }
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> alive_;
};

}  // namespace tv
