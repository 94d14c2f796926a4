// The wire format of the processes that move a paused run or stop it where a front asks
// (DebugExecution.h): set next statement, run to a line, restart frame, function
// breakpoints. As in DebugInquiryWire.h, the module and the fronts read and write them
// through these records only; each reply's message comes last after " | Message=" and
// runs to the end of the buffer.
#pragma once

#include <string>

#include "src/debugger/DebugInquiryWire.h"

namespace debugwire {

inline constexpr const char* JumpProcess = "DebugJump";
inline constexpr const char* RunToProcess = "DebugRunTo";
inline constexpr const char* RestartFrameProcess = "DebugRestartFrame";
inline constexpr const char* FunctionBreakpointProcess = "DebugFunctionBreakpoint";

// DebugJump: "Line=<from 1> [| File=<an included file>] [| Test=True]" in (Test: only
// asked, nothing moves); DebugRunTo: "Line= [| File=]" in, a Go that stops at that line or
// earlier at anything that stops a Go. Out: "Done=True|False | Line=<where the run stands
// now (DebugJump) or the line it runs to, moved to the next line of its procedure that can
// stop (DebugRunTo); -1 refused> | Message=" and why it was refused or moved.
struct TLineMoveRequest {
    int32_t line = 0;
    std::string file;  // empty: the document
    bool test = false;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Line", std::to_string(line));
        if (!file.empty()) WriteParameter(text, "File", file);
        if (test) WriteParameter(text, "Test", "True");
        return text;
    }
    static TLineMoveRequest Read(const std::string& text) {
        return {detail::Number(text, "Line", 0), detail::Text(text, "File"), detail::IsTrue(text, "Test")};
    }
};

// DebugRestartFrame: "Frame=<0 the innermost call>" in; out as TMoveReply.
struct TRestartRequest {
    int32_t frame = 0;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Frame", std::to_string(frame));
        return text;
    }
    static TRestartRequest Read(const std::string& text) { return {detail::Number(text, "Frame", -1)}; }
};

struct TMoveReply {
    bool done = false;
    int32_t line = -1;  // the document's line from 1
    std::string message;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Done", detail::Truth(done));
        WriteParameter(text, "Line", std::to_string(line));
        return text + detail::MessageEntry + message;
    }
    static TMoveReply Read(const std::string& text) {
        const size_t at = text.find(detail::MessageEntry);
        const std::string head = text.substr(0, at);
        TMoveReply reply{detail::IsTrue(head, "Done"), detail::Number(head, "Line", -1), {}};
        if (at != std::string::npos)
            reply.message = text.substr(at + std::char_traits<char>::length(detail::MessageEntry));
        return reply;
    }
};

// DebugFunctionBreakpoint: "Action=Set | Name=<procedure> | Condition= | HitCount=" sets
// one (again: replaces it), "Action=Remove | Name=" and "Action=RemoveAll" take them away.
// Out: "Verified | Line (the document's line of the procedure's first statement; -1
// refused) | File (the included file it is in, empty: the document) | FileLine (that
// file's line)", then " | Message=" and why it was refused.
struct TFunctionBreakpointRequest {
    std::string action;  // Set, Remove or RemoveAll
    std::string name;
    std::string condition;
    std::string hitCount;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Action", action);
        WriteParameter(text, "Name", name);
        if (!condition.empty()) WriteParameter(text, "Condition", condition);
        if (!hitCount.empty()) WriteParameter(text, "HitCount", hitCount);
        return text;
    }
    static TFunctionBreakpointRequest Read(const std::string& text) {
        return {detail::Text(text, "Action"), detail::Text(text, "Name"), detail::Text(text, "Condition"),
                detail::Text(text, "HitCount")};
    }
};

struct TFunctionBreakpointReply {
    bool verified = false;
    int32_t line = -1;
    std::string file;
    int32_t fileLine = -1;
    std::string message;

    std::string Text() const {
        std::string text;
        WriteParameter(text, "Verified", detail::Truth(verified));
        WriteParameter(text, "Line", std::to_string(line));
        WriteParameter(text, "File", file);
        WriteParameter(text, "FileLine", std::to_string(fileLine));
        return text + detail::MessageEntry + message;
    }
    static TFunctionBreakpointReply Read(const std::string& text) {
        const size_t at = text.find(detail::MessageEntry);
        const std::string head = text.substr(0, at);
        TFunctionBreakpointReply reply{detail::IsTrue(head, "Verified"), detail::Number(head, "Line", -1),
                                       detail::Text(head, "File"), detail::Number(head, "FileLine", -1), {}};
        if (at != std::string::npos)
            reply.message = text.substr(at + std::char_traits<char>::length(detail::MessageEntry));
        return reply;
    }
};

}  // namespace debugwire
