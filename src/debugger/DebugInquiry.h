// What a debugger front outside the host's own windows asks of the debug controller: the
// value of an expression at the paused line, and where the run stands. Both answer in the
// request's buffer and change nothing of the run.
#pragma once

#include <cstdint>

// "Expression=..." in, "Known=True|False | Value=..." out. The watch evaluator computes
// only what has no side effects: a call of a script procedure, a host function or a
// built-in with an effect answers Known=False, as do unknown names and syntax errors. The
// value comes last and runs to the end of the text (it may hold "|"), cut to the capacity.
void DebugEvaluate(char* buffer, int32_t capacity);

// "Debugging=True|False | Running= | Compiled= | Status=<engine status> | Line=<document
// line from 1, -1 for none> | Breakpoint=True|False" (the line is in the Breakpoint List).
void DebugState(char* buffer, int32_t capacity);
