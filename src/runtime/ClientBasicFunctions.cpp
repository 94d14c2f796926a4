/*
 * Implements the functions a script calls by name. Process parameters travel through one shared
 * text buffer: a script resets it, adds entries, runs a process that may write its answers into
 * the same buffer, and then reads them with the Get functions. The order matters, because entries
 * stay until a reset or until the host overwrites them. Apart from the reset and the key queries,
 * the bodies run inside CatchAll.
 */
#include "src/runtime/ClientBasicFunctions.h"

#include <cstring>
#include <string>

#include "platform/os/OsDisplay.h"
#include "platform/os/OsOleString.h"
#include "platform/os/OsProcess.h"
#include "src/host/CatchAll.h"
#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"
#include "src/runtime/ClientBasicParameters.h"
#include "src/runtime/Txtedtr.h"

namespace clientbasic {
namespace {

// Text arguments other than a process name are taken as at most 255 characters.
std::string Arg(const char* text) {
    // A null text from the script reads as empty, since std::string must not be built from null.
    std::string s = text ? text : "";
    if (s.size() > ItemLength) s.resize(ItemLength);
    return s;
}

int32_t IntegerOrTruth(const std::string& value) {
    // The two words are tested before the number: " true " gives 1, while "12" matches neither and
    // goes to ParseIntegerValue.
    if (SameTextTrimmed(value, "TRUE")) return 1;
    if (SameTextTrimmed(value, "FALSE")) return 0;
    return ParseIntegerValue(value);
}

void Store(int32_t* cell, int32_t value) {
    // A null cell is skipped, so a script that passes no place for the answer causes no write.
    if (cell) *cell = value;
}

}  // namespace

void MS_STDCALL RunProcess(const char* command) {
    CatchAll([&] {
        // Held in a local so that the view keeps its reference until the process returns; without
        // a current view the host gets null.
        auto view = ClientGetCurrentView();
        // The success answer is not passed on: a script learns the outcome only from what the host
        // left in the buffer.
        SendHostProcess(command ? command : "", ParameterBuffer(), static_cast<int32_t>(ParameterBufferSize),
                        view.Get());
        ParameterBuffer()[ParameterBufferSize - 1] = '\0';  // a host that filled it stays terminated
    });
}

void MS_STDCALL ResetParameters() { ResetParameterBuffer(); }

void MS_STDCALL AddIntegerParameter(const char* name, int32_t value) {
    CatchAll([&] { AddParameter(name, std::to_string(value)); });
}

void MS_STDCALL AddWordParameter(const char* name, int32_t value) {
    // Keeps the low 16 bits as an unsigned number: -1 is written as 65535 and 70000 as 4464.
    CatchAll([&] { AddParameter(name, std::to_string(static_cast<uint16_t>(value))); });
}

void MS_STDCALL AddLongIntParameter(const char* name, int32_t value) {
    CatchAll([&] { AddParameter(name, std::to_string(value)); });
}

void MS_STDCALL AddSingleParameter(const char* name, uint32_t valueBits) {
    CatchAll([&] {
        float value;
        // The script's single arrives as its 32-bit pattern, so the bytes are copied, not
        // converted: 0x3F800000 becomes 1.0. A pointer cast instead would break the aliasing
        // rules.
        std::memcpy(&value, &valueBits, sizeof value);
        AddParameter(name, FormatGeneralReal(static_cast<double>(value)));
    });
}

void MS_STDCALL AddStringParameter(const char* name, const char* value) {
    CatchAll([&] { AddParameter(name, Arg(value)); });
}

void MS_STDCALL AddColorParameter(const char* name, int32_t r, int32_t g, int32_t b) {
    CatchAll([&] {
        // Red is the lowest byte, then green, then blue: 255, 128, 0 gives 255 + 32768 = 33023.
        // The masks keep a component out of its neighbour's byte, so 256 counts as 0.
        const int32_t color = (r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF);
        AddParameter(name, std::to_string(color));
    });
}

void MS_STDCALL GetIntegerParameter(const char* name, int32_t* value) {
    // The only getter that also accepts the words TRUE and FALSE; the others go straight to number
    // parsing.
    CatchAll([&] { Store(value, IntegerOrTruth(ParameterValue(name))); });
}

void MS_STDCALL GetWordParameter(const char* name, int32_t* value) {
    // Reads back as a signed 16-bit number, so the 65535 that AddWordParameter writes for -1
    // returns as -1, and 40000 returns as -25536.
    CatchAll([&] { Store(value, static_cast<int16_t>(ParseIntegerValue(ParameterValue(name)))); });
}

void MS_STDCALL GetLongIntParameter(const char* name, int32_t* value) {
    CatchAll([&] { Store(value, ParseIntegerValue(ParameterValue(name))); });
}

void MS_STDCALL GetSingleParameter(const char* name, uint32_t* valueBits) {
    CatchAll([&] {
        // Tested here because the result is copied as raw bits with memcpy, without the null check
        // that Store makes.
        if (!valueBits) return;
        const float value = static_cast<float>(ParseRealValue(ParameterValue(name)));
        std::memcpy(valueBits, &value, sizeof value);
    });
}

void MS_STDCALL GetStringParameter(const char* name, char** value) {
    CatchAll([&] { os::AssignOleString(value, ParameterValue(name)); });
}

void MS_STDCALL GetColorParameter(const char* name, int32_t* rr, int32_t* gg, int32_t* bb) {
    CatchAll([&] {
        // Unsigned, so the shifts bring in zeros. 33023 comes apart as 255, 128 and 0, the reverse
        // of AddColorParameter.
        const uint32_t color = static_cast<uint32_t>(ParseIntegerValue(ParameterValue(name)));
        Store(rr, static_cast<int32_t>(color & 0xFF));
        Store(gg, static_cast<int32_t>((color >> 8) & 0xFF));
        Store(bb, static_cast<int32_t>((color >> 16) & 0xFF));
    });
}

void MS_STDCALL GetCurrentWindowHandle(int32_t* value) {
    CatchAll([&] {
        auto view = ClientGetCurrentView();
        void* window = view ? view->GetWindowHandle() : nullptr;
        // Narrowed to the script's 32-bit integer; without a current view the script gets 0.
        Store(value, static_cast<int32_t>(reinterpret_cast<uintptr_t>(window)));
    });
}

void MS_STDCALL ShowInfo(const char* text) {
    // The leading :: is needed: a plain ShowInfo would find this namespace's function, which takes
    // a const char*, and hide the host-styled one.
    CatchAll([&] { ::ShowInfo(Arg(text)); });
}

void MS_STDCALL ShowWarning(const char* text) {
    CatchAll([&] { ::ShowWarning(Arg(text)); });
}

// The script's ShowError shows the warning box, as scripts have always seen it.
void MS_STDCALL ShowError(const char* text) {
    CatchAll([&] { ::ShowWarning(Arg(text)); });
}

void MS_STDCALL ResetCursor() {
    CatchAll([] { os::SetCursorShape(os::TCursorShape::Arrow); });
}

void MS_STDCALL SetCursorBusy() {
    CatchAll([] { os::SetCursorShape(os::TCursorShape::Wait); });
}

void MS_STDCALL ConfirmNoYes(const char* text, int32_t* value) {
    // Answers 1 or 0, and a box that could not be shown counts as 0.
    CatchAll([&] { Store(value, ::ConfirmNoYes(Arg(text)) ? 1 : 0); });
}

void MS_STDCALL ConfirmNoYesCancel(const char* text, int32_t* value) {
    // Unlike ConfirmNoYes this hands over the raw result code, so No is 7 here and not 0.
    CatchAll([&] { Store(value, ::ConfirmNoYesCancel(Arg(text))); });
}

void MS_STDCALL RunApplication(const char* commandLine) {
    // Arg applies here too, so a command line is cut to 255 characters before it is run.
    CatchAll([&] { os::RunCommandLine(Arg(commandLine)); });
}

int32_t MS_STDCALL ControlKeyDown() { return os::KeyDown(os::VkControl) ? 1 : 0; }
int32_t MS_STDCALL ShiftKeyDown() { return os::KeyDown(os::VkShift) ? 1 : 0; }
int32_t MS_STDCALL AltKeyDown() { return os::KeyDown(os::VkMenu) ? 1 : 0; }

int32_t MS_STDCALL InputTextBox(char** value) {
    // Set outside the lambda, so the function has a defined result even if the body ends before
    // the assignment.
    int32_t answer = 0;
    CatchAll([&] {
        std::string text;
        answer = AskForText(text) ? 1 : 0;
        // Assigned whether or not the user confirmed, so a script must test the returned 1 or 0
        // and not the text.
        os::AssignOleString(value, text);
    });
    return answer;
}

}  // namespace clientbasic
