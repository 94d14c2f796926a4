// A locked list of counted interface references: add appends and takes a reference,
// remove drops the first occurrence and releases it, an index outside the list raises.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "include/ComPtr.h"

template <class T>
class TInterfaceList {
public:
    void Add(T* item) {
        auto held = TComPtr<T>::Share(item);
        std::lock_guard<std::mutex> guard(lock_);
        items_.push_back(std::move(held));
    }

    void Remove(T* item) {
        TComPtr<T> removed;  // released after the lock is given up
        std::lock_guard<std::mutex> guard(lock_);
        auto found = std::find_if(items_.begin(), items_.end(), [&](const TComPtr<T>& p) { return p.Get() == item; });
        if (found == items_.end()) return;
        removed = std::move(*found);
        items_.erase(found);
    }

    int32_t Count() const {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<int32_t>(items_.size());
    }

    // The entry with a new reference for the caller.
    TComPtr<T> Item(int32_t index) const {
        std::lock_guard<std::mutex> guard(lock_);
        if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return items_[static_cast<std::size_t>(index)];
    }

    void Clear() {
        std::vector<TComPtr<T>> removed;
        std::lock_guard<std::mutex> guard(lock_);
        removed.swap(items_);
    }

private:
    mutable std::mutex lock_;
    std::vector<TComPtr<T>> items_;
};
