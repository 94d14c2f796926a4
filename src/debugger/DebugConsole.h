// The Immediate console's processes: a debugger front runs a statement or an expression
// in a frame of the paused script, or sets a value there. Unlike the inquiries
// (DebugInquiry.h) these run script code, host functions and the library's objects on the
// paused run's own state; an error in it is answered and leaves the run as it stood. Their
// parameters' format is spelled once, in DebugConsoleWire.h.
#pragma once

#include <cstdint>

// "Frame=N | Mode=Statement|Expression|Auto | Text=..." in; "Done=True | HasValue=True|False
// | Value=..." or "Done=False | Message=..." out. Statement runs statements as the
// Immediate window does ("?" prints); Expression answers one expression's value; Auto the
// value of an expression unless the text reads as an assignment or is only a statement.
// Print output goes where the script's goes. Refused unless the script is paused at a
// step or a stop (not during a Go run, nor at a run-time error).
void DebugConsole(char* buffer, int32_t capacity);

// "Frame=N | Place=<variable, element, field or Collection/Dictionary item> | SetTo=..."
// in; the reply of DebugConsole, its value the place's value afterwards. SetTo is an
// expression of the frame when it compiles as one (it may call the script's functions), else the text itself, and
// converts as the script's assignment would (a Long takes 12 or "12", refuses abc with
// Type mismatch). Refused besides: a constant, the counter of a For loop the frame is in.
void DebugSetValue(char* buffer, int32_t capacity);
