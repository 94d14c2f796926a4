// What the language server knows of one module: the interpreter's compiler run over the
// text in the mode that keeps its declarations (the host functions' declaration header
// before it, as a script runs), the scanner's tokens, and the questions an editor asks of
// them: problems, outline, folds, the name at a place, its declaration and uses,
// completion, signatures and the kind of every token. Places are 0-based lines of the
// document and byte columns; the server turns them into the protocol's positions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/basic/src/Lexer.h"
#include "platform/basic/src/SymbolIndex.h"

namespace host::lsp {

struct TSpan {
    int line = 0;
    int column = 0;  // bytes
    int length = 0;  // bytes
};

struct TTextEdit {
    TSpan span;
    std::string text;
    int toLine = -1;  // when set, the edit ends at the start of this line instead of at span's end
};

struct TProblem {
    TSpan span;
    std::string message;
    std::string code;  // empty for a compile error
    int severity = 1;  // 1 error, 2 warning, 3 information, 4 hint
    bool unnecessary = false;  // code that does nothing (shown faded)
    std::string fixTitle;
    std::vector<TTextEdit> fix;
};

struct TOutlineItem {
    std::string name;
    std::string detail;
    int kind = 12;  // the protocol's SymbolKind
    int first = 0, last = 0;
    TSpan selection;
    std::vector<TOutlineItem> children;
};

struct TCompletionItem {
    std::string label;
    int kind = 1;  // the protocol's CompletionItemKind
    std::string detail;
    std::string insert;  // empty: the label
};

struct TSignature {
    std::string label;
    std::vector<std::string> params;
    int active = 0;
};

// A token as the model keeps it: the scanner's, without its value, its text pooled.
struct TWord {
    std::string_view text;  // a name lower case, an operator, a literal's text
    uint32_t id = 0;        // of the text in the model's pool
    int line = 0;           // whole-source line
    int column = 0, length = 0;
    basic::Tok kind = basic::Tok::End;
    basic::Kw kw = basic::Kw::None;
    bool reserved = false;
    bool Reserved() const { return reserved; }
};

// What a name denotes. The models of one project's modules compile one text, so their
// targets are the same: a target of one module is looked for in the others.
struct TTarget {
    enum class TKind { None, Symbol, Procedure, Builtin, Member, Module } kind = TKind::None;
    int index = -1;  // the symbol, the procedure, the built-in or the module (in the project's order)
    bool operator==(const TTarget&) const = default;
};

// The kinds of semantic tokens, in the order of the legend the server announces.
enum class TTokenKind { Keyword, Variable, Parameter, Function, String, Number, Operator, Type, Property, EnumMember, Macro, Namespace };
const std::vector<std::string>& TokenKindNames();

struct TKindedSpan {
    TSpan span;
    TTokenKind kind;
};

// A module of a project: its file and its text.
struct TModuleText {
    std::string path;  // empty: unknown
    std::string text;
};

// The modules one program is linked from, as clientbasic FILE... links them (each begun by
// its Attribute VB_Name line), and the one a model is the view of.
struct TProjectText {
    std::vector<TModuleText> modules;
    size_t focus = 0;
    // Declarations every module sees after the host functions' (the objects a test run
    // gives a project with a test module); lines ended by CR LF.
    std::string prelude;
};

// What compiling one text gives (the program without its code, its declarations, its
// errors): the same for each module of one project.
struct TCompiledText {
    std::string source;  // what was compiled, when it is shared
    basic::Program program;
    basic::SymbolIndex index;
    std::vector<basic::Diagnostic> diags;
    std::unordered_map<std::string, std::vector<int>> byName;  // symbols by name, module level first
    std::unordered_map<std::string, int> procByName;
};

// The name of the module a text's first line (after blank lines) names: Attribute VB_Name
// = "Name"; empty when it has no such header.
std::string ModuleHeaderName(std::string_view text);

// ModuleHelp.cpp: one line of help for a library function or a statement's word (lower
// case), or null.
const char* HelpLine(std::string_view name);

class TModuleModel {
public:
    // folder: where the document is (ending in a separator; empty: unknown), where its
    // '$INCLUDE files are looked for first; then as the engine looks for them.
    explicit TModuleModel(const std::string& text, const std::string& folder = {});
    // The view of one module of a project: every module compiled as one program, the
    // answers about the focus module's text (folder: the focus module's). The models of one
    // project's modules share its compile: shared holds it after the first.
    TModuleModel(const TProjectText& project, const std::string& folder, std::shared_ptr<TCompiledText>* shared = nullptr);
    TModuleModel(const TModuleModel&) = delete;
    TModuleModel& operator=(const TModuleModel&) = delete;

    const std::vector<TProblem>& Problems() const { return problems_; }
    std::vector<TOutlineItem> Outline() const;
    // Folding ranges: first and last line.
    std::vector<std::pair<int, int>> Folds() const { return folds_; }

    // The name token at (or ending at) a place, if any.
    const TWord* NameAt(int line, int column) const;
    TTarget Resolve(int line, int column) const;
    std::optional<TSpan> Definition(int line, int column) const;
    // A declaration in an INCLUDEd file: the file and its line (0-based).
    std::optional<std::pair<std::string, int>> IncludedDefinition(int line, int column) const;
    // Markdown text.
    std::string Hover(int line, int column) const;
    std::vector<TSpan> References(int line, int column, bool withDeclaration) const;
    // The edits of renaming the name at the place, or why not.
    bool Rename(int line, int column, const std::string& newName, std::vector<TSpan>& spans, std::string& error) const;
    // The same for a target of this module's project: its declaration here (the first line
    // of this module for the module itself), its uses here, renaming them here.
    std::optional<TSpan> DeclarationSpan(const TTarget& target) const;
    std::vector<TSpan> ReferencesTo(const TTarget& target, bool withDeclaration) const;
    bool RenameTarget(const TTarget& target, const std::string& newName, std::vector<TSpan>& spans, std::string& error) const;
    // The dialog blocks (Begin Dialog ... End Dialog): first and last line.
    std::vector<std::pair<int, int>> DialogBlocks() const;
    // The procedures a host runs in this module (Sub Main), with the span of the name.
    std::vector<std::pair<std::string, TSpan>> RunnableProcedures() const;
    std::vector<TCompletionItem> Complete(int line, int column, const std::string& lineText) const;
    std::optional<TSignature> SignatureAt(int line, int column) const;
    std::vector<TKindedSpan> Kinds() const;
    // ModuleFormat.cpp: the edits that indent every line by its blocks and write the
    // reserved words in their case.
    std::vector<TTextEdit> Format(int tabSize, bool insertSpaces) const;
    // ModuleHints.cpp: the parameter names shown before literal arguments, in these lines.
    std::vector<std::pair<TSpan, std::string>> InlayHints(int firstLine, int lastLine) const;

private:
    struct TProcRange {
        int proc;         // in the program
        int first, last;  // document lines
    };
    // The document's line of a whole-source line; -1 for the header and for included lines.
    int DocLine(int sourceLine) const {
        const int line = sourceLine - headerLines_ - 1;
        if (origins_.empty() || line < 0) return line;
        return line < static_cast<int>(origins_.size()) && origins_[static_cast<size_t>(line)].file < 0
                   ? origins_[static_cast<size_t>(line)].line - 1
                   : -1;
    }
    // Where an included whole-source line comes from: the file, its line (0-based) and the
    // document's line of the directive that brought it in.
    struct TIncluded {
        std::string file;
        int line = 0, directive = 0;
    };
    std::optional<TIncluded> IncludedLine(int sourceLine) const;
    int ProcAt(int line) const;
    const std::string& LineText(int line) const;  // empty past the end
    const TProcRange* RangeAt(int line) const;
    void Assemble(const TProjectText& project, const std::string& folder);
    void Build(const std::string& text, std::shared_ptr<TCompiledText>* shared);
    TTarget ResolveName(const std::string& name, int proc) const;
    TTarget ResolveToken(size_t token) const;
    // A name as the compiler spells it, without this module's own spelling.
    TTarget ResolveExact(const std::string& name, int proc) const;
    // A module-level name written Module.Name.
    TTarget ResolveInModule(const std::string& name, int module) const;
    // Whether the declaration on a whole-source line is one every module sees.
    bool PublicDeclaration(int sourceLine) const;
    // The project's module of this name (lower case), or -1.
    int ModuleNamed(std::string_view name) const;
    // The project's module a whole-source line is in (-1: the header).
    int ModuleOfLine(int sourceLine) const;
    // Whether a name of the program is one this module sees unqualified: not another
    // module's own.
    bool Visible(const std::string& name) const;
    // A target's name as written in the text (lower case, without a module's spelling).
    std::string TargetName(const TTarget& target) const;
    // The text of a whole-source line (of the document, an included file, another module).
    std::string SourceLineText(int sourceLine) const;
    // The token of a declaration: tokens_.size() when there is none in the document.
    size_t DeclarationToken(const TTarget& target) const;
    std::string TypeWord(const basic::DeclaredSymbol& symbol) const;
    std::string ProcSignature(int proc) const;
    std::string BuiltinSignature(int builtin) const;
    std::vector<std::string> ProcParams(int proc) const;
    size_t TokenIndexAt(int line, int column) const;
    // The plain name a With block open at the line names, or empty.
    std::string WithObjectAt(int line) const;
    // The tokens of a document line: [first, last) indices.
    std::pair<size_t, size_t> LineTokens(int line) const;
    void FindProcRanges();
    void FindFolds();
    void Inspect();
    // ModuleInspections.cpp: variables never read, implicit Variants, parameters that
    // could be ByVal; statements after Exit Sub or End that never run.
    void InspectUses(const std::string& eol);
    void InspectUnreachable();
    void InspectDeclares();

    std::string source_;  // the text compiled (empty once built in a project: its compile's)
    size_t docStart_ = 0;  // where the document starts in source_
    std::vector<std::string> header_;  // the lines of the declaration header
    struct TOrigin {
        int file, line, textLine;  // as the engine's directive pass records them
    };
    std::vector<TOrigin> origins_;     // per line after the header, when INCLUDE lines were expanded
    std::vector<std::string> files_;   // the included files
    std::vector<size_t> includedStarts_;  // where the expanded text's lines after its first start
    bool crlf_ = false;                // the document's lines end in CR LF
    int headerLines_ = 0;
    std::shared_ptr<TCompiledText> compiled_;  // this model's, or its project's
    basic::Program* program_ = nullptr;
    basic::SymbolIndex* index_ = nullptr;
    std::vector<basic::Diagnostic> diags_;
    std::vector<TWord> tokens_;  // of the document only (header tokens dropped)
    std::unordered_map<std::string, uint32_t> pool_;  // the texts of tokens_ and their ids
    // Of each line of many tokens, the first two name tokens of each text (by text id).
    mutable std::unordered_map<int, std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>>> longLines_;
    std::vector<std::string> lines_;    // of the document
    std::vector<TProcRange> procs_;  // in source order
    std::vector<std::pair<int, int>> folds_;
    std::vector<TProblem> problems_;
    bool explicit_ = false;
    // A project of several modules: their names as written and lower case, in order, the
    // whole-source line each starts on, and the focus module's index (-1: one module alone).
    std::vector<std::string> moduleNames_, moduleLower_;
    std::vector<int> moduleStarts_;
    int focus_ = -1;
    size_t focusBegin_ = 0, focusLength_ = 0;  // the focus module's text in source_ (several modules)
};

}  // namespace host::lsp
