/*
 * Collects lines from a console in two ways that share pending_. TypedLine picks up keys already
 * pressed without waiting, and ReadLine waits on std::cin, putting any unfinished typed text in
 * front of what it reads. Separately, Ctrl+C and Ctrl+Break set a flag that Take reads and clears.
 */
#include "platform/host/TerminalInput.h"

#include <windows.h>

#include <conio.h>

#include <atomic>
#include <iostream>

namespace host {
namespace {

// Atomic because Windows runs the control handler on a thread of its own.
std::atomic<bool> interrupted{false};

BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupted = true;
    // TRUE ends the handler chain, so the default handler does not terminate the process.
    return TRUE;
}

}  // namespace

bool TTerminalInput::TakeLine(std::string& line) {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return true;
}

bool TTerminalInput::ReadLine(std::string& line) {
    if (TakeLine(line)) return true;
    // What was typed during a run begins the line.
    std::string rest;
    if (ended_ || !std::getline(std::cin, rest)) {
        ended_ = true;
        // At end of input, leftover typed text is still handed out once as a last line; the next
        // call answers false.
        if (pending_.empty()) return false;
    }
    line = pending_ + rest;
    pending_.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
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
            // Backspace stops at a line feed, so a finished line still waiting in pending_ is not
            // changed.
            if (!pending_.empty() && pending_.back() != '\n') {
                pending_.pop_back();
                _cputs("\b \b");
            }
            continue;
        }
        if (key == 0 || key == 0xE0) {
            // Left unread, the second code would be taken as text: the up arrow sends 0xE0, then
            // 0x48, which is "H".
            _getch();  // a function or arrow key: its second code
            continue;
        }
        pending_ += static_cast<char>(key);
        _putch(key);
    }
    return TakeLine(line);
}

TInterruptCatcher::TInterruptCatcher() { ::SetConsoleCtrlHandler(OnControl, TRUE); }
TInterruptCatcher::~TInterruptCatcher() { ::SetConsoleCtrlHandler(OnControl, FALSE); }

// Reading and clearing in one step reports a press once and loses none arriving in between.
bool TInterruptCatcher::Take() { return interrupted.exchange(false); }

}  // namespace host
