// The person at the terminal: the lines they type at the prompt (with the line editing
// and history of the system's line editor), the lines they type while a run is in progress
// (looked for without waiting, so a long run can take them between its steps), and Ctrl+C.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// What Tab does to the first word of a line, typed up to the cursor as typed: the words
// it can become (the ones it begins, in any case) and the text to add, as far as they
// all agree. Nothing when the cursor is past the first word.
struct TCompletion {
    std::vector<std::string> candidates;
    std::string added;
};

enum class TTerminalRead {
    Line,         // a line was typed
    Interrupted,  // Ctrl+C abandoned the line being typed; the cursor is on a new line
    Ended,        // the end of input
};

class TTerminalInput {
public:
    // words: what Tab completes the first word of a line to (where the line editor can).
    explicit TTerminalInput(std::vector<std::string> words = {});
    ~TTerminalInput();
    TTerminalInput(const TTerminalInput&) = delete;
    TTerminalInput& operator=(const TTerminalInput&) = delete;

    // Prompts and waits for the next line; a line typed during a run is taken first.
    TTerminalRead ReadLine(const std::string& prompt, std::string& line);
    // A whole line typed meanwhile; never waits.
    bool TypedLine(std::string& line);
    // What Tab does past the first word (where the line editor can): the line typed up to
    // the cursor in, the completion out.
    using TLineCompleter = std::function<TCompletion(const std::string& typed)>;
    void CompleteLinesWith(TLineCompleter completer);

private:
    struct TEditor;  // the system's line editor
    std::unique_ptr<TEditor> editor_;
    std::string pending_;  // typed during a run but not yet taken
    bool ended_ = false;
};

TCompletion CompleteFirstWord(const std::string& typed, const std::vector<std::string>& words);

// The first whole line of pending (its line end, LF or CR LF, dropped) taken from it;
// false while pending holds no line end.
bool TakeLine(std::string& pending, std::string& line);

// While it lives, Ctrl+C at the terminal is caught instead of ending the program.
class TInterruptCatcher {
public:
    TInterruptCatcher();
    ~TInterruptCatcher();
    TInterruptCatcher(const TInterruptCatcher&) = delete;
    TInterruptCatcher& operator=(const TInterruptCatcher&) = delete;
    // Whether Ctrl+C was pressed since the last call.
    static bool Take();
};

}  // namespace host
