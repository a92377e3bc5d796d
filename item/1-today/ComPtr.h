// One counted reference to a COM object, released when the owner goes.
#pragma once

#include <utility>

template <class T> class ComPtr {
public:
    constexpr ComPtr() = default;
    // Takes over a reference the caller holds (as a factory's out pointer gives it).
    explicit ComPtr(T* adopted)
        : Object(adopted)
    {
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept
        : Object(std::exchange(other.Object, nullptr))
    {
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            Object = std::exchange(other.Object, nullptr);
        }
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Releases the reference held, if any.
    void Reset()
    {
        if (T* object = std::exchange(Object, nullptr))
            object->Release();
    }

    // Gives the reference to the caller, who releases it.
    T* Detach() { return std::exchange(Object, nullptr); }

    // The object, or null; the pointer stays valid while this owner holds it.
    T* Get() const { return Object; }
    operator T*() const { return Object; }
    T* operator->() const { return Object; }

private:
    T* Object = nullptr;
};
