/*
 * Installs a fake display and checks that the os functions answer from its fields and log help
 * calls in it.
 */
#include <gtest/gtest.h>

#include "platform/os/OsDisplay.h"

TEST(DisplayFake, AnswersEveryQuestionAndRecordsHelpCalls) {
    os::TDisplayFake fake;
    fake.monitors.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 740}});
    fake.activeMonitor = 1;
    fake.keysDown = {os::VkControl};
    fake.versionMajor = 5;
    fake.versionMinor = 0;
    // The fake lives on this test's stack, so the previous one must be put back before the
    // function returns, or later calls would reach a dead object.
    os::TDisplayFake* previous = os::SetDisplayFake(&fake);

    os::TRect bounds, work;
    ASSERT_TRUE(os::MonitorBounds(os::ActiveMonitor(), &bounds, &work));
    EXPECT_EQ(bounds, (os::TRect{1024, 0, 2048, 768}));
    EXPECT_EQ(work.Bottom, 740);
    EXPECT_FALSE(os::MonitorBounds(nullptr, &bounds));
    EXPECT_EQ(os::ScreenWidth(), 1024);
    EXPECT_TRUE(os::KeyDown(os::VkControl));
    EXPECT_FALSE(os::KeyDown(os::VkShift));
    // The outputs start at values other than the expected 5 and 0, so a call that wrote nothing
    // would fail the checks.
    uint32_t major = 0, minor = 9;
    os::SystemVersion(&major, &minor);
    EXPECT_EQ(major, 5u);
    EXPECT_EQ(minor, 0u);
    os::ShowHelp(nullptr, "a.hlp", os::HelpContext, 7);
    ASSERT_EQ(fake.helpCalls.size(), 1u);
    EXPECT_EQ(fake.helpCalls[0].data, 7u);

    fake.activeMonitor = -1;
    EXPECT_EQ(os::ActiveMonitor(), nullptr);
    fake.hasMessageFont = false;
    os::TMessageFont font;
    EXPECT_FALSE(os::MessageFont(&font));
    os::SetDisplayFake(previous);
}
