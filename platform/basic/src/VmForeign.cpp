// Calls of Declare ... Lib functions. The library and the entry are found at the first call,
// as VBA does (a declaration for another system compiles and fails only when called); the
// arguments become C values by the declaration (As Any: by the value's own type), numbers
// passed by reference go as the address of a cell that is stored back afterwards, and
// ByVal strings as 8-bit C text that comes back into the variable passed.
#include <cstdio>
#include <cstring>

#include "ForeignValues.h"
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

}  // namespace

Err Vm::CallForeign(int procNo, int argc) {
    const Proc& P = prog_.procs[procNo];
    const ForeignDeclare& F = *P.foreign;
    const uint32_t byValArgs = dllByVal_;  // F ByVal x at the call
    dllByVal_ = 0;
    if (argc != static_cast<int>(F.params.size()) || argc > kMaxForeignArgs) return Err::InvalidCall;
    if (foreign_.size() < prog_.procs.size()) foreign_.resize(prog_.procs.size());
    std::shared_ptr<ForeignBinding>& binding = foreign_[procNo];
    if (!binding) {
        if (!GetLimits().foreignCalls) {
            callDetail_ = F.lib;
            return Err::DllNotFound;
        }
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
    // How each argument comes back after the call.
    enum class Back : uint8_t { None, Cell, Text, Struct, Element };
    Back back[kMaxForeignArgs];
    os::NativeType natives[kMaxForeignArgs];  // what crosses: the value, or an address
    os::NativeType own[kMaxForeignArgs];      // the C type of the value itself
    VT types[kMaxForeignArgs];                // its Basic type, for reading a cell back
    NativeCell cells[kMaxForeignArgs];
    void* pointers[kMaxForeignArgs];  // the address a by-reference argument passes
    void* values[kMaxForeignArgs];    // where each argument's C value stands
    std::string texts[kMaxForeignArgs];
    std::vector<uint8_t> structs[kMaxForeignArgs];
    auto cannotCross = [&](int k, const std::string& what) {
        callDetail_ = what + " (argument " + std::to_string(k + 1) + " of " + P.spelling + ")";
        return Err::DllArgument;
    };
    for (int k = 0; k < argc; ++k) {
        ForeignValue fv = F.params[k];
        if (byValArgs >> k & 1) fv.byVal = true;
        const Value& v = Deref(args[k]);
        os::NativeType native = fv.native;
        VT type = P.params[k].type;
        values[k] = &cells[k];
        back[k] = fv.byVal ? Back::None : Back::Cell;
        if (fv.record >= 0 || (native == os::NativeType::Void && !fv.byVal && v.t == VT::Record)) {
            // A record by reference: its C struct, read back afterwards.
            std::string why;
            if (v.t != VT::Record || (fv.record >= 0 && (!v.a || v.a->record != fv.record))) return Err::TypeMismatch;
            if (PackRecord(prog_, v, structs[k], why) != Err::None) return cannotCross(k, why);
            cells[k].p = structs[k].data();
            natives[k] = own[k] = os::NativeType::Pointer;
            back[k] = Back::Struct;
            continue;
        }
        if (fv.text) {
            type = VT::String;
        } else if (native == os::NativeType::Void) {
            if (!NativeOfValue(v, native))
                return cannotCross(k, v.t == VT::Empty ? "an Empty Variant" : std::string("a ") + TypeName(v.t));
            type = v.t;
        }
        types[k] = type;
        if (type == VT::String) {
            if (Err e = ToStr(v, texts[k]); e != Err::None) return e;
            cells[k].p = texts[k].data();
            natives[k] = own[k] = os::NativeType::Pointer;
            back[k] = args[k].t == VT::Ref && v.t == VT::String ? Back::Text : Back::None;
            continue;
        }
        own[k] = natives[k] = native;
        if (!fv.byVal && args[k].t == VT::ElemRef && args[k].e->owner && args[k].e->owner->width &&
            args[k].e->target == &args[k].e->shadow && args[k].e->owner->elem == type) {
            // An element of an array of numbers: the address of the element itself, so the
            // function sees the elements after it too (a buffer: ReadFile h, b(0), n ...).
            ElemRefObj& ref = *args[k].e;
            StoreUnboxed(*ref.owner, ref.index, ref.shadow);
            pointers[k] = ref.owner->raw.data() + ref.index * static_cast<size_t>(ref.owner->width);
            natives[k] = os::NativeType::Pointer;
            values[k] = &pointers[k];
            back[k] = Back::Element;
            continue;
        }
        if (Err e = ToCell(v, native, type, cells[k]); e != Err::None) return e;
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
    if (const uint32_t fault = call->Invoke(binding->function, values, &result, env_.lastDllError)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(fault));
        callDetail_ = P.spelling + ": " + code + (fault == 0xC0000005u ? " (access violation)" : "");
        return Err::DllFault;
    }

    // Store back what the function left in by-reference cells, texts and structs.
    for (int k = 0; k < argc; ++k) {
        switch (back[k]) {
            case Back::None: break;
            case Back::Text: {
                Value& target = Deref(args[k]);
                if (target.t == VT::String && target.s->s != texts[k])
                    if (Err e = Assign(target, Value::Str(texts[k])); e != Err::None) return e;
                break;
            }
            case Back::Struct:
                if (Err e = UnpackRecord(prog_, Deref(args[k]), structs[k]); e != Err::None) return e;
                break;
            case Back::Element: {
                ElemRefObj& ref = *args[k].e;
                LoadUnboxed(*ref.owner, ref.index, ref.shadow);
                break;
            }
            case Back::Cell:
                if (Err e = Assign(Deref(args[k]), FromCell(cells[k], own[k], types[k])); e != Err::None) return e;
                break;
        }
    }
    for (int k = 0; k < argc; ++k) stack_[--sp_] = Value();
    Value& r = stack_[sp_++];
    r.fixed = false;
    r = P.isFunction ? FromCell(result, F.result.native, P.retType) : Value();
    return Err::None;
}

}  // namespace basic
