// Code generation: instructions with their lines and statement starts, jumps, constants.
#include "CompilerCore.h"

namespace basic::compiler {

// Room for the code of the tokens, about two words each: a long script's code arrays then
// never regrow, which would hold each old array beside its new one (and leave the old one's
// memory with the process). Room never written costs no memory; a 32-bit build cannot spare
// the address space, nor can a system that refuses it: they grow as they go.
void Compiler::ReserveCode() {
    if (sizeof(void*) < 8) return;
    const size_t words = std::min(2 * toks_.size(), kMaxCode + 64);
    try {
        prog_.code.reserve(words);
        prog_.stmt.reserve(words);
        lineRuns_.reserve(static_cast<size_t>(std::max(toks_.back().line, 0)) + 16);  // about a run a line
    } catch (const std::bad_alloc&) {
    }
}

// The program's line of every code word, from the runs recorded while the tokens were
// alive: the tokens go first, so a long script's tokens and its line array are never held
// at once.
void Compiler::FinishLines() {
    std::vector<Token>(1).swap(toks_);  // an End token: the cursor reads nothing more
    p_ = 0;
    prog_.lines.resize(prog_.code.size());
    for (size_t r = 0; r < lineRuns_.size(); ++r) {
        const size_t end = r + 1 < lineRuns_.size() ? lineRuns_[r + 1].first : prog_.code.size();
        std::fill(prog_.lines.begin() + lineRuns_[r].first, prog_.lines.begin() + end, lineRuns_[r].line);
    }
    std::vector<LineRun>().swap(lineRuns_);
}

void Compiler::BeginStatement() {
    line_ = Cur().line;
    // Scratch code for constants gets no statement mark.
    pendingStmt_ = !constMode_;
}

void Compiler::Word(int32_t w) {
    if (lineRuns_.empty() || lineRuns_.back().line != line_) lineRuns_.push_back({static_cast<uint32_t>(prog_.code.size()), line_});
    prog_.code.push_back(w);
    prog_.stmt.push_back(0);
}

void Compiler::Emit(Op op, std::initializer_list<int32_t> operands) {
    if (prog_.code.size() > kMaxCode) Fail(Err::ProgramTooLarge);
    int at = Here();
    Word(static_cast<int32_t>(op));
    if (pendingStmt_) {
        // The mark goes on the opcode word of the statement's first instruction only.
        prog_.stmt[at] = 1;
        pendingStmt_ = false;
    }
    for (int32_t w : operands) Word(w);
    // The effect depends on the operands as well, since a call takes as many values as its
    // argument count says.
    const int effect = StackEffect(op, operands.begin());
    depth_ += effect;
    maxDepth_ = std::max(maxDepth_, depth_);
    if (op == Op::Call || op == Op::CallApp) ++calls_;
}

int Compiler::EmitJump(Op op) {
    const int at = Here();
    // The 0 holds the place of the jump target.
    Emit(op, {0});
    return JumpWord(op, at);
}

// Equal values are not merged; each call adds an entry.
int Compiler::Constant(Value v) {
    prog_.consts.push_back(std::move(v));
    return static_cast<int>(prog_.consts.size()) - 1;
}

void Compiler::PushValue(const Value& v) {
    // Integer and Long values travel in the instruction itself, so they use no entry in the
    // constant table.
    if (v.t == VT::Integer) Emit(Op::PushInt, {v.i});
    else if (v.t == VT::Long) Emit(Op::PushLng, {v.i});
    else if (v.t == VT::Empty) Emit(Op::PushEmpty);
    else Emit(Op::PushConst, {Constant(v)});
}

}  // namespace basic::compiler
