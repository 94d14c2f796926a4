// One run of the host stand-in: the status line, the router, the client, the host's own
// processes and the loaded server library, made and torn down in that order.
#pragma once

#include <cstddef>
#include <ostream>

#include "platform/host/CommandLine.h"

namespace host {

// The buffer a process request is sent in.
constexpr size_t ProcessBufferSize = 65535;

int RunHost(const TCommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace host
