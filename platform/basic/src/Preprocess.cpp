#include "Preprocess.h"

#include <set>

#include "Errors.h"
#include "ModuleLinker.h"
#include "Operators.h"
#include "TokenCursor.h"

namespace basic {

const std::map<std::string, Value>& PredefinedCompilerConstants() {
#if defined(_WIN64)
    constexpr bool kWin32 = true, kWin64 = true;  // Win32 also holds on 64-bit Windows
#elif defined(_WIN32)
    constexpr bool kWin32 = true, kWin64 = false;
#else
    constexpr bool kWin32 = false, kWin64 = false;
#endif
    static const std::map<std::string, Value> kConstants = {
        {"vba6", Value::Bool(true)},    {"vba7", Value::Bool(true)},    {"win16", Value::Bool(false)},
        {"win32", Value::Bool(kWin32)}, {"win64", Value::Bool(kWin64)}, {"mac", Value::Bool(false)},
    };
    return kConstants;
}

namespace {

// Abandons a directive line after its error is recorded.
struct DirectiveError {
    std::string text;
};

// Reads the expression of a #If, #ElseIf or #Const from the cursor: literals, compiler
// constants and the operators of the language, climbing the one operator table.
class DirectiveExpression : private TokenCursor {
   public:
    DirectiveExpression(const std::vector<Token>& toks, size_t pos, const std::map<std::string, Value>& constants,
                        bool strict)
        : TokenCursor(toks, pos), constants_(constants), strict_(strict) {}

    Value Read() { return Expression(0); }
    using TokenCursor::Cur;
    using TokenCursor::Pos;

   private:
    const std::map<std::string, Value>& constants_;
    bool strict_;  // #Const: a name must be a compiler constant
    int depth_ = 0;

    static void Check(Err e) {
        if (e != Err::None) throw DirectiveError{ErrText(e)};
    }

    Value Expression(int minPrecedence) {
        if (++depth_ > 60) throw DirectiveError{ErrText(Err::TooComplex)};
        Value left = Operand(minPrecedence);
        for (const BinaryOperator* op; (op = BinaryOperatorAt(Cur())) && op->precedence >= minPrecedence;) {
            if (op->op == Op::Like || op->op == Op::Is) throw DirectiveError{ErrText(Err::DirectiveConstRequired, op->text)};
            Advance();
            Value right = Expression(op->precedence + 1);
            Value out;
            Check(Binary(op->value, left, right, out));
            left = out;
        }
        --depth_;
        return left;
    }

    // Not binds looser than the comparisons, unary minus tighter than every binary operator.
    Value Operand(int minPrecedence) {
        if (At(Kw::Not) && minPrecedence <= kNotPrecedence) {
            Advance();
            Value out;
            Check(LogicalNot(Expression(kComparePrecedence), out));
            return out;
        }
        if (AcceptOp("-")) {
            Value out;
            Check(Negate(Power(), out));
            return out;
        }
        return Power();
    }

    Value Power() {
        Value base = Primary();
        while (AcceptOp("^")) {
            Value exponent = AcceptOp("-") ? Negated(Primary()) : Primary();
            Value out;
            Check(Binary(BinOp::Pow, base, exponent, out));
            base = out;
        }
        return base;
    }

    static Value Negated(const Value& v) {
        Value out;
        Check(Negate(v, out));
        return out;
    }

    Value Primary() {
        const Token& t = Cur();
        if (AcceptOp("(")) {
            Value v = Expression(0);
            if (!AcceptOp(")")) throw DirectiveError{ErrText(Err::Expected, ")")};
            return v;
        }
        if (t.kind == Tok::Number) {
            Advance();
            return t.value;
        }
        if (t.kind == Tok::String) {
            Advance();
            return Value::Str(t.text);
        }
        if (t.kind == Tok::Name) {
            switch (t.kw) {
                case Kw::True: Advance(); return Value::Bool(true);
                case Kw::False: Advance(); return Value::Bool(false);
                case Kw::Empty: Advance(); return Value();
                case Kw::Null: Advance(); { Value v; v.t = VT::Null; return v; }
                default: break;
            }
            if (t.Reserved()) throw DirectiveError{ErrText(Err::UnexpectedToken, "'" + t.spelling + "'")};
            auto found = constants_.find(t.text);
            // A function's call or a name that is no compiler constant has no value here; in
            // #If an unknown name is Empty, as for a constant no #Const has set.
            if (IsOp(Ahead(1), "(") || (found == constants_.end() && strict_))
                throw DirectiveError{ErrText(Err::DirectiveConstRequired, t.spelling)};
            Advance();
            return found == constants_.end() ? Value() : found->second;
        }
        if (t.kind == Tok::Error) throw DirectiveError{t.text};
        throw DirectiveError{ErrText(Err::ExpectedExpression)};
    }
};

// One open #If: where it stands, whether its branch now read is kept, whether a branch of it
// was taken already, whether the lines around it are kept at all.
struct Condition {
    int line;
    bool keep;
    bool taken;
    bool outerKeep;
    bool sawElse = false;
};

class Preprocessor {
   public:
    Preprocessor(std::vector<Token>& toks, ModuleHeader& header, std::vector<Diagnostic>& diags)
        : toks_(toks), header_(header), diags_(diags), constants_(PredefinedCompilerConstants()) {}

    std::vector<Token> Run() {
        std::vector<Token>& out = out_;
        out.reserve(toks_.size());
        size_t at = 0;
        while (toks_[at].kind != Tok::End) {
            size_t end = at;
            while (toks_[end].kind != Tok::Newline && toks_[end].kind != Tok::End) ++end;
            if (toks_[end].kind == Tok::Newline) ++end;
            const bool keep = Keeping();
            if (classBlock_ > 0) {
                // The header's BEGIN ... END block: the designer's properties, dropped.
                if (TokenCursor::IsWord(toks_[at], Kw::End) && (toks_[at + 1].kind == Tok::Newline || toks_[at + 1].kind == Tok::End))
                    classBlock_ = 0;
                at = end;
                continue;
            }
            if (IsDirective(at)) {
                try {
                    Directive(at, keep);
                } catch (const DirectiveError& e) {
                    Report(toks_[at].line, e.text);
                }
            } else if (keep && IsClassHeader(at)) {
                if (!header_.classLine) header_.classLine = toks_[at].line;
                classLine_ = toks_[at].line;
                if (TokenCursor::IsWord(toks_[end], Kw::Begin)) {
                    classBlock_ = 1;
                    at = end;
                    while (toks_[at].kind != Tok::Newline && toks_[at].kind != Tok::End) ++at;
                    if (toks_[at].kind == Tok::Newline) ++at;
                    continue;
                }
            } else if (keep && !AttributeLine(at)) {
                for (size_t k = at; k < end; ++k) out.push_back(std::move(toks_[k]));
            }
            at = end;
        }
        for (const Condition& c : open_) Report(c.line, ErrText(Err::DirectiveNotClosed));
        if (out.empty() || out.back().kind != Tok::Newline) {
            Token nl;
            nl.kind = Tok::Newline;
            nl.line = toks_[at].line;
            out.push_back(nl);
        }
        Token end;
        end.kind = Tok::End;
        end.line = toks_.back().line;
        out.push_back(end);
        if (classLine_) Report(classLine_, ErrText(Err::ClassWithoutName));
        for (const ClassModule& c : header_.classes) modules_[c.module].isClass = true;
        if (modules_.size() > 1 || !header_.classes.empty()) header_.modules = LinkModules(out, modules_, diags_);
        else if (!modules_.empty()) LinkModules(out, modules_, diags_);  // Name.Member of its own name
        return std::move(out);
    }

   private:
    std::vector<Token>& toks_;
    ModuleHeader& header_;
    std::vector<Diagnostic>& diags_;
    std::map<std::string, Value> constants_;
    std::vector<Condition> open_;
    std::set<int> errorLines_;
    std::vector<Token> out_;
    std::vector<ModuleStart> modules_;  // from the first Attribute VB_Name on
    int classBlock_ = 0;  // inside a class module's BEGIN ... END
    int classLine_ = 0;   // a class module's header waiting for its VB_Name line
    // The class module the attribute lines now read belong to, or -1.
    int currentClass_ = -1;

    bool Keeping() const { return open_.empty() || open_.back().keep; }

    void Report(int line, const std::string& text) {
        if (errorLines_.insert(line).second) diags_.push_back({line, text});
    }

    static bool IsName(const Token& t, const char* lower) { return t.kind == Tok::Name && t.text == lower; }

    bool IsDirective(size_t at) const {
        if (!TokenCursor::IsOp(toks_[at], "#") || toks_[at + 1].kind != Tok::Name) return false;
        switch (toks_[at + 1].kw) {
            case Kw::If: case Kw::ElseIf: case Kw::Else: case Kw::End: case Kw::Const: return true;
            default: return IsName(toks_[at + 1], "endif");
        }
    }

    // VERSION 1.0 CLASS: the first line of an exported class module.
    bool IsClassHeader(size_t at) const {
        return IsName(toks_[at], "version") && toks_[at + 1].kind == Tok::Number && IsName(toks_[at + 2], "class");
    }

    // Attribute Name = value | Attribute Member.Name = value: what the editor keeps of a
    // module or a member; VB_Name names the module.
    bool AttributeLine(size_t at) {
        const Token& first = toks_[at];
        if (!IsName(first, "attribute") || toks_[at + 1].kind != Tok::Name) return false;
        const Token& after = toks_[at + 2];
        if (!TokenCursor::IsOp(after, "=") && !TokenCursor::IsOp(after, ".")) return false;
        if (toks_[at + 1].text == "vb_name" && toks_[at + 3].kind == Tok::String) ModuleName(toks_[at + 3].text, first.line);
        else if (TokenCursor::IsOp(after, "=")) ModuleAttribute(at);
        else if (toks_[at + 3].kind == Tok::Name && toks_[at + 3].text == "vb_usermemid") MemberId(at);
        return true;
    }

    // Attribute VB_PredeclaredId = True and the other attributes only a class module has.
    void ModuleAttribute(size_t at) {
        const std::string& name = toks_[at + 1].text;
        const bool classOnly = name == "vb_predeclaredid" || name == "vb_creatable" || name == "vb_exposed" ||
                               name == "vb_globalnamespace";
        if (!classOnly) return;
        if (currentClass_ < 0) {
            Report(toks_[at].line, ErrText(Err::ClassWithoutHeader, toks_[at + 1].spelling));
            return;
        }
        if (name == "vb_predeclaredid") header_.classes[currentClass_].predeclared = TokenCursor::IsWord(toks_[at + 3], Kw::True);
    }

    // Attribute Member.VB_UserMemId = 0 (the default member) or -4 (For Each's enumerator).
    void MemberId(size_t at) {
        if (currentClass_ < 0 || !TokenCursor::IsOp(toks_[at + 4], "=")) return;
        size_t v = at + 5;
        const bool negative = TokenCursor::IsOp(toks_[v], "-");
        if (negative) ++v;
        if (toks_[v].kind != Tok::Number) return;
        const Value number = toks_[v].value;
        const int id = (negative ? -1 : 1) * number.i;
        ClassModule& c = header_.classes[currentClass_];
        if (id == 0) c.defaultMember = toks_[at + 1].text;
        else if (id == -4) c.enumMember = toks_[at + 1].text;
    }

    // A module's header. The first names the module from the start when no procedure
    // precedes it (a host's declarations belong to it), else the script before it is a
    // module of its own; a later one starts a new module (a project of several, or an
    // included one) unless the module before has no code yet.
    void ModuleName(const std::string& name, int line) {
        StartModule(name, line);
        currentClass_ = -1;
        if (classLine_) {
            currentClass_ = static_cast<int>(header_.classes.size());
            ClassModule c;
            c.module = static_cast<int>(modules_.size()) - 1;
            c.name = name;
            c.line = classLine_;
            header_.classes.push_back(c);
            classLine_ = 0;
        }
    }

    void StartModule(const std::string& name, int line) {
        if (modules_.empty() && !HasProcedure()) {
            header_.name = name;
            modules_.push_back({0, name, line});
            return;
        }
        if (modules_.empty()) modules_.push_back({0, std::string(), 1});  // a script before the header
        bool code = false;
        for (size_t k = modules_.back().token; k < out_.size() && !code; ++k) code = out_[k].kind != Tok::Newline;
        if (code) {
            modules_.push_back({out_.size(), name, line});
            constants_ = PredefinedCompilerConstants();  // a module's #Const are its own
        } else {
            modules_.back().name = name;
        }
    }

    // Whether what was kept so far holds a procedure (a script, not just a host's
    // declarations).
    bool HasProcedure() const {
        for (size_t k = 0; k < out_.size(); ++k) {
            if (!TokenCursor::IsWord(out_[k], Kw::Sub) && !TokenCursor::IsWord(out_[k], Kw::Function)) continue;
            const Token* before = k ? &out_[k - 1] : nullptr;
            while (before && (TokenCursor::IsWord(*before, Kw::Public) || TokenCursor::IsWord(*before, Kw::Private) ||
                              TokenCursor::IsWord(*before, Kw::Static)))
                before = before > out_.data() ? before - 1 : nullptr;
            if (!before || before->kind == Tok::Newline) return true;
        }
        return false;
    }

    // The expression from the cursor's place; `then` says whether Then must end it.
    Value Evaluate(size_t from, bool strict, bool then) {
        DirectiveExpression reader(toks_, from, constants_, strict);
        Value v = reader.Read();
        const Token& rest = reader.Cur();
        if (then) {
            if (!TokenCursor::IsWord(rest, Kw::Then)) throw DirectiveError{ErrText(Err::Expected, "Then")};
            const Token& after = toks_[reader.Pos() + 1];
            if (after.kind != Tok::Newline && after.kind != Tok::End)
                throw DirectiveError{ErrText(Err::UnexpectedToken, "'" + after.spelling + "'")};
        } else if (rest.kind != Tok::Newline && rest.kind != Tok::End) {
            throw DirectiveError{ErrText(Err::UnexpectedToken, rest.kind == Tok::Name ? "'" + rest.spelling + "'" : "'" + rest.text + "'")};
        }
        return v;
    }

    bool Truth(const Value& v) {
        bool b = false;
        if (Err e = ToBool(v, b); e != Err::None) throw DirectiveError{ErrText(e)};
        return b;
    }

    void Directive(size_t at, bool keep) {
        const Token& word = toks_[at + 1];
        const int line = toks_[at].line;
        switch (word.kw) {
            case Kw::If: {
                // A branch inside one not taken is not read: its constants may be another
                // platform's.
                bool take = false;
                open_.push_back({line, false, true, keep});
                if (keep) {
                    take = Truth(Evaluate(at + 2, false, true));
                    open_.back() = {line, take, take, keep};
                }
                return;
            }
            case Kw::ElseIf: {
                if (open_.empty() || open_.back().sawElse) throw DirectiveError{ErrText(Err::NoBlock, "#ElseIf")};
                Condition& c = open_.back();
                c.keep = false;
                if (c.outerKeep && !c.taken) c.keep = c.taken = Truth(Evaluate(at + 2, false, true));
                return;
            }
            case Kw::Else: {
                if (open_.empty() || open_.back().sawElse) throw DirectiveError{ErrText(Err::NoBlock, "#Else")};
                Condition& c = open_.back();
                c.keep = c.outerKeep && !c.taken;
                c.taken = c.sawElse = true;
                return EndOfLine(at + 2);
            }
            case Kw::Const: {
                if (!keep) return;
                const Token& name = toks_[at + 2];
                if (name.kind != Tok::Name || name.Reserved()) throw DirectiveError{ErrText(Err::Expected, "constant name")};
                if (!TokenCursor::IsOp(toks_[at + 3], "=")) throw DirectiveError{ErrText(Err::Expected, "=")};
                constants_[name.text] = Evaluate(at + 4, true, false);
                return;
            }
            default: break;
        }
        // #End If, #EndIf
        const bool spaced = word.kw == Kw::End;
        if (spaced && !TokenCursor::IsWord(toks_[at + 2], Kw::If)) throw DirectiveError{ErrText(Err::Expected, "If")};
        if (open_.empty()) throw DirectiveError{ErrText(Err::NoBlock, "#End If")};
        open_.pop_back();
        EndOfLine(at + (spaced ? 3 : 2));
    }

    void EndOfLine(size_t at) const {
        const Token& t = toks_[at];
        if (t.kind != Tok::Newline && t.kind != Tok::End)
            throw DirectiveError{ErrText(Err::UnexpectedToken, t.kind == Tok::Name ? "'" + t.spelling + "'" : "'" + t.text + "'")};
    }
};

// Whether a line starts with what the step reads: most modules have none, and pass as
// they are.
bool NeedsPreprocessing(const std::vector<Token>& toks) {
    bool lineStart = true;
    for (const Token& t : toks) {
        if (lineStart && (TokenCursor::IsOp(t, "#") || (t.kind == Tok::Name && (t.text == "attribute" || t.text == "version"))))
            return true;
        lineStart = t.kind == Tok::Newline;
    }
    return false;
}

}  // namespace

std::vector<Token> Preprocess(std::vector<Token> toks, ModuleHeader& header, std::vector<Diagnostic>& diags) {
    if (!NeedsPreprocessing(toks)) return toks;
    return Preprocessor(toks, header, diags).Run();
}

}  // namespace basic
