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
inline constexpr const char* LinesProcess = "DebugLines";
inline constexpr const char* SourcesProcess = "DebugSources";
inline constexpr const char* BreakpointProcess = "DebugBreakpoint";

// At most this many frames answer one stack inquiry.
inline constexpr int32_t MaxFramesAnswered = 40;

namespace detail {

inline constexpr const char* ValueEntry = " | Value=";
inline constexpr const char* DescriptionEntry = " | Description=";
inline constexpr const char* MessageEntry = " | Message=";

inline const char* Truth(bool value) { return value ? "True" : "False"; }

inline std::string Text(const std::string& text, const std::string& name) {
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

// DebugState: no request; "Debugging | Running | Compiled | Status | Line | Breakpoint |
// Paused | StopReason | ErrorNumber | ErrorSource" out, then " | Description=" and the
// error's text to the end of the buffer. Paused: the script stands where its stack,
// variables and watches can be read (a step, a stop of Go, a run-time error). StopReason:
// None, Step, Breakpoint, Error, Stop, Assert, Pause or End; the error's entries are
// filled only at Error.
// Moving the paused run adds Goto, Restart, FunctionBreakpoint and Cursor (DebugExecutionWire.h).
struct TStateReply {
    bool debugging = false;
    bool running = false;
    bool compiled = false;
    int32_t status = -1;
    int32_t line = -1;  // the document's line from 1, -1 for none
    bool breakpoint = false;  // the line is in the Breakpoint List
    bool paused = false;
    std::string stopReason = "None";
    int32_t errorNumber = 0;
    std::string errorSource;
    std::string description;

    std::string Text() const {
        std::string text = "Debugging=False";
        if (!debugging) return text;
        WriteParameter(text, "Debugging", "True");
        WriteParameter(text, "Running", detail::Truth(running));
        WriteParameter(text, "Compiled", detail::Truth(compiled));
        WriteParameter(text, "Status", std::to_string(status));
        WriteParameter(text, "Line", std::to_string(line));
        WriteParameter(text, "Breakpoint", detail::Truth(breakpoint));
        WriteParameter(text, "Paused", detail::Truth(paused));
        WriteParameter(text, "StopReason", stopReason);
        WriteParameter(text, "ErrorNumber", std::to_string(errorNumber));
        WriteParameter(text, "ErrorSource", errorSource);
        return text + detail::DescriptionEntry + description;
    }
    static TStateReply Read(const std::string& text) {
        const size_t at = text.find(detail::DescriptionEntry);
        const std::string head = text.substr(0, at);
        TStateReply reply;
        reply.debugging = detail::IsTrue(head, "Debugging");
        reply.running = detail::IsTrue(head, "Running");
        reply.compiled = detail::IsTrue(head, "Compiled");
        reply.status = detail::Number(head, "Status", -1);
        reply.line = detail::Number(head, "Line", -1);
        reply.breakpoint = detail::IsTrue(head, "Breakpoint");
        reply.paused = detail::IsTrue(head, "Paused");
        reply.stopReason = detail::Text(head, "StopReason");
        if (reply.stopReason.empty()) reply.stopReason = "None";
        reply.errorNumber = detail::Number(head, "ErrorNumber", 0);
        reply.errorSource = detail::Text(head, "ErrorSource");
        if (at != std::string::npos)
            reply.description = text.substr(at + std::char_traits<char>::length(detail::DescriptionEntry));
        return reply;
    }
};

// DebugLines: "Line=N" (the document's line from 1; with "File=<included file>" a line of
// that file) in; "Available | Line | CanStop | Next (the next line of the same procedure
// that can stop, -1 none) | Reason (why it cannot)" out, from the compiler's statement
// table. Available=False: nothing compiled, or an interpreter library that does not tell.
struct TLinesRequest {
    int32_t line = 0;
    std::string file;  // empty: the document

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Line", std::to_string(line));
        if (!file.empty()) WriteParameter(text, "File", file);
        return text;
    }
    static TLinesRequest Read(const std::string& text) {
        return {detail::Number(text, "Line", 0), detail::Text(text, "File")};
    }
};

struct TLinesReply {
    bool available = false;
    int32_t line = 0;
    bool canStop = false;
    int32_t next = -1;
    std::string reason;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Available", detail::Truth(available));
        WriteParameter(text, "Line", std::to_string(line));
        WriteParameter(text, "CanStop", detail::Truth(canStop));
        WriteParameter(text, "Next", std::to_string(next));
        WriteParameter(text, "Reason", reason);
        return text;
    }
    static TLinesReply Read(const std::string& text) {
        return {detail::IsTrue(text, "Available"), detail::Number(text, "Line", 0), detail::IsTrue(text, "CanStop"),
                detail::Number(text, "Next", -1), detail::Text(text, "Reason")};
    }
};

// DebugStack: "Start=<from 0> | Count=<at most 40>" in; "Available | TotalFrames" out, then
// for each frame of the window, numbered K from 1 for the innermost call, "ProcedureK |
// LineK (the document's line from 1, -1 for none; for included code the INCLUDE line) |
// FileK (the included file the line is in, empty for the document) | FileLineK (that
// file's line from 1)".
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
    std::string file;
    int32_t fileLine = -1;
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
            WriteParameter(text, "File" + k, frames[i].file);
            WriteParameter(text, "FileLine" + k, std::to_string(frames[i].fileLine));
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
            const int32_t line = detail::Number(text, "Line" + k, -1);
            reply.frames.push_back(
                {procedure, line, detail::Text(text, "File" + k), detail::Number(text, "FileLine" + k, line)});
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

// DebugSources: no request; "Total=N | File1=... | FileN=..." out: the files the document
// includes (directly or through other included files), as they were opened, in the order
// their lines come; none before a compile.
struct TSourcesReply {
    std::vector<std::string> files;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Total", std::to_string(files.size()));
        for (size_t k = 0; k < files.size(); ++k) WriteParameter(text, "File" + std::to_string(k + 1), files[k]);
        return text;
    }
    static TSourcesReply Read(const std::string& text) {
        TSourcesReply reply;
        const int32_t total = detail::Number(text, "Total", 0);
        for (int32_t k = 1; k <= total; ++k) {
            std::string file;
            if (!ReadParameter(text.c_str(), "File" + std::to_string(k), file)) break;
            reply.files.push_back(file);
        }
        return reply;
    }
};

// DebugBreakpoint: the breakpoints of a debugger front, with what the interpreter tests
// itself. "Action=Set | File=<an included file, as DebugSources names it or by its name
// alone; empty: the document> | Line=<that file's line from 1> | Condition=<expression> |
// HitCount=<5, = 5, >= 5, > 5, < 5, <= 5 or % 5>" sets one (again: replaces it), moved to
// the next line of its procedure that can stop; "Action=Remove | File= | Line=" and
// "Action=RemoveAll | File=" take them away. Out: "Verified | Line (where it stands, -1
// refused)", then " | Message=" and, to the end of the buffer, why it moved or was refused.
struct TBreakpointRequest {
    std::string action;  // Set, Remove or RemoveAll
    std::string file;
    int32_t line = 0;
    std::string condition;
    std::string hitCount;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Action", action);
        WriteParameter(text, "File", file);
        WriteParameter(text, "Line", std::to_string(line));
        if (!condition.empty()) WriteParameter(text, "Condition", condition);
        if (!hitCount.empty()) WriteParameter(text, "HitCount", hitCount);
        return text;
    }
    static TBreakpointRequest Read(const std::string& text) {
        return {detail::Text(text, "Action"), detail::Text(text, "File"), detail::Number(text, "Line", 0),
                detail::Text(text, "Condition"), detail::Text(text, "HitCount")};
    }
};

struct TBreakpointReply {
    bool verified = false;
    int32_t line = -1;
    std::string message;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Verified", detail::Truth(verified));
        WriteParameter(text, "Line", std::to_string(line));
        return text + detail::MessageEntry + message;
    }
    static TBreakpointReply Read(const std::string& text) {
        const size_t at = text.find(detail::MessageEntry);
        const std::string head = text.substr(0, at);
        TBreakpointReply reply{detail::IsTrue(head, "Verified"), detail::Number(head, "Line", -1), {}};
        if (at != std::string::npos)
            reply.message = text.substr(at + std::char_traits<char>::length(detail::MessageEntry));
        return reply;
    }
};

}  // namespace debugwire

