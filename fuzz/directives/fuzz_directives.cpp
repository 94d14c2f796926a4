// libFuzzer target: the INCLUDE directive pass and the line map of the assembled source.
// The input is a script, then include files, each begun by a line "%%% NAME"; the files are
// written into a scratch folder (emptied first; the folder the directives are read
// against and the include folder), so directives meet cycles, deep chains, missing files
// and long names. A text that expands has one origin per line, each inside the file it
// names, and the source map answers every engine line both ways.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "src/engine/EnableErrors.h"
#include "src/engine/EnableSource.h"
#include "src/engine/EnableSourceMap.h"

namespace fs = std::filesystem;
using namespace enable;

namespace {

const std::string& Scratch() {
    static const std::string folder = [] {
        std::string made = MakeFuzzScratch("directives");
        return made;
    }();
    return folder;
}

size_t CountLines(const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string folder = Scratch() + "/inc/";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    if (chdir(folder.c_str()) != 0) std::abort();

    // The script, then the files.
    std::string script;
    size_t at = input.find("%%% ");
    script = input.substr(0, at);
    while (at != std::string::npos) {
        const size_t nameEnd = input.find('\n', at);
        std::string name = input.substr(at + 4, nameEnd == std::string::npos ? std::string::npos : nameEnd - at - 4);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        for (char& c : name)
            if (c == '/' || c == '\\' || c == '\0') c = '_';
        const size_t bodyStart = nameEnd == std::string::npos ? input.size() : nameEnd + 1;
        at = input.find("%%% ", bodyStart);
        if (name.empty() || name == "." || name == "..") continue;
        std::ofstream(folder + name, std::ios::binary) << input.substr(bodyStart, at == std::string::npos ? std::string::npos : at - bodyStart);
    }

    TExpandedText expanded;
    try {
        expanded = ExpandDirectives(script, folder);
    } catch (const EEnableError&) {
        return 0;
    }
    if (expanded.lines.size() != CountLines(expanded.text)) std::abort();
    for (const TLineOrigin& origin : expanded.lines) {
        if (origin.file < -1 || origin.file >= static_cast<int32_t>(expanded.files.size())) std::abort();
        if (origin.line < 1 || origin.textLine < 1) std::abort();
        if (origin.file == -1 && origin.line != origin.textLine) std::abort();
    }

    // The map of a context holding a text appended before and this one, as the wrapper makes it.
    TSourceMap map;
    TExpandedText before;
    before.text = "Rem\r\n";
    before.lines.push_back({-1, 1, 1});
    map.Add("", before);
    map.Add("script.bas", expanded);
    const int32_t n = static_cast<int32_t>(expanded.lines.size());
    for (int32_t engineLine = -1; engineLine <= n + 1; ++engineLine) {
        auto location = map.SourceLineOf(engineLine);
        if ((engineLine >= 0 && engineLine <= n) != location.has_value()) {
            // Line 0 is the earlier text's one line, 1 ... n this text's.
            std::abort();
        }
        if (!location || engineLine < 1) continue;
        const TLineOrigin& origin = expanded.lines[engineLine - 1];
        if (location->line != origin.line || location->textLine != origin.textLine || location->text != 1) std::abort();
        if (location->included != (origin.file >= 0)) std::abort();
        auto back = map.EngineLineOf(location->file, location->line);
        if (!back || *back > engineLine) std::abort();
        auto ofText = map.EngineLineOf(1, origin.textLine);
        if (!ofText) std::abort();
    }
    return 0;
}
