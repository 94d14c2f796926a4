// The system list box's messages, styles, notifications and owner-draw states, with the
// values the system gives them: both backends and the list controls speak them.
#pragma once

#include <cstdint>

namespace forms {

enum : uint32_t {
    WmSetRedraw = 0x000B,
    LbAddString = 0x0180, LbInsertString = 0x0181, LbDeleteString = 0x0182, LbResetContent = 0x0184,
    LbSetSel = 0x0185, LbSetCurSel = 0x0186, LbGetSel = 0x0187, LbGetCurSel = 0x0188, LbGetText = 0x0189,
    LbGetTextLen = 0x018A, LbGetCount = 0x018B, LbGetTopIndex = 0x018E, LbSetTabStops = 0x0192,
    LbSetColumnWidth = 0x0195, LbSetTopIndex = 0x0197, LbGetItemRect = 0x0198, LbGetItemData = 0x0199,
    LbSetItemData = 0x019A, LbSetItemHeight = 0x01A0, LbGetItemHeight = 0x01A1,
};

// Answers of the list box: no such item, no room for one.
enum : int { LbErr = -1, LbErrSpace = -2 };

enum : uint32_t {
    LbsNotify = 0x0001, LbsSort = 0x0002, LbsMultipleSel = 0x0008, LbsOwnerDrawFixed = 0x0010,
    LbsOwnerDrawVariable = 0x0020, LbsHasStrings = 0x0040, LbsUseTabStops = 0x0080, LbsNoIntegralHeight = 0x0100,
    LbsMultiColumn = 0x0200, LbsExtendedSel = 0x0800,
};

// Notification codes a list box window sends its parent.
enum : uint16_t { LbnSelChange = 1, LbnDblClk = 2 };

// Owner-draw states and actions.
enum : uint32_t { OdsSelected = 0x0001, OdsFocus = 0x0010, OdaDrawEntire = 0x0001 };

}  // namespace forms
