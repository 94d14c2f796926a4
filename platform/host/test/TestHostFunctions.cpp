#include "platform/host/test/TestHostFunctions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <utility>
#include <string>

#include "include/CallConv.h"
#include "platform/basic/src/Vm.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Forms.h"
#include "platform/os/AsciiText.h"
#include "platform/os/OsDialogBox.h"
#include "platform/os/OsInput.h"
#include "platform/os/OsMessageBox.h"
#include "platform/host/test/TestRun.h"
#include "src/runtime/ClientBasicHeader.h"
#include "src/runtime/ClientBasicParameters.h"

namespace host::test {
namespace {

// The words a host function takes: one a declared argument ("(ByVal Name$, Value%)": 2).
size_t ArgumentCount(const char* arguments) {
    const std::string s = arguments;
    if (s.find_first_not_of("() ") == std::string::npos) return 0;
    return static_cast<size_t>(std::count(s.begin(), s.end(), ',')) + 1;
}

// The script runtime's functions share one parameter buffer and the forms' responder:
// one call at a time, each over its own test's buffer.
std::mutex& RealCalls() {
    static std::mutex lock;
    return lock;
}

int32_t CallReal(const clientbasic::THostFunction& f, TTestRun* run, const uintptr_t* words, int argc) {
    std::lock_guard<std::mutex> guard(RealCalls());
    char* buffer = clientbasic::ParameterBuffer();
    if (run) {
        const std::string& own = run->Parameters();
        const size_t n = std::min(own.size(), clientbasic::ParameterBufferSize - 1);
        std::memcpy(buffer, own.data(), n);
        buffer[n] = '\0';
    }
    const int32_t result = basic::CallHostFunction(f.entryPoint, words, argc);
    if (run) run->Parameters() = buffer;
    return result;
}

int32_t Dispatch(int index, const uintptr_t* words, int argc) {
    const clientbasic::THostFunction& f = clientbasic::HostFunctionTable()[index];
    TTestRun* run = CurrentTestRun();
    if (run && os::Lower(f.name) == "runapplication") {
        // A test starts no programs: the engine recorded the call, for Verify and Argument.
        const char* command = argc > 0 ? reinterpret_cast<const char*>(words[0]) : nullptr;
        run->Output() += std::string("RunApplication not carried out in a test: ") + (command ? command : "") + "\n";
        return 0;
    }
    return CallReal(f, run, words, argc);
}

// One entry point per function, taking as many words as it declares arguments.
template <int I, typename Words>
struct TThunk;
template <int I, size_t... K>
struct TThunk<I, std::index_sequence<K...>> {
    static int32_t MS_STDCALL Call(std::conditional_t<true, uintptr_t, std::integral_constant<size_t, K>>... words) {
        const uintptr_t all[sizeof...(K) + 1] = {words..., 0};
        return Dispatch(I, all, static_cast<int>(sizeof...(K)));
    }
};

template <int I>
void* EntryOf(size_t arity) {
    switch (arity) {
        case 0: return reinterpret_cast<void*>(&TThunk<I, std::make_index_sequence<0>>::Call);
        case 1: return reinterpret_cast<void*>(&TThunk<I, std::make_index_sequence<1>>::Call);
        case 2: return reinterpret_cast<void*>(&TThunk<I, std::make_index_sequence<2>>::Call);
        case 3: return reinterpret_cast<void*>(&TThunk<I, std::make_index_sequence<3>>::Call);
        case 4: return reinterpret_cast<void*>(&TThunk<I, std::make_index_sequence<4>>::Call);
        default: return nullptr;
    }
}

template <size_t... I>
std::array<void* (*)(size_t), sizeof...(I)> EntryMakers(std::index_sequence<I...>) {
    return {&EntryOf<static_cast<int>(I)>...};
}

const std::array<void*, clientbasic::HostFunctionCount>& Entries() {
    static const std::array<void*, clientbasic::HostFunctionCount> entries = [] {
        std::array<void*, clientbasic::HostFunctionCount> e{};
        const auto makers = EntryMakers(std::make_index_sequence<clientbasic::HostFunctionCount>());
        for (size_t k = 0; k < e.size(); ++k) e[k] = makers[k](ArgumentCount(clientbasic::HostFunctionTable()[k].arguments));
        return e;
    }();
    return entries;
}

}  // namespace

void* TestHostFunction(const std::string& name) {
    const std::string lower = os::Lower(name);
    for (int k = 0; k < clientbasic::HostFunctionCount; ++k)
        if (os::Lower(clientbasic::HostFunctionTable()[k].name) == lower) return Entries()[static_cast<size_t>(k)];
    return nullptr;
}

void PrepareTestHostFunctions() {
    static std::once_flag once;
    std::call_once(once, [] {
        Entries();
        clientbasic::CreateParameterBuffer();
        // The boxes of the script runtime's functions are written into the test's output and
        // take their default button, as a host with nobody at it does.
        forms::SelectBackend(forms::TBackendKind::Headless);
        forms::SetTranscript(nullptr);
        forms::SetModalResponder([](forms::TForm& form) {
            if (TTestRun* run = CurrentTestRun()) run->Output() += forms::FormText(form);
            form.PressKey(os::VkReturn);
            if (form.ModalResult() == forms::mrNone) form.Close();
        });
        // A dialog block's dialog: OK with the values it was shown with, as a host with nobody at it.
        os::SetDialogResponder([](os::DialogRequest& dialog) {
            if (TTestRun* run = CurrentTestRun()) run->Output() += "[" + dialog.title + "] (dialog, OK)\n";
            return -1;
        });
        os::SetInputResponder([](const os::InputRequest& request, std::string& text) {
            if (TTestRun* run = CurrentTestRun()) run->Output() += "[" + request.title + "] " + request.prompt + "\n";
            text = request.defaultText;
            return true;
        });
        os::SetMessageBoxResponder([](const os::MessageBoxRequest& box) {
            TTestRun* run = CurrentTestRun();
            if (!run) return os::DefaultMessageBoxResult(box.flags);
            run->Output() += "[" + box.caption + "] " + box.text + "\n";
            return run->UnansweredBox(static_cast<int32_t>(box.flags));
        });
    });
}

}  // namespace host::test
