/*
 * Checks the free functions that forward requests to the current client, a global pointer that
 * each test sets to a fake or to null. Calls go through that pointer to the fake, which records
 * what it received and returns scripted answers. The tests follow both the returned values and the
 * reference counts, since a wrapper has to give back what it acquires for a call. With no client
 * set, the services answer null, false or empty and leave their arguments alone.
 */
#include "src/host/HostServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/host/FakeClient.h"

namespace {

class HostServices : public ::testing::Test {
protected:
    // The pointer is borrowed from the fixture, so it is cleared again before the client member is
    // destroyed.
    void SetUp() override { CurrentClient = &client; }
    void TearDown() override { CurrentClient = nullptr; }

    TFakeClient client;
};

// Runs outside the fixture because the fixture would install a client; it therefore clears the
// pointer itself.
TEST(HostServicesWithoutClient, EveryServiceDoesNothingAndAnswersFailure) {
    CurrentClient = nullptr;
    char buffer[16] = "A=1";
    TFakeDocumentView view;
    TFakeDocument document("a.bas", "Text");
    EXPECT_FALSE(SendHostProcess("Client:RunCommonDialog", buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "A=1");
    EXPECT_EQ(ClientGetHelpWindowHandle(), nullptr);
    EXPECT_FALSE(ClientGetCurrentView());
    EXPECT_EQ(ClientGetMainWindowHandle(), nullptr);
    EXPECT_FALSE(ClientFindDocument("Text", "a.bas"));
    EXPECT_EQ(ClientGetProcessServerFileName("Macro:RunMacro"), "");
    ClientShowDocumentView(&view);
    ClientShowDocument(&document);
    ClientSendStatusMessage(4, "Running Script : ");
    // Zero on both shows that the show calls leave no reference behind when there is no client to
    // receive the objects.
    EXPECT_EQ(view.References, 0);
    EXPECT_EQ(document.References, 0);
}

// The buffer is both request and reply: the fake records the incoming text, then overwrites it.
// With 32 bytes the reply keeps 31 characters, ending just after "VFSDocumentAddress=", so the
// address itself is lost and callers must size the buffer for the answer and not for the request.
TEST_F(HostServices, SendHostProcessLetsTheHostAnswerInTheBuffer) {
    char buffer[32] = "Dialog=DDBBrowser";
    TFakeDocumentView view;
    client.Answer = "Result=True|VFSDocumentAddress=X:\\a.bas";
    EXPECT_TRUE(SendHostProcess("Client:RunCommonDialog", buffer, sizeof buffer, &view));
    ASSERT_EQ(client.Sent.size(), 1u);
    EXPECT_EQ(client.Sent[0].Name, "Client:RunCommonDialog");
    EXPECT_EQ(client.Sent[0].Parameters, "Dialog=DDBBrowser");
    EXPECT_EQ(client.Sent[0].Capacity, 32);
    EXPECT_EQ(client.Sent[0].View, &view);
    EXPECT_STREQ(buffer, "Result=True|VFSDocumentAddress=");  // cut to the capacity
    EXPECT_EQ(client.References, 0);  // the launcher reference is given back

    // Zero is the failing result; other values count as success, so -7 gives true.
    client.SendResult = 0;
    EXPECT_FALSE(SendHostProcess("TextEdit:Link", buffer, sizeof buffer, nullptr));
    client.SendResult = -7;
    EXPECT_TRUE(SendHostProcess("TextEdit:Link", buffer, sizeof buffer, nullptr));
    // A null process name reaches the launcher as an empty text.
    EXPECT_TRUE(SendHostProcess(nullptr, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(client.Sent.back().Name, "");
}

// The missing launcher is reported by an exception and not by false. Nothing may have been sent by
// then, and the client's count must be back at zero even though the call left by throwing.
TEST_F(HostServices, SendHostProcessRaisesForAClientWithoutLauncher) {
    client.OffersLauncher = false;
    char buffer[8] = "";
    EXPECT_THROW(SendHostProcess("Client:OpenDocument", buffer, sizeof buffer, nullptr), EInterfaceCastError);
    EXPECT_TRUE(client.Sent.empty());
    EXPECT_EQ(client.References, 0);
}

TEST_F(HostServices, WrappersReachTheClientAndBalanceReferences) {
    TFakeDocument document("C:\\a.bas", "Text");
    TFakeDocumentView view(&document);
    client.CurrentView = &view;
    client.Document = &document;

    EXPECT_EQ(ClientGetHelpWindowHandle(), client.HelpWindow);
    EXPECT_EQ(ClientGetMainWindowHandle(), client.MainWindow);
    {
        // The returned holder owns one reference until the block ends, which is why the count is 1
        // here and is checked for 0 after the closing brace.
        auto current = ClientGetCurrentView();
        EXPECT_EQ(current.Get(), &view);
        EXPECT_EQ(view.References, 1);
        auto found = ClientFindDocument("Text", "C:\\a.bas");
        EXPECT_EQ(found.Get(), &document);
        ASSERT_EQ(client.FoundQueries.size(), 1u);
        EXPECT_EQ(client.FoundQueries[0], (std::pair<std::string, std::string>("Text", "C:\\a.bas")));
    }
    EXPECT_EQ(view.References, 0);
    EXPECT_EQ(document.References, 0);

    ClientShowDocumentView(&view);
    ClientShowDocument(&document);
    EXPECT_EQ(client.ShownViews, std::vector<IServerDocumentView*>{&view});
    EXPECT_EQ(client.ShownDocuments, std::vector<IServerDocument*>{&document});

    EXPECT_EQ(ClientGetProcessServerFileName("Macro:RunMacro"), "C:\\Host\\Macro.dll");
    // A null name from the client becomes an empty string, so callers need no null test. The query
    // is still forwarded, as the recorded list shows.
    client.ServerFileName = nullptr;
    EXPECT_EQ(ClientGetProcessServerFileName("Nobody:Process"), "");
    EXPECT_EQ(client.ServerFileQueries, (std::vector<std::string>{"Macro:RunMacro", "Nobody:Process"}));
}

// The second message has a negative number and an empty text, and both must arrive unchanged. The
// counts show that no message object is held after sending.
TEST_F(HostServices, StatusMessagesAreSentAtOnceAndReleased) {
    ClientSendStatusMessage(4, "Running Script : a.bas");
    ClientSendStatusMessage(-3, "");
    const std::vector<std::pair<int32_t, std::string>> expected = {{4, "Running Script : a.bas"}, {-3, ""}};
    EXPECT_EQ(client.SentMessages, expected);
    for (const TFakeStatusMessage& message : client.Messages) EXPECT_EQ(message.References, 0);
}

// A client is present here but has no view or document to give, so the holders come back empty
// just as they do without a client.
TEST_F(HostServices, NullAnswersOfTheClientAreEmpty) {
    EXPECT_FALSE(ClientGetCurrentView());
    EXPECT_FALSE(ClientFindDocument("Text", ""));
}

}  // namespace
