/*
 * Turns the program's arguments into one TCommandLine in two stages. ParseCommandLine walks them
 * from left to right, storing each option through TakeOption and collecting the other words in
 * order; WithCommand then takes the first word as the command, checks the options against it and
 * fills in its fields. A line that is refused comes back as Usage with a reason in error, so
 * callers look at command before they use the other fields. RunParameterText later builds the text
 * of a run from the parsed result, and UsageText is the fixed help.
 */
#include "platform/host/CommandLine.h"

namespace host {
namespace {

// Starts from a fresh result, so nothing parsed before the mistake reaches the caller. The command
// stays Usage by its default value.
TCommandLine Usage(std::string error) {
    TCommandLine line;
    line.error = std::move(error);
    return line;
}

// The options that only run accepts. ParseCommandLine notes that one was seen, and WithCommand
// refuses it for other commands.
bool IsRunOption(const std::string& name) { return name == "--param" || name == "--choose"; }
bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// Stores one option's value; false with the reason when it is not understood.
bool TakeOption(TCommandLine& line, const std::string& name, const std::string& value, std::string& error) {
    // An option given twice keeps its last value, except --design and --param, which collect their
    // values in the order given.
    if (name == "--module") line.modulePath = value;
    else if (name == "--design") line.designs.push_back(value);
    else if (name == "--current") line.currentFile = value;
    else if (name == "--param") line.runParameters.push_back(value);
    else if (name == "--choose") line.chooseName = value;
    else if (name == "--commands") line.commandsFile = value;
    else if (name == "--edits") line.editsFile = value;
    else if (name == "--line") {
        // The tests run from left to right, and std::stoi is reached only with one to nine digits.
        // It therefore can't throw: the largest value, 999999999, fits a 32-bit int. "007" gives
        // 7, while "0", "-3" and "1234567890" are refused.
        if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(value) < 1) {
            error = "--line takes a line number from 1";
            return false;
        }
        line.designLine = std::stoi(value);
    }
    else if (name == "--answer") {
        // The names are matched exactly, in lower case. An empty answer can't be stored here, so
        // empty keeps meaning that --answer was not given.
        if (value != "ok" && value != "cancel" && value != "yes" && value != "no") {
            error = "--answer takes ok, cancel, yes or no";
            return false;
        }
        line.answer = value;
    } else {
        error = "unknown option " + name;
        return false;
    }
    return true;
}

// Runs after all arguments are read, because options may stand before or after the command word.
// It takes the line by value, completes it and returns it, or drops it for a Usage result.
TCommandLine WithCommand(TCommandLine line, const std::vector<std::string>& positional, bool runOptions) {
    if (positional.empty()) return Usage("no command given");
    const std::string& command = positional[0];
    // The number of words after the command. The empty check above must come first, or this
    // unsigned subtraction would wrap around.
    const size_t rest = positional.size() - 1;
    // The option checks come before the command is recognised, so an unknown command given with
    // --param is told about --param first. --module, --design and --current are not checked and
    // pass with every command.
    if (command != "run" && runOptions) return Usage("--param and --choose belong to run");
    if (command != "run" && command != "debug" && command != "design" && !line.answer.empty())
        return Usage("--answer belongs to run, debug and design");
    // Zero can stand for "not given" because TakeOption accepts only line numbers from 1.
    if (command != "design" && (line.designLine != 0 || !line.editsFile.empty()))
        return Usage("--line and --edits belong to design");
    if (command != "debug" && !line.commandsFile.empty()) return Usage("--commands belongs to debug");
    if (command == "process") {
        // An empty argument still counts as a word, so the count alone would let process ""
        // through.
        if (rest < 1 || positional[1].empty()) return Usage("process needs a NAME");
        if (rest > 2) return Usage("process takes NAME and at most one PARAMETERS text");
        line.command = THostCommand::Process;
        line.processName = positional[1];
        if (rest == 2) line.parameters = positional[2];
        return line;
    }
    if (command == "info") {
        if (rest != 0) return Usage("info takes no arguments");
        line.command = THostCommand::Info;
        return line;
    }
    if (command == "run") {
        if (rest > 1) return Usage("run takes at most one FILE");
        line.command = THostCommand::Run;
        // An empty FILE ends up the same as none: scriptFile stays empty and RunParameterText
        // leaves out FileName.
        if (rest == 1) line.scriptFile = positional[1];
        return line;
    }
    if (command == "debug") {
        if (rest != 1 || positional[1].empty()) return Usage("debug needs one FILE");
        line.command = THostCommand::Debug;
        line.scriptFile = positional[1];
        return line;
    }
    if (command == "design") {
        if (rest != 1 || positional[1].empty()) return Usage("design needs one FILE");
        if (line.designLine == 0) return Usage("design needs --line N");
        line.command = THostCommand::Design;
        line.scriptFile = positional[1];
        return line;
    }
    if (command == "dap") {
        if (rest != 0) return Usage("dap takes no arguments: the program comes with the launch request");
        line.command = THostCommand::Dap;
        return line;
    }
    if (command == "lsp") {
        if (rest != 0) return Usage("lsp takes no arguments: the documents come with the protocol");
        line.command = THostCommand::Lsp;
        return line;
    }
    return Usage("unknown command " + command);
}

}  // namespace

// Stops at the first mistake or help request from the left: "bogus --help" shows the help, but
// "--bogus x --help" reports the unknown option.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    std::vector<std::string> positional;
    bool runOptions = false;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // Once process and its NAME are collected, the remaining words are taken literally, so a
        // parameter text may begin with "--" or be "--help". "process A:B --help" sends "--help"
        // as parameters, while "process --help" still shows the help. Options for process must
        // therefore stand before NAME.
        const bool processText = positional.size() >= 2 && positional[0] == "process";
        if (IsHelp(argument) && !processText) {
            TCommandLine help;
            help.command = THostCommand::Help;
            return help;
        }
        // Only the first word may be an option-like command; after the command, a text
        // beginning with "--" is an option too.
        if (argument.rfind("--", 0) != 0 || processText) {
            positional.push_back(argument);
            continue;
        }
        // The next argument is the value whatever it looks like, so "--module --help" stores
        // "--help" as the path. Refusing empty values lets empty fields mean "not given". An
        // unknown option at the very end is reported here as lacking a value.
        if (at + 1 >= arguments.size() || arguments[at + 1].empty()) return Usage(argument + " needs a value");
        std::string error;
        if (!TakeOption(line, argument, arguments[at + 1], error)) return Usage(error);
        runOptions = runOptions || IsRunOption(argument);
        // Steps over the value, which would otherwise be read again as a word or an option.
        ++at;
    }
    return WithCommand(std::move(line), positional, runOptions);
}

// With scriptFile "a.bas" and the texts "X=1" and "Y=2 | Z=3" the result is "FileName=a.bas | X=1
// | Y=2 | Z=3". The texts are copied unchanged, without escaping. With no file the first text
// starts the result, so no separator leads.
std::string RunParameterText(const TCommandLine& line) {
    std::string text = line.scriptFile.empty() ? std::string() : "FileName=" + line.scriptFile;
    for (const std::string& parameters : line.runParameters) {
        if (parameters.empty()) continue;
        if (!text.empty()) text += " | ";
        text += parameters;
    }
    return text;
}

// Returns a string literal that lives as long as the program; the caller must not free it. The
// wording is not derived from the checks above, so a changed option or command has to be edited in
// both places.
const char* UsageText() {
    return "usage: macrohost [OPTIONS] run [FILE] [--param 'Name=Value | ...'] [--answer ok|cancel|yes|no]\n"
           "                                  [--choose NAME]\n"
           "       macrohost [OPTIONS] process NAME [PARAMETERS]\n"
           "       macrohost [OPTIONS] info\n"
           "       macrohost [OPTIONS] debug FILE.bas [--commands FILE] [--answer ok|cancel|yes|no]\n"
           "       macrohost [OPTIONS] design FILE --line N [--edits FILE] [--answer ok|cancel]\n"
           "       macrohost [OPTIONS] dap\n"
           "       macrohost lsp\n"
           "       macrohost test [FILE|FOLDER]... [--format human|tap|junit|json] [--output FILE]\n"
           "                      [--filter PATTERN] [--jobs N|auto] [--coverage FILE] [--time-limit SECONDS]\n"
           "       macrohost --help\n"
           "  run      runs a script: sends Macro:RunMacro with FileName=FILE and the --param texts;\n"
           "           box texts go to standard output, status messages to standard error;\n"
           "           exit 0 when no error was shown, 1 when a compile or run-time error was,\n"
           "           or when FILE was not found and no document was chosen in its place\n"
           "  --param  more RunMacro parameters (DesignName, DocumentName, Language, CurrentDocument)\n"
           "  --answer the button every box is answered with (when it has it; else its default)\n"
           "  --choose the document the document browser answers (else asked on a terminal,\n"
           "           else cancelled)\n"
           "  process  sends the process NAME (\"Server:Process\") with the PARAMETERS text in a\n"
           "           65,535-byte buffer and prints what the buffer holds afterwards;\n"
           "           exit 0 when delivered, 1 when not\n"
           "  info     loads the server library and prints what the host sees of it\n"
           "  debug    opens FILE in the editor and debugs it through the server's processes,\n"
           "           one command a line (from --commands FILE, else standard input):\n"
           "             step, next, go, pause, reset, animate   the debugger's processes\n"
           "             break N, clear N, clear all     breakpoints in the editor (lines from 1)\n"
           "             watch [NAME], unwatch [all], window watch|breakpoint\n"
           "             edit N TEXT, list, quit\n"
           "           a commands-file line \"&[N] COMMAND\" is delivered during the Go run the\n"
           "           line before started, at its first (Nth) message pump; on a terminal a\n"
           "           typed line or Ctrl+C (pause) is delivered that way;\n"
           "           exit 0, 1 when an error box was shown\n"
           "  design   opens FILE with the cursor on line N and runs the dialog editor on the block\n"
           "           there; the designer takes the edits of --edits FILE (an empty file: OK), else\n"
           "           asks on the terminal: move N X Y, size N W H, caption N TEXT, field N NAME,\n"
           "           option N VALUE, add KIND X Y W H [TEXT], delete N, undo, list, done, cancel;\n"
           "           --answer answers \"Update Dialog Code?\"; FILE is saved when it changed, and the\n"
           "           block is printed with \"block changed\" or \"block unchanged\"\n"
           "  dap      a Debug Adapter Protocol front on standard input and output: launch names\n"
           "           the program; nothing but the protocol goes to standard output\n"
           "  lsp      a Language Server Protocol front on standard input and output: diagnostics,\n"
           "           completion, definitions, references and rename from the interpreter's compiler;\n"
           "           exit 0 after shutdown and exit, 1 when the client left without them\n"
           "  test     runs the tests of the '@TestModule modules among the files (a folder: its .bas\n"
           "           and .cls files), each in an engine of its own with its fakes; the report on standard\n"
           "           output (--format, into --output FILE), line coverage in lcov's format into\n"
           "           --coverage FILE; exit 0 when all passed, 1 when not\n"
           "OPTIONS\n"
           "  --module  the server library to load (default: Macro beside this program)\n"
           "  --design  a design database (a FOLDER.ddb of documents) to open; repeatable\n"
           "  --current a text file to open in the editor as the current view\n"
           "exit 2: usage, 3: the server library did not load, or an option's file or the file to\n"
           "debug did not open\n";
}

}  // namespace host
