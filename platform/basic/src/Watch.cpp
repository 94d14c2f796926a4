#include "Watch.h"

#include <set>

#include "Builtins.h"
#include "Lexer.h"
#include "Objects.h"
#include "Operators.h"

namespace basic {

namespace {

constexpr int kMaxDepth = 40;
constexpr size_t kMaxText = 240;

// Built-ins that only compute (no output, no files, no random state, no clock).
const std::set<std::string> kPure = {
    "len", "left", "right", "mid", "instr", "instrrev", "lcase", "ucase", "ltrim", "rtrim", "trim", "space",
    "string", "chr", "chrw", "asc", "ascw", "str", "val", "cint", "clng", "csng", "cdbl", "cdec", "cbyte", "ccur", "cstr", "cbool", "choose", "switch", "rgb", "qbcolor",
    "cvar", "abs", "int", "fix", "sgn", "sqr", "exp", "log", "sin", "cos", "tan", "atn", "round", "hex", "oct",
    "lbound", "ubound", "isnumeric", "isempty", "isnull", "ismissing", "isarray", "vartype", "typename",
    "strcomp", "strreverse", "replace", "strconv", "format", "error", "cdate", "cvdate", "isdate", "datevalue",
    "timevalue", "dateserial", "timeserial", "year", "month", "day", "hour", "minute", "second", "weekday",
    "dateadd", "datediff", "datepart", "monthname", "weekdayname"};

struct Refused {};

class Evaluator {
   public:
    Evaluator(const Program& p, const Vm& vm, const std::string& text, int frame)
        : prog_(p), vm_(vm), toks_(Scan(text)), frame_(frame) {}

    Value Run() {
        Value v = Expr();
        if (Cur().kind != Tok::Newline && Cur().kind != Tok::End) throw Refused{};
        return v;
    }

   private:
    const Program& prog_;
    const Vm& vm_;
    std::vector<Token> toks_;
    int frame_;  // 0 the paused procedure (or module level when none runs), -1 module level
    size_t p_ = 0;
    int depth_ = 0;

    const Token& Cur() const { return toks_[p_]; }
    void Advance() {
        if (toks_[p_].kind != Tok::End) ++p_;
    }
    bool AtOp(const char* op) const { return Cur().kind == Tok::Op && Cur().text == op; }
    bool AcceptOp(const char* op) {
        if (!AtOp(op)) return false;
        Advance();
        return true;
    }
    bool AcceptWord(const char* w) {
        if (Cur().kind != Tok::Name || Cur().text != w) return false;
        Advance();
        return true;
    }
    static void Check(Err e) {
        if (e != Err::None) throw Refused{};
    }
    static Value Bin(BinOp op, const Value& a, const Value& b) {
        Value r;
        Check(Binary(op, a, b, r));
        return r;
    }

    struct Depth {
        int& d;
        explicit Depth(int& k) : d(k) {
            if (++d > kMaxDepth) throw Refused{};
        }
        ~Depth() { --d; }
    };

    // An operand, then the binary operators of precedence `min` and above, climbing the
    // compiler's table (Operators.h).
    Value Expr(int min = 1) {
        Depth guard(depth_);
        Value a;
        if (min <= kNotPrecedence && AcceptWord("not")) {
            Check(LogicalNot(Expr(kNotPrecedence), a));
        } else {
            a = Unary();
        }
        for (;;) {
            const BinaryOperator* b = BinaryOperatorAt(Cur());
            if (!b || b->precedence < min) return a;
            Advance();
            Value rhs = Expr(b->precedence + 1);
            Value r;
            if (b->op == Op::Like) Check(LikeOp(a, rhs, prog_.compareText, r));
            else if (b->precedence == kComparePrecedence && prog_.compareText) Check(CompareTextOp(b->value, a, rhs, r));
            else Check(Binary(b->value, a, rhs, r));
            a = std::move(r);
        }
    }

    Value Unary() {
        Depth guard(depth_);
        if (AcceptOp("-")) {
            Value r;
            Check(Negate(Unary(), r));
            return r;
        }
        if (AcceptOp("+")) return Unary();
        Value a = Primary();
        while (AcceptOp("^")) a = Bin(BinOp::Pow, a, AtOp("-") ? Unary() : Primary());
        return a;
    }

    std::vector<Value> Args() {
        std::vector<Value> args;
        if (!AcceptOp("(")) return args;
        if (AcceptOp(")")) return args;
        for (;;) {
            if (args.size() > 16) throw Refused{};
            args.push_back(Expr());
            if (AcceptOp(")")) return args;
            if (!AcceptOp(",")) throw Refused{};
        }
    }

    static Value Element(const Value& arr, const std::vector<Value>& idx) {
        if (arr.t != VT::Array || !arr.a || arr.a->dims != static_cast<int>(idx.size())) throw Refused{};
        int64_t offset = 0, stride = 1;
        for (size_t k = 0; k < idx.size(); ++k) {
            int32_t i;
            Check(ToLong(idx[k], i));
            int64_t rel = static_cast<int64_t>(i) - arr.a->lb[k];
            if (rel < 0 || rel >= arr.a->count[k]) throw Refused{};
            offset += rel * stride;
            stride *= arr.a->count[k];
        }
        Value el = arr.a->At(static_cast<size_t>(offset));
        return Value(Deref(el));
    }

    Value Fields(Value v) {
        while (AcceptOp(".")) {
            if (v.t != VT::Record || !v.a || v.a->record < 0 || Cur().kind != Tok::Name) throw Refused{};
            const RecordType& rec = prog_.records[v.a->record];
            size_t k = 0;
            while (k < rec.fields.size() && rec.fields[k].name != Cur().text) ++k;
            if (k >= rec.fields.size() || k >= v.a->data.size()) throw Refused{};
            Advance();
            Value field = Deref(v.a->data[k]);
            if (AtOp("(")) field = Element(field, Args());
            v = std::move(field);
        }
        return v;
    }

    Value Primary() {
        Depth guard(depth_);
        const Token t = Cur();
        switch (t.kind) {
            case Tok::Number: Advance(); return t.value;
            case Tok::String: Advance(); return Value::Str(t.text);
            case Tok::Op:
                if (AcceptOp("(")) {
                    Value v = Expr();
                    if (!AcceptOp(")")) throw Refused{};
                    return Fields(std::move(v));
                }
                throw Refused{};
            case Tok::Name: break;
            default: throw Refused{};
        }
        Advance();
        if (t.text == "true" || t.text == "false") return Value::Bool(t.text == "true");
        if (t.text == "empty") return Value();
        if (t.text == "nothing") return Value::Nothing();
        if (const Value* cell = frame_ == 0 ? vm_.Lookup(t.text) : vm_.LookupIn(frame_, t.text)) {
            Value v = Deref(*cell);
            if (AtOp("(")) v = Element(v, Args());
            return Fields(std::move(v));
        }
        for (const Proc& p : prog_.procs)
            if (p.name == t.text) throw Refused{};  // a script procedure or host function
        if (!kPure.count(t.text)) throw Refused{};
        int b = FindBuiltin(t.text);
        if (b < 0) throw Refused{};
        std::vector<Value> args = Args();
        const Builtin& fn = GetBuiltin(b);
        if (static_cast<int>(args.size()) < fn.minArgs || static_cast<int>(args.size()) > fn.maxArgs) throw Refused{};
        BuiltinEnv scratch;
        Value r;
        Check(fn.fn(scratch, args.data(), static_cast<int>(args.size()), r));
        return r;
    }
};

void Append(std::string& out, const std::string& s) {
    if (out.size() < kMaxText) out += s.substr(0, kMaxText - out.size());
}

void Describe(const Program& prog, const Value& vin, std::string& out, int depth) {
    const Value& v = Deref(vin);
    if (out.size() >= kMaxText) return;
    if (v.t == VT::Array) {
        Append(out, v.a && v.a->elem == VT::Record && v.a->record >= 0 ? prog.records[v.a->record].spelling : TypeName(v.a ? v.a->elem : VT::Empty));
        Append(out, "(");
        if (v.a)
            for (int k = 0; k < v.a->dims; ++k)
                Append(out, (k ? ", " : "") + std::to_string(v.a->lb[k]) + " To " + std::to_string(int64_t(v.a->lb[k]) + v.a->count[k] - 1));
        Append(out, ")");
        return;
    }
    if (v.t == VT::Record) {
        if (!v.a || v.a->record < 0 || depth > 4) {
            Append(out, "{...}");
            return;
        }
        const RecordType& rec = prog.records[v.a->record];
        Append(out, "{");
        for (size_t k = 0; k < rec.fields.size() && k < v.a->data.size(); ++k) {
            Append(out, (k ? ", " : "") + rec.fields[k].name + ": ");
            const Value& f = Deref(v.a->data[k]);
            if (f.t == VT::String) Append(out, "\"" + f.AsStr() + "\"");
            else Describe(prog, f, out, depth + 1);
        }
        Append(out, "}");
        return;
    }
    if (v.t == VT::Object) {  // as the Locals show an object: its class, or Nothing
        Append(out, ObjectTypeName(v));
        return;
    }
    std::string s;
    if (ToStr(v, s) == Err::None) Append(out, s);
}

}  // namespace

std::string WatchText(const Program& prog, const Value& v) {
    std::string out;
    Describe(prog, v, out, 0);
    return out;
}

bool EvaluateWatchValue(const Program& prog, const Vm& vm, int frame, const std::string& text, Value& out) {
    out = Value();
    try {
        Evaluator ev(prog, vm, text, frame);
        out = ev.Run();
        return true;
    } catch (const Refused&) {
    } catch (const std::exception&) {
    }
    out = Value();
    return false;
}

bool EvaluateWatch(const Program& prog, const Vm& vm, const std::string& text, std::string& out, int frame) {
    out.clear();
    Value v;
    if (!EvaluateWatchValue(prog, vm, frame, text, v)) return false;
    try {
        out = WatchText(prog, v);
        return true;
    } catch (const std::exception&) {
    }
    out.clear();
    return false;
}

}  // namespace basic
