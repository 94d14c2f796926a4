// The words of the language, in one table: the scanner gives every name token its code
// (Kw::None for a plain name) and the parsers test codes, never texts. A reserved word is
// never a variable's or a procedure's name; the other words are keywords only where a
// statement expects them (Step, Text, Binary, ...) and names everywhere else.
#pragma once

#include <cstdint>
#include <string_view>

namespace basic {

// X(code, lower-case text, spelling in messages, reserved)
#define BASIC_KEYWORDS(X)                        \
    /* reserved words */                         \
    X(And, "and", "And", 1)                      \
    X(App, "app", "App", 1)                      \
    X(As, "as", "As", 1)                         \
    X(ByRef, "byref", "ByRef", 1)                \
    X(ByVal, "byval", "ByVal", 1)                \
    X(Call, "call", "Call", 1)                   \
    X(Case, "case", "Case", 1)                   \
    X(Const, "const", "Const", 1)                \
    X(Declare, "declare", "Declare", 1)          \
    X(Dim, "dim", "Dim", 1)                      \
    X(Do, "do", "Do", 1)                         \
    X(Each, "each", "Each", 1)                   \
    X(Else, "else", "Else", 1)                   \
    X(ElseIf, "elseif", "ElseIf", 1)             \
    X(End, "end", "End", 1)                      \
    X(Enum, "enum", "Enum", 1)                   \
    X(Eqv, "eqv", "Eqv", 1)                      \
    X(Erase, "erase", "Erase", 1)                \
    X(Exit, "exit", "Exit", 1)                   \
    X(For, "for", "For", 1)                      \
    X(Function, "function", "Function", 1)       \
    X(Global, "global", "Global", 1)             \
    X(GoSub, "gosub", "GoSub", 1)                \
    X(GoTo, "goto", "GoTo", 1)                   \
    X(If, "if", "If", 1)                         \
    X(Imp, "imp", "Imp", 1)                      \
    X(In, "in", "In", 1)                         \
    X(Is, "is", "Is", 1)                         \
    X(Let, "let", "Let", 1)                      \
    X(Lib, "lib", "Lib", 1)                      \
    X(Like, "like", "Like", 1)                   \
    X(Loop, "loop", "Loop", 1)                   \
    X(Mod, "mod", "Mod", 1)                      \
    X(New, "new", "New", 1)                      \
    X(Next, "next", "Next", 1)                   \
    X(Not, "not", "Not", 1)                      \
    X(Option, "option", "Option", 1)             \
    X(Optional, "optional", "Optional", 1)       \
    X(Or, "or", "Or", 1)                         \
    X(ParamArray, "paramarray", "ParamArray", 1) \
    X(Preserve, "preserve", "Preserve", 1)       \
    X(Print, "print", "Print", 1)                \
    X(Private, "private", "Private", 1)          \
    X(Public, "public", "Public", 1)             \
    X(ReDim, "redim", "ReDim", 1)                \
    X(Rem, "rem", "Rem", 1)                      \
    X(Return, "return", "Return", 1)             \
    X(Select, "select", "Select", 1)             \
    X(Set, "set", "Set", 1)                      \
    X(Static, "static", "Static", 1)             \
    X(Sub, "sub", "Sub", 1)                      \
    X(Then, "then", "Then", 1)                   \
    X(To, "to", "To", 1)                         \
    X(Type, "type", "Type", 1)                   \
    X(Until, "until", "Until", 1)                \
    X(Wend, "wend", "Wend", 1)                   \
    X(While, "while", "While", 1)                \
    X(With, "with", "With", 1)                   \
    X(Xor, "xor", "Xor", 1)                      \
    /* statements whose first word may also be a name */ \
    X(Begin, "begin", "Begin", 0)                \
    X(Close, "close", "Close", 0)                \
    X(Debug, "debug", "Debug", 0)                \
    X(Dialog, "dialog", "Dialog", 0)             \
    X(Err, "err", "Err", 0)                      \
    X(Error, "error", "Error", 0)                \
    X(Get, "get", "Get", 0)                      \
    X(Input, "input", "Input", 0)                \
    X(Line, "line", "Line", 0)                   \
    X(Lock, "lock", "Lock", 0)                   \
    X(LSet, "lset", "LSet", 0)                   \
    X(Mid, "mid", "Mid", 0)                      \
    X(Name, "name", "Name", 0)                   \
    X(On, "on", "On", 0)                         \
    X(Open, "open", "Open", 0)                   \
    X(Put, "put", "Put", 0)                      \
    X(Reset, "reset", "Reset", 0)                \
    X(Resume, "resume", "Resume", 0)             \
    X(RSet, "rset", "RSet", 0)                   \
    X(Seek, "seek", "Seek", 0)                   \
    X(Stop, "stop", "Stop", 0)                   \
    X(Unlock, "unlock", "Unlock", 0)             \
    X(Width, "width", "Width", 0)                \
    X(Write, "write", "Write", 0)                \
    X(DefBool, "defbool", "DefBool", 0)          \
    X(DefByte, "defbyte", "DefByte", 0)          \
    X(DefInt, "defint", "DefInt", 0)             \
    X(DefLng, "deflng", "DefLng", 0)             \
    X(DefCur, "defcur", "DefCur", 0)             \
    X(DefSng, "defsng", "DefSng", 0)             \
    X(DefDbl, "defdbl", "DefDbl", 0)             \
    X(DefDate, "defdate", "DefDate", 0)          \
    X(DefStr, "defstr", "DefStr", 0)             \
    X(DefObj, "defobj", "DefObj", 0)             \
    X(DefVar, "defvar", "DefVar", 0)             \
    /* words inside statements */                \
    X(Access, "access", "Access", 0)             \
    X(Alias, "alias", "Alias", 0)                \
    X(PtrSafe, "ptrsafe", "PtrSafe", 0)          \
    X(Append, "append", "Append", 0)             \
    X(Assert, "assert", "Assert", 0)             \
    X(Base, "base", "Base", 0)                   \
    X(Binary, "binary", "Binary", 0)             \
    X(Compare, "compare", "Compare", 0)          \
    X(Explicit, "explicit", "Explicit", 0)       \
    X(Len, "len", "Len", 0)                      \
    X(Module, "module", "Module", 0)             \
    X(Output, "output", "Output", 0)             \
    X(Random, "random", "Random", 0)             \
    X(Read, "read", "Read", 0)                   \
    X(Shared, "shared", "Shared", 0)             \
    X(Spc, "spc", "Spc", 0)                      \
    X(Step, "step", "Step", 0)                   \
    X(Tab, "tab", "Tab", 0)                      \
    X(Text, "text", "Text", 0)                   \
    X(TypeOf, "typeof", "TypeOf", 0)             \
    /* words that name a value */                \
    X(True, "true", "True", 0)                   \
    X(False, "false", "False", 0)                \
    X(Empty, "empty", "Empty", 0)                \
    X(Null, "null", "Null", 0)                   \
    X(Nothing, "nothing", "Nothing", 0)          \
    /* type and class names */                   \
    X(Any, "any", "Any", 0)                      \
    X(Boolean, "boolean", "Boolean", 0)          \
    X(Byte, "byte", "Byte", 0)                   \
    X(Collection, "collection", "Collection", 0) \
    X(Currency, "currency", "Currency", 0)       \
    X(Date, "date", "Date", 0)                   \
    X(Dictionary, "dictionary", "Dictionary", 0) \
    X(Double, "double", "Double", 0)             \
    X(Integer, "integer", "Integer", 0)          \
    X(Long, "long", "Long", 0)                   \
    X(LongLong, "longlong", "LongLong", 0)       \
    X(LongPtr, "longptr", "LongPtr", 0)          \
    X(Object, "object", "Object", 0)             \
    X(Scripting, "scripting", "Scripting", 0)    \
    X(Single, "single", "Single", 0)             \
    X(String, "string", "String", 0)             \
    X(Variant, "variant", "Variant", 0)          \
    /* the file functions */                     \
    X(Eof, "eof", "EOF", 0)                      \
    X(FreeFile, "freefile", "FreeFile", 0)       \
    X(Loc, "loc", "Loc", 0)                      \
    X(Lof, "lof", "LOF", 0)                      \
    /* the controls of a dialog block */         \
    X(TextBox, "textbox", "TextBox", 0)          \
    X(CheckBox, "checkbox", "CheckBox", 0)       \
    X(OptionGroup, "optiongroup", "OptionGroup", 0) \
    X(OptionButton, "optionbutton", "OptionButton", 0) \
    X(ListBox, "listbox", "ListBox", 0)          \
    X(ComboBox, "combobox", "ComboBox", 0)       \
    X(DropListBox, "droplistbox", "DropListBox", 0) \
    X(GroupBox, "groupbox", "GroupBox", 0)       \
    X(OkButton, "okbutton", "OKButton", 0)       \
    X(CancelButton, "cancelbutton", "CancelButton", 0) \
    X(PushButton, "pushbutton", "PushButton", 0) \
    X(Picture, "picture", "Picture", 0)

// The codes run in table order: And is 1, App 2, Xor, the last reserved word, 59, Begin 60, and so
// on to Picture at 152. Inserting a row shifts the codes of the rows after it, so a number is good
// only within one build. The enum, the info rows and the texts that fill the lookup table expand
// from the same list, which keeps a code and its row in step. The byte-sized type holds values up
// to 255; a list that pushes Count past that does not compile.
enum class Kw : uint8_t {
    // Zero has to stay the code of no word: the lookup table's slots start zeroed, its probe loops
    // take None as the end of a chain, and the loop that fills it starts at 1. A real word with
    // code 0 would look like an empty slot and never be found.
    None = 0,
// Takes the first column alone and adds the comma, so each row becomes one enumerator without a
// value of its own, one more than the row before.
#define BASIC_KW_ENUM(code, text, spelling, reserved) code,
    // Count comes right after these, so it is the number of rows plus one for None: 152 rows make
    // it 153. It is the bound of the loops over the words and of the row index, not a word itself.
    BASIC_KEYWORDS(BASIC_KW_ENUM)
#undef BASIC_KW_ENUM
    Count
};

// The word's code from its lower-case text: Kw::None for a plain name.
Kw KeywordOf(std::string_view lowerName);

// The row of a code: its text, its spelling in messages, whether it is reserved.
struct KeywordInfo {
    // What KeywordOf hashes and compares with the name, which the scanner has already put in lower
    // case; a capital letter here would make the word impossible to find. It needs at least one
    // character, since the hash reads the first, and at most 12, as optionbutton has, or the
    // assertion beside the lookup table stops the build. If two rows had the same text, the
    // earlier would win, being placed first on the same probe chain.
    std::string_view text;
    // Can differ from both the code's name and a simple capitalised text: Eof is spelled EOF and
    // OkButton is OKButton. It points to a string literal, so it stays valid for the whole run and
    // nobody frees it.
    const char* spelling;
    // Comes from the 1 or 0 of the table's last column. A word with 0 still gets its code from the
    // scanner; whether it acts as a keyword or a name is left to the place where it stands.
    bool reserved;
};

// A plain array index, cheap enough for KeywordOf to call on each occupied slot it probes. The
// reference is to static data that is never changed, so callers may keep it.
inline const KeywordInfo& KeywordInfoOf(Kw k) {
    // Built at compile time, with the row for None written by hand in front so that a code is its
    // own index: row 1 is And, row 2 is App.
    static constexpr KeywordInfo kRows[] = {
        {"", "", false},
#define BASIC_KW_ROW(code, text, spelling, reserved) {text, spelling, reserved != 0},
        BASIC_KEYWORDS(BASIC_KW_ROW)
#undef BASIC_KW_ROW
    };
    // Guards the parts not generated from the list: an enumerator added by hand before Count, or a
    // second hand-written row, breaks the match of 153 with 153 and stops the build. It checks the
    // number of rows, not their order.
    static_assert(sizeof kRows / sizeof kRows[0] == static_cast<size_t>(Kw::Count));
    // A Kw can hold any byte, including Count itself, so a value of 153 or more gets row 0 rather
    // than a read past the array. Such a code then looks like a plain name: empty text, empty
    // spelling, not reserved.
    return kRows[static_cast<size_t>(k) < static_cast<size_t>(Kw::Count) ? static_cast<size_t>(k) : 0];
}

// False for Kw::None, so it can be asked of any name's code without a test first. IsKeyword feeds
// it straight from KeywordOf: "dim" gives true, "step" has a code but gives false, and "Dim" gives
// false because the lookup expects lower case.
inline bool IsReserved(Kw k) { return KeywordInfoOf(k).reserved; }
// Never null: a plain name or a code out of range gives an empty string, so a message that needs
// the user's own name must take it from the token instead.
inline const char* KeywordSpelling(Kw k) { return KeywordInfoOf(k).spelling; }

}  // namespace basic
