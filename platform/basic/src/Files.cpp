/*
 * Keeps a script's open files in a table indexed by file number and turns C library failures into
 * the interpreter's errors. Open checks the number, the record length and the path, which
 * ScriptPath places under the thread's sandbox folder, and only then opens a stream and stores it.
 * Later operations fetch the entry with Get and work on its stream until Close or CloseAll empties
 * the slot.
 */
#include "Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace basic {

std::string& FileSandbox() {
    // One a thread: a host running scripts on several threads keeps each in its own folder.
    static thread_local std::string root;
    return root;
}

Err FileErrorOf(int e, bool reading) {
    switch (e) {
        // Input needs an existing file, so the file is what is missing. The other modes can create
        // one, so there it is the folder.
        case ENOENT: return reading ? Err::FileNotFound : Err::PathNotFound;
        case ENOTDIR: return Err::PathNotFound;
        case EACCES: case EPERM: case EROFS: return Err::PermissionDenied;
        case EEXIST: return Err::FileExists;
        case ENOSPC: return Err::DiskFull;
        case EMFILE: case ENFILE: return Err::TooManyFiles;
        case EISDIR: case ENAMETOOLONG: case EINVAL: return Err::PathFileAccess;
        default: return Err::DeviceIO;
    }
}

bool ScriptPath(const std::string& path, std::string& out) {
    const std::string& root = FileSandbox();
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    // An empty root means that no folder was set on this thread, and the path is used as given.
    if (root.empty()) {
        out = path;
        return true;
    }
    // With root /data, in.txt becomes /data/in.txt. Two dots are refused anywhere, so a name like
    // a..b fails as well.
    if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos || path.find("..") != std::string::npos)
        return false;
    out = root + "/" + path;
    return true;
}

Err FileTable::Open(int32_t number, const std::string& name, FileMode mode, int32_t recLen) {
    if (number < 1 || number > kMaxNumber) return Err::BadFileNameOrNumber;
    if (files_[number]) return Err::FileAlreadyOpen;
    if (recLen < 1 || recLen > 32767) return Err::BadRecordLength;
    std::string path;
    if (!ScriptPath(name, path)) return name.empty() ? Err::BadFileNameOrNumber : Err::PathFileAccess;
    // Two Input opens of one path may coexist. Paths are compared as text.
    for (const auto& f : files_) {
        if (!f) continue;
        // A file open for writing is not opened a second time.
        if (f->path == path && (f->mode == FileMode::Output || f->mode == FileMode::Append || mode == FileMode::Output ||
                                mode == FileMode::Append))
            return Err::FileAlreadyOpen;
    }
    // A folder opens as a file on some systems and reads as nothing: never a script's file.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Err::PathFileAccess;
#ifdef _WIN32
    // The C library's streams stop at 512 by default, fewer than the file numbers.
    static const bool streamsRaised = _setmaxstdio(2048) != -1;
    (void)streamsRaised;
#endif
    std::FILE* fp = nullptr;
    errno = 0;
    switch (mode) {
        case FileMode::Input: fp = std::fopen(path.c_str(), "rb"); break;
        case FileMode::Output: fp = std::fopen(path.c_str(), "wb"); break;
        case FileMode::Append: fp = std::fopen(path.c_str(), "ab"); break;
        case FileMode::Binary: case FileMode::Random:
            fp = std::fopen(path.c_str(), "r+b");
            // Tried only when the file does not exist, since w+b would empty an existing one.
            if (!fp && errno == ENOENT) fp = std::fopen(path.c_str(), "w+b");
            break;
    }
    if (!fp) return FileErrorOf(errno, mode == FileMode::Input);
    auto f = std::make_unique<OpenFile>();
    f->f = fp;
    f->mode = mode;
    f->recLen = recLen;
    f->path = path;
    files_[number] = std::move(f);
    return Err::None;
}

namespace {

// A write that failed earlier (the buffer flushed on the way) leaves the stream's error
// set; the last flush happens in fclose.
bool CloseStream(std::FILE* f) {
    // Must be read before fclose, after which the stream can no longer be used.
    const bool written = !std::ferror(f);
    return std::fclose(f) == 0 && written;
}

}  // namespace

Err FileTable::Close(int32_t number) {
    if (number < 1 || number > kMaxNumber) return Err::BadFileNameOrNumber;
    if (!files_[number]) return Err::None;  // closing a closed number does nothing
    const bool ok = CloseStream(files_[number]->f);
    files_[number].reset();
    return ok ? Err::None : Err::DeviceIO;
}

Err FileTable::CloseAll() {
    bool ok = true;
    for (auto& f : files_) {
        // Goes on after a failure so that each slot is closed and emptied.
        if (f && !CloseStream(f->f)) ok = false;
        f.reset();
    }
    return ok ? Err::None : Err::DeviceIO;
}

OpenFile* FileTable::Get(int32_t number, Err& err) {
    if (number < 1 || number > kMaxNumber || !files_[number]) {
        err = Err::BadFileNameOrNumber;
        return nullptr;
    }
    err = Err::None;
    return files_[number].get();
}

// Range 0 searches 1 to 255, any other 256 to 511. The answer 0 means none is free.
int32_t FileTable::FreeNumber(int range) const {
    int lo = range == 0 ? 1 : 256, hi = range == 0 ? 255 : 511;
    for (int k = lo; k <= hi; ++k)
        if (!files_[k]) return k;
    return 0;
}

int64_t FileTable::Position(OpenFile& f) const {
    long p = std::ftell(f.f);
    return p < 0 ? 0 : p;
}

int64_t FileTable::Length(OpenFile& f) const {
    // Buffered writes must reach the file to be counted; the old position is restored afterwards.
    std::fflush(f.f);
    long here = std::ftell(f.f);
    if (std::fseek(f.f, 0, SEEK_END) != 0) return 0;
    long n = std::ftell(f.f);
    std::fseek(f.f, here < 0 ? 0 : here, SEEK_SET);
    return n < 0 ? 0 : n;
}

bool FileTable::AtEnd(OpenFile& f) const {
    if (f.mode == FileMode::Binary || f.mode == FileMode::Random) return f.pastEnd;
    if (f.mode != FileMode::Input) return true;
    // Peeks one byte and puts it back, so the end shows before a read fails.
    int c = std::fgetc(f.f);
    if (c == EOF) return true;
    std::ungetc(c, f.f);
    return false;
}

}  // namespace basic
