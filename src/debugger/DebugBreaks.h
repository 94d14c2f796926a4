// The processes with which a debugger front sets the breakpoints that are not lines: which
// raised errors stop the run (DebugErrorBreaks), and break when a value changes or becomes
// true (DebugDataBreak). They answer in the request's buffer, in
// the format of DebugInquiryWire.h, and run no script code.
#pragma once

#include <cstdint>

// "All | AllCondition | Unhandled | UnhandledCondition" in; "Verified | Message=..." out.
void DebugErrorBreaks(char* buffer, int32_t capacity);

// "Action=Set|Check|Clear|Stopped | Frame | Expression | Kind=Changes|True | Condition |
// HitCount" in; "Verified | Id | Message=..." out (Stopped: "Verified | Id | Expression |
// BeforeLength | Value=" the values before and after).
void DebugDataBreak(char* buffer, int32_t capacity);
