/*
 * Builds a model of one BASIC module, the document, and answers an editor's questions about it,
 * from hover and completion to rename. Assemble joins the declaration header, the project's
 * modules and their included files into one source text and records line origins; Build then
 * compiles that text, keeps the document's tokens and derives procedure ranges, folds and
 * problems. A query turns a position into a token, the token into a TTarget, and the target into
 * text or spans. Source lines count from 1 in the joined text, document lines from 0; DocLine
 * converts, negative meaning outside the document.
 */
#include "platform/host/lsp/ModuleModel.h"
#include "platform/host/lsp/ModelTokens.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/basic/src/Builtins.h"
#include "platform/basic/src/Compiler.h"
#include "platform/basic/src/ModuleLinker.h"
#include "platform/basic/src/ObjectMembers.h"
#include "src/engine/EnableErrors.h"
#include "src/engine/EnableSource.h"
#include "src/runtime/ClientBasicHeader.h"

namespace host::lsp {

using basic::DeclaredSymbol;
using basic::Kw;
using basic::Tok;

namespace {

using SymKind = DeclaredSymbol::Kind;

// Names are compared in lower case throughout, and this makes them so byte by byte. The cast to
// unsigned char is needed because std::tolower is undefined for the negative values a plain char
// may hold.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Cuts blanks and tabs at both ends; CR and LF stay. Text of blanks alone gives an empty string.
std::string Trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

std::vector<std::string> SplitLines(const std::string& text) {
    // Starts with one empty line, so the result is never empty: an empty text gives one line, and
    // a text that ends in a break gives an empty last line after it.
    std::vector<std::string> lines(1);
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\r' || c == '\n') {
            // CR LF is one break: the LF is stepped over here, or each such line would be followed
            // by an empty one.
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}


// The parameters of a declaration line as written: the texts between the commas of its
// first parenthesised list after the name.
std::vector<std::string> ParamsOfLine(std::string_view line, std::string_view name) {
    // The name is found in any case and the parenthesis only after it. No name or no parenthesis
    // gives an empty list.
    const std::string lower = Lower(line);
    size_t at = lower.find(Lower(name));
    if (at == std::string::npos) return {};
    size_t open = line.find('(', at);
    if (open == std::string::npos) return {};
    std::vector<std::string> params;
    std::string item;
    int depth = 0;
    for (size_t k = open + 1; k < line.size(); ++k) {
        const char c = line[k];
        if (c == '(') ++depth;
        // A closing parenthesis at depth 0 ends the list; a nested one only lowers the depth. For
        // Sub F(a(), b) the pair after a raises depth to 1 and brings it back to 0, the comma then
        // cuts off a(), and the last parenthesis stops the loop with b in item.
        if (c == ')' && depth-- == 0) break;
        if (c == ',' && depth == 0) {
            params.push_back(Trimmed(item));
            item.clear();
            continue;
        }
        item += c;
    }
    // The last item has no comma after it. F() gives no parameters, because the item is blank and
    // nothing was pushed, but F(a, ) gives two, the second empty, so positions agree with the
    // commas SignatureAt counts.
    if (!Trimmed(item).empty() || !params.empty()) params.push_back(Trimmed(item));
    return params;
}

const char* KindWord(SymKind kind) {
    switch (kind) {
        case SymKind::Constant: return "constant";
        case SymKind::Parameter: return "parameter";
        case SymKind::EnumMember: return "enum member";
        case SymKind::Type: return "type";
        case SymKind::Field: return "field";
        default: return "variable";
    }
}

// Bytes from 0x80 up count as letters, so a multi-byte character in a name stays whole when a line
// is walked byte by byte.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }

}  // namespace

// Reads the name from a line such as Attribute VB_Name = "Tools", which must be the first text of
// the module; this one gives Tools, in the case written. Blanks between the words are free and
// their case is ignored. Anything else, an empty name or a quote not closed on its line gives an
// empty string, which callers take as no name.
std::string ModuleHeaderName(std::string_view text) {
    size_t k = text.find_first_not_of(" \t\r\n");
    auto word = [&](std::string_view w) {
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
        if (text.size() - k < w.size() || Lower(text.substr(k, w.size())) != w) return false;
        k += w.size();
        return true;
    };
    // Each call of word moves k past what it matched, so the order here is the reading order. The
    // npos test must come first: with k at npos, substr could be called past the end, which
    // throws.
    if (k == std::string_view::npos || !word("attribute") || !word("vb_name") || !word("=") || !word("\"")) return {};
    const size_t end = text.find_first_of("\"\r\n", k);
    if (end == std::string_view::npos || text[end] != '"' || end == k) return {};
    return std::string(text.substr(k, end - k));
}

const std::vector<std::string>& TokenKindNames() {
    static const std::vector<std::string> kNames = {"keyword", "variable", "parameter", "function", "string", "number",
                                                     "operator", "type", "property", "enumMember", "macro", "namespace"};
    return kNames;
}

namespace {

// The text with its '$INCLUDE lines expanded as the engine expands them (the document's
// folder first, then the host's include folder), or nothing when it has none or one fails.
// Whether every file the text's own directives may name is a plain file: the protocol's
// standard input, a device or a pipe named there would be read (or waited on) instead.
bool PlainIncludes(const std::string& text, const std::vector<std::string>& folders) {
    for (const std::string& line : SplitLines(text)) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, 2, "'$") != 0) continue;
        const std::vector<std::string> words = enable::SplitDirective(line.substr(start + 2));
        if (words.size() < 2) continue;
        const size_t slash = words[1].find_last_of("\\/");
        const std::string last = slash == std::string::npos ? words[1] : words[1].substr(slash + 1);
        std::vector<std::string> candidates = {words[1]};
        for (const std::string& folder : folders) candidates.push_back(folder + last);
        for (const std::string& candidate : candidates) {
            // The error_code overloads keep a path that cannot be examined from throwing. A file
            // that does not exist passes, since there is nothing to read or wait on; one that
            // exists and is no regular file refuses the whole text.
            std::error_code error;
            if (std::filesystem::exists(candidate, error) && !std::filesystem::is_regular_file(candidate, error)) return false;
        }
    }
    return true;
}

// Whether "$include" stands anywhere in the text, in any case (no copy of the text made).
bool HasIncludeWord(std::string_view text) {
    static constexpr std::string_view word = "include";
    // A quick test ahead of the costlier expansion. It does not ask for the apostrophe, so a match
    // inside a string passes too and costs no more than an attempt to expand.
    for (size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', at + 1)) {
        // Too few characters after this dollar sign means too few after the later ones, so the
        // search stops. The test also keeps the index below inside the text.
        if (text.size() - at - 1 < word.size()) return false;
        size_t k = 0;
        while (k < word.size() && std::tolower(static_cast<unsigned char>(text[at + 1 + k])) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

// The lines of a text that ends in a line break (CR LF, LF or CR alone each end one).
int CountLines(std::string_view text) {
    // CR LF is counted once, at its LF, so a, CR LF, b, CR gives 2. Text after the last break is
    // not counted, which is why Assemble ends a body with a break before it asks.
    int n = 0;
    for (size_t k = 0; k < text.size(); ++k)
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n'))) ++n;
    return n;
}

// Gives nothing when the text has no include word, when a directive names something other than a
// regular file, or when expansion fails with both folders. Callers then go on with the text as
// written, its directive lines in place.
std::optional<enable::TExpandedText> Expanded(const std::string& text, const std::string& folder) {
    if (!HasIncludeWord(text)) return std::nullopt;
    if (!PlainIncludes(text, {folder, enable::HostIncludeFolder()})) return std::nullopt;
    for (const std::string& where : {folder, enable::HostIncludeFolder()}) {
        if (where.empty()) continue;
        // A failed expansion is no error here: the exception is dropped and the next folder tried.
        // The whole text is expanded with one folder at a time, so the first that succeeds decides
        // the result.
        try {
            return enable::ExpandDirectives(text, where);
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

}  // namespace

// A document by itself is handled as a project of one unnamed module. With no shared compile the
// model keeps its own program and source text. Assemble must run before Build, which compiles
// source_ and reads the line origins.
TModuleModel::TModuleModel(const std::string& text, const std::string& folder) {
    TProjectText alone;
    alone.modules.push_back({std::string(), text});
    Assemble(alone, folder);
    Build(text, nullptr);
}

TModuleModel::TModuleModel(const TProjectText& project, const std::string& folder, std::shared_ptr<TCompiledText>* shared) {
    if (project.modules.empty() || project.focus >= project.modules.size()) {
        // An empty project, or a focus past its end, becomes a model of one empty module. Assemble
        // can therefore index the modules by focus without a check.
        Assemble({{{std::string(), std::string()}}, 0}, folder);
        Build({}, nullptr);
        return;
    }
    Assemble(project, folder);
    // Build gets the focus module as written, not expanded, because document lines and columns
    // refer to that text.
    Build(project.modules[project.focus].text, shared);
}

void TModuleModel::Assemble(const TProjectText& project, const std::string& folder) {
    std::string header = clientbasic::DeclarationHeader();
    // Breaks at the end of the prelude are cut, since the one before the document is added below.
    // In a prelude of breaks alone no other character is found; npos + 1 wraps to 0 and nothing of
    // it is kept.
    if (!project.prelude.empty()) header += "\r\n" + project.prelude.substr(0, project.prelude.find_last_not_of("\r\n") + 1);
    headerLines_ = 1;
    for (size_t k = 0; k + 1 < header.size(); ++k)
        if (header[k] == '\r' && header[k + 1] == '\n') ++headerLines_;
    // Offset in source_ of the first character after the header, the 2 being the CR LF between
    // them. The offsets in includedStarts_ are counted from here.
    docStart_ = header.size() + 2;
    header_ = SplitLines(header);
    const std::string& text = project.modules[project.focus].text;
    crlf_ = text.find("\r\n") != std::string::npos;
    // For one module origins_ is filled only when an include was expanded. Left empty, it makes
    // IncludedLine answer nothing for every line.
    if (project.modules.size() == 1) {
        if (std::optional<enable::TExpandedText> expanded = Expanded(text, folder)) {
            source_ = header + "\r\n" + expanded->text;
            files_ = expanded->files;
            for (const enable::TLineOrigin& o : expanded->lines) origins_.push_back({o.file, o.line, o.textLine});
            // Where the second and later lines of the expanded text start: entry 0 belongs to the
            // second line. A break at the very end starts no line, hence the bound.
            for (size_t k = 0; k + 1 < expanded->text.size(); ++k)
                if (expanded->text[k] == '\n') includedStarts_.push_back(k + 1);
        } else {
            source_ = header + "\r\n" + text;
        }
        const std::string name = ModuleHeaderName(text);
        // A module that names itself can be addressed as Module.Name in its own text. Without a
        // name the module lists stay empty, and ModuleOfLine gives -1.
        if (!name.empty()) {
            moduleNames_ = {name};
            moduleLower_ = {Lower(name)};
            moduleStarts_ = {headerLines_ + 1};
            focus_ = 0;
        }
        return;
    }
    // Several modules: one text, each module on lines of its own (its '$INCLUDE lines
    // expanded from its own folder), every line's origin kept: the focus module's lines
    // are the document's, the others' are their files' as an included file's are.
    std::string all;
    focus_ = static_cast<int>(project.focus);
    for (size_t m = 0; m < project.modules.size(); ++m) {
        const TModuleText& module = project.modules[m];
        const bool focus = m == project.focus;
        const size_t slash = module.path.find_last_of("/\\");
        // The includes of a module are sought beside it. The slash is kept because folder and file
        // name are joined as they stand; a path without one gives an empty folder, which Expanded
        // passes over in favour of the host's.
        const std::string where = focus ? folder : slash == std::string::npos ? std::string() : module.path.substr(0, slash + 1);
        std::optional<enable::TExpandedText> expanded = Expanded(module.text, where);
        std::string body = expanded ? expanded->text : module.text;
        // A body must end in a break, or the next module would continue its last line. An empty
        // module becomes one blank line, so focusLength_ is above 0 in a project of several
        // modules, which is what Build tests.
        if (body.empty() || (body.back() != '\n' && body.back() != '\r')) body += "\r\n";
        const int count = CountLines(body);
        int own = -1;
        if (!focus) {
            files_.push_back(module.path);
            own = static_cast<int>(files_.size()) - 1;
        }
        // An expansion numbers its own files from 0, while files_ gathers those of all modules so
        // far. This table turns one number into the other: when files_ already has 3 entries, file
        // 0 of the expansion becomes 3.
        std::vector<int> included;
        if (expanded)
            for (const std::string& file : expanded->files) {
                files_.push_back(file);
                included.push_back(static_cast<int>(files_.size()) - 1);
            }
        const std::string name = ModuleHeaderName(module.text);
        // An unnamed module is called by its place counted from 1, so the third becomes Module3.
        // moduleNames_, moduleLower_ and moduleStarts_ grow together and share one index.
        moduleNames_.push_back(name.empty() ? "Module" + std::to_string(m + 1) : name);
        moduleLower_.push_back(Lower(moduleNames_.back()));
        moduleStarts_.push_back(headerLines_ + 1 + static_cast<int>(origins_.size()));
        if (focus) {
            // Build cuts this range out of source_ and scans it, so offset and length must
            // describe the body with its final break added.
            focusBegin_ = header.size() + 2 + all.size();
            focusLength_ = body.size();
        }
        for (int j = 0; j < count; ++j) {
            // The origin of a line no expansion has moved: its file, its line there from 1, and
            // its document line from 1. A file of -1 is the document itself; a document line of 0
            // marks a line of another module.
            TOrigin o{focus ? -1 : own, j + 1, focus ? j + 1 : 0};
            if (expanded && j < static_cast<int>(expanded->lines.size())) {
                const enable::TLineOrigin& e = expanded->lines[static_cast<size_t>(j)];
                o.line = e.line;
                o.textLine = focus ? e.textLine : 0;
                if (e.file >= 0 && e.file < static_cast<int>(included.size())) o.file = included[static_cast<size_t>(e.file)];
            }
            origins_.push_back(o);
        }
        all += body;
    }
    // The line after the text (where the scanner's end stands) is the last module's.
    if (!origins_.empty()) {
        const TOrigin last = origins_.back();
        // A document line of 0 must stay 0: counted on, it would make another module's line look
        // like one of the document's.
        origins_.push_back({last.file, last.line + 1, last.textLine ? last.textLine + 1 : 0});
    }
    source_ = header + "\r\n" + all;
    // A lone CR starts a line here as it does in CountLines. If the two disagreed, SourceLineText
    // would return the wrong text for the lines after it.
    for (size_t k = 0; k + 1 < all.size(); ++k)
        if (all[k] == '\n' || (all[k] == '\r' && all[k + 1] != '\n')) includedStarts_.push_back(k + 1);
}

void TModuleModel::Build(const std::string& text, std::shared_ptr<TCompiledText>* shared) {
    // One compile serves the models of every module of a project (shared names it): each
    // reads the program and its declarations, and writes the spellings of its own
    // module's parameters and fields into them.
    std::shared_ptr<TCompiledText> compiled = shared ? *shared : nullptr;
    // A shared compile is reused only while its source equals this model's. Otherwise the text is
    // compiled anew and replaces what shared holds; models built earlier keep theirs through
    // compiled_.
    if (!compiled || compiled->source != source_) {
        compiled = std::make_shared<TCompiledText>();
        // Filled only for a shared compile, whose models drop source_ below. Without sharing
        // source_ stays, and SourceLineText reads whichever of the two is there.
        if (shared) compiled->source = source_;
        basic::AnalyzeProgram(source_, compiled->program, compiled->diags, compiled->index);
        // Nothing runs: the code the compiler made goes.
        compiled->program.code = {};
        compiled->program.lines = {};
        compiled->program.stmt = {};
        const std::vector<basic::DeclaredSymbol>& symbols = compiled->index.symbols;
        // byName lists the symbols of one name by index, and the sort below orders each list by
        // procedure, -1 for module level first. ResolveExact depends on that order: it takes
        // module-level entries from the front and finds a procedure's own by binary search.
        for (size_t k = 0; k < symbols.size(); ++k) compiled->byName[symbols[k].name].push_back(static_cast<int>(k));
        // By scope (module level first), in the order declared within one.
        for (auto& entry : compiled->byName)
            std::stable_sort(entry.second.begin(), entry.second.end(), [&symbols](int a, int b) {
                return symbols[static_cast<size_t>(a)].proc < symbols[static_cast<size_t>(b)].proc;
            });
        // emplace keeps the entry already there, so of two procedures with one name the earlier is
        // found.
        for (size_t k = 0; k < compiled->program.procs.size(); ++k)
            compiled->procByName.emplace(compiled->program.procs[k].name, static_cast<int>(k));
        if (shared) *shared = compiled;
    }
    compiled_ = compiled;
    program_ = &compiled_->program;
    index_ = &compiled_->index;
    diags_ = compiled_->diags;
    // The document's tokens: in a project, its module's text alone is scanned (it starts on
    // a line of its own), its lines counted from where it stands in the whole.
    std::vector<basic::Token> scanned;
    if (focusLength_ > 0) {
        scanned = basic::Scan(source_.substr(focusBegin_, focusLength_));
        for (basic::Token& t : scanned) t.line += moduleStarts_[static_cast<size_t>(focus_)] - 1;
    } else {
        scanned = basic::Scan(source_);
    }
    tokens_.reserve(scanned.size());
    for (const basic::Token& t : scanned) {
        // Tokens of the header and of included files are dropped. The rest stand in rising
        // document line order, which the binary searches in LineTokens and TokenIndexAt need.
        if (DocLine(t.line) < 0) continue;
        // Text is kept for names and operators; the other kinds share one empty entry. The pool
        // numbers each distinct text by order of arrival, so a name used fifty times has one id,
        // and ReferencesTo can compare numbers before it resolves a token.
        const std::string& text = t.kind == Tok::Name || t.kind == Tok::Op ? t.text : std::string();
        const auto pooled = pool_.emplace(text, static_cast<uint32_t>(pool_.size())).first;
        tokens_.push_back({pooled->first, pooled->second, t.line, t.column, t.length, t.kind, t.kw, t.Reserved()});
    }
    scanned = {};
    // The project's text is its compile's: this model's copy goes.
    if (shared) std::string().swap(source_);
    // The lines as written, to match document line numbers. FindProcRanges needs them and the
    // tokens, and has to come before the steps that ask which procedure a line is in.
    lines_ = SplitLines(text);
    FindProcRanges();
    // Parameters and fields are kept lower case: their spelling is the declaration's token.
    for (size_t k = 0; k < index_->symbols.size(); ++k) {
        DeclaredSymbol& s = index_->symbols[k];
        if (s.kind != SymKind::Parameter && s.kind != SymKind::Field) continue;
        // A symbol declared outside the document has no span and gets no new spelling. For one
        // inside it, the token's characters are cut from the line and a type character at the end
        // is then dropped: Total& becomes Total.
        const std::optional<TSpan> span = DeclarationSpan({TTarget::TKind::Symbol, static_cast<int>(k)});
        if (span && span->length > 0 && span->line < static_cast<int>(lines_.size()))
            s.spelling = lines_[static_cast<size_t>(span->line)].substr(static_cast<size_t>(span->column), static_cast<size_t>(span->length));
        while (!s.spelling.empty() && std::string_view("%&!#@$").find(s.spelling.back()) != std::string_view::npos) s.spelling.pop_back();
    }
    FindFolds();
    for (const basic::Diagnostic& d : diags_) {
        TProblem p;
        p.message = d.text;
        p.span.line = std::max(0, DocLine(d.line));
        const std::optional<TIncluded> in = IncludedLine(d.line);
        if (in && in->directive < 0) continue;  // another module's: its own document shows it
        if (in) {
            // An error in an included file: at the directive, naming the file and its line.
            p.message = in->file + "(" + std::to_string(in->line + 1) + "): " + d.text;
            p.span.line = in->directive;
        }
        const std::string& line = LineText(p.span.line);
        // A column is of use only when the error's line is the document's own; for an included
        // file it would point into the wrong text. Otherwise the span runs from the first
        // character that is not blank to the end of the line.
        if (d.column >= 0 && DocLine(d.line) >= 0) {
            p.span.column = d.column;
            p.span.length = d.length;
        } else {
            const size_t first = line.find_first_not_of(" \t");
            p.span.column = first == std::string::npos ? 0 : static_cast<int>(first);
            p.span.length = static_cast<int>(line.size()) - p.span.column;
        }
        problems_.push_back(std::move(p));
    }
    // Last, because the checks use the tokens, ranges, symbols and spellings prepared above.
    Inspect();
}

void TModuleModel::FindProcRanges() {
    for (size_t p = 0; p < program_->procs.size(); ++p) {
        const basic::Proc& proc = program_->procs[p];
        const int first = DocLine(proc.line);
        // Host functions, and procedures whose header stands outside the document, get no range.
        if (proc.isApp || first < 0) continue;
        int last = static_cast<int>(lines_.size()) - 1;
        // Starts at the first token after the header line; LineTokens gives that position even
        // when the next line has no tokens. The bound leaves room to read the token after k.
        for (size_t k = LineTokens(first + 1).first; k + 1 < tokens_.size(); ++k) {
            const TWord& t = tokens_[k];
            // A procedure without its End ends before the next one.
            if (t.kind == Tok::Name && (IsWord(t, Kw::Sub) || IsWord(t, Kw::Function)) && StatementStart(tokens_, k) &&
                DocLine(t.line) > first) {
                last = DocLine(t.line) - 1;
                break;
            }
            if (!IsWord(t, Kw::End) || !StatementStart(tokens_, k)) continue;
            if (IsWord(tokens_[k + 1], Kw::Sub) || IsWord(tokens_[k + 1], Kw::Function)) {
                last = DocLine(t.line);
                break;
            }
        }
        // RangeAt searches these by first line, so they have to be added in source order, which is
        // the order of program_->procs taken over here.
        procs_.push_back({static_cast<int>(p), first, last});
    }
}

void TModuleModel::FindFolds() {
    struct TOpen {
        Kw word;
        int line;
    };
    std::vector<TOpen> open;
    auto close = [&](Kw word, int line) {
        for (size_t k = open.size(); k-- > 0;) {
            if (open[k].word != word) continue;
            if (line > open[k].line) folds_.push_back({open[k].line, line});
            open.resize(k);
            return;
        }
    };
    for (size_t k = 0; k < tokens_.size(); ++k) {
        const TWord& t = tokens_[k];
        if (t.kind != Tok::Name || !StatementStart(tokens_, k)) continue;
        const int line = DocLine(t.line);
        const TWord& next = k + 1 < tokens_.size() ? tokens_[k + 1] : t;
        // Steps over Public, Private, Static and Global, so that Private Function is taken as
        // Function.
        size_t w = k;
        while (w + 1 < tokens_.size() && (IsWord(tokens_[w], Kw::Public) || IsWord(tokens_[w], Kw::Private) ||
                                          IsWord(tokens_[w], Kw::Static) || IsWord(tokens_[w], Kw::Global)))
            ++w;
        const TWord& word = tokens_[w];
        switch (word.kw) {
            case Kw::Sub: case Kw::Function: case Kw::Type: case Kw::Enum: case Kw::For: case Kw::Do:
            case Kw::While: case Kw::Select: case Kw::With: case Kw::Begin:
                open.push_back({word.kw, line});
                break;
            case Kw::If: {
                // Only an If whose line ends in Then opens a block: If a Then b = 1 is complete on
                // its line and has no End If to close it.
                size_t e = w;
                while (e + 1 < tokens_.size() && tokens_[e + 1].kind != Tok::Newline) ++e;
                if (IsWord(tokens_[e], Kw::Then)) open.push_back({Kw::If, line});
                break;
            }
            case Kw::Next: close(Kw::For, line); break;
            case Kw::Loop: close(Kw::Do, line); break;
            case Kw::Wend: close(Kw::While, line); break;
            case Kw::End:
                // End with a keyword after it closes that word's block; End alone closes none. A
                // dialog is opened by Begin but ended by End Dialog, hence the exchange.
                if (next.kind == Tok::Name && next.kw != Kw::None) close(IsWord(next, Kw::Dialog) ? Kw::Begin : next.kw, line);
                break;
            default:
                break;
        }
    }
    // Folds were added as their blocks closed, inner before outer; sorting puts them in order of
    // their first lines.
    std::sort(folds_.begin(), folds_.end());
}

void TModuleModel::Inspect() {
    // Only the document's tokens are looked at, so an Option Explicit in an included file or
    // another module does not count.
    for (size_t k = 0; k + 1 < tokens_.size(); ++k)
        if (IsWord(tokens_[k], Kw::Option) && IsWord(tokens_[k + 1], Kw::Explicit)) explicit_ = true;
    const std::string eol = crlf_ ? "\r\n" : "\n";
    if (!explicit_) {
        TProblem p;
        p.code = "no-option-explicit";
        p.severity = 3;
        p.message = "The module has no Option Explicit: a mistyped name becomes a new variable";
        p.span = {0, 0, static_cast<int>(lines_.empty() ? 0 : lines_[0].size())};
        p.fixTitle = "Add Option Explicit";
        // An empty span means insertion: the fix puts a line before the first one, with the line
        // ending the document uses. Severities are those of the Language Server Protocol, 3 for
        // information and 2 for a warning.
        p.fix.push_back({{0, 0, 0}, "Option Explicit" + eol});
        problems_.push_back(std::move(p));
    }
    for (const DeclaredSymbol& s : index_->symbols) {
        if (!s.implicit || DocLine(s.line) < 0) continue;
        const int line = DocLine(s.line);
        TProblem p;
        p.code = "undeclared-variable";
        p.severity = 2;
        p.message = "'" + s.spelling + "' is not declared: it is an implicit Variant";
        // s has to be the element itself and not a copy, because its index is taken from its
        // address in the vector.
        p.span = DeclarationSpan({TTarget::TKind::Symbol, static_cast<int>(&s - index_->symbols.data())}).value_or(TSpan{line, 0, 0});
        // Declared on the line after its procedure's header, indented as that line.
        int at = line;
        if (const TProcRange* r = RangeAt(line)) at = r->first + 1;
        const std::string& target = LineText(at);
        const std::string indent = target.substr(0, target.find_first_not_of(" \t") == std::string::npos
                                                        ? 0
                                                        : target.find_first_not_of(" \t"));
        p.fixTitle = "Declare '" + s.spelling + "' with Dim";
        p.fix.push_back({{at, 0, 0}, indent + "Dim " + s.spelling + eol});
        problems_.push_back(std::move(p));
    }
    InspectUses(eol);
    InspectUnreachable();
    InspectDeclares();
}

const TModuleModel::TProcRange* TModuleModel::RangeAt(int line) const {
    // The ranges are in source order and do not overlap: the last one starting at or before line.
    auto it = std::upper_bound(procs_.begin(), procs_.end(), line, [](int l, const TProcRange& r) { return l < r.first; });
    if (it == procs_.begin()) return nullptr;
    --it;
    return line <= it->last ? &*it : nullptr;
}

std::optional<TModuleModel::TIncluded> TModuleModel::IncludedLine(int sourceLine) const {
    const int line = sourceLine - headerLines_ - 1;
    if (line < 0 || line >= static_cast<int>(origins_.size())) return std::nullopt;
    const TOrigin& o = origins_[static_cast<size_t>(line)];
    if (o.file < 0 || o.file >= static_cast<int>(files_.size())) return std::nullopt;
    // Origins count from 1 and this result from 0. A line of another module, whose document line
    // is 0, therefore gets a directive of -1, and Build leaves its errors out by that sign.
    return TIncluded{files_[static_cast<size_t>(o.file)], o.line - 1, o.textLine - 1};
}

std::optional<std::pair<std::string, int>> TModuleModel::IncludedDefinition(int line, int column) const {
    const TTarget target = Resolve(line, column);
    // Targets other than procedures and symbols leave this at 0, a line before the text begins,
    // for which IncludedLine gives nothing. The answer serves declarations outside the document,
    // where Definition has no span to give.
    int sourceLine = 0;
    if (target.kind == TTarget::TKind::Procedure) sourceLine = program_->procs[static_cast<size_t>(target.index)].line;
    else if (target.kind == TTarget::TKind::Symbol) sourceLine = index_->symbols[static_cast<size_t>(target.index)].line;
    const std::optional<TIncluded> in = IncludedLine(sourceLine);
    if (!in) return std::nullopt;
    return std::make_pair(in->file, in->line);
}

const std::string& TModuleModel::LineText(int line) const {
    // Static, so that a line out of range can be answered by reference too.
    static const std::string none;
    return line >= 0 && line < static_cast<int>(lines_.size()) ? lines_[static_cast<size_t>(line)] : none;
}

int TModuleModel::ProcAt(int line) const {
    const TProcRange* r = RangeAt(line);
    return r ? r->proc : -1;
}

std::pair<size_t, size_t> TModuleModel::LineTokens(int line) const {
    // Gives a half-open range. For a line without tokens it is empty and stands at the first token
    // after that line; FindProcRanges and WithObjectAt start their searches from this position.
    auto first = std::lower_bound(tokens_.begin(), tokens_.end(), line, [this](const TWord& t, int l) { return DocLine(t.line) < l; });
    auto last = std::upper_bound(first, tokens_.end(), line, [this](int l, const TWord& t) { return l < DocLine(t.line); });
    return {static_cast<size_t>(first - tokens_.begin()), static_cast<size_t>(last - tokens_.begin())};
}

TTarget TModuleModel::ResolveName(const std::string& name, int proc) const {
    // In a project, this module's own names first (its Private ones, a Public one another
    // module declares too), then the Public names of every module.
    if (moduleLower_.size() > 1) {
        // A name kept to one module is stored with an @ and the module's name after it, the form
        // Visible and TargetName take apart. Trying that form first lets the module's own
        // declaration win over a Public one elsewhere.
        const TTarget own = ResolveExact(basic::ModuleOwnName(name, moduleLower_[static_cast<size_t>(focus_)]), proc);
        if (own.kind != TTarget::TKind::None) return own;
    }
    return ResolveExact(name, proc);
}

int TModuleModel::ModuleNamed(std::string_view name) const {
    // The name must already be lower case. Of two modules with one name the first is found.
    for (size_t m = 0; m < moduleLower_.size(); ++m)
        if (moduleLower_[m] == name) return static_cast<int>(m);
    return -1;
}

int TModuleModel::ModuleOfLine(int sourceLine) const {
    auto after = std::upper_bound(moduleStarts_.begin(), moduleStarts_.end(), sourceLine);
    return after == moduleStarts_.begin() ? -1 : static_cast<int>(after - moduleStarts_.begin()) - 1;
}

TTarget TModuleModel::ResolveInModule(const std::string& name, int module) const {
    // The focus module may name its Private declarations as well, so the ordinary lookup applies.
    if (module == focus_) return ResolveName(name, -1);
    if (moduleLower_.size() < 2) return {};
    TTarget target = ResolveExact(basic::ModuleOwnName(name, moduleLower_[static_cast<size_t>(module)]), -1);
    // The plain spelling is tried when the module has none of its own for this name. That lookup
    // covers the whole project, which is why the module of the line found is compared at the end.
    if (target.kind == TTarget::TKind::None) target = ResolveExact(name, -1);
    // Only what that module declares, and of its own spellings (a Private name, or a Public
    // one another module declares too) only the Public ones.
    int line = -1;
    bool own = false;
    if (target.kind == TTarget::TKind::Procedure) {
        const basic::Proc& p = program_->procs[static_cast<size_t>(target.index)];
        own = name != p.name;
        line = p.line;
    } else if (target.kind == TTarget::TKind::Symbol) {
        const DeclaredSymbol& s = index_->symbols[static_cast<size_t>(target.index)];
        own = name != s.name;
        line = s.line;
    }
    if (own && !PublicDeclaration(line)) return {};
    // A builtin leaves line at -1, which belongs to no module, so a library function is not found
    // under another module's name.
    return ModuleOfLine(line) == module ? target : TTarget{};
}

bool TModuleModel::PublicDeclaration(int sourceLine) const {
    // As the linker reads them: Private, Dim and Const alone are the module's own; Public,
    // Global, and procedures, Declares, Types and Enums without a word are every module's.
    const std::string text = Lower(SourceLineText(sourceLine));
    const std::string word = text.substr(0, text.find_first_of(" \t("));
    return word != "private" && word != "dim" && word != "const";
}

// A plain name is visible everywhere; one such as count@tools only when tools is the focus module.
// Complete uses this to keep the own names of other modules out of its list.
bool TModuleModel::Visible(const std::string& name) const {
    const size_t at = name.find('@');
    if (at == std::string::npos) return true;
    return focus_ >= 0 && name.compare(at + 1, std::string::npos, moduleLower_[static_cast<size_t>(focus_)]) == 0;
}

// The plain name without the @ part, as it stands in the document's tokens, so that it can be
// looked up in pool_. Builtins, and members without a declaration, give an empty string.
std::string TModuleModel::TargetName(const TTarget& target) const {
    std::string name;
    if ((target.kind == TTarget::TKind::Symbol || target.kind == TTarget::TKind::Member) && target.index >= 0)
        name = index_->symbols[static_cast<size_t>(target.index)].name;
    else if (target.kind == TTarget::TKind::Procedure)
        name = program_->procs[static_cast<size_t>(target.index)].name;
    else if (target.kind == TTarget::TKind::Module && target.index >= 0 && target.index < static_cast<int>(moduleLower_.size()))
        name = moduleLower_[static_cast<size_t>(target.index)];
    return name.substr(0, name.find('@'));
}

// Reads a source line from one of three places: the document's lines, the header's, or the joined
// text for included files and other modules. A number outside them gives an empty string.
std::string TModuleModel::SourceLineText(int sourceLine) const {
    const int doc = DocLine(sourceLine);
    if (doc >= 0) return Trimmed(LineText(doc));
    if (sourceLine <= headerLines_) {
        const int line = sourceLine - 1;
        return line >= 0 && line < static_cast<int>(header_.size()) ? Trimmed(header_[static_cast<size_t>(line)]) : std::string();
    }
    // Its line in the assembled text (line 1 starts the text; includedStarts_ the others).
    const int at = sourceLine - headerLines_ - 1;
    // source_ is emptied when the compile is shared, and the compile then holds the same text.
    const std::string& source = source_.empty() ? compiled_->source : source_;
    // The first line after the header starts at docStart_, the later ones at the offsets in
    // includedStarts_, whose entry 0 is the second line: at 3 reads entry 2. Past the last line
    // begin becomes the size of the text, and the result is empty.
    const size_t begin = at == 0 ? docStart_ : at - 1 < static_cast<int>(includedStarts_.size()) ? docStart_ + includedStarts_[static_cast<size_t>(at - 1)] : source.size();
    const size_t end = std::min(source.find_first_of("\r\n", begin), source.size());
    return Trimmed(std::string_view(source).substr(begin, end - begin));
}

TTarget TModuleModel::ResolveExact(const std::string& name, int proc) const {
    // Looks among the procedure's own symbols, then at module level, among the procedures and last
    // in the library, so an earlier place hides a later one. The name must be in the stored
    // spelling, lower case; a proc of -1 skips the first step.
    const auto named = compiled_->byName.find(name);
    if (named != compiled_->byName.end()) {
        const std::vector<int>& list = named->second;
        auto scope = [this](int k) { return index_->symbols[static_cast<size_t>(k)].proc; };
        if (proc >= 0) {
            // The list is sorted by procedure, so the first entry not below proc is this
            // procedure's earliest declaration of the name, if it has one.
            auto local = std::lower_bound(list.begin(), list.end(), proc, [&](int k, int p) { return scope(k) < p; });
            if (local != list.end() && scope(*local) == proc) return {TTarget::TKind::Symbol, *local};
        }
        // Module-level entries stand at the front. Fields are passed over because they are reached
        // through a dot, and a variable of the same name may follow in the list.
        for (auto k = list.begin(); k != list.end() && scope(*k) == -1; ++k)
            if (index_->symbols[static_cast<size_t>(*k)].kind != SymKind::Field) return {TTarget::TKind::Symbol, *k};
    }
    const auto procedure = compiled_->procByName.find(name);
    if (procedure != compiled_->procByName.end()) return {TTarget::TKind::Procedure, procedure->second};
    const int builtin = basic::FindBuiltin(name);
    if (builtin >= 0) return {TTarget::TKind::Builtin, builtin};
    return {};
}

TTarget TModuleModel::ResolveToken(size_t k) const {
    const TWord& t = tokens_[k];
    // A reserved word is no declared name. Words that have a keyword number but are not reserved
    // go on and may resolve to a declaration.
    if (t.kind != Tok::Name || t.Reserved()) return {};
    if (k + 1 < tokens_.size() && IsOp(tokens_[k + 1], ".") && !(k > 0 && IsOp(tokens_[k - 1], "."))) {
        // Module.Name: a module's name that no name in scope hides.
        const int module = ModuleNamed(t.text);
        if (module >= 0 && ResolveName(std::string(t.text), ProcAt(DocLine(t.line))).kind == TTarget::TKind::None)
            return {TTarget::TKind::Module, module};
    }
    if (k > 0 && IsOp(tokens_[k - 1], ".")) {
        // Only a name with no dot before it can be a module. The same test limits the recursion to
        // one step, because token k - 2 then does not come back to this branch.
        if (k >= 2 && tokens_[k - 2].kind == Tok::Name && !(k >= 3 && IsOp(tokens_[k - 3], "."))) {
            const TTarget of = ResolveToken(k - 2);
            if (of.kind == TTarget::TKind::Module) return ResolveInModule(std::string(t.text), of.index);
        }
        // For other objects the first field of that name in any record type is taken; the type of
        // the object is not looked at. A name that is no field gives a Member with index -1, for
        // which Hover shows nothing.
        const auto named = compiled_->byName.find(std::string(t.text));
        if (named != compiled_->byName.end())
            for (int s : named->second)
                if (index_->symbols[static_cast<size_t>(s)].kind == SymKind::Field) return {TTarget::TKind::Member, s};
        return {TTarget::TKind::Member, -1};
    }
    return ResolveName(std::string(t.text), ProcAt(DocLine(t.line)));
}

size_t TModuleModel::TokenIndexAt(int line, int column) const {
    // Tokens are in source order: the first of the line, then along it.
    auto it = std::lower_bound(tokens_.begin(), tokens_.end(), line,
                               [this](const TWord& t, int l) { return DocLine(t.line) < l; });
    // The size of tokens_ means no token. Both ends of a token count, so in x+1 column 1 touches x
    // and the plus sign; the later token replaces the earlier one, unless a name reaches beyond
    // the column and ends the search.
    size_t best = tokens_.size();
    for (; it != tokens_.end() && DocLine(it->line) == line; ++it) {
        if (it->kind == Tok::Newline || it->kind == Tok::End) break;
        if (column >= it->column && column <= it->column + it->length) {
            best = static_cast<size_t>(it - tokens_.begin());
            if (it->kind == Tok::Name && column < it->column + it->length) break;
        }
    }
    return best;
}

const TWord* TModuleModel::NameAt(int line, int column) const {
    size_t k = TokenIndexAt(line, column);
    if (k >= tokens_.size()) return nullptr;
    // At the end of one token and the start of the next, the name wins.
    if (tokens_[k].kind != Tok::Name && k > 0 && tokens_[k - 1].kind == Tok::Name &&
        tokens_[k - 1].column + tokens_[k - 1].length == column && DocLine(tokens_[k - 1].line) == line)
        --k;
    return tokens_[k].kind == Tok::Name ? &tokens_[k] : nullptr;
}

TTarget TModuleModel::Resolve(int line, int column) const {
    const TWord* t = NameAt(line, column);
    return t ? ResolveToken(static_cast<size_t>(t - tokens_.data())) : TTarget{};
}

// Finds the token that declares a target by looking for its name on the declaration's line. The
// size of tokens_ means that the line is outside the document or does not show the name. found
// holds the first and second place of the name on the line, with UINT32_MAX for none.
size_t TModuleModel::DeclarationToken(const TTarget& target) const {
    int line = -1;
    std::string name;
    bool parameter = false;
    if ((target.kind == TTarget::TKind::Symbol || target.kind == TTarget::TKind::Member) && target.index >= 0) {
        const DeclaredSymbol& s = index_->symbols[static_cast<size_t>(target.index)];
        line = s.line;
        name = TargetName(target);
        // A parameter named as its procedure: the second one on the header line.
        parameter = s.kind == SymKind::Parameter && s.proc >= 0 && TargetName({TTarget::TKind::Procedure, s.proc}) == name;
    } else if (target.kind == TTarget::TKind::Procedure) {
        const basic::Proc& p = program_->procs[static_cast<size_t>(target.index)];
        line = p.line;
        name = TargetName(target);
    }
    const auto id = pool_.find(name);
    if (DocLine(line) < 0 || id == pool_.end()) return tokens_.size();
    const auto [from, to] = LineTokens(DocLine(line));
    std::pair<uint32_t, uint32_t> found{UINT32_MAX, UINT32_MAX};
    // A short line is searched directly. One with many declarations would be walked again for each
    // of them, so above 64 tokens a table is kept in longLines_. This const method writes to that
    // table, so one model must not be queried from two threads at once.
    if (to - from <= 64) {
        for (size_t k = from; k < to && found.second == UINT32_MAX; ++k)
            if (tokens_[k].kind == Tok::Name && tokens_[k].id == id->second)
                (found.first == UINT32_MAX ? found.first : found.second) = static_cast<uint32_t>(k);
    } else {
        // A long line: its names in a table of their own, made when first asked.
        auto [table, fresh] = longLines_.try_emplace(line);
        if (fresh)
            for (size_t k = from; k < to; ++k) {
                if (tokens_[k].kind != Tok::Name) continue;
                auto [it, first] = table->second.emplace(tokens_[k].id, std::pair<uint32_t, uint32_t>{static_cast<uint32_t>(k), UINT32_MAX});
                // emplace changes nothing for a name already in the table; its second place is
                // then noted once and further ones are ignored.
                if (!first && it->second.second == UINT32_MAX) it->second.second = static_cast<uint32_t>(k);
            }
        const auto hit = table->second.find(id->second);
        if (hit != table->second.end()) found = hit->second;
    }
    // In Function total(total) the first place is the procedure and the second the parameter.
    const uint32_t k = parameter ? found.second : found.first;
    return k == UINT32_MAX ? tokens_.size() : k;
}

std::optional<TSpan> TModuleModel::DeclarationSpan(const TTarget& target) const {
    // A module has no declaring token: the focus module is answered with the start of the
    // document, another module with no span, since it is not in this text.
    if (target.kind == TTarget::TKind::Module) return target.index == focus_ ? std::optional<TSpan>(TSpan{0, 0, 0}) : std::nullopt;
    int line = -1;
    if ((target.kind == TTarget::TKind::Symbol || target.kind == TTarget::TKind::Member) && target.index >= 0)
        line = DocLine(index_->symbols[static_cast<size_t>(target.index)].line);
    else if (target.kind == TTarget::TKind::Procedure)
        line = DocLine(program_->procs[static_cast<size_t>(target.index)].line);
    if (line < 0) return std::nullopt;
    const size_t k = DeclarationToken(target);
    // The line is known but the name was not found on it; an empty span at its start still leads
    // there.
    if (k >= tokens_.size()) return TSpan{line, 0, 0};
    return TSpan{line, tokens_[k].column, tokens_[k].length};
}

std::optional<TSpan> TModuleModel::Definition(int line, int column) const { return DeclarationSpan(Resolve(line, column)); }

// Gives the type as the declaration writes it, in its own case, and the compiler's type when no As
// follows the name. s must be an element of index_->symbols, since its index is taken from its
// address.
std::string TModuleModel::TypeWord(const DeclaredSymbol& s) const {
    if (s.kind == SymKind::Type) return "Type";
    const size_t at = DeclarationToken({TTarget::TKind::Symbol, static_cast<int>(&s - index_->symbols.data())});
    // The body runs at most once, as it ends in a break; when the declaration has no token here it
    // is skipped.
    for (size_t k = at; k < tokens_.size(); ++k) {
        size_t j = k + 1;
        // Steps over array bounds to the matching parenthesis. In Dim list(1 To 5) As New Thing
        // the search goes from list past the closing parenthesis to As, over New, and returns
        // Thing.
        if (j < tokens_.size() && IsOp(tokens_[j], "(")) {
            int depth = 0;
            for (; j < tokens_.size() && tokens_[j].kind != Tok::Newline; ++j) {
                if (IsOp(tokens_[j], "(")) ++depth;
                if (IsOp(tokens_[j], ")") && --depth == 0) break;
            }
            ++j;
        }
        if (j + 1 < tokens_.size() && IsWord(tokens_[j], Kw::As)) {
            ++j;
            if (IsWord(tokens_[j], Kw::New) && j + 1 < tokens_.size()) ++j;
            const int typeLine = DocLine(tokens_[j].line);
            if (tokens_[j].kind == Tok::Name && typeLine < static_cast<int>(lines_.size()))
                return lines_[static_cast<size_t>(typeLine)].substr(static_cast<size_t>(tokens_[j].column), static_cast<size_t>(tokens_[j].length));
        }
        break;
    }
    // In Dim a, b As Long the As belongs to b; a is followed by a comma, so its type comes from
    // the compiler here.
    if (s.type == basic::VT::Empty) return "Variant";
    return basic::TypeName(s.type);
}

std::vector<std::string> TModuleModel::ProcParams(int proc) const {
    const basic::Proc& p = program_->procs[static_cast<size_t>(proc)];
    // The parameters are cut from the signature as text, so they keep words such as ByVal and
    // their As parts.
    return ParamsOfLine(ProcSignature(proc), p.spelling);
}

std::string TModuleModel::ProcSignature(int proc) const {
    const basic::Proc& p = program_->procs[static_cast<size_t>(proc)];
    // The header opens the source text, so a host function's source line less 1 is its index in
    // header_.
    if (p.isApp) {
        // Its line of the declaration header.
        const int line = p.line - 1;
        return line >= 0 && line < static_cast<int>(header_.size()) ? Trimmed(header_[static_cast<size_t>(line)]) : p.spelling;
    }
    const int line = DocLine(p.line);
    // A procedure from an included file or another module has no document line; its header line is
    // read from the joined text.
    if (line < 0 && IncludedLine(p.line)) return SourceLineText(p.line);
    return line >= 0 && line < static_cast<int>(lines_.size()) ? Trimmed(lines_[static_cast<size_t>(line)]) : p.spelling;
}

std::string TModuleModel::BuiltinSignature(int builtin) const {
    const basic::Builtin& b = basic::GetBuiltin(builtin);
    std::string label(b.name);
    if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    label += "(";
    // Its parameters by the names scripts may use, else numbered.
    const std::vector<const char*>* names = basic::BuiltinParamNames(b.name);
    // At most 8 parameters are written out. A negative maxArgs means no upper limit: one optional
    // parameter is shown after the required ones, then dots. With minArgs 1 and maxArgs 3, f
    // without parameter names gives F(arg1, [arg2], [arg3]); with maxArgs -1 it gives F(arg1,
    // [arg2], ...).
    const int shown = std::min(b.maxArgs < 0 ? b.minArgs + 1 : b.maxArgs, 8);
    for (int k = 0; k < shown; ++k) {
        if (k) label += ", ";
        std::string name = names && k < static_cast<int>(names->size()) ? (*names)[static_cast<size_t>(k)] : "arg" + std::to_string(k + 1);
        if (names && !name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        label += k < b.minArgs ? name : "[" + name + "]";
    }
    if (b.maxArgs < 0 || b.maxArgs > 8) label += ", ...";
    return label + ")";
}

// Writes Markdown for what stands at the position: the declaration or signature in a code block,
// then a line about it. An empty string means there is nothing to show.
std::string TModuleModel::Hover(int line, int column) const {
    const TTarget target = Resolve(line, column);
    switch (target.kind) {
        case TTarget::TKind::Symbol:
        case TTarget::TKind::Member: {
            if (target.index < 0) return {};
            const DeclaredSymbol& s = index_->symbols[static_cast<size_t>(target.index)];
            const std::string decl = SourceLineText(s.line);
            // Leads to a note such as (local parameter) n As Integer. For an implicit variable the
            // word implicit replaces the scope, and a declaration from another module also gets
            // that module's name.
            std::string scope = s.proc >= 0 ? "local " : (s.kind == SymKind::Variable ? "module " : "");
            if (s.implicit) scope = "implicit ";
            const int module = ModuleOfLine(s.line);
            const std::string of = module >= 0 && module != focus_ ? " of module " + moduleNames_[static_cast<size_t>(module)] : "";
            return "```basic\n" + decl + "\n```\n(" + scope + KindWord(s.kind) + of + ") " + s.spelling + " As " + TypeWord(s);
        }
        case TTarget::TKind::Procedure: {
            const basic::Proc& p = program_->procs[static_cast<size_t>(target.index)];
            std::string text = "```basic\n" + ProcSignature(target.index) + "\n```\n";
            const int module = ModuleOfLine(p.line);
            const std::string of = module >= 0 && module != focus_ ? "module " + moduleNames_[static_cast<size_t>(module)] : "this module";
            text += p.isApp ? "Host function of the macro server" : (p.isFunction ? "Function of " : "Sub of ") + of;
            return text;
        }
        case TTarget::TKind::Module:
            return "```basic\nAttribute VB_Name = \"" + moduleNames_[static_cast<size_t>(target.index)] + "\"\n```\nModule of this project";
        case TTarget::TKind::Builtin: {
            const basic::Builtin& b = basic::GetBuiltin(target.index);
            std::string name = b.name;
            if (b.maxArgs == 0 && name.compare(0, 2, "vb") == 0) {
                // A constant of the library (vbCrLf, vbYes ...): as written here.
                const TWord* word = NameAt(line, column);
                const std::string written = word ? LineText(line).substr(static_cast<size_t>(word->column), static_cast<size_t>(word->length)) : name;
                return "```basic\n" + written + "\n```\nLibrary constant";
            }
            // The help is looked up without the dollar sign that a library name may end in.
            if (!name.empty() && name.back() == '$') name.pop_back();
            const char* help = HelpLine(name);
            return "```basic\n" + BuiltinSignature(target.index) + "\n```\nLibrary function" + (help ? std::string(": ") + help : std::string());
        }
        default: {
            // A word of the language: its line of help.
            const TWord* word = NameAt(line, column);
            const char* help = word && word->kw != Kw::None ? HelpLine(word->text) : nullptr;
            if (!help) return {};
            const std::string spelling = basic::KeywordInfoOf(word->kw).spelling;
            return "**" + spelling + "**: " + help;
        }
    }
}

std::vector<TSpan> TModuleModel::References(int line, int column, bool withDeclaration) const {
    return ReferencesTo(Resolve(line, column), withDeclaration);
}

std::vector<TSpan> TModuleModel::ReferencesTo(const TTarget& target, bool withDeclaration) const {
    std::vector<TSpan> out;
    if (target.kind != TTarget::TKind::Symbol && target.kind != TTarget::TKind::Procedure) return out;
    const std::optional<TSpan> decl = DeclarationSpan(target);
    const auto id = pool_.find(TargetName(target));
    if (id == pool_.end()) return out;
    for (size_t k = 0; k < tokens_.size(); ++k) {
        const TWord& t = tokens_[k];
        // The id comparison is cheap and comes first. ResolveToken then tells apart names that are
        // spelled alike but declared in different scopes.
        if (t.kind != Tok::Name || t.id != id->second || !(ResolveToken(k) == target)) continue;
        TSpan span{DocLine(t.line), t.column, t.length};
        const bool isDecl = decl && decl->line == span.line && decl->column == span.column;
        if (isDecl && !withDeclaration) continue;
        out.push_back(span);
    }
    return out;
}

bool TModuleModel::Rename(int line, int column, const std::string& newName, std::vector<TSpan>& spans, std::string& error) const {
    return RenameTarget(Resolve(line, column), newName, spans, error);
}

bool TModuleModel::RenameTarget(const TTarget& target, const std::string& newName, std::vector<TSpan>& spans, std::string& error) const {
    if (target.kind != TTarget::TKind::Symbol && target.kind != TTarget::TKind::Procedure) {
        error = "There is no variable or procedure of this module here";
        return false;
    }
    if (target.kind == TTarget::TKind::Procedure && program_->procs[static_cast<size_t>(target.index)].isApp) {
        error = "A host function cannot be renamed";
        return false;
    }
    // The first character must be a letter or a byte from 0x80 up, so 2nd and _x are refused while
    // x_2 passes.
    bool valid = !newName.empty() && (std::isalpha(static_cast<unsigned char>(newName[0])) || (newName[0] & 0x80));
    for (char c : newName) valid = valid && IsIdentifierChar(c);
    const std::string lower = Lower(newName);
    if (!valid || basic::IsKeyword(lower)) {
        error = "'" + newName + "' is no name a script may declare";
        return false;
    }
    spans = ReferencesTo(target, true);
    if (spans.empty()) return true;  // not used in this module
    // The new name may not mean anything already where the old one is used, nor be
    // declared beside it.
    const int scope = target.kind == TTarget::TKind::Symbol ? index_->symbols[static_cast<size_t>(target.index)].proc : -1;
    // The new name is tried in the target's scope and then at each use, since a procedure that
    // uses a module variable may have a local of the new name, which would hide it.
    bool collides = ResolveName(lower, scope).kind != TTarget::TKind::None;
    for (const TSpan& s : spans) collides = collides || ResolveName(lower, ProcAt(s.line)).kind != TTarget::TKind::None;
    // A module-level name is also compared with the symbols of all procedures, fields aside, and
    // with the module's own spelling. A local of the new name refuses the rename even in a
    // procedure that does not use the target.
    if (scope == -1)
        for (const DeclaredSymbol& s : index_->symbols)
            collides = collides || (s.name == lower && s.kind != SymKind::Field) || (s.name == basic::ModuleOwnName(lower, focus_ >= 0 ? moduleLower_[static_cast<size_t>(focus_)] : std::string()));
    // A change of case alone, Count to COUNT, finds the target itself as the collision and has to
    // be let through. On a refusal the spans are cleared, so no caller can apply them.
    if (collides && TargetName(target) != lower) {
        error = "'" + newName + "' is already a name here";
        spans.clear();
        return false;
    }
    return true;
}

// Works on the lineText it is given and not on the model's own line, so the two may differ while a
// line is being typed. The procedure and the declarations still come from the model.
std::vector<TCompletionItem> TModuleModel::Complete(int line, int column, const std::string& lineText) const {
    std::vector<TCompletionItem> items;
    const size_t end = std::min(static_cast<size_t>(std::max(column, 0)), lineText.size());
    size_t start = end;
    while (start > 0 && IsIdentifierChar(lineText[start - 1])) --start;
    const std::string prefix = Lower(std::string_view(lineText).substr(start, end - start));
    // Keeps a label that starts with what is typed so far, in any case; with nothing typed every
    // label passes. The kind numbers are the Language Server Protocol's for completion items, a
    // different list from the symbol kinds in Outline: a constant is 21 here and 14 there.
    auto add = [&](const std::string& label, int kind, const std::string& detail) {
        if (Lower(label).compare(0, prefix.size(), prefix) == 0) items.push_back({label, kind, detail, {}});
    };
    const int proc = ProcAt(line);

    // After a dot only members are offered: both ways through this block return before the general
    // list.
    if (start > 0 && lineText[start - 1] == '.') {
        size_t nameEnd = start - 1, nameStart = nameEnd;
        while (nameStart > 0 && IsIdentifierChar(lineText[nameStart - 1])) --nameStart;
        std::string object = Lower(std::string_view(lineText).substr(nameStart, nameEnd - nameStart));
        // ".member" alone inside With: the object the block names.
        if (object.empty() && (nameStart == 0 || (!IsIdentifierChar(lineText[nameStart - 1]) && lineText[nameStart - 1] != ')')))
            object = WithObjectAt(line);
        // A variable named as a module hides it, so the module is looked for only when the name
        // has no other meaning.
        const TTarget target = ResolveName(object, proc);
        const int module = target.kind == TTarget::TKind::None ? ModuleNamed(object) : -1;
        if (module >= 0) {
            // Module.: the names of that module the focus module may name so.
            for (size_t k = 0; k < index_->symbols.size(); ++k) {
                const DeclaredSymbol& s = index_->symbols[k];
                if (s.proc != -1 || s.kind == SymKind::Field) continue;
                // Each name is resolved back through the module, and only one that leads to this
                // very symbol is offered. That leaves out the Private names of another module and
                // what other modules declare.
                if (ResolveInModule(TargetName({TTarget::TKind::Symbol, static_cast<int>(k)}), module) == TTarget{TTarget::TKind::Symbol, static_cast<int>(k)})
                    add(s.spelling, s.kind == SymKind::Constant ? 21 : s.kind == SymKind::Type ? 22 : 6, TypeWord(s));
            }
            for (size_t k = 0; k < program_->procs.size(); ++k)
                if (!program_->procs[k].isApp &&
                    ResolveInModule(TargetName({TTarget::TKind::Procedure, static_cast<int>(k)}), module) == TTarget{TTarget::TKind::Procedure, static_cast<int>(k)})
                    add(program_->procs[k].spelling, 3, ProcSignature(static_cast<int>(k)));
            return items;
        }
        // An object that is no symbol, such as err, is looked up under its own name; for a
        // variable its declared type is used instead. A record type of the program adds its fields
        // below.
        std::string typeWord = object;
        int record = -1;
        if (target.kind == TTarget::TKind::Symbol) {
            const DeclaredSymbol& s = index_->symbols[static_cast<size_t>(target.index)];
            typeWord = Lower(TypeWord(s));
            for (size_t r = 0; r < program_->records.size(); ++r)
                if (program_->records[r].name == typeWord) record = static_cast<int>(r);
        }
        for (const basic::ObjectMember& m : basic::ObjectMembers(typeWord))
            add(std::string(m.name), m.method ? 2 : 10, typeWord == "err" ? "Err" : std::string(typeWord));
        if (record >= 0)
            for (const DeclaredSymbol& s : index_->symbols)
                if (s.kind == SymKind::Field && s.record == record) add(s.spelling, 5, TypeWord(s));
        return items;
    }

    const std::string before = Trimmed(std::string_view(lineText).substr(0, start));
    const std::string lowerBefore = Lower(before);
    // Tests for a whole word at the end: if a then ends with then, while authen does not, because
    // a letter stands before it.
    auto endsWith = [&](std::string_view word) {
        return lowerBefore.size() >= word.size() && lowerBefore.compare(lowerBefore.size() - word.size(), word.size(), word) == 0 &&
               (lowerBefore.size() == word.size() || !IsIdentifierChar(lowerBefore[lowerBefore.size() - word.size() - 1]));
    };
    // Keywords are offered only where a statement can begin: at the start of the line, after a
    // colon, and after Then or Else.
    const bool statementStart = before.empty() || before.back() == ':' || endsWith("then") || endsWith("else");
    if (statementStart)
        for (int k = 1; k < static_cast<int>(Kw::Count); ++k) {
            const basic::KeywordInfo& info = basic::KeywordInfoOf(static_cast<Kw>(k));
            if (info.reserved) add(info.spelling, 14, "keyword");
        }
    for (const DeclaredSymbol& s : index_->symbols) {
        // A local of another procedure is out of scope here, and fields are offered after a dot
        // instead.
        if (s.kind == SymKind::Field || (s.proc != -1 && s.proc != proc) || !Visible(s.name)) continue;
        const int kind = s.kind == SymKind::Constant ? 21 : s.kind == SymKind::EnumMember ? 20 : s.kind == SymKind::Type ? 22 : 6;
        add(s.spelling, kind, TypeWord(s));
    }
    for (size_t k = 0; k < program_->procs.size(); ++k)
        if (Visible(program_->procs[k].name)) add(program_->procs[k].spelling, 3, ProcSignature(static_cast<int>(k)));
    for (const std::string& module : moduleNames_) add(module, 9, "module");
    for (int k = 0; k < basic::BuiltinCount(); ++k) {
            const basic::Builtin& b = basic::GetBuiltin(k);
            if (std::string_view(b.name).find('.') != std::string_view::npos) continue;
            std::string label(b.name);
            if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
            add(label, 3, BuiltinSignature(k));
        }
    add("Err", 9, "the Err object");
    return items;
}

std::string TModuleModel::WithObjectAt(int line) const {
    // Walks back from the line and counts the blocks closed on the way. For With a, With b, End
    // With and then .x, the End With raises depth to 1, With b uses it up, and With a is the one
    // still open. The start of a procedure ends the search with no object.
    int depth = 0;
    for (size_t k = LineTokens(line).first; k-- > 0;) {
        const TWord& t = tokens_[k];
        if (!StatementStart(tokens_, k)) continue;
        if (IsWord(t, Kw::End) && k + 1 < tokens_.size() && IsWord(tokens_[k + 1], Kw::With)) ++depth;
        if (IsWord(t, Kw::Sub) || IsWord(t, Kw::Function)) break;
        if (!IsWord(t, Kw::With)) continue;
        if (depth-- > 0) continue;
        // A plain name only: "With p" (not "With p.inner" nor "With a(1)").
        const bool plain = k + 2 < tokens_.size() && tokens_[k + 1].kind == Tok::Name && tokens_[k + 2].kind == Tok::Newline;
        return plain ? std::string(tokens_[k + 1].text) : std::string();
    }
    return {};
}

std::optional<TSignature> TModuleModel::SignatureAt(int line, int column) const {
    struct TCall {
        size_t callee;
        int commas;
    };
    // The calls still open at the cursor, the innermost last. For x = F(a, G(b, the stack holds F
    // and G with one comma each, so the answer is G with active parameter 1, counted from 0.
    std::vector<TCall> calls;
    size_t first = tokens_.size();
    int statementCommas = 0;
    for (size_t k = LineTokens(line).first; k < tokens_.size(); ++k) {
        const TWord& t = tokens_[k];
        // Tokens that begin at or after the cursor do not count, so a comma just ahead of it
        // leaves the active parameter as it is.
        if (DocLine(t.line) > line || t.kind == Tok::Newline || t.column >= column) break;
        // first is the first token of the statement. A colon ends a statement, and what was
        // collected for it is thrown away.
        if (first == tokens_.size() || IsOp(t, ":")) {
            first = IsOp(t, ":") ? tokens_.size() : k;
            calls.clear();
            statementCommas = 0;
            if (IsOp(t, ":")) continue;
        }
        // The token before the parenthesis is noted even when it is an operator, as in a * (b; the
        // test for a name below then gives no signature. The entry is still needed to pair with
        // its closing parenthesis.
        if (IsOp(t, "(")) calls.push_back({k > 0 ? k - 1 : tokens_.size(), 0});
        else if (IsOp(t, ")") && !calls.empty()) calls.pop_back();
        else if (IsOp(t, ",")) {
            if (calls.empty()) ++statementCommas;
            else ++calls.back().commas;
        }
    }
    size_t callee = tokens_.size();
    int active = 0;
    if (!calls.empty()) {
        callee = calls.back().callee;
        active = calls.back().commas;
    } else if (first < tokens_.size()) {
        // With no parenthesis open, the statement may be a call written as Name a, b or with Call
        // before the name. The cursor must be past the name, which otherwise is still being typed.
        callee = IsWord(tokens_[first], Kw::Call) && first + 1 < tokens_.size() ? first + 1 : first;
        active = statementCommas;
        if (tokens_[callee].column + tokens_[callee].length >= column) return std::nullopt;
    }
    if (callee >= tokens_.size() || tokens_[callee].kind != Tok::Name) return std::nullopt;
    const TTarget target = ResolveToken(callee);
    TSignature sig;
    sig.active = active;
    if (target.kind == TTarget::TKind::Procedure) {
        sig.label = ProcSignature(target.index);
        sig.params = ProcParams(target.index);
    } else if (target.kind == TTarget::TKind::Builtin) {
        sig.label = BuiltinSignature(target.index);
        sig.params = ParamsOfLine(sig.label, basic::GetBuiltin(target.index).name);
    } else if (target.kind == TTarget::TKind::Member && callee >= 2) {
        const std::string object = Lower(tokens_[callee - 2].text);
        std::string typeWord = object;
        // As in Complete, the object before the dot is looked up by its declared type, or under
        // its own name when it is no symbol.
        const TTarget of = ResolveName(object, ProcAt(line));
        if (of.kind == TTarget::TKind::Symbol) typeWord = Lower(TypeWord(index_->symbols[static_cast<size_t>(of.index)]));
        for (const basic::ObjectMember& m : basic::ObjectMembers(typeWord))
            if (Lower(m.name) == tokens_[callee].text) {
                sig.label = std::string(m.name) + "(";
                for (size_t p = 0; p < m.params.size(); ++p) {
                    sig.params.emplace_back(m.params[p]);
                    sig.label += (p ? ", " : "") + std::string(m.params[p]);
                }
                sig.label += ")";
            }
        if (sig.label.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return sig;
}

std::vector<TOutlineItem> TModuleModel::Outline() const {
    std::vector<TOutlineItem> out;
    for (const DeclaredSymbol& s : index_->symbols) {
        if (s.proc != -1 || s.kind == SymKind::Field || s.kind == SymKind::EnumMember) continue;
        const std::optional<TSpan> span = DeclarationSpan({TTarget::TKind::Symbol, static_cast<int>(&s - index_->symbols.data())});
        if (!span) continue;
        TOutlineItem item;
        item.name = s.spelling;
        item.detail = TypeWord(s);
        item.kind = s.kind == SymKind::Constant ? 14 : s.kind == SymKind::Type ? 23 : 13;
        item.first = item.last = span->line;
        item.selection = *span;
        if (s.kind == SymKind::Type) {
            // The fold that starts on the type's line supplies its last line; without one the item
            // stays one line long.
            for (const auto& fold : folds_)
                if (fold.first == span->line) item.last = fold.second;
            for (const DeclaredSymbol& f : index_->symbols)
                if (f.kind == SymKind::Field && f.record == s.record) {
                    TOutlineItem field;
                    field.name = f.spelling;
                    field.detail = TypeWord(f);
                    field.kind = 8;
                    field.first = field.last = DocLine(f.line);
                    field.selection = DeclarationSpan({TTarget::TKind::Symbol, static_cast<int>(&f - index_->symbols.data())})
                                          .value_or(TSpan{field.first, 0, 0});
                    item.children.push_back(field);
                }
        }
        out.push_back(std::move(item));
    }
    // Locals are grouped by procedure in one pass, so the symbols need not be searched again for
    // each procedure.
    std::vector<std::vector<size_t>> locals(program_->procs.size());
    for (size_t k = 0; k < index_->symbols.size(); ++k)
        if (index_->symbols[k].proc >= 0) locals[static_cast<size_t>(index_->symbols[k].proc)].push_back(k);
    for (const TProcRange& r : procs_) {
        const basic::Proc& p = program_->procs[static_cast<size_t>(r.proc)];
        TOutlineItem item;
        item.name = p.spelling;
        item.detail = ProcSignature(r.proc);
        item.kind = p.isFunction ? 12 : 6;
        item.first = r.first;
        item.last = r.last;
        item.selection = DeclarationSpan({TTarget::TKind::Procedure, r.proc}).value_or(TSpan{r.first, 0, 0});
        for (size_t k : locals[static_cast<size_t>(r.proc)]) {
            const DeclaredSymbol& s = index_->symbols[k];
            // Parameters are left out because the detail, the procedure's header line, already
            // shows them.
            if (s.kind == SymKind::Parameter) continue;
            const std::optional<TSpan> span = DeclarationSpan({TTarget::TKind::Symbol, static_cast<int>(&s - index_->symbols.data())});
            if (!span) continue;
            TOutlineItem local;
            local.name = s.spelling;
            local.detail = TypeWord(s);
            local.kind = s.kind == SymKind::Constant ? 14 : 13;
            local.first = local.last = span->line;
            local.selection = *span;
            item.children.push_back(local);
        }
        out.push_back(std::move(item));
    }
    // Symbols and procedures were added as two groups, and sorting mixes them into document order.
    // std::sort does not promise to keep the order of items with equal first lines, such as two
    // variables of one Dim.
    std::sort(out.begin(), out.end(), [](const TOutlineItem& a, const TOutlineItem& b) { return a.first < b.first; });
    return out;
}

std::vector<TKindedSpan> TModuleModel::Kinds() const {
    std::vector<TKindedSpan> out;
    out.reserve(tokens_.size());
    for (size_t k = 0; k < tokens_.size(); ++k) {
        const TWord& t = tokens_[k];
        if (t.length <= 0) continue;
        TTokenKind kind;
        switch (t.kind) {
            case Tok::String: kind = TTokenKind::String; break;
            case Tok::Number: kind = TTokenKind::Number; break;
            case Tok::Op: kind = TTokenKind::Operator; break;
            case Tok::Name: {
                if (t.Reserved()) {
                    kind = TTokenKind::Keyword;
                    break;
                }
                const TTarget target = ResolveToken(k);
                switch (target.kind) {
                    case TTarget::TKind::Symbol: {
                        const SymKind s = index_->symbols[static_cast<size_t>(target.index)].kind;
                        kind = s == SymKind::Parameter ? TTokenKind::Parameter
                               : s == SymKind::EnumMember ? TTokenKind::EnumMember
                               : s == SymKind::Type      ? TTokenKind::Type
                                                         : TTokenKind::Variable;
                        break;
                    }
                    case TTarget::TKind::Procedure:
                    case TTarget::TKind::Builtin: kind = TTokenKind::Function; break;
                    case TTarget::TKind::Member: kind = TTokenKind::Property; break;
                    case TTarget::TKind::Module: kind = TTokenKind::Namespace; break;
                    // Nothing declared was found: a word with a keyword number is shown as a
                    // keyword, another name as a variable. Had such a word been declared, the
                    // cases above would have given it the kind of its declaration.
                    default: kind = t.kw != Kw::None ? TTokenKind::Keyword : TTokenKind::Variable; break;
                }
                break;
            }
            // This continue belongs to the loop, not the switch: it skips the push below, for
            // which kind would have no value.
            default: continue;
        }
        out.push_back({{DocLine(t.line), t.column, t.length}, kind});
    }
    return out;
}

std::vector<std::pair<std::string, TSpan>> TModuleModel::RunnableProcedures() const {
    // The host runs a script's Sub Main, without arguments: nothing else. (Its name stays
    // as written unless two modules declare it, which is an error.)
    std::vector<std::pair<std::string, TSpan>> out;
    for (const TProcRange& r : procs_) {
        const basic::Proc& p = program_->procs[static_cast<size_t>(r.proc)];
        // The stored name is lower case, so Main is found in any spelling.
        if (p.name != "main" || p.isFunction || !p.params.empty()) continue;
        out.emplace_back(p.spelling, DeclarationSpan({TTarget::TKind::Procedure, r.proc}).value_or(TSpan{r.first, 0, 0}));
    }
    return out;
}

}  // namespace host::lsp

namespace host::lsp {

// Pairs a Begin Dialog with the next End Dialog and returns their document lines. open is -1
// outside a block; a second Begin before the end takes the place of the first, and a block without
// an end gives nothing.
std::vector<std::pair<int, int>> TModuleModel::DialogBlocks() const {
    std::vector<std::pair<int, int>> out;
    int open = -1;
    for (size_t k = 0; k + 1 < tokens_.size(); ++k) {
        if (!StatementStart(tokens_, k)) continue;
        if (IsWord(tokens_[k], Kw::Begin) && IsWord(tokens_[k + 1], Kw::Dialog)) open = DocLine(tokens_[k].line);
        if (IsWord(tokens_[k], Kw::End) && IsWord(tokens_[k + 1], Kw::Dialog) && open >= 0) {
            out.emplace_back(open, DocLine(tokens_[k].line));
            open = -1;
        }
    }
    return out;
}

}  // namespace host::lsp
