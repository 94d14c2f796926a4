// The real module in a host of the test's own, with faults at its boundaries: no
// interpreter library beside it, one that lacks entry points, a host whose answers are
// empty, unterminated or too long or that re-enters the module from every request, and the
// library unloaded while a debug session is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/ModuleHost.h"
#include "platform/host/FileNameParts.h"
#include "platform/os/OsFileSystem.h"
#include "tests/runtime/ScratchFolder.h"

namespace {

const char* const Counting =
    "Sub Main\n"
    "    Dim i As Integer\n"
    "    For i = 1 To 3\n"
    "        Print \"turn \" & i\n"
    "    Next i\n"
    "End Sub\n";

// A copy of the module in a folder of its own, with the interpreter library the case
// gives beside it (none: empty).
std::string ModuleFolder(const ScratchFolder& scratch, const std::string& engine) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(scratch.Path()) / "module";
    fs::create_directories(folder);
    const std::string bin = host::TModuleHost::ProgramFolder();
    fs::copy_file(bin + host::TModuleHost::LibraryName(), folder / host::TModuleHost::LibraryName());
    if (!engine.empty()) {
        const std::string name = fs::path(engine).filename().string();
        fs::copy_file(bin + engine, folder / name);
    }
    return folder.string() + "/";
}

std::string EngineFile() { return os::SharedLibraryFileName("ENABLE32"); }

// Everything a user does with a script: run it, then debug it step by step, with Go,
// watches, breakpoints and the windows. Answers what the module printed.
std::string RunAndDebug(host::TModuleHost& host, const std::string& script) {
    testing::internal::CaptureStdout();
    host.Send("Macro:RunMacro", "FileName=" + script);
    host::THostDocument* document = host.documents.Open(script);
    EXPECT_NE(document, nullptr);
    for (const char* process : {"Macro:StepInto", "Macro:StepOver", "Macro:AddWatch", "Macro:Go", "Macro:StepInto",
                                "Macro:ViewWindow", "Macro:Reset", "Macro:StepOver"})
        host.Send(process);
    host.Send("Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=3");
    host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
    if (document) host.actions.Close(*document);
    return testing::internal::GetCapturedStdout();
}

TEST(EngineLibraryFaults, WithoutTheLibraryOrSomeEntryPointsNothingRunsAndNothingIsShown) {
    const struct {
        const char* name;
        std::string engine;  // beside the module; empty: none
    } cases[] = {
        {"no interpreter library", ""},
        {"no run, step or variable entry points", std::string("partial-engine/") + EngineFile()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        host::TModuleHost host(ModuleFolder(scratch, c.engine));
        ASSERT_TRUE(host.Loaded()) << host.LoadError();
        const std::string script = scratch.Write("counting.bas", Counting);
        const std::string shown = RunAndDebug(host, script);
        EXPECT_EQ(shown.find("turn"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("rror"), std::string::npos) << shown;  // no error box either
        for (const auto& document : host.documents.Documents()) EXPECT_EQ(document->Text().Highlight(), -1);
    }
}

// A host server whose every answer is what the case makes of the buffer.
class TFaultyServer final : public host::IProcessServer {
public:
    std::function<bool(char* buffer, int32_t capacity)> answer;
    int requests = 0;

    bool Run(const std::string&, char* parameters, int32_t capacity, IInterface*) override {
        ++requests;
        return answer(parameters, capacity);
    }
    std::string FileName() const override { return "faulty"; }
};

// The script asks the faulty server twice and reads every kind of answer back.
const char* const Asking =
    "Sub Main\n"
    "    Dim s As String, n As Long, i As Integer, w As Integer, f As Single\n"
    "    AddStringParameter \"Question\", \"what\"\n"
    "    RunProcess \"Faulty:Ask\"\n"
    "    GetStringParameter \"Result\", s\n"
    "    GetLongIntParameter \"Count\", n\n"
    "    GetIntegerParameter \"Small\", i\n"
    "    GetWordParameter \"Word\", w\n"
    "    GetSingleParameter \"Real\", f\n"
    "    Print \"length \" & Len(s) & \" count \" & n\n"
    "    ResetParameters\n"
    "    RunProcess \"Faulty:Again\"\n"
    "    GetStringParameter \"Result\", s\n"
    "    Print \"again \" & Len(s)\n"
    "End Sub\n";

void Fill(char* buffer, int32_t capacity, const std::string& text) {
    for (int32_t k = 0; k < capacity; ++k) buffer[k] = text[static_cast<size_t>(k) % text.size()];
}

TEST(HostFaults, EmptyUnterminatedTooLongAndReenteringAnswersEndTheRunCleanly) {
    ScratchFolder scratch;
    host::TModuleHost host;
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    const std::string script = scratch.Write("asking.bas", Asking);
    const std::string other = scratch.Write("counting.bas", Counting);
    TFaultyServer faulty;
    host.router.AddServer("Faulty", &faulty);
    const struct {
        const char* name;
        std::function<bool(char*, int32_t)> answer;
        const char* printed;  // what the script's first Print shows
    } cases[] = {
        {"no answer at all", [](char*, int32_t) { return false; }, "length 0 count 0"},
        {"the whole buffer without a terminator", [](char* b, int32_t n) { Fill(b, n, "x"); return true; },
         "length 0 count 0"},
        {"an answer longer than the buffer, cut at its end",
         [](char* b, int32_t n) {
             Fill(b, n, "Result=" + std::string(300, 'r') + " | Count=12 | Small=99999 | Word=-1 | Real=1e999 | ");
             return true;
         },
         "length 255 count 12"},
        {"an empty answer", [](char* b, int32_t n) { if (n > 0) b[0] = '\0'; return true; }, "length 0 count 0"},
        {"the module re-entered from every request",
         [&](char* b, int32_t n) {
             // Runs another script and this one again inside its own request, starts and
             // ends a debug session, then answers (the nested run's requests are answered
             // straight away).
             static int depth = 0;
             if (depth++ == 0) {
                 host.Send("Macro:RunMacro", "FileName=" + other);
                 host.Send("Macro:RunMacro", "FileName=" + script);
                 host.Send("Macro:StepInto");
                 host.Send("Macro:Go");
                 host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
             }
             --depth;
             host::WriteText("Result=fine | Count=7", b, n);
             return true;
         },
         "length 4 count 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        faulty.answer = c.answer;
        faulty.requests = 0;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(host.Send("Macro:RunMacro", "FileName=" + script));
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_NE(shown.find(c.printed), std::string::npos) << shown;
        EXPECT_GE(faulty.requests, 2);
    }
    // The module is whole afterwards: a plain script runs as ever.
    host.router.RemoveServer("Faulty");
    testing::internal::CaptureStdout();
    host.Send("Macro:RunMacro", "FileName=" + other);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("turn 3"), std::string::npos);
}

// The script open in a loaded host and stepped into `steps` times (the output dropped);
// null when the library or the document is missing.
host::THostDocument* OpenAndStep(host::TModuleHost& host, const std::string& script, int steps) {
    EXPECT_TRUE(host.Loaded()) << host.LoadError();
    host::THostDocument* document = host.Loaded() ? host.documents.Open(script) : nullptr;
    if (!document) return nullptr;
    testing::internal::CaptureStdout();
    for (int k = 0; k < steps; ++k) host.Send("Macro:StepInto");
    testing::internal::GetCapturedStdout();
    return document;
}

TEST(ModuleUnload, WithADebugSessionOpenTheLibraryGoesAndComesBackWhole) {
    ScratchFolder scratch;
    const std::string script = scratch.Write("counting.bas", Counting);
    {
        host::TModuleHost host;
        host::THostDocument* document = OpenAndStep(host, script, 2);
        ASSERT_NE(document, nullptr);
        testing::internal::CaptureStdout();
        host.Send("Macro:ViewWindow", "Window=Watch");
        host.Send("Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=Add | LineNumber=4");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(document->Text().Highlight(), 3);
        // The host goes with the session open: the library unloads under it.
    }
    host::TModuleHost host;
    host::THostDocument* document = OpenAndStep(host, script, 3);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Text().Highlight(), 4) << "a new session steps from the start";
    host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
}

}  // namespace
