// The adapter's own JSON and framing: strict reading with bounds, writing that a client
// can read back, and frames that go wrong without losing the ones after them.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/host/dap/FrameQueue.h"
#include "platform/host/dap/Framing.h"
#include "platform/host/dap/Json.h"

namespace {

using host::dap::ParseJson;
using host::dap::TJson;

// Feeds text to ParseJson and bytes to TFrameReader, and compares what comes out with what went
// in. The JSON tests parse into a TJson, look values up in it and write it out again with Text.
// The framing tests take two steps: Feed hands over bytes, then Next gives one frame at a time, or
// nothing while none is complete. A frame has a body and an error text, so a bad header turns up
// in the same sequence as the good frames.
TEST(Json, ReadsWhatTheProtocolSendsAndWritesItBack) {
    TJson value;
    std::string error;
    ASSERT_TRUE(ParseJson(R"( {"seq":3,"type":"request","arguments":{"lines":[1,-2.5e1],"ok":true,"n":null,)"
                          R"("s":"a\"b\\c\n\u00e9\ud83d\ude00"}} )",
                          value, error))
        << error;
    EXPECT_EQ(value.IntOr("seq", 0), 3);
    const TJson* arguments = value.Find("arguments");
    ASSERT_NE(arguments, nullptr);
    EXPECT_EQ(arguments->Find("lines")->Items()[1].Number(), -25);
    EXPECT_EQ(arguments->StringOr("s"), "a\"b\\c\n\xc3\xa9\xf0\x9f\x98\x80");
    TJson again;
    ASSERT_TRUE(ParseJson(value.Text(), again, error)) << error;
    // Texts are compared, not values, so writing has to be stable: a second round of parsing and
    // writing changes nothing.
    EXPECT_EQ(again.Text(), value.Text());
    // 8-bit script text that is no UTF-8 is written as Latin-1.
    EXPECT_EQ(TJson(std::string("caf\xe9")).Text(), "\"caf\xc3\xa9\"");
    EXPECT_EQ(TJson(std::string("\x01")).Text(), "\"\\u0001\"");
}

TEST(Json, RefusesWhatIsNotStrictJson) {
    const char* const bad[] = {"",         "{",          "{\"a\":1,}", "[1,]",      "01",         "1.",
                               "-",        "+1",         "'a'",        "{a:1}",     "\"\\x\"",    "\"a\nb\"",
                               "\"\\ud800\"", "[1] [2]", "tru",        "nul",       "1e999",      "{\"a\" 1}",
                               "\"unterminated"};
    for (const char* text : bad) {
        TJson value;
        std::string error;
        EXPECT_FALSE(ParseJson(text, value, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // The brackets are balanced, so the depth is the one thing wrong with this text; the message
    // is checked to tell it from a syntax error.
    std::string deep(100, '[');
    deep += std::string(100, ']');
    TJson value;
    std::string error;
    EXPECT_FALSE(ParseJson(deep, value, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos);
}

TEST(Framing, WholeFramesComeOutHoweverTheBytesArrive) {
    const std::string frames = host::dap::FrameText("{\"a\":1}") + "Content-Length: 7\r\nX-Other: y\r\n\r\n{\"b\":2}";
    host::dap::TFrameReader reader;
    std::vector<std::string> bodies;
    // One byte at a time is the hardest split: Next is asked after each byte and must give nothing
    // inside a header, a line break or a body.
    for (char c : frames) {
        reader.Feed(std::string(1, c));
        while (auto frame = reader.Next()) bodies.push_back(frame->body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_FALSE(reader.HasPartial());
}

TEST(Framing, ABadHeaderIsReportedAndTheNextFrameStillArrives) {
    struct TCase {
        const char* bytes;
        const char* error;
    } cases[] = {
        {"Content-Type: json\r\n\r\n", "without Content-Length"},
        {"Content-Length: seven\r\n\r\n", "no number"},
        {"Content-Length: 0\r\n\r\n", "of 0"},
        {"Content-Length: 99999999999\r\n\r\n", "over"},
        // Twice: refused, with its body when both lengths agree.
        {"Content-Length: 2\r\nContent-Length: 2\r\n\r\n[]", "twice"},
        {"content-length: 5\r\nX: y\r\nContent-Length: 2\r\n\r\n", "twice"},
    };
    for (const TCase& test : cases) {
        host::dap::TFrameReader reader;
        reader.Feed(std::string(test.bytes) + host::dap::FrameText("{}"));
        auto first = reader.Next();
        ASSERT_TRUE(first) << test.bytes;
        EXPECT_NE(first->error.find(test.error), std::string::npos) << first->error;
        auto second = reader.Next();
        ASSERT_TRUE(second) << test.bytes;
        EXPECT_EQ(second->body, "{}");
    }
    // Too short a length: the rest of that body is dropped with the next header found.
    host::dap::TFrameReader reader;
    reader.Feed("Content-Length: 3\r\n\r\n{\"a\":1}" + host::dap::FrameText("{}"));
    EXPECT_EQ(reader.Next()->body, "{\"a");
    auto next = reader.Next();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "{}");
}

// The frames that wait for the session are bounded: a client sending faster than the
// session takes them waits in its writes. The reader here fills the queue until its
// bound holds it; only then are frames taken, and all of them arrive in order.
TEST(FrameQueue, AFloodWaitsForTheSessionInsteadOfFillingMemory) {
    host::dap::TFrameQueue queue;
    constexpr int Frames = 40;
    const std::string big(1024 * 1024, ' ');
    std::thread client([&] {
        for (int i = 0; i < Frames; ++i) queue.Push(host::dap::TFrame{std::to_string(i) + big, {}});
        queue.End();
    });
    queue.WaitForBytes(host::dap::MaxQueuedBytes - big.size());
    EXPECT_LE(queue.QueuedBytes(), host::dap::MaxQueuedBytes);
    EXPECT_LT(queue.QueuedFrames(), static_cast<size_t>(Frames));
    for (int i = 0; i < Frames; ++i) {
        EXPECT_LE(queue.QueuedBytes(), host::dap::MaxQueuedBytes);
        auto frame = queue.Wait();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->body.substr(0, frame->body.size() - big.size()), std::to_string(i));
    }
    EXPECT_FALSE(queue.Wait());
    EXPECT_TRUE(queue.Closed());
    client.join();
}

}  // namespace
