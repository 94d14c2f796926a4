// The terminal debugger's commands that move the paused run or stop it where the person
// asks, through the server's processes (src/debugger/DebugExecutionWire.h): jump (set
// next statement), restart (restart frame), until (run to a line), break NAME and clear
// NAME (function breakpoints). Each says in a line what it could not do, and why.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/host/DebugCommands.h"
#include "platform/host/ProcessRouter.h"

namespace host {

class TExecutionCommands {
public:
    TExecutionCommands(TProcessRouter& router, std::string moduleName)
        : router_(router), module_(std::move(moduleName)) {}

    // Each answers whether the run moved (and where it stands is to be printed).
    bool Jump(const TDebugCommand& command, IInterface* view, std::ostream& out) const;
    bool Restart(int frame, IInterface* view, std::ostream& out) const;
    // The parameters of the run to a line, and what its reply says: false when it did
    // not run (said why); a line moved to one that can stop is said too.
    static std::string RunToRequest(const TDebugCommand& command);
    static bool RunToReply(const TDebugCommand& command, const std::string& reply, std::ostream& out);
    // makeDebugger: asked once when the server has no debug controller yet to take one.
    void BreakFunction(const TDebugCommand& command, IInterface* view, std::ostream& out,
                       const std::function<void()>& makeDebugger) const;
    void ClearFunction(const std::string& name, IInterface* view) const;
    void ClearAllFunctions(IInterface* view) const;

private:
    std::string Ask(const std::string& process, const std::string& parameters, IInterface* view) const;
    TProcessRouter& router_;
    std::string module_;
};

}  // namespace host
