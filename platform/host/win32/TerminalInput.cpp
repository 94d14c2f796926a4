// The terminal on Windows: the prompt is read by the console itself (its line editing and
// history), the keys typed during a run one at a time, Ctrl+C through the console's
// control handler.
#include "platform/host/TerminalInput.h"

#include <windows.h>

#include <conio.h>

#include <atomic>
#include <iostream>

namespace host {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> catchers{0};

BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupted = true;
    return TRUE;
}

}  // namespace

// The console's input handle, or null when standard input is no console.
struct TTerminalInput::TEditor {
    TEditor() {
        HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        if (input != INVALID_HANDLE_VALUE && ::GetConsoleMode(input, &mode)) console = input;
    }
    // A line of the console's own editing; Ctrl+C abandons it.
    TTerminalRead Read(std::string& line) {
        if (!console) return std::getline(std::cin, line) ? TTerminalRead::Line : TTerminalRead::Ended;
        line.clear();
        for (;;) {
            char chunk[256];
            DWORD got = 0;
            if (!::ReadConsoleA(console, chunk, sizeof chunk, &got, nullptr))
                return ::GetLastError() == ERROR_OPERATION_ABORTED ? TTerminalRead::Interrupted : TTerminalRead::Ended;
            if (got == 0) return interrupted || ::GetLastError() == ERROR_OPERATION_ABORTED ? TTerminalRead::Interrupted
                                                                                           : TTerminalRead::Ended;
            line.append(chunk, got);
            if (line.back() == '\n') return TTerminalRead::Line;
        }
    }
    HANDLE console = nullptr;
};

TTerminalInput::TTerminalInput() : editor_(std::make_unique<TEditor>()) {}
TTerminalInput::~TTerminalInput() = default;

TTerminalRead TTerminalInput::ReadLine(const std::string& prompt, std::string& line) {
    if (TakeLine(pending_, line)) return TTerminalRead::Line;
    if (ended_) return TTerminalRead::Ended;
    std::cout << prompt << std::flush;
    TInterruptCatcher catcher;
    TInterruptCatcher::Take();
    std::string rest;
    const TTerminalRead read = editor_->Read(rest);
    if (read != TTerminalRead::Line) {
        TInterruptCatcher::Take();
        std::cout << "\n" << std::flush;
        if (read == TTerminalRead::Ended) ended_ = true;
        if (read == TTerminalRead::Interrupted || pending_.empty()) return read;
    }
    // What was typed during a run begins the line.
    std::string whole = pending_ + rest + "\n";
    pending_.clear();
    TakeLine(whole, line);
    return TTerminalRead::Line;
}

bool TTerminalInput::TypedLine(std::string& line) {
    // The console's keys one at a time, echoed as the console would.
    while (!ended_ && _kbhit()) {
        const int key = _getch();
        if (key == '\r') {
            _putch('\r');
            _putch('\n');
            pending_ += '\n';
            break;
        }
        if (key == '\b') {
            if (!pending_.empty() && pending_.back() != '\n') {
                pending_.pop_back();
                _cputs("\b \b");
            }
            continue;
        }
        if (key == 0 || key == 0xE0) {
            _getch();  // a function or arrow key: its second code
            continue;
        }
        pending_ += static_cast<char>(key);
        _putch(key);
    }
    return TakeLine(pending_, line);
}

TInterruptCatcher::TInterruptCatcher() {
    if (catchers++ == 0) ::SetConsoleCtrlHandler(OnControl, TRUE);
}
TInterruptCatcher::~TInterruptCatcher() {
    if (--catchers == 0) ::SetConsoleCtrlHandler(OnControl, FALSE);
}

bool TInterruptCatcher::Take() { return interrupted.exchange(false); }

}  // namespace host
