/*
 * Posts messages to the calling thread's queue and checks how they leave it: looked at, taken, or
 * delivered by DrainMessages to an installed dispatcher. The two recording functions stand in for
 * the host and write what they are given into global vectors. The queue, the dispatcher and the
 * idle step all outlast a single test, so the fixture clears the queue and the vectors before each
 * test and takes its functions out again afterwards.
 */
#include "platform/os/OsMessageQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<os::TQueuedMessage> dispatched;
std::vector<uint32_t> idleSeen;

void RecordDispatch(const os::TQueuedMessage& message) { dispatched.push_back(message); }
// A call without a message is recorded as 0, so the vector shows both that the step ran and what
// it saw.
void RecordIdle(const os::TQueuedMessage* peeked) { idleSeen.push_back(peeked ? peeked->message : 0); }

class OsMessageQueue : public ::testing::Test {
protected:
    // Messages left by anything that ran earlier on this thread would otherwise be counted as this
    // test's own.
    void SetUp() override { Empty(); dispatched.clear(); idleSeen.clear(); }
    void TearDown() override {
        Empty();
        os::SetThreadMessageDispatcher(nullptr);
        os::SetIdleStep(nullptr);
    }
    // Taking with a null pointer removes the message without handing it out.
    static void Empty() { while (os::TakeQueuedMessage(nullptr)) {} }
};

TEST_F(OsMessageQueue, EmptyQueueAnswersFalseAtOnce) {
    os::TQueuedMessage message;
    EXPECT_FALSE(os::PeekQueuedMessage(&message));
    EXPECT_FALSE(os::TakeQueuedMessage(&message));
    os::DrainMessages();
}

TEST_F(OsMessageQueue, PeekLeavesTheMessageTakeRemovesItInOrder) {
    ASSERT_TRUE(os::PostQueuedMessage(nullptr, os::WmUser, 1, 10));
    ASSERT_TRUE(os::PostQueuedMessage(nullptr, os::WmUser + 1, 2, -20));
    os::TQueuedMessage message;
    // Two looks must show the same message; if peeking removed it, the second would find WmUser +
    // 1.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(os::PeekQueuedMessage(&message));
        EXPECT_EQ(message.message, os::WmUser);
    }
    ASSERT_TRUE(os::TakeQueuedMessage(&message));
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(message.lParam, 10);
    ASSERT_TRUE(os::TakeQueuedMessage(&message));
    EXPECT_EQ(message.message, os::WmUser + 1);
    EXPECT_EQ(message.lParam, -20);
    EXPECT_FALSE(os::PeekQueuedMessage(&message));
}

TEST_F(OsMessageQueue, DrainDeliversThreadMessagesToTheDispatcher) {
    // Installing returns the dispatcher that was there before, none in this case, and the removal
    // at the end returns RecordDispatch the same way.
    EXPECT_EQ(os::SetThreadMessageDispatcher(RecordDispatch), nullptr);
    os::PostQueuedMessage(nullptr, os::WmUser + 5, 7, 0);
    os::PostQueuedMessage(nullptr, os::WmUser + 6, 8, 0);
    os::DrainMessages();
    ASSERT_EQ(dispatched.size(), 2u);
    EXPECT_EQ(dispatched[0].message, os::WmUser + 5);
    EXPECT_EQ(dispatched[1].wParam, 8u);
    EXPECT_FALSE(os::PeekQueuedMessage(nullptr));
    EXPECT_EQ(os::SetThreadMessageDispatcher(nullptr), RecordDispatch);
}

TEST_F(OsMessageQueue, DrainWithoutDispatcherDropsThreadMessages) {
    os::PostQueuedMessage(nullptr, os::WmUser, 0, 0);
    os::DrainMessages();
    EXPECT_FALSE(os::PeekQueuedMessage(nullptr));
}

TEST_F(OsMessageQueue, DrainStopsAtAQuitRequestAndLeavesItForTheHost) {
    os::SetThreadMessageDispatcher(RecordDispatch);
    os::PostQueuedMessage(nullptr, os::WmUser, 0, 0);
    os::PostQueuedMessage(nullptr, os::WmQuit, 3, 0);
    // The message before the quit request is delivered. The request itself stays in the queue with
    // its wParam, so that whoever runs the outer loop still finds it.
    os::DrainMessages();
    ASSERT_EQ(dispatched.size(), 1u);
    os::TQueuedMessage message;
    ASSERT_TRUE(os::TakeQueuedMessage(&message));
    EXPECT_EQ(message.message, os::WmQuit);
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(OsMessageQueue, IdleStepRunsOnlyWhenInstalledAndSeesThePeekedMessage) {
    // Without a step installed, this call has to do nothing.
    os::RunIdleStep(nullptr);
    EXPECT_TRUE(idleSeen.empty());
    os::SetIdleStep(RecordIdle);
    os::TQueuedMessage peeked;
    peeked.message = os::WmUser;
    os::RunIdleStep(&peeked);
    os::RunIdleStep(nullptr);
    EXPECT_EQ(idleSeen, (std::vector<uint32_t>{os::WmUser, 0}));
}

#ifndef _WIN32
TEST_F(OsMessageQueue, PostsStopWhenTheQueueIsFull) {
    // Fills the queue to exactly its limit: the next post is refused by its return value, and
    // taking one message makes room for one more.
    for (size_t i = 0; i < os::MaxQueuedMessages; ++i) ASSERT_TRUE(os::PostQueuedMessage(nullptr, os::WmUser, i, 0));
    EXPECT_FALSE(os::PostQueuedMessage(nullptr, os::WmUser, 0, 0));
    ASSERT_TRUE(os::TakeQueuedMessage(nullptr));
    EXPECT_TRUE(os::PostQueuedMessage(nullptr, os::WmUser, 0, 0));
}
#endif

}  // namespace
