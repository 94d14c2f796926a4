// Calls of host functions (Declare ... App): arguments become machine words by the rules
// documented in Enable32.h, by-reference cells and OLE strings are read back afterwards.
#include <cstring>
#include <string>

#include "Enable32.h"
#include "TestObjects.h"
#include "Vm.h"
#include "lib/Lib.h"

#if defined(_WIN32)
#include <windows.h>
#include <oleauto.h>
#endif

namespace basic {

namespace {

// Sizes the per-call arrays and equals the highest case in CallHostFunction; raising it means
// adding cases there.
constexpr int kMaxHostArgs = 12;

#if defined(_WIN32)
TEnOleStr OleAlloc(const std::string& s) {
    // Allocates by byte count, so the 8-bit text is stored unconverted and may contain zero bytes.
    // The result is null when memory runs out.
    return reinterpret_cast<TEnOleStr>(SysAllocStringByteLen(s.data(), static_cast<UINT>(s.size())));
}
std::string OleText(TEnOleStr s) {
    if (!s) return std::string();
    // The length is read in bytes to match OleAlloc; SysStringLen would count 16-bit units and
    // return half the text.
    return std::string(s, SysStringByteLen(reinterpret_cast<BSTR>(s)));
}
void OleFree(TEnOleStr s) { SysFreeString(reinterpret_cast<BSTR>(s)); }
#else
TEnOleStr OleAlloc(const std::string& s) { return enaOleStrAlloc(s.data(), static_cast<uint32_t>(s.size())); }
std::string OleText(TEnOleStr s) { return s ? std::string(s, enaOleStrLen(s)) : std::string(); }
void OleFree(TEnOleStr s) { enaOleStrFree(s); }
#endif

// Copies the bit pattern instead of converting: 1.0 becomes the word 0x3F800000, not 1.
uint32_t SingleBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
float BitsSingle(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The 32-bit word of a number passed by value or in a by-reference cell.
Err NumberWord(const Value& v, VT type, int32_t& out) {
    // A parameter without a declared type takes the type of the value passed.
    VT t = type == VT::Empty ? v.t : type;
    if (t == VT::Single) {
        float f;
        if (Err e = ToSingle(v, f); e != Err::None) return e;
        out = static_cast<int32_t>(SingleBits(f));
        return Err::None;
    }
    if (t == VT::Integer) return ToInteger(v, out);
    // Every type other than Single and Integer crosses as a Long, so a Double loses its fraction
    // here.
    return ToLong(v, out);
}

Value WordValue(int32_t w, VT type) {
    switch (type) {
        // Only the low 16 bits count: the word 0x00010005 comes back as 5.
        case VT::Integer: return Value::Int(static_cast<int16_t>(w));
        case VT::Single: return Value::Sng(BitsSingle(static_cast<uint32_t>(w)));
        // The word is taken as a whole number, mirroring NumberWord, which sends a Double as a
        // Long.
        case VT::Double: return Value::Dbl(w);
        case VT::Date: return Value::Date(w);  // the word is a serial day (checked by Fits)
        case VT::Boolean: return Value::Bool(w != 0);
        default: return Value::Lng(w);
    }
}

// A word that is no date a Date can hold is "Overflow", as storing the number would be.
bool Fits(int32_t w, VT type) { return type != VT::Date || lib::InDateRange(w); }

// OLE strings handed out for one call, freed whatever happens.
struct OleStrings {
    // The host receives the address of a slot and may put another string in it; whatever the slot
    // holds at the end is what gets freed.
    TEnOleStr items[kMaxHostArgs] = {};
    ~OleStrings() {
        for (TEnOleStr s : items) OleFree(s);
    }
};

}  // namespace

// Each case casts the address to a function of exactly argc words, because a stdcall function on
// 32-bit x86 removes its own arguments from the stack and a wrong count would unbalance it. More
// than 12 arguments would give 0 without a call, so CallApp refuses them beforehand.
int32_t CallHostFunction(void* address, const uintptr_t* a, int argc) {
    using W = uintptr_t;
    switch (argc) {
        case 0: return reinterpret_cast<int32_t(MS_STDCALL*)()>(address)();
        case 1: return reinterpret_cast<int32_t(MS_STDCALL*)(W)>(address)(a[0]);
        case 2: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W)>(address)(a[0], a[1]);
        case 3: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W)>(address)(a[0], a[1], a[2]);
        case 4: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W)>(address)(a[0], a[1], a[2], a[3]);
        case 5: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4]);
        case 6: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4], a[5]);
        case 7: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        case 8: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        case 9: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
        case 10: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W, W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        case 11: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W, W, W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]);
        case 12: return reinterpret_cast<int32_t(MS_STDCALL*)(W, W, W, W, W, W, W, W, W, W, W, W)>(address)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]);
        default: return 0;
    }
}

// The arguments are the top argc stack slots. They are turned into words, the host is called,
// by-reference results are stored back, and AppReturn replaces the arguments with the result. An
// error return before that leaves the arguments on the stack.
Err Vm::CallApp(int procNo, int argc) {
    const Proc& P = prog_.procs[procNo];
    // Foreign library functions branch off first, so neither the test fakes nor the argument limit
    // below apply to them.
    if (P.foreign) return CallForeign(procNo, argc);
    if (env_.tests) {  // a test's fakes see every call, and answer those they replace
        bool faked = false;
        int32_t answered = 0;
        if (Err e = env_.tests->HostCall(P, &stack_[sp_ - argc], argc, faked, answered); e != Err::None) return e;
        // A faked call needs no host address, which is why this comes before the lookup.
        if (faked) return AppReturn(P, argc, answered);
    }
    // A reference into the per-procedure cache, so a found address is looked up once; a null one
    // is tried again at the next call.
    void*& address = appAddr_[procNo];
    if (!address) address = host_.ResolveApp(P.spelling);
    if (!address) return Err::NoAppAddress;
    // Has to precede the conversion loop, which indexes arrays of kMaxHostArgs entries.
    if (argc > kMaxHostArgs) return Err::InvalidCall;
    Value* args = &stack_[sp_ - argc];
    uintptr_t words[kMaxHostArgs] = {};
    // Lives outside the loop, like cells and ole, because words holds pointers into all three
    // until the host returns.
    std::string texts[kMaxHostArgs];
    int32_t cells[kMaxHostArgs] = {};
    OleStrings ole;
    for (int k = 0; k < argc; ++k) {
        const Param& prm = P.params[k];
        const Value& v = Deref(args[k]);
        if (v.t == VT::Array || v.t == VT::Record || v.t == VT::Missing) return Err::TypeMismatch;
        // Without a declared type, the value itself decides whether it crosses as text or as a
        // number.
        bool text = prm.type == VT::String || (prm.type == VT::Empty && v.t == VT::String);
        if (!prm.byRef) {
            if (text) {
                if (Err e = ToStr(v, texts[k]); e != Err::None) return e;
                // Points into this call's own copy of the text, and nothing is read back from it.
                words[k] = reinterpret_cast<uintptr_t>(texts[k].c_str());
            } else {
                int32_t w;
                if (Err e = NumberWord(v, prm.type, w); e != Err::None) return e;
                // Widening through intptr_t keeps the sign: -1 fills all 64 bits of the word, not
                // just the lower 32.
                words[k] = static_cast<uintptr_t>(static_cast<intptr_t>(w));
            }
        } else if (text) {
            std::string s;
            if (Err e = ToStr(v, s); e != Err::None) return e;
            ole.items[k] = OleAlloc(s);
            // The strings allocated for earlier arguments are freed by the destructor of ole.
            if (!ole.items[k]) return Err::OutOfMemory;
            words[k] = reinterpret_cast<uintptr_t>(&ole.items[k]);
        } else {
            if (Err e = NumberWord(v, prm.type, cells[k]); e != Err::None) return e;
            words[k] = reinterpret_cast<uintptr_t>(&cells[k]);
        }
    }
    int32_t result = CallHostFunction(address, words, argc);
    // Store back what the host left in by-reference cells and strings.
    for (int k = 0; k < argc; ++k) {
        const Param& prm = P.params[k];
        if (!prm.byRef) continue;
        Value& target = Deref(args[k]);
        bool text = prm.type == VT::String || (prm.type == VT::Empty && target.t == VT::String);
        // Arguments are stored back in order, so those before the one that overflows have already
        // changed.
        if (!text && !Fits(cells[k], prm.type == VT::Empty ? target.t : prm.type)) return Err::Overflow;
        Value back = text ? Value::Str(OleText(ole.items[k]))
                          : WordValue(cells[k], prm.type == VT::Empty ? target.t : prm.type);
        // Assign converts to what the script's variable can hold, and may fail.
        if (Err e = Assign(target, std::move(back)); e != Err::None) return e;
    }
    return AppReturn(P, argc, result);
}

Err Vm::AppReturn(const Proc& P, int argc, int32_t result) {
    // Checked before anything is popped, so the arguments are still in place on this error.
    if (P.isFunction && !Fits(result, P.retType)) return Err::Overflow;
    // Overwriting each slot lets go of the value it held. With sp_ at 10 and three arguments,
    // slots 9, 8 and 7 are cleared, the result goes into slot 7 and sp_ ends at 8.
    for (int k = 0; k < argc; ++k) stack_[--sp_] = Value();
    Value& r = stack_[sp_++];
    // With no arguments the loop above has not cleared this slot, so the flag is reset explicitly.
    r.fixed = false;
    // A Sub leaves an empty Value, so a call puts one slot on the stack either way. A function
    // without a declared type returns a Long.
    r = P.isFunction ? WordValue(result, P.retType == VT::Empty ? VT::Long : P.retType) : Value();
    return Err::None;
}

}  // namespace basic
