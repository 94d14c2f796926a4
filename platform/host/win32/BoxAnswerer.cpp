// Boxes as real windows: a watcher looks at the host thread's top-level windows a few
// times a second; each new visible one with push buttons has its caption and texts
// written out and the chosen button pressed, which its modal loop then carries out.
#include "platform/host/BoxAnswerer.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace host {
namespace {

struct TWatchState {
    std::string answer;
    DWORD thread = 0;
    std::atomic<bool> stop{false};
    std::set<HWND> answered;
};
std::unique_ptr<TWatchState> state;

// Messages to the host thread's windows wait for its message loop: never for long, so a
// thread that is busy (or waiting for this watcher to end) cannot hold the watcher.
LRESULT AskWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 200, &result)) return 0;
    return static_cast<LRESULT>(result);
}

std::string WindowText(HWND window) {
    char text[4096] = {};
    AskWindow(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    text[sizeof text - 1] = '\0';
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
    std::vector<HWND> edits;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
    auto& contents = *reinterpret_cast<TBoxContents*>(data);
    if (!IsWindowVisible(child)) return TRUE;
    const std::string kind = ClassOf(child);
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    if (lstrcmpiA(kind.c_str(), "Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON))
        contents.buttons.push_back(child);
    else if (lstrcmpiA(kind.c_str(), "Static") == 0 || lstrcmpiA(kind.c_str(), "Edit") == 0) {
        if (lstrcmpiA(kind.c_str(), "Edit") == 0) contents.edits.push_back(child);
        std::string text = WindowText(child);
        if (!text.empty()) contents.texts.push_back(std::move(text));
    }
    return TRUE;
}

HWND ChosenButton(HWND box, const TBoxContents& contents) {
    const char* wanted = state->answer == "ok" ? "OK" : state->answer == "cancel" ? "Cancel"
                       : state->answer == "yes" ? "Yes" : state->answer == "no" ? "No" : "";
    for (HWND button : contents.buttons)
        if (*wanted && SameCaption(Plain(WindowText(button)), wanted)) return button;
    const LRESULT defaultId = AskWindow(box, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) == DC_HASDEFID)
        if (HWND button = GetDlgItem(box, LOWORD(defaultId))) return button;
    for (HWND button : contents.buttons)
        if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return button;
    return contents.buttons.empty() ? nullptr : contents.buttons.front();
}

// The text the host was told to type (MACROHOST_TYPE) into the box's focused edit box, or
// its first one, before the button is pressed.
void TypeAnsweredText(const TBoxContents& contents) {
    char typed[4096] = {};
    const DWORD length = GetEnvironmentVariableA("MACROHOST_TYPE", typed, sizeof typed);
    if (length == 0 || length >= sizeof typed || contents.edits.empty()) return;
    GUITHREADINFO focus{};
    focus.cbSize = sizeof focus;
    HWND edit = contents.edits.front();
    if (GetGUIThreadInfo(state->thread, &focus))
        for (HWND candidate : contents.edits)
            if (candidate == focus.hwndFocus) edit = candidate;
    AskWindow(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed));
}

// False when the window has no buttons (yet).
bool AnswerBox(HWND box) {
    TBoxContents contents;
    EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&contents));
    if (contents.buttons.empty()) return false;
    std::string text = "[" + WindowText(box) + "]";
    for (const std::string& line : contents.texts) text += " " + line;
    text += "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    TypeAnsweredText(contents);
    HWND button = ChosenButton(box, contents);
    // The system's box takes its command directly; other windows get the button's click.
    if (ClassOf(box) == "#32770")
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    else
        PostMessageA(button, BM_CLICK, 0, 0);
    return true;
}

BOOL CALLBACK LookAtWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window) || !IsWindowEnabled(window) || state->answered.count(window)) return TRUE;
    if (AnswerBox(window)) state->answered.insert(window);
    return TRUE;
}

void Watch() {
    while (!state->stop.load()) {
        std::erase_if(state->answered, [](HWND window) { return !IsWindow(window); });
        EnumThreadWindows(state->thread, LookAtWindow, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::thread watcher;

}  // namespace

TBoxAnswerer::TBoxAnswerer(const std::string& answer) {
    state = std::make_unique<TWatchState>();
    state->answer = answer;
    state->thread = GetCurrentThreadId();
    watcher = std::thread(Watch);
}

TBoxAnswerer::~TBoxAnswerer() {
    state->stop.store(true);
    watcher.join();
    state.reset();
}

}  // namespace host
