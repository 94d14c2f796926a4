/*
 * Finds the tests in Basic source text without running it, by reading annotations in comments and
 * the header lines of procedures. DiscoverTests gives each module a TModuleReader of its own, and
 * they add to one shared TTestDiscovery. The reader goes through the logical lines in order:
 * annotations are checked and held as pending until a procedure header claims them, and procedure
 * bodies are skipped up to their end line. What cannot be used becomes a diagnostic with its file
 * and line, and reading goes on. Modules without '@TestModule can add diagnostics and left-out
 * procedures, but no tests.
 */
#include "platform/host/test/TestDiscovery.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <optional>

#include "platform/basic/src/Lexer.h"
#include "platform/os/AsciiText.h"

namespace host::test {
namespace {

struct TLogicalLine {
    int line;          // its first physical line, from 1
    std::string text;  // continuation lines joined
};

// The underscore must be the last character that is not blank and must follow a blank or begin the
// line: "x = 1 + _" continues, while "total_" is a name and does not.
bool EndsWithContinuation(const std::string& line) {
    size_t end = line.find_last_not_of(" \t");
    if (end == std::string::npos || line[end] != '_') return false;
    return end == 0 || line[end - 1] == ' ' || line[end - 1] == '\t';
}

std::vector<TLogicalLine> LogicalLines(const std::string& text) {
    std::vector<TLogicalLine> lines;
    bool continues = false;
    int number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        ++number;
        if (continues) {
            std::string& joined = lines.back().text;
            joined.erase(joined.find_last_not_of(" \t"));  // drops the "_"
            joined += line;
        } else {
            lines.push_back({number, line});
        }
        // Looks at the joined text, so a statement can go on over more than two lines.
        continues = EndsWithContinuation(lines.back().text);
        if (end == text.size()) break;
        // CR LF counts as one line break, a lone CR or LF as one too; otherwise line numbers would
        // drift in files with Windows line ends.
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string TrimLeft(const std::string& s) {
    const size_t k = s.find_first_not_of(" \t");
    return k == std::string::npos ? std::string() : s.substr(k);
}

// An annotation: '@Name or '@Name(arguments), and what follows it on the line.
struct TAnnotation {
    std::string name;  // lower case
    std::string spelling;
    bool hasArguments = false;
    std::string arguments;  // between the parentheses
    std::string error;      // why the line is no annotation that can be read
    int line = 0;
};

// Takes the text after '@ apart without judging whether the name is known. From TestCase("a)", 2)
// ' note it reads the name testcase and the arguments "a)", 2, and lets the trailing comment pass.
// Problems go into error, for the caller to report, with line set in either case.
TAnnotation ReadAnnotation(const std::string& afterAt, int line) {
    TAnnotation a;
    a.line = line;
    size_t k = 0;
    while (k < afterAt.size() && (std::isalnum(static_cast<unsigned char>(afterAt[k])) || afterAt[k] == '_')) ++k;
    a.spelling = afterAt.substr(0, k);
    a.name = os::Lower(a.spelling);
    if (a.name.empty()) {
        a.error = "an annotation needs a name after '@";
        return a;
    }
    while (k < afterAt.size() && (afterAt[k] == ' ' || afterAt[k] == '\t')) ++k;
    if (k < afterAt.size() && afterAt[k] == '(') {
        a.hasArguments = true;
        bool quoted = false;
        size_t close = std::string::npos;
        for (size_t i = k + 1; i < afterAt.size(); ++i) {
            // A parenthesis inside a string does not close the list. A doubled quote within a
            // string flips the flag twice and so leaves it unchanged.
            if (afterAt[i] == '"') quoted = !quoted;
            else if (afterAt[i] == ')' && !quoted) {
                close = i;
                break;
            }
        }
        if (close == std::string::npos) {
            a.error = "'@" + a.spelling + "( has no closing parenthesis";
            return a;
        }
        a.arguments = afterAt.substr(k + 1, close - k - 1);
        k = close + 1;
    }
    const std::string rest = TrimLeft(afterAt.substr(k));
    // Words after the name without parentheses are the inspection names of '@Ignore as
    // code inspections use it; anything else after the parentheses is not understood.
    if (!rest.empty() && rest[0] != '\'' && (a.hasArguments || a.name != "ignore"))
        a.error = "'@" + a.spelling + " is followed by text that is no part of it: " + rest;
    return a;
}

// The arguments of an annotation as literals: numbers, strings, True and False, dates,
// Empty and Null, each with an optional sign. Empty optional when one is anything else.
struct TLiteral {
    basic::Tok kind;
    basic::Value value;
    std::string text;
};

// An empty vector means there were no arguments, an empty optional that they are not all literals.
// For -1, "a" the minus is read first and the 1 negated, then the comma leads on to the string,
// giving two literals. A trailing comma fails, since the next turn finds no literal.
std::optional<std::vector<TLiteral>> Literals(const std::string& arguments) {
    std::vector<TLiteral> out;
    if (TrimLeft(arguments).empty()) return out;
    const std::vector<basic::Token> toks = basic::Scan(arguments);
    size_t k = 0;
    // Relies on the scanner closing its list with a Newline or End token; the checks for a literal
    // and a comma refuse both, so k does not run past them.
    auto atEnd = [&] { return toks[k].kind == basic::Tok::Newline || toks[k].kind == basic::Tok::End; };
    for (;;) {
        bool negative = false;
        if (toks[k].kind == basic::Tok::Op && (toks[k].text == "-" || toks[k].text == "+")) {
            negative = toks[k].text == "-";
            ++k;
        }
        const basic::Token& t = toks[k];
        const bool word = t.kind == basic::Tok::Name &&
                          (t.kw == basic::Kw::True || t.kw == basic::Kw::False || t.kw == basic::Kw::Empty ||
                           t.kw == basic::Kw::Null);
        if (t.kind != basic::Tok::Number && t.kind != basic::Tok::String && !word) return std::nullopt;
        if (negative && t.kind != basic::Tok::Number) return std::nullopt;
        // The text is the token's own, so a negated number has its sign in value but not in text.
        TLiteral literal{t.kind, t.value, t.text};
        if (negative) {
            basic::Value v;
            if (basic::Negate(t.value, v) != basic::Err::None) return std::nullopt;
            literal.value = v;
        }
        out.push_back(literal);
        ++k;
        if (atEnd()) return out;
        if (toks[k].kind != basic::Tok::Op || toks[k].text != ",") return std::nullopt;
        ++k;
    }
}

// A procedure's first line: [Public | Private | Friend | Static]... Sub | Function |
// Property Get|Let|Set Name [(parameters)].
struct THeader {
    std::string name;
    bool isSub = false;
    bool isProperty = false;
    bool isPrivate = false;
    int parameters = 0;
    int required = 0;
    bool paramArray = false;
};

// An empty optional means the line begins no procedure. Leading modifiers are skipped first, then
// the next word decides: in "Public x As Long" that word is x, so a declaration is turned away.
// Without a parenthesis after the name the procedure has no parameters.
std::optional<THeader> ReadHeader(const std::string& code) {
    const std::vector<basic::Token> toks = basic::Scan(code);
    THeader h;
    size_t k = 0;
    for (;; ++k) {
        const basic::Token& t = toks[k];
        if (t.kind != basic::Tok::Name) return std::nullopt;
        if (t.kw == basic::Kw::Public || t.kw == basic::Kw::Static || t.text == "friend") continue;
        if (t.kw == basic::Kw::Private) {
            h.isPrivate = true;
            continue;
        }
        break;
    }
    const basic::Token& what = toks[k];
    if (what.kw == basic::Kw::Sub) h.isSub = true;
    else if (what.text == "property") h.isProperty = true;
    else if (what.kw != basic::Kw::Function) return std::nullopt;
    ++k;
    if (h.isProperty) {
        if (toks[k].kind != basic::Tok::Name) return std::nullopt;
        ++k;  // Get, Let or Set
    }
    if (toks[k].kind != basic::Tok::Name) return std::nullopt;
    // The spelling as written is preferred, for messages and for the call; the token's text serves
    // when the scanner recorded no spelling.
    h.name = toks[k].spelling.empty() ? toks[k].text.str() : toks[k].spelling.str();
    ++k;
    if (toks[k].kind != basic::Tok::Op || toks[k].text != "(") return h;
    ++k;
    int depth = 1;
    bool any = false, optional = false;
    for (; toks[k].kind != basic::Tok::End && depth > 0; ++k) {
        const basic::Token& t = toks[k];
        if (t.kind == basic::Tok::Op && t.text == "(") ++depth;
        else if (t.kind == basic::Tok::Op && t.text == ")") --depth;
        // A parameter ends at a comma on the outer level or at the closing parenthesis, so the
        // parentheses of an array parameter or a default value do not split it. For (x, Optional
        // y) the comma counts x as required, and the closing parenthesis counts y as a parameter
        // but not a required one. With () nothing was seen, so nothing is counted.
        if (depth == 0 || (depth == 1 && t.kind == basic::Tok::Op && t.text == ",")) {
            if (any) {
                ++h.parameters;
                if (!optional) ++h.required;
            }
            any = optional = false;
            continue;
        }
        // Only a parameter's first word can mark it as Optional or ParamArray. A ParamArray counts
        // as optional, since a call may leave it empty.
        if (!any && t.kw == basic::Kw::Optional) optional = true;
        if (!any && t.kw == basic::Kw::ParamArray) h.paramArray = optional = true;
        any = true;
    }
    return h;
}

// The word must be given in lower case. The character after it must be a blank or the end of the
// line, so "Remark" is not taken for "rem".
bool FirstWordIs(const std::string& code, const char* word) {
    const size_t n = std::char_traits<char>::length(word);
    if (code.size() < n || os::Lower(code.substr(0, n)) != word) return false;
    return code.size() == n || code[n] == ' ' || code[n] == '\t';
}

// The second word is needed because End alone, End If and End With can stand inside a body. More
// than two tokens are asked for as the list's closing token counts as well.
bool IsProcedureEnd(const std::string& code) {
    const std::vector<basic::Token> toks = basic::Scan(code);
    return toks.size() > 2 && toks[0].kw == basic::Kw::End && toks[1].kind == basic::Tok::Name &&
           (toks[1].kw == basic::Kw::Sub || toks[1].kw == basic::Kw::Function || toks[1].text == "property");
}

// A procedure written on one line (Sub A(): End Sub).
bool EndsOnItsLine(const std::string& code) {
    const std::vector<basic::Token> toks = basic::Scan(code);
    for (size_t k = 0; k + 1 < toks.size(); ++k)
        if (toks[k].kw == basic::Kw::End && toks[k + 1].kind == basic::Tok::Name &&
            (toks[k + 1].kw == basic::Kw::Sub || toks[k + 1].kw == basic::Kw::Function || toks[k + 1].text == "property"))
            return true;
    return false;
}

// Annotations of other tools, accepted and left alone.
bool IsOtherToolsAnnotation(const std::string& name) {
    static const char* const names[] = {"folder", "description", "moduledescription", "ignoremodule", "exposed",
                                        "predeclaredid", "obsolete", "interface", "variabledescription",
                                        "defaultmember", "enumerator", "memberattribute", "moduleattribute",
                                        "entrypoint", "notrecommended"};
    return std::find_if(std::begin(names), std::end(names), [&](const char* n) { return name == n; }) != std::end(names);
}

bool IsProcedureAnnotation(const std::string& name) {
    return name == "testmethod" || name == "testcase" || name == "expectederror" || name == "ignore" ||
           name == "moduleinitialize" || name == "modulecleanup" || name == "testinitialize" || name == "testcleanup";
}

// Cuts at the last dot, so "src/My.Tests.bas" gives "My.Tests"; a name that begins with its only
// dot is kept whole.
std::string FileStem(const std::string& file) {
    std::string name = file;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Reads one module.
class TModuleReader {
public:
    // Both references are kept, so the source and the discovery must outlive the reader. A reader
    // holds the state of one module and is meant for a single Read.
    TModuleReader(const TModuleSource& source, TTestDiscovery& out) : source_(source), out_(out) {}

    void Read() {
        module_.name = ModuleNameOf(source_);
        module_.file = source_.file;
        for (const TLogicalLine& l : LogicalLines(source_.text)) Line(l);
        // Annotations still pending after the last line have no procedure left to claim them.
        for (const TAnnotation& a : pending_) Report(a.line, "'@" + a.spelling + " is not followed by a procedure");
        // Decided after the whole text is read, because '@TestModule is known to be absent only
        // then.
        if (!isTestModule_) {
            for (const TAnnotation& a : procedureAnnotationsOutside_)
                Report(a.line, "'@" + a.spelling + " stands in " + module_.name +
                                   ", which is no test module (it has no '@TestModule line)");
            return;
        }
        out_.modules.push_back(std::move(module_));
    }

private:
    const TModuleSource& source_;
    TTestDiscovery& out_;
    TTestModule module_;
    bool isTestModule_ = false;
    // True from a header line to its end line; until then no header or annotation is looked for.
    bool inProcedure_ = false;
    int leavingOutFrom_ = 0;  // the header of the procedure being left out, or 0
    // Annotations read since the last procedure or other code line, already checked by
    // CheckArguments.
    std::vector<TAnnotation> pending_;
    std::vector<TAnnotation> procedureAnnotationsOutside_;
    std::vector<std::pair<std::string, int>> seen_;  // procedures (lower case) and their lines

    void Report(int line, std::string message) { out_.diagnostics.push_back({source_.file, line, std::move(message)}); }

    // Sorts one logical line by the reader's state. Blank lines, comments, Rem and Attribute lines
    // return early and so may stand between an annotation and its procedure; other code there
    // breaks the link and has the pending annotations reported.
    void Line(const TLogicalLine& l) {
        const std::string t = TrimLeft(l.text);
        if (t.empty()) return;
        if (t[0] == '\'') {
            if (t.size() > 1 && t[1] == '@' && !inProcedure_) Annotation(ReadAnnotation(t.substr(2), l.line));
            return;
        }
        if (FirstWordIs(t, "rem") || FirstWordIs(t, "attribute")) return;
        if (inProcedure_) {
            if (!IsProcedureEnd(t)) return;
            inProcedure_ = false;
            // The range runs from the header of the repeated procedure to its end line. The marker
            // is then reset, or the next procedure would be left out as well.
            if (leavingOutFrom_ > 0) out_.leftOut.push_back({source_.file, leavingOutFrom_, l.line});
            leavingOutFrom_ = 0;
            return;
        }
        if (std::optional<THeader> h = ReadHeader(t)) {
            inProcedure_ = !EndsOnItsLine(t);
            // Procedure may set leavingOutFrom_, so a procedure written on one line can be closed
            // only after this call; longer ones are closed at their end line.
            Procedure(*h, l.line);
            if (!inProcedure_ && leavingOutFrom_ > 0) out_.leftOut.push_back({source_.file, leavingOutFrom_, l.line});
            if (!inProcedure_) leavingOutFrom_ = 0;
            return;
        }
        for (const TAnnotation& a : pending_) Report(a.line, "'@" + a.spelling + " is not followed by a procedure");
        pending_.clear();
    }

    void Annotation(TAnnotation a) {
        if (!a.error.empty()) {
            Report(a.line, a.error);
            return;
        }
        if (a.name == "testmodule") {
            if (a.hasArguments) Report(a.line, "'@TestModule takes no arguments");
            // The first '@TestModule line is the one kept; a repeated one changes nothing.
            if (!isTestModule_) module_.line = a.line;
            isTestModule_ = true;
            return;
        }
        if (IsOtherToolsAnnotation(a.name)) return;
        if (!IsProcedureAnnotation(a.name)) {
            Report(a.line, "'@" + a.spelling + " is no test annotation (TestModule, TestMethod, TestCase, ExpectedError, "
                           "Ignore, ModuleInitialize, ModuleCleanup, TestInitialize, TestCleanup)");
            return;
        }
        // Checking here reports a bad annotation at its own line and keeps it out of pending_, so
        // Procedure can read the arguments again without testing them.
        if (std::string why = CheckArguments(a); !why.empty()) {
            Report(a.line, why);
            return;
        }
        pending_.push_back(std::move(a));
    }

    // Why an annotation's arguments are not what it takes; empty when they are.
    static std::string CheckArguments(const TAnnotation& a) {
        const std::optional<std::vector<TLiteral>> args = Literals(a.arguments);
        const std::string what = "'@" + a.spelling;
        if (!args) return what + "(" + a.arguments + "): its arguments must be literals (numbers, strings, True, False, dates)";
        const size_t n = args->size();
        auto isString = [&](size_t k) { return (*args)[k].kind == basic::Tok::String; };
        if (a.name == "testmethod") {
            if (n > 1 || (n == 1 && !isString(0))) return what + " takes at most one category, a string: '@TestMethod(\"Category\")";
        } else if (a.name == "ignore") {
            if (n > 1 || (n == 1 && !isString(0))) return what + " takes at most one reason, a string: '@Ignore(\"why\")";
        } else if (a.name == "expectederror") {
            int32_t number = 0;
            // The count is tested first, so the index is valid. The number must also convert to a
            // Long, as the same conversion in Procedure ignores its result.
            if (n != 1 || (*args)[0].kind != basic::Tok::Number || basic::ToLong((*args)[0].value, number) != basic::Err::None)
                return what + " takes one error number: '@ExpectedError(9)";
        } else if (a.name == "testcase") {
            if (!a.hasArguments || n == 0) return what + " takes the test's arguments: '@TestCase(1, 2, 3)";
        } else if (a.hasArguments) {
            return what + " takes no arguments";
        }
        return {};
    }

    // Claims the pending annotations for one procedure and decides whether it is a test. Fixture
    // annotations fill the module's slots; the others build up a TDiscoveredTest, which is stored
    // only if something marked it as a test.
    void Procedure(const THeader& h, int line) {
        std::vector<TAnnotation> annotations;
        // The swap empties pending_ on every path, so annotations cannot pass to the following
        // procedure when this one is refused.
        annotations.swap(pending_);
        const std::string lower = os::Lower(h.name);
        // Names are compared in lower case, as Basic does not tell Add from ADD. This comes before
        // the test module check, so repeats are left out of ordinary modules too.
        for (const auto& [name, at] : seen_)
            if (name == lower) {
                Report(line, "two procedures are named " + h.name + " in " + module_.name + " (lines " + std::to_string(at) +
                                 " and " + std::to_string(line) + "): the second is left out of the run");
                leavingOutFrom_ = line;
                return;
            }
        seen_.emplace_back(lower, line);
        if (!isTestModule_) {
            for (TAnnotation& a : annotations) procedureAnnotationsOutside_.push_back(std::move(a));
            return;
        }
        TDiscoveredTest test;
        test.procedure = h.name;
        test.line = line;
        // A Sub that is not Private and is named like Test_Add is a test without any annotation.
        // Otherwise '@TestMethod or an accepted '@TestCase has to mark it, and those do not ask
        // whether it is Private.
        bool marked = !h.isPrivate && h.isSub && lower.rfind("test_", 0) == 0;
        for (const TAnnotation& a : annotations) {
            if (a.name == "moduleinitialize" || a.name == "modulecleanup" || a.name == "testinitialize" || a.name == "testcleanup") {
                Fixture(a, h);
                continue;
            }
            if (h.isProperty) {
                Report(a.line, "'@" + a.spelling + " stands on a Property procedure, which cannot be a test");
                continue;
            }
            // Dereferenced without a check because only annotations whose arguments passed
            // CheckArguments reach pending_.
            const std::vector<TLiteral> args = *Literals(a.arguments);
            if (a.name == "testmethod") {
                marked = true;
                if (!args.empty()) test.category = args[0].text;
            } else if (a.name == "ignore") {
                test.ignored = true;
                if (!args.empty()) test.ignoreReason = args[0].text;
            } else if (a.name == "expectederror") {
                test.expectsError = true;
                basic::ToLong(args[0].value, test.expectedError);
            } else if (a.name == "testcase") {
                const int given = static_cast<int>(args.size());
                // With one required parameter out of two, rows of one or two arguments fit, and
                // rows of none or three are reported. A ParamArray lifts the upper limit. A
                // refused row is skipped and the remaining rows still count.
                if (given < h.required || (given > h.parameters && !h.paramArray)) {
                    Report(a.line, "'@TestCase(" + a.arguments + ") gives " + std::to_string(given) + " arguments; " + h.name +
                                       " takes " + ParameterCount(h));
                    continue;
                }
                test.rows.push_back({TrimLeft(a.arguments), a.line});
                marked = true;
            }
        }
        // Ordinary helper procedures end here without a message; '@Ignore or '@ExpectedError alone
        // does not make a test.
        if (!marked) return;
        // Parameters that are all optional need no row, since the plain call works.
        if (h.required > 0 && test.rows.empty()) {
            Report(line, h.name + " takes arguments but has no '@TestCase row to call it with");
            return;
        }
        module_.tests.push_back(std::move(test));
    }

    // One required parameter out of three reads "1 to 3"; with a ParamArray it reads "1 or more".
    static std::string ParameterCount(const THeader& h) {
        if (h.paramArray) return std::to_string(h.required) + " or more";
        if (h.required == h.parameters) return std::to_string(h.parameters);
        return std::to_string(h.required) + " to " + std::to_string(h.parameters);
    }

    // Stores the procedure's name in the slot for its kind. The last slot is taken without a test,
    // so the caller must pass one of the four fixture annotations.
    void Fixture(const TAnnotation& a, const THeader& h) {
        std::string* slot = a.name == "moduleinitialize" ? &module_.moduleInitialize
                          : a.name == "modulecleanup"    ? &module_.moduleCleanup
                          : a.name == "testinitialize"   ? &module_.testInitialize
                                                         : &module_.testCleanup;
        // Fixtures are called by name alone, so nothing may be required; optional parameters are
        // accepted.
        if (!h.isSub || h.required > 0) {
            Report(a.line, "'@" + a.spelling + " must stand on a Sub without arguments; " + h.name + " is not one");
            return;
        }
        // The first procedure keeps the slot and the later one is reported.
        if (!slot->empty()) {
            Report(a.line, "'@" + a.spelling + " stands on " + h.name + " and on " + *slot + ": a module has one; " + h.name +
                               " is not used");
            return;
        }
        *slot = h.name;
    }
};

}  // namespace

// Takes the name from the Attribute VB_Name line, or else from the file name, so "src/Tests.bas"
// without that line is Tests. The search ends at the first line of code, which keeps it to the
// header.
std::string ModuleNameOf(const TModuleSource& module) {
    for (const TLogicalLine& l : LogicalLines(module.text)) {
        const std::vector<basic::Token> toks = basic::Scan(l.text);
        if (toks.size() >= 4 && toks[0].kind == basic::Tok::Name && toks[0].text == "attribute" &&
            toks[1].kind == basic::Tok::Name && toks[1].text == "vb_name" && toks[2].kind == basic::Tok::Op &&
            toks[2].text == "=" && toks[3].kind == basic::Tok::String)
            return toks[3].text;
        const std::string t = TrimLeft(l.text);
        if (!t.empty() && t[0] != '\'' && !FirstWordIs(t, "attribute") && !FirstWordIs(t, "version"))
            break;  // the header stands before the code
    }
    return FileStem(module.file);
}

// A debug session's objects module is built from this text while globals are initialised; a string
// literal is ready by then, whichever source file is initialised first.
const char* TestObjectDeclarations() { return "Public Assert As Object\r\nPublic Fakes As Object\r\n"; }

TTestDiscovery DiscoverTests(const std::vector<TModuleSource>& modules) {
    TTestDiscovery out;
    // Modules are read in the order given, which sets the order of out.modules. That list holds
    // test modules only, so its indexes differ from those of the sources.
    for (const TModuleSource& m : modules) TModuleReader(m, out).Read();
    return out;
}

}  // namespace host::test
