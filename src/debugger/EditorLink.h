// Requests to the host's text editor server and to the client, each a host process with a
// parameter text in a buffer of a stated capacity, addressed to one editor view.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "include/HostInterface.h"

namespace editorlink {

inline constexpr size_t DefaultCapacity = 256;

// One request buffer: the text is copied in, cut to capacity - 1 characters, and the host
// may overwrite it with its reply. Capacity 0 sends an empty text the host cannot answer in.
class TEditorRequest {
public:
    TEditorRequest(const std::string& text, size_t capacity);
    // Sends the buffer as it stands (the reply of an earlier send included).
    bool Send(const char* processName, IInterface* view);
    // The buffer's text as the host left it.
    std::string Text() const;
    // Reads one reply parameter out of the buffer.
    bool Read(const std::string& name, std::string& value) const;

private:
    std::vector<char> buffer_;
    size_t capacity_;
};

// Sends one request and answers the buffer as the host left it.
std::string SendRequest(const char* processName, const std::string& text, size_t capacity, IInterface* view);

// Selects an editor line: GotoLineNumber with focus, MoveCursorToBeginningOfLine, then
// ExtendSelectionToSameColumnOnNextLine with the buffer the host left after the second.
void ShowLine(IInterface* view, const std::string& documentName, int editorLine, size_t capacity);

// "Client:OpenDocument" with FileName, capacity 255, to no view.
void OpenDocument(const std::string& fileName);

}  // namespace editorlink
