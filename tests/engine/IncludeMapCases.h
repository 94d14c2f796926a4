// Scripts that pull in code with '$INCLUDE, written into a scratch folder, with one faulty
// line placed in a chosen file. Shared by the line-map tests of the engine and the error
// display tests of the runtime.
#pragma once

#include <string>
#include <vector>

#include "tests/runtime/ScratchFolder.h"

namespace includemap {

// A line "FAULT" becomes a division by zero in the faulty file and a comment elsewhere;
// "{name}" in a line is the path of the case's file of that name.
inline constexpr const char* Fault = "FAULT";

struct TFile {
    std::string name;
    std::vector<std::string> lines;
    std::string lineEnd = "\r\n";
    bool finalLineEnd = true;
};

struct TCase {
    const char* title;
    std::vector<TFile> files;  // the first one is the script
    std::vector<TFile> autoIncludes = {};
};

inline const TFile Util{"util.bas", {"Sub Helper", "FAULT", "End Sub"}};

inline const std::vector<TCase>& Cases() {
    static const std::vector<TCase> cases = {
        {"include at the start",
         {{"main.bas",
           {"' $SUMMARY: include shift", "'$INCLUDE {util.bas}", "Sub Main", "  Helper", "FAULT", "End Sub"}},
          Util}},
        {"include in the middle",
         {{"main.bas",
           {"Sub First", "FAULT", "End Sub", "'$INCLUDE {util.bas}", "Sub Main", "  First", "  Helper", "FAULT",
            "End Sub"}},
          Util}},
        {"include as the last line, without a line end",
         {{"main.bas", {"Sub Main", "  Helper", "FAULT", "End Sub", "'$INCLUDE {util.bas}"}, "\r\n", false}, Util}},
        {"nested includes",
         {{"main.bas", {"'$INCLUDE {outer.bas}", "Sub Main", "  Outer", "FAULT", "End Sub"}},
          {"outer.bas", {"'$INCLUDE {inner.bas}", "Sub Outer", "  Inner", "FAULT", "End Sub"}},
          {"inner.bas", {"Sub Inner", "FAULT", "End Sub"}}}},
        {"an auto-include file that includes",
         {{"main.bas", {"Sub Main", "  FromAuto", "  Helper", "FAULT", "End Sub"}}, Util},
         {{"auto.bau", {"'$INCLUDE {util.bas}", "Sub FromAuto", "FAULT", "End Sub"}}}},
        {"empty, CR and LF files",
         {{"main.bas",
           {"'$INCLUDE {empty.bas}", "'$INCLUDE {cr.bas}", "Sub Main", "  CrHelper", "  LfHelper", "FAULT", "End Sub",
            "'$INCLUDE {lf.bas}"},
           "\n"},
          {"empty.bas", {}},
          {"cr.bas", {"Sub CrHelper", "FAULT", "End Sub"}, "\r"},
          {"lf.bas", {"Sub LfHelper", "FAULT", "End Sub"}, "\n", false}}},
    };
    return cases;
}

// Where a fault was placed: the file's path and its 1-based line.
struct TPlace {
    std::string file;
    int line = 0;
};

// A case written out: its files, the auto-include folder (empty when it has none) and the
// faults one can place, one per FAULT line.
class TWrittenCase {
public:
    // Writes the files with the fault at faults()[fault] (none when fault is -1).
    TWrittenCase(const TCase& c, int fault) {
        if (!c.autoIncludes.empty()) autoFolder_ = PathOf("auto");
        int seen = 0;
        // Auto-include files are named as the folder scan names them.
        auto write = [&](const TFile& file, const std::string& name, const std::string& path) {
            std::string text;
            for (size_t k = 0; k < file.lines.size(); ++k) {
                std::string line = file.lines[k];
                if (line == Fault) {
                    line = seen++ == fault ? "  Print 1 / 0" : "  ' sound";
                    faults_.push_back({path, static_cast<int>(k + 1)});
                }
                text += Resolve(line, c);
                if (k + 1 < file.lines.size() || file.finalLineEnd) text += file.lineEnd;
            }
            folder_.Write(name, text);
            paths_.push_back(path);
        };
        for (const TFile& file : c.files) write(file, file.name, PathOf(file.name));
        for (const TFile& file : c.autoIncludes) write(file, "auto/" + file.name, autoFolder_ + "\\" + file.name);
    }

    const std::string& Script() const { return paths_.front(); }
    const std::string& AutoFolder() const { return autoFolder_; }
    const std::vector<TPlace>& Faults() const { return faults_; }
    // The path of the case's file of that name.
    std::string PathOf(const std::string& name) const { return folder_.Path() + "/" + name; }

private:
    std::string Resolve(std::string line, const TCase& c) const {
        for (const TFile& file : c.files) {
            const std::string mark = "{" + file.name + "}";
            size_t at = line.find(mark);
            if (at != std::string::npos) line.replace(at, mark.size(), PathOf(file.name));
        }
        return line;
    }

    ScratchFolder folder_;
    std::vector<std::string> paths_;
    std::vector<TPlace> faults_;
    std::string autoFolder_;
};

// How many faults a case can place.
inline int FaultCount(const TCase& c) { return static_cast<int>(TWrittenCase(c, -1).Faults().size()); }

}  // namespace includemap
