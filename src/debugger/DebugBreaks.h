// The processes with which a debugger front sets the breakpoints that are not lines: which
// raised errors stop the run (DebugErrorBreaks). They answer in the request's buffer, in
// the format of DebugInquiryWire.h, and run no script code.
#pragma once

#include <cstdint>

// "All | AllCondition | Unhandled | UnhandledCondition" in; "Verified | Message=..." out.
void DebugErrorBreaks(char* buffer, int32_t capacity);
