// The person at the terminal: the lines they type, read whole or looked for without
// waiting (so a long run can take them between its steps), and Ctrl+C.
#pragma once

#include <string>

namespace host {

class TTerminalInput {
public:
    // Waits for the next line; false at the end of input.
    bool ReadLine(std::string& line);
    // A whole line typed meanwhile; never waits.
    bool TypedLine(std::string& line);

private:
    bool TakeLine(std::string& line);
    std::string pending_;  // typed but not yet taken
    bool ended_ = false;
};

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
