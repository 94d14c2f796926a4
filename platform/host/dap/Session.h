// macrohost's Debug Adapter Protocol front: it plays the host as macrohost debug does
// (the program opened in the stand-in's editor as the current document, breakpoints set
// through the editor's own actions, the server's debugger processes sent), and speaks the
// protocol to a client instead of reading commands. The session keeps the protocol, one
// handler a request; what it asks of the module and the editor goes through
// TModuleDebugger (ModuleDebugger.h).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/host/DebugSession.h"
#include "platform/host/StandardOutputCapture.h"
#include "platform/host/dap/Channel.h"

namespace host::dap {

// Writes one framed message to the client; false when the client no longer takes any.
using TWriter = std::function<bool(const std::string&)>;

// Serves one client until it disconnects or closes either end. write gets each framed
// message; capture (may be null) gathers the library's output for output events.
// Answers the exit status: 0, 1 when the session could not go on.
int ServeClient(TDebugHost& host, IMessageSource& source, const TWriter& write, TStandardOutputCapture* capture,
                std::ostream& log);

// The front on standard input and output, for macrohost dap.
int RunDapFront(TDebugHost& host, std::ostream& log);

}  // namespace host::dap
