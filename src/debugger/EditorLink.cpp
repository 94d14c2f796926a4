#include "src/debugger/EditorLink.h"

#include <algorithm>
#include <cstring>

#include "src/host/HostServices.h"
#include "src/host/ParameterStrings.h"

namespace editorlink {

TEditorRequest::TEditorRequest(const std::string& text, size_t capacity)
    : buffer_(std::max<size_t>(capacity, 1), '\0'), capacity_(capacity) {
    if (capacity_ > 0) {
        const size_t length = std::min(text.size(), capacity_ - 1);
        std::memcpy(buffer_.data(), text.data(), length);
    }
}

bool TEditorRequest::Send(const char* processName, IInterface* view) {
    buffer_.back() = '\0';
    const bool sent = SendHostProcess(processName, buffer_.data(), static_cast<int32_t>(capacity_), view);
    buffer_.back() = '\0';  // a host that overran its reply still leaves us a terminated text
    return sent;
}

std::string TEditorRequest::Text() const { return std::string(buffer_.data(), strnlen(buffer_.data(), buffer_.size())); }

bool TEditorRequest::Read(const std::string& name, std::string& value) const {
    return ReadParameter(Text().c_str(), name, value);
}

std::string SendRequest(const char* processName, const std::string& text, size_t capacity, IInterface* view) {
    TEditorRequest request(text, capacity);
    request.Send(processName, view);
    return request.Text();
}

void ShowLine(IInterface* view, const std::string& documentName, int editorLine, size_t capacity) {
    const std::string line = std::to_string(editorLine);
    SendRequest("TextEdit:GotoLineNumber",
                "SetFocus=True | DocumentName=" + documentName + " | NewLineNumber=" + line, capacity, view);
    TEditorRequest move("DocumentName=" + documentName, capacity);
    move.Send("TextEdit:MoveCursorToBeginningOfLine", view);
    move.Send("TextEdit:ExtendSelectionToSameColumnOnNextLine", view);
}

void OpenDocument(const std::string& fileName) {
    constexpr size_t capacity = 255;
    std::vector<char> buffer(capacity, '\0');
    WriteParameter(buffer.data(), capacity, "FileName", fileName.c_str());
    SendHostProcess("Client:OpenDocument", buffer.data(), static_cast<int32_t>(capacity), nullptr);
}

}  // namespace editorlink
