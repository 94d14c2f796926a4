// The fixed font and frame model of the headless backend, so geometry is the same on
// every machine: a character is (|height| + 1) / 2 pixels wide (one more when bold), a
// line |height| + 2 pixels high; frames have fixed widths per border style.
#pragma once

#include "platform/forms/Form.h"

namespace forms::headless {

int CharWidth(const TFont& font);
int LineHeight(const TFont& font);
TRect FrameOf(TBorderStyle style, bool skinned);
TRect MeasureText(const TFont& font, const std::string& text, const TRect& bounds, uint32_t flags);

}  // namespace forms::headless
