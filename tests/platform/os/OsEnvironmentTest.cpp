#include "platform/os/OsFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// What is set is what this process and the C library read back; an empty value removes
// the variable rather than leaving it set to nothing.
TEST(OsEnvironment, SetsReplacesAndRemovesAVariable) {
    const char* name = "MS_OS_ENVIRONMENT_TEST";
    const char* values[] = {"first", "a value with = and spaces", "second"};
    for (const char* value : values) {
        os::SetEnvironmentValue(name, value);
        EXPECT_EQ(os::EnvironmentVariable(name), value);
        const char* seen = std::getenv(name);
        ASSERT_NE(seen, nullptr);
        EXPECT_STREQ(seen, value);
    }
    os::SetEnvironmentValue(name, "");
    EXPECT_EQ(os::EnvironmentVariable(name), "");
    EXPECT_EQ(std::getenv(name), nullptr);
}

}  // namespace
