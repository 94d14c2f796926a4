#include "platform/host/test/TestHostFunctions.h"

#include <array>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "include/CallConv.h"
#include "platform/basic/src/Vm.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Forms.h"
#include "platform/os/AsciiText.h"
#include "platform/os/OsMessageBox.h"
#include "platform/os/OsOleString.h"
#include "platform/host/test/TestRun.h"
#include "src/runtime/ClientBasicHeader.h"
#include "src/runtime/ClientBasicParameters.h"

namespace host::test {
namespace {

using basic::Value;

// One declared argument: ByVal or by reference, and its type suffix ($ % & !).
struct TArgument {
    bool byVal = false;
    char suffix = 0;
};

std::vector<TArgument> ReadArguments(const char* text) {
    std::vector<TArgument> out;
    std::string s = text;
    size_t at = s.find('(');
    while (at != std::string::npos && at + 1 < s.size()) {
        const size_t end = s.find_first_of(",)", at + 1);
        if (end == std::string::npos) break;
        const std::string part = s.substr(at + 1, end - at - 1);
        if (part.find_first_not_of(' ') != std::string::npos) {
            TArgument a;
            a.byVal = os::Lower(part).find("byval ") != std::string::npos;
            const size_t last = part.find_last_not_of(' ');
            a.suffix = part[last];
            out.push_back(a);
        }
        at = s[end] == ',' ? end : std::string::npos;
    }
    return out;
}

const std::vector<std::vector<TArgument>>& Arguments() {
    static const std::vector<std::vector<TArgument>> all = [] {
        std::vector<std::vector<TArgument>> v;
        for (int k = 0; k < clientbasic::HostFunctionCount; ++k) v.push_back(ReadArguments(clientbasic::HostFunctionTable()[k].arguments));
        return v;
    }();
    return all;
}

float FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The value of a word as the declaration passes it.
Value ArgumentValue(const TArgument& a, uintptr_t word) {
    if (a.byVal) {
        if (a.suffix == '$') return Value::Str(word ? reinterpret_cast<const char*>(word) : "");
        if (a.suffix == '!') return Value::Sng(FloatOf(static_cast<uint32_t>(word)));
        return Value::Lng(static_cast<int32_t>(word));
    }
    if (!word) return Value();
    if (a.suffix == '$') return Value::Str(os::OleStringText(*reinterpret_cast<char**>(word)));
    const int32_t cell = *reinterpret_cast<int32_t*>(word);
    if (a.suffix == '!') return Value::Sng(FloatOf(static_cast<uint32_t>(cell)));
    return Value::Lng(cell);
}

void Store(const TArgument& a, uintptr_t word, const Value& v) {
    if (!word) return;
    if (a.suffix == '$') {
        std::string text;
        if (basic::ToStr(v, text) == basic::Err::None) os::AssignOleString(reinterpret_cast<char**>(word), text);
        return;
    }
    int32_t* cell = reinterpret_cast<int32_t*>(word);
    if (a.suffix == '!') {
        float f = 0;
        if (basic::ToSingle(v, f) == basic::Err::None) *cell = static_cast<int32_t>(BitsOf(f));
        return;
    }
    int32_t n = 0;
    if (basic::ToLong(v, n) == basic::Err::None) *cell = n;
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

// A faked call: the answer goes where the function answers (its by-reference arguments,
// else its result; RunProcess's is the host's reply in the parameter buffer).
int32_t Answer(const clientbasic::THostFunction& f, const std::vector<TArgument>& args, const uintptr_t* words,
               const Value& answer, TTestRun& run) {
    const std::string name = os::Lower(f.name);
    if (name == "runprocess") {
        std::string reply;
        if (basic::ToStr(answer, reply) == basic::Err::None)
            run.Parameters() = reply.substr(0, clientbasic::ParameterBufferSize - 1);
        return 0;
    }
    if (name == "getcolorparameter") {
        int32_t color = 0;
        if (basic::ToLong(answer, color) != basic::Err::None) return 0;
        for (int k = 0; k < 3; ++k) Store(args[static_cast<size_t>(k) + 1], words[k + 1], Value::Lng((color >> (8 * k)) & 0xFF));
        return 0;
    }
    for (size_t k = 0; k < args.size(); ++k)
        if (!args[k].byVal) {
            Store(args[k], words[k], answer);
            return 1;  // InputTextBox: OK
        }
    int32_t result = 0;
    basic::ToLong(answer, result);
    return result;
}

int32_t Dispatch(int index, const uintptr_t* words, int argc) {
    const clientbasic::THostFunction& f = clientbasic::HostFunctionTable()[index];
    TTestRun* run = CurrentTestRun();
    if (!run) return CallReal(f, nullptr, words, argc);
    const std::vector<TArgument>& args = Arguments()[static_cast<size_t>(index)];
    std::vector<Value> values;
    for (size_t k = 0; k < args.size() && static_cast<int>(k) < argc; ++k) values.push_back(ArgumentValue(args[k], words[k]));
    TFake& fake = run->Fake("host:" + os::Lower(f.name), f.name);
    fake.calls.push_back(values);
    if (fake.replaced) {
        const Value* answer = fake.AnswerFor(static_cast<int>(fake.calls.size()));
        return answer ? Answer(f, args, words, *answer, *run) : 0;
    }
    if (os::Lower(f.name) == "runapplication") {
        // A test starts no programs: the call is recorded, for Verify and Argument.
        run->Output() += "RunApplication not carried out in a test: " + values[0].AsStr() + "\n";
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
        for (size_t k = 0; k < e.size(); ++k) e[k] = makers[k](Arguments()[k].size());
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
        os::SetMessageBoxResponder([](const os::MessageBoxRequest& box) {
            TTestRun* run = CurrentTestRun();
            if (!run) return os::DefaultMessageBoxResult(box.flags);
            run->Output() += "[" + box.caption + "] " + box.text + "\n";
            return run->UnansweredBox(static_cast<int32_t>(box.flags));
        });
    });
}

}  // namespace host::test
