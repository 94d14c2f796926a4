// Values and their inspection: Null, IsNull, Array, IIf, and the named constants of the
// language (vbCrLf, vbYesNo, vbTextCompare ...), which are functions without arguments so
// that they fold in constant expressions.
#include "lib/Lib.h"
#include "TestObjects.h"

#include "Objects.h"

namespace basic {
namespace {

using namespace lib;

Err NullFn(BuiltinEnv&, Args, int, Value& out) { out = NullValue(); return Err::None; }
Err IsNull(BuiltinEnv&, Args a, int, Value& out) { out = Value::Bool(IsNullArg(a[0])); return Err::None; }
Err False(BuiltinEnv&, Args, int, Value& out) { out = Value::Bool(false); return Err::None; }
Err IsObject(BuiltinEnv&, Args a, int, Value& out) { out = Value::Bool(Deref(a[0]).t == VT::Object); return Err::None; }

// CreateObject(progId): the objects the library has ("Scripting.Dictionary", the test
// library's "MacroTest.Assert" and "MacroTest.Fakes"); nothing else is created (no COM
// runtime is hosted).
Err CreateObject(BuiltinEnv& env, Args a, int, Value& out) {
    std::string id;
    if (Err e = Text(a[0], id); e != Err::None) return e;
    if (Obj* test = env.program ? NewTestObject(env, id) : nullptr) {
        out = Value::Object(test);
        return Err::None;
    }
    const int cls = ObjClassOfProgId(id);
    if (cls < 0 || !env.objects) return Err::CantCreateObject;
    out = Value::Object(env.objects->Make(static_cast<ObjClass>(cls)));
    return Err::None;
}

// TypeOf obj Is Class: the class name comes in lower case; Object is every object.
Err TypeOfIs(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    if (v.t != VT::Object) return Err::ObjectRequired;
    const std::string& cls = Deref(a[1]).AsStr();
    const std::string name = Lower(ObjectTypeName(v));
    out = Value::Bool(v.o && (cls == "object" || name == cls || v.o->Implements(cls)));
    return Err::None;
}

// IIf(condition, whenTrue, whenFalse): both parts are evaluated before the choice (they are
// arguments); a Null condition chooses whenFalse.
Err IIf(BuiltinEnv&, Args a, int, Value& out) {
    const Value& c = Deref(a[0]);
    bool yes = false;
    if (c.t != VT::Null)
        if (Err e = ToBool(c, yes); e != Err::None) return e;
    const Value& v = Deref(a[yes ? 1 : 2]);
    if (v.t == VT::Missing) return Err::InvalidCall;
    out = v;
    out.fixed = false;
    return Err::None;
}

// Choose(index, choices...): the index-th choice (index rounded), Null outside the list.
Err Choose(BuiltinEnv&, Args a, int argc, Value& out) {
    if (IsNullArg(a[0])) { out = NullValue(); return Err::None; }
    double d;
    if (Err e = Number(a[0], d); e != Err::None) return e;
    d = RoundEven(d);
    if (!(d >= 1 && d <= argc - 1)) { out = NullValue(); return Err::None; }
    out = Deref(a[static_cast<int>(d)]);
    out.fixed = false;
    if (out.t == VT::Missing) return Err::InvalidCall;
    return Err::None;
}

// Switch(condition, value, ...): the value after the first true condition, else Null.
Err Switch(BuiltinEnv&, Args a, int argc, Value& out) {
    if (argc % 2) return Err::InvalidCall;
    for (int k = 0; k < argc; k += 2) {
        bool yes = false;
        if (!IsNullArg(a[k]))
            if (Err e = ToBool(a[k], yes); e != Err::None) return e;
        if (yes) {
            out = Deref(a[k + 1]);
            out.fixed = false;
            return Err::None;
        }
    }
    out = NullValue();
    return Err::None;
}

// RGB(red, green, blue): the colour as a Long (red in the low byte); parts above 255 are
// 255, below 0 an error.
Err Rgb(BuiltinEnv&, Args a, int, Value& out) {
    int32_t part[3];
    for (int k = 0; k < 3; ++k) {
        if (Err e = Long(a[k], part[k]); e != Err::None) return e;
        if (part[k] < 0) return Err::InvalidCall;
        if (part[k] > 255) part[k] = 255;
    }
    out = Value::Lng(part[0] | part[1] << 8 | part[2] << 16);
    return Err::None;
}

// QBColor(n): the RGB value of the 16 classic colours 0..15.
Err QBColor(BuiltinEnv&, Args a, int, Value& out) {
    static const int32_t kColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    int32_t n;
    if (Err e = Long(a[0], n); e != Err::None) return e;
    if (n < 0 || n > 15) return Err::InvalidCall;
    out = Value::Lng(kColors[n]);
    return Err::None;
}

// Array(items...): a Variant array from the program's Option Base.
Err ArrayFn(BuiltinEnv& env, Args a, int argc, Value& out) {
    std::vector<Value> items;
    for (int k = 0; k < argc; ++k) {
        const Value& v = Deref(a[k]);
        if (v.t == VT::Missing) return Err::InvalidCall;
        if ((v.t == VT::Array || v.t == VT::Record) && v.a) {
            Value copy = CloneArray(v.a);
            copy.t = v.t;
            copy.a->fixedSize = false;
            items.push_back(std::move(copy));
        } else {
            items.push_back(v);
        }
        items.back().fixed = false;
    }
    out = MakeArray(std::move(items), env.optionBase, VT::Empty);
    return Err::None;
}

template <int N>
Err IntConst(BuiltinEnv&, Args, int, Value& out) {
    out = N >= -32768 && N <= 32767 ? Value::Int(N) : Value::Lng(N);
    return Err::None;
}

const char* const kTexts[] = {"\r\n", "\r", "\n", "\t", "", "", "\b", "\f", "\v"};
template <int N>
Err TextConst(BuiltinEnv&, Args, int, Value& out) {
    out = N == 5 ? Value::Str(std::string(1, '\0')) : Value::Str(kTexts[N]);
    return Err::None;
}

#define INT_CONST(name, n) {name, 0, 0, false, IntConst<n>}

const Builtin kTable[] = {
    {"null", 0, 0, false, NullFn},
    {"isnull", 1, 1, false, IsNull},
    {"isobject", 1, 1, false, IsObject},
    {"typeof.is", 2, 2, false, TypeOfIs},
    {"createobject", 1, 2, false, CreateObject},
    {"iserror", 1, 1, false, False},
    {"array", 0, 64, false, ArrayFn},
    {"iif", 3, 3, false, IIf},
    {"choose", 2, 64, false, Choose},
    {"switch", 2, 64, false, Switch},
    {"rgb", 3, 3, false, Rgb},
    {"qbcolor", 1, 1, false, QBColor},
    // text
    {"vbcrlf", 0, 0, false, TextConst<0>}, {"vbnewline", 0, 0, false, TextConst<0>},
    {"vbcr", 0, 0, false, TextConst<1>},   {"vblf", 0, 0, false, TextConst<2>},
    {"vbtab", 0, 0, false, TextConst<3>},  {"vbnullstring", 0, 0, false, TextConst<4>},
    {"vbnullchar", 0, 0, false, TextConst<5>}, {"vbback", 0, 0, false, TextConst<6>},
    {"vbformfeed", 0, 0, false, TextConst<7>}, {"vbverticaltab", 0, 0, false, TextConst<8>},
    // compare modes and StrConv
    INT_CONST("vbbinarycompare", 0), INT_CONST("vbtextcompare", 1), INT_CONST("vbdatabasecompare", 2),
    // the scripting runtime's names of them (Dictionary.CompareMode)
    INT_CONST("binarycompare", 0), INT_CONST("textcompare", 1), INT_CONST("databasecompare", 2),
    INT_CONST("vbuppercase", 1), INT_CONST("vblowercase", 2), INT_CONST("vbpropercase", 3),
    INT_CONST("vbunicode", 64), INT_CONST("vbfromunicode", 128),
    // MsgBox buttons, icons and results
    INT_CONST("vbobjecterror", -2147221504),  // the base of a class's own error numbers
    INT_CONST("vbokonly", 0), INT_CONST("vbokcancel", 1), INT_CONST("vbabortretryignore", 2),
    INT_CONST("vbyesnocancel", 3), INT_CONST("vbyesno", 4), INT_CONST("vbretrycancel", 5),
    INT_CONST("vbcritical", 16), INT_CONST("vbquestion", 32), INT_CONST("vbexclamation", 48),
    INT_CONST("vbinformation", 64), INT_CONST("vbdefaultbutton1", 0), INT_CONST("vbdefaultbutton2", 256),
    INT_CONST("vbdefaultbutton3", 512), INT_CONST("vbapplicationmodal", 0), INT_CONST("vbsystemmodal", 4096),
    INT_CONST("vbok", 1), INT_CONST("vbcancel", 2), INT_CONST("vbabort", 3), INT_CONST("vbretry", 4),
    INT_CONST("vbignore", 5), INT_CONST("vbyes", 6), INT_CONST("vbno", 7),
    // days of the week and weeks of the year
    INT_CONST("vbusesystemdayofweek", 0), INT_CONST("vbsunday", 1), INT_CONST("vbmonday", 2),
    INT_CONST("vbtuesday", 3), INT_CONST("vbwednesday", 4), INT_CONST("vbthursday", 5),
    INT_CONST("vbfriday", 6), INT_CONST("vbsaturday", 7), INT_CONST("vbusesystem", 0),
    INT_CONST("vbfirstjan1", 1), INT_CONST("vbfirstfourdays", 2), INT_CONST("vbfirstfullweek", 3),
    // FormatDateTime and the tristate arguments
    INT_CONST("vbgeneraldate", 0), INT_CONST("vblongdate", 1), INT_CONST("vbshortdate", 2),
    INT_CONST("vblongtime", 3), INT_CONST("vbshorttime", 4),
    INT_CONST("vbtrue", -1), INT_CONST("vbfalse", 0), INT_CONST("vbusedefault", -2),
    // VarType
    INT_CONST("vbempty", 0), INT_CONST("vbnull", 1), INT_CONST("vbinteger", 2), INT_CONST("vblong", 3),
    INT_CONST("vbsingle", 4), INT_CONST("vbdouble", 5), INT_CONST("vbcurrency", 6), INT_CONST("vbdate", 7),
    INT_CONST("vbstring", 8), INT_CONST("vbobject", 9), INT_CONST("vberror", 10), INT_CONST("vbboolean", 11),
    INT_CONST("vbvariant", 12), INT_CONST("vbdecimal", 14), INT_CONST("vbbyte", 17), INT_CONST("vbarray", 8192),
    // Shell window styles and file attributes (Dir)
    INT_CONST("vbhide", 0), INT_CONST("vbnormalfocus", 1), INT_CONST("vbminimizedfocus", 2),
    INT_CONST("vbmaximizedfocus", 3), INT_CONST("vbnormalnofocus", 4), INT_CONST("vbminimizednofocus", 6),
    INT_CONST("vbnormal", 0), INT_CONST("vbreadonly", 1), INT_CONST("vbhidden", 2), INT_CONST("vbsystem", 4),
    INT_CONST("vbvolume", 8), INT_CONST("vbdirectory", 16), INT_CONST("vbarchive", 32),
};

}  // namespace

LibTable LibInfoTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
