// The designer's window on the screen: a block of several controls drawn from its dialog
// units, a control moved with the mouse and the arrow keys, one resized by its corner, one
// added from the palette, and OK. Pictures of it before and after the edits go to the
// build folder (designer-block.png, designer-edited.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DesignerWindow.h"
#include "tests/ui/win32/ScreenShot.h"
#include "tests/ui/win32/WineFrames.h"

namespace {

using namespace designer;

const char* const Block =
    "Begin Dialog Options 10, 10, 200, 120, \"Options\"\r\n"
    "    Text 8, 8, 60, 12, \"Name:\"\r\n"
    "    TextBox 70, 6, 100, 12, .UserName\r\n"
    "    CheckBox 8, 26, 100, 12, \"Remember me\", .Remember\r\n"
    "    GroupBox 8, 44, 120, 40, \"Mode\"\r\n"
    "    OptionGroup .Mode\r\n"
    "        OptionButton 16, 56, 60, 12, \"Fast\"\r\n"
    "        OptionButton 16, 68, 60, 12, \"Safe\"\r\n"
    "    ListBox 136, 26, 56, 58, Items(), .Choice\r\n"
    "    OKButton 40, 96, 50, 14\r\n"
    "    CancelButton 100, 96, 50, 14\r\n"
    "End Dialog\r\n";

struct TScript {
    int stage = 0;
    int baseX = 8, baseY = 16;
    bool shotBefore = false, shotAfter = false;
};
TScript script;

// A point of the surface inside the control at (x, y) in dialog units.
LPARAM At(int x, int y) {
    return MAKELPARAM(16 + MulDiv(x, script.baseX, 4) + 3, 16 + 20 + MulDiv(y, script.baseY, 8) + 3);
}

void Click(HWND surface, LPARAM at) {
    PostMessageA(surface, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(surface, WM_LBUTTONUP, 0, at);
}

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    HWND window = FindWindowA(DesignerWindowClass, nullptr);
    HWND surface = window ? FindWindowExA(window, nullptr, DesignSurfaceClass, nullptr) : nullptr;
    if (!surface) return;
    switch (script.stage++) {
        case 0:
            script.shotBefore = screenshot::CaptureWindow(window, screenshot::BuildFolder() + "designer-block.png");
            // The TextBox: selected by a click, three steps right with the arrow key.
            Click(surface, At(70, 6));
            for (int i = 0; i < 3; ++i) PostMessageA(surface, WM_KEYDOWN, VK_RIGHT, 1);
            break;
        case 1: {
            // The Text dragged 16 pixels right and down.
            const LPARAM from = At(8, 8);
            PostMessageA(surface, WM_LBUTTONDOWN, MK_LBUTTON, from);
            PostMessageA(surface, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(LOWORD(from) + 16, HIWORD(from) + 16));
            PostMessageA(surface, WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(from) + 16, HIWORD(from) + 16));
            break;
        }
        case 2: {
            // The OK button made wider by its lower right corner.
            Click(surface, At(40, 96));
            const LPARAM corner = MAKELPARAM(16 + MulDiv(90, script.baseX, 4) + 1, 16 + 20 + MulDiv(110, script.baseY, 8) + 1);
            PostMessageA(surface, WM_LBUTTONDOWN, MK_LBUTTON, corner);
            PostMessageA(surface, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(LOWORD(corner) + 20, HIWORD(corner)));
            PostMessageA(surface, WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(corner) + 20, HIWORD(corner)));
            // A PushButton from the palette.
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IdPaletteFirst + 11, BN_CLICKED), 0);
            break;
        }
        case 3:
            script.shotAfter = screenshot::CaptureWindow(window, screenshot::BuildFolder() + "designer-edited.png");
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IdOk, BN_CLICKED), 0);
            break;
        default: PostMessageA(window, WM_COMMAND, MAKEWPARAM(IdCancel, BN_CLICKED), 0); break;
    }
}

TEST(DesignerWindow, ABlockIsDrawnEditedWithMouseKeysAndPaletteAndTakenWithOk) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    TDesignBlock block;
    std::string error;
    int line = 0;
    ASSERT_TRUE(block.Read(Block, error, line)) << error;
    TDesignEditor editor(block);
    const LONG base = GetDialogBaseUnits();
    script.baseX = LOWORD(base);
    script.baseY = HIWORD(base);
    const UINT_PTR timer = SetTimer(nullptr, 0, 700, Step);
    const bool ok = RunDesignerWindow(editor);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(script.shotBefore);
    EXPECT_TRUE(script.shotAfter);
    const int dx = MulDiv(16, 4, script.baseX), dy = MulDiv(16, 8, script.baseY), dw = MulDiv(20, 4, script.baseX);
    std::string expected = Block;
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("Text 8, 8,", "Text " + std::to_string(8 + dx) + ", " + std::to_string(8 + dy) + ",");
    replace("TextBox 70, 6,", "TextBox 73, 6,");
    replace("OKButton 40, 96, 50, 14", "OKButton 40, 96, " + std::to_string(50 + dw) + ", 14");
    replace("End Dialog", "    PushButton 8, 8, 50, 14, \"PushButton\"\r\nEnd Dialog");
    EXPECT_EQ(editor.Text(), expected);
}

}  // namespace
