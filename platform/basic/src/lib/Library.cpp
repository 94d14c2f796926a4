// The library tables as one list, and the helpers every area shares.
#include <algorithm>
#include <memory>

#include "lib/Lib.h"

namespace basic {

// The state is created on first use and then shared by all library calls with the same env, which
// keeps it alive.
LibState& Lib(BuiltinEnv& env) {
    if (!env.lib) env.lib = std::make_shared<LibState>();
    return *env.lib;
}

namespace {

// Joins the tables into one numbered list. A builtin's number follows from the order of the tables
// and of their rows, so moving either renumbers those behind it.
struct Index {
    std::vector<const Builtin*> all;
    Index() {
        for (LibTable t : {LibStringsTable(), LibFormatTable(), LibDatesTable(), LibMathTable(), LibInfoTable(),
                           LibSystemTable(), LibFilesTable(), LibFinanceTable()})
            for (size_t k = 0; k < t.count; ++k) all.push_back(&t.entries[k]);
    }
};

// Built once, on the first call, so it does not depend on the order in which static objects of
// different files are set up.
const Index& TheIndex() {
    static const Index index;
    return index;
}

}  // namespace

int LibBuiltinCount() { return static_cast<int>(TheIndex().all.size()); }

// The index must lie from 0 to LibBuiltinCount() - 1; it is not checked.
const Builtin& GetLibBuiltin(int index) { return *TheIndex().all[static_cast<size_t>(index)]; }

namespace lib {

Err Text(const Value& v, std::string& out) {
    const Value& d = Deref(v);
    if (d.t == VT::Null) return Err::InvalidUseOfNull;
    if (d.t == VT::Missing) return Err::InvalidCall;
    return ToStr(d, out);
}

// Borrows the string of a String value without copying, so the value must stay unchanged while the
// text is in use. Other types are converted into own_.
Err TextArg::Read(const Value& v) {
    const Value& d = Deref(v);
    if (d.t == VT::String) {
        text_ = &d.s->s;
        return Err::None;
    }
    text_ = &own_;
    return Text(d, own_);
}

// Null and a missing argument are refused before conversion, each with its own error.
Err Long(const Value& v, int32_t& out) {
    if (Deref(v).t == VT::Null) return Err::InvalidUseOfNull;
    if (Deref(v).t == VT::Missing) return Err::TypeMismatch;
    return ToLong(v, out);
}

Err Number(const Value& v, double& out) {
    if (Deref(v).t == VT::Null) return Err::InvalidUseOfNull;
    if (Deref(v).t == VT::Missing) return Err::TypeMismatch;
    return ToDouble(v, out);
}

// On failure out is left untouched.
Err StrResult(std::string s, Value& out) {
    if (static_cast<int64_t>(s.size()) > GetLimits().maxString) return Err::OutOfStringSpace;
    out = Value::Str(std::move(s));
    return Err::None;
}

Err Raise(BuiltinEnv& env, int number) {
    static const struct { int number; const char* text; } kTexts[] = {
        {52, "Bad file name or number"}, {53, "File not found"}, {58, "File already exists"},
        {70, "Permission denied"}, {75, "Path/File access error"}, {76, "Path not found"},
    };
    std::string text = ErrTextOfNumber(number);
    // The runtime's own text wins; kTexts is consulted only when that is the general
    // application-defined message.
    if (text == ErrTemplate(Err::AppDefined))
        for (const auto& t : kTexts)
            if (t.number == number) text = t.text;
    env.raiseNumber = number;
    env.raiseText = text;
    return Err::UserError;
}

Err CompareMode(const BuiltinEnv& env, const Value* args, int argc, int k, int& mode) {
    // Set before any return, so an omitted argument or -1 keeps the module's own setting.
    mode = env.compareText ? 1 : 0;
    if (!Given(args, argc, k)) return Err::None;
    int32_t m;
    if (Err e = Long(args[k], m); e != Err::None) return e;
    if (m < -1 || m > 2) return Err::InvalidCall;
    if (m >= 0) mode = m == 1 ? 1 : 0;  // 2 (database) compares as binary
    return Err::None;
}

}  // namespace lib
}  // namespace basic
