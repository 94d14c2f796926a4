// What the module does at its start and end beside its processes: the recent expressions
// are read when it is made and written back when it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/HostEnvironment.h"
#include "platform/host/ModuleHost.h"
#include "platform/os/OsRegistry.h"

namespace {

#ifndef _WIN32
// The per-user folder follows APPDATA on POSIX; the system's own on Windows cannot be moved.
TEST(ModuleLife, RecentExpressionsAreLoadedAtTheStartAndSavedAtTheEnd) {
    const char* temp = std::getenv("TMPDIR");
    const std::string folder = std::string(temp && *temp ? temp : "/tmp") + "/module-life";
    std::filesystem::create_directories(folder + "/Zentar");
    const std::string file = folder + "/Zentar/MacroRecentFilters.Txt";
    std::ofstream(file, std::ios::binary) << "first\nline\n\nsecond\n\n";
    host::SetEnvironmentValue("APPDATA", folder);
    // The library keeps its registry in the user's configuration folder.
    host::SetEnvironmentValue("XDG_CONFIG_HOME", folder);
    {
        host::TModuleHost host;
        ASSERT_TRUE(host.Loaded()) << host.LoadError();
    }
    host::SetEnvironmentValue("APPDATA", "");
    host::SetEnvironmentValue("XDG_CONFIG_HOME", "");
    os::SetRegistryFileForTesting(folder + "/macroserver/registry.txt");
    const auto count = os::RegistryReadInteger("Software\\Zentar\\Lumivox\\Recent Macro Filter Expressions",
                                               "RecentExpressionCount");
    os::SetRegistryFileForTesting("");
    EXPECT_EQ(count.value_or(0), 3);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[Recent Macro Filter Expressions]\r\nNewFileFormat=True\r\nRecentExpressionCount=3\r\n"
              "RecentExpression2=first|line\r\nRecentDescription2=\r\nRecentExpression3=second\r\n"
              "RecentDescription3=\r\n\r\n");
}
#endif

}  // namespace
