// The system around a script: Environ, Shell, DoEvents, InputBox, Beep, Command.
#include <cstdlib>
#include <filesystem>

#include "Files.h"
#include "lib/Lib.h"
#include "TestObjects.h"
#include "platform/os/OsFolders.h"
#include "platform/os/OsInput.h"
#include "platform/os/OsMessageQueue.h"
#include "platform/os/OsProcess.h"

#ifdef _WIN32
#include <stdlib.h>
#define MS_ENVIRON _environ
#else
// POSIX leaves the declaration of this variable to the program.
extern char** environ;
#define MS_ENVIRON environ
#endif

namespace basic {
namespace {

using namespace lib;

// Environ(name) the value ("" when not set); Environ(n) the n-th "NAME=value" entry.
Err Environ(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    // A string is always taken as a name, even when it holds digits; any other type is converted
    // to an entry number.
    if (v.t == VT::String) {
        if (v.s->s.empty()) return Err::InvalidCall;
        return StrResult(os::EnvironmentVariable(v.s->s), out);
    }
    int32_t n;
    if (Err e = Long(v, n); e != Err::None) return e;
    if (n < 1) return Err::InvalidCall;
    char** env = MS_ENVIRON;
    // The environment is an array ended by a null pointer, and the array pointer itself may be
    // null. Counting starts at 1, and a number past the last entry gives an empty text.
    for (int32_t k = 1; env && *env; ++env, ++k)
        if (k == n) return StrResult(*env, out);
    return StrResult(std::string(), out);
}

#ifndef _WIN32
// The program of a command line can be found (as a path, or on PATH).
bool ProgramExists(const std::string& command) {
    size_t b = command.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    std::string prog;
    // A quoted program may contain blanks: "/opt/my app/run" -x gives /opt/my app/run. Without a
    // closing quote the rest of the line is taken.
    if (command[b] == '"') {
        size_t e = command.find('"', b + 1);
        prog = command.substr(b + 1, e == std::string::npos ? std::string::npos : e - b - 1);
    } else {
        prog = command.substr(b, command.find_first_of(" \t", b) - b);
    }
    // With an error code the file tests report failure as false and do not throw.
    std::error_code ec;
    // A name with a slash is a path and is not looked up on PATH.
    if (prog.find('/') != std::string::npos) return std::filesystem::is_regular_file(prog, ec);
    std::string path = os::EnvironmentVariable("PATH");
    // Each round takes one entry up to the next colon. For "/bin:/usr/bin", 13 characters long, at
    // goes 0, 5, 14 and the loop ends; empty entries are skipped.
    for (size_t at = 0; at <= path.size();) {
        size_t e = path.find(':', at);
        if (e == std::string::npos) e = path.size();
        std::string dir = path.substr(at, e - at);
        if (!dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / prog, ec)) return true;
        at = e + 1;
    }
    return false;
}
#endif

// Shell(command [, windowstyle]): starts the program and does not wait for it.
Err Shell(BuiltinEnv& env, Args a, int argc, Value& out) {
    std::string cmd;
    int32_t style = 1;
    if (Err e = Text(a[0], cmd); e != Err::None) return e;
    if (Given(a, argc, 1))
        if (Err e = Long(a[1], style); e != Err::None) return e;
    // Accepted styles are 0 to 4 and 6.
    if (style < 0 || style > 6 || style == 5) return Err::InvalidCall;
    if (cmd.find_first_not_of(" \t") == std::string::npos) return Err::InvalidCall;
    // Tested before the program is looked up, so a confined script gets 70 whether or not the
    // program exists.
    if (!FileSandbox().empty()) return Raise(env, 70);  // a script kept to a folder starts no programs
#ifndef _WIN32
    // A program that cannot be found raises 53 here, before any attempt to start it.
    if (!ProgramExists(cmd)) return Raise(env, 53);
#endif
    if (!os::RunCommandLine(cmd)) return Raise(env, 53);
    out = Value::Dbl(1);
    return Err::None;
}

// Drains the waiting messages before it returns; the answer is always 0.
Err DoEvents(BuiltinEnv&, Args, int, Value& out) {
    os::DrainMessages();
    out = Value::Int(0);
    return Err::None;
}

// InputBox(prompt [, title [, default [, xpos, ypos [, helpfile, context]]]]): the text
// entered, "" when cancelled.
Err InputBox(BuiltinEnv& env, Args a, int argc, Value& out) {
    os::InputRequest r;
    r.owner = env.ownerWindow;
    r.title = "Basic";
    if (Err e = Text(a[0], r.prompt); e != Err::None) return e;
    if (Given(a, argc, 1))
        if (Err e = Text(a[1], r.title); e != Err::None) return e;
    if (Given(a, argc, 2))
        if (Err e = Text(a[2], r.defaultText); e != Err::None) return e;
    // One coordinate is enough to set a position, and the other is then 0: with only xpos 200 the
    // box is asked for at (200, 0).
    if (Given(a, argc, 3) || Given(a, argc, 4)) {
        int32_t x = 0, y = 0;
        if (Given(a, argc, 3))
            if (Err e = Long(a[3], x); e != Err::None) return e;
        if (Given(a, argc, 4))
            if (Err e = Long(a[4], y); e != Err::None) return e;
        r.hasPosition = true;
        r.x = x;
        r.y = y;
    }
    std::string text;
    // The test object is asked after all arguments are read, so bad arguments fail the same way
    // under test. When it supplies an answer, no box is shown.
    if (env.tests && env.tests->InputBox(r.prompt, r.title, r.defaultText, text)) return StrResult(std::move(text), out);
    // Clearing the text makes a cancelled box look the same to the script as an empty entry.
    if (!os::AskForText(r, text)) text.clear();
    return StrResult(std::move(text), out);
}

// The call is accepted and answers an empty Value, so a script that uses it runs on.
Err Beep(BuiltinEnv&, Args, int, Value& out) {
    out = Value();
    return Err::None;
}

Err Command(BuiltinEnv&, Args, int, Value& out) { return StrResult(std::string(), out); }

// InputBox may take seven arguments, but the last two, helpfile and context, are not read.
const Builtin kTable[] = {
    {"environ", 1, 1, true, Environ}, {"shell", 1, 2, false, Shell},   {"doevents", 0, 0, false, DoEvents},
    {"inputbox", 1, 7, true, InputBox}, {"beep", 0, 0, false, Beep},  {"command", 0, 0, true, Command},
};

}  // namespace

LibTable LibSystemTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
