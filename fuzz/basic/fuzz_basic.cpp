// libFuzzer target: arbitrary text is appended after a header of host declarations,
// compiled, and (when it compiles) stepped a bounded number of times, into and over by
// turns, through the library's entry points as a host debugs: at every pause the entry
// points that read variables and module globals are called, and the watch expressions
// evaluated, into buffers of many sizes. Then the text is run to the end under an
// instruction budget, and a few of its procedures called by name. Any crash, leak or
// sanitizer report is a fault; errors reported through the callback are the expected
// outcome for bad text.
//
// Watch expressions: every line of the input of the form  '? EXPRESSION  (a comment to the
// compiler) is read as a watch at each pause, besides names and slices of the input.
//
// Host side: App functions of a fixed header answer through the address callback; the
// dialog, input and message responders answer from bytes of the input; the output
// callback reads watches while a statement runs; module variables are read and written
// at pauses with enaGetGlobal* / enaSetGlobal*. A step is bounded as a user bounds it:
// the host answers Ctrl+Break after a few questions (build.sh has the interpreter ask
// every few jumps).
//
// Files: run by build.sh inside an OS sandbox (FUZZ_BASIC_SCRATCH set), scripts reach the
// real file system, which is read-only there apart from the scratch folder, and no
// program can be started (execve fails). Run bare, scripts are kept to a folder of their
// own by the interpreter's FileSandbox and Shell is refused.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__linux__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif
#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define FUZZ_HAVE_SANITIZER_API 1
#endif
#endif

#include "Context.h"
#include "Enable32.h"
#include "Files.h"
#include "Value.h"
#include "platform/os/OsDialogBox.h"
#include "platform/os/OsHostObserver.h"
#include "platform/os/OsInput.h"
#include "platform/os/OsMessageBox.h"

namespace {

// What the current input asks of the responders: a few bytes drawn from it in turn.
struct Choices {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    unsigned Next() {
        if (size == 0) return 0;
        unsigned b = data[(at * 131 + 7) % size];
        ++at;
        return b;
    }
} gChoices;

std::string gScratch;
std::string gText;  // the input as text, for the input responder

// The context running now and the input's watch expressions: the output callback reads
// watches and globals while the program is inside a statement, as a host may.
basic::Context* gRunning = nullptr;
TEnContext gStepping = 0;  // the context stepped through the entry points
int gBreakQuestions = 0;  // questions for Ctrl+Break during the step in progress
std::vector<std::string> gWatches;
std::vector<std::string> gGlobals;

bool gVerbose = false;  // FUZZ_BASIC_VERBOSE=1: output, errors and watches on standard error

int32_t MS_STDCALL Output(TEnOutputInfo* info) {
    // Read the texts so a dangling pointer shows up under the sanitizer.
    size_t n = 0;
    if (info->Kind == 0 && info->PrintText) n = std::string(info->PrintText).size();
    if (info->Kind != 0 && info->ErrorText) n = std::string(info->ErrorText).size();
    if (gRunning && !gWatches.empty()) {
        std::string value;
        gRunning->ValueText(gWatches[n % gWatches.size()], value);
        if (!gGlobals.empty()) gRunning->ValueText(gGlobals[n % gGlobals.size()], value);
    }
    if (gStepping && !gWatches.empty()) {
        char value[32];
        enaGetVarValueStringA(gStepping, gWatches[n % gWatches.size()].c_str(), value, sizeof value);
        if (!gGlobals.empty()) enaGetGlobalStringVarA(gStepping, gGlobals[n % gGlobals.size()].c_str(), value, 7);
    }
    if (gVerbose)
        std::fprintf(stderr, "[%d] %d: %s\n", static_cast<int>(info->ContextHandle), static_cast<int>(info->Kind == 0 ? 0 : info->ErrorLine),
                     info->Kind == 0 ? info->PrintText : info->ErrorText);
    return n == 0xFFFFFFFF ? 1 : 0;
}

// Host functions of the header below; they touch only what their declarations promise.
int32_t MS_STDCALL HostSub(uintptr_t text, uintptr_t cell) {
    const char* s = reinterpret_cast<const char*>(text);
    int32_t* n = reinterpret_cast<int32_t*>(cell);
    if (n) *n = static_cast<int16_t>(*n + (s ? static_cast<int32_t>(std::strlen(s)) : 0));
    return 0;
}
int32_t MS_STDCALL HostText(uintptr_t ref) {
    TEnOleStr* s = reinterpret_cast<TEnOleStr*>(ref);
    if (!s) return -1;
    uint32_t len = enaOleStrLen(*s);
    std::string t = *s ? std::string(*s, len) : std::string();
    std::reverse(t.begin(), t.end());
    t += "!";
    enaOleStrFree(*s);
    *s = enaOleStrAlloc(t.data(), static_cast<uint32_t>(t.size()));
    return static_cast<int32_t>(len);
}
int32_t MS_STDCALL HostNum(uintptr_t a, uintptr_t cell, uintptr_t c) {
    int32_t* b = reinterpret_cast<int32_t*>(cell);
    if (b) *b = static_cast<int32_t>(static_cast<uint32_t>(*b) * 3u + static_cast<uint32_t>(a));
    return static_cast<int32_t>(a ^ c);
}

const char* const kHeader =
    "' header\n"
    "Declare Sub HostSub App (ByVal S$, N%)\n"
    "Declare Function HostText App (T$) As Long\n"
    "Declare Function HostNum App (ByVal A&, B&, ByVal C!) As Long\n"
    "Declare Sub HostMissing App ()\n";

void* MS_STDCALL ProcAddress(TEnContext, const char* name) {
    if (std::strcmp(name, "HostSub") == 0) return reinterpret_cast<void*>(&HostSub);
    if (std::strcmp(name, "HostText") == 0) return reinterpret_cast<void*>(&HostText);
    if (std::strcmp(name, "HostNum") == 0) return reinterpret_cast<void*>(&HostNum);
    return nullptr;
}

// A user at the dialog: mostly the headless answer (starting values, OK); otherwise values
// changed within what the controls offer, and OK, Cancel or one of the push buttons.
int AnswerDialog(os::DialogRequest& r) {
    unsigned how = gChoices.Next() % 4;
    if (how == 0) return os::ShowDialogBoxNative(r);
    int pushButtons = 0;
    for (os::DialogControl& c : r.controls) {
        unsigned b = gChoices.Next();
        switch (c.kind) {
            case os::DialogControlKind::TextBox:
            case os::DialogControlKind::ComboBox:
                if (b & 1) c.text = gText.substr(b % (gText.size() + 1), b % 17);
                break;
            case os::DialogControlKind::CheckBox: c.value = static_cast<int>(b % 3 == 0 ? 0 : 1); break;
            case os::DialogControlKind::ListBox:
            case os::DialogControlKind::DropListBox:
                c.value = c.items.empty() ? -1 : static_cast<int>(b % (c.items.size() + 1)) - 1;
                break;
            case os::DialogControlKind::PushButton: ++pushButtons; break;
            default: break;
        }
    }
    // Option groups: the chosen button among those that follow the group.
    for (size_t k = 0; k < r.controls.size(); ++k) {
        if (r.controls[k].kind != os::DialogControlKind::OptionGroup) continue;
        int buttons = 0;
        for (size_t j = k + 1; j < r.controls.size() && r.controls[j].kind == os::DialogControlKind::OptionButton; ++j)
            ++buttons;
        if (buttons) r.controls[k].value = static_cast<int>(gChoices.Next() % buttons);
    }
    if (how == 1) return 0;
    if (how == 2 && pushButtons) return 1 + static_cast<int>(gChoices.Next() % pushButtons);
    return -1;
}

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
// From here on no program can be started: execve and execveat fail with EPERM.
bool DenyPrograms() {
#if defined(__x86_64__)
    const uint32_t arch = AUDIT_ARCH_X86_64;
#else
    const uint32_t arch = AUDIT_ARCH_AARCH64;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    sock_fprog prog = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &prog) == 0;
}
#else
bool DenyPrograms() { return false; }
#endif

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    gVerbose = std::getenv("FUZZ_BASIC_VERBOSE") != nullptr;
    basic::GetLimits().maxString = 1 << 20;
    basic::GetLimits().maxArrayElements = 1 << 20;
    basic::GetLimits().foreignCalls = false;  // a script's Declare ... Lib could call anything
    os::SetMessageBoxResponder([](const os::MessageBoxRequest& r) { return os::DefaultMessageBoxResult(r.flags); });
    os::SetDialogResponder(AnswerDialog);
    os::SetInputResponder([](const os::InputRequest& r, std::string& text) {
        unsigned b = gChoices.Next();
        if (b % 5 == 0) return false;
        text = b % 2 ? r.defaultText : gText.substr(b % (gText.size() + 1), b % 23);
        return true;
    });
    const char* scratch = std::getenv("FUZZ_BASIC_SCRATCH");
    if (scratch && *scratch) {
        // Only inside the sandbox: its root file system is read-only.
        struct statvfs rootFs {};
        if (statvfs("/", &rootFs) != 0 || !(rootFs.f_flag & ST_RDONLY)) {
            std::fputs("fuzz_basic: FUZZ_BASIC_SCRATCH is for the sandbox of build.sh (a read-only root); not fuzzing\n", stderr);
            std::abort();
        }
        // One folder per process: fork mode runs several workers on one scratch file system.
        gScratch = std::string(scratch) + "/w" + std::to_string(getpid());
        std::error_code ec;
        std::filesystem::create_directories(gScratch, ec);
#ifdef FUZZ_HAVE_SANITIZER_API
        // The sanitizer's symbolizer is a program too: started now, it stays for reports.
        char where[256];
        __sanitizer_symbolize_pc(__builtin_return_address(0), "%p %F %L", where, sizeof where);
#endif
        if (!DenyPrograms()) {
            std::fputs("fuzz_basic: cannot forbid starting programs; not fuzzing\n", stderr);
            std::abort();
        }
    } else {
        std::error_code ec;
        auto sandbox = std::filesystem::temp_directory_path(ec) / "fuzz_basic_files";
        std::filesystem::create_directories(sandbox, ec);
        basic::FileSandbox() = sandbox.string();
    }
}

// Every input starts in an empty scratch folder, so that what one input leaves does not
// change what the next one does.
void ResetScratch() {
    if (gScratch.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(gScratch, ec);  // a script may have removed it
    if (chdir(gScratch.c_str()) != 0) std::abort();
    std::vector<std::filesystem::path> left;
    for (auto it = std::filesystem::directory_iterator(gScratch, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        left.push_back(it->path());
    for (const auto& p : left) std::filesystem::remove_all(p, ec);
}

// Watch expressions of the input: lines starting with '? .
std::vector<std::string> Watches(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size() && out.size() < 8) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t k = text.find_first_not_of(" \t", at);
        if (k != std::string::npos && k + 1 < end && text[k] == '\'' && text[k + 1] == '?')
            out.push_back(text.substr(k + 2, std::min<size_t>(end - k - 2, 200)));
        at = end + 1;
    }
    return out;
}

// Names the input declares at the start of a line with Dim, Public, Global or Private:
// candidates for the host's reads and writes of module variables.
std::vector<std::string> Declared(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size() && out.size() < 6) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        for (const char* word : {"Dim ", "Public ", "Global ", "Private "}) {
            size_t len = std::strlen(word);
            if (text.compare(at, len, word) != 0) continue;
            size_t k = at + len, e = k;
            while (e < end && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
            if (e > k) out.push_back(text.substr(k, e - k));
        }
        at = end + 1;
    }
    return out;
}

// What a host does to a module variable while the program is paused.
void TouchGlobal(TEnContext context, const std::string& name, int k) {
    const char* n = name.c_str();
    switch (k % 6) {
        case 0: enaSetGlobalLongVarA(context, n, k * 1000003); break;
        case 1: enaSetGlobalStringVarA(context, n, std::string(static_cast<size_t>(k % 7), 'g').c_str()); break;
        case 2: enaSetGlobalIntegerVarA(context, n, static_cast<int16_t>(-k)); break;
        case 3: {
            int16_t i = 0;
            int32_t l = 0;
            enaGetGlobalIntegerVarA(context, n, &i);
            enaGetGlobalLongVarA(context, n, &l);
            break;
        }
        default: {
            // A buffer of exactly the size given, so a write past it is seen.
            std::vector<char> text(static_cast<size_t>(k % 5));
            enaGetGlobalStringVarA(context, n, text.empty() ? nullptr : text.data(), static_cast<int32_t>(text.size()));
            break;
        }
    }
}

// The value of a name or expression as a debugger asks it, into a buffer of exactly the
// size given (0 to 300 bytes).
void ReadValue(TEnContext context, const std::string& name, size_t size) {
    std::vector<char> buffer(size);
    enaGetVarValueStringA(context, name.c_str(), size ? buffer.data() : nullptr, static_cast<int32_t>(size));
    if (size && !std::memchr(buffer.data(), '\0', size)) std::abort();  // always terminated
}

bool Terminated(const std::vector<char>& buffer) {
    return buffer.empty() || std::memchr(buffer.data(), '\0', buffer.size()) != nullptr;
}

// A frame's variables and, for the first few that have items, their first items, with
// buffers of the sizes k picks (the items named by their expressions, as a front pages them:
// the parent's and the item's name, with a "." before a name not in brackets).
void ReadItems(TEnContext context, int32_t frame, const std::string& parent, int k, int depth) {
    int32_t count = -1;
    if (enaGetVarCountA(context, frame, parent.c_str(), &count) != 0) return;
    if (count < 0) std::abort();
    for (int32_t i = 0; i < std::min<int32_t>(count, 6) + 1; ++i) {  // one past the end too
        std::vector<char> name(static_cast<size_t>((k + i) % 40)), type(static_cast<size_t>((k * 3 + i) % 20)),
            value(static_cast<size_t>((k * 7 + i) % 300));
        int32_t children = -1;
        const int32_t got = enaGetVarA(context, frame, parent.c_str(), i, name.empty() ? nullptr : name.data(),
                                       static_cast<int32_t>(name.size()), type.empty() ? nullptr : type.data(),
                                       static_cast<int32_t>(type.size()), value.empty() ? nullptr : value.data(),
                                       static_cast<int32_t>(value.size()), &children);
        if (!Terminated(name) || !Terminated(type) || !Terminated(value)) std::abort();
        if (got != 0 || children <= 0 || depth >= 2) continue;
        std::vector<char> full(64), ignored(8);
        if (enaGetVarA(context, frame, parent.c_str(), i, full.data(), 64, ignored.data(), 8, ignored.data(), 8,
                       &children) == 0)
            ReadItems(context, frame, parent + (parent.empty() || full[0] == '(' ? "" : ".") + full.data(), k + 1,
                      depth + 1);
    }
}

// The call stack at a pause, each frame's variables, and the watches in each frame.
void ReadFrames(TEnContext context, const std::vector<std::string>& watches, int k) {
    int32_t depth = -1;
    if (enaGetCallDepth(context, &depth) != 0) return;
    if (depth < 0) std::abort();
    for (int32_t frame = -1; frame <= std::min<int32_t>(depth, 4); ++frame) {  // one past the innermost
        std::vector<char> name(static_cast<size_t>((k + frame + 1) % 33));
        int32_t line = 0;
        enaGetCallFrameA(context, frame, name.empty() ? nullptr : name.data(), static_cast<int32_t>(name.size()), &line);
        if (!Terminated(name)) std::abort();
        ReadItems(context, frame, std::string(), k, 0);
        for (size_t w = 0; w < watches.size(); ++w) {
            std::vector<char> value((w * 5 + static_cast<size_t>(k)) % 40);
            enaGetFrameVarValueStringA(context, frame, watches[w].c_str(), value.empty() ? nullptr : value.data(),
                                       static_cast<int32_t>(value.size()));
            if (!Terminated(value)) std::abort();
        }
    }
}

// What a debugger reads at a pause: the entry points for names, watches and globals.
void ReadAtPause(TEnContext context, const std::string& text, const std::vector<std::string>& watches, int k,
                 int32_t line) {
    static const char* kNames[] = {"i", "x", "s", "a", "n", "main", "a(1)", "r", "Err", "d"};
    ReadValue(context, kNames[k % 10], static_cast<size_t>(k * 13 % 40));
    for (size_t w = 0; w < watches.size(); ++w) {
        std::vector<char> value(256);
        const bool known = enaGetVarValueStringA(context, watches[w].c_str(), value.data(), 256) == 0;
        if (gVerbose) std::fprintf(stderr, "[watch at %d] %s = %s%s\n", static_cast<int>(line), watches[w].c_str(), value.data(), known ? "" : " (none)");
        ReadValue(context, watches[w], (w * 7 + static_cast<size_t>(k)) % 9);
    }
    // The input's own lines as watch expressions.
    const size_t from = (static_cast<size_t>(k) * 37) % (text.size() + 1), to = text.find('\n', from);
    ReadValue(context, text.substr(from, to == std::string::npos ? 80 : std::min<size_t>(to - from, 80)), 300);
    if (!gGlobals.empty()) TouchGlobal(context, gGlobals[static_cast<size_t>(k) % gGlobals.size()], k);
    ReadFrames(context, watches, k);
}

// Names of the input's procedures (Sub X / Function X), for calls by name.
std::vector<std::string> Procedures(const std::string& text) {
    std::vector<std::string> out;
    for (const char* word : {"Sub ", "Function "}) {
        size_t at = 0;
        while (out.size() < 4 && (at = text.find(word, at)) != std::string::npos) {
            at += std::strlen(word);
            size_t end = at;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
            if (end > at) out.push_back(text.substr(at, end - at));
        }
    }
    return out;
}

// The host's side of Ctrl+Break: a step that has asked a few times is stopped.
int BreakPressed() { return gStepping && ++gBreakQuestions > 4 ? 1 : 0; }
const os::THostObserverTable kObserver = {sizeof(os::THostObserverTable), nullptr, nullptr, nullptr, nullptr,
                                          BreakPressed};

}  // namespace

extern "C" __attribute__((visibility("default"))) const os::THostObserverTable* MsHostObserver() { return &kObserver; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    ResetScratch();
    std::string text(reinterpret_cast<const char*>(data), size);
    gText = text;
    gChoices = Choices{data, size, 0};
    const std::vector<std::string> watches = Watches(text);
    gWatches = watches;
    gGlobals = Declared(text);
    {
        TEnContext context = 0;
        if (enaCreateContextA("fuzz", nullptr, nullptr, &context) != 0) std::abort();
        enaRegisterOutputCallbackA(context, Output);
        enaRegisterGetProcAddrCallbackA(context, ProcAddress);
        enaAppendTextA(context, kHeader);
        enaAppendTextA(context, text.c_str());
        if (enaCompile(context) != 0) {
            enaFreeContext(context);
            return 0;
        }
        gStepping = context;
        // Breakpoints on some lines (with a watch as the condition, a hit count), where lines
        // can stop; every fourth move a Go slice that ends at its first poll.
        char message[64];
        for (int32_t at = 1; at < 60; ++at) {
            int32_t canStop = 0, next = -1;
            enaGetLineInfo(context, at, &canStop, &next);
            if ((at + size) % 4 != 0) continue;
            const char* condition = watches.empty() || at % 3 ? "" : watches[at % watches.size()].c_str();
            enaSetBreakpointA(context, canStop ? at : next, condition, at % 5 ? "" : "% 2", message, sizeof message);
        }
        for (int k = 0; k < 40; ++k) {
            int32_t line = 0;
            gBreakQuestions = 0;
            const bool over = (k + size) % 3 == 0;
            const bool go = (k + size) % 4 == 3;
            const int32_t moved = go ? enaDebugRun(context, 0, &line)
                                     : over ? enaDebugStep(context, nullptr, &line) : enaDebugStepInto(context, nullptr, &line);
            TEnStopInfo stop;
            enaGetStopInfoA(context, &stop);
            if (moved != 0 || line == -1) break;
            ReadAtPause(context, text, watches, k, line);
        }
        gStepping = 0;
        enaFreeContext(context);
    }
    ResetScratch();
    {
        basic::Context ctx(2, "fuzz", nullptr);
        ctx.SetOutputCallback(Output);
        ctx.SetProcCallback(ProcAddress);
        ctx.SetInstructionBudget(20000);
        ctx.AppendText(kHeader);
        ctx.AppendText(text.c_str());
        if (ctx.Compile() == 0) {
            gRunning = &ctx;
            ctx.Execute();
            // A finished program's procedures called by name, as a host calls them.
            for (const std::string& name : Procedures(text)) {
                int32_t result = 0;
                ctx.CallFunction(name, &result);
            }
            gRunning = nullptr;
        }
    }
    return 0;
}
