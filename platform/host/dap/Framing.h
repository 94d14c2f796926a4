// The protocol's framing: each message is a header block ("Content-Length: N" once, other
// header lines ignored, each line ended by CR LF, the block by an empty line) and then N
// bytes of JSON. The reader takes bytes as they come and hands out whole bodies, or the
// reason a header block is no good; after a bad block it goes on with the next one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host::dap {

inline constexpr size_t MaxHeaderBytes = 4096;
inline constexpr size_t MaxBodyBytes = 4 * 1024 * 1024;

struct TFrame {
    std::string body;   // the message, when error is empty
    std::string error;  // why the bytes before it were dropped
};

class TFrameReader {
public:
    void Feed(std::string_view bytes) { pending_.append(bytes); }
    // The next whole frame, or nothing until more bytes come.
    std::optional<TFrame> Next();
    // What is left that makes no whole frame (at the end of input).
    bool HasPartial() const;

private:
    std::optional<size_t> BodyLength(std::string_view block, std::string& error);

    std::string pending_;
    size_t skip_ = 0;  // bytes of a refused frame's body still to drop
    size_t bodyLength_ = 0;
    bool inBody_ = false;
};

// The frame of one message body.
std::string FrameText(const std::string& body);

}  // namespace host::dap
