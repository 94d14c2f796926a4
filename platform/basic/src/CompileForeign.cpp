// Declare [PtrSafe] Sub|Function Name Lib "library" [Alias "entry"] (...): a function of a
// foreign library, found when it is first called. Here: its library and entry, and the C
// type each parameter and the result cross as.
#include "CompilerCore.h"

namespace basic::compiler {

namespace {

// The C type of a value declared with this type and word (LongPtr, LongLong, Any);
// Void for As Any and Variant; false in `ok` for what has no C form.
os::NativeType NativeOf(VT type, Kw word, bool& ok) {
    ok = true;
    if (word == Kw::LongPtr) return os::NativeType::Pointer;
    if (word == Kw::LongLong) return os::NativeType::Int64;
    switch (type) {
        case VT::Byte: return os::NativeType::UInt8;
        case VT::Integer: case VT::Boolean: return os::NativeType::Int16;
        case VT::Long: return os::NativeType::Int32;
        case VT::Single: return os::NativeType::Float;
        case VT::Double: case VT::Date: return os::NativeType::Double;
        case VT::Currency: return os::NativeType::Int64;
        case VT::String: return os::NativeType::Pointer;
        case VT::Empty: return os::NativeType::Void;
        default: ok = false; return os::NativeType::Void;
    }
}

const char* Shown(VT type, Kw word) {
    if (word == Kw::Any) return "Any";
    if (type == VT::Record) return "Type";
    return type == VT::Empty ? "Variant" : basic::TypeName(type);
}

}  // namespace

std::shared_ptr<ForeignDeclare> Compiler::ForeignLibrary(const Proc& P) {
    Expect(Kw::Lib, "Lib");
    auto f = std::make_shared<ForeignDeclare>();
    if (Cur().kind != Tok::String || Cur().text.empty()) Fail(Err::Expected, "library name");
    f->lib = Cur().text;
    Advance();
    f->entry = P.spelling;
    if (Accept(Kw::Alias)) {
        if (Cur().kind != Tok::String || Cur().text.empty()) Fail(Err::Expected, "entry name");
        f->entry = Cur().text;
        Advance();
    }
    return f;
}

void Compiler::ForeignParam(ForeignDeclare& f, Param& prm) {
    ForeignValue v;
    bool ok;
    if (prm.isArray || prm.paramArray) Fail(Err::DeclareCannotCross, prm.paramArray ? "ParamArray" : "array", prm.name);
    v.native = NativeOf(prm.type, lastTypeWord_, ok);
    if (prm.type == VT::Record) {  // ByRef only (ParamDecl refuses ByVal): the struct's address
        ok = true;
        v.native = os::NativeType::Pointer;
        v.record = prm.record;
    }
    if (!ok || prm.optional) Fail(Err::DeclareCannotCross, prm.optional ? "Optional" : Shown(prm.type, lastTypeWord_), prm.name);
    v.byVal = !prm.byRef;
    v.text = prm.type == VT::String;
    // A ByRef String would be the address of an OLE string of 8-bit text, which no function
    // of a system library takes.
    if (v.text && !v.byVal) Fail(Err::DeclareCannotCross, "ByRef String", prm.name);
    if (v.text && v.byVal) {
        // The text goes as a C string the function may write into, and comes back into the
        // variable passed (as VBA does): the parameter takes the caller's variable by
        // reference, of whatever type, and the call converts.
        prm.byRef = true;
        prm.type = VT::Empty;
    }
    f.params.push_back(v);
}

void Compiler::ForeignResult(ForeignDeclare& f, const Proc& P) {
    if (!P.isFunction) return;
    bool ok;
    f.result.native = NativeOf(P.retType, lastTypeWord_, ok);
    if (P.retType == VT::Empty && lastTypeWord_ == Kw::None) f.result.native = os::NativeType::Int32;  // no As: a Long
    if (!ok || P.retType == VT::String || P.retIsArray || f.result.native == os::NativeType::Void)
        Fail(Err::DeclareCannotCross, P.retIsArray ? "array" : Shown(P.retType, lastTypeWord_), "the result of " + P.spelling);
}

}  // namespace basic::compiler
