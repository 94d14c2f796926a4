// The host functions a script calls, as the interpreter calls them: one 32-bit word per
// argument, ByVal text as 8-bit zero-terminated strings, a Single as its bits, by-reference
// numbers as 32-bit cells, by-reference strings as OLE string variables. None of them
// lets an error escape into the interpreter.
#pragma once

#include <cstdint>

#include "include/CallConv.h"

namespace clientbasic {

void MS_STDCALL RunProcess(const char* command);
void MS_STDCALL ResetParameters();
void MS_STDCALL AddIntegerParameter(const char* name, int32_t value);
void MS_STDCALL AddWordParameter(const char* name, int32_t value);
void MS_STDCALL AddLongIntParameter(const char* name, int32_t value);
void MS_STDCALL AddSingleParameter(const char* name, uint32_t valueBits);
void MS_STDCALL AddStringParameter(const char* name, const char* value);
void MS_STDCALL AddColorParameter(const char* name, int32_t r, int32_t g, int32_t b);
void MS_STDCALL GetIntegerParameter(const char* name, int32_t* value);
void MS_STDCALL GetWordParameter(const char* name, int32_t* value);
void MS_STDCALL GetLongIntParameter(const char* name, int32_t* value);
void MS_STDCALL GetSingleParameter(const char* name, uint32_t* valueBits);
void MS_STDCALL GetStringParameter(const char* name, char** value);
void MS_STDCALL GetColorParameter(const char* name, int32_t* rr, int32_t* gg, int32_t* bb);
void MS_STDCALL GetCurrentWindowHandle(int32_t* value);
void MS_STDCALL ShowInfo(const char* text);
void MS_STDCALL ShowWarning(const char* text);
void MS_STDCALL ShowError(const char* text);
void MS_STDCALL ResetCursor();
void MS_STDCALL SetCursorBusy();
void MS_STDCALL ConfirmNoYes(const char* text, int32_t* value);
void MS_STDCALL ConfirmNoYesCancel(const char* text, int32_t* value);
void MS_STDCALL RunApplication(const char* commandLine);
int32_t MS_STDCALL ControlKeyDown();
int32_t MS_STDCALL ShiftKeyDown();
int32_t MS_STDCALL AltKeyDown();
int32_t MS_STDCALL InputTextBox(char** value);

}  // namespace clientbasic
