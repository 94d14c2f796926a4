// Procedure bodies: their statements up to End Sub / End Function, and the blocks inside them.
#include "CompilerCore.h"

namespace basic::compiler {

void Compiler::ProcedureBody(size_t start) {
    while (headerIndex_ < headers_.size() && headers_[headerIndex_].start < start) ++headerIndex_;
    if (headerIndex_ >= headers_.size() || headers_[headerIndex_].start != start) {
        // Its header was unreadable (already reported): skip the body.
        while (Cur().kind != Tok::End &&
               !(At(Kw::End) && (IsWord(Ahead(1), Kw::Sub) || IsWord(Ahead(1), Kw::Function) || IsText(Ahead(1), "property"))))
            Advance();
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
    P.module = module_;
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
        P.names.push_back({prm.name, s.slot, prm.spelling});
        Note(DeclaredSymbol::Kind::Parameter, prm.name, prm.spelling, headerLine, prm.type, prm.record, prm.isArray);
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
        P.names.push_back({P.name, P.resultSlot, P.spelling.substr(0, P.name.size())});
    }
    P.entry = Here();
    if (P.classId >= 0) ClassProcedureStart(P);
    StatementsUntilEnd(headerLine);
    // A class procedure that uses no field starts past their binding.
    FinishClassProcedure(P);
    // End Sub / End Function: the return is a step of its own.
    int endAt = Here();
    EmitReleaseLocals();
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
    KeepScope();
    proc_ = nullptr;
    procNo_ = -1;
}

// The body up to End Sub / End Function, which is consumed (its line becomes the
// line of the Return that follows).
void Compiler::StatementsUntilEnd(int headerLine) {
    const Kw kind = proc_->isFunction ? Kw::Function : Kw::Sub;
    const bool property = proc_->property != 0;
    const char* closer = property ? "End Property" : proc_->isFunction ? "End Function" : "End Sub";
    const char* opener = property ? "Property" : proc_->isFunction ? "Function" : "Sub";
    for (;;) {
        if (Cur().kind == Tok::End) {
            FailAt(Cur().line, Err::BlockNotClosed, closer, opener, std::to_string(headerLine));
            BeginStatement();
            return;
        }
        if (At(Kw::End) && (property ? IsText(Ahead(1), "property") : IsWord(Ahead(1), kind))) {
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
        if ((At(Kw::Sub) || At(Kw::Function)) ||
            ((At(Kw::Public) || At(Kw::Private) || At(Kw::Static)) && (IsWord(Ahead(1), Kw::Sub) || IsWord(Ahead(1), Kw::Function)))) {
            FailAt(Cur().line, Err::BlockNotClosed, closer, opener, std::to_string(headerLine));
            BeginStatement();
            return;
        }
        OneStatement();
    }
}

void Compiler::OneStatement() {
    try {
        Statement();
    } catch (const SyntaxError&) {
        singleLineIf_ = false;
        nextPending_ = false;
        depth_ = 0;
        SkipLine();
    }
}

// Statements until one of the words `stops`, or End `endWord`, starts a statement.
void Compiler::BlockUntil(std::initializer_list<Kw> stops, Kw endWord, int openLine, const char* closer, const char* opener) {
    if (blocks_.size() > kMaxBlockDepth) Fail(Err::NestingTooDeep);
    for (;;) {
        if (Cur().kind == Tok::End ||
            ((At(Kw::End) && (IsWord(Ahead(1), Kw::Sub) || IsWord(Ahead(1), Kw::Function) || IsText(Ahead(1), "property"))))) {
            FailAt(Cur().line, Err::BlockNotClosed, closer, opener, std::to_string(openLine));
            throw SyntaxError{};
        }
        if (nextPending_ && std::find(stops.begin(), stops.end(), Kw::Next) != stops.end()) return;
        if (Cur().kind == Tok::Name && !nextPending_) {
            for (Kw s : stops)
                if (Cur().kw == s) return;
            // "End If", "End Select" are two words.
            if (endWord != Kw::None && At(Kw::End) && IsWord(Ahead(1), endWord)) return;
        }
        OneStatement();
    }
}

}  // namespace basic::compiler
