// The C entry points. Each one finds its context, calls into it, and turns anything
// thrown into a failure result: nothing escapes to the host.
#include "Enable32.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "Context.h"

using basic::Context;

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kBadContext = 1;
constexpr int32_t kFailed = 2;

struct Registry {
    std::mutex lock;
    // Shared so that a context freed from inside one of its own callbacks lives until the
    // entry point in progress returns.
    std::map<TEnContext, std::shared_ptr<Context>> contexts;
    TEnContext next = 0x100;
};

Registry& Contexts() {
    static Registry r;
    return r;
}

std::shared_ptr<Context> Find(TEnContext handle) {
    Registry& r = Contexts();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.contexts.find(handle);
    return it == r.contexts.end() ? nullptr : it->second;
}

// Runs f on the context, answering kBadContext for an unknown one and kFailed for
// anything thrown.
template <typename F>
int32_t With(TEnContext handle, F&& f) {
    try {
        std::shared_ptr<Context> c = Find(handle);
        if (!c) return kBadContext;
        return f(*c);
    } catch (...) {
        return kFailed;
    }
}

void CopyText(const std::string& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

extern "C" {

int32_t MS_STDCALL enaCreateContextA(const char* Name, void* ModuleInstance, void* WindowHandle, TEnContext* Context) {
    try {
        if (!Context) return kBadContext;
        *Context = 0;
        Registry& r = Contexts();
        std::lock_guard<std::mutex> guard(r.lock);
        TEnContext handle = r.next++;
        if (r.next == 0) r.next = 0x100;
        r.contexts[handle] = std::make_shared<basic::Context>(handle, Name ? Name : "", WindowHandle);
        *Context = handle;
        (void)ModuleInstance;
        return kOk;
    } catch (...) {
        return kFailed;
    }
}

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

static int32_t GetGlobalLong(TEnContext Context, const char* Name, int32_t& out, bool integer) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Name) return kBadContext;
        basic::Value* cell = c.GlobalCell(Name);
        if (!cell) return kFailed;
        basic::Err e = integer ? basic::ToInteger(*cell, out) : basic::ToLong(*cell, out);
        return e == basic::Err::None ? kOk : kFailed;
    });
}

int32_t MS_STDCALL enaGetGlobalIntegerVarA(TEnContext Context, const char* Name, int16_t* Value) {
    if (!Value) return kBadContext;
    int32_t v = 0;
    int32_t r = GetGlobalLong(Context, Name, v, true);
    if (r == kOk) *Value = static_cast<int16_t>(v);
    return r;
}

int32_t MS_STDCALL enaGetGlobalLongVarA(TEnContext Context, const char* Name, int32_t* Value) {
    if (!Value) return kBadContext;
    return GetGlobalLong(Context, Name, *Value, false);
}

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

int32_t MS_STDCALL enaFreeContext(TEnContext Context) {
    try {
        std::shared_ptr<basic::Context> gone;
        {
            Registry& r = Contexts();
            std::lock_guard<std::mutex> guard(r.lock);
            auto it = r.contexts.find(Context);
            if (it == r.contexts.end()) return kBadContext;
            gone = std::move(it->second);
            r.contexts.erase(it);
        }
        return kOk;
    } catch (...) {
        return kFailed;
    }
}

int32_t MS_STDCALL enaVersion(void) { return 0x0100; }

int32_t MS_STDCALL enaRegisterCallbackA(TEnContext Context, TEnCallback Callback) {
    return With(Context, [&](basic::Context& c) { c.SetPlainCallback(Callback); return kOk; });
}

int32_t MS_STDCALL enaRegisterGetProcAddrCallbackA(TEnContext Context, TEnGetProcAddrCallback Callback) {
    return With(Context, [&](basic::Context& c) { c.SetProcCallback(Callback); return kOk; });
}

int32_t MS_STDCALL enaRegisterOutputCallbackA(TEnContext Context, TEnOutputCallback Callback) {
    return With(Context, [&](basic::Context& c) { c.SetOutputCallback(Callback); return kOk; });
}

int32_t MS_STDCALL enaDebugStep(TEnContext Context, void* StepData, int32_t* Line) {
    (void)StepData;
    return With(Context, [&](basic::Context& c) { return c.Step(basic::StepMode::Over, Line); });
}

int32_t MS_STDCALL enaDebugStepInto(TEnContext Context, void* StepData, int32_t* Line) {
    (void)StepData;
    return With(Context, [&](basic::Context& c) { return c.Step(basic::StepMode::Into, Line); });
}

int32_t MS_STDCALL enaGetVarValueStringA(TEnContext Context, const char* Name, char* Buffer, int32_t Size) {
    return With(Context, [&](basic::Context& c) -> int32_t {
        if (!Buffer || Size <= 0) return kBadContext;
        Buffer[0] = '\0';
        if (!Name) return kBadContext;
        std::string name(Name, strnlen(Name, 255));
        std::string text;
        bool known = c.ValueText(name, text);
        CopyText(text, Buffer, Size);
        return known ? kOk : kFailed;
    });
}

}  // extern "C"
