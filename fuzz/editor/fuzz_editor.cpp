// libFuzzer target: the host's text editor as the module sees it. A debug session runs
// through the real module, loaded in-process from beside this program as the host loads
// it: steps, Go, Pause, Reset, breakpoints and watches in the order the input gives, while
// every request the module sends to the editor ("TextEdit:" — the document's length, its
// lines, the breakpoint list, the dirty flag, the word and line at the cursor, the links
// and highlights) is answered with bytes of the input. A reply may be cut, lack its
// terminator, fill the whole buffer, be empty or not come at all. Nothing may crash, hang,
// leak or touch memory past a buffer's capacity.
//
// Input: command bytes up to the first 0x01, then the replies, separated by 0x01, used in
// turn (from the start again when they run out). A reply's first byte says how it is
// written (see TFuzzEditor::Answer); the rest is its text.
//
// Bounds that keep one input short, each what a sane editor or user does anyway: a document
// ends at line 300 (later lines answer "EOF=True"), a Go run is paused after a number of
// message pumps the input gives, and a step running for long is stopped as Ctrl+Break stops
// it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/ModuleHost.h"

namespace {

constexpr int kMaxLines = 300;        // lines of the document the editor gives text for
constexpr int kMaxCommands = 48;      // processes sent per input
constexpr int kMaxRequests = 4000;    // editor requests answered per input; later ones fail
constexpr int kBreakQuestions = 3;    // a step that asks this often whether to stop is stopped

// The input as the editor's side of the conversation.
struct TScript {
    std::string commands;
    std::vector<std::string> replies;
    size_t next = 0;
    int requests = 0;
    int pumps = 0;
    int pauseAfter = 0;  // pumps of a Go run before Pause is sent
    int breakQuestions = 0;

    const std::string& NextReply() {
        static const std::string none;
        if (replies.empty()) return none;
        const std::string& reply = replies[next % replies.size()];
        ++next;
        return reply;
    }
};

TScript gScript;
bool gVerbose = false;  // FUZZ_EDITOR_VERBOSE=1: every request and its reply on standard error

class TFuzzEditor final : public host::IProcessServer {
public:
    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface*) override {
        if (++gScript.requests > kMaxRequests) return false;
        const std::string request = capacity > 0 ? std::string(parameters, strnlen(parameters, capacity)) : "";
        if (process == "GetTextAt" && LineAsked(request) >= kMaxLines) return Write("EOF=True", 0, parameters, capacity);
        const std::string& reply = gScript.NextReply();
        const unsigned how = reply.empty() ? 0 : static_cast<unsigned char>(reply[0]);
        if (gVerbose) std::fprintf(stderr, "%s [%s] %d <- %u %s\n", process.c_str(), request.c_str(), capacity, how,
                                   reply.empty() ? "" : reply.c_str() + 1);
        return Write(reply.empty() ? reply : reply.substr(1), how, parameters, capacity);
    }
    std::string FileName() const override { return "fuzz"; }

private:
    static long LineAsked(const std::string& request) {
        const size_t at = request.find("LineNumber=");
        return at == std::string::npos ? 0 : std::strtol(request.c_str() + at + 11, nullptr, 10);
    }

    // Writes a reply within capacity, the way the first byte's low bits choose; bit 6 set:
    // the request fails.
    static bool Write(const std::string& text, unsigned how, char* buffer, int32_t capacity) {
        const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
        switch (how % 6) {
            case 0:  // the text with its terminator, cut to fit
                if (room > 0) {
                    const size_t n = std::min(text.size(), room - 1);
                    std::memcpy(buffer, text.data(), n);
                    buffer[n] = '\0';
                }
                break;
            case 1:  // the text over the start of the request, no terminator
                std::memcpy(buffer, text.data(), std::min(text.size(), room));
                break;
            case 2:  // the whole buffer, no terminator anywhere
                for (size_t k = 0; k < room; ++k) buffer[k] = text.empty() ? 'x' : text[k % text.size()];
                break;
            case 3:  // an empty reply
                if (room > 0) buffer[0] = '\0';
                break;
            case 4:  // nothing written: the request stays
                break;
            default:  // the text after a terminator: what follows must not be read
                if (room > 0) {
                    buffer[0] = '\0';
                    std::memcpy(buffer + 1, text.data(), std::min(text.size(), room - 1));
                }
                break;
        }
        return (how & 0x40) == 0;
    }
};

host::TModuleHost* gHost = nullptr;
TFuzzEditor* gEditor = nullptr;

void Setup() {
    if (gHost) return;
    gVerbose = std::getenv("FUZZ_EDITOR_VERBOSE") != nullptr;
    // The host's document: the editor below answers for it, whatever its file holds.
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec) / ("fuzz_editor_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / "fuzzed.bas").string();
    std::ofstream(file) << "Sub Main\nEnd Sub\n";
    gHost = new host::TModuleHost;  // lives as long as the process: the module stays loaded
    if (!gHost->Loaded()) {
        std::fprintf(stderr, "fuzz_editor: the module does not load: %s\n", gHost->LoadError().c_str());
        std::abort();
    }
    gEditor = new TFuzzEditor;
    gHost->router.AddServer("TextEdit", gEditor);
    if (!gHost->documents.Open(file)) std::abort();
    // A Go run pauses after the pumps the input asked for; a long step is stopped.
    gHost->screen.onPumped = [] {
        if (++gScript.pumps == gScript.pauseAfter || gScript.pumps > 400) gHost->Send("Macro:Pause");
        if (gScript.pumps == 2 * gScript.pauseAfter + 7) gHost->Send("Macro:StepInto");  // re-entered from the pump
    };
    gHost->screen.onBreakQuestion = [] { return ++gScript.breakQuestions >= kBreakQuestions; };
}

// A reply process of the module in a buffer of exactly the capacity asked.
void Inquire(const char* process, const std::string& text, size_t capacity) {
    std::vector<char> buffer(capacity + 1, '\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), capacity));
    gHost->router.Send(process, buffer.data(), static_cast<int32_t>(capacity), nullptr);
}

void Command(unsigned char c, const std::string& argument) {
    static const char* const kProcesses[] = {"Macro:StepInto", "Macro:StepOver", "Macro:Go",
                                             "Macro:Pause", "Macro:Reset", "Macro:Animate",
                                             "Macro:AddWatch", "Macro:RemoveWatch", "Macro:RemoveAllWatch",
                                             "Macro:BreakPoint", "Macro:ViewWindow"};
    constexpr unsigned kPlain = sizeof kProcesses / sizeof kProcesses[0];
    const unsigned k = c % (kPlain + 5);
    gScript.breakQuestions = 0;
    if (k < kPlain) {
        gHost->Send(kProcesses[k], k == kPlain - 1 ? "Window=" + argument : "");
        return;
    }
    switch (k - kPlain) {
        case 0:
            gHost->Send("Macro:ExecuteSystemCommand", "Command=BreakPoint | Action=" +
                                                          std::string(c & 0x80 ? "Remove" : "Add") +
                                                          " | LineNumber=" + std::to_string(c % 23));
            break;
        case 1: gHost->Send("Macro:ExecuteSystemCommand", "Command=" + argument); break;
        case 2: Inquire("Macro:DebugEvaluate", "Expression=" + argument, c % 97); break;
        case 3: Inquire("Macro:DebugState", "", c % 131); break;
        default: gHost->Send("Macro:ExecuteSystemCommand", "Command=ShutDown"); break;
    }
}

}  // namespace

// The module is loaded before fuzzing starts, so libFuzzer counts its coverage from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\x01');
    gScript = TScript{};
    gScript.commands = input.substr(0, std::min<size_t>(split, kMaxCommands));
    for (size_t at = split; at != std::string::npos && at < input.size();) {
        const size_t end = input.find('\x01', at + 1);
        gScript.replies.push_back(input.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        at = end;
    }
    gScript.pauseAfter = 1 + (gScript.commands.empty() ? 0 : static_cast<unsigned char>(gScript.commands[0]) % 50);
    for (size_t k = 0; k < gScript.commands.size(); ++k) {
        // A command's argument (a window name, a command, an expression): the reply after
        // the one up next, without its first byte.
        const std::string& reply = gScript.replies.empty() ? std::string() : gScript.replies[(k * 7) % gScript.replies.size()];
        Command(static_cast<unsigned char>(gScript.commands[k]), reply.empty() ? reply : reply.substr(1));
    }
    // Every input ends with no session left, as the editor's ShutDown leaves it.
    gHost->Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
    return 0;
}
