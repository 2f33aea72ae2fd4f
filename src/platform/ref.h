#pragma once
// Ref<T>: the one way to hold another scene object. It turns falsy (and compares equal to nullptr) once its
// target has been destroyed, so a destroyed object counts as none everywhere without extra checks.

#include <cstddef>
#include <functional>

#include "platform/assert.h"
#include "platform/object.h"

namespace chiselry {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    [[nodiscard]] T* get() const { return ObjectRegistry::Alive(id_) ? ptr_ : nullptr; }
    [[nodiscard]] bool alive() const { return ObjectRegistry::Alive(id_); }
    explicit operator bool() const { return alive(); }
    T* operator->() const {
        T* p = get();
        CHISELRY_ASSERT(p != nullptr, "Ref used after its target was destroyed (or never set)");
        return p;
    }
    T& operator*() const { return *operator->(); }

    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.get() == b.get();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    ObjectId id_{};
};

}  // namespace chiselry
