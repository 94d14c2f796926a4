/*
 * Gathers standard input in pending_ and hands it out a line at a time, either waiting for a line
 * or taking only what has arrived. Both ways share pending_ and ended_, so calls can be mixed.
 * Separately, SIGINT only sets a flag, which Take reads and clears.
 */
#include "platform/host/TerminalInput.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace host {
namespace {

volatile sig_atomic_t interrupted = 0;
struct sigaction previous;

void OnInterrupt(int) { interrupted = 1; }

// Reads what is there (waiting when told to); false at the end of input.
bool ReadSome(std::string& into, bool wait) {
    if (!wait) {
        pollfd input{0, POLLIN, 0};
        // With a zero timeout poll returns at once; nothing waiting is not end of input.
        if (::poll(&input, 1, 0) <= 0) return true;
    }
    char chunk[512];
    const ssize_t got = ::read(0, chunk, sizeof chunk);
    if (got <= 0) return false;
    into.append(chunk, static_cast<size_t>(got));
    return true;
}

}  // namespace

bool TTerminalInput::TakeLine(std::string& line) {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    line = pending_.substr(0, end);
    // From "run\r\nst" the line is "run" and "st" stays for the next read.
    pending_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool TTerminalInput::ReadLine(std::string& line) {
    while (!TakeLine(line)) {
        if (ended_ || !ReadSome(pending_, true)) {
            ended_ = true;
            if (pending_.empty()) return false;
            line = std::move(pending_);
            // A moved-from string has unspecified contents, so empty it explicitly.
            pending_.clear();
            return true;
        }
    }
    return true;
}

bool TTerminalInput::TypedLine(std::string& line) {
    if (TakeLine(line)) return true;
    if (!ended_ && !ReadSome(pending_, false)) ended_ = true;
    // An unfinished last line stays in pending_ until ReadLine gives it out.
    return TakeLine(line);
}

TInterruptCatcher::TInterruptCatcher() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous);
}

TInterruptCatcher::~TInterruptCatcher() { ::sigaction(SIGINT, &previous, nullptr); }

bool TInterruptCatcher::Take() {
    const bool was = interrupted != 0;
    interrupted = 0;
    return was;
}

}  // namespace host
