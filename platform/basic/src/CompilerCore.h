// The compiler, one class in files by role (Compile*.cpp: code generation, the first pass,
// declarations, procedures, statements, control flow, assignments, calls, file statements,
// With, dialog blocks, expressions; Compiler.cpp the entry, reporting and the module level):
// the symbols, the blocks and the class they share. It reads the scanner's tokens through
// the TokenCursor it is built on, tests words by their codes (Keywords.h), chooses a
// statement by a switch on its first word's code, and climbs the one table of binary
// operators (Operators.h).
#pragma once

#include "Compiler.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

#include "Builtins.h"
#include "Dialog.h"
#include "Lexer.h"
#include "Objects.h"
#include "Operators.h"
#include "Preprocess.h"
#include "SymbolIndex.h"
#include "TokenCursor.h"

namespace basic::compiler {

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
    int autoNew = -1;  // Dim x As New Collection: the class made when first used while Nothing
    int cls = -1;      // declared As a class of the project: its index in Program::classes
    bool field = false;  // a field of the class whose procedure is being compiled
    Value constVal;
};

// The names visible in each scope, kept after compiling for watch expressions
// (CompileWatch.cpp): module level, and each procedure's own.
struct Scopes {
    std::unordered_map<std::string, Sym> module;
    std::vector<std::unordered_map<std::string, Sym>> procs;  // by procedure (empty: none kept)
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
inline bool IsLiteralWord(Kw w) { return w == Kw::True || w == Kw::False || w == Kw::Empty || w == Kw::Null || w == Kw::Nothing; }

// The library's module names, which may qualify a library function (VBA.Left$, Math.Sqr).
inline bool IsLibraryModule(const std::string& w) {
    static const std::set<std::string> kModules = {"vba", "conversion", "datetime", "filesystem", "financial",
                                                   "information", "interaction", "math", "strings"};
    return kModules.count(w) > 0;
}

// The library's Enum types (As VbVarType ...): Longs.
inline bool IsLibraryEnum(const std::string& w) {
    static const std::set<std::string> kEnums = {"vbvartype", "vbmsgboxresult", "vbmsgboxstyle", "vbcomparemethod",
                                                 "vbdayofweek", "vbfirstweekofyear", "vbtristate", "vbstrconv",
                                                 "vbfileattribute", "vbappwinstyle", "vbcalltype", "vbdatetimeformat"};
    return kEnums.count(w) > 0;
}

// The type a DefInt ... word gives its letters; VT::Null: the word is none.
inline VT DefTypeOf(Kw w) {
    switch (w) {
        case Kw::DefBool: return VT::Boolean;
        case Kw::DefByte: return VT::Byte;
        case Kw::DefInt: return VT::Integer;
        case Kw::DefLng: return VT::Long;
        case Kw::DefCur: return VT::Currency;
        case Kw::DefDbl: return VT::Double;
        case Kw::DefSng: return VT::Single;
        case Kw::DefDate: return VT::Date;
        case Kw::DefStr: return VT::String;
        case Kw::DefObj: return VT::Object;
        case Kw::DefVar: return VT::Empty;
        default: return VT::Null;
    }
}

// The type an As names when it is no Type or Enum of the script; VT::Null: none.
inline VT BuiltinTypeOf(Kw w) {
    switch (w) {
        case Kw::Integer: return VT::Integer;
        case Kw::Byte: return VT::Byte;
        case Kw::Long: return VT::Long;
        case Kw::Single: return VT::Single;
        case Kw::Double: return VT::Double;
        case Kw::Currency: return VT::Currency;
        case Kw::String: return VT::String;
        case Kw::Boolean: return VT::Boolean;
        case Kw::Variant: case Kw::Any: return VT::Empty;
        case Kw::Date: return VT::Date;
        case Kw::Object: case Kw::Collection: case Kw::Dictionary: return VT::Object;
        // A pointer-sized integer: a Long on 32-bit builds; on 64-bit ones LongPtr and
        // LongLong are held as Doubles (exact to 2^53, which every address is).
        case Kw::LongPtr: return sizeof(void*) == 8 ? VT::Double : VT::Long;
        case Kw::LongLong: return sizeof(void*) == 8 ? VT::Double : VT::Null;
        default: return VT::Null;
    }
}

inline VT SuffixType(char s) {
    switch (s) {
        case '%': return VT::Integer;
        case '&': return VT::Long;
        case '!': return VT::Single;
        case '#': return VT::Double;
        case '@': return VT::Currency;
        case '$': return VT::String;
        default: return VT::Empty;
    }
}

// The cursor reads toks_, which ExpandWith may replace (the same vector, other contents).
class Compiler : private TokenCursor {
   public:
    Compiler(const std::string& src, Program& prog, std::vector<Diagnostic>& diags)
        : prog_(prog), diags_(diags) {
        toks_ = Preprocess(Scan(src), header_, diags);
        tokens_ = &toks_;
        prog_.moduleName = header_.name;
        prog_.modules = header_.modules;
        SetUpClasses();
    }
    // On tokens scanned already (one expression, say), ending as Scan ends them.
    Compiler(std::vector<Token> toks, Program& prog, std::vector<Diagnostic>& diags)
        : toks_(std::move(toks)), prog_(prog), diags_(diags) {
        tokens_ = &toks_;
    }

    bool Run();
    // Watch mode (CompileWatch.cpp): the text as one expression in the scope of procedure
    // `proc` of the compiled program `names` (-1: module level), emitted into this
    // compiler's program. False when it does not compile.
    bool WatchExpression(const Program& names, int proc);
    // Console mode (CompileConsole.cpp): the text as statements (or one expression) in the
    // scope of procedure `proc` of this compiler's own program, emitted after its code and
    // ended by Op::ConsoleEnd; temporaries from slot tempBase on, their initial values in
    // temps. False when it does not compile or is refused in the console.
    bool ConsoleText(int proc, int tempBase, bool expression, std::vector<Value>& temps, int& maxStack);
    // Keeps every declaration in index as it is compiled (null: none kept).
    void KeepIndex(SymbolIndex* index) { index_ = index; }

   private:
    SymbolIndex* index_ = nullptr;
    // A declaration of the current scope (or module level) into the index, when kept.
    void Note(DeclaredSymbol::Kind kind, const std::string& name, const std::string& spelling, int line, VT type,
              int record = -1, bool isArray = false, bool module = false);

    ModuleHeader header_;  // what the preprocessing step read of an exported module's header
    std::vector<Token> toks_;
    Program& prog_;
    std::vector<Diagnostic>& diags_;
    std::set<int> errorLines_;

    bool explicit_ = false;
    bool watch_ = false;  // compiling a watch expression: no calls of script procedures
    bool console_ = false;  // compiling a console statement: no declarations, no End
    // The names of procedure `proc` of `names` (and module level) as this compiler's scope,
    // its frame standing in for the procedure (CompileWatch.cpp). False: nothing kept.
    bool EnterScope(const Program& names, int proc, Proc& frame);
    // A statement the console refuses, reported (CompileConsole.cpp).
    void ConsoleRefuse();
    std::shared_ptr<Scopes> scopes_ = std::make_shared<Scopes>();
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
    // The program's lines while compiling: where each run of code words of one line starts
    // and its line (Program::lines, a line per word, is made from them at the end).
    struct LineRun {
        uint32_t first;  // code is at most kMaxCode words
        int32_t line;
    };
    std::vector<LineRun> lineRuns_;
    bool pendingStmt_ = false;
    int calls_ = 0;
    bool singleLineIf_ = false;
    bool nextPending_ = false;  // "Next j, i" closed j's For: the enclosing one's Next stands at "i"
    // The options of each module of a linked project (ModuleLinker.h), kept while another's
    // part is read.
    struct ModuleOptions {
        bool explicitVars = false, compareText = false, seenCode = false;
        int base = 0;
        bool seen = false;
    };
    std::vector<ModuleOptions> moduleOptions_;
    int module_ = 0;
    int lastRecord_ = -1;  // the record type TypeName() read last, or -1
    Kw lastTypeWord_ = Kw::None;  // the word TypeName() read last (LongPtr, Any ...)
    std::unordered_map<std::string, int> recordIndex_;
    std::set<std::string> enumNames_;
    int stmtNesting_ = 0;
    bool compareText_ = false;
    VT defTypes_[26] = {};  // DefInt A-Z ...: the type of names declared without one, by first letter
    int valueRecord_ = -1;  // the record type of the value NameExpr left, or -1
    // Operators applied in the expression being read, outside its parentheses and
    // arguments; lastOperators_ of the last whole expression (0: a single operand).
    int operators_ = 0;
    int lastOperators_ = 0;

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
    std::unordered_map<std::string, int> withEnds_;      // the End With line, by the block's hidden name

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

    // Cur, Ahead, Advance, At, Accept, AtOp, AcceptOp, AtLineEnd: the cursor's.
    void Expect(Kw w) { Expect(w, KeywordSpelling(w)); }
    void Expect(Kw w, const char* shown);
    void ExpectOp(const char* op);
    bool AtStmtEnd() const;
    void ExpectStmtEnd();
    std::string Describe(const Token& t) const;
    [[noreturn]] void Unexpected();
    void Report(int line, const std::string& text, const Token* at = nullptr);
    [[noreturn]] void Fail(Err e, const std::string& a = {}, const std::string& b = {}, const std::string& c = {});
    void FailAt(int line, Err e, const std::string& a = {}, const std::string& b = {}, const std::string& c = {});
    void SkipLine();
    void EndStatement();

    // ---- emitting ----------------------------------------------------------------------

    int Here() const { return static_cast<int>(prog_.code.size()); }
    void ReserveCode();
    void FinishLines();
    // A block with setup state whose inside starts here (CompileJump.cpp); its index.
    size_t OpenSetupBlock(const char* kind, int line);
    void BeginStatement();
    void Word(int32_t w);
    void Emit(Op op, std::initializer_list<int32_t> operands = {});
    void Patch(int at, int target) { prog_.code[at] = target; }
    int EmitJump(Op op);
    int Constant(Value v);
    void PushValue(const Value& v);

    // ---- pass 1: procedure headers ------------------------------------------------------

    void CollectHeaders();
    void CollectTypes();

    bool DefTypeStatement(bool apply);

    VT DefaultType(const std::string& name, char suffix) const;

    void Header();
    void SwitchModule(int k);
    // Declare ... Lib (CompileForeign.cpp): the library and entry, how each value crosses.
    std::shared_ptr<ForeignDeclare> ForeignLibrary(const Proc& P);
    void ForeignParam(ForeignDeclare& f, Param& prm);
    void ForeignResult(ForeignDeclare& f, const Proc& P);

    void TypeBlock();

    void FinishType(const PendingType& pending);

    std::vector<std::pair<int32_t, int32_t>> Bounds();

    int Field(int record, const Token& name, VT& type, int& fieldRecord);

    // ".name" at the current token, in a value of the record type `record` (-1: no record):
    // the field, passed over.
    struct FieldStep {
        int index;
        VT type;
        int record;  // of a field that is itself a record
        bool isArray;
        std::string spelling;
    };
    FieldStep NextField(int record);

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

    Chain FieldChain(int record, bool asRef, bool deferLast = false, bool boundsLast = false);

    Param ParamDecl(bool declare);

    VT TypeName();

    // ---- module level -------------------------------------------------------------------

    void ModuleStatement();

    void OptionStatement();

    void ScopedModuleStatement();

    // ---- declarations -------------------------------------------------------------------

    Sym* FindLocal(const std::string& n);
    Sym* FindGlobal(const std::string& n);
    int NewLocalSlot(Value init);
    // A temporary local that holds the value of the code from `from` to here: when that code
    // is one Load of a variable of a scalar type, the temporary is declared of that type too.
    void TypeTempLike(int temp, int from);
    int NewGlobalSlot(Value init);
    static Value Preserve(Value v, bool fixed);

    Sym& Declare(const std::string& name, const std::string& spelling, VT type, bool isArray, Value init, bool module, bool isStatic, int line);

    Value TypeDefault(VT type, int record);

    Value InitialValue(VT type, bool isArray, const std::vector<std::pair<int32_t, int32_t>>& bounds, int record = -1);

    void DimList(bool module, bool isStatic);

    void ConstStatement(bool module);

    Value ConstExpr();

    void Truncate(size_t at);

    Err EvalConst(size_t start, Value& out);

    // ---- procedures ---------------------------------------------------------------------

    void ProcedureBody(size_t start);

    void StatementsUntilEnd(int headerLine);

    void OneStatement();

    // Statements until one of `stops` starts a statement, or End `endWord` (Kw::None: none).
    void BlockUntil(std::initializer_list<Kw> stops, Kw endWord, int openLine, const char* closer, const char* opener);

    // ---- statements ---------------------------------------------------------------------

    void Statement();

    void DialogStatement();

    void ErrorStatement();

    void AssertStatement();

    void EndWordStatement();

    void OnErrorStatement();

    std::string LabelName();

    void GoSubStatement();

    void OnJumpStatement();

    void TargetRef();

    void FinishRef(const Target& tg);

    void MidStatement();

    void LRSetStatement(bool right);

    void EnumBlock();

    bool MemberDot(const std::vector<Token>& before, const Token& t) const;

    static bool IsWithName(const Token& t) { return t.kind == Tok::Name && !t.text.empty() && t.text[0] == ' '; }

    void ExpandWith();

    void WithStatement();
    void EndWithStatement();

    std::vector<int> IndexTemporaries();

    void WithFields(WithObject& w);

    const WithObject& WithOf(const Token& t);

    void EmitWithObject(const WithObject& w, bool asRef);

    void DialogBlock();

    void DialogRecord();

    // Keeps the names of the scope just finished (a procedure's, or module level's at the
    // end) in the program for watch expressions.
    void KeepScope();

    void ResumeStatement();

    int ErrMember();

    void DefineLabel(const std::string& name);

    void GotoStatement();

    void AssignOrCall();

    bool TryAppend(const Target& target);


    Target ParseTarget();

    void CheckSuffix(const Token& t, VT declared);

    Sym* FindVar(const std::string& name);

    Sym& Implicit(const Token& t, int line);

    int Indices();

    void CallStatement(bool withCall);

    bool IsStmtEndToken(const Token& t) const;

    size_t MatchingParen(size_t i) const;

    bool AtArgEnd(bool parens) const { return parens ? AtOp(")") : AtStmtEnd(); }

    int ProcArgs(int procNo, bool parens, bool singleByValue);

    int FillMissing(int procNo, int argc);

    int RestArguments(bool parens, const std::string& shown);

    void MissingArg(const Param& prm);

    void Argument(const Param& prm, bool forceValue);

    bool AtWholeArray() const;
    bool AtArrayResult(const Param& prm) const;
    void RefuseApplication(const Token& t);

    bool ArgEndAt(size_t k) const;

    bool AtFieldArgument() const;

    int BuiltinArgs(int builtin, bool parens);

    void CheckBuiltinArgs(int builtin, int argc, const std::string& shown);

    void PrintStatement();

    void FileNumber(int use);

    bool AtFileStatement(Kw w) const;
    Sym* FindVarConst(const std::string& name) const;

    void OpenStatement();

    void CloseStatement();

    void WriteStatement();

    void InputStatement(bool line);

    void GetPutStatement(bool put);

    void SeekStatement();

    void LockStatement(bool width);

    void NameStatement();

    bool FileFunction();

    void IfStatement();

    void SingleLineIf(int skip);

    void InlineStatements();

    void ForStatement();

    bool NextClause(const std::string& var);

    void ForEachStatement(int line);

    void DoStatement();

    void WhileStatement();

    void SelectStatement();

    void ExitStatement();

    int ReDimBounds();

    bool ArrayFieldRef(Chain& c, bool bounds);

    void ReDimStatement();

    void EraseStatement();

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

    void Expression();

    void Operators(int min);

    void EmitCompare(Op op);

    void Unary();

    void Power();

    void Primary();

    void NameExpr();

    void TypeOfExpr();

    void QualifiedLibraryCall();

    int BuiltinOf(const Token& t);

    void BuiltinCall(int b);

    void Postfix(int record);

    // ---- objects ------------------------------------------------------------------------

    void LoadVar(const Sym& sym);

    void MemberCall(bool statement);

    int MemberArgs(const std::string& member, bool parens, int& map);

    void MemberStatement(const Sym& sym);

    void MemberChainStatement();

    void SetStatement();

    int ClassName();

    void StoreTarget(const Target& target, int letFrom);

    // ---- class modules (CompileClasses.cpp) -------------------------------------------

    // The class module each module is (-1: a standard one), by module.
    std::vector<int> moduleClass_;
    std::unordered_map<std::string, int> classIndex_;  // lower-case class name -> class
    int cls_ = -1;        // the class module being read, or -1
    int headerModule_ = 0;  // the module the first pass is in
    bool declPublic_ = false;  // the module-level declaration being read says Public
    bool terminators_ = false;  // some class has a Class_Terminate: releases are watched
    int lastClass_ = -1;   // the class TypeName() read last, or -1
    int valueClass_ = -1;  // the class of the object NameExpr left, when known, or -1
    struct FieldSym {
        std::string name;  // as the class's own code writes it
        Sym sym;
    };
    std::vector<std::vector<FieldSym>> classFields_;  // by class

    void SetUpClasses();
    void ModuleClass(int module);
    // A class's name at the cursor (after New, As, TypeOf ... Is): its index, or -1.
    int ProjectClassAt() const;
    // The part of a member's name that its users write (count for count@counter).
    static std::string PlainName(const std::string& name);
    // Property Get|Let|Set Name: the kind (1 Get, 2 Let, 3 Set) after Property, passed over.
    int PropertyKind();
    // Registers procedure index of the first pass as a member of the class it stands in.
    void ClassMember(int index, int property, bool isPrivate);
    void ClassField(const std::string& name, const std::string& spelling, const Sym& sym, Value init, bool withEvents, int line);
    // The start of a class procedure: Me and the fields as the procedure's own names.
    void ClassProcedureStart(Proc& P);
    void EventStatement();
    void ImplementsStatement();
    void RaiseEventStatement();
    void CheckClasses();
    // VB_PredeclaredId = True: the class's name is a module variable holding its object.
    void DeclareDefaultInstances();
    // New C: the object on the stack, its Class_Initialize run.
    void EmitNew(int classValue);
    // Dim x As New C, first used: made (and initialized) while the variable holds Nothing.
    void EmitAutoNew(const Sym& sym);
    // Where an object's last release may have been: Class_Terminate runs for it.
    void EmitTerminations();
    // Before a procedure's return: its own cells released, their objects terminated.
    void EmitReleaseLocals();
    bool MayRelease(int from) const;
    int statementCode_ = -1;  // where the code looked at by the last EmitTerminations ends (-1: none)
    // The object argument of a call of a class's procedure (Me, in that class's own code;
    // mePushed_: the caller put it there): the count of arguments it makes, 0 or 1.
    int MeArgument(int procNo);
    bool mePushed_ = false;
    bool setMember_ = false;  // the member call being read is assigned by Set
    int lastLoadAt_ = -1;     // where LoadVar wrote its Load
    // obj.member of a variable declared As a class (no interface of another): the member's
    // procedure called directly, as a module's is. False: nothing read, the call is late.
    bool EarlyMember(const std::string& member, const Token& name, bool statement);
    // obj(args) of a variable declared As a class whose default member (VB_UserMemId = 0)
    // has its procedures: read (statement false) or assigned, "(" at the cursor. False:
    // nothing emitted.
    bool DefaultMember(const Sym& sym, const Token& name, bool statement);
    // For Each x In obj of a variable declared As a class whose enumerator is marked
    // (VB_UserMemId = -4): the enumerator's answer is iterated. False: nothing read.
    bool ClassEnumerator();
    // Which classes some class implements (a variable of such a class may hold another's object).
    std::vector<bool> Interfaces() const;
    // The fields the class procedure being compiled reads or writes: the lowest and highest
    // (by index; -1: none), which its start binds.
    int firstField_ = -1, lastField_ = -1;
    int bindAt_ = -1;  // where its BindFields stands
    std::set<std::string> watchFields_;  // a watch in a class's procedure: the class's fields
    void UseField(const Sym& s);
    void FinishClassProcedure(Proc& P);
    // Whether a member of that name of some class has a parameter of that name.
    bool ClassParam(const std::string& member, const std::string& param) const;
    bool AtClassWord(const char* lower) const { return IsText(Cur(), lower); }
    static bool IsText(const Token& t, const char* lower) { return t.kind == Tok::Name && t.text == lower; }
};

}  // namespace basic::compiler
