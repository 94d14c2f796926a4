// The command line of the host stand-in.
//   macrohost [OPTIONS] run [FILE] [--param 'Name=Value | ...'] [--answer ok|cancel|yes|no]
//                               [--choose NAME]
//   macrohost [OPTIONS] process NAME [PARAMETERS]
//   macrohost [OPTIONS] info
//   macrohost [OPTIONS] debug FILE.bas [--commands FILE] [--answer ok|cancel|yes|no]
//   macrohost [OPTIONS] design FILE --line N [--edits FILE] [--answer ok|cancel]
//   macrohost [OPTIONS] dap
//   macrohost --help | -h
// OPTIONS (anywhere on the line): --module PATH, --design FOLDER.ddb (repeatable),
// --current FILE; the run and debug options may stand anywhere as well.
#pragma once

#include <string>
#include <vector>

namespace host {

enum class THostCommand { Usage, Help, Process, Info, Run, Debug, Design, Dap, Lsp };

struct TCommandLine {
    THostCommand command = THostCommand::Usage;
    std::string modulePath;  // empty: the library beside the host program
    std::string processName;
    std::string parameters;
    std::string error;  // why the line is not understood, for Usage

    // run
    std::string scriptFile;               // empty: none given
    std::vector<std::string> runParameters;
    std::string answer;                   // ok, cancel, yes, no; empty: the default buttons
    std::string chooseName;               // the document browser's choice; empty: ask or cancel
    // debug (scriptFile is the script; answer as for run)
    std::string commandsFile;             // the debugger's commands; empty: standard input
    // design (scriptFile is the script; answer as for run)
    int designLine = 0;                   // from 1; 0: not given
    std::string editsFile;                // the designer's edits; empty: the terminal
    // every command
    std::vector<std::string> designs;     // design databases opened before the command
    std::string currentFile;              // the document of the current view
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
const char* UsageText();
// The parameter text of a run: "FileName=FILE" and the --param texts, joined by " | ".
std::string RunParameterText(const TCommandLine& line);

// Exit codes of the host program.
constexpr int ExitDelivered = 0;
constexpr int ExitNotDelivered = 1;
constexpr int ExitRunError = 1;  // run: the script showed a compile or run-time error, or
                                 // nothing ran; debug: an error box was shown
constexpr int ExitUsage = 2;
constexpr int ExitHostFailure = 3;  // the server library did not load or made no module

}  // namespace host
