// What a debugger front outside the host's own windows asks of the debug controller to
// move the paused run or to stop it where it wants: set next statement, a Go that runs to
// a line, restart frame, function breakpoints. Each answers in the request's buffer; the
// parameters' format is spelled once, in DebugExecutionWire.h, for these processes and
// the fronts alike.
#pragma once

#include <cstdint>

// "Line=<from 1> [| File=<included file>] [| Test=True]" in: the paused innermost call goes
// on at the first statement of that line of its own procedure (Test: only asked). Out:
// "Done=True|False | Line=<where the run stands> | Message=" and, to the end of the buffer,
// why it was refused (another procedure, a line that cannot stop, inside a For, For Each,
// With or Select Case block the run is not in, not paused, at an error).
void DebugJump(char* buffer, int32_t capacity);

// "Line= [| File=]" in: a Go (as the Go process runs it) that also stops at that line,
// moved to the next line of its procedure that can stop; anything that stops a Go stops it
// earlier. Out as DebugJump, Line the line it ran to and Message why it moved or was refused.
void DebugRunTo(char* buffer, int32_t capacity);

// "Frame=<0 the innermost call>" in: that call runs again from its first statement with
// the arguments it was called with (by value as they came in, by reference the caller's
// variables as they are now); the calls inside it are dropped, what the run changed
// elsewhere stays. Out as DebugJump.
void DebugRestartFrame(char* buffer, int32_t capacity);

// "Action=Set | Name=<procedure> | Condition= | HitCount=" (again: replaces it), "Action=
// Remove | Name=", "Action=RemoveAll" in: a stop on entry to the procedure, before its
// first statement, kept across compiles. Out: "Verified | Line (the document's line of the
// first statement; for included code the INCLUDE line) | File | FileLine (the included
// file and its line) | Message=" and, to the end of the buffer, why it was refused (no
// procedure of that name, a declared one, a condition that does not compile, a hit count
// not understood).
void DebugFunctionBreakpoint(char* buffer, int32_t capacity);
