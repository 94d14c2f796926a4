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
std::atomic<HANDLE> prompting{nullptr};  // the console a prompt is being read from

// An Enter typed into the console: it ends a read that Ctrl+C did not end by itself.
void TypeEnter(HANDLE console) {
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.AsciiChar = '\r';
    }
    DWORD written = 0;
    ::WriteConsoleInputA(console, keys, 2, &written);
}

// Runs on a thread of its own.
BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupted = true;
    if (HANDLE console = prompting.load()) TypeEnter(console);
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
    // A line of the console's own editing; Ctrl+C abandons it. The console ends its read
    // at Ctrl+C, or (where it does not) at the Enter the control handler types.
    TTerminalRead Read(std::string& line) {
        if (!console) return std::getline(std::cin, line) ? TTerminalRead::Line : TTerminalRead::Ended;
        line.clear();
        prompting = console;
        const TTerminalRead read = ReadConsoleLine(line);
        prompting = nullptr;
        // A line ended by the Enter typed has been echoed: the cursor is on a new line.
        newLineDue = read != TTerminalRead::Line;
        if (read == TTerminalRead::Interrupted || interrupted) {
            ::FlushConsoleInputBuffer(console);
            return TTerminalRead::Interrupted;
        }
        return read;
    }
    TTerminalRead ReadConsoleLine(std::string& line) {
        for (;;) {
            char chunk[256];
            DWORD got = 0;
            if (!::ReadConsoleA(console, chunk, sizeof chunk, &got, nullptr))
                return ::GetLastError() == ERROR_OPERATION_ABORTED ? TTerminalRead::Interrupted : TTerminalRead::Ended;
            if (got == 0) return interrupted ? TTerminalRead::Interrupted : TTerminalRead::Ended;
            line.append(chunk, got);
            // Ctrl+Z at the start of a line is the console's end of input.
            if (line[0] == '\x1a') return TTerminalRead::Ended;
            if (line.back() == '\n') return TTerminalRead::Line;
        }
    }
    HANDLE console = nullptr;
    bool newLineDue = true;  // the last read left the cursor on the prompt's line
};

// The console completes no words of its own.
TTerminalInput::TTerminalInput(std::vector<std::string>) : editor_(std::make_unique<TEditor>()) {}
TTerminalInput::~TTerminalInput() = default;

// The console's own line editing completes nothing.
void TTerminalInput::CompleteLinesWith(TLineCompleter) {}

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
        if (editor_->newLineDue) std::cout << "\n" << std::flush;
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

// Reading and clearing in one step reports a press once and loses none arriving in between.
bool TInterruptCatcher::Take() { return interrupted.exchange(false); }

}  // namespace host
