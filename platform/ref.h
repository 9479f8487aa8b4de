// Handles to engine-owned things that read as empty once the thing is destroyed.
#pragma once

#include <memory>
#include <type_traits>

namespace gw {

// Base of everything a handle can point to: a shared flag that turns false on destruction.
class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<bool>(true)) {}
    // A copy (an instantiated clone) is a new thing with a life of its own.
    Lifetime(const Lifetime&) : alive_(std::make_shared<bool>(true)) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    virtual ~Lifetime() { *alive_ = false; }

    bool alive() const { return *alive_; }
    const std::shared_ptr<bool>& lifeToken() const { return alive_; }

protected:
    void markDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

// A non-owning reference. get() is null once the target is destroyed, so a class-wide field
// left over from an unloaded scene never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && *life_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;
};

}  // namespace gw
