// The module files a test run reads: FILE and FOLDER arguments (a folder: its .bas and
// .cls files, in name order), each with a bound on its size.
#pragma once

#include <string>
#include <vector>

#include "platform/host/test/TestDiscovery.h"

namespace host::test {

// False with the reason for one that cannot be read.
bool ReadModuleFiles(const std::vector<std::string>& paths, std::vector<TModuleSource>& out, std::string& error);

}  // namespace host::test
