// Dialog blocks (Begin Dialog ... End Dialog, read by the one dialog-block grammar) and Dialog d.
#include "CompilerCore.h"
#include "platform/os/AsciiText.h"

namespace basic::compiler {

// Begin Dialog ... End Dialog: the template, and a record Type of its value fields.
void Compiler::DialogBlock() {
    DialogTemplate tmpl;
    size_t before = diags_.size();
    bool ok = ParseDialogBlock(static_cast<TokenCursor&>(*this), tmpl, diags_);
    for (size_t k = before; k < diags_.size(); ++k) errorLines_.insert(diags_[k].line);
    if (!ok) return;
    if (recordIndex_.count(tmpl.name) || enumNames_.count(tmpl.name)) {
        FailAt(tmpl.line, Err::Duplicate, tmpl.spelling);
        return;
    }
    DialogDef def;
    RecordType rec;
    rec.name = tmpl.name;
    rec.spelling = tmpl.spelling;
    rec.dialog = static_cast<int>(prog_.dialogs.size());
    std::vector<Value> cells;
    for (const auto& c : tmpl.controls) {
        using K = os::DialogControlKind;
        K kind = c.control.kind;
        bool text = kind == K::TextBox || kind == K::ComboBox;
        bool number = kind == K::CheckBox || kind == K::OptionGroup || kind == K::ListBox || kind == K::DropListBox;
        int field = -1;
        if (!c.control.field.empty() && (text || number)) {
            field = static_cast<int>(rec.fields.size());
            VT type = text ? VT::String : VT::Integer;
            rec.fields.push_back({os::Lower(c.control.field), type, -1, false, c.control.field});
            cells.push_back(Value::Default(type));
        }
        def.fieldOf.push_back(field);
        DialogDef::List list;
        if (!c.items.empty()) {
            Sym* sym = FindVar(c.items);
            if (!sym || sym->kind != SymKind::Var || (!sym->isArray && sym->type != VT::Empty)) {
                FailAt(c.line, explicit_ || sym ? Err::VariableNotDefined : Err::VariableNotDefined, c.items);
                return;
            }
            list.scope = sym->scope;
            list.slot = sym->slot;
            list.proc = sym->scope == 0 ? procNo_ : -1;
        }
        def.lists.push_back(list);
    }
    auto init = std::make_unique<ArrObj>();
    init->record = static_cast<int32_t>(prog_.records.size());
    init->Allocate(cells.size());
    for (size_t k = 0; k < cells.size(); ++k) {
        init->data[k] = cells[k];
        init->data[k].fixed = true;
    }
    rec.init.t = VT::Record;
    rec.init.a = init.release();
    rec.init.fixed = true;
    def.record = static_cast<int>(prog_.records.size());
    def.tmpl = std::move(tmpl);
    recordIndex_[rec.name] = def.record;
    prog_.records.push_back(std::move(rec));
    prog_.dialogs.push_back(std::move(def));
}

// The dialog record of Dialog d / Dialog(d): a reference to it, then the dialog shown.
void Compiler::DialogRecord() {
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "dialog variable");
    Sym* sym = FindVar(Cur().text);
    // The record index is tested before it is used, then the type must be one that DialogBlock
    // made. The name is only looked at so far, and TargetRef reads it.
    if (!sym || sym->record < 0 || prog_.records[sym->record].dialog < 0) Fail(Err::Expected, "dialog variable");
    TargetRef();
    Emit(Op::ShowDialog);
}

}  // namespace basic::compiler
