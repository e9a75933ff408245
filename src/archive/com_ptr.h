#pragma once

#include "archive/engine_abi.h"

#include <cstddef>
#include <utility>

// Holds one reference to a reference-counted object: AddRef when a reference is taken, Release
// when it is dropped. Works for the engine's objects and for ours alike.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to the object (a freshly made object of ours starts with none).
    ComPtr(T* object) : object_(object) {
        if (object_ != nullptr)
            object_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other) {
        ComPtr copy(other);
        swap(copy);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr moved(std::move(other));
        swap(moved);
        return *this;
    }

    // Takes over a reference that was already added, as an out-parameter of the engine gives it.
    static ComPtr adopt(T* object) {
        ComPtr result;
        result.object_ = object;
        return result;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Drops the reference held and gives the place where an out-parameter puts a new one.
    T** put() {
        reset();
        return &object_;
    }
    // Hands the reference over to the caller (an engine out-parameter takes it).
    T* detach() { return std::exchange(object_, nullptr); }

    void reset() {
        if (T* object = std::exchange(object_, nullptr))
            object->Release();
    }
    void swap(ComPtr& other) noexcept { std::swap(object_, other.object_); }

    // Asks the object for another of its interfaces; empty when it has none.
    template <typename U> ComPtr<U> query() const {
        ComPtr<U> result;
        if (object_ != nullptr &&
            object_->QueryInterface(U::iid, reinterpret_cast<void**>(result.put())) != 0)
            result.detach();
        return result;
    }

private:
    T* object_ = nullptr;
};
