// Delivers every "Server:Process" request of the host to the server that owns it: the
// loaded module by its own name, "Client" to the host itself. Unknown servers, and names
// without a server part, answer failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/HostInterface.h"

namespace host {

// A server the router delivers to; process is the part after the colon.
class IProcessServer {
public:
    virtual ~IProcessServer() = default;
    // True when the server carried the process out. parameters is never null and holds
    // capacity bytes; the server may write its answer back within them.
    virtual bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) = 0;
    // The file the server lives in (its library, or the host program).
    virtual std::string FileName() const = 0;
};

class TProcessRouter {
public:
    // Server names compare without regard to case. The router does not own servers; a
    // later server of the same name takes the place of the earlier one.
    void AddServer(const std::string& name, IProcessServer* server);
    void RemoveServer(const std::string& name);

    bool Send(const char* processName, char* parameters, int32_t capacity, IInterface* view);
    // The file of the server that owns a process name ("Macro:RunMacro" or "Macro"); empty
    // when no server does.
    std::string ServerFileName(const char* processName) const;

    // "Server:Process" split at its first colon; false without one.
    static bool Split(const std::string& fullName, std::string& server, std::string& process);

private:
    struct TEntry {
        std::string name;
        IProcessServer* server;
    };
    IProcessServer* Find(const std::string& name) const;
    std::vector<TEntry> servers_;
};

}  // namespace host
