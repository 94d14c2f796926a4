#include "Dialog.h"

#include <map>

namespace basic {

namespace {

using Kind = os::DialogControlKind;

struct KindInfo {
    const char* word;      // lower case
    const char* spelling;
    Kind kind;
};
const KindInfo kKinds[] = {
    {"text", "Text", Kind::Text},                {"textbox", "TextBox", Kind::TextBox},
    {"checkbox", "CheckBox", Kind::CheckBox},    {"optiongroup", "OptionGroup", Kind::OptionGroup},
    {"optionbutton", "OptionButton", Kind::OptionButton}, {"listbox", "ListBox", Kind::ListBox},
    {"combobox", "ComboBox", Kind::ComboBox},    {"droplistbox", "DropListBox", Kind::DropListBox},
    {"groupbox", "GroupBox", Kind::GroupBox},    {"okbutton", "OKButton", Kind::OkButton},
    {"cancelbutton", "CancelButton", Kind::CancelButton}, {"pushbutton", "PushButton", Kind::PushButton},
    {"picture", "Picture", Kind::Picture},
};

struct Failure {};

class BlockParser {
   public:
    BlockParser(const std::vector<Token>& t, size_t& p, std::vector<Diagnostic>& d) : toks_(t), p_(p), diags_(d) {}

    bool Run(DialogTemplate& out) {
        size_t errors = diags_.size();
        out.line = Cur().line;
        try {
            Word("begin", "Begin");
            Word("dialog", "Dialog");
            if (Cur().kind != Tok::Name) Fail("Expected: dialog name");
            out.name = Cur().text;
            out.spelling = Cur().spelling;
            Advance();
            std::vector<int> nums;
            while (Cur().kind != Tok::String) {
                nums.push_back(Int());
                Op(",");
                if (nums.size() > 4) Fail("Expected: \"title\"");
            }
            if (nums.size() != 2 && nums.size() != 4) Fail("Expected: [x, y,] width, height, \"title\"");
            out.hasPosition = nums.size() == 4;
            size_t k = out.hasPosition ? 2 : 0;
            if (out.hasPosition) out.x = nums[0], out.y = nums[1];
            out.w = nums[k];
            out.h = nums[k + 1];
            out.title = Cur().text;
            Advance();
            if (AcceptOp(",")) out.function = FieldName();
            LineEnd();
        } catch (const Failure&) {
            SkipLine();
        }
        for (;;) {
            while (Cur().kind == Tok::Newline) Advance();
            if (Cur().kind == Tok::End || IsWord("sub") || IsWord("function") ||
                (IsWord("end") && (IsWord("sub", 1) || IsWord("function", 1)))) {
                Report(Cur().line, "Expected: End Dialog (to close 'Begin Dialog' at line " + std::to_string(out.line) + ")");
                break;
            }
            if (IsWord("end") && IsWord("dialog", 1)) {
                Advance();
                Advance();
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
    const std::vector<Token>& toks_;
    size_t& p_;
    std::vector<Diagnostic>& diags_;

    const Token& Cur() const { return toks_[p_]; }
    void Advance() {
        if (toks_[p_].kind != Tok::End) ++p_;
    }
    bool IsWord(const char* w, size_t ahead = 0) const {
        size_t k = std::min(p_ + ahead, toks_.size() - 1);
        return toks_[k].kind == Tok::Name && toks_[k].text == w;
    }
    void Report(int line, const std::string& text) {
        for (const Diagnostic& d : diags_)
            if (d.line == line) return;
        diags_.push_back({line, text});
    }
    [[noreturn]] void Fail(const std::string& text) {
        Report(Cur().line, Cur().kind == Tok::Error ? Cur().text : text);
        throw Failure{};
    }
    void Word(const char* w, const char* shown) {
        if (!IsWord(w)) Fail(std::string("Expected: ") + shown);
        Advance();
    }
    bool AcceptOp(const char* op) {
        if (Cur().kind != Tok::Op || Cur().text != op) return false;
        Advance();
        return true;
    }
    void Op(const char* op) {
        if (!AcceptOp(op)) Fail(std::string("Expected: ") + op);
    }
    void LineEnd() {
        if (Cur().kind != Tok::Newline && Cur().kind != Tok::End) Fail("Syntax error: unexpected " + (Cur().kind == Tok::Name ? "'" + Cur().spelling + "'" : std::string("'") + Cur().text + "'"));
        Advance();
    }
    void SkipLine() {
        while (Cur().kind != Tok::Newline && Cur().kind != Tok::End) Advance();
        Advance();
    }
    // A whole number, perhaps negative, in the 16-bit range of dialog units.
    int Int() {
        bool neg = AcceptOp("-");
        if (Cur().kind != Tok::Number || (Cur().value.t != VT::Integer && Cur().value.t != VT::Long)) Fail("Expected: number");
        int32_t v = Cur().value.i;
        if (v > 32767) Fail("Overflow: " + Cur().spelling);
        Advance();
        return neg ? -v : v;
    }
    std::string FieldName() {
        Op(".");
        if (Cur().kind != Tok::Name) Fail("Expected: field name");
        std::string f = Cur().spelling;
        Advance();
        return f;
    }
    std::string Caption() {
        if (Cur().kind != Tok::String) Fail("Expected: \"text\"");
        std::string s = Cur().text;
        Advance();
        return s;
    }

    void Control(DialogTemplate& out) {
        const KindInfo* info = nullptr;
        for (const KindInfo& k : kKinds)
            if (IsWord(k.word)) info = &k;
        if (!info) Fail("Expected: dialog control (Text, TextBox, CheckBox, OKButton ...)");
        DialogTemplate::Control c;
        c.line = Cur().line;
        c.control.kind = info->kind;
        Advance();
        if (info->kind == Kind::OptionGroup) {
            c.control.field = FieldName();
        } else {
            os::DialogControl& d = c.control;
            d.x = Int(); Op(",");
            d.y = Int(); Op(",");
            d.w = Int(); Op(",");
            d.h = Int();
            switch (info->kind) {
                case Kind::TextBox:
                    Op(",");
                    d.field = FieldName();
                    if (AcceptOp(",")) d.multiline = Int() != 0;
                    break;
                case Kind::CheckBox:
                    Op(",");
                    d.text = Caption();
                    Op(",");
                    d.field = FieldName();
                    break;
                case Kind::ListBox: case Kind::ComboBox: case Kind::DropListBox:
                    Op(",");
                    if (Cur().kind != Tok::Name) Fail("Expected: array of items");
                    c.items = Cur().text;
                    Advance();
                    if (AcceptOp("(")) Op(")");
                    Op(",");
                    d.field = FieldName();
                    break;
                case Kind::OkButton: case Kind::CancelButton:
                    if (AcceptOp(",")) d.field = FieldName();
                    break;
                case Kind::Picture:
                    Op(",");
                    d.text = Caption();
                    Op(",");
                    c.pictureKind = Int();
                    if (AcceptOp(",")) d.field = FieldName();
                    break;
                default:  // Text, OptionButton, GroupBox, PushButton
                    Op(",");
                    d.text = Caption();
                    if (AcceptOp(",")) d.field = FieldName();
                    break;
            }
        }
        if (info->kind == Kind::OptionButton) {
            bool grouped = false;
            for (const auto& prev : out.controls)
                if (prev.control.kind == Kind::OptionGroup) grouped = true;
            if (!grouped) Fail("OptionButton without OptionGroup");
        }
        if (!c.control.field.empty()) {
            std::string lower;
            for (char ch : c.control.field) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (const auto& prev : out.controls) {
                std::string other;
                for (char ch : prev.control.field) other += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (other == lower) Fail("Duplicate declaration in current scope: " + c.control.field);
            }
        }
        LineEnd();
        out.controls.push_back(std::move(c));
    }
};

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

bool ParseDialogBlock(const std::vector<Token>& toks, size_t& pos, DialogTemplate& out, std::vector<Diagnostic>& diags) {
    return BlockParser(toks, pos, diags).Run(out);
}

bool ParseDialogText(const std::string& text, DialogTemplate& out, std::vector<Diagnostic>& diags) {
    std::vector<Token> toks = Scan(text);
    size_t pos = 0;
    while (toks[pos].kind == Tok::Newline) ++pos;
    return ParseDialogBlock(toks, pos, out, diags);
}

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
            if (info.kind == k.kind) word = info.spelling;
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
