// macrohost's terminal debugger: opens a script in the stand-in's editor and drives the
// server's debugger processes from commands (DebugCommands.h), printing what a person
// would see: where the execution highlight stands, the items of the Breakpoint List and
// Watch List windows when they change, each beep, and the boxes.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/DebugCommands.h"
#include "platform/host/DocumentWorkspace.h"
#include "platform/host/EditorActions.h"
#include "platform/host/ProcessRouter.h"
#include "platform/host/TerminalInput.h"
#include "platform/host/TextEditServer.h"

namespace host {

// Where the commands come from.
class IDebugCommandSource {
public:
    virtual ~IDebugCommandSource() = default;
    // The next command, the number of its line and the lines to deliver during the run it
    // starts; false at the end. error tells of a deferred line that could not be read.
    virtual bool Next(std::string& command, int& lineNumber, std::vector<TDeferredLine>& deferred,
                      std::string& error) = 0;
    // A line typed while a run is in progress (never waits), and whether Ctrl+C is caught.
    virtual bool Typed(std::string&) { return false; }
    // A line typed during a run that shows something of the paused script: Next gives it
    // once the run is over, before prompting again.
    virtual void Later(const std::string&) {}
    virtual bool Interactive() const { return false; }
    // What Tab completes past the first word, where the source is a line editor.
    virtual void CompleteLinesWith(std::function<TCompletion(const std::string& typed)>) {}
};

// The lines of a commands file, or of standard input that is no terminal.
std::unique_ptr<IDebugCommandSource> LineCommands(std::istream& in);
// The person at the terminal, prompted with "(debug) ", with line editing and history.
std::unique_ptr<IDebugCommandSource> TerminalCommands();

// What of the host the debugger works with; all of it outlives the session.
struct TDebugHost {
    TProcessRouter& router;
    TDocumentWorkspace& documents;
    TEditorActions& actions;
    const TTextEditServer& textEdit;
    std::string moduleName;
};

// Runs the commands on the document (the current one) until quit or the end of the
// commands; the document is closed at the end. Answers the exit status: 0, 1 when an
// error was shown in the editor, 2 when a command was not understood. Boxes are written
// by the library; whether one was an error box the caller knows.
int RunDebugSession(TDebugHost& host, THostDocument& document, IDebugCommandSource& source, std::ostream& out,
                    std::ostream& err);

}  // namespace host
