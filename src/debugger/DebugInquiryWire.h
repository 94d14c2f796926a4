// The wire format of the debug inquiries (DebugInquiry.h): the parameter texts that a
// debugger front outside the host's windows sends to the module's processes and reads
// back. The module's processes and the fronts (macrohost dap) both read and write them
// through these records only, so the format is spelled once. Each reply's value text, when
// it has one, comes last after " | Value=" and runs to the end of the buffer (it may hold
// "|"); every other entry is an ordinary parameter.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/host/ParameterStrings.h"

namespace debugwire {

inline constexpr const char* EvaluateProcess = "DebugEvaluate";
inline constexpr const char* StateProcess = "DebugState";
inline constexpr const char* StackProcess = "DebugStack";
inline constexpr const char* VariableProcess = "DebugVariable";

// At most this many frames answer one stack inquiry.
inline constexpr int32_t MaxFramesAnswered = 40;

namespace detail {

inline constexpr const char* ValueEntry = " | Value=";

inline const char* Truth(bool value) { return value ? "True" : "False"; }

inline std::string Text(const std::string& text, const char* name) {
    std::string value;
    ReadParameter(text.c_str(), name, value);
    return value;
}

inline bool IsTrue(const std::string& text, const char* name) {
    return SameParameterName(Text(text, name), "True");
}

// A whole number of the text, or fallback when it is missing or no number.
inline int32_t Number(const std::string& text, const std::string& name, int32_t fallback) {
    std::string value;
    ReadParameter(text.c_str(), name, value);
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || !end || *end != '\0' || number < -1000000000L || number > 1000000000L) return fallback;
    return static_cast<int32_t>(number);
}

// The entries before the value and the value itself.
inline void SplitValue(const std::string& text, std::string& head, std::string& value) {
    const size_t at = text.find(ValueEntry);
    head = text.substr(0, at);
    value = at == std::string::npos ? std::string() : text.substr(at + std::char_traits<char>::length(ValueEntry));
}

}  // namespace detail

// DebugEvaluate: "Expression=... [| Frame=N]" in (0 the innermost call); "Known=True|False
// [| Frame=<the frame that answered>] | Value=..." out.
struct TEvaluateRequest {
    std::string expression;
    int32_t frame = 0;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Expression", expression);
        if (frame != 0) WriteParameter(text, "Frame", std::to_string(frame));
        return text;
    }
    static TEvaluateRequest Read(const std::string& text) {
        return {detail::Text(text, "Expression"), detail::Number(text, "Frame", 0)};
    }
};

struct TEvaluateReply {
    bool known = false;
    int32_t frame = 0;  // answered only when the request named a frame
    std::string value;

    std::string Text(bool withFrame) const {
        std::string text = std::string("Known=") + detail::Truth(known);
        if (withFrame) text += " | Frame=" + std::to_string(frame);
        return text + detail::ValueEntry + value;
    }
    static TEvaluateReply Read(const std::string& text) {
        std::string head;
        TEvaluateReply reply;
        detail::SplitValue(text, head, reply.value);
        reply.known = detail::IsTrue(head, "Known");
        reply.frame = detail::Number(head, "Frame", 0);
        return reply;
    }
};

// DebugState: no request; "Debugging | Running | Compiled | Status | Line | Breakpoint" out.
struct TStateReply {
    bool debugging = false;
    bool running = false;
    bool compiled = false;
    int32_t status = -1;
    int32_t line = -1;  // the document's line from 1, -1 for none
    bool breakpoint = false;  // the line is in the Breakpoint List

    std::string Text() const {
        std::string text = "Debugging=False";
        if (!debugging) return text;
        WriteParameter(text, "Debugging", "True");
        WriteParameter(text, "Running", detail::Truth(running));
        WriteParameter(text, "Compiled", detail::Truth(compiled));
        WriteParameter(text, "Status", std::to_string(status));
        WriteParameter(text, "Line", std::to_string(line));
        WriteParameter(text, "Breakpoint", detail::Truth(breakpoint));
        return text;
    }
    static TStateReply Read(const std::string& text) {
        TStateReply reply;
        reply.debugging = detail::IsTrue(text, "Debugging");
        reply.running = detail::IsTrue(text, "Running");
        reply.compiled = detail::IsTrue(text, "Compiled");
        reply.status = detail::Number(text, "Status", -1);
        reply.line = detail::Number(text, "Line", -1);
        reply.breakpoint = detail::IsTrue(text, "Breakpoint");
        return reply;
    }
};

// DebugStack: "Start=<from 0> | Count=<at most 40>" in; "Available | TotalFrames" out, then
// for each frame of the window, numbered K from 1 for the innermost call, "ProcedureK |
// LineK" (the document's line from 1, -1 for none).
struct TStackRequest {
    int32_t start = 0;
    int32_t count = MaxFramesAnswered;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Start", std::to_string(start));
        WriteParameter(text, "Count", std::to_string(count));
        return text;
    }
    static TStackRequest Read(const std::string& text) {
        const int32_t start = detail::Number(text, "Start", 0);
        const int32_t count = detail::Number(text, "Count", MaxFramesAnswered);
        return {start < 0 ? 0 : start, count < 0 ? 0 : (count > MaxFramesAnswered ? MaxFramesAnswered : count)};
    }
};

struct TStackFrame {
    std::string procedure;
    int32_t line = -1;
};

struct TStackReply {
    bool available = false;  // False: the interpreter library shows no call stack
    int32_t totalFrames = 0;
    int32_t start = 0;  // the frame of frames[0]
    std::vector<TStackFrame> frames;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Available", detail::Truth(available));
        WriteParameter(text, "TotalFrames", std::to_string(totalFrames));
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string k = std::to_string(start + static_cast<int32_t>(i) + 1);
            WriteParameter(text, "Procedure" + k, frames[i].procedure);
            WriteParameter(text, "Line" + k, std::to_string(frames[i].line));
        }
        return text;
    }
    // The frames of the window the request asked for.
    static TStackReply Read(const std::string& text, const TStackRequest& request) {
        TStackReply reply;
        reply.available = detail::IsTrue(text, "Available");
        reply.totalFrames = detail::Number(text, "TotalFrames", 0);
        reply.start = request.start;
        for (int32_t frame = request.start; frame < reply.totalFrames && frame - request.start < request.count; ++frame) {
            const std::string k = std::to_string(frame + 1);
            std::string procedure;
            if (!ReadParameter(text.c_str(), "Procedure" + k, procedure)) break;
            reply.frames.push_back({procedure, detail::Number(text, "Line" + k, -1)});
        }
        return reply;
    }
};

// DebugVariable: "Frame=N (-1 module level) | Parent=<expression; empty: the frame's
// variables> | Index=<from 0>" in; "Available | Known | Total=<items under Parent> | Name |
// Type | Children=<items under this one> | Value=..." out. An item's expression is Parent
// followed by Name, with a "." between them for a field (a Name not in brackets).
struct TVariableRequest {
    int32_t frame = 0;
    std::string parent;
    int32_t index = 0;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Frame", std::to_string(frame));
        WriteParameter(text, "Parent", parent);
        WriteParameter(text, "Index", std::to_string(index));
        return text;
    }
    static TVariableRequest Read(const std::string& text) {
        return {detail::Number(text, "Frame", 0), detail::Text(text, "Parent"), detail::Number(text, "Index", 0)};
    }
};

struct TVariableReply {
    bool available = false;
    bool known = false;
    int32_t total = 0;
    std::string name;
    std::string type;
    int32_t children = 0;
    std::string value;

    // The expression of the item under its parent.
    static std::string Expression(const std::string& parent, const std::string& name) {
        if (parent.empty()) return name;
        return parent + (name.rfind('(', 0) == 0 ? "" : ".") + name;
    }

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Available", detail::Truth(available));
        WriteParameter(text, "Known", detail::Truth(known));
        WriteParameter(text, "Total", std::to_string(total));
        WriteParameter(text, "Name", name);
        WriteParameter(text, "Type", type);
        WriteParameter(text, "Children", std::to_string(children));
        return text + detail::ValueEntry + value;
    }
    static TVariableReply Read(const std::string& text) {
        std::string head;
        TVariableReply reply;
        detail::SplitValue(text, head, reply.value);
        reply.available = detail::IsTrue(head, "Available");
        reply.known = detail::IsTrue(head, "Known");
        reply.total = detail::Number(head, "Total", 0);
        reply.name = detail::Text(head, "Name");
        reply.type = detail::Text(head, "Type");
        reply.children = detail::Number(head, "Children", 0);
        return reply;
    }
};

}  // namespace debugwire
