// libFuzzer target: arbitrary text is appended, compiled, and (when it compiles) stepped a
// bounded number of times, into and over by turns, reading a few variables and watch
// expressions (pieces of the input) on the way;
// then run to the end under an instruction budget. Any crash, leak or sanitizer report is
// a fault; errors reported through the callback are the expected outcome for bad text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Context.h"
#include "Files.h"
#include "Value.h"
#include "platform/os/OsDialogBox.h"
#include "platform/os/OsMessageBox.h"

namespace {

int32_t MS_STDCALL Output(TEnOutputInfo* info) {
    // Read the texts so a dangling pointer shows up under the sanitizer.
    size_t n = 0;
    if (info->Kind == 0 && info->PrintText) n = std::string(info->PrintText).size();
    if (info->Kind != 0 && info->ErrorText) n = std::string(info->ErrorText).size();
    return n == 0xFFFFFFFF ? 1 : 0;
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    basic::GetLimits().maxString = 1 << 20;
    basic::GetLimits().maxArrayElements = 1 << 20;
    os::SetMessageBoxResponder([](const os::MessageBoxRequest& r) { return os::DefaultMessageBoxResult(r.flags); });
    // Dialogs answer with their starting values; files stay in a folder of their own.
    os::SetDialogResponder([](os::DialogRequest&) { return -1; });
    std::error_code ec;
    auto sandbox = std::filesystem::temp_directory_path(ec) / "fuzz_basic_files";
    std::filesystem::create_directories(sandbox, ec);
    basic::FileSandbox() = sandbox.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        basic::Context ctx(1, "fuzz", nullptr);
        ctx.SetOutputCallback(Output);
        ctx.SetInstructionBudget(3000);
        ctx.AppendText("' header\nDeclare Sub HostSub App (ByVal S$, N%)\n");
        ctx.AppendText(text.c_str());
        if (ctx.Compile() != 0) return 0;
        static const char* kNames[] = {"i", "x", "s", "a", "n", "main"};
        for (int k = 0; k < 40; ++k) {
            int32_t line = 0;
            basic::StepMode mode = (k + size) % 3 == 0 ? basic::StepMode::Over : basic::StepMode::Into;
            if (ctx.Step(mode, &line) != 0 || line == -1) break;
            std::string value;
            ctx.ValueText(kNames[k % 6], value);
            // The input's own lines as watch expressions.
            size_t from = (k * 37) % (text.size() + 1), to = text.find('\n', from);
            ctx.ValueText(text.substr(from, to == std::string::npos ? 80 : std::min<size_t>(to - from, 80)), value);
        }
    }
    {
        basic::Context ctx(2, "fuzz", nullptr);
        ctx.SetOutputCallback(Output);
        ctx.SetInstructionBudget(20000);
        ctx.AppendText(text.c_str());
        if (ctx.Compile() == 0) ctx.Execute();
    }
    return 0;
}
