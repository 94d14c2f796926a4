// Dialog d / Dialog(d): the template filled from the record and the lists, shown through the
// operating-system layer, and what the user left written back into the record.
#include "Vm.h"

namespace basic {

// Fills an os::DialogRequest from the record's dialog definition, lets ShowDialogBox work on it,
// then carries the results back. Field values go in as text or integers by control kind, list
// arrays as item strings. Both passes pair control k with fieldOf[k], a negative entry meaning the
// control has no field. A record type without a dialog answers TypeMismatch.
Err Vm::ShowDialog(Value& cell, Value& out) {
    if (cell.t != VT::Record || !cell.a || cell.a->record < 0 || cell.a->record >= static_cast<int>(prog_.records.size()))
        return Err::TypeMismatch;
    int index = prog_.records[cell.a->record].dialog;
    if (index < 0) return Err::TypeMismatch;
    const DialogDef& def = prog_.dialogs[index];
    using K = os::DialogControlKind;
    os::DialogRequest req;
    req.owner = env_.ownerWindow;
    req.title = def.tmpl.title;
    req.hasPosition = def.tmpl.hasPosition;
    req.x = def.tmpl.x, req.y = def.tmpl.y, req.w = def.tmpl.w, req.h = def.tmpl.h;
    for (size_t k = 0; k < def.tmpl.controls.size(); ++k) {
        os::DialogControl c = def.tmpl.controls[k].control;
        int field = def.fieldOf[k];
        if (field >= 0) {
            const Value& v = cell.a->data[field];
            if (c.kind == K::TextBox || c.kind == K::ComboBox) {
                if (Err e = ToStr(v, c.text); e != Err::None) return e;
            } else if (Err e = ToInteger(v, c.value); e != Err::None) {
                return e;
            }
        }
        const DialogDef::List& list = def.lists[k];
        const Value* items = nullptr;
        if (list.scope == 1 && list.slot < static_cast<int>(globals_.size())) items = &Deref(globals_[list.slot]);
        // A local list counts from its frame's base, so it is read only while its own procedure is
        // the innermost call; otherwise the control gets no items from it.
        if (list.scope == 0 && !frames_.empty() && frames_.back().proc == list.proc)
            items = &Deref(stack_[frames_.back().base + list.slot]);
        if (items && items->t == VT::Array && items->a) {
            for (size_t n = 0; n < items->a->Size(); ++n) {
                std::string s;
                if (Err e = ToStr(items->a->At(n), s); e != Err::None) return e;
                c.items.push_back(std::move(s));
            }
        }
        req.controls.push_back(std::move(c));
    }
    int answer = os::ShowDialogBox(req);
    // An answer of 0 leaves the record as it was.
    if (answer != 0) {
        for (size_t k = 0; k < def.tmpl.controls.size() && k < req.controls.size(); ++k) {
            int field = def.fieldOf[k];
            if (field < 0) continue;
            const os::DialogControl& c = req.controls[k];
            Value v = (c.kind == K::TextBox || c.kind == K::ComboBox) ? Value::Str(c.text) : Value::Int(static_cast<int16_t>(c.value));
            // Assignment stops at the first failure, and fields stored before it keep their new
            // values.
            if (Err e = Assign(cell.a->data[field], std::move(v)); e != Err::None) return e;
        }
    }
    // Answers below -1 become -1, so -5 gives -1 while 3 stays 3.
    out = Value::Int(static_cast<int16_t>(answer < -1 ? -1 : answer));
    return Err::None;
}

}  // namespace basic
