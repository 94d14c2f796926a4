// Foreign calls on Windows without a call library: the arguments become machine words and
// the function is called through a pointer of that many word parameters. On 32-bit Windows
// the DLLs' functions are stdcall: every argument on the stack, 8-byte ones as two words
// (low first), floats as their bits; results in EAX, EDX:EAX or the FPU's top. On 64-bit
// Windows the words go to the integer registers and the stack, so a signature with a float
// or double parameter is not ready there (such a call would need the vector registers).
#include "platform/os/OsForeignCall.h"

#include <windows.h>

#include <cstring>
#include <utility>

#if defined(_WIN64)
#define OS_FOREIGN_CC
#else
#define OS_FOREIGN_CC __stdcall
#endif

namespace os {

namespace {

using Word = uintptr_t;
constexpr size_t kMaxWords = 32;

template <size_t>
using WordOf = Word;

template <typename R, size_t... I>
R CallWords(void* f, const Word* w, std::index_sequence<I...>) {
    return reinterpret_cast<R(OS_FOREIGN_CC*)(WordOf<I>...)>(f)(w[I]...);
}

template <typename R, size_t N>
R CallN(void* f, const Word* w) {
    return CallWords<R>(f, w, std::make_index_sequence<N>{});
}

// The call with n words, by a table of one caller for each count.
template <typename R, size_t... N>
R CallCount(void* f, const Word* w, size_t n, std::index_sequence<N...>) {
    using Caller = R (*)(void*, const Word*);
    static constexpr Caller kCallers[] = {&CallN<R, N>...};
    return kCallers[n](f, w);
}

size_t WordsOf(NativeType t) {
    const size_t size = (t == NativeType::Int64 || t == NativeType::Double) ? 8 : 4;
    return (size + sizeof(Word) - 1) / sizeof(Word);
}

}  // namespace

struct ForeignCall::Impl {
    size_t words = 0;
    bool ready = false;
};

ForeignCall::ForeignCall(NativeType result, std::vector<NativeType> params)
    : result_(result), params_(std::move(params)), impl_(std::make_unique<Impl>()) {
    bool ok = true;
    for (NativeType t : params_) {
        impl_->words += WordsOf(t);
        if (sizeof(Word) == 8 && (t == NativeType::Float || t == NativeType::Double)) ok = false;
    }
    impl_->ready = ok && impl_->words <= kMaxWords;
}

ForeignCall::ForeignCall(ForeignCall&&) noexcept = default;
ForeignCall& ForeignCall::operator=(ForeignCall&&) noexcept = default;
ForeignCall::~ForeignCall() = default;

bool ForeignCall::Ready() const { return impl_ && impl_->ready; }

namespace {

// The call itself: the words from the arguments, the function called with them.
[[gnu::noinline]] void CallWithWords(const std::vector<NativeType>& params_, NativeType result_, void* function,
                                     void* const* args, void* result, int32_t& lastError) {
    Word w[kMaxWords] = {};
    size_t n = 0;
    for (size_t k = 0; k < params_.size(); ++k) {
        const void* a = args[k];
        switch (params_[k]) {
            case NativeType::UInt8: w[n++] = *static_cast<const uint8_t*>(a); break;
            case NativeType::Int16: w[n++] = static_cast<Word>(static_cast<intptr_t>(*static_cast<const int16_t*>(a))); break;
            case NativeType::Int32: w[n++] = static_cast<Word>(static_cast<intptr_t>(*static_cast<const int32_t*>(a))); break;
            case NativeType::Pointer: w[n++] = reinterpret_cast<Word>(*static_cast<void* const*>(a)); break;
            case NativeType::Float: {
                uint32_t bits;
                std::memcpy(&bits, a, 4);
                w[n++] = bits;
                break;
            }
            case NativeType::Int64: case NativeType::Double: {
                std::memcpy(&w[n], a, 8);
                n += WordsOf(params_[k]);
                break;
            }
            case NativeType::Void: break;
        }
    }
    constexpr auto kCounts = std::make_index_sequence<kMaxWords + 1>{};
    if (result_ == NativeType::Float || result_ == NativeType::Double) {
        const double d = CallCount<double>(function, w, n, kCounts);
        lastError = static_cast<int32_t>(GetLastError());
        if (result_ == NativeType::Float) *static_cast<float*>(result) = static_cast<float>(d);
        else *static_cast<double*>(result) = d;
        return;
    }
    const int64_t r = CallCount<int64_t>(function, w, n, kCounts);
    lastError = static_cast<int32_t>(GetLastError());
    switch (result_) {
        case NativeType::UInt8: *static_cast<uint8_t*>(result) = static_cast<uint8_t>(r); break;
        case NativeType::Int16: *static_cast<int16_t*>(result) = static_cast<int16_t>(r); break;
        case NativeType::Int32: *static_cast<int32_t*>(result) = static_cast<int32_t>(r); break;
        case NativeType::Pointer: *static_cast<void**>(result) = reinterpret_cast<void*>(static_cast<uintptr_t>(r)); break;
        case NativeType::Int64: *static_cast<int64_t*>(result) = r; break;
        default: break;
    }
}

#if !defined(_WIN64)
// A frame of the thread's chain of structured exception handlers (at fs:[0]) put around a
// foreign call: an exception the function raises and does not handle itself (its own
// handlers come first, deeper in the chain) ends the call here, by a jump back into
// Invoke, with the exception's code.
struct GuardFrame {
    GuardFrame* prev;
    void* handler;
    void* jump[5];  // __builtin_setjmp's buffer
    uint32_t code;
};

EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
    // Unwinding passes, and exceptions that only inform (a debugger's output, a thread's
    // name), go on as they would.
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    if ((record->ExceptionCode >> 30) != 3) return ExceptionContinueSearch;
    GuardFrame* guard = static_cast<GuardFrame*>(frame);
    guard->code = record->ExceptionCode;
    __builtin_longjmp(guard->jump, 1);
}
#endif

}  // namespace

uint32_t ForeignCall::Invoke(void* function, void* const* args, void* result, int32_t& lastError) const {
#if defined(_WIN64)
    CallWithWords(params_, result_, function, args, result, lastError);
    return 0;
#else
    GuardFrame guard;
    guard.handler = reinterpret_cast<void*>(&GuardHandler);
    guard.code = 0;
    asm volatile("movl %%fs:0, %0" : "=r"(guard.prev));
    asm volatile("movl %0, %%fs:0" : : "r"(&guard) : "memory");
    if (__builtin_setjmp(guard.jump) == 0) CallWithWords(params_, result_, function, args, result, lastError);
    // After a jump the chain still holds the abandoned frames of the function: drop them.
    asm volatile("movl %0, %%fs:0" : : "r"(guard.prev) : "memory");
    return guard.code;
#endif
}

}  // namespace os
