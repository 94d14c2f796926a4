/*
 * Reads a Begin Dialog block into a DialogTemplate and writes a template back as text the parser
 * accepts. Text is scanned into tokens first, while a caller that already has a token cursor joins
 * at the block parser, which takes the header and then one control per line up to End Dialog. A
 * failed check records a diagnostic and throws, and the catch around that line skips to the next,
 * so one pass can gather several errors. The template is filled along the way, so after a failure
 * it may hold only the parts that parsed.
 */
#include "Dialog.h"

#include <map>

#include "Errors.h"
#include "platform/os/AsciiText.h"

namespace basic {

namespace {

using Kind = os::DialogControlKind;

// Parsing looks an entry up by word and writing by kind. A kind without an entry is refused as a
// control by the parser and written as Text by the writer.
struct KindInfo {
    Kw word;
    Kind kind;
};
const KindInfo kKinds[] = {
    {Kw::Text, Kind::Text},                 {Kw::TextBox, Kind::TextBox},
    {Kw::CheckBox, Kind::CheckBox},         {Kw::OptionGroup, Kind::OptionGroup},
    {Kw::OptionButton, Kind::OptionButton}, {Kw::ListBox, Kind::ListBox},
    {Kw::ComboBox, Kind::ComboBox},         {Kw::DropListBox, Kind::DropListBox},
    {Kw::GroupBox, Kind::GroupBox},         {Kw::OkButton, Kind::OkButton},
    {Kw::CancelButton, Kind::CancelButton}, {Kw::PushButton, Kind::PushButton},
    {Kw::Picture, Kind::Picture},
};

// Carries nothing, because Fail has dealt with the diagnostic before throwing; it only unwinds to
// the catch for the current line.
struct Failure {};

// Works directly on the caller's cursor, which ends up past the End Dialog line, or, when the
// block is not closed, at the token that showed this.
class BlockParser {
   public:
    BlockParser(TokenCursor& at, std::vector<Diagnostic>& d) : at_(at), diags_(d) {}

    bool Run(DialogTemplate& out) {
        // The list may already hold diagnostics from elsewhere, so the result depends on whether
        // it grew, not on whether it is empty.
        size_t errors = diags_.size();
        out.line = at_.Line();
        try {
            Expect(Kw::Begin);
            Expect(Kw::Dialog);
            if (Cur().kind != Tok::Name) Fail(Err::Expected, "dialog name");
            out.name = Cur().text;
            out.spelling = Cur().spelling;
            at_.Advance();
            std::vector<int> nums;
            // The count of numbers before the title decides their meaning, so they are collected
            // first. 200, 100, "T" is a size alone; 10, 20, 200, 100, "T" puts x = 10 and y = 20
            // before it. A fifth number fails at once.
            while (Cur().kind != Tok::String) {
                nums.push_back(Int());
                ExpectOp(",");
                if (nums.size() > 4) Fail(Err::Expected, "\"title\"");
            }
            if (nums.size() != 2 && nums.size() != 4) Fail(Err::Expected, "[x, y,] width, height, \"title\"");
            out.hasPosition = nums.size() == 4;
            size_t k = out.hasPosition ? 2 : 0;
            if (out.hasPosition) out.x = nums[0], out.y = nums[1];
            out.w = nums[k];
            out.h = nums[k + 1];
            out.title = Cur().text;
            at_.Advance();
            if (at_.AcceptOp(",")) out.function = FieldName();
            LineEnd();
        } catch (const Failure&) {
            // Only the header line is given up; the controls below are still parsed and checked.
            SkipLine();
        }
        for (;;) {
            while (Cur().kind == Tok::Newline) at_.Advance();
            // The start or end of a procedure cannot belong to a dialog, so End Dialog must be
            // missing. Stopping without advancing leaves that token to the caller and keeps the
            // rest of the script from being reported as bad controls.
            if (Cur().kind == Tok::End || at_.At(Kw::Sub) || at_.At(Kw::Function) ||
                (at_.At(Kw::End) && (Next(Kw::Sub) || Next(Kw::Function)))) {
                Report(at_.Line(), ErrText(Err::BlockNotClosed, "End Dialog", "Begin Dialog", std::to_string(out.line)));
                break;
            }
            // End alone does not close the block: followed by any word not tested here, it goes to
            // Control and is refused there.
            if (at_.At(Kw::End) && Next(Kw::Dialog)) {
                at_.Advance();
                at_.Advance();
                try {
                    LineEnd();
                } catch (const Failure&) {
                    SkipLine();
                }
                break;
            }
            try {
                Control(out);
            } catch (const Failure&) {
                SkipLine();
            }
        }
        return diags_.size() == errors;
    }

   private:
    TokenCursor& at_;
    std::vector<Diagnostic>& diags_;

    const Token& Cur() const { return at_.Cur(); }
    bool Next(Kw w) const { return TokenCursor::IsWord(at_.Ahead(1), w); }
    void Report(int line, const std::string& text) {
        // A line keeps its first diagnostic only, so follow-on errors on the same line are
        // dropped.
        for (const Diagnostic& d : diags_)
            if (d.line == line) return;
        diags_.push_back({line, text});
    }
    [[noreturn]] void Fail(Err e, const std::string& a = {}) {
        // An error token carries its own message as its text, which is reported in place of what
        // the parser expected.
        Report(at_.Line(), Cur().kind == Tok::Error ? Cur().text : ErrText(e, a));
        throw Failure{};
    }
    void Expect(Kw w) {
        if (!at_.Accept(w)) Fail(Err::Expected, KeywordSpelling(w));
    }
    void ExpectOp(const char* op) {
        if (!at_.AcceptOp(op)) Fail(Err::Expected, op);
    }
    void LineEnd() {
        if (!at_.AtLineEnd()) Fail(Err::UnexpectedToken, "'" + (Cur().kind == Tok::Name ? Cur().spelling.str() : Cur().text.str()) + "'");
        at_.Advance();
    }
    void SkipLine() {
        while (!at_.AtLineEnd()) at_.Advance();
        // Stepping over the line end matters: without it the loop in Run would meet the same place
        // again after a failure.
        at_.Advance();
    }
    // A whole number, perhaps negative, in the 16-bit range of dialog units.
    int Int() {
        // The minus is a token of its own and the limit is tested before it is applied, so 32768
        // is refused with or without a sign.
        bool neg = at_.AcceptOp("-");
        const Value& number = Cur().value;
        if (Cur().kind != Tok::Number || (number.t != VT::Integer && number.t != VT::Long)) Fail(Err::Expected, "number");
        int32_t v = number.i;
        if (v > 32767) Fail(Err::NumberOverflow, Cur().spelling);
        at_.Advance();
        return neg ? -v : v;
    }
    // Keeps the name as it was written, without the dot; the duplicate test in Control ignores
    // case.
    std::string FieldName() {
        ExpectOp(".");
        if (Cur().kind != Tok::Name) Fail(Err::Expected, "field name");
        std::string f = Cur().spelling;
        at_.Advance();
        return f;
    }
    std::string Caption() {
        if (Cur().kind != Tok::String) Fail(Err::Expected, "\"text\"");
        std::string s = Cur().text;
        at_.Advance();
        return s;
    }

    void Control(DialogTemplate& out) {
        const KindInfo* info = nullptr;
        for (const KindInfo& k : kKinds)
            if (at_.At(k.word)) info = &k;
        if (!info) Fail(Err::Expected, "dialog control (Text, TextBox, CheckBox, OKButton ...)");
        DialogTemplate::Control c;
        c.line = at_.Line();
        c.control.kind = info->kind;
        at_.Advance();
        // An option group has neither place nor caption, just the field; the buttons follow as
        // controls of their own.
        if (info->kind == Kind::OptionGroup) {
            c.control.field = FieldName();
        } else {
            os::DialogControl& d = c.control;
            d.x = Int(); ExpectOp(",");
            d.y = Int(); ExpectOp(",");
            d.w = Int(); ExpectOp(",");
            d.h = Int();
            switch (info->kind) {
                case Kind::TextBox:
                    ExpectOp(",");
                    d.field = FieldName();
                    // Any number but 0 turns multiline on; the writer puts it back as 1.
                    if (at_.AcceptOp(",")) d.multiline = Int() != 0;
                    break;
                case Kind::CheckBox:
                    ExpectOp(",");
                    d.text = Caption();
                    ExpectOp(",");
                    d.field = FieldName();
                    break;
                case Kind::ListBox: case Kind::ComboBox: case Kind::DropListBox:
                    ExpectOp(",");
                    if (Cur().kind != Tok::Name) Fail(Err::Expected, "array of items");
                    c.items = Cur().text;
                    at_.Advance();
                    // The brackets after the array name are optional but must be empty: Items and
                    // Items() read the same, and the writer uses the second form.
                    if (at_.AcceptOp("(")) ExpectOp(")");
                    ExpectOp(",");
                    d.field = FieldName();
                    break;
                case Kind::OkButton: case Kind::CancelButton:
                    if (at_.AcceptOp(",")) d.field = FieldName();
                    break;
                case Kind::Picture:
                    ExpectOp(",");
                    d.text = Caption();
                    ExpectOp(",");
                    c.pictureKind = Int();
                    if (at_.AcceptOp(",")) d.field = FieldName();
                    break;
                default:  // Text, OptionButton, GroupBox, PushButton
                    ExpectOp(",");
                    d.text = Caption();
                    if (at_.AcceptOp(",")) d.field = FieldName();
                    break;
            }
        }
        // The group may stand anywhere earlier in the block, not just on the line before.
        if (info->kind == Kind::OptionButton) {
            bool grouped = false;
            for (const auto& prev : out.controls)
                if (prev.control.kind == Kind::OptionGroup) grouped = true;
            if (!grouped) Fail(Err::OptionButtonUngrouped);
        }
        // Controls without a field are left out, or two of them would clash on the empty name.
        // Case is ignored, so .City and .CITY are duplicates.
        if (!c.control.field.empty()) {
            for (const auto& prev : out.controls)
                if (os::SameTextAscii(prev.control.field, c.control.field)) Fail(Err::Duplicate, c.control.field);
        }
        // The control is added only once its whole line has parsed, so a faulty line leaves
        // nothing behind and the two checks above compare with earlier controls only.
        LineEnd();
        out.controls.push_back(std::move(c));
    }
};

// Doubles each quote inside the text, so say "hi" becomes "say ""hi""" and cannot end the string
// early.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

bool ParseDialogBlock(TokenCursor& at, DialogTemplate& out, std::vector<Diagnostic>& diags) {
    return BlockParser(at, diags).Run(out);
}

// Leading blank lines are skipped because the parser expects Begin at once. Text after End Dialog
// is not looked at.
bool ParseDialogText(const std::string& text, DialogTemplate& out, std::vector<Diagnostic>& diags) {
    const std::vector<Token> toks = Scan(text);
    TokenCursor at(toks);
    while (at.Cur().kind == Tok::Newline) at.Advance();
    return ParseDialogBlock(at, out, diags);
}

// Each case below must write its parts in the order Control reads them, so a change to one needs
// the same change in the other.
std::string WriteDialogText(const DialogTemplate& d) {
    auto place = [](const os::DialogControl& c) {
        return std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.w) + ", " + std::to_string(c.h);
    };
    std::string out = "Begin Dialog " + d.spelling + " ";
    if (d.hasPosition) out += std::to_string(d.x) + ", " + std::to_string(d.y) + ", ";
    out += std::to_string(d.w) + ", " + std::to_string(d.h) + ", " + Quote(d.title);
    if (!d.function.empty()) out += ", ." + d.function;
    out += "\n";
    for (const auto& c : d.controls) {
        const os::DialogControl& k = c.control;
        const char* word = "Text";
        for (const KindInfo& info : kKinds)
            if (info.kind == k.kind) word = KeywordSpelling(info.word);
        // For kinds whose field may be missing, the comma and dot belong to this piece, so an
        // empty field leaves no stray comma. Kinds that require a field write it directly.
        std::string field = k.field.empty() ? "" : ", ." + k.field;
        out += std::string(k.kind == Kind::OptionButton ? "        " : "    ") + word + " ";
        switch (k.kind) {
            case Kind::OptionGroup: out += "." + k.field; break;
            case Kind::TextBox: out += place(k) + ", ." + k.field + (k.multiline ? ", 1" : ""); break;
            case Kind::ListBox: case Kind::ComboBox: case Kind::DropListBox:
                out += place(k) + ", " + c.items + "(), ." + k.field;
                break;
            case Kind::OkButton: case Kind::CancelButton: out += place(k) + field; break;
            case Kind::Picture: out += place(k) + ", " + Quote(k.text) + ", " + std::to_string(c.pictureKind) + field; break;
            default: out += place(k) + ", " + Quote(k.text) + field; break;
        }
        out += "\n";
    }
    return out + "End Dialog\n";
}

}  // namespace basic
