// The entry point of the dialog designer library (DLGDSN32), as its callers bind it.
//
// EnaDialogDesigner(argument) is modal and returns when the user closes the designer. On
// entry the clipboard holds the text of one dialog block ("Begin Dialog" ... "End Dialog");
// on return it holds the block to paste back: the edited block when the user pressed OK,
// the block it was given when the user cancelled or the block could not be read. The
// argument is reserved (callers pass -1); the result is 0 and callers do not use it.
// Nothing is ever thrown across it.
#pragma once

#include <stdint.h>

#include "include/CallConv.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t(MS_STDCALL* TEnaDialogDesigner)(int32_t argument);

MS_EXPORT int32_t MS_STDCALL EnaDialogDesigner(int32_t argument);

#ifdef __cplusplus
}
#endif
