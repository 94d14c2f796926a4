// Watch expressions: the compiler's own expression reader in a mode without side effects,
// over the names the compiler kept of each scope; the code it emits is then checked to
// hold nothing that stores, calls script or host code, or reaches outside.
#include "CompilerCore.h"
#include "Watch.h"

namespace basic {

namespace compiler {

// Nesting a watch may have: a line of the debugger's, far below a procedure's.
constexpr int kMaxWatchDepth = 40;

void Compiler::KeepScope() {
    if (watch_) return;
    if (proc_) {
        if (scopes_->procs.size() < prog_.procs.size()) scopes_->procs.resize(prog_.procs.size());
        scopes_->procs[static_cast<size_t>(procNo_)] = std::move(locals_);
        locals_.clear();
        return;
    }
    scopes_->module = std::move(globals_);
    globals_.clear();
    prog_.scopes = scopes_;
}

bool Compiler::WatchExpression(const Program& names, int proc) {
    watch_ = true;
    exprDepth_ = kMaxExprDepth - kMaxWatchDepth;
    Proc frame;
    if (!EnterScope(names, proc, frame)) return false;
    bool ok = false;
    try {
        Expression();
        while (Cur().kind == Tok::Newline) Advance();
        ok = Cur().kind == Tok::End;
    } catch (const SyntaxError&) {
    }
    proc_ = nullptr;
    procNo_ = -1;
    FinishLines();
    return ok && diags_.empty();
}

bool Compiler::EnterScope(const Program& names, int proc, Proc& frame) {
    const Scopes* kept = names.scopes.get();
    if (!kept) return false;
    explicit_ = true;  // an unknown name is no new variable
    compareText_ = names.compareText;
    base_ = names.optionBase;
    globals_ = kept->module;
    for (size_t k = 0; k < names.procs.size(); ++k) procIndex_[names.procs[k].name] = static_cast<int>(k);
    // The procedure's own names, and what its name means inside it (a Function's result).
    if (proc >= 0) {
        if (static_cast<size_t>(proc) >= names.procs.size() || static_cast<size_t>(proc) >= kept->procs.size()) return false;
        const Proc& P = names.procs[static_cast<size_t>(proc)];
        frame.name = P.name;
        frame.isFunction = P.isFunction;
        frame.retType = P.retType;
        frame.retRecord = P.retRecord;
        frame.retIsArray = P.retIsArray;
        frame.resultSlot = P.resultSlot;
        locals_ = kept->procs[static_cast<size_t>(proc)];
        proc_ = &frame;
        procNo_ = proc;
        // In a project of several modules, the names of the procedure's own module as it
        // writes them (its Private Count, not another module's).
        if (static_cast<size_t>(P.module) < names.modules.size()) {
            const std::string tail = "@" + names.modules[static_cast<size_t>(P.module)];
            auto own = [&](const std::string& n) {
                return n.size() > tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
            };
            for (const auto& [n, sym] : kept->module)
                if (own(n)) globals_[n.substr(0, n.size() - tail.size())] = sym;
            for (size_t k = 0; k < names.procs.size(); ++k)
                if (own(names.procs[k].name))
                    procIndex_[names.procs[k].name.substr(0, names.procs[k].name.size() - tail.size())] = static_cast<int>(k);
        }
        // A class's fields by their names: read from Me (its procedure may not have bound them).
        if (P.classId >= 0 && static_cast<size_t>(P.classId) < names.classes.size())
            for (const ClassDef::Field& f : names.classes[static_cast<size_t>(P.classId)].fields)
                if (!locals_.count(f.name)) watchFields_.insert(f.name);
    }
    return true;
}

}  // namespace compiler

namespace {

// The emitted code holds only instructions that load, compute and read: no store, no call
// of a script procedure or host function, no impure built-in, no file, object made or dialog.
bool SideEffectFree(const std::vector<int32_t>& code, const std::vector<Value>& consts) {
    for (size_t pc = 0; pc < code.size();) {
        if (code[pc] < 0 || code[pc] >= static_cast<int32_t>(Op::Count_)) return false;
        const Op op = static_cast<Op>(code[pc]);
        const int32_t* o = code.data() + pc + 1;
        pc += 1 + static_cast<size_t>(Operands(op));
        if (pc > code.size()) return false;
        switch (op) {
            case Op::PushConst: case Op::PushInt: case Op::PushLng: case Op::PushEmpty: case Op::PushMissing:
            case Op::Load: case Op::LoadElem: case Op::LoadElemInd: case Op::GetField:
            case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::IntDiv: case Op::Mod: case Op::Pow:
            case Op::Concat: case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
            case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: case Op::Neg: case Op::Not:
            case Op::Like: case Op::CmpText: case Op::Is:
            case Op::AutoNew:  // runs as nothing: a watch makes no object
                break;
            case Op::CallBuiltin:
                if (!PureBuiltin(o[0])) return false;
                break;
            case Op::CallMember:
                if (o[0] < 0 || static_cast<size_t>(o[0]) >= consts.size() || consts[o[0]].t != VT::String) return false;
                // A member of an object of the script's classes is read when the watch runs:
                // a field is, a procedure is not run.
                if (o[2] >= 0 || o[3] != 0) return false;
                break;
            default: return false;
        }
    }
    return !code.empty();
}

}  // namespace

bool CompileWatch(const Program& prog, int proc, const std::string& text, WatchCode& out) {
    out = WatchCode();
    Program scratch;  // the watch's own code and constants; the records it reads fields of
    scratch.records = prog.records;
    scratch.compareText = prog.compareText;
    scratch.optionBase = prog.optionBase;
    std::vector<Diagnostic> diags;
    compiler::Compiler c(text, scratch, diags);
    if (!c.WatchExpression(prog, proc)) return false;
    if (!SideEffectFree(scratch.code, scratch.consts)) return false;
    out.code = std::move(scratch.code);
    out.consts = std::move(scratch.consts);
    return true;
}

}  // namespace basic
