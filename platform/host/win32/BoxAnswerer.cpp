// Boxes as real windows: a hook on this thread sees each top-level window as it is
// activated, writes its caption, texts and buttons out and presses the chosen button
// once its modal loop runs.
#include "platform/host/BoxAnswerer.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace host {
namespace {

struct THookState {
    HHOOK hook = nullptr;
    std::string answer;
    HWND lastAnswered = nullptr;
};
THookState state;

std::string WindowText(HWND window) {
    char text[4096] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Plain(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

bool SameCaption(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

struct TBoxContents {
    std::vector<std::string> texts;
    std::vector<HWND> buttons;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
    auto& contents = *reinterpret_cast<TBoxContents*>(data);
    if (!IsWindowVisible(child)) return TRUE;
    const std::string kind = ClassOf(child);
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    if (lstrcmpiA(kind.c_str(), "Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON))
        contents.buttons.push_back(child);
    else if (lstrcmpiA(kind.c_str(), "Static") == 0 || lstrcmpiA(kind.c_str(), "Edit") == 0)
        if (!WindowText(child).empty()) contents.texts.push_back(WindowText(child));
    return TRUE;
}

HWND ChosenButton(HWND box, const TBoxContents& contents) {
    const char* wanted = state.answer == "ok" ? "OK" : state.answer == "cancel" ? "Cancel"
                       : state.answer == "yes" ? "Yes" : state.answer == "no" ? "No" : "";
    for (HWND button : contents.buttons)
        if (*wanted && SameCaption(Plain(WindowText(button)), wanted)) return button;
    const LRESULT defaultId = SendMessageA(box, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) == DC_HASDEFID)
        if (HWND button = GetDlgItem(box, LOWORD(defaultId))) return button;
    for (HWND button : contents.buttons)
        if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return button;
    return contents.buttons.empty() ? nullptr : contents.buttons.front();
}

void AnswerBox(HWND box) {
    TBoxContents contents;
    EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&contents));
    if (contents.buttons.empty()) return;
    std::string text = "[" + WindowText(box) + "]";
    for (const std::string& line : contents.texts) text += " " + line;
    text += "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    HWND button = ChosenButton(box, contents);
    if (!button) return;
    state.lastAnswered = box;
    // The system's box takes its command directly; other windows get the button's click.
    if (ClassOf(box) == "#32770")
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    else
        PostMessageA(button, BM_CLICK, 0, 0);
}

LRESULT CALLBACK OnWindowEvent(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (window != state.lastAnswered && !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) AnswerBox(window);
    }
    return CallNextHookEx(state.hook, code, wParam, lParam);
}

}  // namespace

TBoxAnswerer::TBoxAnswerer(const std::string& answer) {
    state.answer = answer;
    state.lastAnswered = nullptr;
    state.hook = SetWindowsHookExA(WH_CBT, OnWindowEvent, nullptr, GetCurrentThreadId());
}

TBoxAnswerer::~TBoxAnswerer() {
    if (state.hook) UnhookWindowsHookEx(state.hook);
    state.hook = nullptr;
}

}  // namespace host
