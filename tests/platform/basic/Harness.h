// Runs Basic text through the C entry points and collects what the callbacks report.
#pragma once

#include <string>
#include <vector>

#include "Enable32.h"

namespace basictest {

struct Report {
    int kind;
    int line;
    std::string text;
};

class Session {
   public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TEnContext handle() const { return ctx_; }
    int32_t Append(const std::string& text) { return enaAppendTextA(ctx_, text.c_str()); }
    int32_t Compile() { return enaCompile(ctx_); }
    int32_t Execute() { return enaExecute(ctx_); }
    // Compiles and runs; answers the result of the step that failed or 0.
    int32_t Run(const std::string& text);
    std::vector<std::string> prints;
    std::vector<Report> errors;
    // Names the function-address callback answers (lower case compared).
    std::vector<std::pair<std::string, void*>> functions;

   private:
    TEnContext ctx_ = 0;
};

// Lines reached by stepping the text to the end: each step's line, ending with -1, or
// "E<line>" when a step fails.
std::vector<int> StepTrace(const std::string& text, bool into, Session* session = nullptr);

}  // namespace basictest
