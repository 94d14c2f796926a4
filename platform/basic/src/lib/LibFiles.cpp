// The file functions that are plain calls: Dir, FileLen, FileDateTime, GetAttr, Kill,
// MkDir, RmDir, ChDir, ChDrive, CurDir, FileCopy. Paths may use "\" or "/"; names compare
// without regard to case, as on Windows. Failures are Basic's file errors (53 File not
// found, 75 Path/File access error, 76 Path not found).
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "Files.h"
#include "lib/Lib.h"
#include "platform/os/AsciiText.h"
#include "platform/os/OsFileSystem.h"

namespace basic {
namespace {

using namespace lib;
namespace fs = std::filesystem;

constexpr int kNotFound = 53, kAccess = 75, kNoPath = 76;
// These bits are combined by OR, so a hidden read-only file reads as 32 + 2 + 1 = 35.
constexpr int32_t kReadOnly = 1, kHidden = 2, kDirectory = 16, kArchive = 32;

fs::path Native(const std::string& p) { return fs::path(os::NativePath(p)); }

// Splits at the last separator: the folder (may be empty) and the name.
void SplitPath(const std::string& p, std::string& folder, std::string& name) {
    // The separator stays with the folder, so folder + name gives the path back. "a\b.txt" splits
    // into "a\" and "b.txt"; "a\" leaves the name empty, which Dir reads as "everything in a".
    size_t k = p.find_last_of("\\/");
#ifdef _WIN32
    // A drive letter without a separator also ends the folder part: "C:x.txt" splits into "C:" and
    // "x.txt".
    if (k == std::string::npos && p.size() >= 2 && p[1] == ':') k = 1;
#endif
    if (k == std::string::npos) { folder.clear(); name = p; return; }
    folder = p.substr(0, k + 1);
    name = p.substr(k + 1);
}

// Wildcards as Windows matches them: * any run, ? one character, "*.*" everything.
bool Matches(const char* pat, const char* name) {
    // The match is recursive: each call settles the first pattern character and hands the
    // remainders on. A used-up pattern matches only a used-up name.
    if (!*pat) return !*name;
    if (*pat == '*') {
        while (*pat == '*') ++pat;
        if (!*pat) return true;
        // A final ".*" after a star also accepts names without a dot, so "*.*" matches "README".
        if (pat[0] == '.' && pat[1] == '*' && !pat[2]) return true;
        // The rest of the pattern is tried at every position of the name, so each further star
        // multiplies the work.
        for (const char* n = name; *n; ++n)
            if (Matches(pat, n)) return true;
        // The loop stops before the empty remainder, which can still match: "abc*." accepts "abc"
        // through the rule for a trailing dot below.
        return Matches(pat, "");
    }
    if (!*name) return *pat == '.' && Matches(pat + 1, name);  // "name." matches "name"
    // "?" needs a character to stand for: "a?" does not match "a", because the end of the name was
    // handled above.
    if (*pat == '?' || os::LowerAscii(*pat) == os::LowerAscii(*name))
        return Matches(pat + 1, name + 1);
    return false;
}

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// A leading dot marks a name as hidden on every platform. "." and ".." are excepted so that the
// folder entries themselves do not count as hidden.
bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.' && name != "." && name != ".."; }

// The names in folder matching the pattern, directories only when asked for.
std::vector<std::string> Matching(const std::string& folder, const std::string& pattern, int32_t attrs) {
    std::vector<std::string> out;
    // A folder that cannot be opened or read further ends the loop without an error, and the names
    // gathered so far are returned. Callers that must tell a missing folder from an empty one
    // check it first.
    std::error_code ec;
    fs::path dir = folder.empty() ? fs::path(".") : Native(folder);
    // The directory iterator leaves out "." and "..", so they are added by hand, ahead of the
    // sorted names.
    if ((attrs & kDirectory) && (pattern == "*" || pattern == "*.*")) {  // as Windows lists them
        out.push_back(".");
        out.push_back("..");
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The type query has its own error code. With ec, one unreadable entry would end the whole
        // listing; this way it just counts as not being a folder.
        std::error_code e2;
        bool isDir = it->is_directory(e2);
        // The directory bit adds folders to the files; it does not restrict the list to folders.
        if (isDir && !(attrs & kDirectory)) continue;
        if (IsHidden(name) && !(attrs & kHidden)) continue;
        if (Matches(pattern.c_str(), name.c_str())) names.push_back(name);
    }
    // The iterator's order is unspecified, so sorting is what gives scripts a stable order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    out.insert(out.end(), names.begin(), names.end());
    return out;
}

// A path argument as the calls take it. Where scripts are kept to a folder (FileSandbox),
// only relative paths without ".." are allowed, below that folder.
Err Where(BuiltinEnv& env, const Value& v, std::string& out, bool allowEmpty = false) {
    if (Err e = Text(v, out); e != Err::None) return e;
    // Dir is the caller that allows an empty path, where it means the current folder or the
    // sandbox root.
    if (out.empty() && !allowEmpty) return Err::InvalidCall;
    // A zero character would cut the path short once it is passed on as a C string, as
    // FileDateTime does with stat.
    if (out.find('\0') != std::string::npos) return Raise(env, 52);
    const std::string& root = FileSandbox();
    if (root.empty()) return Err::None;
    // The test looks for ".." anywhere in the text, so a name such as "a..b" is refused too, as is
    // a colon in any position.
    if (!out.empty() && (out[0] == '/' || out[0] == '\\' || out.find(':') != std::string::npos || out.find("..") != std::string::npos))
        return Raise(env, kAccess);
    // With the root "/data", "x.txt" becomes "/data/x.txt". An empty pattern becomes "/data/",
    // which SplitPath turns into that folder and an empty name.
    out = root + "/" + out;
    return Err::None;
}
Err PathArg(BuiltinEnv& env, const Value& v, std::string& out) { return Where(env, v, out); }

// Dir([pattern [, attributes]]): the first name that matches, then with no arguments the
// next ones, "" when there are no more.
Err Dir(BuiltinEnv& env, Args a, int argc, Value& out) {
    // The listing lives in LibState between calls: dirMatches holds the names, dirNext the index
    // of the next one, and dirActive whether a call without arguments is allowed.
    LibState& st = Lib(env);
    if (!Given(a, argc, 0)) {
        // With two matches the calls give the first, the second, "" and then this error, because
        // the "" ends the listing.
        if (!st.dirActive) return Err::InvalidCall;
        if (st.dirNext < st.dirMatches.size()) return StrResult(st.dirMatches[st.dirNext++], out);
        st.dirActive = false;
        return StrResult(std::string(), out);
    }
    std::string pattern, folder, name;
    int32_t attrs = 0;
    if (Err e = Where(env, a[0], pattern, true); e != Err::None) return e;
    if (Given(a, argc, 1))
        if (Err e = Long(a[1], attrs); e != Err::None) return e;
    SplitPath(pattern, folder, name);
    std::error_code ec;
    // A missing folder gives "" rather than a file error, and ends any earlier listing. Argument
    // errors above return before the state is touched, so an earlier listing survives them.
    if (!folder.empty() && !fs::is_directory(Native(folder), ec)) {
        st.dirActive = false;
        return StrResult(std::string(), out);
    }
    if (name.empty()) name.assign(1, '*');
    // The names are a snapshot taken here. A script may delete files while it walks the list
    // without upsetting it, but may be given names that are already gone.
    st.dirMatches.clear();
    st.dirNext = 0;
    // Without wildcards the name matches itself: the answer is the name as stored.
    st.dirMatches = Matching(folder, name, attrs);
    st.dirActive = true;
    if (st.dirMatches.empty()) {
        st.dirActive = false;
        return StrResult(std::string(), out);
    }
    return StrResult(st.dirMatches[st.dirNext++], out);
}


// An existing file (not a folder), or file error 53.
Err ExistingFile(BuiltinEnv& env, const Value& v, fs::path& p) {
    // The path in p may be used only when the result is None, since p is set before the file is
    // looked up.
    std::string s;
    if (Err e = PathArg(env, v, s); e != Err::None) return e;
    if (HasWildcards(s)) return Raise(env, 52);
    p = Native(s);
    std::error_code ec;
    // A folder, a missing path and a failed query all make this test false, and so all give error
    // 53.
    if (!fs::is_regular_file(p, ec)) return Raise(env, kNotFound);
    return Err::None;
}

Err FileLen(BuiltinEnv& env, Args a, int, Value& out) {
    fs::path p;
    if (Err e = ExistingFile(env, a[0], p); e != Err::None) return e;
    std::error_code ec;
    uintmax_t n = fs::file_size(p, ec);
    if (ec) return Raise(env, kAccess);
    // The result is a 32-bit Long. A file of 2147483648 bytes overflows here instead of coming
    // back negative.
    if (n > 2147483647u) return Err::Overflow;
    out = Value::Lng(static_cast<int32_t>(n));
    return Err::None;
}

Err FileDateTime(BuiltinEnv& env, Args a, int, Value& out) {
    std::string s;
    if (Err e = PathArg(env, a[0], s); e != Err::None) return e;
    struct stat info {};
    // No file type is checked, so folders have a date as well.
    if (::stat(os::NativePath(s).c_str(), &info) != 0) return Raise(env, kNotFound);
    out = Value::Date(LocalTimeSerial(info.st_mtime));
    return Err::None;
}

Err GetAttr(BuiltinEnv& env, Args a, int, Value& out) {
    std::string s;
    if (Err e = PathArg(env, a[0], s); e != Err::None) return e;
    fs::path p = Native(s);
    std::error_code ec;
    // The status is that of a link's target, while the hidden bit below comes from the name as
    // given.
    fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) return Raise(env, kNotFound);
    int32_t attrs = 0;
    if (fs::is_directory(st)) attrs |= kDirectory;
    else attrs |= kArchive;
    // Only the owner's write permission counts, the same one that SetAttr changes; the two must
    // stay in step.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) attrs |= kReadOnly;
    if (IsHidden(p.filename().string())) attrs |= kHidden;
    out = Value::Int(attrs);
    return Err::None;
}

// SetAttr path, attributes: read-only on or off (vbReadOnly); vbNormal, vbHidden, vbSystem
// and vbArchive are accepted, the folder and volume bits are not.
Err SetAttr(BuiltinEnv& env, Args a, int, Value& out) {
    std::string s;
    if (Err e = PathArg(env, a[0], s); e != Err::None) return e;
    int32_t attrs;
    if (Err e = Long(a[1], attrs); e != Err::None) return e;
    // The accepted bits add up to 39; the folder bit 16, for example, is an invalid call. Of the
    // accepted ones only read-only has an effect below.
    if (attrs & ~(kReadOnly | kHidden | 4 | kArchive)) return Err::InvalidCall;
    if (HasWildcards(s)) return Raise(env, 52);
    fs::path p = Native(s);
    std::error_code ec;
    if (!fs::exists(p, ec)) return Raise(env, kNotFound);
    // Using add or remove leaves the other permission bits as they were.
    fs::permissions(p, fs::perms::owner_write, (attrs & kReadOnly) ? fs::perm_options::remove : fs::perm_options::add, ec);
    if (ec) return Raise(env, kAccess);
    out = Value();
    return Err::None;
}

// Kill pattern: deletes the matching files.
Err Kill(BuiltinEnv& env, Args a, int, Value& out) {
    std::string s, folder, name;
    if (Err e = PathArg(env, a[0], s); e != Err::None) return e;
    SplitPath(s, folder, name);
    std::error_code ec;
    // The paths are collected before the first removal, so deleting does not disturb the folder
    // walk.
    std::vector<fs::path> victims;
    if (HasWildcards(name)) {
        if (!folder.empty() && !fs::is_directory(Native(folder), ec)) return Raise(env, kNoPath);
        fs::path dir = folder.empty() ? fs::path(".") : Native(folder);
        // Attributes of 0 keep folders and hidden names out of the deletion.
        for (const std::string& n : Matching(folder, name, 0)) victims.push_back(dir / n);
    } else {
        fs::path p = Native(s);
        if (fs::is_regular_file(p, ec)) victims.push_back(p);
    }
    if (victims.empty()) return Raise(env, kNotFound);
    // The first failure stops the loop with error 75; files removed before it stay removed.
    for (const fs::path& p : victims)
        if (!fs::remove(p, ec) || ec) return Raise(env, kAccess);
    out = Value();
    return Err::None;
}

Err MkDir(BuiltinEnv& env, Args a, int, Value& out) {
    std::string s;
    if (Err e = PathArg(env, a[0], s); e != Err::None) return e;
    fs::path p = Native(s);
    std::error_code ec;
    if (fs::exists(p, ec)) return Raise(env, kAccess);
    fs::path parent = p.parent_path();
    // One level is created per call, so the parent must exist. A bare name has no parent part and
    // skips the test.
    if (!parent.empty() && !fs::is_directory(parent, ec)) return Raise(env, kNoPath);
    if (!fs::create_directory(p, ec) || ec) return Raise(env, kAccess);
    out = Value();
    return Err::None;
}

Err RmDir(BuiltinEnv& env, Args a, int, Value& out) {
    std::string s;
    if (Err e = PathArg(env, a[0], s); e != Err::None) return e;
    fs::path p = Native(s);
    std::error_code ec;
    // fs::remove deletes files as well, so this test is what keeps RmDir from removing a file.
    if (!fs::is_directory(p, ec)) return Raise(env, kNoPath);
    if (!fs::is_empty(p, ec) || ec) return Raise(env, kAccess);
    if (!fs::remove(p, ec) || ec) return Raise(env, kAccess);
    out = Value();
    return Err::None;
}

Err ChDir(BuiltinEnv& env, Args a, int, Value& out) {
    if (!FileSandbox().empty()) return Raise(env, kAccess);  // the folder is fixed there
    std::string s;
    if (Err e = PathArg(env, a[0], s); e != Err::None) return e;
    fs::path p = Native(s);
    std::error_code ec;
    if (!fs::is_directory(p, ec)) return Raise(env, kNoPath);
    // This changes the current folder of the whole process, and with it the meaning of every
    // relative path used later.
    fs::current_path(p, ec);
    if (ec) return Raise(env, kNoPath);
    out = Value();
    return Err::None;
}

Err ChDrive(BuiltinEnv&, Args a, int, Value& out) {
    std::string s;
    // The argument only has to convert to text; no drive is changed.
    if (Err e = Text(a[0], s); e != Err::None) return e;
    out = Value();
    return Err::None;
}

Err CurDir(BuiltinEnv& env, Args a, int argc, Value& out) {
    if (Given(a, argc, 0)) {
        std::string drive;
        // The drive is converted just to report a bad argument; the answer does not depend on it.
        if (Err e = Text(a[0], drive); e != Err::None) return e;
    }
    if (!FileSandbox().empty()) return StrResult(FileSandbox(), out);
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    if (ec) return Raise(env, kNoPath);
    return StrResult(p.string(), out);
}

// FileCopy source, destination
Err FileCopy(BuiltinEnv& env, Args a, int, Value& out) {
    fs::path from;
    if (Err e = ExistingFile(env, a[0], from); e != Err::None) return e;
    std::string to;
    if (Err e = PathArg(env, a[1], to); e != Err::None) return e;
    fs::path dest = Native(to);
    std::error_code ec;
    fs::path parent = dest.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) return Raise(env, kNoPath);
    // An existing destination file is replaced without asking.
    fs::copy_file(from, dest, fs::copy_options::overwrite_existing, ec);
    if (ec) return Raise(env, kAccess);
    out = Value();
    return Err::None;
}

// Each row gives the name in lower case, the fewest and the most arguments, a flag and the
// function. Functions that read a[0] or a[1] without asking Given rely on the minimum set here.
const Builtin kTable[] = {
    {"dir", 0, 2, true, Dir},         {"filelen", 1, 1, false, FileLen}, {"filedatetime", 1, 1, false, FileDateTime},
    {"getattr", 1, 1, false, GetAttr}, {"setattr", 2, 2, false, SetAttr}, {"kill", 1, 1, false, Kill},     {"mkdir", 1, 1, false, MkDir},
    {"rmdir", 1, 1, false, RmDir},    {"chdir", 1, 1, false, ChDir},     {"chdrive", 1, 1, false, ChDrive},
    {"curdir", 0, 1, true, CurDir},   {"filecopy", 2, 2, false, FileCopy},
};

}  // namespace

LibTable LibFilesTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
