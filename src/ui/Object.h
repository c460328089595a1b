#pragma once
// Base of everything in the element tree that code can hold a handle to.
#include <memory>
#include <type_traits>

namespace ui {

class Object {
  public:
    Object() : _mAlive(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::shared_ptr<char>& AliveToken() const { return _mAlive; }

  private:
    std::shared_ptr<char> _mAlive;
};

// A handle that reads as empty once the object it points to has been freed, the way a destroyed
// engine object compares equal to null. Use it on the UI thread only.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _mPtr(object) {
        if (object) _mToken = static_cast<const Object*>(object)->AliveToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return _mToken.expired() ? nullptr : _mPtr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

  private:
    T* _mPtr = nullptr;
    std::weak_ptr<char> _mToken;
};

}  // namespace ui
