/*
 * Joins the modules of one token list into a single program in which equal names of different
 * modules no longer clash. The linker first cuts the list into module ranges and gathers each
 * module's names and procedures, then decides which names need a spelling of their own, then
 * rewrites the uses. These passes run over all modules in turn, since a use can only be judged
 * once every module's declarations are known. They refer to tokens by index, so the list keeps its
 * length until the end, when it is rebuilt with declarations ahead of procedures.
 */
#include "ModuleLinker.h"

#include <algorithm>
#include <map>
#include <set>

#include "Errors.h"
#include "TokenCursor.h"

namespace basic {

namespace {

// The control byte in front sets this text apart from the operators the scanner yields. The escape
// ends after 01 because m is no hex digit.
const char kModuleStartText[] = "\x01module";

bool IsOp(const Token& t, const char* op) { return TokenCursor::IsOp(t, op); }
bool IsWord(const Token& t, Kw w) { return TokenCursor::IsWord(t, w); }
bool IsText(const Token& t, const char* lower) { return t.kind == Tok::Name && t.text == lower; }
// End counts as a line end too, so a scan that stops here cannot run past the last token.
bool IsLineEnd(const Token& t) { return t.kind == Tok::Newline || t.kind == Tok::End; }

// A name declared at module level.
struct Declared {
    bool isPublic = false;
    bool isMain = false;  // Sub Main
    int line = 0;
    std::string mangled;  // the spelling its module uses, or empty: as written
};

// A procedure's range of tokens and the names it declares itself (parameters, Dim, Static,
// ReDim, Const): there a module-level name is hidden.
struct Procedure {
    // Half open: from is the token of the procedure's name, to is its End word, or the module's
    // end when no End is found.
    size_t from, to;
    std::set<std::string> locals;
};

// The range from..to is half open and holds indices into the linker's token list. The keys of
// names are the lower case texts as scanned, before any renaming.
struct Module {
    std::string name, lower;
    bool isClass = false;
    size_t from, to;
    std::map<std::string, Declared> names;
    std::vector<Procedure> procedures;
    // Wider than the ranges in procedures: these begin at the modifiers, such as Private, and run
    // past the End line, so whole lines can be moved.
    std::vector<std::pair<size_t, size_t>> procedureLines;  // each procedure's lines, header to End
    std::set<size_t> fieldNames;  // the field names of its Types: never renamed
};

// Serves one Run: the maps and index ranges describe the token list as it was before Run replaced
// it.
class Linker {
   public:
    Linker(std::vector<Token>& toks, std::vector<Diagnostic>& diags) : toks_(toks), diags_(diags) {}

    void Run(const std::vector<ModuleStart>& starts) {
        for (size_t k = 0; k < starts.size(); ++k) {
            Module m;
            // A module without a name is called after its place, so the second one becomes
            // Module2.
            m.name = starts[k].name.empty() ? "Module" + std::to_string(k + 1) : starts[k].name;
            for (char c : m.name) m.lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            m.isClass = starts[k].isClass;
            m.from = starts[k].token;
            // The last module stops before the End token, which belongs to no module and is added
            // by itself when the list is rebuilt.
            m.to = k + 1 < starts.size() ? starts[k + 1].token : toks_.size() - 1;
            // On a repeated name emplace keeps the first module, so a qualifier of that name goes
            // on meaning the first one.
            if (!byName_.emplace(m.lower, k).second) Report(starts[k].line, ErrText(Err::ModuleNameTwice, m.name));
            modules_.push_back(std::move(m));
        }
        for (Module& m : modules_) Collect(m);
        Decide();
        // Tokens to remove are only flagged, because erasing them here would shift the indices
        // held by the modules and procedures.
        std::vector<bool> drop(toks_.size(), false);
        for (size_t k = 0; k < modules_.size(); ++k) Rename(k, drop);
        // A lone module keeps its token order and gets no marks.
        if (modules_.size() == 1) {  // one module: only its own name as a qualifier goes
            std::vector<Token> out;
            out.reserve(toks_.size());
            for (size_t i = 0; i < toks_.size(); ++i)
                if (!drop[i]) out.push_back(std::move(toks_[i]));
            toks_ = std::move(out);
            return;
        }
        // Every module's declarations first, then every module's procedures: a procedure
        // may use what a later module declares. Each part starts with its module's mark,
        // so the compiler reads it under that module's options.
        std::vector<Token> out;
        // A module adds at most two marks of two tokens each, hence four for each module.
        out.reserve(toks_.size() + 4 * modules_.size() + 2);
        auto mark = [&](size_t k, int line) {
            Token start;
            start.kind = Tok::Op;
            start.text = kModuleStartText;
            // The mark carries the module's index as its value, which ModuleOf reads back.
            start.value = Value::Lng(static_cast<int32_t>(k));
            start.line = line;
            out.push_back(start);
            Token nl;
            nl.kind = Tok::Newline;
            nl.line = line;
            out.push_back(nl);
        };
        auto copy = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                if (!drop[i]) out.push_back(std::move(toks_[i]));
        };
        for (size_t k = 0; k < modules_.size(); ++k) {
            const Module& m = modules_[k];
            mark(k, toks_[m.from].line);
            size_t at = m.from;
            // Copies the gaps between procedures: with procedures at 10..20 and 30..40 in a module
            // of 0..50, it takes 0..10, 20..30 and 40..50. The procedure tokens stay unmoved for
            // the second loop.
            for (const auto& [from, to] : m.procedureLines) {
                copy(at, from);
                at = to;
            }
            copy(at, m.to);
        }
        for (size_t k = 0; k < modules_.size(); ++k) {
            const Module& m = modules_[k];
            if (m.procedureLines.empty()) continue;
            // The first loop skipped these lines, so their tokens are still intact here.
            mark(k, toks_[m.procedureLines.front().first].line);
            for (const auto& [from, to] : m.procedureLines) copy(from, to);
        }
        out.push_back(std::move(toks_.back()));  // the End
        toks_ = std::move(out);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Module& m : modules_) names.push_back(m.lower);
        return names;
    }

   private:
    std::vector<Token>& toks_;
    std::vector<Diagnostic>& diags_;
    std::vector<Module> modules_;
    std::map<std::string, size_t> byName_;
    std::set<int> errorLines_;
    // Set while Collect reads an Enum or Type, so that Declare lets these names stay public in a
    // class module.
    bool publicTypes_ = false;  // declaring an Enum or a Type

    void Report(int line, const std::string& text) {
        // At most one error of the linker for a line: an ambiguous name used twice on a line is
        // reported once.
        if (errorLines_.insert(line).second) diags_.push_back({line, text});
    }

    // The index just past the line end at or after i, held to the limit `to` when the line runs
    // that far.
    size_t LineAfter(size_t i, size_t to) const {
        while (i < to && !IsLineEnd(toks_[i])) ++i;
        return i < to ? i + 1 : to;
    }

    // Names of a list at depth 0 from i (Dim a, b(2) As Long, c ...; Const x = 1, y = 2),
    // up to the statement's end.
    void ListNames(size_t i, std::set<std::string>* into, Module* m, bool isPublic) {
        // Only the first name after the start or a comma outside parentheses counts. In "a, b(2,
        // 3) As Long, c" this finds a, b and c: the comma inside b's bounds is at depth 1, and As
        // and Long come when no name is expected.
        bool expectName = true;
        int depth = 0;
        for (; !IsLineEnd(toks_[i]) && !(depth == 0 && IsOp(toks_[i], ":")); ++i) {
            const Token& t = toks_[i];
            if (IsOp(t, "(")) ++depth;
            else if (IsOp(t, ")")) --depth;
            else if (depth == 0 && IsOp(t, ",")) expectName = true;
            else if (expectName && t.kind == Tok::Name && !IsText(t, "withevents")) {
                expectName = false;
                if (into) into->insert(t.text);
                if (m) Declare(*m, t, isPublic);
            }
        }
    }

    void Declare(Module& m, const Token& t, bool isPublic, bool isMain = false) {
        if (m.isClass && !publicTypes_) isPublic = false;  // a class's members are reached through its objects
        // Several declarations of one name share an entry, as Property Get and Let do. It is
        // public if one of them is, and keeps the line of the first.
        Declared& d = m.names[t.text];
        d.isPublic = d.isPublic || isPublic;
        d.isMain = d.isMain || isMain;
        if (!d.line) d.line = t.line;
    }

    // The module-level declarations of m, its procedures and their own names.
    void Collect(Module& m) {
        size_t i = m.from;
        while (i < m.to) {
            bool isPrivate = false, isPublic = false, dim = false;
            size_t j = i;
            // Steps over the modifiers in whatever order they stand, leaving j at the word that
            // tells the kind of declaration.
            for (;; ++j) {
                const Token& w = toks_[j];
                if (IsWord(w, Kw::Private)) isPrivate = true;
                else if (IsWord(w, Kw::Public) || IsWord(w, Kw::Global)) isPublic = true;
                else if (IsWord(w, Kw::Dim)) dim = true;
                else if (!IsWord(w, Kw::Static) && !IsText(w, "friend")) break;
            }
            const Token& w = toks_[j];
            if (IsWord(w, Kw::Sub) || IsWord(w, Kw::Function) || IsText(w, "property")) {
                size_t n = j + 1;
                if (IsText(w, "property") && (IsWord(toks_[n], Kw::Get) || IsText(toks_[n], "let") || IsWord(toks_[n], Kw::Set))) ++n;
                // Procedures are public unless marked Private, while the variables and constants
                // below are private unless marked Public or Global.
                if (toks_[n].kind == Tok::Name) Declare(m, toks_[n], !isPrivate, IsWord(w, Kw::Sub) && toks_[n].text == "main");
                const size_t from = i;
                // Jumps past the whole body, so that a Dim inside it is not taken for a
                // module-level one.
                i = ReadProcedure(m, n, w);
                m.procedureLines.push_back({from, i});
                continue;
            }
            if (IsWord(w, Kw::Declare)) {
                size_t n = j + 1;
                if (IsWord(toks_[n], Kw::PtrSafe)) ++n;
                // n stands at Sub or Function here, so the name is one token further.
                if (toks_[n + 1].kind == Tok::Name) Declare(m, toks_[n + 1], !isPrivate);
            } else if (IsWord(w, Kw::Const)) {
                ListNames(j + 1, nullptr, &m, isPublic);
            } else if ((IsWord(w, Kw::Type) || IsWord(w, Kw::Enum)) && toks_[j + 1].kind == Tok::Name) {
                publicTypes_ = true;  // a class's Enums and Types are the project's
                Declare(m, toks_[j + 1], !isPrivate);
                const bool isEnum = IsWord(w, Kw::Enum);
                i = LineAfter(j, m.to);
                while (i < m.to && !(IsWord(toks_[i], Kw::End) && IsWord(toks_[i + 1], w.kw))) {
                    // An Enum's members are module-level names like the Enum itself. A Type's
                    // fields are not, so their positions are noted for Rename to leave alone.
                    if (toks_[i].kind == Tok::Name) {
                        if (isEnum) Declare(m, toks_[i], !isPrivate);
                        else m.fieldNames.insert(i);
                    }
                    i = LineAfter(i, m.to);
                }
                publicTypes_ = false;
            } else if ((isPrivate || isPublic || dim) && toks_[j].kind == Tok::Name && !IsText(toks_[j], "event")) {
                ListNames(j, nullptr, &m, isPublic);
            }
            i = LineAfter(i, m.to);
        }
    }

    // A procedure from its name at n to the line after its End: its parameters and the
    // names it declares. Answers where the module level goes on.
    size_t ReadProcedure(Module& m, size_t n, const Token& kind) {
        Procedure p;
        p.from = n;
        size_t i = n + 1;
        if (IsOp(toks_[i], "(")) {
            bool expectName = true;
            int depth = 0;
            for (; !IsLineEnd(toks_[i]); ++i) {
                const Token& t = toks_[i];
                if (IsOp(t, "(")) ++depth;
                else if (IsOp(t, ")")) { if (--depth == 0) break; }
                else if (depth == 1 && IsOp(t, ",")) expectName = true;
                else if (depth == 1 && expectName && t.kind == Tok::Name && !IsWord(t, Kw::Optional) && !IsWord(t, Kw::ByVal) &&
                         !IsWord(t, Kw::ByRef) && !IsWord(t, Kw::ParamArray)) {
                    expectName = false;
                    p.locals.insert(t.text);
                }
            }
        }
        // None stands for a Property, whose closing word is compared by text.
        const Kw endWord = IsWord(kind, Kw::Sub) ? Kw::Sub : IsWord(kind, Kw::Function) ? Kw::Function : Kw::None;
        i = LineAfter(i, m.to);
        bool statementStart = true;
        for (; i < m.to; ++i) {
            const Token& t = toks_[i];
            // A bare End statement or an End If does not close the procedure, because the word
            // after End must match its kind.
            if (statementStart && IsWord(t, Kw::End) &&
                (endWord != Kw::None ? IsWord(toks_[i + 1], endWord) : IsText(toks_[i + 1], "property")))
                break;
            if (statementStart && (IsWord(t, Kw::Dim) || IsWord(t, Kw::Static) || IsWord(t, Kw::Const) || IsWord(t, Kw::ReDim))) {
                size_t from = i + 1;
                if (IsWord(toks_[from], Kw::Preserve)) ++from;
                ListNames(from, &p.locals, nullptr, false);
            }
            // Then and Else open a statement as well, so in "If a Then Dim b" the name b is found
            // as a local.
            statementStart = IsLineEnd(t) || IsOp(t, ":") || IsWord(t, Kw::Then) || IsWord(t, Kw::Else);
        }
        p.to = i;
        m.procedures.push_back(std::move(p));
        return LineAfter(i, m.to);
    }

    // Which names take a spelling of their module's own, and Sub Main in two modules.
    void Decide() {
        std::map<std::string, std::vector<size_t>> publicIn;
        for (size_t k = 0; k < modules_.size(); ++k)
            for (const auto& [name, d] : modules_[k].names)
                if (d.isPublic) publicIn[name].push_back(k);
        bool classes = false;
        for (const Module& m : modules_) classes = classes || m.isClass;
        // A single standard module has nothing to be kept apart from, so its names stay as
        // written. With a class present, even private names of a lone module are respelled.
        for (size_t k = 0; k < modules_.size() && (modules_.size() > 1 || classes); ++k) {
            // Private total in Module1 becomes total@module1. If Module1 and Module2 both have a
            // Public total, each gets its own spelling; a Public name of one module alone stays
            // plain, so other modules reach it unchanged.
            for (auto& [name, d] : modules_[k].names)
                if (!d.isPublic || publicIn[name].size() > 1) d.mangled = ModuleOwnName(name, modules_[k].lower);
        }
        std::vector<size_t> mains;
        for (size_t k = 0; k < modules_.size(); ++k) {
            auto it = modules_[k].names.find("main");
            // Members of a class are not public here, so a class's Main does not count.
            if (it != modules_[k].names.end() && it->second.isMain && it->second.isPublic) mains.push_back(k);
        }
        if (mains.size() > 1) {
            const Declared& second = modules_[mains[1]].names["main"];
            Report(second.line, ErrText(Err::MainTwice, modules_[mains[0]].name, modules_[mains[1]].name));
        }
        publicIn_ = std::move(publicIn);
    }
    std::map<std::string, std::vector<size_t>> publicIn_;

    // The procedure that token i stands in, or null (the procedures are in order).
    const Procedure* ProcedureAt(const Module& m, size_t i) const {
        // Finds the first procedure starting after i; the one before it is the only candidate.
        // This relies on Collect adding procedures in token order.
        auto after = std::upper_bound(m.procedures.begin(), m.procedures.end(), i,
                                      [](size_t at, const Procedure& p) { return at < p.from; });
        if (after == m.procedures.begin()) return nullptr;
        const Procedure& p = *(after - 1);
        return i < p.to ? &p : nullptr;
    }
    bool DeclaredBy(const Module& m, size_t i, const std::string& name) const {
        const Procedure* p = ProcedureAt(m, i);
        return p && p->locals.count(name);
    }

    // The spelling module q's name takes when module `from` writes q.Name.
    std::string Qualified(size_t q, size_t from, const Token& name) const {
        const Module& m = modules_[q];
        auto it = m.names.find(name.text);
        // For a name that is missing or private to another module, the extra ending gives
        // total@module2@hidden, which differs from the owner's total@module2 and so does not reach
        // the private name.
        if (it == m.names.end() || (!it->second.isPublic && q != from)) return ModuleOwnName(name.text, m.lower) + "@hidden";
        return it->second.mangled.empty() ? name.text : it->second.mangled;
    }

    // Visits each token of module k once, in order, so the texts it looks up are still the scanned
    // ones that names and locals are keyed by.
    void Rename(size_t k, std::vector<bool>& drop) {
        const Module& m = modules_[k];
        for (size_t i = m.from; i < m.to; ++i) {
            Token& t = toks_[i];
            if (t.kind != Tok::Name || t.Reserved() || (i > 0 && IsOp(toks_[i - 1], ".")) || m.fieldNames.count(i)) continue;
            if (IsOp(toks_[i + 1], ":") && IsOp(toks_[i + 2], "=")) continue;  // a named argument
            auto module = byName_.find(t.text);
            if (module != byName_.end() && modules_[module->second].isClass) module = byName_.end();  // C.Member: an object's
            // A name declared by this module or procedure wins over a module's name, so with a
            // local variable module2, "module2.x" is left as a member access.
            if (module != byName_.end() && IsOp(toks_[i + 1], ".") && toks_[i + 2].kind == Tok::Name &&
                !m.names.count(t.text) && !DeclaredBy(m, i, t.text)) {
                // Module2.total shrinks to the one token total; the qualifier and the dot go.
                // Skipping ahead by two keeps the new spelling from being looked up again.
                drop[i] = drop[i + 1] = true;
                toks_[i + 2].text = Qualified(module->second, k, toks_[i + 2]);
                i += 2;
                continue;
            }
            auto own = m.names.find(t.text);
            if (own != m.names.end()) {
                // Locals need no test here: a local of the same name gets the same spelling at its
                // declaration and its uses, and so still hides the module's. The token's spelling
                // field is untouched, so messages can show the name as written.
                if (!own->second.mangled.empty()) t.text = own->second.mangled;
                continue;
            }
            auto pub = publicIn_.find(t.text);
            // A name public in just one module kept its plain text, and one public in none is not
            // the linker's to judge.
            if (pub == publicIn_.end() || pub->second.size() < 2) continue;
            // A local or parameter hides the public names, so only a use outside its procedure is
            // ambiguous.
            if (DeclaredBy(m, i, t.text)) continue;
            Report(t.line, ErrText(Err::DuplicateProc, t.spelling));
        }
    }
};

}  // namespace

bool IsModuleStart(const Token& t) { return t.kind == Tok::Op && t.text == kModuleStartText; }

// Meaningful only for a token that IsModuleStart accepts, since other tokens use the value for
// something else or not at all.
int ModuleOf(const Token& t) { return t.value.Get().i; }

// The token list must end with its End token, and the modules must be in token order. The answered
// names are indexed by the number that ModuleOf gives.
std::vector<std::string> LinkModules(std::vector<Token>& toks, const std::vector<ModuleStart>& modules,
                                     std::vector<Diagnostic>& diags) {
    Linker linker(toks, diags);
    linker.Run(modules);
    return linker.Names();
}

}  // namespace basic
