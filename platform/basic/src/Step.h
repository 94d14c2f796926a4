// Debug stepping as data plus one pure decision: given what a step was asked to do and
// where the interpreter is about to go, stop there or not.
#pragma once

#include "Opcodes.h"

namespace basic {

enum class StepMode : uint8_t { Into, Over };

struct StepRequest {
    StepMode mode = StepMode::Into;
    int startDepth = 1;   // call depth where the step began (Main is 1)
    int startLine = -1;   // line it began on; -1 before the first step
    int startPc = -1;     // instruction it began at
};

// Called before each instruction (except the first of a step) while a step runs.
// A step stops at the start of a statement on another line, or on the same line again
// after a jump back; Into also stops in called procedures, Over runs them. Once the step
// has returned out of its procedure it stops at the next instruction that does work, so
// the caller's line shows again while its statement is not finished.
// The line and the kind are asked for only where the decision needs them (the loop reads
// them from its tables).
template <typename LineOf, typename KindOf>
inline bool ShouldPauseAt(const StepRequest& s, int depth, int pc, bool stmtStart, LineOf line, KindOf kind) {
    if (depth < s.startDepth) return stmtStart || kind() == OpKind::Work;
    if (!stmtStart) return false;
    if (depth > s.startDepth) return s.mode == StepMode::Into;
    return line() != s.startLine || pc <= s.startPc;
}

inline bool ShouldPause(const StepRequest& s, int depth, int line, int pc, bool stmtStart, OpKind kind) {
    return ShouldPauseAt(s, depth, pc, stmtStart, [=] { return line; }, [=] { return kind; });
}

}  // namespace basic
