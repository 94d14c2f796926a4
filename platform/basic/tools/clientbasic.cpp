// clientbasic: runs a Basic script from the command line.
//   clientbasic FILE.bas                 run Sub Main; prints on stdout, errors on stderr
//   clientbasic FILE.bas FILE2.bas ...   one project of several modules (Main in any one)
//   clientbasic --step-into FILE.bas     run by debug steps, each line reached on stderr
//   clientbasic --step-over FILE.bas
//   clientbasic --help | -h              this usage on stdout
// Exit status: 0 ran, 1 compile or run-time error, 2 usage or unreadable file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Enable32.h"

namespace {

// The files of the project, each from its line in the text compiled.
struct SourceFile {
    const char* path;
    int firstLine;
};
std::vector<SourceFile> gFiles;
bool gFailed = false;

// The file and its own line of a line of the whole text.
const SourceFile& FileOf(int& line) {
    size_t k = 0;
    while (k + 1 < gFiles.size() && gFiles[k + 1].firstLine <= line) ++k;
    line -= gFiles[k].firstLine - 1;
    return gFiles[k];
}

int32_t MS_STDCALL Output(TEnOutputInfo* info) {
    if (info->Kind == 0) {
        std::fputs(info->PrintText ? info->PrintText : "", stdout);
        std::fputc('\n', stdout);
    } else {
        // The first compile error only: the rest follow from it.
        if (info->Kind == 1 && gFailed) return 0;
        gFailed = true;
        std::fflush(stdout);
        int line = static_cast<int>(info->ErrorLine);
        const char* file = FileOf(line).path;
        std::fprintf(stderr, "%s:%d: %s\n", file, line, info->ErrorText ? info->ErrorText : "");
    }
    return 0;
}

constexpr const char* UsageText =
    "usage: clientbasic [--step-into | --step-over] FILE.bas [MODULE.bas ...]\n"
    "  runs Sub Main of FILE.bas; print output on standard output, errors on standard error\n"
    "  several files are the modules of one project (Sub Main in any one of them)\n"
    "  --step-into  runs it by debug steps into procedures, each line reached on standard error\n"
    "  --step-over  the same, stepping over procedure calls\n"
    "exit 0: ran, 1: a compile or run-time error, 2: usage or an unreadable file\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

// The whole file as it is. Through stdio, not streams: a stream sets up the locale
// machinery, a cost every run would pay at start.
bool ReadFile(const char* path, std::string& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    // Room for the whole file at once, when its size is known: a long script is not copied
    // as it grows.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) out.reserve(static_cast<size_t>(size));
        std::rewind(f);
    }
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Whether the text starts with a module's header (Attribute VB_Name, or a class module's
// VERSION line), after blank lines.
bool HasModuleHeader(const std::string& text) {
    size_t k = text.find_first_not_of(" \t\r\n");
    if (k == std::string::npos) return false;
    auto startsWith = [&](const char* word) {
        const size_t n = std::strlen(word);
        if (text.size() - k < n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((text[k + i] | 0x20) != (word[i] | 0x20)) return false;
        return true;
    };
    return startsWith("attribute vb_name") || startsWith("version ");
}

// A .cls file: a class module as VBA's editor exports it, which must start with its header.
bool IsClassFile(const char* path) {
    const size_t n = std::strlen(path);
    return n > 4 && path[n - 4] == '.' && (path[n - 3] | 0x20) == 'c' && (path[n - 2] | 0x20) == 'l' && (path[n - 1] | 0x20) == 's';
}

bool StartsWithVersion(const std::string& text) {
    const size_t k = text.find_first_not_of(" \t\r\n");
    if (k == std::string::npos || text.size() - k < 8) return false;
    for (size_t i = 0; i < 8; ++i)
        if ((text[k + i] | 0x20) != "version "[i]) return false;
    return true;
}

// A file's name without folders and extension: the name of a module without a header.
std::string ModuleNameOf(const char* path) {
    std::string name = path;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

int CountLines(const std::string& text) {
    int n = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n'))) ++n;
    }
    return n;
}

bool IsHelp(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

}  // namespace

int main(int argc, char** argv) {
    int mode = 0;  // 0 run, 1 step into, 2 step over
    int k = 1;
    if (k < argc && IsHelp(argv[k])) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (k < argc && std::strcmp(argv[k], "--step-into") == 0) mode = 1, ++k;
    else if (k < argc && std::strcmp(argv[k], "--step-over") == 0) mode = 2, ++k;
    if (k >= argc) return Usage();
    // One file as it is; several as the modules of one text, each starting on a line of its
    // own, with a header naming it after its file when it has none.
    std::string text;
    for (int f = k; f < argc; ++f) {
        std::string file;
        if (!ReadFile(argv[f], file)) {
            std::fprintf(stderr, "clientbasic: cannot read %s\n", argv[f]);
            return 2;
        }
        if (IsClassFile(argv[f]) && !StartsWithVersion(file)) {
            std::fprintf(stderr, "%s:1: A class module's file starts with its VERSION 1.0 CLASS header\n", argv[f]);
            return 1;
        }
        if (argc - k > 1) {
            if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += '\n';
            if (!HasModuleHeader(file)) text += "Attribute VB_Name = \"" + ModuleNameOf(argv[f]) + "\"\n";
        }
        gFiles.push_back({argv[f], CountLines(text) + 1});
        if (text.empty()) text = std::move(file);
        else text += file;
    }

    TEnContext ctx = 0;
    if (enaCreateContextA("clientbasic", nullptr, nullptr, &ctx) != 0) return 2;
    enaRegisterOutputCallbackA(ctx, Output);
    int status = 0;
    const int32_t appended = enaAppendTextA(ctx, text.c_str());
    std::string().swap(text);  // the context holds its own copy
    if (appended != 0 || enaCompile(ctx) != 0) {
        status = 1;
    } else if (mode == 0) {
        if (enaExecute(ctx) != 0) status = 1;
    } else {
        for (;;) {
            int32_t line = 0;
            int32_t r = mode == 1 ? enaDebugStepInto(ctx, nullptr, &line) : enaDebugStep(ctx, nullptr, &line);
            if (r != 0) {
                status = 1;
                break;
            }
            std::fflush(stdout);
            std::fprintf(stderr, "%d\n", static_cast<int>(line));
            if (line == -1) break;
        }
    }
    enaFreeContext(ctx);
    std::fflush(stdout);
    return status != 0 || gFailed ? 1 : 0;
}
