// Owns one counted reference to a host-boundary interface (RAII for AddRef/Release).
#pragma once

#include <utility>

#include "HostInterface.h"

template <class T>
class TComPtr {
public:
    TComPtr() = default;
    // Takes over a reference the caller already holds (a returned interface).
    static TComPtr Adopt(T* raw) { TComPtr p; p.ptr_ = raw; return p; }
    // Takes a new reference of its own.
    static TComPtr Share(T* raw) { if (raw) raw->AddRef(); return Adopt(raw); }

    TComPtr(const TComPtr& other) : ptr_(other.ptr_) { if (ptr_) ptr_->AddRef(); }
    TComPtr(TComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    TComPtr& operator=(TComPtr other) noexcept { std::swap(ptr_, other.ptr_); return *this; }
    ~TComPtr() { Reset(); }

    void Reset() { if (T* p = std::exchange(ptr_, nullptr)) p->Release(); }
    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(ptr_, nullptr); }

private:
    T* ptr_ = nullptr;
};

// Queries `from` for interface U; empty when it does not answer.
template <class U, class T>
TComPtr<U> QueryInterfaceAs(T* from, const TGuid& iid) {
    void* out = nullptr;
    if (from && from->QueryInterface(iid, &out) == S_Ok && out) return TComPtr<U>::Adopt(static_cast<U*>(out));
    return {};
}
