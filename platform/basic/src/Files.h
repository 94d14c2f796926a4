// The files a script has open (Open ... As #n), shared by the file statements of the machine
// and the file functions of the library. Files are opened only by the script's own Open;
// everything is closed when the table goes (the program is reset or its context ends).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Errors.h"

namespace basic {

enum class FileMode : uint8_t { Input, Output, Append, Binary, Random };

struct OpenFile {
    std::FILE* f = nullptr;
    FileMode mode = FileMode::Input;
    int32_t recLen = 128;  // Random: bytes per record (Len =)
    std::string path;
    int column = 0;        // Print #: the column the next item starts in
    bool pastEnd = false;  // Binary/Random: a Get read beyond the end
};

class FileTable {
   public:
    static constexpr int kMaxNumber = 511;  // file numbers 1..511, all of them open at once

    FileTable() = default;
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;
    ~FileTable() { CloseAll(); }  // a program reset or freed reports nothing

    // Open path For mode As #number [Len = recLen].
    Err Open(int32_t number, const std::string& path, FileMode mode, int32_t recLen);
    // Close #n, and Close, Reset and End (CloseAll): "Device I/O error" when data written
    // to a file could not all reach it; the files are closed all the same.
    Err Close(int32_t number);
    Err CloseAll();
    // The open file of that number, or null with the error to report.
    OpenFile* Get(int32_t number, Err& err);
    // FreeFile: the lowest unused number of 1..255 (range 0) or 256..511 (range 1), or 0.
    int32_t FreeNumber(int range) const;
    int64_t Length(OpenFile& f) const;    // LOF
    int64_t Position(OpenFile& f) const;  // bytes before the next read or write
    bool AtEnd(OpenFile& f) const;        // EOF

   private:
    std::unique_ptr<OpenFile> files_[kMaxNumber + 1];
};

// Where a script may open files: when set (the fuzzer, the test runner), only relative
// paths without ".." and only below this folder. Each thread has its own.
std::string& FileSandbox();
// The path to use for a path a script names; false when the sandbox forbids it.
bool ScriptPath(const std::string& path, std::string& out);

// The run-time error of a failed operating-system call on a path.
Err FileErrorOf(int errnoValue, bool reading);

}  // namespace basic
