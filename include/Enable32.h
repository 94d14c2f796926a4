// The Basic interpreter library (ENABLE32): its C entry points, callbacks and records.
//
// A host creates a context, appends source text, compiles, then runs Sub Main (enaExecute)
// or walks it line by line (enaDebugStep / enaDebugStepInto). Every entry point answers a
// 32-bit result: 0 for success, non-zero for failure (1 for an unknown context or a bad
// argument, 2 for a compile or run-time error, which has been reported through the output
// callback first). Nothing is ever thrown across these functions.
//
// Lines: reported lines count from 1 at the start of the last text appended (the script).
// Lines of earlier texts (a generated declaration header, say) come before it: the last
// line of the earlier texts is reported as 0, the one before as -1, and so on. A line holds
// at most ENA_MAX_LINE_LENGTH characters (its line end not counted); a longer one is a
// compile error.
//
// Contexts are not thread-safe: use one context from one thread at a time. Callbacks are
// called on the calling thread, during the entry point in progress.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <stdlib.h>

#include "CallConv.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TEnContext;  // 0 is never a live context

#define ENA_MAX_LINE_LENGTH 1048575

// Output record: print output (Kind 0) and errors (Kind non-zero).
// 32-bit builds: 36 bytes, offsets 0, 4, 12, 20, 32 as below; the gaps are unused and zero.
// 64-bit builds: the address fields widen to pointers, in the same order.
typedef struct TEnOutputInfo {
    TEnContext ContextHandle;  // offset 0: the context that reports
    int16_t Kind;              // offset 4: 0 print output, 1 compile error, 2 run-time error
    int16_t Reserved1;
    int32_t Reserved2;
    const char* PrintText;     // offset 12: one line of print output without its line end
    int32_t Reserved3;
    int32_t ErrorLine;         // offset 20: line of the error (see "Lines" above)
    int32_t Reserved4;
    int32_t Reserved5;
    const char* ErrorText;     // offset 32: the message naming what is wrong
} TEnOutputInfo;

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TEnOutputInfo) == 36, "TEnOutputInfo is 36 bytes");
static_assert(offsetof(TEnOutputInfo, Kind) == 4, "Kind at 4");
static_assert(offsetof(TEnOutputInfo, PrintText) == 12, "PrintText at 12");
static_assert(offsetof(TEnOutputInfo, ErrorLine) == 20, "ErrorLine at 20");
static_assert(offsetof(TEnOutputInfo, ErrorText) == 32, "ErrorText at 32");
#endif

// Output callback. Called for every completed line of print output (Kind 0; a Print that
// ends in ';' or ',' keeps its text until the line completes or the run ends) and for every
// error (Kind non-zero): enaCompile reports each compile error, then fails; a run or a step
// reports its run-time error, then fails. Info and both texts belong to the library and are
// valid only during the call. The callback may call the read-only entry points
// (enaGetVarValueStringA, enaGetGlobal*) of the same context, but must not compile, run,
// step or free it. Answer 0 (the value is ignored). A null callback drops the output.
typedef int32_t(MS_STDCALL* TEnOutputCallback)(TEnOutputInfo* Info);

// Function-address callback: answers the entry address of a host function declared with
// the App clause (Declare Sub|Function Name App (...)), or 0 when Name is no host function.
// Called at enaCompile for every App declaration, and again at a call while the address is
// still 0. Name is the name as declared, valid during the call only. Must not re-enter
// the context. A null callback leaves every App function without an address; calling
// one is then a run-time error.
//
// Host functions are called with MS_STDCALL, one machine word per declared argument,
// in order:
//   ByVal String           address of 8-bit NUL-terminated text (valid during the call)
//   ByVal Integer/Long     the value as a 32-bit integer (sign-extended to the word)
//   ByVal Single           the bits of the single-precision value (a 32-bit word)
//   ByVal Double/Boolean   converted to a 32-bit integer (Boolean: -1 or 0)
//   ByRef number           address of a 32-bit cell holding the value (Single: its bits);
//                          the cell's value is stored back into the variable after the call
//   ByRef String           address of an OLE string variable (TEnOleStr*), which the callee
//                          may free and replace; its text is read back after the call
// A Function answers a 32-bit integer; a Sub's answer is ignored.
typedef void*(MS_STDCALL* TEnGetProcAddrCallback)(TEnContext Context, const char* Name);

// Plain callback of enaRegisterCallbackA: called with a context and a code; the library
// calls it with code 1 when a run or a step starts and 0 when it ends. Answer ignored.
typedef int32_t(MS_STDCALL* TEnCallback)(TEnContext Context, int32_t Code);

// OLE strings of by-reference string arguments. They hold 8-bit text: the length prefix
// counts bytes. On Windows they are real OLE strings (SysAllocStringByteLen,
// SysStringByteLen, SysFreeString); a callee replaces one with SysFreeString and
// SysAllocStringByteLen, or SysReAllocStringLen with 8-bit data. Elsewhere the library uses
// the same layout, made by the helpers below: one malloc block holding a 4-byte byte count,
// the text, and two NUL bytes; the string pointer points at the text.
typedef char* TEnOleStr;

#if !defined(_WIN32)
static inline TEnOleStr enaOleStrAlloc(const char* text, uint32_t length) {
    char* block = (char*)malloc((size_t)length + 6);
    if (!block) return NULL;
    memcpy(block, &length, 4);
    if (text && length) memcpy(block + 4, text, length);
    block[4 + length] = 0;
    block[5 + length] = 0;
    return block + 4;
}
static inline uint32_t enaOleStrLen(TEnOleStr s) {
    uint32_t length = 0;
    if (s) memcpy(&length, s - 4, 4);
    return length;
}
static inline void enaOleStrFree(TEnOleStr s) {
    if (s) free(s - 4);
}
#endif

// On Windows the library's .def file exports the entry points under their bare names
// (no @N decoration); elsewhere they are the shared library's only visible symbols.
#if defined(_WIN32)
#define ENA_EXPORT
#else
#define ENA_EXPORT MS_EXPORT
#endif

// The entry points, in the order a host looks them up.
ENA_EXPORT int32_t MS_STDCALL enaCreateContextA(const char* Name, void* ModuleInstance,
                                              void* WindowHandle, TEnContext* Context);
ENA_EXPORT int32_t MS_STDCALL enaAddFileA(TEnContext Context, const char* FileName);
ENA_EXPORT int32_t MS_STDCALL enaAppendTextA(TEnContext Context, const char* Text);
ENA_EXPORT int32_t MS_STDCALL enaCompile(TEnContext Context);
// Globals are module-level variables of the compiled program, found by name.
ENA_EXPORT int32_t MS_STDCALL enaSetGlobalIntegerVarA(TEnContext Context, const char* Name, int16_t Value);
ENA_EXPORT int32_t MS_STDCALL enaSetGlobalLongVarA(TEnContext Context, const char* Name, int32_t Value);
ENA_EXPORT int32_t MS_STDCALL enaSetGlobalStringVarA(TEnContext Context, const char* Name, const char* Value);
ENA_EXPORT int32_t MS_STDCALL enaExecute(TEnContext Context);
// Calls a Sub or Function of the compiled program without arguments; a Function's value,
// converted to a 32-bit integer, is stored in *Result when Result is not null.
ENA_EXPORT int32_t MS_STDCALL enaCallFunctionA(TEnContext Context, const char* Name, int32_t* Result);
ENA_EXPORT int32_t MS_STDCALL enaGetGlobalIntegerVarA(TEnContext Context, const char* Name, int16_t* Value);
ENA_EXPORT int32_t MS_STDCALL enaGetGlobalLongVarA(TEnContext Context, const char* Name, int32_t* Value);
// Stores the value as NUL-terminated text, cut to Size - 1 bytes.
ENA_EXPORT int32_t MS_STDCALL enaGetGlobalStringVarA(TEnContext Context, const char* Name, char* Buffer, int32_t Size);
ENA_EXPORT int32_t MS_STDCALL enaFreeContext(TEnContext Context);
// Answers the library version as 0xMMmm (major, minor); never fails.
ENA_EXPORT int32_t MS_STDCALL enaVersion(void);
ENA_EXPORT int32_t MS_STDCALL enaRegisterCallbackA(TEnContext Context, TEnCallback Callback);
ENA_EXPORT int32_t MS_STDCALL enaRegisterGetProcAddrCallbackA(TEnContext Context, TEnGetProcAddrCallback Callback);
ENA_EXPORT int32_t MS_STDCALL enaRegisterOutputCallbackA(TEnContext Context, TEnOutputCallback Callback);
// One step: runs the current line, over (enaDebugStep) or into (enaDebugStepInto) calls.
// The first step after enaCompile enters Sub Main and stops before its first executable
// line. *Line receives the next line to run, or -1 once Main has returned. StepData is
// never read or written. A run-time error is reported, *Line set to its line, and the
// context fails from then on.
ENA_EXPORT int32_t MS_STDCALL enaDebugStep(TEnContext Context, void* StepData, int32_t* Line);
ENA_EXPORT int32_t MS_STDCALL enaDebugStepInto(TEnContext Context, void* StepData, int32_t* Line);
// The value of a name visible at the current line (locals of the current procedure, then
// module level) in CStr form, or of an array element given with whole-number indices
// ("a(3)"); empty when unknown or empty (the result is then non-zero). Always stores a
// NUL-terminated text, cut to Size - 1 bytes; never writes past Size bytes.
ENA_EXPORT int32_t MS_STDCALL enaGetVarValueStringA(TEnContext Context, const char* Name, char* Buffer, int32_t Size);

// The debugger's view of a paused script, beside the twenty above (a host looks them up
// when present). None of them runs script code or host functions; each answers 0, 1 for
// an unknown context or a null pointer or a size <= 0, 2 for what is not there (a frame
// or an item out of range, a name or expression that cannot be read). Every text buffer
// given (Size > 0) holds a NUL-terminated text afterwards, cut to Size - 1 bytes, empty
// on failure; out numbers are 0 on failure.
//
// Frames count from 0, the innermost call in progress, to Depth - 1, Main. There are
// calls in progress while a debug step has paused the script, during a callback of a run
// or step, and after a run-time error (the calls at the error); otherwise Depth is 0.
// Frame -1 of the variable entry points is module level, readable once compiled.
ENA_EXPORT int32_t MS_STDCALL enaGetCallDepth(TEnContext Context, int32_t* Depth);
// A frame's procedure (its name as declared) and its line (the current line; a caller's:
// the line of its call), numbered as enaDebugStep numbers lines.
ENA_EXPORT int32_t MS_STDCALL enaGetCallFrameA(TEnContext Context, int32_t Frame, char* Name, int32_t Size,
                                              int32_t* Line);
// Variables, in pages a caller chooses: Parent null or "" lists a frame's variables (its
// parameters, the function's result, its locals, in declaration order; at frame -1 the
// module's variables); a watch expression naming an array or a record lists its elements
// (in index order, the last index turning fastest) or its fields, one naming a Collection
// or a Dictionary its "Count" and then its entries. Item Index (from 0) of Count gives its
// Name (as declared; an element's indices, "(3)" or "(1, 2)"; a collection's item "(2)", a
// dictionary's item by its key, "("apple")" or "(1.5)"), its type
// ("Long", "Variant/String", "Long()", a Type's name), its value as a watch shows it, and
// Children, the items under it: its expression is Parent followed by Name, with a "." in
// between for a field. Each item is found directly, so a million-element array is read
// only as far as a caller pages through it. Parent holds at most 255 characters.
ENA_EXPORT int32_t MS_STDCALL enaGetVarCountA(TEnContext Context, int32_t Frame, const char* Parent, int32_t* Count);
ENA_EXPORT int32_t MS_STDCALL enaGetVarA(TEnContext Context, int32_t Frame, const char* Parent, int32_t Index,
                                        char* Name, int32_t NameSize, char* TypeName, int32_t TypeSize, char* Value,
                                        int32_t ValueSize, int32_t* Children);
// A watch expression (as enaGetVarValueStringA) with the names of frame Frame (-1: module
// level only).
ENA_EXPORT int32_t MS_STDCALL enaGetFrameVarValueStringA(TEnContext Context, int32_t Frame, const char* Name,
                                                        char* Buffer, int32_t Size);

// Break mode, breakpoints, Go at full speed and where lines can stop, beside the
// debugger's view (a host looks them up when present). Lines are numbered as enaDebugStep
// numbers them. Each answers 0, 1 for an unknown context or a null pointer, 2 as it says.

// Why the last step or run of a context stopped where it stands.
enum {
    enaStopNone = 0,        // nothing has run since the compile
    enaStopStep = 1,        // a step ended where steps stop
    enaStopBreakpoint = 2,  // a breakpoint whose condition and hit count let it stop
    enaStopError = 3,       // a run-time error: the context has failed, its calls are kept
    enaStopStop = 4,        // a Stop statement
    enaStopAssert = 5,      // a Debug.Assert whose condition was false
    enaStopSlice = 6,       // enaDebugRun's time slice is over; nothing else stopped it
    enaStopEnd = 7,         // Main has returned
    // 8 to 10: the stops at errors and data breakpoints
    enaStopFunction = 11,   // a function breakpoint, on entry to its procedure
    enaStopCursor = 12      // the line of enaSetRunTarget (run to cursor)
};

typedef struct TEnStopInfo {
    int32_t Reason;          // enaStop...
    int32_t Line;            // where it stands; -1 at the end
    int32_t StatementStart;  // 1 when it stands where a statement starts
    int32_t ErrorNumber;     // Err.Number of a run-time error, else 0
    char ErrorSource[256];   // the procedure the error happened in (as declared)
    char Description[1024];  // the error's text
} TEnStopInfo;

ENA_EXPORT int32_t MS_STDCALL enaGetStopInfoA(TEnContext Context, TEnStopInfo* Info);

// Runs on from where the last step stopped (before the first step: from the start of Main,
// which stops at its first line only for a breakpoint there) as steps into calls would,
// without stopping, until a statement that starts on a breakpoint's line lets it stop, a
// Stop, a false Debug.Assert, a run-time error, the end of Main, or until about
// SliceMicroseconds have passed; enaGetStopInfoA says which. *Line as enaDebugStep. A slice
// may end within a statement: the next step or run goes on from there.
ENA_EXPORT int32_t MS_STDCALL enaDebugRun(TEnContext Context, int32_t SliceMicroseconds, int32_t* Line);

// Breakpoints that steps and runs test themselves, set on a compiled context (a compile
// clears them). One stops once per pass of its line, where the line's first statement
// reached starts, never when a call returns into the line. Condition (null or empty: none)
// is a watch expression that must hold; HitCondition (null or empty: every pass) says which
// passes stop: "5" or "= 5" the fifth, ">= 5", "> 5", "< 5", "<= 5", "% 5" every fifth;
// passes count while the condition holds. Answers 2 with the reason in Message when no
// statement starts on Line, the condition does not compile or would change anything, or the
// hit condition cannot be read; Message is empty otherwise. A breakpoint set again on its
// line (also after enaClearBreakpoints) with the same condition and hit condition keeps the
// passes it has counted; another condition or hit condition counts afresh.
ENA_EXPORT int32_t MS_STDCALL enaSetBreakpointA(TEnContext Context, int32_t Line, const char* Condition,
                                               const char* HitCondition, char* Message, int32_t Size);
ENA_EXPORT int32_t MS_STDCALL enaClearBreakpoints(TEnContext Context);

// Where a step can stop, from the compiler's statement table: *CanStop 1 when a statement
// starts on Line, *Next the next line after it in the same procedure where one does (-1:
// none). Answers 2 (with 0 and -1) for a line outside every procedure or before a compile.
ENA_EXPORT int32_t MS_STDCALL enaGetLineInfo(TEnContext Context, int32_t Line, int32_t* CanStop, int32_t* Next);

// The Immediate console of a paused script, beside break mode (a host looks them up when
// present). Unlike the debugger's view these run script code, host functions and the
// library's objects in frame Frame of the paused run (0 the innermost), on its own
// variables; afterwards the run stands where it stood (its calls, its line, and Err after
// an error). Text holds at most 4095 characters. Each answers 0; 1 for an unknown
// context or a null pointer or size; 2 with the reason in Message: the script is not
// paused in a procedure, no such frame, the text does not compile or is refused there (a
// declaration, a definition, End, Stop, On Error, Resume, GoTo, GoSub), or its run-time
// error (a recursion without end meets the run's own stack limit; a statement that runs
// on for 100,000,000 instructions is stopped). Every text buffer holds a NUL-terminated
// text afterwards, cut to Size - 1 bytes, empty when there is nothing to say.
enum {
    enaConsoleStatement = 0,   // statements, as the Immediate window runs them ("?" is Print)
    enaConsoleExpression = 1,  // one expression: its value in Value
    enaConsoleAuto = 2         // an expression unless it reads as an assignment or is none
};
// *HasValue is 1 when Value holds an expression's value (as a watch shows it).
ENA_EXPORT int32_t MS_STDCALL enaDebugConsoleA(TEnContext Context, int32_t Frame, const char* Text, int32_t Mode,
                                              char* Value, int32_t ValueSize, int32_t* HasValue, char* Message,
                                              int32_t MessageSize);
// Gives Place (a variable, an array element, a record field, a Collection's or Dictionary's
// item of the frame) the value of ValueText as the script's assignment would: ValueText is
// an expression of the frame when it compiles as one (it may call the script's functions), else the text itself
// (a Long takes "12" and refuses "abc" with Type mismatch). Refused besides: a constant, the
// counter of a For loop the frame is in. Value: the place's value afterwards.
ENA_EXPORT int32_t MS_STDCALL enaDebugAssignA(TEnContext Context, int32_t Frame, const char* Place,
                                             const char* ValueText, char* Value, int32_t ValueSize, char* Message,
                                             int32_t MessageSize);

// Set next statement, run to cursor, function breakpoints and restart frame, beside break
// mode (a host looks them up when present). Lines are numbered as enaDebugStep numbers them;
// each answers 0, 1 for an unknown context or a null pointer, 2 with the reason in Message
// (cut to Size - 1 bytes; empty on success) when it may not.
//
// Set next statement: while a step or a run has paused the script (not at an error), its
// innermost call goes on at the first statement of Line, which must be in the same
// procedure; a line where no statement starts, or one inside a For, For Each, With or
// Select Case block that the call does not stand in (its setup would be skipped), is
// refused. Leaving blocks is allowed. TestOnly 1: only asked, nothing moves.
ENA_EXPORT int32_t MS_STDCALL enaSetNextLineA(TEnContext Context, int32_t Line, int32_t TestOnly, char* Message,
                                             int32_t Size);
// Run to cursor: from now on steps and runs also stop where a statement starts on Line
// (enaStopCursor), in any call, until it is cleared (Line 0) or set again; 2 when no
// statement starts on Line.
ENA_EXPORT int32_t MS_STDCALL enaSetRunTarget(TEnContext Context, int32_t Line);
// A function breakpoint: steps and runs stop on entry to the procedure Name (any case),
// before its first statement (enaStopFunction), with Condition (a watch expression in the
// procedure's scope) and HitCondition as enaSetBreakpointA takes them; *Line gets the line
// of that first statement. Refused: a name that is no procedure of the script (a host
// function or a Declare has no code of it), a condition that does not compile, a hit
// condition not understood. Set again on a compiled context after each compile.
ENA_EXPORT int32_t MS_STDCALL enaSetFunctionBreakpointA(TEnContext Context, const char* Name, const char* Condition,
                                                       const char* HitCondition, int32_t* Line, char* Message,
                                                       int32_t Size);
ENA_EXPORT int32_t MS_STDCALL enaClearFunctionBreakpoints(TEnContext Context);
// Restart frame: while paused (not at an error), the call of Frame (0 the innermost) runs
// again from its first statement with the arguments it was called with: by value as they
// came in, by reference the caller's variables as they are now. The calls inside it are
// dropped and its locals start afresh; what the run changed elsewhere (module variables,
// the caller's variables, files) stays.
ENA_EXPORT int32_t MS_STDCALL enaRestartFrameA(TEnContext Context, int32_t Frame, char* Message, int32_t Size);

#ifdef __cplusplus
}
#endif
