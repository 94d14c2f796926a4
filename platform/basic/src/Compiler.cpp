#include "Compiler.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

#include "Builtins.h"
#include "Dialog.h"
#include "Lexer.h"
#include "Operators.h"

namespace basic {

namespace {

// A token's text against a word or sign of the language. Asked for every token many times:
// the first letters differ for most words, and a token's text holds no NUL, so a plain
// string comparison ends at the first difference.
inline bool SameText(const std::string& text, const char* word) {
    return !text.empty() && text[0] == word[0] && std::strcmp(text.c_str(), word) == 0;
}

constexpr int kMaxExprDepth = 120;
constexpr int kMaxBlockDepth = 100;
constexpr int kMaxArgs = 64;
constexpr size_t kMaxCode = 16u * 1024 * 1024;
constexpr size_t kMaxWithTokens = 2u * 1024 * 1024;  // tokens after With blocks are expanded

// Thrown after a syntax error has been recorded, to abandon the rest of the line.
struct SyntaxError {};

enum class SymKind { Var, Const };

struct Sym {
    SymKind kind = SymKind::Var;
    int scope = 0;  // 0 local, 1 global
    int slot = 0;
    VT type = VT::Empty;
    bool isArray = false;
    int record = -1;  // type Record: which one
    Value constVal;
};

enum class BlockKind { For, Do, While, If, Select };

struct Block {
    BlockKind kind;
    int line;
    std::vector<int> exits;  // Exit For / Exit Do jumps to patch
};

struct ProcHeader {
    int proc;
    size_t bodyStart;  // token index after the header line
    size_t start = 0;  // token index where its line starts
};

// Words that name a value wherever a name is read, not a variable.
bool IsLiteralWord(const std::string& w) { return w == "true" || w == "false" || w == "empty" || w == "null" || w == "nothing"; }

// The library's module names, which may qualify a library function (VBA.Left$, Math.Sqr).
bool IsLibraryModule(const std::string& w) {
    static const std::set<std::string> kModules = {"vba", "conversion", "datetime", "filesystem", "financial",
                                                   "information", "interaction", "math", "strings"};
    return kModules.count(w) > 0;
}

VT SuffixType(char s) {
    switch (s) {
        case '%': return VT::Integer;
        case '&': return VT::Long;
        case '!': return VT::Single;
        case '#': case '@': return VT::Double;
        case '$': return VT::String;
        default: return VT::Empty;
    }
}

class Compiler {
   public:
    Compiler(const std::string& src, Program& prog, std::vector<Diagnostic>& diags)
        : toks_(Scan(src)), prog_(prog), diags_(diags) {}

    bool Run() {
        ExpandWith();
        CollectHeaders();
        headerIndex_ = 0;
        p_ = 0;
        while (Cur().kind != Tok::End) {
            try {
                ModuleStatement();
            } catch (const SyntaxError&) {
                SkipLine();
            }
        }
        auto main = procIndex_.find("main");
        if (main != procIndex_.end() && !prog_.procs[main->second].isFunction && !prog_.procs[main->second].isApp)
            prog_.mainProc = main->second;
        prog_.optionBase = base_;
        return diags_.empty();
    }

   private:
    std::vector<Token> toks_;
    Program& prog_;
    std::vector<Diagnostic>& diags_;
    size_t p_ = 0;
    std::set<int> errorLines_;

    bool explicit_ = false;
    int base_ = 0;
    bool seenCode_ = false;
    std::unordered_map<std::string, Sym> globals_;
    std::unordered_map<std::string, int> procIndex_;
    std::vector<ProcHeader> headers_;
    size_t headerIndex_ = 0;

    // The procedure being compiled.
    Proc* proc_ = nullptr;
    int procNo_ = -1;
    std::unordered_map<std::string, Sym> locals_;
    std::vector<Block> blocks_;
    std::vector<int> exitProc_;
    std::map<std::string, int> labels_;
    std::vector<std::pair<std::string, std::pair<int, int>>> gotos_;  // label, (patch, line)
    int depth_ = 0;
    int maxDepth_ = 0;
    int exprDepth_ = 0;
    bool constMode_ = false;
    int line_ = 0;
    bool pendingStmt_ = false;
    int calls_ = 0;
    bool singleLineIf_ = false;
    int lastRecord_ = -1;  // the record type TypeName() read last, or -1
    std::unordered_map<std::string, int> recordIndex_;
    std::set<std::string> enumNames_;
    int stmtNesting_ = 0;
    bool compareText_ = false;
    int valueRecord_ = -1;  // the record type of the value NameExpr left, or -1

    // The object of a With block, computed once at its With statement: a variable, an
    // element whose indices wait in temporaries, or a value kept in a temporary; then the
    // steps down to the object (fields, and elements of array fields by indices kept in
    // temporaries). `.member` inside the block starts from here, by reference.
    struct WithStep {
        int field = -1;               // a field, or (-1) an element of the array before
        std::vector<int> indexSlots;  // the element's indices
    };
    struct WithObject {
        enum Kind { Var, Elem, Temp } kind = Temp;
        int scope = 0, slot = 0;
        std::vector<int> indexSlots;
        std::vector<WithStep> steps;
        int record = -1;  // the record type of the object
    };
    std::unordered_map<std::string, WithObject> withs_;  // by the block's hidden name

    // Types with array fields (or fields of such Types) get their initial record when the
    // second pass reaches them, where constants and Option Base are known: by the token
    // index of their "Type" word, the record and, per field waiting, where its bounds are.
    struct PendingType {
        int record;
        std::vector<std::pair<int, size_t>> fields;  // field, token index of its "(" (0: a record field)
    };
    std::map<size_t, PendingType> pendingTypes_;
    std::set<int> pendingRecords_;

    // ---- tokens ------------------------------------------------------------------------

    const Token& Cur() const { return toks_[p_]; }
    const Token& Ahead(size_t k) const { return toks_[std::min(p_ + k, toks_.size() - 1)]; }
    void Advance() {
        if (toks_[p_].kind != Tok::End) ++p_;
    }
    bool IsWord(const Token& t, const char* w) const { return t.kind == Tok::Name && SameText(t.text, w); }
    bool At(const char* w) const { return IsWord(Cur(), w); }
    bool AtOp(const char* op) const { return Cur().kind == Tok::Op && SameText(Cur().text, op); }
    bool Accept(const char* w) {
        if (!At(w)) return false;
        Advance();
        return true;
    }
    bool AcceptOp(const char* op) {
        if (!AtOp(op)) return false;
        Advance();
        return true;
    }
    void Expect(const char* w, const char* shown) {
        if (!Accept(w)) Fail(Err::Expected, shown);
    }
    void ExpectOp(const char* op) {
        if (!AcceptOp(op)) Fail(Err::Expected, op);
    }
    bool AtLineEnd() const { return Cur().kind == Tok::Newline || Cur().kind == Tok::End; }
    bool AtStmtEnd() const {
        return AtLineEnd() || AtOp(":") || (singleLineIf_ && At("else"));
    }
    void ExpectStmtEnd() {
        if (!AtStmtEnd()) Unexpected();
    }
    std::string Describe(const Token& t) const {
        switch (t.kind) {
            case Tok::Name: return "'" + t.spelling + "'";
            case Tok::Number: return "number " + t.spelling;
            case Tok::String: return "string";
            case Tok::Op: return "'" + t.text + "'";
            case Tok::Newline: return "end of line";
            case Tok::End: return "end of text";
            default: return t.text;
        }
    }
    [[noreturn]] void Unexpected() {
        if (Cur().kind == Tok::Error) Report(Cur().line, Cur().text);
        else Report(Cur().line, ErrText(Err::UnexpectedToken, Describe(Cur())));
        throw SyntaxError{};
    }
    void Report(int line, const std::string& text) {
        if (errorLines_.insert(line).second) diags_.push_back({line, text});
    }
    [[noreturn]] void Fail(Err e, const std::string& a = {}, const std::string& b = {}, const std::string& c = {}) {
        if (Cur().kind == Tok::Error) Report(Cur().line, Cur().text);
        else Report(Cur().line, ErrText(e, a, b, c));
        throw SyntaxError{};
    }
    void FailAt(int line, Err e, const std::string& a = {}, const std::string& b = {}, const std::string& c = {}) {
        Report(line, ErrText(e, a, b, c));
    }
    void SkipLine() {
        while (!AtLineEnd()) Advance();
        if (Cur().kind == Tok::Newline) Advance();
    }
    void EndStatement() {
        if (AtOp(":")) Advance();
        else if (Cur().kind == Tok::Newline) {
            if (!singleLineIf_) Advance();  // a one-line If ends with its line
        }
        else if (Cur().kind == Tok::End) return;
        else if (singleLineIf_ && At("else")) return;
        else Unexpected();
    }

    // ---- emitting ----------------------------------------------------------------------

    int Here() const { return static_cast<int>(prog_.code.size()); }
    void BeginStatement() {
        line_ = Cur().line;
        pendingStmt_ = !constMode_;
    }
    void Word(int32_t w) {
        prog_.code.push_back(w);
        prog_.lines.push_back(line_);
        prog_.stmt.push_back(0);
    }
    void Emit(Op op, std::initializer_list<int32_t> operands = {}) {
        if (prog_.code.size() > kMaxCode) Fail(Err::ProgramTooLarge);
        int at = Here();
        Word(static_cast<int32_t>(op));
        if (pendingStmt_) {
            prog_.stmt[at] = 1;
            pendingStmt_ = false;
        }
        for (int32_t w : operands) Word(w);
        const int32_t* o = operands.begin();
        int effect = Info(op).effect;
        if (effect == kVar) {
            switch (op) {
                case Op::LoadElem: case Op::RefElem: effect = 1 - o[2]; break;
                case Op::StoreElem: effect = -o[2] - 1; break;
                case Op::Call: case Op::CallApp: case Op::CallBuiltin: effect = 1 - o[1]; break;
                case Op::ReDim: effect = -2 * o[2]; break;
                case Op::ReDimInd: effect = -2 * o[0] - 1; break;
                case Op::MakeArray: effect = 1 - o[0]; break;
                case Op::LoadElemInd: case Op::RefElemInd: effect = -o[0]; break;
                case Op::StoreElemInd: effect = -o[0] - 2; break;
                case Op::FileClose: effect = o[0] ? 0 : -1; break;
                case Op::FileFunc: effect = 1 - o[1]; break;
                default: effect = 0; break;
            }
        }
        depth_ += effect;
        maxDepth_ = std::max(maxDepth_, depth_);
        if (op == Op::Call || op == Op::CallApp) ++calls_;
    }
    void Patch(int at, int target) { prog_.code[at] = target; }
    int EmitJump(Op op) {
        Emit(op, {0});
        return Here() - 1;
    }
    int Constant(Value v) {
        prog_.consts.push_back(std::move(v));
        return static_cast<int>(prog_.consts.size()) - 1;
    }
    void PushValue(const Value& v) {
        if (v.t == VT::Integer) Emit(Op::PushInt, {v.i});
        else if (v.t == VT::Long) Emit(Op::PushLng, {v.i});
        else if (v.t == VT::Empty) Emit(Op::PushEmpty);
        else Emit(Op::PushConst, {Constant(v)});
    }

    // ---- pass 1: procedure headers ------------------------------------------------------

    void CollectHeaders() {
        bool lineStart = true;
        while (Cur().kind != Tok::End) {
            if (lineStart) {
                size_t save = p_;
                if (At("public") || At("private") || At("static") || At("global")) Advance();
                if (At("enum") && Ahead(1).kind == Tok::Name) {
                    enumNames_.insert(Ahead(1).text);
                    while (Cur().kind != Tok::End && !(At("end") && IsWord(Ahead(1), "enum"))) Advance();
                    continue;
                }
                if (At("type") && Ahead(1).kind == Tok::Name) {
                    try {
                        TypeBlock();
                    } catch (const SyntaxError&) {
                        SkipLine();
                    }
                    lineStart = true;
                    continue;
                }
                if (At("sub") || At("function") || At("declare")) {
                    size_t before = headers_.size();
                    try {
                        Header();
                    } catch (const SyntaxError&) {
                        while (!AtLineEnd()) Advance();
                        if (headers_.size() > before) headers_.back().bodyStart = p_ + 1;
                    }
                    if (headers_.size() > before) headers_.back().start = save;
                    if (Cur().kind == Tok::Newline) Advance();
                    lineStart = true;
                    continue;
                }
                p_ = save;
            }
            lineStart = Cur().kind == Tok::Newline || AtOp(":");
            Advance();
        }
    }

    void Header() {
        int line = Cur().line;
        Proc proc;
        proc.line = line;
        bool declare = Accept("declare");
        if (Accept("function")) proc.isFunction = true;
        else if (!Accept("sub")) Fail(Err::Expected, "Sub or Function");
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "procedure name");
        proc.name = Cur().text;
        proc.spelling = Cur().spelling;
        proc.retType = SuffixType(Cur().suffix);
        if (Cur().suffix && !proc.isFunction) Fail(Err::UnexpectedToken, Describe(Cur()));
        Advance();
        int index = static_cast<int>(prog_.procs.size());
        bool duplicate = procIndex_.count(proc.name) > 0;
        prog_.procs.push_back(proc);
        headers_.push_back({index, 0});
        if (duplicate) FailAt(line, Err::DuplicateProc, proc.spelling);
        else procIndex_[proc.name] = index;
        Proc& P = prog_.procs[index];
        if (declare) {
            if (At("lib")) Fail(Err::LibNotSupported, P.spelling);
            if (!Accept("app")) Fail(Err::Expected, "App");
            P.isApp = true;
        }
        if (AcceptOp("(")) {
            if (!AcceptOp(")")) {
                for (;;) {
                    if (!P.params.empty() && P.params.back().paramArray) Fail(Err::Expected, ")");
                    P.params.push_back(ParamDecl(declare));
                    if (AcceptOp(")")) break;
                    ExpectOp(",");
                }
            }
        }
        if (Accept("as")) {
            VT t = TypeName();
            if (!P.isFunction) Fail(Err::UnexpectedToken, "'As'");
            P.retType = t;
            P.retRecord = lastRecord_;
            if (AcceptOp("(")) {
                ExpectOp(")");
                P.retIsArray = true;
            }
        }
        if (!AtLineEnd() && !AtOp(":")) Unexpected();
        headers_.back().bodyStart = p_;
        if (Cur().kind == Tok::Newline) headers_.back().bodyStart = p_ + 1;
        else if (AtOp(":")) headers_.back().bodyStart = p_ + 1;
    }

    // Type Name / field As type ... / End Type: collected before any procedure is compiled.
    void TypeBlock() {
        int line = Cur().line;
        size_t typePos = p_;
        PendingType pending{static_cast<int>(prog_.records.size()), {}};
        Advance();
        RecordType rec;
        rec.name = Cur().text;
        rec.spelling = Cur().spelling;
        Advance();
        if (recordIndex_.count(rec.name)) FailAt(line, Err::Duplicate, rec.spelling);
        SkipLine();
        auto init = std::make_unique<ArrObj>();
        std::vector<Value> cells;
        for (;;) {
            while (Cur().kind == Tok::Newline) Advance();
            if (Cur().kind == Tok::End) {
                FailAt(Cur().line, Err::BlockNotClosed, "End Type", "Type", std::to_string(line));
                return;
            }
            if (At("end") && IsWord(Ahead(1), "type")) {
                Advance();
                Advance();
                break;
            }
            try {
                if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "field name");
                RecordType::Field f{Cur().text, SuffixType(Cur().suffix), -1};
                for (const auto& other : rec.fields)
                    if (other.name == f.name) FailAt(Cur().line, Err::Duplicate, Cur().spelling);
                Advance();
                size_t bounds = 0;
                if (AtOp("(")) {
                    // The bounds are read in the second pass; here only skipped.
                    bounds = p_;
                    f.isArray = true;
                    size_t close = MatchingParen(p_);
                    if (!close) Fail(Err::Expected, ")");
                    p_ = close + 1;
                }
                if (Accept("as")) {
                    f.type = TypeName();
                    f.record = lastRecord_;
                }
                if (!AtLineEnd()) Unexpected();
                int k = static_cast<int>(rec.fields.size());
                if (f.isArray) {
                    pending.fields.push_back({k, bounds});
                    cells.emplace_back();
                } else if (f.type == VT::Record && pendingRecords_.count(f.record)) {
                    pending.fields.push_back({k, 0});
                    cells.emplace_back();
                } else {
                    cells.push_back(TypeDefault(f.type, f.record));
                }
                rec.fields.push_back(f);
            } catch (const SyntaxError&) {
            }
            SkipLine();
        }
        init->record = static_cast<int32_t>(prog_.records.size());
        init->Allocate(cells.size());
        for (size_t k = 0; k < cells.size(); ++k) {
            init->data[k] = cells[k];
            init->data[k].fixed = cells[k].fixed;
        }
        rec.init.t = VT::Record;
        rec.init.a = init.release();
        rec.init.fixed = true;
        recordIndex_[rec.name] = static_cast<int>(prog_.records.size());
        if (!pending.fields.empty()) {
            pendingRecords_.insert(pending.record);
            pendingTypes_[typePos] = std::move(pending);
        }
        prog_.records.push_back(std::move(rec));
    }

    // The second pass at a Type with array fields: their bounds (constant expressions, the
    // upper bound alone counting from Option Base) and the initial record completed.
    void FinishType(const PendingType& pending) {
        RecordType& rec = prog_.records[pending.record];
        size_t resume = p_;
        for (const auto& [k, at] : pending.fields) {
            const RecordType::Field& f = rec.fields[k];
            Value cell;
            try {
                if (f.isArray) {
                    p_ = at;
                    line_ = Cur().line;
                    Advance();
                    cell = InitialValue(f.type, true, Bounds(), f.record);
                } else {
                    cell = TypeDefault(f.type, f.record);
                }
            } catch (const SyntaxError&) {  // reported; an array without elements stands in
                if (f.isArray) cell = InitialValue(f.type, true, {}, f.record);
            }
            rec.init.a->data[k] = std::move(cell);
            rec.init.a->data[k].fixed = true;  // a typed cell: an array or a record
        }
        p_ = resume;
        pendingRecords_.erase(pending.record);
    }

    // Array bounds after "(": n or lo To hi, ..., ")"; none for "()".
    std::vector<std::pair<int32_t, int32_t>> Bounds() {
        std::vector<std::pair<int32_t, int32_t>> bounds;
        if (AcceptOp(")")) return bounds;
        for (;;) {
            if (bounds.size() >= kMaxDims) Fail(Err::TooManyDimensions);
            int32_t lo = base_, hi;
            if (Err e = ToLong(ConstExpr(), hi); e != Err::None) Fail(e);
            if (Accept("to")) {
                lo = hi;
                if (Err e = ToLong(ConstExpr(), hi); e != Err::None) Fail(e);
            }
            bounds.push_back({lo, hi});
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
        return bounds;
    }

    // The field of a record type: its index, type and record type.
    int Field(int record, const Token& name, VT& type, int& fieldRecord) {
        const RecordType& rec = prog_.records[record];
        for (size_t k = 0; k < rec.fields.size(); ++k) {
            if (rec.fields[k].name == name.text) {
                type = rec.fields[k].type;
                fieldRecord = rec.fields[k].record;
                return static_cast<int>(k);
            }
        }
        Fail(Err::NoMember, name.spelling, rec.spelling);
    }

    // ".name" at the current token, in a value of the record type `record` (-1: no record):
    // the field, passed over.
    struct FieldStep {
        int index;
        VT type;
        int record;  // of a field that is itself a record
        bool isArray;
        std::string spelling;
    };
    FieldStep NextField(int record) {
        if (record < 0) Fail(Err::UnexpectedToken, "'.'");
        Advance();
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "field name");
        FieldStep f;
        f.index = Field(record, Cur(), f.type, f.record);
        f.isArray = prog_.records[record].fields[f.index].isArray;
        f.spelling = Cur().spelling;
        Advance();
        return f;
    }

    // What a chain of fields ends in: the record type (-1: no record), the type, whether it
    // is a whole array field, and (asked for by a store) the indices of a last array element
    // still waiting on the stack above the reference to its array.
    struct Chain {
        int record = -1;
        VT type = VT::Empty;
        int typeRecord = -1;  // the Type of a record field (or of an array field's elements)
        bool isArray = false;
        int pendingIndices = -1;
        std::string last;  // the last field as written
    };

    // The variable, element or field an assignment stores into.
    struct Target {
        std::string name;
        int scope = 0, slot = 0, nidx = 0;
        bool isElem = false;
        bool isMember = false;  // a field: a reference is on the stack
        VT type = VT::Empty;
        Chain chain;  // of a field: where it ends
    };

    // ".field.field ..." after a record value on the stack: each step replaces it by a field;
    // an array field with indices by its element. asRef: references instead of values;
    // deferLast: a last element is left for the caller to store into (StoreElemInd).
    // boundsLast: a last array field followed by "(...)" stops before it (ReDim's bounds).
    Chain FieldChain(int record, bool asRef, bool deferLast = false, bool boundsLast = false) {
        Chain c;
        c.record = record;
        while (AtOp(".")) {
            const FieldStep f = NextField(c.record);
            const VT type = f.type;
            const int inner = f.record;
            const bool isArray = f.isArray;
            c.last = f.spelling;
            Emit(asRef ? Op::FieldRef : Op::GetField, {f.index});
            c.type = type;
            c.typeRecord = type == VT::Record ? inner : -1;
            c.isArray = isArray && !AtOp("(");
            c.record = type == VT::Record && !c.isArray ? inner : -1;
            if (isArray && AtOp("(") && boundsLast) {
                size_t close = MatchingParen(p_);
                if (close && !(toks_[close + 1].kind == Tok::Op && toks_[close + 1].text == ".")) {
                    c.isArray = true;
                    c.record = -1;
                    break;
                }
            }
            if (isArray && AtOp("(")) {
                int n = Indices();
                if (asRef && deferLast && !AtOp(".")) {
                    c.pendingIndices = n;
                    break;
                }
                Emit(asRef ? Op::RefElemInd : Op::LoadElemInd, {n});
            }
        }
        return c;
    }

    Param ParamDecl(bool declare) {
        Param prm;
        if (Accept("optional")) prm.optional = true;
        if (Accept("byval")) prm.byRef = false;
        else Accept("byref");
        if (Accept("paramarray")) {
            if (prm.optional || !prm.byRef || declare) Fail(Err::UnexpectedToken, "'ParamArray'");
            prm.paramArray = true;
        }
        if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "parameter name");
        prm.name = Cur().text;
        prm.type = SuffixType(Cur().suffix);
        Advance();
        if (AcceptOp("(")) {
            ExpectOp(")");
            prm.isArray = true;
            if (declare) Fail(Err::UnexpectedToken, "array parameter");
        }
        if (prm.paramArray && !prm.isArray) Fail(Err::Expected, "(");
        if (Accept("as")) {
            VT t = TypeName();
            prm.type = t;
            prm.record = lastRecord_;
            if (t == VT::Record && (declare || !prm.byRef)) Fail(Err::ByRefMismatch, prm.name);
        }
        if (prm.paramArray && prm.type != VT::Empty) Fail(Err::Expected, "Variant");
        if (AcceptOp("=")) {
            if (!prm.optional) Fail(Err::UnexpectedToken, "'='");
            prm.def = ConstExpr();
            prm.hasDefault = true;
            if (prm.type != VT::Empty) {
                if (Err e = Coerce(prm.def, prm.type); e != Err::None) Fail(e);
            }
        }
        return prm;
    }

    VT TypeName() {
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "type name");
        static const std::map<std::string, VT> kTypes = {
            {"integer", VT::Integer}, {"long", VT::Long}, {"single", VT::Single},
            {"double", VT::Double}, {"string", VT::String}, {"boolean", VT::Boolean},
            {"variant", VT::Empty}, {"currency", VT::Double}, {"byte", VT::Integer},
            {"date", VT::Date}, {"object", VT::Empty}, {"any", VT::Empty}};
        lastRecord_ = -1;
        auto it = kTypes.find(Cur().text);
        if (it == kTypes.end() && enumNames_.count(Cur().text)) {
            Advance();
            return VT::Long;
        }
        if (it == kTypes.end()) {
            auto rec = recordIndex_.find(Cur().text);
            if (rec == recordIndex_.end()) Fail(Err::UnknownType, Cur().spelling);
            lastRecord_ = rec->second;
            Advance();
            return VT::Record;
        }
        Advance();
        if (it->second == VT::String && AcceptOp("*")) {  // fixed-length strings act as strings
            if (Cur().kind != Tok::Number) Fail(Err::Expected, "length");
            Advance();
        }
        return it->second;
    }

    // ---- module level -------------------------------------------------------------------

    void ModuleStatement() {
        line_ = Cur().line;
        if (Cur().kind == Tok::Newline || AtOp(":")) {
            Advance();
            return;
        }
        if (Accept("option")) {
            if (seenCode_) FailAt(line_, Err::OptionExplicitLate);
            if (Accept("explicit")) explicit_ = true;
            else if (Accept("base")) {
                if (Cur().kind != Tok::Number || (Cur().value.i != 0 && Cur().value.i != 1) || Cur().value.t != VT::Integer)
                    Fail(Err::BadOptionBase);
                base_ = Cur().value.i;
                Advance();
            } else if (Accept("compare")) {
                if (Accept("text")) compareText_ = prog_.compareText = true;
                else if (Accept("binary")) compareText_ = prog_.compareText = false;
                else Fail(Err::Expected, "Binary or Text");
            } else if (Accept("private")) {
                Expect("module", "Module");
            } else {
                Fail(Err::Expected, "Explicit, Base or Compare");
            }
            EndStatement();
            return;
        }
        size_t save = p_;
        bool scoped = Accept("public") || Accept("private") || Accept("global");
        if (Accept("static") && !(At("sub") || At("function"))) Fail(Err::InvalidOutsideProc, "Static");
        if (At("sub") || At("function") || At("declare")) {
            // Options may follow declarations (a host's generated header comes first), but
            // not a procedure.
            if (!At("declare")) seenCode_ = true;
            ProcedureBody(save);
            return;
        }
        if (scoped && At("const")) {
            Advance();
            ConstStatement(true);
            return;
        }
        if (At("enum")) return EnumBlock();
        if (!scoped && At("begin") && IsWord(Ahead(1), "dialog")) return DialogBlock();
        if (scoped && At("type")) {
            p_ = save;
            Advance();
            return ModuleStatement();
        }
        if (scoped || Accept("dim")) {
            DimList(true, false);
            EndStatement();
            return;
        }
        p_ = save;
        if (Accept("const")) {
            ConstStatement(true);
            return;
        }
        if (At("type")) {
            // Collected in the first pass: complete its array fields, skip to End Type.
            auto pending = pendingTypes_.find(p_);
            if (pending != pendingTypes_.end()) FinishType(pending->second);
            while (Cur().kind != Tok::End && !(At("end") && IsWord(Ahead(1), "type"))) Advance();
            if (Cur().kind != Tok::End) {
                Advance();
                Advance();
            }
            return;
        }
        if (At("end") && (IsWord(Ahead(1), "sub") || IsWord(Ahead(1), "function")))
            Fail(Err::NoBlock, IsWord(Ahead(1), "sub") ? "End Sub" : "End Function");
        Fail(Err::InvalidOutsideProc, Cur().kind == Tok::Name ? Cur().spelling : Describe(Cur()));
    }

    // ---- declarations -------------------------------------------------------------------

    Sym* FindLocal(const std::string& n) {
        if (!proc_) return nullptr;
        auto it = locals_.find(n);
        return it == locals_.end() ? nullptr : &it->second;
    }
    Sym* FindGlobal(const std::string& n) {
        auto it = globals_.find(n);
        return it == globals_.end() ? nullptr : &it->second;
    }
    int NewLocalSlot(Value init) {
        int slot = static_cast<int>(proc_->params.size() + proc_->slotInit.size());
        proc_->slotInit.push_back(std::move(init));
        return slot;
    }
    int NewGlobalSlot(Value init) {
        prog_.globalInit.push_back(std::move(init));
        return static_cast<int>(prog_.globalInit.size()) - 1;
    }
    static Value Preserve(Value v, bool fixed) {
        v.fixed = fixed;
        return v;
    }

    // Declares a variable in the current scope (module when module is true, or a Static).
    Sym& Declare(const std::string& name, const std::string& spelling, VT type, bool isArray, Value init, bool module, bool isStatic, int line) {
        auto& table = module ? globals_ : locals_;
        if (table.count(name) || (!module && proc_ && proc_->isFunction && name == proc_->name)) {
            FailAt(line, Err::Duplicate, spelling);
        }
        Sym sym;
        sym.type = type;
        sym.isArray = isArray;
        if (module || isStatic) {
            sym.scope = 1;
            sym.slot = NewGlobalSlot(std::move(init));
            if (module) prog_.globalNames.push_back({name, sym.slot});
        } else {
            sym.scope = 0;
            sym.slot = NewLocalSlot(std::move(init));
        }
        if (!module) proc_->names.push_back({name, isStatic ? -1 - sym.slot : sym.slot});
        table[name] = sym;
        return table[name];
    }

    // The initial content of a variable of a type: 0, "", a fresh record ...
    Value TypeDefault(VT type, int record) {
        if (type != VT::Record) return Value::Default(type);
        if (pendingRecords_.count(record)) Fail(Err::TypeUsedEarly, prog_.records[record].spelling);
        Value v = CloneArray(prog_.records[record].init.a);
        v.t = VT::Record;
        v.fixed = true;
        return v;
    }

    // A variable's initial value: an array template when bounds are given.
    Value InitialValue(VT type, bool isArray, const std::vector<std::pair<int32_t, int32_t>>& bounds, int record = -1) {
        if (!isArray) return TypeDefault(type, record);
        Value v;
        v.t = VT::Array;
        v.fixed = true;
        v.a = new ArrObj;
        v.a->elem = type;
        v.a->record = record;
        v.a->fixedSize = !bounds.empty();
        if (!bounds.empty()) {
            int64_t total = 1;
            v.a->dims = static_cast<int>(bounds.size());
            for (size_t k = 0; k < bounds.size(); ++k) {
                v.a->lb[k] = bounds[k].first;
                int64_t n = static_cast<int64_t>(bounds[k].second) - bounds[k].first + 1;
                if (n < 0) Fail(Err::SubscriptRange);
                v.a->count[k] = static_cast<int32_t>(n);
                total *= n;
                if (total > GetLimits().maxArrayElements) Fail(Err::OutOfMemory);
            }
            // The elements are made with each variable (a copy of this template), not here.
            v.a->shape = true;
            if (UnboxedWidth(type)) return v;  // its elements start as zero bytes
            try {
                v.a->Allocate(1);
            } catch (const std::bad_alloc&) {
                Fail(Err::OutOfMemory);
            }
            Value elem = TypeDefault(type, record);
            const bool fixed = elem.fixed;
            v.a->data[0] = std::move(elem);
            v.a->data[0].fixed = fixed;
        }
        return v;
    }

    // Dim list: name[(bounds)] [As type], ...
    void DimList(bool module, bool isStatic) {
        for (;;) {
            if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "variable name");
            int line = Cur().line;
            std::string name = Cur().text, spelling = Cur().spelling;
            VT type = SuffixType(Cur().suffix);
            bool typed = Cur().suffix != 0;
            Advance();
            bool isArray = false;
            std::vector<std::pair<int32_t, int32_t>> bounds;
            if (AcceptOp("(")) {
                isArray = true;
                bounds = Bounds();
            }
            int record = -1;
            if (Accept("as")) {
                if (Accept("new")) Fail(Err::UnexpectedToken, "'New'");
                VT t = TypeName();
                record = lastRecord_;
                if (typed && t != type) Fail(Err::SuffixConflict, spelling);
                type = t;
            }
            Declare(name, spelling, type, isArray, InitialValue(type, isArray, bounds, record), module, isStatic, line).record = record;
            if (!AcceptOp(",")) break;
        }
    }

    void ConstStatement(bool module) {
        for (;;) {
            if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "constant name");
            int line = Cur().line;
            std::string name = Cur().text, spelling = Cur().spelling;
            VT type = SuffixType(Cur().suffix);
            Advance();
            if (Accept("as")) type = TypeName();
            ExpectOp("=");
            Value v = ConstExpr();
            if (type != VT::Empty)
                if (Err e = Coerce(v, type); e != Err::None) Fail(e);
            auto& table = module ? globals_ : locals_;
            if (table.count(name)) FailAt(line, Err::Duplicate, spelling);
            Sym sym;
            sym.kind = SymKind::Const;
            sym.type = v.t;
            sym.constVal = v;
            table[name] = sym;
            if (!AcceptOp(",")) break;
        }
        EndStatement();
    }

    // A constant expression, evaluated now: compiled as usual into scratch code that only
    // literals, constants and built-ins may appear in, then run by a small evaluator.
    Value ConstExpr() {
        bool savedMode = constMode_, savedPending = pendingStmt_;
        int savedDepth = depth_, savedMax = maxDepth_;
        size_t start = prog_.code.size();
        constMode_ = true;
        pendingStmt_ = false;
        Value result;
        Err err = Err::None;
        try {
            Expression();
        } catch (...) {
            Truncate(start);
            constMode_ = savedMode;
            pendingStmt_ = savedPending;
            throw;
        }
        err = EvalConst(start, result);
        Truncate(start);
        constMode_ = savedMode;
        pendingStmt_ = savedPending;
        depth_ = savedDepth;
        maxDepth_ = savedMax;
        if (err != Err::None) Fail(err);
        return result;
    }

    void Truncate(size_t at) {
        prog_.code.resize(at);
        prog_.lines.resize(at);
        prog_.stmt.resize(at);
    }

    Err EvalConst(size_t start, Value& out) {
        std::vector<Value> st;
        BuiltinEnv env;
        size_t pc = start;
        while (pc < prog_.code.size()) {
            Op op = static_cast<Op>(prog_.code[pc]);
            const int32_t* o = &prog_.code[pc + 1];
            pc += 1 + Info(op).operands;
            Value r;
            Err e = Err::None;
            switch (op) {
                case Op::PushInt: st.push_back(Value::Int(o[0])); continue;
                case Op::PushLng: st.push_back(Value::Lng(o[0])); continue;
                case Op::PushConst: st.push_back(prog_.consts[o[0]]); continue;
                case Op::PushEmpty: st.push_back(Value()); continue;
                case Op::Neg: e = Negate(st.back(), r); st.back() = std::move(r); break;
                case Op::Not: e = LogicalNot(st.back(), r); st.back() = std::move(r); break;
                case Op::CallBuiltin: {
                    size_t n = static_cast<size_t>(o[1]);
                    e = GetBuiltin(o[0]).fn(env, st.data() + st.size() - n, static_cast<int>(n), r);
                    st.resize(st.size() - n);
                    st.push_back(std::move(r));
                    break;
                }
                case Op::CaseRange: return Err::ConstRequired;
                default: {
                    int k = static_cast<int>(op) - static_cast<int>(Op::Add);
                    if (k < 0 || k > static_cast<int>(BinOp::Imp) || st.size() < 2) return Err::ConstRequired;
                    e = Binary(static_cast<BinOp>(k), st[st.size() - 2], st.back(), r);
                    st.pop_back();
                    st.back() = std::move(r);
                }
            }
            if (e != Err::None) return e;
        }
        if (st.size() != 1) return Err::ConstRequired;
        out = std::move(st.back());
        return Err::None;
    }

    // ---- procedures ---------------------------------------------------------------------

    void ProcedureBody(size_t start) {
        while (headerIndex_ < headers_.size() && headers_[headerIndex_].start < start) ++headerIndex_;
        if (headerIndex_ >= headers_.size() || headers_[headerIndex_].start != start) {
            // Its header was unreadable (already reported): skip the body.
            while (Cur().kind != Tok::End && !(At("end") && (IsWord(Ahead(1), "sub") || IsWord(Ahead(1), "function")))) Advance();
            SkipLine();
            return;
        }
        const ProcHeader& h = headers_[headerIndex_++];
        Proc& P = prog_.procs[h.proc];
        int headerLine = Cur().line;
        p_ = h.bodyStart;
        if (P.isApp) {
            P.defined = true;
            return;
        }
        proc_ = &P;
        procNo_ = h.proc;
        locals_.clear();
        blocks_.clear();
        exitProc_.clear();
        labels_.clear();
        gotos_.clear();
        depth_ = maxDepth_ = 0;
        for (size_t k = 0; k < P.params.size(); ++k) {
            const Param& prm = P.params[k];
            if (locals_.count(prm.name)) FailAt(headerLine, Err::Duplicate, prm.name);
            Sym s;
            s.slot = static_cast<int>(k);
            s.type = prm.type;
            s.isArray = prm.isArray;
            s.record = prm.record;
            locals_[prm.name] = s;
            P.names.push_back({prm.name, s.slot});
        }
        if (P.isFunction) {
            Value result = [&]() -> Value {
                try {
                    return P.retIsArray ? InitialValue(P.retType, true, {}, P.retRecord) : TypeDefault(P.retType, P.retRecord);
                } catch (const SyntaxError&) {  // a Type declared too late: reported, the body still compiles
                    return Value();
                }
            }();
            P.resultSlot = NewLocalSlot(std::move(result));
            P.names.push_back({P.name, P.resultSlot});
        }
        P.entry = Here();
        StatementsUntilEnd(headerLine);
        // End Sub / End Function: the return is a step of its own.
        int endAt = Here();
        Emit(Op::Return);
        for (int at : exitProc_) Patch(at, endAt);
        for (auto& g : gotos_) {
            auto it = labels_.find(g.first);
            if (it == labels_.end()) FailAt(g.second.second, Err::LabelNotDefined, g.first);
            else Patch(g.second.first, it->second);
        }
        P.nslots = static_cast<int>(P.params.size() + P.slotInit.size());
        P.maxStack = maxDepth_ + 4;
        P.defined = true;
        proc_ = nullptr;
        procNo_ = -1;
    }

    // The body up to End Sub / End Function, which is consumed (its line becomes the
    // line of the Return that follows).
    void StatementsUntilEnd(int headerLine) {
        const char* kind = proc_->isFunction ? "function" : "sub";
        for (;;) {
            if (Cur().kind == Tok::End) {
                FailAt(Cur().line, Err::BlockNotClosed, proc_->isFunction ? "End Function" : "End Sub",
                       proc_->isFunction ? "Function" : "Sub", std::to_string(headerLine));
                BeginStatement();
                return;
            }
            if (At("end") && IsWord(Ahead(1), kind)) {
                int endLine = Cur().line;
                Advance();
                Advance();
                try {
                    EndStatement();
                } catch (const SyntaxError&) {
                    SkipLine();
                }
                line_ = endLine;
                pendingStmt_ = true;
                return;
            }
            if ((At("sub") || At("function")) ||
                ((At("public") || At("private") || At("static")) && (IsWord(Ahead(1), "sub") || IsWord(Ahead(1), "function")))) {
                FailAt(Cur().line, Err::BlockNotClosed, proc_->isFunction ? "End Function" : "End Sub",
                       proc_->isFunction ? "Function" : "Sub", std::to_string(headerLine));
                BeginStatement();
                return;
            }
            OneStatement();
        }
    }

    void OneStatement() {
        try {
            Statement();
        } catch (const SyntaxError&) {
            singleLineIf_ = false;
            depth_ = 0;
            SkipLine();
        }
    }

    // Statements until one of the words (at the start of a statement) is reached.
    void BlockUntil(std::initializer_list<const char*> stops, int openLine, const char* closer, const char* opener) {
        if (blocks_.size() > kMaxBlockDepth) Fail(Err::NestingTooDeep);
        for (;;) {
            if (Cur().kind == Tok::End || ((At("end") && (IsWord(Ahead(1), "sub") || IsWord(Ahead(1), "function"))))) {
                FailAt(Cur().line, Err::BlockNotClosed, closer, opener, std::to_string(openLine));
                throw SyntaxError{};
            }
            for (const char* s : stops) {
                if (At(s)) return;
                // "End If", "End Select" are two words.
                if (s[0] == '_' && At("end") && IsWord(Ahead(1), s + 1)) return;
            }
            OneStatement();
        }
    }

    // ---- statements ---------------------------------------------------------------------

    void Statement() {
        // One-line Ifs nest statements inside statements.
        struct Nest {
            int& n;
            explicit Nest(int& k) : n(k) { ++n; }
            ~Nest() { --n; }
        } nest(stmtNesting_);
        if (stmtNesting_ > kMaxBlockDepth) Fail(Err::NestingTooDeep);
        depth_ = 0;
        if (Cur().kind == Tok::Newline || AtOp(":")) {
            Advance();
            return;
        }
        // Labels: a line number, or a name and a colon, at the start of a statement.
        if (Cur().kind == Tok::Number && (p_ == 0 || toks_[p_ - 1].kind == Tok::Newline)) {
            DefineLabel(Cur().spelling);
            Advance();
            if (AtOp(":")) Advance();
            return;
        }
        if (Cur().kind == Tok::Name && !Cur().keyword && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ":") &&
            (p_ == 0 || toks_[p_ - 1].kind == Tok::Newline)) {
            DefineLabel(Cur().text);
            Advance();
            Advance();
            return;
        }
        if (Cur().kind != Tok::Name) Unexpected();
        const std::string& w = Cur().text;
        if (SameText(w, "dim")) { Advance(); DimList(false, false); return EndStatement(); }
        if (SameText(w, "static")) { Advance(); DimList(false, true); return EndStatement(); }
        if (SameText(w, "const")) { Advance(); return ConstStatement(false); }
        if (SameText(w, "public") || SameText(w, "private") || SameText(w, "global") || SameText(w, "option") || SameText(w, "declare") || SameText(w, "sub") || SameText(w, "function") || SameText(w, "type") || SameText(w, "enum"))
            Fail(Err::InvalidInsideProc, Cur().spelling);
        if (SameText(w, "if")) return IfStatement();
        if (SameText(w, "with")) return WithStatement();
        if (SameText(w, "gosub")) return GoSubStatement();
        if (SameText(w, "begin") && IsWord(Ahead(1), "dialog")) return DialogBlock();
        if (SameText(w, "dialog") && !FindVar(w) && !procIndex_.count(w)) {
            BeginStatement();
            Advance();
            bool parens = AcceptOp("(");
            DialogRecord();
            if (parens) ExpectOp(")");
            Emit(Op::Pop);
            return EndStatement();
        }
        if ((SameText(w, "open") || SameText(w, "close") || SameText(w, "name")) && !FindVar(w) && !procIndex_.count(w) &&
            !(Ahead(1).kind == Tok::Op && (SameText(Ahead(1).text, "=") || SameText(Ahead(1).text, "(") || SameText(Ahead(1).text, ".")))) {
            if (SameText(w, "open")) return OpenStatement();
            if (SameText(w, "close")) return CloseStatement();
            return NameStatement();
        }
        if (SameText(w, "close") && !FindVar(w) && !procIndex_.count(w)) return CloseStatement();
        if (AtFileStatement("write")) return WriteStatement();
        if (AtFileStatement("input")) return InputStatement(false);
        if (SameText(w, "line") && IsWord(Ahead(1), "input") && !FindVar(w)) return InputStatement(true);
        if (AtFileStatement("get")) return GetPutStatement(false);
        if (AtFileStatement("put")) return GetPutStatement(true);
        if (AtFileStatement("seek")) return SeekStatement();
        if (SameText(w, "return")) {
            BeginStatement();
            Advance();
            Emit(Op::GoSubReturn);
            return EndStatement();
        }
        if (SameText(w, "error") && !FindVar("error")) {
            // Error n: raises run-time error n with its standard text.
            BeginStatement();
            Advance();
            Expression();
            Emit(Op::CallBuiltin, {FindBuiltin("err.raise"), 1});
            Emit(Op::Pop);
            return EndStatement();
        }
        if (SameText(w, "mid") && !FindVar("mid") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "(")) return MidStatement();
        if ((SameText(w, "lset") || SameText(w, "rset")) && !FindVar(w)) return LRSetStatement(SameText(w, "rset"));
        if (SameText(w, "for")) return ForStatement();
        if (SameText(w, "do")) return DoStatement();
        if (SameText(w, "while")) return WhileStatement();
        if (SameText(w, "select")) return SelectStatement();
        if (SameText(w, "exit")) return ExitStatement();
        if (SameText(w, "goto")) return GotoStatement();
        if (SameText(w, "redim")) return ReDimStatement();
        if (SameText(w, "erase")) return EraseStatement();
        if (SameText(w, "print")) { BeginStatement(); Advance(); return PrintStatement(); }
        if (SameText(w, "debug") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".") && IsWord(Ahead(2), "print")) {
            BeginStatement();
            Advance(); Advance(); Advance();
            return PrintStatement();
        }
        if (SameText(w, "call")) { BeginStatement(); Advance(); return CallStatement(true); }
        if (SameText(w, "end")) {
            static const char* kClosers[] = {"if", "select", "sub", "function", "type"};
            for (const char* c : kClosers)
                if (IsWord(Ahead(1), c)) Fail(Err::NoBlock, "End " + Ahead(1).spelling);
            BeginStatement();
            Advance();
            Emit(Op::End);
            return EndStatement();
        }
        if (SameText(w, "stop")) { BeginStatement(); Advance(); Emit(Op::End); return EndStatement(); }
        static const char* kStrays[] = {"next", "loop", "wend", "else", "elseif", "case"};
        for (const char* s : kStrays)
            if (w == s) Fail(Err::NoBlock, Cur().spelling);
        if (SameText(w, "let")) Advance();
        if (SameText(w, "err") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".") && !FindVar("err")) {
            BeginStatement();
            return CallStatement(false);
        }
        if (SameText(w, "set")) Fail(Err::UnexpectedToken, "'Set' (objects are not supported)");
        if (SameText(w, "on")) return OnErrorStatement();
        if (SameText(w, "resume")) return ResumeStatement();
        if (Cur().keyword) Unexpected();
        BeginStatement();
        AssignOrCall();
    }

    // On Error GoTo label | On Error GoTo 0 | On Error Resume Next
    void OnErrorStatement() {
        BeginStatement();
        Advance();
        if (!At("error")) return OnJumpStatement();
        Advance();
        if (Accept("resume")) {
            Expect("next", "Next");
            Emit(Op::OnError, {1, 0});
            return EndStatement();
        }
        Expect("goto", "GoTo");
        if (Cur().kind == Tok::Number && Cur().spelling == "0") {
            Advance();
            Emit(Op::OnError, {0, 0});
            return EndStatement();
        }
        std::string label;
        if (Cur().kind == Tok::Number) label = Cur().spelling;
        else if (Cur().kind == Tok::Name) label = Cur().text;
        else Fail(Err::Expected, "label");
        int line = Cur().line;
        Advance();
        Emit(Op::OnError, {2, 0});
        gotos_.push_back({label, {Here() - 1, line}});
        EndStatement();
    }

    std::string LabelName() {
        if (Cur().kind == Tok::Number) return Cur().spelling;
        if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "label");
        return Cur().text;
    }

    // GoSub label
    void GoSubStatement() {
        BeginStatement();
        Advance();
        std::string label = LabelName();
        int line = Cur().line;
        Advance();
        Emit(Op::GoSub, {0});
        gotos_.push_back({label, {Here() - 1, line}});
        EndStatement();
    }

    // On n GoTo a, b, ... | On n GoSub a, b, ...: the n-th label; none when n is 0 or
    // past the list.
    void OnJumpStatement() {
        Expression();
        bool gosub = Accept("gosub");
        if (!gosub) Expect("goto", "GoTo or GoSub");
        std::vector<std::pair<std::string, int>> labels;
        for (;;) {
            labels.push_back({LabelName(), Cur().line});
            Advance();
            if (!AcceptOp(",")) break;
        }
        if (labels.size() > 255) Fail(Err::TooComplex);
        int temp = NewLocalSlot(Value());
        Emit(Op::OnIndex, {static_cast<int32_t>(labels.size())});
        Emit(Op::Store, {0, temp});
        std::vector<int> ends;
        for (size_t k = 0; k < labels.size(); ++k) {
            Emit(Op::Load, {0, temp});
            Emit(Op::PushInt, {static_cast<int32_t>(k + 1)});
            Emit(Op::Eq);
            if (!gosub) {
                gotos_.push_back({labels[k].first, {EmitJump(Op::JumpIfTrue), labels[k].second}});
                continue;
            }
            int skip = EmitJump(Op::JumpIfFalse);
            Emit(Op::GoSub, {0});
            gotos_.push_back({labels[k].first, {Here() - 1, labels[k].second}});
            ends.push_back(EmitJump(Op::Jump));
            Patch(skip, Here());
        }
        for (int at : ends) Patch(at, Here());
        EndStatement();
    }

    // A reference to the variable, element or field named next (the target of Mid, LSet).
    void TargetRef() {
        if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "variable");
        Target tg = ParseTarget();
        if (tg.isMember) return FinishRef(tg);
        if (tg.isElem) Emit(Op::RefElem, {tg.scope, tg.slot, tg.nidx});
        else Emit(Op::Ref, {tg.scope, tg.slot});
    }

    // A field target as a reference: a last array element waiting for its store becomes one.
    void FinishRef(const Target& tg) {
        if (tg.chain.pendingIndices >= 0) Emit(Op::RefElemInd, {tg.chain.pendingIndices});
    }

    // Mid(var, start[, length]) = text: overwrites characters of the variable in place.
    void MidStatement() {
        BeginStatement();
        Advance();
        ExpectOp("(");
        TargetRef();
        ExpectOp(",");
        Expression();
        if (AcceptOp(",")) Expression();
        else Emit(Op::PushMissing);
        ExpectOp(")");
        ExpectOp("=");
        Expression();
        Emit(Op::MidStmt);
        EndStatement();
    }

    // LSet var = text | RSet var = text: the text aligned in the variable's current length.
    void LRSetStatement(bool right) {
        BeginStatement();
        Advance();
        TargetRef();
        ExpectOp("=");
        Expression();
        Emit(Op::LRSet, {right ? 1 : 0});
        EndStatement();
    }

    // Enum Name / member [= value] ... / End Enum: Long constants at module level.
    void EnumBlock() {
        int line = Cur().line;
        Advance();
        if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "Enum name");
        Advance();
        if (!AtLineEnd()) Unexpected();
        int64_t next = 0;
        for (;;) {
            while (Cur().kind == Tok::Newline || AtOp(":")) Advance();
            if (Cur().kind == Tok::End || (At("end") && !IsWord(Ahead(1), "enum")) || At("sub") || At("function")) {
                FailAt(Cur().line, Err::BlockNotClosed, "End Enum", "Enum", std::to_string(line));
                return;
            }
            if (At("end")) {
                Advance();
                Advance();
                return EndStatement();
            }
            try {
                if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "Enum member");
                std::string name = Cur().text, spelling = Cur().spelling;
                int at = Cur().line;
                Advance();
                if (AcceptOp("=")) {
                    int32_t v;
                    if (Err e = ToLong(ConstExpr(), v); e != Err::None) Fail(e);
                    next = v;
                }
                if (next > INT32_MAX) Fail(Err::NumberOverflow, spelling);
                if (!AtLineEnd()) Unexpected();
                if (globals_.count(name)) FailAt(at, Err::Duplicate, spelling);
                Sym sym;
                sym.kind = SymKind::Const;
                sym.type = VT::Long;
                sym.constVal = Value::Lng(static_cast<int32_t>(next));
                globals_[name] = sym;
                ++next;
            } catch (const SyntaxError&) {
            }
            SkipLine();
        }
    }

    // With obj ... End With: every ".member" inside (a "." that no value precedes) becomes
    // "<hidden>.member" before anything is compiled, where <hidden> is a name of the block
    // no script can write; the With line keeps "With <hidden> obj" and computes the object
    // once (WithStatement), End With disappears.
    bool MemberDot(const std::vector<Token>& before, const Token& t) const {
        if (t.kind != Tok::Op || t.text != ".") return false;
        if (before.empty()) return true;
        const Token& p = before.back();
        if (p.kind == Tok::Newline) return true;
        if (p.kind == Tok::Op) return p.text != ")";
        return p.kind == Tok::Name && (p.keyword || p.text == "lset" || p.text == "rset");
    }

    static bool IsWithName(const Token& t) { return t.kind == Tok::Name && !t.text.empty() && t.text[0] == ' '; }

    void ExpandWith() {
        if (std::none_of(toks_.begin(), toks_.end(), [&](const Token& t) { return IsWord(t, "with"); })) return;
        std::vector<Token> out;
        out.reserve(toks_.size());
        struct Open {
            Token hidden;
            int line;
        };
        std::vector<Open> open;
        int blocks = 0;
        auto isEnd = [](const Token& t) { return t.kind == Tok::Newline || t.kind == Tok::End || (t.kind == Tok::Op && SameText(t.text, ":")); };
        auto expand = [&](std::vector<Token>& dst, int line) {
            if (open.empty()) return;
            if (dst.size() + 1 > kMaxWithTokens) {
                Report(line, ErrText(Err::ProgramTooLarge));
                return;
            }
            Token t = open.back().hidden;
            t.line = line;
            dst.push_back(std::move(t));
        };
        bool lineStart = true;
        for (size_t i = 0; i < toks_.size(); ++i) {
            const Token& t = toks_[i];
            if (lineStart && IsWord(t, "with")) {
                std::vector<Token> object;
                size_t j = i + 1;
                for (; !isEnd(toks_[j]); ++j) {
                    if (MemberDot(object, toks_[j])) expand(object, t.line);
                    object.push_back(toks_[j]);
                }
                if (object.empty()) {
                    Report(t.line, ErrText(Err::Expected, "object after With"));
                } else if (open.size() >= kMaxBlockDepth) {
                    Report(t.line, ErrText(Err::NestingTooDeep));
                } else {
                    Token hidden = t;
                    hidden.text = " with" + std::to_string(++blocks);
                    hidden.keyword = false;
                    hidden.spelling = "With";
                    out.push_back(t);
                    out.push_back(hidden);
                    out.insert(out.end(), object.begin(), object.end());
                    open.push_back({hidden, t.line});
                }
                i = j - 1;
                lineStart = false;
                continue;
            }
            if (lineStart && IsWord(t, "end") && i + 1 < toks_.size() && IsWord(toks_[i + 1], "with")) {
                if (open.empty()) Report(t.line, ErrText(Err::NoBlock, "End With"));
                else open.pop_back();
                ++i;
                lineStart = false;
                continue;
            }
            if (lineStart && IsWord(t, "end") && i + 1 < toks_.size() && (IsWord(toks_[i + 1], "sub") || IsWord(toks_[i + 1], "function"))) {
                for (const Open& w : open) Report(w.line, ErrText(Err::BlockNotClosed, "End With", "With", std::to_string(w.line)));
                open.clear();
            }
            if (MemberDot(out, t)) expand(out, t.line);
            lineStart = isEnd(t);
            out.push_back(std::move(toks_[i]));
        }
        for (const Open& w : open) Report(w.line, ErrText(Err::BlockNotClosed, "End With", "With", std::to_string(w.line)));
        toks_ = std::move(out);
    }

    // With <hidden> obj: the object computed once. A variable (or the function's result)
    // and its fields need nothing now; an element's indices go to temporaries; anything
    // else (a function's answer) is kept whole in a temporary.
    void WithStatement() {
        if (!IsWithName(Ahead(1))) Unexpected();  // not at a statement's start: no block
        BeginStatement();
        Advance();
        std::string id = Cur().text;
        Advance();
        WithObject w;
        const Token& t = Cur();
        Sym* sym = t.kind == Tok::Name && !IsWithName(t) ? FindVar(t.text) : nullptr;
        bool isResult = t.kind == Tok::Name && proc_->isFunction && t.text == proc_->name && !FindLocal(t.text) &&
                        !(Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "("));
        if (IsWithName(t)) {
            w = WithOf(t);
            Advance();
            WithFields(w);
        } else if (isResult) {
            Advance();
            w.kind = WithObject::Var;
            w.slot = proc_->resultSlot;
            w.record = proc_->retRecord;
            WithFields(w);
        } else if (sym && sym->kind == SymKind::Var) {
            CheckSuffix(t, sym->type);
            Advance();
            w.scope = sym->scope;
            w.slot = sym->slot;
            w.record = sym->record;
            if (AtOp("(")) {
                if (!sym->isArray && sym->type != VT::Empty) Fail(Err::NotDefined, t.spelling);
                w.kind = WithObject::Elem;
                w.indexSlots = IndexTemporaries();
            } else {
                w.kind = WithObject::Var;
                if (sym->isArray) w.record = -1;
            }
            WithFields(w);
        } else {
            w.kind = WithObject::Temp;
            w.slot = NewLocalSlot(Value());
            if (t.kind == Tok::Name) {
                NameExpr();
                w.record = valueRecord_;
            } else {
                Expression();
            }
            Emit(Op::Store, {0, w.slot});
        }
        if (!AtStmtEnd()) Unexpected();
        withs_[id] = std::move(w);
        pendingStmt_ = false;  // a With that computes nothing is no step
        EndStatement();
    }

    // "(i, j)": each index computed now into a temporary of its own.
    std::vector<int> IndexTemporaries() {
        std::vector<int> slots;
        ExpectOp("(");
        for (;;) {
            if (slots.size() >= kMaxDims) Fail(Err::TooManyDimensions);
            Expression();
            slots.push_back(NewLocalSlot(Value()));
            Emit(Op::Store, {0, slots.back()});
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
        return slots;
    }

    // ".field ..." in a With line: the steps down to the object, taken at each use.
    void WithFields(WithObject& w) {
        while (AtOp(".")) {
            const FieldStep f = NextField(w.record);
            w.steps.push_back({f.index, {}});
            if (f.isArray) {
                if (!AtOp("(")) Fail(Err::Expected, "(");
                w.steps.push_back({-1, IndexTemporaries()});
            }
            w.record = f.type == VT::Record ? f.record : -1;
        }
    }

    const WithObject& WithOf(const Token& t) {
        auto it = withs_.find(t.text);
        if (it == withs_.end()) throw SyntaxError{};  // its With line failed (reported there)
        return it->second;
    }

    // The With object on the stack: its value, or a reference to it.
    void EmitWithObject(const WithObject& w, bool asRef) {
        if (w.kind == WithObject::Elem) {
            for (int s : w.indexSlots) Emit(Op::Load, {0, s});
            int n = static_cast<int>(w.indexSlots.size());
            Emit(asRef ? Op::RefElem : Op::LoadElem, {w.scope, w.slot, n});
        } else {
            Emit(asRef ? Op::Ref : Op::Load, {w.scope, w.slot});
        }
        for (const WithStep& step : w.steps) {
            if (step.field >= 0) {
                Emit(asRef ? Op::FieldRef : Op::GetField, {step.field});
                continue;
            }
            for (int s : step.indexSlots) Emit(Op::Load, {0, s});
            Emit(asRef ? Op::RefElemInd : Op::LoadElemInd, {static_cast<int32_t>(step.indexSlots.size())});
        }
    }

    // Begin Dialog ... End Dialog: the template, and a record Type of its value fields.
    void DialogBlock() {
        DialogTemplate tmpl;
        size_t before = diags_.size();
        bool ok = ParseDialogBlock(toks_, p_, tmpl, diags_);
        for (size_t k = before; k < diags_.size(); ++k) errorLines_.insert(diags_[k].line);
        if (!ok) return;
        if (recordIndex_.count(tmpl.name) || enumNames_.count(tmpl.name)) {
            FailAt(tmpl.line, Err::Duplicate, tmpl.spelling);
            return;
        }
        DialogDef def;
        RecordType rec;
        rec.name = tmpl.name;
        rec.spelling = tmpl.spelling;
        rec.dialog = static_cast<int>(prog_.dialogs.size());
        std::vector<Value> cells;
        for (const auto& c : tmpl.controls) {
            using K = os::DialogControlKind;
            K kind = c.control.kind;
            bool text = kind == K::TextBox || kind == K::ComboBox;
            bool number = kind == K::CheckBox || kind == K::OptionGroup || kind == K::ListBox || kind == K::DropListBox;
            int field = -1;
            if (!c.control.field.empty() && (text || number)) {
                field = static_cast<int>(rec.fields.size());
                std::string lower;
                for (char ch : c.control.field) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                VT type = text ? VT::String : VT::Integer;
                rec.fields.push_back({lower, type, -1});
                cells.push_back(Value::Default(type));
            }
            def.fieldOf.push_back(field);
            DialogDef::List list;
            if (!c.items.empty()) {
                Sym* sym = FindVar(c.items);
                if (!sym || sym->kind != SymKind::Var || (!sym->isArray && sym->type != VT::Empty)) {
                    FailAt(c.line, explicit_ || sym ? Err::VariableNotDefined : Err::VariableNotDefined, c.items);
                    return;
                }
                list.scope = sym->scope;
                list.slot = sym->slot;
                list.proc = sym->scope == 0 ? procNo_ : -1;
            }
            def.lists.push_back(list);
        }
        auto init = std::make_unique<ArrObj>();
        init->record = static_cast<int32_t>(prog_.records.size());
        init->Allocate(cells.size());
        for (size_t k = 0; k < cells.size(); ++k) {
            init->data[k] = cells[k];
            init->data[k].fixed = true;
        }
        rec.init.t = VT::Record;
        rec.init.a = init.release();
        rec.init.fixed = true;
        def.record = static_cast<int>(prog_.records.size());
        def.tmpl = std::move(tmpl);
        recordIndex_[rec.name] = def.record;
        prog_.records.push_back(std::move(rec));
        prog_.dialogs.push_back(std::move(def));
    }

    // The dialog record of Dialog d / Dialog(d): a reference to it, then the dialog shown.
    void DialogRecord() {
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "dialog variable");
        Sym* sym = FindVar(Cur().text);
        if (!sym || sym->record < 0 || prog_.records[sym->record].dialog < 0) Fail(Err::Expected, "dialog variable");
        TargetRef();
        Emit(Op::ShowDialog);
    }

    // Resume | Resume Next | Resume label
    void ResumeStatement() {
        BeginStatement();
        Advance();
        if (Accept("next")) {
            Emit(Op::Resume, {1, 0});
        } else if (AtStmtEnd() || (Cur().kind == Tok::Number && Cur().spelling == "0")) {
            if (!AtStmtEnd()) Advance();
            Emit(Op::Resume, {0, 0});
        } else {
            std::string label = Cur().kind == Tok::Number ? Cur().spelling : Cur().text;
            if (Cur().kind != Tok::Number && Cur().kind != Tok::Name) Fail(Err::Expected, "label");
            int line = Cur().line;
            Advance();
            Emit(Op::Resume, {2, 0});
            gotos_.push_back({label, {Here() - 1, line}});
        }
        EndStatement();
    }

    // Err.Number, Err.Description, Err.Clear, Err.Raise: the built-in that serves the member
    // after "Err" (the current token is the "." ).
    int ErrMember() {
        Advance();
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "Number, Description, Source, Clear or Raise");
        static const std::map<std::string, const char*> kMembers = {
            {"number", "err"}, {"description", "err.description"}, {"clear", "err.clear"}, {"raise", "err.raise"},
            {"source", "err.source"}};
        auto it = kMembers.find(Cur().text);
        if (it == kMembers.end()) Fail(Err::NoMember, Cur().spelling, "Err");
        return FindBuiltin(it->second);
    }

    void DefineLabel(const std::string& name) {
        if (labels_.count(name)) FailAt(Cur().line, Err::DuplicateLabel, name);
        labels_[name] = Here();
    }

    void GotoStatement() {
        BeginStatement();
        Advance();
        std::string label;
        if (Cur().kind == Tok::Number) label = Cur().spelling;
        else if (Cur().kind == Tok::Name) label = Cur().text;
        else Fail(Err::Expected, "label");
        int line = Cur().line;
        Advance();
        gotos_.push_back({label, {EmitJump(Op::Jump), line}});
        EndStatement();
    }

    // name = expr | name(i, ...) = expr | name args (a call)
    void AssignOrCall() {
        const Token& t = Cur();
        std::string name = t.text;
        Sym* sym = FindVar(name);
        bool result = proc_->isFunction && name == proc_->name && !sym;
        bool member = IsWithName(t);
        if (!member && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".") && !(sym && sym->record >= 0) && !(result && proc_->retRecord >= 0))
            Fail(Err::UnexpectedToken, "'.' (objects are not supported)");
        bool isProc = !member && !sym && !(proc_->isFunction && name == proc_->name) && procIndex_.count(name);
        bool isBuiltin = !member && !sym && !isProc && !(proc_->isFunction && name == proc_->name) && FindBuiltin(name) >= 0;
        if (isProc || isBuiltin) return CallStatement(false);
        if (!member && !sym && !(proc_->isFunction && name == proc_->name)) {
            // An unknown name followed by arguments is a call of something undefined.
            bool assign = (Ahead(1).kind == Tok::Op && (SameText(Ahead(1).text, "=") || SameText(Ahead(1).text, "(")));
            if (!assign) Fail(Err::NotDefined, t.spelling);
            if (SameText(Ahead(1).text, "(")) {
                // name(...) = x for an undeclared array is an error; name(...) alone a call.
                Fail(explicit_ ? Err::VariableNotDefined : Err::NotDefined, t.spelling);
            }
        }
        Target target = ParseTarget();
        ExpectOp("=");
        if (target.isMember) {
            Expression();
            if (target.chain.pendingIndices >= 0) Emit(Op::StoreElemInd, {target.chain.pendingIndices});
            else Emit(Op::StoreRef);
        } else if (target.isElem) {
            Expression();
            Emit(Op::StoreElem, {target.scope, target.slot, target.nidx});
        } else if (!TryAppend(target)) {
            Expression();
            Emit(Op::Store, {target.scope, target.slot});
        }
        EndStatement();
    }

    // s = s & a & b ... compiles to appends onto s in place (unless a call could see s).
    bool TryAppend(const Target& target) {
        if (Cur().kind != Tok::Name || Cur().text != target.name || Ahead(1).kind != Tok::Op || Ahead(1).text != "&")
            return false;
        size_t savePos = p_, saveCode = prog_.code.size(), saveDiags = diags_.size();
        int saveCalls = calls_, saveDepth = depth_, saveMax = maxDepth_;
        bool savePending = pendingStmt_;
        Advance();
        bool ok = true;
        while (AcceptOp("&")) {
            Operators(kAddPrecedence);
            if (calls_ != saveCalls) { ok = false; break; }
            Emit(Op::Append, {target.scope, target.slot});
        }
        if (ok && AtStmtEnd()) return true;
        if (diags_.size() != saveDiags) throw SyntaxError{};
        p_ = savePos;
        Truncate(saveCode);
        calls_ = saveCalls;
        depth_ = saveDepth;
        maxDepth_ = saveMax;
        pendingStmt_ = savePending;
        return false;
    }


    // The variable (or array element) on the left of =, the indices emitted.
    Target ParseTarget() {
        Target tg;
        const Token& t = Cur();
        tg.name = t.text;
        int line = t.line;
        if (IsWithName(t)) {
            const WithObject& w = WithOf(t);
            Advance();
            EmitWithObject(w, true);
            tg.isMember = true;
            tg.chain = FieldChain(w.record, true, true);
            return tg;
        }
        if (proc_->isFunction && t.text == proc_->name && !FindLocal(t.text)) {
            CheckSuffix(t, proc_->retType);
            Advance();
            tg.slot = proc_->resultSlot;
            tg.type = proc_->retType;
            if (AtOp("(")) Fail(Err::NotAssignable, t.spelling);
            if (AtOp(".") && proc_->retRecord >= 0) {
                Emit(Op::Ref, {0, proc_->resultSlot});
                tg.isMember = true;
                tg.chain = FieldChain(proc_->retRecord, true, true);
            }
            return tg;
        }
        Sym* sym = FindVar(t.text);
        if (!sym) sym = &Implicit(t, line);
        if (sym->kind == SymKind::Const) Fail(Err::AssignToConst, t.spelling);
        CheckSuffix(t, sym->type);
        Advance();
        tg.scope = sym->scope;
        tg.slot = sym->slot;
        tg.type = sym->type;
        if (AtOp("(")) {
            if (sym->type != VT::Empty && !sym->isArray) Fail(Err::NotAssignable, t.spelling);
            tg.isElem = true;
            tg.nidx = Indices();
        }
        if (AtOp(".") && sym->record >= 0) {
            if (tg.isElem) Emit(Op::RefElem, {tg.scope, tg.slot, tg.nidx});
            else if (sym->isArray) Fail(Err::NotAssignable, t.spelling);
            else Emit(Op::Ref, {tg.scope, tg.slot});
            tg.isElem = false;
            tg.isMember = true;
            tg.chain = FieldChain(sym->record, true, true);
        }
        return tg;
    }

    void CheckSuffix(const Token& t, VT declared) {
        if (t.suffix && SuffixType(t.suffix) != declared) Fail(Err::SuffixConflict, t.spelling);
    }

    Sym* FindVar(const std::string& name) {
        if (Sym* s = FindLocal(name)) return s;
        return FindGlobal(name);
    }

    // A name used without declaration: an error under Option Explicit, else a new local.
    Sym& Implicit(const Token& t, int line) {
        if (explicit_ || constMode_) Fail(constMode_ ? Err::ConstRequired : Err::VariableNotDefined, t.spelling);
        VT type = SuffixType(t.suffix);
        return Declare(t.text, t.spelling, type, false, Value::Default(type), false, false, line);
    }

    int Indices() {
        ExpectOp("(");
        int n = 0;
        if (AtOp(")")) Fail(Err::ExpectedExpression);
        for (;;) {
            Expression();
            if (++n > kMaxDims) Fail(Err::TooManyDimensions);
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
        return n;
    }

    // [Call] name [args] or Call name(args)
    void CallStatement(bool withCall) {
        const Token& t = Cur();
        if (t.kind != Tok::Name) Fail(Err::Expected, "procedure name");
        std::string name = t.text;
        auto it = procIndex_.find(name);
        int builtin = it == procIndex_.end() ? FindBuiltin(name) : -1;
        if (it == procIndex_.end() && builtin < 0) Fail(Err::NotDefined, t.spelling);
        Advance();
        if (name == "err" && AtOp(".")) {
            builtin = ErrMember();
            Advance();
        }
        bool parens = false;
        if (AtOp("(")) {
            // "Name(a, b)" as a whole statement: the parentheses hold the arguments.
            size_t close = MatchingParen(p_);
            if (withCall || (close && IsStmtEndToken(toks_[close + 1]))) {
                parens = true;
                Advance();
            }
        }
        int argc;
        if (builtin >= 0) argc = BuiltinArgs(builtin, parens);
        else argc = ProcArgs(it->second, parens, !withCall && parens);
        if (parens) ExpectOp(")");
        if (builtin >= 0) {
            CheckBuiltinArgs(builtin, argc, t.spelling);
            Emit(Op::CallBuiltin, {builtin, argc});
        } else {
            const Proc& P = prog_.procs[it->second];
            Emit(P.isApp ? Op::CallApp : Op::Call, {it->second, argc});
        }
        Emit(Op::Pop);
        EndStatement();
    }

    bool IsStmtEndToken(const Token& t) const {
        return t.kind == Tok::Newline || t.kind == Tok::End || (t.kind == Tok::Op && SameText(t.text, ":")) ||
               (singleLineIf_ && t.kind == Tok::Name && SameText(t.text, "else"));
    }

    // Index of the ")" matching the "(" at i, or 0.
    size_t MatchingParen(size_t i) const {
        int level = 0;
        for (size_t k = i; k < toks_.size(); ++k) {
            const Token& t = toks_[k];
            if (t.kind == Tok::Newline || t.kind == Tok::End) return 0;
            if (t.kind == Tok::Op && SameText(t.text, "(")) ++level;
            if (t.kind == Tok::Op && SameText(t.text, ")") && --level == 0) return k;
        }
        return 0;
    }

    bool AtArgEnd(bool parens) const { return parens ? AtOp(")") : AtStmtEnd(); }

    // Arguments of a user procedure or host function, by the rules of its parameters.
    int ProcArgs(int procNo, bool parens, bool singleByValue) {
        const Proc& P = prog_.procs[procNo];
        std::string pname = P.spelling;
        size_t np = P.params.size();
        int argc = 0;
        if (!AtArgEnd(parens)) {
            for (;;) {
                if (static_cast<size_t>(argc) >= np) Fail(Err::ArgCount, pname);
                const Param& prm = prog_.procs[procNo].params[argc];
                if (prm.paramArray) return argc + RestArguments(parens, pname);
                if (AtOp(",") || AtArgEnd(parens)) {
                    if (!prm.optional) Fail(Err::ArgNotOptional, prm.name);
                    MissingArg(prm);
                } else {
                    Argument(prm, singleByValue && np >= 1);
                }
                ++argc;
                if (argc > kMaxArgs) Fail(Err::ArgCount, pname);
                if (AtArgEnd(parens)) break;
                ExpectOp(",");
            }
        }
        return FillMissing(procNo, argc);
    }

    // The parameters from argc on are left out: Optional ones get their defaults.
    int FillMissing(int procNo, int argc) {
        for (; static_cast<size_t>(argc) < prog_.procs[procNo].params.size(); ++argc) {
            const Param& prm = prog_.procs[procNo].params[argc];
            if (prm.paramArray) {
                Emit(Op::MakeArray, {0});
                continue;
            }
            if (!prm.optional) Fail(Err::ArgNotOptional, prm.name);
            MissingArg(prm);
        }
        return argc;
    }

    // The arguments that fill a ParamArray, packed into one Variant array.
    int RestArguments(bool parens, const std::string& shown) {
        int m = 0;
        for (;;) {
            if (AtOp(",") || AtArgEnd(parens)) Emit(Op::PushMissing);
            else Expression();
            if (++m > kMaxArgs) Fail(Err::ArgCount, shown);
            if (AtArgEnd(parens)) break;
            ExpectOp(",");
        }
        Emit(Op::MakeArray, {m});
        return 1;
    }

    void MissingArg(const Param& prm) {
        if (prm.hasDefault) PushValue(prm.def);
        else if (prm.type != VT::Empty) PushValue(Value::Default(prm.type));
        else Emit(Op::PushMissing);
    }

    // One argument: a reference for a ByRef parameter given a plain variable or element.
    void Argument(const Param& prm, bool forceValue) {
        if (prm.byRef && !forceValue && Cur().kind == Tok::Name) {
            const Token& t = Cur();
            const Token& next = Ahead(1);
            bool plain = next.kind == Tok::Op && (next.text == "," || next.text == ")");
            plain = plain || IsStmtEndToken(next);
            Sym* sym = FindVar(t.text);
            bool isResult = proc_->isFunction && t.text == proc_->name && !FindLocal(t.text);
            if (plain && !isResult && !IsLiteralWord(t.text) && (sym || (!procIndex_.count(t.text) && FindBuiltin(t.text) < 0))) {
                if (!sym) sym = &Implicit(t, t.line);
                if (sym->kind == SymKind::Var) {
                    if (prm.type != VT::Empty && (sym->type != prm.type || sym->isArray != prm.isArray || sym->record != prm.record))
                        Fail(Err::ByRefMismatch, t.spelling);
                    CheckSuffix(t, sym->type);
                    Advance();
                    Emit(Op::Ref, {sym->scope, sym->slot});
                    return;
                }
            }
            if (sym && sym->kind == SymKind::Var && sym->isArray && AtWholeArray() && ArgEndAt(p_ + 3)) {  // a(): the array
                if (prm.type != VT::Empty && (sym->type != prm.type || !prm.isArray || sym->record != prm.record))
                    Fail(Err::ByRefMismatch, t.spelling);
                CheckSuffix(t, sym->type);
                Advance();
                Advance();
                Advance();
                Emit(Op::Ref, {sym->scope, sym->slot});
                return;
            }
            if (sym && sym->kind == SymKind::Var && next.kind == Tok::Op && next.text == "(" && (sym->isArray || sym->type == VT::Empty)) {
                size_t close = MatchingParen(p_ + 1);
                const Token& after = close ? toks_[close + 1] : next;
                if (close && ((after.kind == Tok::Op && (after.text == "," || after.text == ")")) || IsStmtEndToken(after))) {
                    if (prm.type != VT::Empty && sym->type != prm.type) Fail(Err::ByRefMismatch, t.spelling);
                    Advance();
                    int n = Indices();
                    Emit(Op::RefElem, {sym->scope, sym->slot, n});
                    return;
                }
            }
            // A field (r.x, a(i).x, r.v(2), .x inside With) as the whole argument: by
            // reference when it has the parameter's type, else (below) a converted copy.
            bool recordBase = (sym && sym->kind == SymKind::Var && sym->record >= 0) || IsWithName(t) ||
                              (isResult && proc_->retRecord >= 0);
            if (recordBase && AtFieldArgument()) {
                size_t savePos = p_, saveCode = prog_.code.size();
                int saveDepth = depth_, saveMax = maxDepth_;
                bool savePending = pendingStmt_;
                Target tg = ParseTarget();
                const Chain& c = tg.chain;
                bool sameType = prm.type == VT::Empty || (c.type == prm.type && c.typeRecord == prm.record);
                bool fits = (prm.type == VT::Empty && !prm.isArray) || (c.isArray == prm.isArray && sameType);
                if (tg.isMember && fits) return FinishRef(tg);
                p_ = savePos;
                Truncate(saveCode);
                depth_ = saveDepth;
                maxDepth_ = saveMax;
                pendingStmt_ = savePending;
            }
        }
        if (prm.isArray) Fail(Err::ByRefMismatch, Cur().kind == Tok::Name ? Cur().spelling : prm.name);
        Expression();
    }

    // The name here is followed by "()": the whole array.
    bool AtWholeArray() const {
        return Ahead(1).kind == Tok::Op && Ahead(1).text == "(" && Ahead(2).kind == Tok::Op && Ahead(2).text == ")";
    }

    // An argument ends at token k (a comma, a closing parenthesis or the statement's end).
    bool ArgEndAt(size_t k) const {
        const Token& t = toks_[std::min(k, toks_.size() - 1)];
        return (t.kind == Tok::Op && (t.text == "," || t.text == ")")) || IsStmtEndToken(t);
    }

    // The argument from here is a name with fields and indices only (r.a(2).x), up to the
    // argument's end.
    bool AtFieldArgument() const {
        size_t k = p_ + 1;
        bool dot = false;
        for (;;) {
            const Token& t = toks_[k];
            if (t.kind == Tok::Op && SameText(t.text, ".") && toks_[k + 1].kind == Tok::Name) {
                dot = true;
                k += 2;
            } else if (t.kind == Tok::Op && SameText(t.text, "(")) {
                size_t close = MatchingParen(k);
                if (!close) return false;
                k = close + 1;
            } else {
                break;
            }
        }
        const Token& end = toks_[k];
        return dot && ((end.kind == Tok::Op && (end.text == "," || end.text == ")")) || IsStmtEndToken(end));
    }

    int BuiltinArgs(int builtin, bool parens) {
        int argc = 0;
        if (AtArgEnd(parens)) return 0;
        for (;;) {
            if (AtOp(",") || AtArgEnd(parens)) Emit(Op::PushMissing);
            else Expression();
            if (++argc > kMaxArgs) Fail(Err::ArgCount, GetBuiltin(builtin).name);
            if (AtArgEnd(parens)) break;
            ExpectOp(",");
        }
        return argc;
    }

    void CheckBuiltinArgs(int builtin, int argc, const std::string& shown) {
        const Builtin& b = GetBuiltin(builtin);
        if (argc < b.minArgs || argc > b.maxArgs) Fail(Err::ArgCount, shown);
    }

    void PrintStatement() {
        bool file = false;
        if (AcceptOp("#")) {
            FileNumber(0);
            file = true;
            if (!AtStmtEnd()) ExpectOp(",");
        }
        bool newline = true;
        while (!AtStmtEnd()) {
            newline = true;
            if (AcceptOp(";")) { newline = false; continue; }
            if (AcceptOp(",")) { Emit(Op::PrintZone); newline = false; continue; }
            if ((At("tab") || At("spc")) && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "(")) {
                bool tab = At("tab");
                Advance();
                Advance();
                Expression();
                ExpectOp(")");
                Emit(tab ? Op::PrintTab : Op::PrintSpc);
            } else {
                Expression();
                Emit(Op::PrintItem);
            }
            if (!AtStmtEnd() && !AtOp(";") && !AtOp(",")) Unexpected();
        }
        if (newline) Emit(Op::PrintEnd);
        if (file) Emit(Op::FileDeselect);
        EndStatement();
    }

    // "#n" (the # optional where Basic allows it): selects file n for the items that follow.
    void FileNumber(int use) {
        Expression();
        Emit(Op::FileSelect, {use});
    }

    bool AtFileStatement(const char* w) const {
        if (!At(w) || FindVarConst(Cur().text) || procIndex_.count(Cur().text)) return false;
        const Token& n = Ahead(1);
        return n.kind == Tok::Op && n.text == "#";
    }
    Sym* FindVarConst(const std::string& name) const {
        auto* self = const_cast<Compiler*>(this);
        return self->FindVar(name);
    }

    // Open path For Input|Output|Append|Binary|Random [Access ...] [Shared | Lock ...]
    //      As [#]n [Len = size]
    void OpenStatement() {
        BeginStatement();
        Advance();
        Expression();
        Expect("for", "For");
        static const char* kModes[] = {"input", "output", "append", "binary", "random"};
        int mode = -1;
        for (int k = 0; k < 5; ++k)
            if (Accept(kModes[k])) mode = k;
        if (mode < 0) Fail(Err::Expected, "Input, Output, Append, Binary or Random");
        if (Accept("access")) {
            if (!Accept("read") && !Accept("write")) Fail(Err::Expected, "Read or Write");
            Accept("write");
        }
        if (!Accept("shared") && Accept("lock")) {
            if (!Accept("read") && !Accept("write")) Fail(Err::Expected, "Read or Write");
            Accept("write");
        }
        Expect("as", "As");
        AcceptOp("#");
        Expression();
        if (At("len")) {
            Advance();
            ExpectOp("=");
            Expression();
        } else {
            Emit(Op::PushMissing);
        }
        Emit(Op::FileOpen, {mode});
        EndStatement();
    }

    // Close [[#]n, ...]
    void CloseStatement() {
        BeginStatement();
        Advance();
        if (AtStmtEnd()) {
            Emit(Op::FileClose, {1});
            return EndStatement();
        }
        for (;;) {
            AcceptOp("#");
            Expression();
            Emit(Op::FileClose, {0});
            if (!AcceptOp(",")) break;
        }
        EndStatement();
    }

    // Write #n, a, b ...: the values quoted and separated by commas, one line.
    void WriteStatement() {
        BeginStatement();
        Advance();
        ExpectOp("#");
        FileNumber(0);
        if (AtStmtEnd() || (AcceptOp(",") && AtStmtEnd())) {
            Emit(Op::PushEmpty);
            Emit(Op::WriteItem, {2});
        } else {
            for (;;) {
                Expression();
                bool last = !AtOp(",");
                Emit(Op::WriteItem, {last ? 1 : 0});
                if (last) break;
                Advance();
            }
        }
        Emit(Op::FileDeselect);
        EndStatement();
    }

    // Input #n, var, ... | Line Input #n, var
    void InputStatement(bool line) {
        BeginStatement();
        Advance();
        if (line) Advance();
        ExpectOp("#");
        FileNumber(1);
        ExpectOp(",");
        for (;;) {
            TargetRef();
            Emit(Op::InputItem, {line ? 1 : 0});
            if (line || !AcceptOp(",")) break;
        }
        Emit(Op::FileDeselect);
        EndStatement();
    }

    // Get #n, [position], var | Put #n, [position], var
    void GetPutStatement(bool put) {
        BeginStatement();
        Advance();
        ExpectOp("#");
        FileNumber(2);
        ExpectOp(",");
        if (AtOp(",")) Emit(Op::PushMissing);
        else Expression();
        ExpectOp(",");
        TargetRef();
        Emit(put ? Op::FilePut : Op::FileGet);
        Emit(Op::FileDeselect);
        EndStatement();
    }

    // Seek #n, position
    void SeekStatement() {
        BeginStatement();
        Advance();
        ExpectOp("#");
        FileNumber(3);
        ExpectOp(",");
        Expression();
        Emit(Op::FileSeek);
        Emit(Op::FileDeselect);
        EndStatement();
    }

    // Name old As new
    void NameStatement() {
        BeginStatement();
        Advance();
        Expression();
        Expect("as", "As");
        Expression();
        Emit(Op::FileRename);
        EndStatement();
    }

    // EOF(n), LOF(n), Loc(n), FreeFile[(range)], Seek(n), Input(count, [#]n)
    bool FileFunction() {
        static const char* kNames[] = {"eof", "lof", "loc", "freefile", "seek", "input"};
        int kind = -1;
        for (int k = 0; k < 6; ++k)
            if (Cur().text == kNames[k]) kind = k;
        if (kind < 0 || FindVar(Cur().text) || procIndex_.count(Cur().text)) return false;
        if (Cur().suffix && !(kind == 5 && Cur().suffix == '$')) Fail(Err::SuffixConflict, Cur().spelling);
        std::string shown = Cur().spelling;
        Advance();
        int argc = 0;
        if (AcceptOp("(")) {
            if (!AtOp(")")) {
                for (;;) {
                    AcceptOp("#");
                    Expression();
                    ++argc;
                    if (AcceptOp(")")) break;
                    ExpectOp(",");
                    if (argc >= 2) Fail(Err::ArgCount, shown);
                }
            } else {
                Advance();
            }
        }
        int need = kind == 5 ? 2 : kind == 3 ? -1 : 1;
        if (need >= 0 ? argc != need : argc > 1) Fail(Err::ArgCount, shown);
        if (kind == 3 && argc == 0) {
            Emit(Op::PushInt, {0});
            argc = 1;
        }
        Emit(Op::FileFunc, {kind, argc});
        return true;
    }

    // If cond Then ... [ElseIf cond Then ...] [Else ...] End If, or the one-line form.
    void IfStatement() {
        int line = Cur().line;
        BeginStatement();
        Advance();
        Expression();
        Expect("then", "Then");
        int skip = EmitJump(Op::JumpIfFalse);
        if (!AtLineEnd() && !AtOp(":")) return SingleLineIf(skip);
        if (AtOp(":") && !IsStmtEndToken(Ahead(1))) return SingleLineIf(skip);
        EndStatement();
        Block open{BlockKind::If, line, {}};
        blocks_.push_back(open);
        std::vector<int> ends;
        for (;;) {
            BlockUntil({"elseif", "else", "_if"}, line, "End If", "If");
            if (At("elseif")) {
                ends.push_back(EmitJump(Op::Jump));
                Patch(skip, Here());
                BeginStatement();
                Advance();
                Expression();
                Expect("then", "Then");
                skip = EmitJump(Op::JumpIfFalse);
                EndStatement();
                continue;
            }
            if (At("else")) {
                ends.push_back(EmitJump(Op::Jump));
                Patch(skip, Here());
                skip = -1;
                Advance();
                EndStatement();
                BlockUntil({"_if"}, line, "End If", "If");
            }
            break;
        }
        Advance();
        Advance();
        blocks_.pop_back();
        if (skip >= 0) Patch(skip, Here());
        for (int at : ends) Patch(at, Here());
        EndStatement();
    }

    void SingleLineIf(int skip) {
        bool outer = singleLineIf_;
        singleLineIf_ = true;
        // "If x Then 20" jumps to line 20.
        if (Cur().kind == Tok::Number) {
            gotos_.push_back({Cur().spelling, {EmitJump(Op::Jump), Cur().line}});
            Advance();
        } else {
            InlineStatements();
        }
        if (At("else")) {
            int end = EmitJump(Op::Jump);
            Patch(skip, Here());
            Advance();
            if (Cur().kind == Tok::Number) {
                gotos_.push_back({Cur().spelling, {EmitJump(Op::Jump), Cur().line}});
                Advance();
            } else {
                InlineStatements();
            }
            Patch(end, Here());
        } else {
            Patch(skip, Here());
        }
        singleLineIf_ = outer;
        if (!outer) {
            if (At("end") && IsWord(Ahead(1), "if")) { Advance(); Advance(); }
            EndStatement();
        }
    }

    void InlineStatements() {
        while (!AtLineEnd() && !At("else")) {
            if (AtOp(":")) { Advance(); continue; }
            if (At("end") && IsWord(Ahead(1), "if")) return;
            Statement();
            if (!singleLineIf_) return;
        }
    }

    // For v = a To b [Step c] ... Next [v]  |  For Each v In arr ... Next [v]
    void ForStatement() {
        int line = Cur().line;
        BeginStatement();
        Advance();
        if (Accept("each")) return ForEachStatement(line);
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "variable");
        Target v = ParseTarget();
        if (v.isElem || v.isMember) Fail(Err::Expected, "simple variable");
        ExpectOp("=");
        Expression();
        Emit(Op::Store, {v.scope, v.slot});
        Expect("to", "To");
        int temp = NewLocalSlot(Value());
        NewLocalSlot(Value());
        Expression();
        Emit(Op::Store, {0, temp});
        if (Accept("step")) Expression();
        else Emit(Op::PushInt, {1});
        Emit(Op::Store, {0, temp + 1});
        int init = Here();
        Emit(Op::ForInit, {v.scope, v.slot, temp, 0});
        EndStatement();
        int body = Here();
        blocks_.push_back({BlockKind::For, line, {}});
        BlockUntil({"next"}, line, "Next", "For");
        BeginStatement();
        bool more = NextClause(v.name);
        Emit(Op::ForNext, {v.scope, v.slot, temp, body});
        Patch(init + 4, Here());
        for (int at : blocks_.back().exits) Patch(at, Here());
        blocks_.pop_back();
        if (!more) EndStatement();
    }

    // "Next", "Next i" or "Next j, i" (which also closes the enclosing For).
    // Answers true when it left a "Next" for the enclosing loop.
    bool NextClause(const std::string& var) {
        Advance();
        if (Cur().kind == Tok::Name && !AtStmtEnd()) {
            if (Cur().text != var) Fail(Err::ForVarMismatch, Cur().spelling);
            Advance();
            if (AtOp(",")) {
                toks_[p_].kind = Tok::Name;
                toks_[p_].text = "next";
                toks_[p_].keyword = true;
                toks_[p_].spelling = "Next";
                return true;
            }
        }
        return false;
    }

    void ForEachStatement(int line) {
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "variable");
        Target v = ParseTarget();
        if (v.isElem || v.isMember) Fail(Err::Expected, "simple variable");
        Expect("in", "In");
        int temp = NewLocalSlot(Value());
        NewLocalSlot(Value());
        Expression();
        Emit(Op::ForEachInit, {temp});
        int top = Here();
        pendingStmt_ = false;
        Emit(Op::ForEachNext, {v.scope, v.slot, temp, 0});
        EndStatement();
        blocks_.push_back({BlockKind::For, line, {}});
        BlockUntil({"next"}, line, "Next", "For");
        BeginStatement();
        bool more = NextClause(v.name);
        Emit(Op::Jump, {top});
        Patch(top + 4, Here());
        for (int at : blocks_.back().exits) Patch(at, Here());
        blocks_.pop_back();
        if (!more) EndStatement();
    }

    // Do [While|Until c] ... Loop [While|Until c]
    void DoStatement() {
        int line = Cur().line;
        BeginStatement();
        Advance();
        int top = Here();
        int exitTest = -1;
        if (At("while") || At("until")) {
            bool until = At("until");
            Advance();
            Expression();
            exitTest = EmitJump(until ? Op::JumpIfTrue : Op::JumpIfFalse);
        } else {
            pendingStmt_ = false;  // a bare Do neither tests nor jumps: no step
        }
        EndStatement();
        blocks_.push_back({BlockKind::Do, line, {}});
        BlockUntil({"loop"}, line, "Loop", "Do");
        BeginStatement();
        Advance();
        if (At("while") || At("until")) {
            bool until = At("until");
            Advance();
            Expression();
            Emit(until ? Op::JumpIfFalse : Op::JumpIfTrue, {top});
        } else {
            Emit(Op::Jump, {top});
        }
        if (exitTest >= 0) Patch(exitTest, Here());
        for (int at : blocks_.back().exits) Patch(at, Here());
        blocks_.pop_back();
        EndStatement();
    }

    void WhileStatement() {
        int line = Cur().line;
        BeginStatement();
        Advance();
        int top = Here();
        Expression();
        int exitTest = EmitJump(Op::JumpIfFalse);
        EndStatement();
        blocks_.push_back({BlockKind::While, line, {}});
        BlockUntil({"wend"}, line, "Wend", "While");
        BeginStatement();
        Advance();
        Emit(Op::Jump, {top});
        Patch(exitTest, Here());
        blocks_.pop_back();
        EndStatement();
    }

    // Select Case x / Case a, b To c, Is > d / Case Else / End Select
    void SelectStatement() {
        int line = Cur().line;
        BeginStatement();
        Advance();
        Expect("case", "Case");
        int temp = NewLocalSlot(Value());
        Expression();
        Emit(Op::Store, {0, temp});
        EndStatement();
        Block open{BlockKind::Select, line, {}};
        blocks_.push_back(open);
        std::vector<int> ends;
        int next = -1;
        // Only comments and blank lines may come before the first Case.
        while (Cur().kind == Tok::Newline || AtOp(":")) Advance();
        if (!At("case") && !(At("end") && IsWord(Ahead(1), "select"))) Fail(Err::Expected, "Case");
        while (At("case")) {
            if (next >= 0) {
                ends.push_back(EmitJump(Op::Jump));
                Patch(next, Here());
                next = -1;
            }
            if (IsWord(Ahead(1), "else")) {
                Advance();
                Advance();
                EndStatement();
                BlockUntil({"_select"}, line, "End Select", "Select Case");
                break;
            }
            BeginStatement();
            Advance();
            std::vector<int> matched;
            for (;;) {
                Emit(Op::Load, {0, temp});
                if (Accept("is")) {
                    const BinaryOperator* b = BinaryOperatorAt(Cur());
                    if (!b || b->precedence != kComparePrecedence || b->op == Op::Like) Fail(Err::Expected, "comparison operator");
                    Advance();
                    Operators(kConcatPrecedence);
                    EmitCompare(b->op);
                } else {
                    Expression();
                    if (Accept("to")) {
                        if (compareText_) {
                            // Under Option Compare Text: value >= lo And value <= hi, each
                            // comparison without regard to case.
                            EmitCompare(Op::Ge);
                            Emit(Op::Load, {0, temp});
                            Expression();
                            EmitCompare(Op::Le);
                            Emit(Op::And);
                        } else {
                            Expression();
                            Emit(Op::CaseRange);
                        }
                    } else {
                        EmitCompare(Op::Eq);
                    }
                }
                matched.push_back(EmitJump(Op::JumpIfTrue));
                if (!AcceptOp(",")) break;
            }
            next = EmitJump(Op::Jump);
            for (int at : matched) Patch(at, Here());
            EndStatement();
            BlockUntil({"case", "_select"}, line, "End Select", "Select Case");
        }
        if (!(At("end") && IsWord(Ahead(1), "select"))) {
            FailAt(Cur().line, Err::BlockNotClosed, "End Select", "Select Case", std::to_string(line));
            throw SyntaxError{};
        }
        Advance();
        Advance();
        if (next >= 0) Patch(next, Here());
        for (int at : ends) Patch(at, Here());
        blocks_.pop_back();
        EndStatement();
    }

    void ExitStatement() {
        BeginStatement();
        Advance();
        if (Accept("sub") || Accept("function")) {
            const char* kind = toks_[p_ - 1].text == "sub" ? "Sub" : "Function";
            if ((kind[0] == 'S') == proc_->isFunction) FailAt(Cur().line, Err::ExitOutside, kind, kind);
            exitProc_.push_back(EmitJump(Op::Jump));
            return EndStatement();
        }
        bool isFor = At("for");
        if (!isFor && !At("do")) Fail(Err::Expected, "Sub, Function, For or Do");
        Advance();
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            if ((isFor && it->kind == BlockKind::For) || (!isFor && it->kind == BlockKind::Do)) {
                it->exits.push_back(EmitJump(Op::Jump));
                return EndStatement();
            }
        }
        Fail(Err::ExitOutside, isFor ? "For" : "Do", isFor ? "For...Next" : "Do...Loop");
    }

    // ReDim's "(bounds, ...)": two values per dimension; answers the count.
    int ReDimBounds() {
        ExpectOp("(");
        int n = 0;
        for (;;) {
            if (++n > kMaxDims) Fail(Err::TooManyDimensions);
            Expression();
            // A bound without "To" is the upper one; Missing stands for the base.
            if (Accept("to")) Expression();
            else Emit(Op::PushMissing);
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
        return n;
    }

    // The array field a ReDim or Erase names (r.d, a(i).d, .d inside With, F.d in Function
    // F): emits a reference to its cell. False, with nothing consumed, when the name starts
    // no field of a record.
    bool ArrayFieldRef(Chain& c, bool bounds) {
        const Token& t = Cur();
        if (IsWithName(t)) {
            const WithObject& w = WithOf(t);
            Advance();
            EmitWithObject(w, true);
            c = FieldChain(w.record, true, false, bounds);
        } else {
            bool dot = Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".");
            if (proc_->isFunction && t.text == proc_->name && !FindLocal(t.text)) {
                if (!dot || proc_->retRecord < 0) return false;
                CheckSuffix(t, proc_->retType);
                Advance();
                Emit(Op::Ref, {0, proc_->resultSlot});
                c = FieldChain(proc_->retRecord, true, false, bounds);
            } else {
                Sym* sym = FindVar(t.text);
                if (!sym || sym->kind != SymKind::Var || sym->record < 0) return false;
                if (!dot && sym->isArray && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "(")) {
                    size_t close = MatchingParen(p_ + 1);
                    dot = close && toks_[close + 1].kind == Tok::Op && toks_[close + 1].text == ".";
                }
                if (!dot) return false;
                CheckSuffix(t, sym->type);
                Advance();
                if (AtOp("(")) {
                    int n = Indices();
                    Emit(Op::RefElem, {sym->scope, sym->slot, n});
                } else if (sym->isArray) {
                    Fail(Err::NotAssignable, t.spelling);
                } else {
                    Emit(Op::Ref, {sym->scope, sym->slot});
                }
                c = FieldChain(sym->record, true, false, bounds);
            }
        }
        if (!c.isArray) Fail(Err::Expected, "array");
        return true;
    }

    void ReDimStatement() {
        BeginStatement();
        Advance();
        bool preserve = Accept("preserve");
        for (;;) {
            if (Cur().kind != Tok::Name || Cur().keyword) Fail(Err::Expected, "array name");
            Chain field;
            if (ArrayFieldRef(field, true)) {
                int n = ReDimBounds();
                if (Accept("as")) {
                    VT declared = TypeName();
                    if (declared != field.type || (declared == VT::Record && lastRecord_ != field.typeRecord))
                        Fail(Err::Duplicate, field.last);
                }
                int32_t code = field.type == VT::Record ? 100 + field.typeRecord : static_cast<int32_t>(field.type);
                Emit(Op::ReDimInd, {n, preserve ? 1 : 0, code});
                if (!AcceptOp(",")) break;
                continue;
            }
            const Token& t = Cur();
            int line = t.line;
            std::string name = t.text, spelling = t.spelling;
            Sym* sym = FindVar(name);
            Advance();
            if (AtOp(".")) Fail(Err::UnexpectedToken, "'.'");
            int n = ReDimBounds();
            VT type = sym ? sym->type : SuffixType(t.suffix);
            int record = sym ? sym->record : -1;
            if (Accept("as")) {
                VT declared = TypeName();
                if (declared == VT::Record) record = lastRecord_;
                if (sym && sym->type != declared) Fail(Err::Duplicate, spelling);
                type = declared;
            }
            if (!sym) {
                if (explicit_) Fail(Err::VariableNotDefined, spelling);
                Value init;
                init.t = VT::Array;
                init.a = nullptr;
                init.fixed = true;
                sym = &Declare(name, spelling, type, true, init, false, false, line);
                sym->record = record;
            } else if (sym->kind == SymKind::Const || (!sym->isArray && sym->type != VT::Empty)) {
                Fail(Err::NotAssignable, spelling);
            }
            // Record elements are coded as 100 + their record type.
            int32_t code = type == VT::Record ? 100 + record : static_cast<int32_t>(type);
            Emit(Op::ReDim, {sym->scope, sym->slot, n, preserve ? 1 : 0, code});
            if (!AcceptOp(",")) break;
        }
        EndStatement();
    }

    void EraseStatement() {
        BeginStatement();
        Advance();
        for (;;) {
            if (Cur().kind != Tok::Name) Fail(Err::Expected, "array name");
            Chain field;
            if (ArrayFieldRef(field, false)) {
                Emit(Op::EraseInd);
                if (!AcceptOp(",")) break;
                continue;
            }
            Sym* sym = FindVar(Cur().text);
            if (!sym || sym->kind != SymKind::Var) Fail(explicit_ || !sym ? Err::VariableNotDefined : Err::NotAssignable, Cur().spelling);
            Advance();
            Emit(Op::Erase, {sym->scope, sym->slot});
            if (!AcceptOp(",")) break;
        }
        EndStatement();
    }

    // ---- expressions, lowest precedence first --------------------------------------------

    struct DepthGuard {
        Compiler& c;
        explicit DepthGuard(Compiler& cc) : c(cc) {
            if (++c.exprDepth_ > kMaxExprDepth) {
                c.exprDepth_ = 0;
                c.Fail(Err::TooComplex);
            }
        }
        ~DepthGuard() {
            if (c.exprDepth_ > 0) --c.exprDepth_;
        }
    };

    void Expression() {
        DepthGuard guard(*this);
        Operators(1);
    }

    // An operand, then the binary operators of precedence `min` and above (Operators.h):
    // each one's right operand takes only the operators that bind tighter than it.
    void Operators(int min) {
        if (min <= kNotPrecedence && At("not")) {
            Advance();
            DepthGuard guard(*this);
            Operators(kNotPrecedence);
            Emit(Op::Not);
        } else {
            Unary();
        }
        for (;;) {
            const BinaryOperator* b = BinaryOperatorAt(Cur());
            if (!b || b->precedence < min) return;
            Advance();
            Operators(b->precedence + 1);
            if (b->op == Op::Like) Emit(Op::Like, {compareText_ ? 1 : 0});
            else if (b->precedence == kComparePrecedence) EmitCompare(b->op);
            else Emit(b->op);
        }
    }

    // A comparison; under Option Compare Text strings compare without regard to case.
    void EmitCompare(Op op) {
        if (compareText_ && !constMode_) Emit(Op::CmpText, {static_cast<int32_t>(op)});
        else Emit(op);
    }

    void Unary() {
        if (AcceptOp("-")) {
            DepthGuard guard(*this);
            Unary();
            Emit(Op::Neg);
            return;
        }
        if (AcceptOp("+")) {
            DepthGuard guard(*this);
            Unary();
            return;
        }
        Power();
    }

    void Power() {
        Primary();
        while (AcceptOp("^")) {
            // The exponent may carry its own sign: 2 ^ -1.
            if (AcceptOp("-")) {
                DepthGuard guard(*this);
                Primary();
                Emit(Op::Neg);
            } else {
                AcceptOp("+");
                Primary();
            }
            Emit(Op::Pow);
        }
    }

    void Primary() {
        const Token& t = Cur();
        switch (t.kind) {
            case Tok::Number: PushValue(t.value); Advance(); return;
            case Tok::String: PushValue(Value::Str(t.text)); Advance(); return;
            case Tok::Op:
                if (SameText(t.text, "(")) {
                    Advance();
                    Expression();
                    ExpectOp(")");
                    return;
                }
                if (AtStmtEnd()) Fail(Err::ExpectedExpression);
                Unexpected();
            case Tok::Name: return NameExpr();
            case Tok::Error: Unexpected();
            default: Fail(Err::ExpectedExpression);
        }
    }

    void NameExpr() {
        const Token& t = Cur();
        valueRecord_ = -1;
        if (IsWithName(t)) {
            const WithObject& w = WithOf(t);
            Advance();
            EmitWithObject(w, false);
            valueRecord_ = FieldChain(w.record, false).record;
            return;
        }
        if (SameText(t.text, "true") || SameText(t.text, "false")) {
            PushValue(Value::Bool(SameText(t.text, "true")));
            Advance();
            return;
        }
        if (SameText(t.text, "empty")) { Emit(Op::PushEmpty); Advance(); return; }
        if (t.keyword && t.text != "print") {
            if (AtStmtEnd()) Fail(Err::ExpectedExpression);
            Unexpected();
        }
        Sym* sym = FindVar(t.text);
        bool isResult = proc_ && proc_->isFunction && t.text == proc_->name && !FindLocal(t.text);
        if (sym && sym->kind == SymKind::Const) {
            CheckSuffix(t, sym->type);
            PushValue(sym->constVal);
            Advance();
            return;
        }
        if (constMode_) {
            int b = BuiltinOf(t);
            if (b < 0 || sym) Fail(Err::ConstRequired);
            return BuiltinCall(b);
        }
        if (!sym && IsLibraryModule(t.text) && !procIndex_.count(t.text) && Ahead(1).kind == Tok::Op && Ahead(1).text == "." &&
            Ahead(2).kind == Tok::Name)
            return QualifiedLibraryCall();
        if (sym) {
            CheckSuffix(t, sym->type);
            if (sym->isArray && AtWholeArray()) {  // a(): the whole array
                Advance();
                Advance();
                Advance();
                Emit(Op::Load, {sym->scope, sym->slot});
                return;
            }
            Advance();
            if (AtOp("(")) {
                if (!sym->isArray && sym->type != VT::Empty) Fail(Err::NotDefined, t.spelling);
                int n = Indices();
                Emit(Op::LoadElem, {sym->scope, sym->slot, n});
                valueRecord_ = FieldChain(sym->record, false).record;
                return;
            }
            Emit(Op::Load, {sym->scope, sym->slot});
            if (!sym->isArray) valueRecord_ = FieldChain(sym->record, false).record;
            return;
        }
        if (isResult && !(Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "("))) {
            CheckSuffix(t, proc_->retType);
            Advance();
            Emit(Op::Load, {0, proc_->resultSlot});
            valueRecord_ = FieldChain(proc_->retRecord, false).record;
            return;
        }
        auto it = procIndex_.find(t.text);
        if (it != procIndex_.end()) {
            const Proc& P = prog_.procs[it->second];
            std::string shown = t.spelling;
            if (!P.isFunction) Fail(Err::FunctionNotValue, shown);
            Advance();
            int argc = 0;
            if (AcceptOp("(")) {
                argc = ProcArgs(it->second, true, false);
                ExpectOp(")");
            } else {
                argc = FillMissing(it->second, 0);
            }
            Emit(P.isApp ? Op::CallApp : Op::Call, {it->second, argc});
            valueRecord_ = FieldChain(prog_.procs[it->second].retRecord, false).record;
            return;
        }
        if (SameText(t.text, "dialog") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "(") && !procIndex_.count("dialog")) {
            Advance();
            Advance();
            DialogRecord();
            ExpectOp(")");
            return;
        }
        if (FileFunction()) return;
        int b = BuiltinOf(t);
        if (b >= 0 && SameText(t.text, "err") && Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, ".")) {
            Advance();
            b = ErrMember();
        }
        if (b >= 0) return BuiltinCall(b);
        if (Ahead(1).kind == Tok::Op && SameText(Ahead(1).text, "(")) Fail(Err::NotDefined, t.spelling);
        Sym& s = Implicit(t, t.line);
        Advance();
        Emit(Op::Load, {s.scope, s.slot});
    }

    // Module.Function (VBA.Left$, Math.Sqr, VBA.Strings.InStr): always the library's function,
    // whatever the script itself names so.
    void QualifiedLibraryCall() {
        while (Cur().kind == Tok::Name && IsLibraryModule(Cur().text) && Ahead(1).kind == Tok::Op && Ahead(1).text == "." &&
               Ahead(2).kind == Tok::Name) {
            Advance();
            Advance();
        }
        if (FileFunction()) return;
        int b = BuiltinOf(Cur());
        if (b < 0) Fail(Err::NotDefined, Cur().spelling);
        BuiltinCall(b);
    }

    // The built-in a name calls: Date$ and Time$ are functions of their own (text, where
    // Date and Time answer Dates).
    int BuiltinOf(const Token& t) {
        if (t.suffix == '$') {
            int b = FindBuiltin(t.text + "$");
            if (b >= 0) return b;
        }
        return FindBuiltin(t.text);
    }

    void BuiltinCall(int b) {
        const Token& t = Cur();
        std::string shown = t.spelling;
        const std::string name = GetBuiltin(b).name;
        bool ownDollar = !name.empty() && name.back() == '$';
        if (t.suffix && !(t.suffix == '$' && (GetBuiltin(b).dollar || ownDollar))) Fail(Err::SuffixConflict, shown);
        Advance();
        int argc = 0;
        if (AcceptOp("(")) {
            argc = BuiltinArgs(b, true);
            ExpectOp(")");
        }
        CheckBuiltinArgs(b, argc, shown);
        Emit(Op::CallBuiltin, {b, argc});
    }
};

}  // namespace

bool CompileProgram(const std::string& source, Program& prog, std::vector<Diagnostic>& diags) {
    prog = Program();
    Compiler c(source, prog, diags);
    bool ok = c.Run();
    std::stable_sort(diags.begin(), diags.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return ok;
}

}  // namespace basic
