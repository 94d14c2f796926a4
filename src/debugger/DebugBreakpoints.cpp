// The debug controller's breakpoints: where a line can stop (the compiler's statement
// table), where a breakpoint stands, the ones of included files and the conditions and
// hit counts a front gives, and handing them all to the interpreter, which tests them.
#include <algorithm>

#include "src/debugger/DebugObject.h"
#include "src/debugger/EditorLink.h"
#include "src/debugger/WinBreakpoint.h"
#include "src/host/MessageHelpers.h"
#include "src/host/ParameterStrings.h"

namespace {

// The last component of a path, either separator.
std::string NameOnly(const std::string& path) {
    // With no separator the whole name comes back; "inc\a.txt" gives "a.txt".
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Finds the run's own spelling of an included file. A match of the full key wins; failing that, a
// match of the last path component, provided just one file has it. The answer is empty for an
// empty name, no match or an ambiguous one. Since an empty name elsewhere stands for the document
// itself, a caller must test its own file argument as well before using the result.
std::string TDebugObject::IncludedFile(const std::string& name) const {
    if (name.empty()) return std::string();
    const std::vector<std::string> files = IncludedFiles();
    for (const std::string& file : files)
        if (enable::FileKey(file) == enable::FileKey(name)) return file;
    std::string found;
    for (const std::string& file : files) {
        if (enable::FileKey(NameOnly(file)) != enable::FileKey(NameOnly(name))) continue;
        if (!found.empty()) return std::string();  // two files of that name: which one is not known
        found = file;
    }
    return found;
}

// Without an engine or a source text the list is empty, so IncludedFile finds nothing either.
std::vector<std::string> TDebugObject::IncludedFiles() const {
    if (!Engine || sourceText_ < 0) return {};
    return Engine->SourceMap().IncludedFiles(sourceText_);
}

// An empty file means the document, looked up by its source text; otherwise the engine's map is
// asked by file name. Nothing is returned when there is no engine.
std::optional<int> TDebugObject::EngineLineOf(const std::string& file, int line) const {
    if (!Engine) return std::nullopt;
    return file.empty() ? Engine->EngineLineOf(sourceText_, line) : Engine->EngineLineOf(file, line);
}

// The way back from EngineLineOf for one given source: the line in that source, or -1 when the
// engine line belongs to another one. LineInfo relies on the -1 to skip lines of foreign sources.
int TDebugObject::OwnLine(const std::string& file, int engineLine) const {
    if (file.empty()) return BreakpointLine(engineLine);
    const auto location = Engine ? Engine->SourceLineOf(engineLine) : std::nullopt;
    // The text is compared as well as the file, so a line that another source text took from a
    // file of the same key is not mistaken for this one.
    if (!location || location->text != sourceText_ || !location->included ||
        enable::FileKey(location->file) != enable::FileKey(file))
        return -1;
    return location->line;
}

// The source position of an engine line. The file stays empty for a line of the document itself,
// and the result keeps its initial values when the engine line is not positive, has no location or
// comes from another text.
TDebugObject::TFileLine TDebugObject::FileLineOf(int engineLine) const {
    TFileLine at;
    const auto location = Engine && engineLine > 0 ? Engine->SourceLineOf(engineLine) : std::nullopt;
    if (!location || location->text != sourceText_) return at;
    if (location->included) at.file = location->file;
    at.line = location->line;
    return at;
}

// Works out whether a line can stop and, if not, where the next one is. With available false
// nothing is known about the line; with it true, reason says why the line itself cannot stop. The
// placing methods and SetBreakpoint all decide by this answer.
TDebugObject::TLineInfo TDebugObject::LineInfo(const std::string& file, int line) const {
    TLineInfo info;
    if (!Compiled || !Engine || !Engine->HasBreakMode()) return info;
    info.available = true;
    const std::string own = IncludedFile(file);
    if (!file.empty() && own.empty()) {
        info.reason = file + " is not included in this run";
        return info;
    }
    const auto engineLine = EngineLineOf(own, line);
    if (!engineLine) {
        // One entry of documentLines_ is not counted as a line: with 11 entries the message says
        // "1 to 10".
        const int lines = static_cast<int>(documentLines_.size()) - 1;
        info.reason = own.empty() ? "line " + std::to_string(line) + " is outside the document (1 to " +
                                        std::to_string(lines) + ")"
                                  : "line " + std::to_string(line) + " is not in " + own;
        return info;
    }
    bool canStop = false;
    int32_t next = -1;
    if (!Engine->LineInfo(*engineLine, canStop, next)) {
        info.reason = "line " + std::to_string(line) + " is outside every procedure";
        return info;
    }
    // The next line is one of the same source: included code is not the document's, and the
    // document's lines after an include are not the included file's.
    info.canStop = canStop && OwnLine(own, *engineLine) > 0;
    // Follows the engine's chain of next lines until one lies in the asked source, for example
    // past the lines of an include in the middle of a procedure. The guard bounds the walk if the
    // chain does not end.
    for (int guard = 0; next > 0 && OwnLine(own, next) < 0 && guard < 1000000; ++guard) {
        bool nextCanStop = false;
        int32_t after = -1;
        // A line the engine knows nothing of ends the search, as -1 stops the loop.
        if (!Engine->LineInfo(next, nextCanStop, after)) after = -1;
        next = after;
    }
    info.next = next > 0 ? OwnLine(own, next) : -1;
    if (!info.canStop)
        info.reason = info.next > 0 ? "line " + std::to_string(line) + " cannot stop"
                                    : "no line from " + std::to_string(line) + " to the end of its procedure can stop";
    return info;
}

int TDebugObject::PlacedBreakpointLine(int documentLine) const { return PlacedLineIn(std::string(), documentLine); }

int TDebugObject::PlacedLineIn(const std::string& file, int line) const {
    const TLineInfo info = LineInfo(file, line);
    if (!info.available || info.canStop) return line;
    return info.next;
}

// Moves the window's breakpoints to lines that can stop. New places are gathered first and the
// list is rebuilt afterwards, because clearing it while reading would lose the remaining rows.
void TDebugObject::PlaceBreakpoints() {
    if (!BreakpointWindow || !Engine || !Engine->HasBreakMode()) return;
    forms::TStringList& items = BreakpointWindow->lbBreakpoints->Items();
    std::vector<int> placed;
    bool moved = false;
    for (int i = 0; i < items.Count(); ++i) {
        int line = 0;
        if (!editorlink::ParseLine(items[i], line)) continue;
        const int at = PlacedBreakpointLine(line);
        moved = moved || at != line;
        // A breakpoint with no line to go to is left out here; it still counts as moved, so the
        // rebuild drops it.
        if (at > 0) placed.push_back(at);
    }
    if (!moved) return;
    items.Clear();
    for (int line : placed) BreakpointWindow->ApplyAction("Add", std::to_string(line - 1));
}

// Rebuilds the interpreter's set from nothing: document lines from the window's list, included
// files' lines from frontBreakpoints_. Methods that change either list call this last, so that the
// interpreter matches both.
void TDebugObject::ArmBreakpoints() {
    if (!Compiled || !Engine || !Engine->HasBreakMode() || !BreakpointWindow) return;
    Engine->ClearBreakpoints();
    // Looks up the condition and hit count a front gave for a line; null means a plain breakpoint.
    // The pointer goes into frontBreakpoints_, so it must be used before the erase below.
    auto given = [this](const std::string& file, int line) -> const TFrontBreakpoint* {
        for (const TFrontBreakpoint& s : frontBreakpoints_)
            if (s.line == line && enable::FileKey(s.file) == enable::FileKey(file)) return &s;
        return nullptr;
    };
    auto arm = [this](const std::string& file, int line, const TFrontBreakpoint* with) {
        const auto engineLine = EngineLineOf(file, line);
        std::string message;
        if (engineLine)
            Engine->SetBreakpoint(*engineLine, with ? with->condition : "", with ? with->hitCount : "", message);
    };
    const forms::TStringList& items = BreakpointWindow->lbBreakpoints->Items();
    std::vector<int> listed;
    for (int i = 0; i < items.Count(); ++i) {
        int line = 0;
        if (!editorlink::ParseLine(items[i], line)) continue;
        listed.push_back(line);
        arm(std::string(), line, given(std::string(), line));
    }
    // A condition goes with its breakpoint when the editor takes the breakpoint away.
    frontBreakpoints_.erase(std::remove_if(frontBreakpoints_.begin(), frontBreakpoints_.end(),
                                [&](const TFrontBreakpoint& s) {
                                    // Entries of included files are spared, since they have no row
                                    // in the window's list to be compared with.
                                    return s.file.empty() && std::find(listed.begin(), listed.end(), s.line) == listed.end();
                                }),
                 frontBreakpoints_.end());
    // An entry whose file is not part of this run stays recorded but is not armed; it is armed
    // again once a run includes the file.
    for (const TFrontBreakpoint& s : frontBreakpoints_)
        if (!s.file.empty() && !IncludedFile(s.file).empty()) arm(IncludedFile(s.file), s.line, &s);
}

// Tries the breakpoint on the interpreter first and records it only when accepted. The answer's
// line is where it really stands, or -1 on a refusal after the line was looked up.
TDebugObject::TBreakpointAnswer TDebugObject::SetBreakpoint(const std::string& file, int line,
                                                           const std::string& condition,
                                                           const std::string& hitCount) {
    TBreakpointAnswer answer;
    if (Running) {
        answer.message = "the script is running";
        return answer;
    }
    // Where lines can stop is known only after a compile, so one is made on demand.
    if (!Compiled) CompileScript();
    if (!Compiled) {
        answer.message = "the script does not compile";
        return answer;
    }
    const TLineInfo info = LineInfo(file, line);
    if (!info.available) {
        answer.message = "the interpreter does not say where lines can stop";
        return answer;
    }
    answer.line = info.canStop ? line : info.next;
    if (answer.line < 1) {
        answer.message = info.reason;
        answer.line = -1;
        return answer;
    }
    const std::string own = IncludedFile(file);
    // The interpreter checks the condition and the hit count as it takes them.
    std::string refusal;
    const auto engineLine = EngineLineOf(own, answer.line);
    if (!engineLine || !Engine->SetBreakpoint(*engineLine, condition, hitCount, refusal)) {
        answer.message = refusal.empty() ? info.reason : refusal;
        answer.line = -1;
        // Puts the recorded set back, whatever the refused attempt left in the interpreter.
        ArmBreakpoints();
        return answer;
    }
    // Set again: the last condition and hit count count.
    const std::string key = enable::FileKey(own);
    frontBreakpoints_.erase(std::remove_if(frontBreakpoints_.begin(), frontBreakpoints_.end(),
                                           [&](const TFrontBreakpoint& s) {
                                               return s.line == answer.line && enable::FileKey(s.file) == key;
                                           }),
                            frontBreakpoints_.end());
    frontBreakpoints_.push_back({own, answer.line, condition, hitCount});
    // Must come before ArmBreakpoints, which discards the condition of a document line missing
    // from the window's list.
    if (own.empty() && BreakpointWindow) BreakpointWindow->ApplyAction("Add", std::to_string(answer.line - 1));
    answer.verified = true;
    // A moved breakpoint is verified and still carries the reason why the asked line cannot stop.
    if (!info.canStop) answer.message = info.reason;
    ArmBreakpoints();
    return answer;
}

// Takes the line as recorded, that is after any move; a caller with an unplaced line uses
// PlacedLineIn first.
void TDebugObject::RemoveBreakpoint(const std::string& file, int line) {
    const std::string own = file.empty() ? std::string() : IncludedFile(file);
    // If the run does not include the file, the given name serves as the key, so an entry kept
    // from another run can still be removed.
    const std::string key = enable::FileKey(own.empty() ? file : own);
    frontBreakpoints_.erase(std::remove_if(frontBreakpoints_.begin(), frontBreakpoints_.end(),
                                [&](const TFrontBreakpoint& s) { return s.line == line && enable::FileKey(s.file) == key; }),
                 frontBreakpoints_.end());
    if (file.empty() && BreakpointWindow) BreakpointWindow->ApplyAction("Remove", std::to_string(line - 1));
    ArmBreakpoints();
}

// Clears one source only: the document when file is empty, else that included file.
void TDebugObject::RemoveAllBreakpoints(const std::string& file) {
    const std::string own = file.empty() ? std::string() : IncludedFile(file);
    const std::string key = enable::FileKey(own.empty() ? file : own);
    frontBreakpoints_.erase(std::remove_if(frontBreakpoints_.begin(), frontBreakpoints_.end(),
                                [&](const TFrontBreakpoint& s) { return enable::FileKey(s.file) == key; }),
                 frontBreakpoints_.end());
    if (file.empty() && BreakpointWindow) BreakpointWindow->ApplyAction("RemoveAll", "0");
    ArmBreakpoints();
}

bool TDebugObject::EditorHasBreakpoint(int editorLine) const {
    if (!IsLinked()) return false;
    for (const std::string& line : editorlink::BreakpointLines(editorlink::GetAllBreakPoints(EditorView.Get()))) {
        int number = 0;
        // Both numbers are the editor's, counted from 0, so they are compared without an offset.
        if (editorlink::ParseLine(line, number) && number == editorLine) return true;
    }
    return false;
}

// Applies a breakpoint change described by a parameter string. With a File entry it goes through
// SetBreakpoint and RemoveBreakpoint; without one it goes to the window's list, which is then
// armed.
void TDebugObject::BreakpointNotification(const std::string& parameters) {
    if (!BreakpointWindow) return;
    std::string command, action, lineNumber, file;
    ReadParameter(parameters.c_str(), "Command", command);
    ReadParameter(parameters.c_str(), "Action", action);
    ReadParameter(parameters.c_str(), "File", file);
    // For another command lineNumber stays empty, so a document notification only arms again.
    if (SameTextTrimmed(command, "BreakPoint")) ReadParameter(parameters.c_str(), "LineNumber", lineNumber);
    int editorLine = 0;
    if (!file.empty()) {
        // A breakpoint in an included file: its own line from 0, as the editor counts.
        if (SameTextTrimmed(action, "RemoveAll")) return RemoveAllBreakpoints(file);
        if (!editorlink::ParseLine(lineNumber, editorLine)) return;
        const bool listed = std::any_of(frontBreakpoints_.begin(), frontBreakpoints_.end(), [&](const TFrontBreakpoint& s) {
            return s.line == editorLine + 1 && enable::FileKey(s.file) == enable::FileKey(IncludedFile(file));
        });
        if (SameTextTrimmed(action, "Add") || (SameTextTrimmed(action, "Toggle") && !listed))
            SetBreakpoint(file, editorLine + 1, "", "");
        else if (SameTextTrimmed(action, "Remove") || SameTextTrimmed(action, "Toggle"))
            RemoveBreakpoint(file, PlacedLineIn(file, editorLine + 1));
        return;
    }
    // A breakpoint on a line that cannot stop stands on the next line that can (or none).
    if (!lineNumber.empty() && editorlink::ParseLine(lineNumber, editorLine) && !SameTextTrimmed(action, "RemoveAll")) {
        const int placed = PlacedBreakpointLine(editorLine + 1);
        if (placed < 1) return;
        // A toggle of a moved one: the editor's mark on the line says which way it went.
        if (placed != editorLine + 1 && SameTextTrimmed(action, "Toggle"))
            action = EditorHasBreakpoint(editorLine) ? "Add" : "Remove";
        lineNumber = std::to_string(placed - 1);
    }
    if (!action.empty() && !lineNumber.empty()) BreakpointWindow->ApplyAction(action, lineNumber);
    ArmBreakpoints();
}
