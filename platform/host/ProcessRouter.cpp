/*
 * Finds the registered server whose name stands before the colon of a request and hands it the
 * rest, with a buffer made ready for it.
 */
#include "platform/host/ProcessRouter.h"

#include <algorithm>

#include "platform/os/OsText.h"

namespace host {

void TProcessRouter::AddServer(const std::string& name, IProcessServer* server) {
    RemoveServer(name);
    // A null server only removes the old entry. The list therefore holds no null pointers, and a
    // null answer from Find means that the name is unknown.
    if (server) servers_.push_back({name, server});
}

void TProcessRouter::RemoveServer(const std::string& name) {
    std::erase_if(servers_, [&name](const TEntry& entry) { return os::CompareTextNoCase(entry.name, name) == 0; });
}

IProcessServer* TProcessRouter::Find(const std::string& name) const {
    for (const TEntry& entry : servers_)
        if (os::CompareTextNoCase(entry.name, name) == 0) return entry.server;
    return nullptr;
}

bool TProcessRouter::Split(const std::string& fullName, std::string& server, std::string& process) {
    size_t colon = fullName.find(':');
    if (colon == std::string::npos) return false;
    // "A:B:C" gives "A" and "B:C", while ":B" gives an empty server name.
    server = fullName.substr(0, colon);
    process = fullName.substr(colon + 1);
    return true;
}

bool TProcessRouter::Send(const char* processName, char* parameters, int32_t capacity, IInterface* view) {
    std::string server, process;
    if (!processName || !Split(processName, server, process)) return false;
    IProcessServer* target = Find(server);
    if (!target) return false;
    // A request without a buffer still reaches its server, with an empty text it cannot write to.
    char empty[1] = {'\0'};
    if (!parameters || capacity <= 0) return target->Run(process, parameters ? parameters : empty, 0, view);
    // The last byte is overwritten whatever it held, so the server finds a terminator within
    // capacity. Text that fills all 8 bytes of an 8-byte buffer loses its last character.
    parameters[capacity - 1] = '\0';
    return target->Run(process, parameters, capacity, view);
}

std::string TProcessRouter::ServerFileName(const char* processName) const {
    if (!processName) return {};
    std::string server, process;
    // Without a colon Split leaves server untouched, so the whole name is taken as the server's.
    if (!Split(processName, server, process)) server = processName;
    IProcessServer* target = Find(server);
    return target ? target->FileName() : std::string();
}

}  // namespace host
