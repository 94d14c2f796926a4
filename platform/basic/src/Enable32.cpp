// The C entry points. Each one finds its context, calls into it, and turns anything
// thrown into a failure result: nothing escapes to the host.
#include "Enable32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "Context.h"
#include "ContextTable.h"

using basic::Context;
using basic::ContextTable;

namespace {

// These three are the results made in this unit. Entry points that return what a Context method
// answers, such as enaCompile and enaExecute, pass that number on unchanged.
constexpr int32_t kOk = 0;
// Also the answer for a missing argument: a null name or a result buffer of no size gives 1 just
// as an unknown handle does, so a host cannot tell the two apart by the number.
constexpr int32_t kBadContext = 1;
constexpr int32_t kFailed = 2;

// Runs f on the context, answering kBadContext for an unknown one and kFailed for
// anything thrown.
template <typename F>
int32_t With(TEnContext handle, F&& f) {
    // The try covers taking the lease as well as running f, so a std::string that cannot be
    // allocated inside a lambda ends as kFailed too. Output cleared before With was called stays
    // cleared then.
    try {
        // The lease stays in scope until f has returned, so f may use the Context reference and
        // pointers obtained from it, such as a global's cell, only during the call and must not
        // keep them.
        ContextTable::Lease lease(ContextTable::Instance(), handle);
        if (!lease.get()) return kBadContext;
        return f(*lease.get());
    } catch (...) {
        return kFailed;
    }
}

// Cuts the text to fit and ends it with a zero byte: "hello" into a buffer of 4 gives n = min(5,
// 3) = 3 and leaves "hel". The cut is by bytes and is not reported. A size of 1 leaves just the
// terminator, which is how the debugger calls blank their buffers with an empty text.
void CopyText(const std::string& text, char* buffer, int32_t size) {
    // Has to come before the subtraction: with size 0, size - 1 would become a huge size_t and the
    // whole text would be copied. It also lets callers blank a buffer before they have checked it.
    if (!buffer || size <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

extern "C" {

// Does not go through With, since there is no context to lease yet, and so needs its own try. The
// host's handle is set to 0 first and filled in last, so a failure or an exception leaves it 0.
int32_t MS_STDCALL enaCreateContextA(const char* Name, void* ModuleInstance, void* WindowHandle, TEnContext* Context) {
    try {
        if (!Context) return kBadContext;
        *Context = 0;
        const char* name = Name ? Name : "";
        // The table gets a function rather than a finished object because a Context is built with
        // its own handle, which is known only once the table has chosen one. The lambda captures
        // locals by reference, so it must not be kept after this call.
        TEnContext handle = ContextTable::Instance().Create(
            [&](TEnContext h) { return std::make_unique<basic::Context>(h, name, WindowHandle); });
        if (!handle) return kFailed;
        *Context = handle;
        (void)ModuleInstance;
        return kOk;
    } catch (...) {
        return kFailed;
    }
}

// Reads the whole file and appends it like text from enaAppendTextA. Binary mode keeps line ends
// as they are in the file. A file that cannot be opened gives kFailed; an empty one does not,
// because only the opening is checked and an empty string is then appended.
int32_t MS_STDCALL enaAddFileA(TEnContext Context, const char* FileName) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!FileName) return kBadContext;
        std::ifstream in(FileName, std::ios::binary);
        if (!in) return kFailed;
        std::stringstream text;
        text << in.rdbuf();
        return c.AppendText(text.str().c_str());
    });
}

int32_t MS_STDCALL enaAppendTextA(TEnContext Context, const char* Text) {
    return With(Context, [&](basic::Context& c) { return c.AppendText(Text); });
}

int32_t MS_STDCALL enaCompile(TEnContext Context) {
    return With(Context, [&](basic::Context& c) { return c.Compile(); });
}

// Shared by the three setters, which differ just in the kind of Value they build. A name without a
// cell and a value that Assign refuses both answer kFailed. Moving v out of the capture is fine
// because With runs the lambda at most once.
static int32_t SetGlobal(TEnContext Context, const char* Name, basic::Value v) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name) return kBadContext;
        basic::Value* cell = c.GlobalCell(Name);
        if (!cell) return kFailed;
        return basic::Assign(*cell, std::move(v)) == basic::Err::None ? kOk : kFailed;
    });
}

int32_t MS_STDCALL enaSetGlobalIntegerVarA(TEnContext Context, const char* Name, int16_t Value) {
    return SetGlobal(Context, Name, basic::Value::Int(Value));
}

int32_t MS_STDCALL enaSetGlobalLongVarA(TEnContext Context, const char* Name, int32_t Value) {
    return SetGlobal(Context, Name, basic::Value::Lng(Value));
}

// A null Value is stored as an empty string, while a null Name is refused in SetGlobal.
int32_t MS_STDCALL enaSetGlobalStringVarA(TEnContext Context, const char* Name, const char* Value) {
    return SetGlobal(Context, Name, basic::Value::Str(Value ? Value : ""));
}

int32_t MS_STDCALL enaExecute(TEnContext Context) {
    return With(Context, [&](basic::Context& c) { return c.Execute(); });
}

int32_t MS_STDCALL enaCallFunctionA(TEnContext Context, const char* Name, int32_t* Result) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name) return kBadContext;
        return c.CallFunction(Name, Result);
    });
}

// Shared by the two numeric getters; integer chooses the conversion, though the result travels in
// 32 bits either way.
static int32_t GetGlobalLong(TEnContext Context, const char* Name, int32_t& out, bool integer) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name) return kBadContext;
        basic::Value* cell = c.GlobalCell(Name);
        if (!cell) return kFailed;
        basic::Err e = integer ? basic::ToInteger(*cell, out) : basic::ToLong(*cell, out);
        return e == basic::Err::None ? kOk : kFailed;
    });
}

// Reads into a local first, so the host's variable changes only on success. The range check has to
// come from ToInteger: the cast alone would turn 40000 into -25536.
int32_t MS_STDCALL enaGetGlobalIntegerVarA(TEnContext Context, const char* Name, int16_t* Value) {
    if (!Value) return kBadContext;
    int32_t v = 0;
    int32_t r = GetGlobalLong(Context, Name, v, true);
    if (r == kOk) *Value = static_cast<int16_t>(v);
    return r;
}

// Converts straight into the host's variable, without a local in between, so its content counts
// only when the result is 0.
int32_t MS_STDCALL enaGetGlobalLongVarA(TEnContext Context, const char* Name, int32_t* Value) {
    if (!Value) return kBadContext;
    return GetGlobalLong(Context, Name, *Value, false);
}

// Writes to the buffer only on success. A host that ignores the result would read whatever the
// buffer held before, unlike with the debugger calls further down, which blank theirs first.
int32_t MS_STDCALL enaGetGlobalStringVarA(TEnContext Context, const char* Name, char* Buffer, int32_t Size) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name || !Buffer || Size <= 0) return kBadContext;
        basic::Value* cell = c.GlobalCell(Name);
        if (!cell) return kFailed;
        std::string text;
        if (basic::ToStr(*cell, text) != basic::Err::None) return kFailed;
        CopyText(text, Buffer, Size);
        return kOk;
    });
}

// Goes to the table directly: through With, the call would hold a lease on the very context it is
// freeing.
int32_t MS_STDCALL enaFreeContext(TEnContext Context) {
    try {
        return ContextTable::Instance().Free(Context) ? kOk : kBadContext;
    } catch (...) {
        return kFailed;
    }
}

int32_t MS_STDCALL enaVersion(void) { return 0x0100; }

// As with the other two registrations, kOk says that the context was found and the pointer handed
// over, nothing about the pointer itself.
int32_t MS_STDCALL enaRegisterCallbackA(TEnContext Context, TEnCallback Callback) {
    return With(Context, [&](basic::Context& c) { c.SetPlainCallback(Callback); return kOk; });
}

int32_t MS_STDCALL enaRegisterGetProcAddrCallbackA(TEnContext Context, TEnGetProcAddrCallback Callback) {
    return With(Context, [&](basic::Context& c) { c.SetProcCallback(Callback); return kOk; });
}

int32_t MS_STDCALL enaRegisterOutputCallbackA(TEnContext Context, TEnOutputCallback Callback) {
    return With(Context, [&](basic::Context& c) { c.SetOutputCallback(Callback); return kOk; });
}

// The plain step is a step over; enaDebugStepInto differs only in the mode it gives to Step.
int32_t MS_STDCALL enaDebugStep(TEnContext Context, void* StepData, int32_t* Line) {
    (void)StepData;
    return With(Context, [&](basic::Context& c) { return c.Step(basic::StepMode::Over, Line); });
}

int32_t MS_STDCALL enaDebugStepInto(TEnContext Context, void* StepData, int32_t* Line) {
    (void)StepData;
    return With(Context, [&](basic::Context& c) { return c.Step(basic::StepMode::Into, Line); });
}

// Blanks the buffer inside the lambda, so an unknown context leaves it untouched. The text is
// copied even when the name is not known, so whatever ValueText left there arrives together with
// kFailed.
int32_t MS_STDCALL enaGetVarValueStringA(TEnContext Context, const char* Name, char* Buffer, int32_t Size) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Buffer || Size <= 0) return kBadContext;
        Buffer[0] = '\0';
        if (!Name) return kBadContext;
        // Looks at no more than 255 bytes of the host's string, so a longer name is cut there. The
        // other debugger calls bound their names and conditions in the same way.
        std::string name(Name, strnlen(Name, 255));
        std::string text;
        bool known = c.ValueText(name, text);
        CopyText(text, Buffer, Size);
        return known ? kOk : kFailed;
    });
}

// The debugger's view of a paused script. Every text buffer given gets a terminator, also
// when the call fails; a result that is not there answers kFailed.

int32_t MS_STDCALL enaGetCallDepth(TEnContext Context, int32_t* Depth) {
    // Cleared before With so that the host finds 0 even when the context is unknown and the lambda
    // never runs. The null check is repeated inside because this one only skips the clearing.
    if (Depth) *Depth = 0;
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Depth) return kBadContext;
        *Depth = c.CallDepth();
        return kOk;
    });
}

int32_t MS_STDCALL enaGetCallFrameA(TEnContext Context, int32_t Frame, char* Name, int32_t Size, int32_t* Line) {
    CopyText("", Name, Size);
    if (Line) *Line = 0;
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name || Size <= 0 || !Line) return kBadContext;
        std::string name;
        int32_t line = 0;
        if (!c.CallFrame(Frame, name, line)) return kFailed;
        CopyText(name, Name, Size);
        *Line = line;
        return kOk;
    });
}

// Null and "" mean the same parent, the empty one. Both enaGetVarCountA and enaGetVarA use this,
// so one Parent argument names the same thing in both.
static std::string ParentText(const char* Parent) { return Parent ? std::string(Parent, strnlen(Parent, 255)) : std::string(); }

int32_t MS_STDCALL enaGetVarCountA(TEnContext Context, int32_t Frame, const char* Parent, int32_t* Count) {
    if (Count) *Count = 0;
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Count) return kBadContext;
        // Counted in 64 bits and then capped: 3000000000 is reported as 2147483647, where a plain
        // cast would come out negative.
        int64_t count = 0;
        if (!c.CountVars(Frame, ParentText(Parent), count)) return kFailed;
        *Count = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
        return kOk;
    });
}

// Reads one item of the list that enaGetVarCountA counts for the same Frame and Parent. All four
// outputs are required, but those that were given are cleared even when another is missing.
// Children is capped like the count.
int32_t MS_STDCALL enaGetVarA(TEnContext Context, int32_t Frame, const char* Parent, int32_t Index, char* Name,
                              int32_t NameSize, char* TypeName, int32_t TypeSize, char* Value, int32_t ValueSize,
                              int32_t* Children) {
    CopyText("", Name, NameSize);
    CopyText("", TypeName, TypeSize);
    CopyText("", Value, ValueSize);
    if (Children) *Children = 0;
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name || NameSize <= 0 || !TypeName || TypeSize <= 0 || !Value || ValueSize <= 0 || !Children)
            return kBadContext;
        basic::VarItem item;
        if (!c.VarAt(Frame, ParentText(Parent), Index, item)) return kFailed;
        CopyText(item.name, Name, NameSize);
        CopyText(item.type, TypeName, TypeSize);
        CopyText(item.value, Value, ValueSize);
        *Children = static_cast<int32_t>(std::min<int64_t>(item.children, INT32_MAX));
        return kOk;
    });
}

int32_t MS_STDCALL enaGetFrameVarValueStringA(TEnContext Context, int32_t Frame, const char* Name, char* Buffer,
                                              int32_t Size) {
    CopyText("", Buffer, Size);
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Buffer || Size <= 0 || !Name) return kBadContext;
        std::string text;
        bool known = c.FrameValueText(Frame, std::string(Name, strnlen(Name, 255)), text);
        CopyText(text, Buffer, Size);
        return known ? kOk : kFailed;
    });
}

// GetStopInfo has no result of its own, so a known context and a non-null Info always give kOk,
// and the host has to read the state from the fields.
int32_t MS_STDCALL enaGetStopInfoA(TEnContext Context, TEnStopInfo* Info) {
    if (Info) *Info = TEnStopInfo{};
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Info) return kBadContext;
        c.GetStopInfo(*Info);
        return kOk;
    });
}

int32_t MS_STDCALL enaDebugRun(TEnContext Context, int32_t SliceMicroseconds, int32_t* Line) {
    return With(Context, [&](basic::Context& c) { return c.Run(SliceMicroseconds, Line); });
}

// Message is optional here: CopyText ignores a null buffer, and the breakpoint is set all the
// same. A null condition counts as an empty one. The message is copied whatever the result is.
int32_t MS_STDCALL enaSetBreakpointA(TEnContext Context, int32_t Line, const char* Condition, const char* HitCondition,
                                     char* Message, int32_t Size) {
    CopyText("", Message, Size);
    return With(Context, [&](basic::Context& c) -> int32_t {
        std::string message;
        const int32_t r = c.SetBreakpoint(Line, Condition ? std::string(Condition, strnlen(Condition, 255)) : std::string(),
                                          HitCondition ? std::string(HitCondition, strnlen(HitCondition, 255)) : std::string(),
                                          message);
        CopyText(message, Message, Size);
        return r;
    });
}

int32_t MS_STDCALL enaClearBreakpoints(TEnContext Context) {
    return With(Context, [&](basic::Context& c) { return c.ClearBreakpoints(); });
}

// LineInfo writes through references into the host's variables, so both pointers must be checked
// before the call. The defaults, 0 and -1, are what the host sees if it is never reached.
int32_t MS_STDCALL enaGetLineInfo(TEnContext Context, int32_t Line, int32_t* CanStop, int32_t* Next) {
    if (CanStop) *CanStop = 0;
    if (Next) *Next = -1;
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!CanStop || !Next) return kBadContext;
        return c.LineInfo(Line, *CanStop, *Next);
    });
}

int32_t MS_STDCALL enaDebugConsoleA(TEnContext Context, int32_t Frame, const char* Text, int32_t Mode, char* Value,
                                    int32_t ValueSize, int32_t* HasValue, char* Message, int32_t MessageSize) {
    CopyText("", Value, ValueSize);
    CopyText("", Message, MessageSize);
    if (HasValue) *HasValue = 0;
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Text || !Value || ValueSize <= 0 || !HasValue || !Message || MessageSize <= 0) return kBadContext;
        // Checked before the cast to ConsoleMode. It relies on enaConsoleStatement being the
        // lowest mode and enaConsoleAuto the highest, and on both enums using the same values; a
        // mode added outside that range would be refused here.
        if (Mode < enaConsoleStatement || Mode > enaConsoleAuto) return kBadContext;
        basic::Context::ConsoleAnswer answer;
        const int32_t r = c.Console(Frame, std::string(Text, strnlen(Text, 4095)),
                                    static_cast<basic::Context::ConsoleMode>(Mode), answer);
        // Value and message are copied on failure too. HasValue lets the host tell an empty value
        // from no value.
        CopyText(answer.value, Value, ValueSize);
        CopyText(answer.message, Message, MessageSize);
        *HasValue = answer.hasValue ? 1 : 0;
        return r;
    });
}

// Place and ValueText are each cut at 4095 bytes, like the console's text. There is no HasValue
// output, so the result and the message have to tell whether the assignment was made.
int32_t MS_STDCALL enaDebugAssignA(TEnContext Context, int32_t Frame, const char* Place, const char* ValueText,
                                   char* Value, int32_t ValueSize, char* Message, int32_t MessageSize) {
    CopyText("", Value, ValueSize);
    CopyText("", Message, MessageSize);
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Place || !ValueText || !Value || ValueSize <= 0 || !Message || MessageSize <= 0) return kBadContext;
        basic::Context::ConsoleAnswer answer;
        const int32_t r = c.ConsoleAssign(Frame, std::string(Place, strnlen(Place, 4095)),
                                          std::string(ValueText, strnlen(ValueText, 4095)), answer);
        CopyText(answer.value, Value, ValueSize);
        CopyText(answer.message, Message, MessageSize);
        return r;
    });
}

// Any non-zero TestOnly counts as true. Message may be null, as in enaSetBreakpointA.
int32_t MS_STDCALL enaSetNextLineA(TEnContext Context, int32_t Line, int32_t TestOnly, char* Message, int32_t Size) {
    CopyText("", Message, Size);
    return With(Context, [&](basic::Context& c) -> int32_t {
        std::string message;
        const int32_t r = c.SetNextLine(Line, TestOnly != 0, message);
        CopyText(message, Message, Size);
        return r;
    });
}

int32_t MS_STDCALL enaSetRunTarget(TEnContext Context, int32_t Line) {
    return With(Context, [&](basic::Context& c) { return c.SetRunTarget(Line); });
}

// Line is required, unlike Message, because SetFunctionBreakpoint writes straight into it.
int32_t MS_STDCALL enaSetFunctionBreakpointA(TEnContext Context, const char* Name, const char* Condition,
                                             const char* HitCondition, int32_t* Line, char* Message, int32_t Size) {
    CopyText("", Message, Size);
    if (Line) *Line = 0;
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name || !Line) return kBadContext;
        std::string message;
        const int32_t r = c.SetFunctionBreakpoint(
            std::string(Name, strnlen(Name, 255)), Condition ? std::string(Condition, strnlen(Condition, 255)) : std::string(),
            HitCondition ? std::string(HitCondition, strnlen(HitCondition, 255)) : std::string(), *Line, message);
        CopyText(message, Message, Size);
        return r;
    });
}

int32_t MS_STDCALL enaClearFunctionBreakpoints(TEnContext Context) {
    return With(Context, [&](basic::Context& c) { return c.ClearFunctionBreakpoints(); });
}

// The message goes into a local and is copied before the result is returned, so the host gets it
// for a refusal as well as a success.
int32_t MS_STDCALL enaRestartFrameA(TEnContext Context, int32_t Frame, char* Message, int32_t Size) {
    CopyText("", Message, Size);
    return With(Context, [&](basic::Context& c) -> int32_t {
        std::string message;
        const int32_t r = c.RestartFrame(Frame, message);
        CopyText(message, Message, Size);
        return r;
    });
}

}  // extern "C"
