/*
 * Turns calls into parameter texts that the host exchanges with one editor view. The text goes
 * into a zero-filled buffer, SendHostProcess lets the host overwrite that buffer in place, and the
 * answer is read back out of the same bytes by parameter name. Most requests pass through
 * TEditorRequest, while OpenDocument and TLineReader manage buffers of their own. Whether a send
 * succeeded is seldom looked at: a reply without the expected parameter ends in a neutral value
 * such as 0, false or an empty list.
 */
#include "src/debugger/EditorLink.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"

namespace editorlink {

// Leading blanks and a plus sign are refused, a minus sign is accepted. On false the number may
// still have changed: "12x" stores 12 and then fails because stop is not at the end.
bool ParseLine(const std::string& text, int& number) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end;
}

// At least one byte is allocated even for capacity 0, so back() and data() stay valid while the
// host is still told 0.
TEditorRequest::TEditorRequest(const std::string& text, size_t capacity)
    : buffer_(std::max<size_t>(capacity, 1), '\0'), capacity_(capacity) {
    if (capacity_ > 0) {
        // One byte is kept for the terminator: with capacity 256, a text of 300 characters is cut
        // to 255.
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
    // Both moves share one request object, and the selection is extended only after the cursor has
    // reached the line's beginning, where it has to start.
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

namespace {

constexpr const char* SystemCommand = "TextEdit:ExecuteSystemCommand";

// One reply parameter of a request sent with the default capacity.
bool Ask(IInterface* view, const std::string& text, const std::string& name, std::string& value) {
    // The name asked for must not be a parameter of the request itself: an unanswered buffer still
    // holds the request, and Read would find it there.
    TEditorRequest request(text, DefaultCapacity);
    request.Send(SystemCommand, view);
    return request.Read(name, value);
}

void Tell(IInterface* view, const std::string& text) { SendRequest(SystemCommand, text, DefaultCapacity, view); }

void Parameterless(const char* processName, IInterface* view) {
    SendRequest(processName, std::string(), NoReplyCapacity, view);
}

}  // namespace

void Link(IInterface* view, uintptr_t windowHandle) {
    Tell(view, "Command=LinkWithDebugger | Action=Link | WindowHandle=" + std::to_string(windowHandle) +
                   " | ServerName=Macro | CallBackProcess=ExecuteSystemCommand");
}

void UnLink(IInterface* view) { Tell(view, "Command=LinkWithDebugger | Action=UnLink"); }

int GetDocumentLength(IInterface* view) {
    std::string value;
    int lines = 0;
    // Failure returns 0 explicitly because ParseLine may have left a partial number in lines.
    if (!Ask(view, "Command=GetDocumentLength", "Length", value) || !ParseLine(value, lines)) return 0;
    return lines > 0 ? lines : 0;
}

bool QueryDirtyFlag(IInterface* view) {
    std::string value;
    return Ask(view, "Command=QueryDirtyFlag", "DirtyFlag", value) && SameTextTrimmed(value, "TRUE");
}

void ClearDirtyFlag(IInterface* view) { Tell(view, "Command=ClearDirtyFlag"); }

// The line number is passed on unchanged, so converting from a document's 1-based line is up to
// the caller.
void HiLight(IInterface* view, int editorLine) {
    Tell(view, "Command=HiLightLine | Action=HiLight | LineNumber=" + std::to_string(editorLine));
}

void UnHiLight(IInterface* view) { Tell(view, "Command=HiLightLine | Action=UnHiLight"); }

std::string GetAllBreakPoints(IInterface* view) {
    return SendRequest(SystemCommand, "Command=BreakPoint | Action=GetAllBreakPoints", BreakpointsCapacity, view);
}

std::vector<std::string> BreakpointLines(const std::string& reply) {
    std::vector<std::string> lines;
    std::string total;
    int count = 0;
    if (!ReadParameter(reply.c_str(), "TotalBreakPoints", total) || !ParseLine(total, count)) return lines;
    // Every entry takes several bytes of the reply: more than its length cannot be there.
    count = std::min<int>(count, static_cast<int>(reply.size()));
    // Entries are numbered from 1, and a gap does not end the loop: a total of 3 without
    // LineNumber2 gives two lines. A negative total gives none.
    for (int i = 1; i <= count; ++i) {
        std::string line;
        if (ReadParameter(reply.c_str(), "LineNumber" + std::to_string(i), line)) lines.push_back(line);
    }
    return lines;
}

void BreakPointAction(IInterface* view, const std::string& action) {
    Tell(view, "Command=BreakPoint | Action=" + action);
}

std::string GetWordAtCursor(IInterface* view) {
    std::string word;
    Ask(view, "Command=GetWordAtCursor", "WordAtCursor", word);
    return word;
}

// Use editorLine only when the answer is true, since a malformed number can alter it.
bool GetCurrentCursorPosition(IInterface* view, int& editorLine) {
    std::string value;
    return Ask(view, "Command=GetCurrentCursorPosition", "LineNumber", value) && ParseLine(value, editorLine);
}

// calloc: a large block comes as fresh zero pages, costing nothing until written.
TLineReader::TLineReader() : buffer_(static_cast<char*>(std::calloc(LineCapacity, 1))) {
    if (!buffer_) throw std::bad_alloc();
}

// Relies on the buffer being all zeros on entry and restores that before either return. At the end
// of the document, text keeps its former value.
bool TLineReader::GetTextAt(IInterface* view, int editorLine, std::string& text) {
    char* buffer = buffer_.get();
    const std::string request = "LineNumber=" + std::to_string(editorLine);
    std::memcpy(buffer, request.data(), request.size() + 1);
    SendHostProcess("TextEdit:GetTextAt", buffer, static_cast<int32_t>(LineCapacity), view);
    buffer[LineCapacity - 1] = '\0';  // a host that overran its reply still leaves a terminated text
    std::string reply(buffer, strnlen(buffer, LineCapacity));
    // The longer of the two lengths counts, because a short reply leaves the request's tail behind
    // it: after "LineNumber=12" (13 characters) and a reply of 3, 14 bytes are cleared. The sum
    // never exceeds LineCapacity, as the reply is at most one less.
    std::memset(buffer, 0, std::max(reply.size(), request.size()) + 1);
    std::string eof;
    if (ReadParameter(reply.c_str(), "EOF", eof)) return false;
    text = std::move(reply);
    return true;
}

// Unlike ShowLine, this names no document and does not ask for focus.
void GotoLineNumber(IInterface* view, int editorLine) {
    SendRequest("TextEdit:GotoLineNumber", "NewLineNumber=" + std::to_string(editorLine), DefaultCapacity, view);
}

void MoveCursorToBeginningOfLine(IInterface* view) { Parameterless("TextEdit:MoveCursorToBeginningOfLine", view); }
void ExtendSelectionToSameColumnOnNextLine(IInterface* view) {
    Parameterless("TextEdit:ExtendSelectionToSameColumnOnNextLine", view);
}
void Copy(IInterface* view) { Parameterless("TextEdit:Copy", view); }
void Paste(IInterface* view) { Parameterless("TextEdit:Paste", view); }

}  // namespace editorlink
