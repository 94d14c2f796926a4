// Set next statement: the paused innermost call goes on at another line of its procedure.
// Blocks keep their state in the call's own cells (a For's limit and step, a With's
// object, a Select's selector), never on the operand stack between statements, so leaving
// one needs nothing undone; entering one past its setup would run its inside on cells the
// setup never filled, and is refused.
#include "Vm.h"

namespace basic {

namespace {

// The first instruction after a block of the procedure whose code ends at procEnd.
int BlockEnd(const Program& prog, const SetupBlock& block, size_t procEnd) {
    if (block.end >= 0) return block.end;
    size_t pc = static_cast<size_t>(block.body);
    while (pc < procEnd && prog.lines[pc] <= block.closeLine) ++pc;
    return static_cast<int>(pc);
}

}  // namespace

Vm::JumpAnswer Vm::JumpTo(int line, bool test, const SetupBlock*& into) {
    into = nullptr;
    const Frame& f = frames_.back();
    const Proc& P = prog_.procs[static_cast<size_t>(f.proc)];
    const size_t end = ProcCodeEnd(prog_, f.proc);
    int target = -1;
    for (size_t pc = static_cast<size_t>(P.entry); pc < end && target < 0; ++pc)
        if (prog_.stmt[pc] && prog_.lines[pc] == line) target = static_cast<int>(pc);
    if (target < 0) return JumpAnswer::CannotStop;
    // The blocks come in the order their setups were compiled: an outer one first.
    for (const SetupBlock& block : prog_.setupBlocks) {
        if (block.body < P.entry || static_cast<size_t>(block.body) >= end) continue;
        const int blockEnd = BlockEnd(prog_, block, end);
        const bool targetInside = target >= block.body && target < blockEnd;
        const bool standsInside = pc_ >= block.body && pc_ < blockEnd;
        if (targetInside && !standsInside) {
            into = &block;
            return JumpAnswer::IntoBlock;
        }
    }
    if (test) return JumpAnswer::Done;
    // The arguments as they came in are kept before the first statement is left behind.
    if (P.entry == pc_) EntryPassed(pc_, false);
    // What the statement in progress left on the stack (a call returned into it) goes.
    const int level = f.base + P.nslots;
    for (int cell = level; cell < sp_; ++cell) stack_[static_cast<size_t>(cell)] = Value();
    if (sp_ > level) sp_ = level;
    curFile_ = nullptr;
    pc_ = target;
    assertPc_ = -1;
    caught_.reset();  // at a handled error's stop: the error is left behind with its statement
    slicedAt_ = false;
    return JumpAnswer::Done;
}

}  // namespace basic
