// Calls of Declare ... Lib functions. The library and the entry are found at the first call,
// as VBA does (a declaration for another system compiles and fails only when called); the
// arguments become C values by the declaration (As Any: by the value's own type), numbers
// passed by reference go as the address of a cell that is stored back afterwards, and
// ByVal strings as 8-bit C text that comes back into the variable passed.
#include <cmath>
#include <cstring>

#include "Vm.h"
#include "platform/os/OsModules.h"

namespace basic {

struct Vm::ForeignBinding {
    ForeignBinding() = default;
    ForeignBinding(const ForeignBinding&) = delete;
    ForeignBinding& operator=(const ForeignBinding&) = delete;
    ~ForeignBinding() { os::UnloadModule(module); }
    os::ModuleHandle module = nullptr;
    void* function = nullptr;
    std::unique_ptr<os::ForeignCall> call;  // the signature last called (As Any may vary it)
};

namespace {

constexpr int kMaxForeignArgs = 32;

union NativeCell {
    uint8_t u8;
    int16_t i16;
    int32_t i32;
    int64_t i64;
    void* p;
    float f;
    double d;
};

// The library by its name as written, else by the system's own spelling of a short name
// ("m" is libm.so), as the loader of each system looks for it. Always a load of our own (a
// library the process has already is counted once more), released with the binding.
os::ModuleHandle LoadLibraryNamed(const std::string& name) {
    os::ModuleHandle m = os::LoadModule(name);
#if !defined(_WIN32)
    if (!m && name.find('/') == std::string::npos && name.find(".so") == std::string::npos) {
        for (const std::string& candidate : {"lib" + name + ".so", name + ".so", "lib" + name + ".so.6"}) {
            if ((m = os::LoadModule(candidate))) break;
        }
    }
#endif
    return m;
}

// The C type of a value given to As Any (or a Variant parameter): its own type's.
bool NativeOfValue(const Value& v, os::NativeType& out) {
    switch (v.t) {
        case VT::Byte: out = os::NativeType::UInt8; return true;
        case VT::Integer: case VT::Boolean: out = os::NativeType::Int16; return true;
        case VT::Long: out = os::NativeType::Int32; return true;
        case VT::Single: out = os::NativeType::Float; return true;
        case VT::Double: case VT::Date: out = os::NativeType::Double; return true;
        case VT::Currency: out = os::NativeType::Int64; return true;
        case VT::String: out = os::NativeType::Pointer; return true;
        default: return false;
    }
}

// A number as the C type; `type` is the Basic type it is declared (or, for As Any, held) as.
Err ToCell(const Value& v, os::NativeType native, VT type, NativeCell& c) {
    int32_t w;
    switch (native) {
        case os::NativeType::UInt8:
            if (Err e = ToByte(v, w); e != Err::None) return e;
            c.u8 = static_cast<uint8_t>(w);
            return Err::None;
        case os::NativeType::Int16:
            if (Err e = ToInteger(v, w); e != Err::None) return e;
            c.i16 = static_cast<int16_t>(w);
            return Err::None;
        case os::NativeType::Int32: return ToLong(v, c.i32);
        case os::NativeType::Float: return ToSingle(v, c.f);
        case os::NativeType::Double: return type == VT::Date ? ToDate(v, c.d) : ToDouble(v, c.d);
        case os::NativeType::Int64:
        case os::NativeType::Pointer: {
            if (type == VT::Currency) return ToCurrency(v, c.i64);
            double d;
            if (Err e = ToDouble(v, d); e != Err::None) return e;
            d = RoundEven(d);
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return Err::Overflow;
            if (native == os::NativeType::Pointer) c.p = reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int64_t>(d)));
            else c.i64 = static_cast<int64_t>(d);
            return Err::None;
        }
        case os::NativeType::Void: break;
    }
    return Err::TypeMismatch;
}

Value FromCell(const NativeCell& c, os::NativeType native, VT type) {
    switch (native) {
        case os::NativeType::UInt8: return Value::Byt(c.u8);
        case os::NativeType::Int16: return type == VT::Boolean ? Value::Bool(c.i16 != 0) : Value::Int(c.i16);
        case os::NativeType::Int32: return Value::Lng(c.i32);
        case os::NativeType::Float: return Value::Sng(c.f);
        case os::NativeType::Double: return type == VT::Date ? Value::Date(c.d) : Value::Dbl(c.d);
        case os::NativeType::Int64: return type == VT::Currency ? Value::Cur(c.i64) : Value::Dbl(static_cast<double>(c.i64));
        case os::NativeType::Pointer: {
            const intptr_t p = reinterpret_cast<intptr_t>(c.p);
            return sizeof p == 8 ? Value::Dbl(static_cast<double>(p)) : Value::Lng(static_cast<int32_t>(p));
        }
        case os::NativeType::Void: break;
    }
    return Value();
}

}  // namespace

Err Vm::CallForeign(int procNo, int argc) {
    const Proc& P = prog_.procs[procNo];
    const ForeignDeclare& F = *P.foreign;
    if (argc != static_cast<int>(F.params.size()) || argc > kMaxForeignArgs) return Err::InvalidCall;
    if (foreign_.size() < prog_.procs.size()) foreign_.resize(prog_.procs.size());
    std::shared_ptr<ForeignBinding>& binding = foreign_[procNo];
    if (!binding) {
        auto b = std::make_shared<ForeignBinding>();
        b->module = LoadLibraryNamed(F.lib);
        if (!b->module) {
            callDetail_ = F.lib;
            return Err::DllNotFound;
        }
        b->function = os::FindExport(b->module, F.entry.c_str());
        if (!b->function) {
            callDetail_ = F.entry + " in " + F.lib;
            return Err::DllEntryNotFound;
        }
        binding = std::move(b);
    }

    Value* args = &stack_[sp_ - argc];
    os::NativeType natives[kMaxForeignArgs];  // what crosses: the value, or a cell's address
    os::NativeType own[kMaxForeignArgs];      // the C type of the value itself
    VT types[kMaxForeignArgs];                // its Basic type, for reading a cell back
    NativeCell cells[kMaxForeignArgs];
    void* pointers[kMaxForeignArgs];  // the address a by-reference argument passes
    void* values[kMaxForeignArgs];    // where each argument's C value stands
    std::string texts[kMaxForeignArgs];
    for (int k = 0; k < argc; ++k) {
        const ForeignValue& fv = F.params[k];
        const Value& v = Deref(args[k]);
        os::NativeType native = fv.native;
        VT type = P.params[k].type;
        if (fv.text) {
            type = VT::String;
        } else if (native == os::NativeType::Void) {
            if (!NativeOfValue(v, native)) {
                callDetail_ = std::string(v.t == VT::Empty ? "an Empty Variant" : TypeName(v.t)) + " (argument " +
                              std::to_string(k + 1) + " of " + P.spelling + ")";
                return Err::DllArgument;
            }
            type = v.t;
        }
        types[k] = type;
        values[k] = &cells[k];
        if (type == VT::String) {
            if (Err e = ToStr(v, texts[k]); e != Err::None) return e;
            cells[k].p = texts[k].data();
            natives[k] = own[k] = os::NativeType::Pointer;
            continue;
        }
        if (Err e = ToCell(v, native, type, cells[k]); e != Err::None) return e;
        own[k] = natives[k] = native;
        if (!fv.byVal) {
            natives[k] = os::NativeType::Pointer;
            pointers[k] = &cells[k];
            values[k] = &pointers[k];
        }
    }

    std::unique_ptr<os::ForeignCall>& call = binding->call;
    if (!call || call->Result() != F.result.native ||
        !std::equal(call->Params().begin(), call->Params().end(), natives, natives + argc) ||
        call->Params().size() != static_cast<size_t>(argc)) {
        call = std::make_unique<os::ForeignCall>(F.result.native, std::vector<os::NativeType>(natives, natives + argc));
    }
    if (!call->Ready()) {
        callDetail_ = P.spelling;
        return Err::DllConvention;
    }
    NativeCell result{};
    call->Invoke(binding->function, values, &result);

    // Store back what the function left in by-reference cells and C texts.
    for (int k = 0; k < argc; ++k) {
        const ForeignValue& fv = F.params[k];
        if (types[k] == VT::String) {
            if (args[k].t != VT::Ref) continue;
            Value& target = Deref(args[k]);
            if (target.t != VT::String) continue;
            std::string now;
            if (ToStr(target, now) == Err::None && now == texts[k]) continue;
            if (Err e = Assign(target, Value::Str(texts[k])); e != Err::None) return e;
            continue;
        }
        if (fv.byVal) continue;
        if (Err e = Assign(Deref(args[k]), FromCell(cells[k], own[k], types[k])); e != Err::None) return e;
    }
    for (int k = 0; k < argc; ++k) stack_[--sp_] = Value();
    Value& r = stack_[sp_++];
    r.fixed = false;
    r = P.isFunction ? FromCell(result, F.result.native, P.retType) : Value();
    return Err::None;
}

}  // namespace basic
