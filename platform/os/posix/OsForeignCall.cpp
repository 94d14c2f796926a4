// Foreign calls through libffi: the call interface is prepared once per signature.
#include "platform/os/OsForeignCall.h"

#include <ffi.h>

#include <cerrno>

namespace os {

namespace {

ffi_type* FfiType(NativeType t) {
    switch (t) {
        case NativeType::Void: return &ffi_type_void;
        case NativeType::UInt8: return &ffi_type_uint8;
        case NativeType::Int16: return &ffi_type_sint16;
        case NativeType::Int32: return &ffi_type_sint32;
        case NativeType::Int64: return &ffi_type_sint64;
        case NativeType::Pointer: return &ffi_type_pointer;
        case NativeType::Float: return &ffi_type_float;
        case NativeType::Double: return &ffi_type_double;
    }
    return &ffi_type_void;
}

}  // namespace

struct ForeignCall::Impl {
    ffi_cif cif;
    std::vector<ffi_type*> types;
    bool ready = false;
};

ForeignCall::ForeignCall(NativeType result, std::vector<NativeType> params)
    : result_(result), params_(std::move(params)), impl_(std::make_unique<Impl>()) {
    for (NativeType t : params_) impl_->types.push_back(FfiType(t));
    impl_->ready = ffi_prep_cif(&impl_->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(params_.size()), FfiType(result_),
                                impl_->types.data()) == FFI_OK;
}

ForeignCall::ForeignCall(ForeignCall&&) noexcept = default;
ForeignCall& ForeignCall::operator=(ForeignCall&&) noexcept = default;
ForeignCall::~ForeignCall() = default;

bool ForeignCall::Ready() const { return impl_ && impl_->ready; }

uint32_t ForeignCall::Invoke(void* function, void* const* args, void* result, int32_t& lastError) const {
    // libffi widens results narrower than a register to a whole one (ffi_arg).
    ffi_arg wide = 0;
    const bool narrow = result_ == NativeType::UInt8 || result_ == NativeType::Int16 || result_ == NativeType::Int32;
    errno = 0;
    ffi_call(&impl_->cif, reinterpret_cast<void (*)()>(function), narrow ? &wide : result, const_cast<void**>(args));
    lastError = errno;
    if (!narrow) return 0;
    switch (result_) {
        case NativeType::UInt8: *static_cast<uint8_t*>(result) = static_cast<uint8_t>(wide); break;
        case NativeType::Int16: *static_cast<int16_t*>(result) = static_cast<int16_t>(wide); break;
        default: *static_cast<int32_t*>(result) = static_cast<int32_t>(wide); break;
    }
    return 0;
}

}  // namespace os
