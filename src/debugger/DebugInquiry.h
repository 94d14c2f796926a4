// What a debugger front outside the host's own windows asks of the debug controller: the
// value of an expression at the paused line, where the run stands, the calls in progress
// and the variables of each. All answer in the request's buffer and change nothing of the
// run; none runs script code or host functions. Their parameters' format is spelled
// once, in DebugInquiryWire.h, for these processes and the fronts alike.
#pragma once

#include <cstdint>

// "Expression=..." in, "Known=True|False | Value=..." out. The watch evaluator computes
// only what has no side effects: a call of a script procedure, a host function or a
// built-in with an effect answers Known=False, as do unknown names and syntax errors. The
// value comes last and runs to the end of the text (it may hold "|"), cut to the capacity.
// With "Frame=N" (0 the innermost call) the names are those of that call in progress when
// the interpreter library can show them; the reply's "Frame" then says which frame
// answered (0 when only the innermost can).
void DebugEvaluate(char* buffer, int32_t capacity);

// "Debugging=True|False | Running= | Compiled= | Status=<engine status> | Line=<document
// line from 1, -1 for none> | Breakpoint=True|False" (the line is in the Breakpoint List),
// then " | Paused=True|False | StopReason=None|Step|Breakpoint|Error|Stop|Assert|Pause|End |
// ErrorNumber=<Err.Number> | ErrorSource=<procedure> | Description=" and the error's text
// to the end of the buffer (it may hold "|"). Paused: the script stands where its stack,
// variables and watches can be read (a step, a stop of Go, a run-time error).
// StopReason may also be Goto, Restart, FunctionBreakpoint or Cursor (DebugExecution.h).
void DebugState(char* buffer, int32_t capacity);

// "Start=<from 0> | Count=<at most 40>" in; "Available=True|False | TotalFrames=N" out,
// then for each frame of the window, numbered k from 1 for the innermost call,
// "ProcedureK=<name> | LineK=<document line from 1, -1 for none> | FileK=<the included
// file the line is in, empty for the document> | FileLineK=<that file's line from 1>"
// (for included code LineK is the INCLUDE line). Available=False: the interpreter library
// shows no call stack (TotalFrames 0).
void DebugStack(char* buffer, int32_t capacity);

// "Frame=N (-1 module level) | Parent=<expression; empty: the frame's variables> |
// Index=<from 0>" in; "Available=True|False | Known=True|False | Total=<items under
// Parent> | Name= | Type= | Children=<items under this one>" out, then " | Value=" and
// the value text to the end of the buffer (it may hold "|"). An item's expression is
// Parent followed by Name, with a "." between them for a field (a Name not in brackets).
void DebugVariable(char* buffer, int32_t capacity);

// "Line=N" (document line from 1; with "File=<included file>" a line of that file) in;
// "Available=True|False | Line=N | CanStop=True|False |
// Next=<the next line of the same procedure that can stop, -1 none> | Reason=<why not>" out,
// from the compiler's statement table. Available=False: nothing compiled, or an interpreter
// library that does not tell.
void DebugLines(char* buffer, int32_t capacity);

// "Total=N | File1=... | FileN=..." out: the files the document includes (directly or through
// other included files), as they were opened, in the order their lines come.
void DebugSources(char* buffer, int32_t capacity);

// Breakpoints of a debugger front, with what the interpreter tests itself:
// "Action=Set | File=<an included file, as DebugSources names it or by its name alone;
// empty: the document> | Line=<that file's line from 1> | Condition=<expression> |
// HitCount=<5, = 5, >= 5, > 5, < 5, <= 5 or % 5>" sets one (again: replaces it), moved to
// the next line of its procedure that can stop; "Action=Remove | File= | Line=" and
// "Action=RemoveAll | File=" take them away. Out: "Verified=True|False | Line=<where it
// stands, -1 refused> | Message=" and, to the end of the buffer, why it moved or was
// refused (a condition that does not compile or would change anything, a hit count not
// understood, a line that cannot stop, a file not in the run). A document breakpoint is an
// item of the Breakpoint List like the editor's.
void DebugBreakpoint(char* buffer, int32_t capacity);
