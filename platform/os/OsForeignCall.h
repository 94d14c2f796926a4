// Calls of functions in foreign libraries by a signature known only at run time: the
// C calling convention of the system (stdcall on 32-bit Windows, as its DLLs export them).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace os {

// How a value crosses: the C type of a parameter or a result.
enum class NativeType : uint8_t { Void, UInt8, Int16, Int32, Int64, Pointer, Float, Double };

// One signature prepared for calls (Ready() false: this system cannot make such a call).
class ForeignCall {
   public:
    ForeignCall(NativeType result, std::vector<NativeType> params);
    ForeignCall(ForeignCall&&) noexcept;
    ForeignCall& operator=(ForeignCall&&) noexcept;
    ~ForeignCall();

    bool Ready() const;
    const std::vector<NativeType>& Params() const { return params_; }
    NativeType Result() const { return result_; }
    // Calls function: args[k] is the address of the k-th argument stored as its type; the
    // result is stored at result (8 bytes, aligned) as its type. Answers 0, or on 32-bit
    // Windows the code of a structured exception the function raised and did not handle
    // itself (an access violation ...): the call is abandoned there. Elsewhere a function
    // that crashes takes the process with it. lastError: the system's error code the
    // function left (GetLastError on Windows; errno elsewhere, cleared before the call).
    uint32_t Invoke(void* function, void* const* args, void* result, int32_t& lastError) const;

   private:
    struct Impl;
    NativeType result_;
    std::vector<NativeType> params_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace os
