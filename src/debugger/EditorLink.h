// Requests to the host's text editor server and to the client, each a host process with a
// parameter text in a buffer of a stated capacity, addressed to one editor view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "include/Enable32.h"
#include "include/HostInterface.h"

namespace editorlink {

inline constexpr size_t DefaultCapacity = 256;
// GetAllBreakPoints' reply holds every breakpoint's line.
inline constexpr size_t BreakpointsCapacity = 3072;
// GetTextAt asks with room for the longest line the interpreter accepts and one character
// more: a reply that fills the buffer to its last byte is a longer line, cut by the editor.
inline constexpr size_t MaxLineLength = ENA_MAX_LINE_LENGTH;
inline constexpr size_t LineCapacity = MaxLineLength + 2;
// Requests that carry no parameters: an empty text the host writes no reply into.
inline constexpr size_t NoReplyCapacity = 0;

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

// The requests of "TextEdit:ExecuteSystemCommand", each with its text and capacity. A reply
// that lacks the parameter asked for answers the neutral value named.
void Link(IInterface* view, uintptr_t windowHandle);
void UnLink(IInterface* view);
// "Length": the number of lines; 0 when missing, not a number or negative.
int GetDocumentLength(IInterface* view);
// "DirtyFlag" equal to TRUE; false when missing.
bool QueryDirtyFlag(IInterface* view);
void ClearDirtyFlag(IInterface* view);
void HiLight(IInterface* view, int editorLine);
void UnHiLight(IInterface* view);
// The reply of GetAllBreakPoints as the host left it in its 3,072-byte buffer.
std::string GetAllBreakPoints(IInterface* view);
// Its LineNumber1 ... entries as given ("TotalBreakPoints" of them at most; missing ones
// skipped; none without a count).
std::vector<std::string> BreakpointLines(const std::string& reply);
// A whole decimal number and nothing else (a line number of a request or a reply).
bool ParseLine(const std::string& text, int& number);
// "Command=BreakPoint | Action=" + Add, Remove or RemoveAll: acts on the cursor's line.
void BreakPointAction(IInterface* view, const std::string& action);
// "WordAtCursor"; empty when missing.
std::string GetWordAtCursor(IInterface* view);
// "LineNumber" of the cursor; false when missing or not a number.
bool GetCurrentCursorPosition(IInterface* view, int& editorLine);

// "TextEdit:GetTextAt" for one line after another through one buffer of LineCapacity:
// cleared once, then after each reply only as far as the reply wrote, so reading a
// document costs what its lines hold rather than the buffer's size per line.
class TLineReader {
public:
    TLineReader();
    // The line's plain text; false when the reply holds "EOF". A text longer than
    // MaxLineLength is a line the editor could not pass whole.
    bool GetTextAt(IInterface* view, int editorLine, std::string& text);

private:
    struct TFree {
        void operator()(char* block) const { std::free(block); }
    };
    std::unique_ptr<char, TFree> buffer_;
};
// "TextEdit:GotoLineNumber" with NewLineNumber alone.
void GotoLineNumber(IInterface* view, int editorLine);
// The parameterless requests of the dialog designer.
void MoveCursorToBeginningOfLine(IInterface* view);
void ExtendSelectionToSameColumnOnNextLine(IInterface* view);
void Copy(IInterface* view);
void Paste(IInterface* view);

}  // namespace editorlink
