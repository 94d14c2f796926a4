#include <gtest/gtest.h>

#include <filesystem>

#include "platform/forms/Backend.h"
#include "platform/os/OsFolders.h"
#include "platform/os/OsMessageBox.h"
#include "src/engine/EnableLibrary.h"
#include "src/host/HostServices.h"
#include "src/runtime/RunMacro.h"
#include "tests/host/FakeClient.h"
#include "tests/runtime/FakeHostFiles.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

// Run Macro against a fake host whose file functions see the real file system and whose
// virtual file system holds one design database.
class RunMacroTest : public ::testing::Test {
protected:
    void SetUp() override {
        enable::LoadEngineLibrary();
        fakehost::Bind();
        fakehost::useFileSystem = true;
        fakevfs::Bind();
        forms::SelectBackend(forms::TBackendKind::Headless);
        forms::SetTranscript(nullptr);
        CurrentClient = &client_;
        previousModal_ = forms::SetModalResponder([this](forms::TForm& form) {
            forms_.push_back(form.Caption() + ": " + forms::FormText(form));
            form.SetModalResult(forms::mrOk);
        });
        previousSystem_ = os::SetMessageBoxResponder([this](const os::MessageBoxRequest& request) {
            boxes_.push_back(request.text);
            return os::IdCancel;
        });
    }
    void TearDown() override {
        forms::SetModalResponder(previousModal_);
        os::SetMessageBoxResponder(previousSystem_);
        CurrentClient = nullptr;
        UnbindHostFunctions();
    }

    // Files the temporary copies would leave behind.
    static size_t TemporaryCopies() {
        size_t count = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored))
            if (entry.path().filename().string().rfind(runmacro::TemporaryPrefix, 0) == 0) ++count;
        return count;
    }

    ScratchFolder scratch_;
    TFakeClient client_;
    std::vector<std::string> forms_;
    std::vector<std::string> boxes_;
    forms::TModalResponder previousModal_;
    os::MessageBoxResponder previousSystem_;
};

const char* const HelloScript = "' $SUMMARY Builds the report\r\nSub Main\r\nPrint \"hello\"\r\nEnd Sub\r\n";

TEST_F(RunMacroTest, TheLanguageComesFromTheParameterAndTheExtensionOnlyWhenItIsEmpty) {
    const std::string bas = scratch_.Write("a.bas", HelloScript);
    const std::string trp = scratch_.Write("a.trp", HelloScript);
    struct Case { std::string parameters; std::string fileName; std::string language; };
    const Case cases[] = {
        {"FileName=" + bas, bas, "ClientBasic"},
        {"FileName=" + trp, trp, "ClientBasic"},
        {"FileName=" + trp + "|Language=", trp, "ClientPascal"},
        {"FileName=" + bas + " | Language = ", bas, "ClientBasic"},
        {"FileName=" + bas + "|Language=ClientPascal", bas, "ClientPascal"},
    };
    for (const Case& c : cases) {
        TResolvedScript script = ResolveScript(c.parameters.c_str());
        EXPECT_EQ(script.fileName, c.fileName) << c.parameters;
        EXPECT_EQ(script.language, c.language) << c.parameters;
    }
    EXPECT_TRUE(client_.Sent.empty());  // files that exist are used as named
}

TEST_F(RunMacroTest, AScriptWithASummaryRunsBetweenItsStatusMessages) {
    const std::string bas = scratch_.Write("a.bas", HelloScript);
    RunMacroHandler(nullptr, ("FileName=" + bas).c_str());
    EXPECT_EQ(boxes_, std::vector<std::string>{"PrintEx \r\nhello"});
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {-3, ""}, {4, "Running Script : Builds the report"}, {-4, ""}};
    EXPECT_EQ(client_.SentMessages, expected);
}

TEST_F(RunMacroTest, WithoutASummaryNoStatusMessagesAndOtherLanguagesRunNothing) {
    const std::string plain = scratch_.Write("plain.bas", "Sub Main\r\nPrint \"plain\"\r\nEnd Sub\r\n");
    RunMacroHandler(nullptr, ("FileName=" + plain).c_str());
    EXPECT_EQ(boxes_, std::vector<std::string>{"PrintEx \r\nplain"});
    EXPECT_TRUE(client_.SentMessages.empty());

    boxes_.clear();
    const std::string pascal = scratch_.Write("a.trp", HelloScript);
    RunMacroHandler(nullptr, ("FileName=" + pascal + "|Language=").c_str());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(client_.SentMessages.size(), 3u);
}

TEST_F(RunMacroTest, ADesignDatabaseDocumentRunsFromATemporaryCopyThatIsRemoved) {
    // A design name relative to the current folder, written as the host writes names.
    scratch_.Write("Designs/keep.txt", "");
    const std::string before = os::CurrentFolder();
    ASSERT_TRUE(os::SetCurrentFolder(scratch_.Path()));
    const std::string design = "Designs\\x.ddb";
    const size_t copiesBefore = TemporaryCopies();

    RunMacroHandler(nullptr, ("DesignName=" + design + "|DocumentName=m.bas").c_str());
    ASSERT_EQ(fakevfs::mapped, std::vector<std::string>{design + "|Admin"});
    ASSERT_EQ(fakevfs::copies.size(), 1u);
    EXPECT_EQ(fakevfs::copies[0].first, "\\\\VFS\\D1\\m.bas");
    EXPECT_EQ(boxes_, std::vector<std::string>{"PrintEx \r\nfrom the design"});
    EXPECT_FALSE(std::filesystem::exists(os::NativePath(fakevfs::copies[0].second)));
    EXPECT_EQ(TemporaryCopies(), copiesBefore);
    os::SetCurrentFolder(before);
}

TEST_F(RunMacroTest, TheDocumentBrowserIsAskedWhenNothingNamesAnExistingScript) {
    struct Case { std::string answer; std::string fileName; };
    const Case cases[] = {
        {"", ""},
        {"Result=False|VFSDocumentAddress=\\\\VFS\\D1\\m.bas", ""},
        {"Result= true |VFSDocumentAddress=\\\\VFS\\D1\\m.bas", "\\\\VFS\\D1\\m.bas"},
        {"Result=True", "gone.bas"},  // no address: the name stays as it was
    };
    for (const Case& c : cases) {
        client_.Sent.clear();
        client_.Answer = c.answer;
        TResolvedScript script = ResolveScript("FileName=gone.bas");
        EXPECT_EQ(script.fileName, c.fileName) << c.answer;
        ASSERT_EQ(client_.Sent.size(), 1u);
        EXPECT_EQ(client_.Sent[0].Name, "Client:RunCommonDialog");
        EXPECT_EQ(client_.Sent[0].Parameters, "Dialog=DDBBrowser|DocumentKind1=Text");
        EXPECT_EQ(client_.Sent[0].Capacity, 65535);
        EXPECT_EQ(client_.Sent[0].View, nullptr);
    }
    CurrentClient = nullptr;  // no client: nothing comes back
    EXPECT_EQ(ResolveScript("").fileName, "");
}

TEST_F(RunMacroTest, CurrentDocumentStandsInForAMissingFile) {
    const std::string edited = scratch_.Write("edited.bas", "Sub Main\r\nPrint \"edited\"\r\nEnd Sub\r\n");
    TFakeDocument document(edited, "Text");
    TFakeDocumentView view(&document);
    client_.CurrentView = &view;
    EXPECT_EQ(ResolveScript("FileName=gone.bas|CurrentDocument= TRUE ").fileName, edited);
    EXPECT_TRUE(client_.Sent.empty());
    RunMacroHandler(nullptr, "FileName=gone.bas|CurrentDocument=True");
    EXPECT_EQ(boxes_, std::vector<std::string>{"PrintEx \r\nedited"});
}

TEST_F(RunMacroTest, AScriptThatCannotBeLoadedIsShownWithTheErrorHelper) {
    client_.Answer = "Result=True";  // the browser keeps the missing name
    RunMacroHandler(nullptr, "FileName=gone.bas");
    ASSERT_EQ(forms_.size(), 1u);
    EXPECT_EQ(forms_[0].substr(0, forms_[0].find(':')), "Lumivox Error");
    EXPECT_NE(forms_[0].find("File Not found: \"gone.bas\""), std::string::npos);
}

TEST_F(RunMacroTest, TheDesignUserNameIsASettingWithAnAdminDefault) {
    LoadRunMacroSettings();
    EXPECT_EQ(DesignUserName(), "Admin");
}

}  // namespace
