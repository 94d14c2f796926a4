#include "platform/host/DesignCommand.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/host/CommandLine.h"
#include "platform/host/DocumentWorkspace.h"
#include "platform/host/HostEnvironment.h"
#include "platform/host/HostApplication.h"
#include "platform/os/OsFileSystem.h"

namespace host {
namespace {

// The document as its file holds it: with the file's own line end, and a last line end
// when the file had one.
std::string FileText(const TTextDocument& text, const std::string& original) {
    // One "\r\n" anywhere selects that ending for the whole file; "\r" is chosen only when the
    // file has no "\n" at all; a file without line ends gets "\n".
    const std::string ending = original.find("\r\n") != std::string::npos ? "\r\n"
                               : original.find('\n') == std::string::npos && original.find('\r') != std::string::npos
                                   ? "\r"
                                   : "\n";
    const bool lastEnded = !original.empty() && (original.back() == '\n' || original.back() == '\r');
    std::string out;
    for (int i = 0; i < text.LineCount(); ++i) {
        out += text.Line(i);
        // Lines a and b become "a\nb\n" if the original ended with a line end, otherwise "a\nb".
        if (i + 1 < text.LineCount() || lastEnded) out += ending;
    }
    return out;
}

// words must be given in lower case, as only the line is folded, and only its ASCII letters.
bool HoldsWords(const std::string& line, const char* words) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower.find(words) != std::string::npos;
}

// The lines of the block that holds the line, for a person to read; the line alone when
// it stands in none.
void PrintBlock(const TTextDocument& text, int line, std::ostream& out) {
    // Searches upwards for the start of the block. An "end dialog" above the line belongs to an
    // earlier block and stops the search, but one on the line itself does not, as it closes the
    // block being looked for. If no start is found, first falls back to the line.
    int first = line;
    while (first >= 0 && !HoldsWords(text.Line(first), "begin dialog") &&
           (first == line || !HoldsWords(text.Line(first), "end dialog")))
        --first;
    if (first < 0 || !HoldsWords(text.Line(first), "begin dialog")) first = line;
    int last = std::max(first, line);
    while (last < text.LineCount() - 1 && !HoldsWords(text.Line(last), "end dialog")) ++last;
    for (int i = first; i <= last && i < text.LineCount(); ++i) out << text.Line(i) << "\n";
}

}  // namespace

int RunDesign(TProcessRouter& router, TDocumentWorkspace& documents, const std::string& moduleName,
              const TDesignRequest& request, std::ostream& out, std::ostream& err) {
    std::string original, why;
    if (!os::ReadTextFile(request.file, original, &why)) {
        err << "macrohost: cannot open " << request.file << ": " << why << std::endl;
        return ExitHostFailure;
    }
    THostDocument* document = documents.Open(request.file);
    if (!document) {
        err << "macrohost: cannot open " << request.file << std::endl;
        return ExitHostFailure;
    }
    TTextDocument& text = document->Text();
    const int lines = std::max(text.LineCount(), 1);
    if (request.line < 1 || request.line > lines) {
        err << "macrohost: design: the document has " << text.LineCount() << " lines" << std::endl;
        return ExitUsage;
    }
    std::string editsText;
    if (!request.editsFile.empty() && !os::ReadTextFile(request.editsFile, editsText, &why)) {
        err << "macrohost: cannot read " << request.editsFile << ": " << why << std::endl;
        return ExitUsage;
    }
    const std::string edits = !request.editsFile.empty() ? request.editsFile : StandardInputIsTerminal() ? "-" : "";
    SetEnvironmentValue(DesignEditsVariable, edits);

    std::vector<std::string> before;
    for (int i = 0; i < text.LineCount(); ++i) before.push_back(text.Line(i));
    text.GotoLine(request.line - 1);
    std::vector<char> buffer(ProcessBufferSize, '\0');
    const std::string process = moduleName + ":RunDialogEditor";
    const bool delivered = router.Send(process.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
    SetEnvironmentValue(DesignEditsVariable, "");
    if (!delivered) {
        err << "macrohost: " << process << " was not carried out" << std::endl;
        return ExitNotDelivered;
    }

    std::vector<std::string> after;
    for (int i = 0; i < text.LineCount(); ++i) after.push_back(text.Line(i));
    const bool changed = after != before;
    if (changed) {
        std::string reason;
        if (!os::ReplaceFileContents(request.file, FileText(text, original), reason)) {
            err << "macrohost: cannot save " << request.file << " (" << reason << "); the file is as it was"
                << std::endl;
            return ExitHostFailure;
        }
        text.ClearDirty();
    }
    PrintBlock(text, request.line - 1, out);
    out << (changed ? "block changed" : "block unchanged") << std::endl;
    return ExitDelivered;
}

}  // namespace host
