// libFuzzer target: the script search and the summary reader. The input's first line is a
// script name as a host or a script would give it, its second line the search path (PATH),
// the rest a script file, written into a scratch folder. The search answers an existing
// file or leaves the name as it was; the summary is at most 255 characters and is empty
// when no line carries a keyword; the validity test leaves the process where it found it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "platform/os/OsFileSystem.h"
#include "src/engine/EnableSource.h"
#include "src/runtime/ScriptLocation.h"

namespace fs = std::filesystem;

namespace {

const std::string& Scratch() {
    static const std::string folder = [] {
        std::string made = MakeFuzzScratch("summary");
        // The user data folder of the search goes into the scratch folder too.
        setenv("APPDATA", made.c_str(), 1);
        setenv("XDG_CONFIG_HOME", made.c_str(), 1);
        return made;
    }();
    return folder;
}

std::string TakeLine(std::string& text) {
    const size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    text = end == std::string::npos ? std::string() : text.substr(end + 1);
    return line;
}

// Restores the current folder and PATH when a case ends.
class TProcessState {
public:
    TProcessState() : folder_(fs::current_path()) {
        const char* path = std::getenv("PATH");
        hadPath_ = path != nullptr;
        if (path) path_ = path;
    }
    ~TProcessState() {
        std::error_code ignored;
        fs::current_path(folder_, ignored);
        if (hadPath_)
            setenv("PATH", path_.c_str(), 1);
        else
            unsetenv("PATH");
    }
    TProcessState(const TProcessState&) = delete;
    TProcessState& operator=(const TProcessState&) = delete;

private:
    fs::path folder_;
    std::string path_;
    bool hadPath_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& scratch = Scratch();
    TProcessState restore;
    std::string rest(reinterpret_cast<const char*>(data), size);
    const std::string name = TakeLine(rest);
    const std::string searchPath = TakeLine(rest);
    setenv("PATH", searchPath.c_str(), 1);

    const std::string script = scratch + "/script.bas";
    std::ofstream(script, std::ios::binary | std::ios::trunc) << rest;

    const std::string summary = ReadScriptSummary(script);
    if (summary.size() > scriptlocation::NameLength) std::abort();
    const std::string upper = enable::UpperCaseAZ(rest);
    if (upper.find("$SUMMARY") == std::string::npos && upper.find("$DESCRIPTION") == std::string::npos &&
        !summary.empty())
        std::abort();

    std::string found = name;
    if (FindScriptFile(found)) {
        if (found.size() > scriptlocation::NameLength) std::abort();
    } else if (found != name) {
        std::abort();
    }
    if (ReadScriptSummary(name).size() > scriptlocation::NameLength) std::abort();
    IsValidFileName(name);
    return 0;
}
