/*
 * Finds the Session behind a callback through one shared map, since callbacks bring only the
 * context handle. A Session enters the map when constructed; Output then files prints and errors
 * into it, and ProcAddr searches its functions. Run and StepTrace both append and compile before
 * executing whole or by steps.
 */
#include "Harness.h"

#include <map>
#include <mutex>

#include "platform/os/AsciiText.h"

namespace basictest {

namespace {
std::map<TEnContext, Session*>& Sessions() {
    static std::map<TEnContext, Session*> m;
    return m;
}

int32_t MS_STDCALL Output(TEnOutputInfo* info) {
    auto it = Sessions().find(info->ContextHandle);
    if (it == Sessions().end()) return 0;
    if (info->Kind == 0) it->second->prints.push_back(info->PrintText);
    else it->second->errors.push_back({info->Kind, info->ErrorLine, info->ErrorText});
    return 0;
}

void* MS_STDCALL ProcAddr(TEnContext ctx, const char* name) {
    auto it = Sessions().find(ctx);
    if (it == Sessions().end()) return nullptr;
    for (auto& [fn, addr] : it->second->functions)
        if (os::SameTextAscii(fn, name)) return addr;
    return nullptr;
}
}  // namespace

Session::Session() {
    enaCreateContextA("test", nullptr, nullptr, &ctx_);
    Sessions()[ctx_] = this;
    enaRegisterOutputCallbackA(ctx_, Output);
    enaRegisterGetProcAddrCallbackA(ctx_, ProcAddr);
}

Session::~Session() {
    // Leaves the map before the context is freed, so a callback raised during the free finds no
    // session and does nothing.
    Sessions().erase(ctx_);
    enaFreeContext(ctx_);
}

int32_t Session::Run(const std::string& text) {
    if (int32_t r = Append(text)) return r;
    if (int32_t r = Compile()) return r;
    return Execute();
}

std::vector<int> StepTrace(const std::string& text, bool into, Session* given) {
    Session own;
    Session& s = given ? *given : own;
    std::vector<int> lines;
    if (s.Append(text) || s.Compile()) return {-100};
    // The cap ends a script that loops forever; its list then lacks the closing -1.
    for (int k = 0; k < 10000; ++k) {
        int32_t line = 0;
        int32_t r = into ? enaDebugStepInto(s.handle(), nullptr, &line) : enaDebugStep(s.handle(), nullptr, &line);
        if (r != 0) {
            lines.push_back(-1000 - line);
            break;
        }
        lines.push_back(line);
        if (line == -1) break;
    }
    return lines;
}

}  // namespace basictest
