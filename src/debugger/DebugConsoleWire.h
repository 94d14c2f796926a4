// The wire format of the Immediate console's processes (DebugConsole.h), beside the debug
// inquiries' (DebugInquiryWire.h): what a debugger front sends to run a statement or set a
// value in a frame of the paused script, and what it reads back. The typed text, and the
// value or the reason of the reply, come last and run to the end of the buffer (they may
// hold "|").
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "src/debugger/DebugInquiryWire.h"

namespace debugwire {

inline constexpr const char* ConsoleProcess = "DebugConsole";
inline constexpr const char* SetValueProcess = "DebugSetValue";

namespace detail {
inline constexpr const char* TextEntry = " | Text=";
inline constexpr const char* SetToEntry = " | SetTo=";

// The entries before `entry` and the text after it (empty when it is missing).
inline void SplitAt(const std::string& text, const char* entry, std::string& head, std::string& tail) {
    const size_t at = text.find(entry);
    head = text.substr(0, at);
    tail = at == std::string::npos ? std::string() : text.substr(at + std::char_traits<char>::length(entry));
}
}  // namespace detail

// DebugConsole: "Frame=N | Mode=Statement|Expression|Auto | Text=..." in (0 the innermost
// call; Auto when missing).
struct TConsoleRequest {
    int32_t frame = 0;
    std::string mode = "Auto";
    std::string text;

    std::string Text() const {
        std::string out;
        WriteParameter(out, "Frame", std::to_string(frame));
        WriteParameter(out, "Mode", mode);
        return out + detail::TextEntry + text;
    }
    static TConsoleRequest Read(const std::string& text) {
        std::string head;
        TConsoleRequest request;
        detail::SplitAt(text, detail::TextEntry, head, request.text);
        request.frame = detail::Number(head, "Frame", 0);
        request.mode = detail::Text(head, "Mode");
        if (request.mode.empty()) request.mode = "Auto";
        return request;
    }
};

// DebugSetValue: "Frame=N | Place=<a variable, element, field or item> | SetTo=..." in.
struct TSetValueRequest {
    int32_t frame = 0;
    std::string place;
    std::string value;

    std::string Text() const {
        std::string out;
        WriteParameter(out, "Frame", std::to_string(frame));
        WriteParameter(out, "Place", place);
        return out + detail::SetToEntry + value;
    }
    static TSetValueRequest Read(const std::string& text) {
        std::string head;
        TSetValueRequest request;
        detail::SplitAt(text, detail::SetToEntry, head, request.value);
        request.frame = detail::Number(head, "Frame", 0);
        request.place = detail::Text(head, "Place");
        return request;
    }
};

// The reply of both: "Done=True | HasValue=True|False | Value=..." (an expression's value,
// or the place's value after it was set) or "Done=False | Message=..." (why not), after
// "Available=False" when the interpreter library has no console.
struct TConsoleReply {
    bool available = true;
    bool done = false;
    bool hasValue = false;
    std::string value;
    std::string message;

    std::string Text() const {
        std::string out;
        if (!available) WriteParameter(out, "Available", "False");
        WriteParameter(out, "Done", detail::Truth(done));
        if (!done) return out + detail::MessageEntry + message;
        WriteParameter(out, "HasValue", detail::Truth(hasValue));
        return out + detail::ValueEntry + value;
    }
    static TConsoleReply Read(const std::string& text) {
        TConsoleReply reply;
        std::string head;
        // The first of the two ends the ordinary entries (the text after it may hold either).
        const size_t tail = std::min(text.find(detail::ValueEntry), text.find(detail::MessageEntry));
        head = text.substr(0, tail);
        reply.available = !SameParameterName(detail::Text(head, "Available"), "False");
        reply.done = detail::IsTrue(head, "Done");
        reply.hasValue = reply.done && detail::IsTrue(head, "HasValue");
        if (tail == std::string::npos) return reply;
        const std::string rest = text.substr(tail);
        std::string none;
        detail::SplitAt(rest, reply.done ? detail::ValueEntry : detail::MessageEntry, none, reply.done ? reply.value : reply.message);
        return reply;
    }
};

}  // namespace debugwire
