// Class modules: their fields, members and Property procedures, Me, Event, RaiseEvent and
// Implements, the default instance. A class module's procedures take the object as their
// parameter 0 (Me); the object's fields are slots of the procedure bound to the object's
// cells when it starts (the calls of members: CompileClassCalls.cpp).
#include "CompilerCore.h"

namespace basic::compiler {

// Gives each class of the header one index k, shared by prog_.classes, classIndex_, classFields_
// and the entries of moduleClass_, so the order of prog_.classes must not change afterwards. It
// ends with module 0 as the current one.
void Compiler::SetUpClasses() {
    for (const ClassModule& c : header_.classes) {
        ClassDef d;
        d.spelling = c.name;
        // Lower-cased for A to Z only, because ProjectClassAt looks the class up by a token's
        // text: a class Shape1 is found as shape1.
        for (char ch : c.name) d.name += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        d.predeclared = c.predeclared;
        d.defaultMember = c.defaultMember;
        d.enumMember = c.enumMember;
        d.module = c.module;
        d.line = c.line;
        // Gaps are filled with -1, meaning no class: a first class in module 3 grows the table to
        // four entries, and 0 to 2 stay -1.
        if (moduleClass_.size() <= static_cast<size_t>(c.module)) moduleClass_.resize(c.module + 1, -1);
        const int k = static_cast<int>(prog_.classes.size());
        moduleClass_[c.module] = k;
        classIndex_[d.name] = k;
        prog_.classes.push_back(std::move(d));
    }
    classFields_.resize(prog_.classes.size());
    ModuleClass(0);
}

void Compiler::ModuleClass(int module) {
    cls_ = module >= 0 && static_cast<size_t>(module) < moduleClass_.size() ? moduleClass_[module] : -1;
}

int Compiler::ProjectClassAt() const {
    if (Cur().kind != Tok::Name) return -1;
    auto it = classIndex_.find(Cur().text);
    return it == classIndex_.end() ? -1 : it->second;
}

// Cuts the name at its first '@', so count@2 gives count; a name without one comes back whole.
std::string Compiler::PlainName(const std::string& name) { return name.substr(0, name.find('@')); }

// The answer (1 Get, 2 Let, 3 Set) is the code by which ClassMember picks the accessor's slot;
// there 0 stands for an ordinary procedure.
int Compiler::PropertyKind() {
    Advance();  // Property
    int kind = 0;
    if (At(Kw::Get)) kind = 1;
    else if (At(Kw::Let)) kind = 2;
    else if (At(Kw::Set)) kind = 3;
    else Fail(Err::Expected, "Get, Let or Set");
    Advance();
    return kind;
}

void Compiler::ClassMember(int index, int property, bool isPrivate) {
    if (cls_ < 0) return;
    ClassDef& d = prog_.classes[cls_];
    const Proc& P = prog_.procs[index];
    // What follows a space or an '@' is dropped, so procedures whose names differ only there meet
    // in the same Member.
    const std::string plain = PlainName(P.name.substr(0, P.name.find(' ')));
    if ((plain == "class_initialize" || plain == "class_terminate") && !property) {
        if (P.isFunction || P.params.size() != 1) {  // (Me alone)
            FailAt(P.line, Err::ClassEventShape, P.spelling);
            return;
        }
        if (plain == "class_initialize") {
            d.initialize = index;
        } else {
            d.terminate = index;
            // One Class_Terminate is enough to switch on EmitTerminations and EmitReleaseLocals,
            // which otherwise emit nothing.
            terminators_ = true;
        }
        return;
    }
    ClassDef::Member& m = d.Add(plain);
    // One public accessor makes the whole member public: a Private Let beside a Public Get does
    // not hide it.
    m.isPublic = m.isPublic || !isPrivate;
    if (m.spelling.empty()) m.spelling = P.spelling;
    // An ordinary procedure shares the slot of Property Get, so the two clash under one name,
    // while Get, Let and Set can stand side by side.
    int& slot = property == 2 ? m.let : property == 3 ? m.set : m.get;
    if (slot >= 0 || m.field >= 0) FailAt(P.line, Err::DuplicateProc, P.spelling);
    slot = index;
}

// Call it only while cls_ is a class. The field goes into the class's definition for its objects
// and into classFields_ for compiling the class's own procedures; both lists keep the same order,
// which makes a position in them the field's number.
void Compiler::ClassField(const std::string& name, const std::string& spelling, const Sym& sym, Value init, bool withEvents,
                          int line) {
    ClassDef& d = prog_.classes[cls_];
    const std::string plain = PlainName(name);
    for (const ClassDef::Field& f : d.fields)
        if (f.name == plain) FailAt(line, Err::Duplicate, spelling);
    ClassDef::Field f;
    f.name = plain;
    f.spelling = spelling.substr(0, plain.size());
    f.init = std::move(init);
    f.isPublic = declPublic_;
    f.cls = sym.cls;
    f.withEvents = withEvents;
    const int k = static_cast<int>(d.fields.size());
    d.fields.push_back(std::move(f));
    Sym field = sym;
    field.field = true;
    classFields_[cls_].push_back({name, field});
    // Only a public field becomes a member; a private one is still reached by name inside the
    // class through classFields_.
    if (declPublic_) {
        ClassDef::Member& m = d.Add(plain);
        if (m.get >= 0 || m.let >= 0 || m.set >= 0) FailAt(line, Err::Duplicate, spelling);
        m.field = k;
        m.isPublic = true;
        m.spelling = d.fields.back().spelling;
    }
}

// Lays the fields out as consecutive local slots from fieldSlot on. With 2 parameters and 1
// earlier slot, fieldSlot is 3 and field number 2 gets slot 5; UseField turns a slot back into a
// number by that subtraction.
void Compiler::ClassProcedureStart(Proc& P) {
    Sym& me = locals_["me"];
    me.type = VT::Object;
    me.cls = P.classId;
    const auto& fields = classFields_[P.classId];
    firstField_ = lastField_ = -1;
    bindAt_ = -1;
    statementCode_ = Here();
    if (fields.empty()) return;
    P.fieldSlot = static_cast<int>(P.params.size() + P.slotInit.size());
    for (const FieldSym& f : fields) {
        Sym s = f.sym;
        s.scope = 0;
        s.slot = NewLocalSlot(Value());
        // A name already among the locals, such as a parameter, hides the field. The slot is taken
        // all the same, or the later fields would lose their numbers.
        if (!locals_.count(f.name)) locals_[f.name] = s;
    }
    // The place is kept because the fields used are known only after the body is compiled;
    // FinishClassProcedure then rewrites the operands.
    bindAt_ = Here();
    Emit(Op::BindFields, {P.fieldSlot, static_cast<int32_t>(fields.size()), P.classId, 0});
}

// Widens the range of used fields: using field 4 and then field 2 leaves 2 to 4. Slots below the
// fields are ignored, but a slot after them would stretch the range too far.
void Compiler::UseField(const Sym& s) {
    if (!proc_ || proc_->fieldSlot < 0) return;
    const int k = s.slot - proc_->fieldSlot;
    if (k < 0) return;
    if (firstField_ < 0 || k < firstField_) firstField_ = k;
    if (k > lastField_) lastField_ = k;
}

// The binding at the procedure's start covers the fields it uses, from the first to the
// last; a procedure that uses none starts past it.
void Compiler::FinishClassProcedure(Proc& P) {
    const int at = bindAt_;
    bindAt_ = -1;
    if (at < 0 || P.fieldSlot < 0) return;
    if (firstField_ < 0) {
        // The instruction stays in the code and the entry moves behind it, which relies on
        // BindFields being the procedure's first instruction.
        P.entry += 1 + Operands(Op::BindFields);
        return;
    }
    // With fieldSlot 3 and fields 2 to 4 used, the operands become slot 5, count 3 and first field
    // 2; the class operand at + 3 stays as emitted.
    prog_.code[at + 1] = P.fieldSlot + firstField_;
    prog_.code[at + 2] = lastField_ - firstField_ + 1;
    prog_.code[at + 4] = firstField_;
}

// [Public] Event Name([parameters])
void Compiler::EventStatement() {
    if (cls_ < 0) Fail(Err::NotAnObjectModule, Cur().spelling);
    Advance();
    if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "event name");
    ClassDef::Event e;
    e.name = PlainName(Cur().text);
    e.spelling = Cur().spelling;
    for (const ClassDef::Event& other : prog_.classes[cls_].events)
        if (other.name == e.name) Fail(Err::Duplicate, e.spelling);
    Advance();
    if (AcceptOp("(") && !AcceptOp(")")) {
        for (;;) {
            // Only the number of parameters is kept, and RaiseEventStatement checks its arguments
            // against it.
            ParamDecl(false);
            ++e.params;
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
    }
    prog_.classes[cls_].events.push_back(std::move(e));
    EndStatement();
}

// Implements Interface: the class answers TypeOf ... Is Interface, and a call of the
// interface's member Name runs its Interface_Name.
void Compiler::ImplementsStatement() {
    if (cls_ < 0) Fail(Err::NotAnObjectModule, Cur().spelling);
    Advance();
    // SetUpClasses enters the classes in one go, so an interface may be named before its own
    // module is read.
    const int k = ProjectClassAt();
    if (k < 0) Fail(Err::UnknownClass, Cur().kind == Tok::Name ? Cur().spelling : Describe(Cur()));
    Advance();
    prog_.classes[cls_].implements.push_back(k);
    EndStatement();
}

// RaiseEvent Name[(arguments)]: every object that holds this one in a WithEvents field runs
// its handler Field_Name with the arguments.
void Compiler::RaiseEventStatement() {
    BeginStatement();
    Advance();
    if (cls_ < 0 || !proc_ || proc_->classId < 0) Fail(Err::NotAnObjectModule, "RaiseEvent");
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "event name");
    const auto& events = prog_.classes[cls_].events;
    int event = -1;
    for (size_t k = 0; k < events.size(); ++k)
        if (events[k].name == PlainName(Cur().text)) event = static_cast<int>(k);
    if (event < 0) Fail(Err::EventNotDeclared, Cur().spelling);
    Advance();
    int argc = 0;
    Param byRef;  // a variable goes by reference: a handler's ByRef parameter changes it (Cancel = True)
    if (AcceptOp("(") && !AcceptOp(")")) {
        for (;;) {
            Argument(byRef, false);
            if (++argc > kMaxArgs) Fail(Err::ArgCount, events[event].spelling);
            if (AcceptOp(")")) break;
            ExpectOp(",");
        }
    }
    if (argc != events[event].params) Fail(Err::ArgCount, events[event].spelling);
    Emit(Op::RaiseEvent, {event, argc});
    // The first pass has no answer to drop and jumps over the Pop. A handler returns to back,
    // where its answer is popped and control falls into EventNext again.
    const int over = EmitJump(Op::Jump);
    const int back = Here();
    Emit(Op::Pop);
    Patch(over, Here());
    Emit(Op::EventNext, {back, argc});
    ++depth_;  // the Pop is only reached from a handler's return
    EndStatement();
}

// What the whole project must hold once every module is read: no class implements itself
// through others, and an implementing class has Interface_Member for each public member.
void Compiler::CheckClasses() {
    // Walks the Implements graph depth first from each class k: path is the current chain, and
    // next holds, for each class on it, which interface to try next.
    const size_t n = prog_.classes.size();
    for (size_t k = 0; k < n; ++k) {
        std::vector<int> path{static_cast<int>(k)};
        std::vector<size_t> next{0};
        std::vector<bool> onPath(n, false);
        onPath[k] = true;
        while (!path.empty()) {
            const ClassDef& d = prog_.classes[path.back()];
            if (next.back() >= d.implements.size()) {
                onPath[path.back()] = false;
                path.pop_back();
                next.pop_back();
                continue;
            }
            const int to = d.implements[next.back()++];
            // Only a chain that comes back to k is reported, as in A -> B -> A. A cycle without k
            // is passed over by onPath and found when the walk starts from one of its own classes.
            if (to == static_cast<int>(k)) {
                std::string cycle;
                for (int c : path) cycle += prog_.classes[c].spelling + " -> ";
                FailAt(prog_.classes[k].line, Err::ImplementsCycle, cycle + prog_.classes[k].spelling);
                path.clear();
                break;
            }
            if (onPath[to] || path.size() > n) continue;
            onPath[to] = true;
            path.push_back(to);
            next.push_back(0);
        }
    }
    for (const ClassDef& d : prog_.classes) {
        for (int i : d.implements) {
            const ClassDef& iface = prog_.classes[i];
            for (const auto& [name, m] : iface.members) {
                if (!m.isPublic) continue;
                // For an interface shape with a public member area, the class must have
                // shape_area. Its mere presence counts, so it may be Private.
                if (!d.Find(iface.name + "_" + name)) FailAt(d.line, Err::NotInterfaceMember, m.spelling, iface.spelling);
            }
        }
    }
}

void Compiler::DeclareDefaultInstances() {
    for (size_t k = 0; k < prog_.classes.size(); ++k) {
        ClassDef& d = prog_.classes[k];
        // A global that already has the class's name wins, and no default instance is declared.
        if (!d.predeclared || globals_.count(d.name)) continue;
        Sym& s = Declare(d.name, d.spelling, VT::Object, false, InitialValue(VT::Object, false, {}), true, false, d.line);
        // autoNew makes EmitAutoNew create the object when the variable is used; it holds a class
        // value, the index plus kFirstClassId, which EmitNew subtracts again.
        s.autoNew = kFirstClassId + static_cast<int>(k);
        s.cls = static_cast<int>(k);
        d.predeclaredSlot = s.slot;
    }
}

}  // namespace basic::compiler
