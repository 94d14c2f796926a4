// The numbers a client holds for what the adapter keeps for it (variables references):
// from 1, each naming one value until Reset (a stop starts afresh, as the protocol lets
// references live only while the run stands still).
#pragma once

#include <utility>
#include <vector>

namespace host::dap {

template <typename T>
class THandles {
public:
    int Create(T value) {
        values_.push_back(std::move(value));
        return static_cast<int>(values_.size());
    }
    // The value of a handle, or null for a number that names none.
    const T* Get(int handle) const {
        return handle >= 1 && handle <= static_cast<int>(values_.size()) ? &values_[static_cast<size_t>(handle - 1)]
                                                                         : nullptr;
    }
    void Reset() { values_.clear(); }

private:
    std::vector<T> values_;
};

}  // namespace host::dap
