// The first pass: procedure headers, Types and their fields, parameter lists, type names.
#include "CompilerCore.h"
#include "ModuleLinker.h"

namespace basic::compiler {

// Walks the whole token stream once, after CollectTypes has recorded the Types and put p_ back. A
// declaration is recognised only at the start of a line or after ":"; anything else is passed
// token by token. Procedures found here get an entry in prog_.procs and in headers_, whose start
// and bodyStart index into toks_.
void Compiler::CollectHeaders() {
    CollectTypes();
    bool lineStart = true;
    while (Cur().kind != Tok::End) {
        if (IsModuleStart(Cur())) ModuleClass(ModuleOf(Cur()));
        if (lineStart) {
            size_t save = p_;
            const bool isPrivate = At(Kw::Private);
            if (At(Kw::Public) || At(Kw::Private) || At(Kw::Static) || At(Kw::Global)) Advance();
            if (AtClassWord("friend")) Advance();
            // Takes the second word of "Private Static Sub". If Static was itself the first word
            // it has already been passed, so a doubled Static is not accepted.
            if (At(Kw::Static) && !IsWord(toks_[save], Kw::Static)) Advance();
            if (At(Kw::Enum) && Ahead(1).kind == Tok::Name) {
                // The name is kept so that TypeName can answer Long for it. The skip stops on End,
                // still at a line start; passing End then clears lineStart, so the Enum after it
                // does not open another declaration.
                enumNames_.insert(Ahead(1).text);
                while (Cur().kind != Tok::End && !(At(Kw::End) && IsWord(Ahead(1), Kw::Enum))) Advance();
                continue;
            }
            if (At(Kw::Type) && Ahead(1).kind == Tok::Name) {
                // Read before the headers (CollectTypes): passed over to its End Type.
                while (Cur().kind != Tok::End && !(At(Kw::End) && IsWord(Ahead(1), Kw::Type))) Advance();
                if (Cur().kind != Tok::End) {
                    Advance();
                    Advance();
                }
                lineStart = false;
                continue;
            }
            if (DefTypeOf(Cur().kw) != VT::Null) {
                try {
                    // Applied at once, because Header asks DefaultType while it reads names: a Def
                    // statement affects the headers below it, not those already read.
                    if (DefTypeStatement(true)) {
                        lineStart = true;
                        continue;
                    }
                } catch (const SyntaxError&) {
                    SkipLine();
                    lineStart = true;
                    continue;
                }
            }
            if (At(Kw::Sub) || At(Kw::Function) || At(Kw::Declare) || AtClassWord("property")) {
                // Header adds its entry before it reads the parameters, so a failure may or may
                // not leave one behind. Comparing sizes tells which; an entry left behind still
                // gets a bodyStart past the bad line.
                size_t before = headers_.size();
                try {
                    Header();
                } catch (const SyntaxError&) {
                    while (!AtLineEnd()) Advance();
                    if (headers_.size() > before) headers_.back().bodyStart = p_ + 1;
                }
                if (headers_.size() > before) {
                    // start is the position before Public, Private, Static or Friend, so the entry
                    // covers the modifiers too.
                    headers_.back().start = save;
                    const Proc& P = prog_.procs[headers_.back().proc];
                    if (!P.isApp) ClassMember(headers_.back().proc, P.property, isPrivate);
                }
                if (Cur().kind == Tok::Newline) Advance();
                lineStart = true;
                continue;
            }
            // The modifiers passed above may begin something else, such as "Private x As Long", so
            // the position goes back and the line is walked from its first word.
            p_ = save;
        }
        lineStart = Cur().kind == Tok::Newline || AtOp(":");
        Advance();
    }
    ModuleClass(0);
}

// The Types of every module, before any header: a Declare or a procedure may name a Type
// declared further down, as in VBA.
void Compiler::CollectTypes() {
    // This walk only fills the record tables; p_ is restored at the end so that CollectHeaders
    // starts from the same token.
    const size_t from = p_;
    bool lineStart = true;
    while (Cur().kind != Tok::End) {
        if (lineStart) {
            const size_t save = p_;
            if (At(Kw::Public) || At(Kw::Private) || At(Kw::Global)) Advance();
            if (At(Kw::Type) && Ahead(1).kind == Tok::Name) {
                try {
                    TypeBlock();
                } catch (const SyntaxError&) {
                    SkipLine();
                }
                lineStart = true;
                continue;
            }
            p_ = save;
        }
        lineStart = Cur().kind == Tok::Newline || AtOp(":");
        Advance();
    }
    p_ = from;
}

// DefInt A-Z, DefStr S, T-V ...: names declared without a type (and without a suffix) take
// the type of their first letter. Read in the first pass (apply), passed over in the second.
// False when the word here is none of them.
bool Compiler::DefTypeStatement(bool apply) {
    // Nothing is consumed before this test, so a caller that gets false can go on reading the same
    // token as another statement.
    const VT type = Cur().kind == Tok::Name ? DefTypeOf(Cur().kw) : VT::Null;
    if (type == VT::Null) return false;
    Advance();
    auto letter = [&]() {
        if (Cur().kind != Tok::Name || Cur().text.size() != 1 || Cur().text[0] < 'a' || Cur().text[0] > 'z')
            Fail(Err::Expected, "letter");
        // An index from 0 to 25: "d" gives 3.
        const int k = Cur().text[0] - 'a';
        Advance();
        return k;
    };
    for (;;) {
        const int from = letter();
        const int to = AcceptOp("-") ? letter() : from;
        if (to < from) Fail(Err::Expected, "letter range");
        // "A-C" gives from 0 and to 2 and sets entries 0, 1 and 2. Each range is stored as it is
        // read, so an error later in the list leaves the earlier ranges in force.
        if (apply)
            for (int k = from; k <= to; ++k) defTypes_[k] = type;
        if (!AcceptOp(",")) break;
    }
    EndStatement();
    return true;
}

// A suffix wins over the Def statements. A name that does not begin with a to z has no entry in
// defTypes_, and SuffixType decides for it as well.
VT Compiler::DefaultType(const std::string& name, char suffix) const {
    if (suffix || name.empty() || name[0] < 'a' || name[0] > 'z') return SuffixType(suffix);
    return defTypes_[name[0] - 'a'];
}

// Reads one header up to its line end or ":". The procedure is registered as soon as its name is
// known, then completed in place with parameters, result type and foreign entry; errors leave by
// SyntaxError, which CollectHeaders catches.
void Compiler::Header() {
    int line = Cur().line;
    Proc proc;
    proc.line = line;
    bool declare = Accept(Kw::Declare);
    if (declare) Accept(Kw::PtrSafe);  // says the declaration is written for 64-bit: nothing to check here
    if (!declare && AtClassWord("property")) {
        proc.property = PropertyKind();
        // Kind 1 is the Get, the only one with a result. Kinds 2 and 3 get " let" and " set"
        // appended to the name; the space keeps them apart from any name a program can write.
        proc.isFunction = proc.property == 1;
    } else if (Accept(Kw::Function)) {
        proc.isFunction = true;
    } else if (!Accept(Kw::Sub)) {
        Fail(Err::Expected, "Sub or Function");
    }
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "procedure name");
    // A property's Let and Set are procedures of their own beside its Get.
    proc.name = Cur().text + (proc.property == 2 ? " let" : proc.property == 3 ? " set" : "");
    proc.spelling = Cur().spelling;
    proc.retType = SuffixType(Cur().suffix);
    const char nameSuffix = Cur().suffix;
    if (Cur().suffix && !proc.isFunction) Fail(Err::UnexpectedToken, Describe(Cur()));
    Advance();
    int index = static_cast<int>(prog_.procs.size());
    // A duplicate still gets its own entries in procs and headers_, but procIndex_ keeps pointing
    // at the first procedure of that name.
    bool duplicate = procIndex_.count(proc.name) > 0;
    prog_.procs.push_back(proc);
    headers_.push_back({index, 0});
    if (duplicate) FailAt(line, Err::DuplicateProc, proc.spelling);
    else procIndex_[proc.name] = index;
    // P refers into prog_.procs, so nothing below may add a procedure while P is in use: growth
    // could move the elements.
    Proc& P = prog_.procs[index];
    // Me goes in as parameter 0, by value, so in a class the declared parameters start at index 1.
    // A Declare gets none, since it is not called on an object.
    if (cls_ >= 0 && !declare) {  // Me: the object the procedure is called on
        P.classId = cls_;
        Param me;
        me.name = "me";
        me.spelling = "Me";
        me.byRef = false;
        P.params.push_back(me);
    }
    std::shared_ptr<ForeignDeclare> foreign;
    if (declare) {
        if (At(Kw::Lib)) foreign = ForeignLibrary(P);
        else if (!Accept(Kw::App)) Fail(Err::Expected, "App or Lib");
        P.isApp = true;
    }
    if (AcceptOp("(")) {
        if (!AcceptOp(")")) {
            for (;;) {
                if (!P.params.empty() && P.params.back().paramArray) Fail(Err::Expected, ")");
                // A parameter without As never reaches TypeName, so the word must be cleared. In
                // "a As LongPtr, b", b would otherwise inherit LongPtr and cross as a pointer,
                // because NativeOf looks at the word before the type.
                lastTypeWord_ = Kw::None;
                P.params.push_back(ParamDecl(declare && !foreign));  // a library's takes records
                // Must follow its ParamDecl directly, while lastTypeWord_ still belongs to this
                // parameter. It may also rewrite the parameter: a ByVal String becomes an untyped
                // ByRef one.
                if (foreign) ForeignParam(*foreign, P.params.back());
                if (AcceptOp(")")) break;
                ExpectOp(",");
            }
        }
    }
    if (P.isFunction && !At(Kw::As)) P.retType = DefaultType(P.name, nameSuffix);
    // Lets ForeignResult tell a missing As from "As Variant": both give VT::Empty, but only the
    // missing one leaves Kw::None, which becomes a 32-bit integer.
    lastTypeWord_ = Kw::None;
    if (Accept(Kw::As)) {
        VT t = TypeName();
        if (!P.isFunction) Fail(Err::UnexpectedToken, "'As'");
        P.retType = t;
        P.retRecord = lastRecord_;
        if (AcceptOp("(")) {
            ExpectOp(")");
            P.retIsArray = true;
        }
    }
    if (foreign) {
        ForeignResult(*foreign, P);
        // Attached only after the result type has been accepted, so a header that fails earlier
        // leaves P.foreign null.
        P.foreign = std::move(foreign);
    }
    if (!AtLineEnd() && !AtOp(":")) Unexpected();
    // The body begins after the newline or the ":", so in "Sub F(): x = 1" it begins at x. With
    // neither, it is the current token.
    headers_.back().bodyStart = p_;
    if (Cur().kind == Tok::Newline) headers_.back().bodyStart = p_ + 1;
    else if (AtOp(":")) headers_.back().bodyStart = p_ + 1;
}

// Type Name / field As type ... / End Type: collected before any procedure is compiled.
void Compiler::TypeBlock() {
    // Builds the record and its initial value side by side, cells[k] belonging to rec.fields[k].
    // The name is entered in recordIndex_ only at the end, so a field can name a Type already
    // read, but not the one being read.
    int line = Cur().line;
    size_t typePos = p_;
    // The index this record will have: it is pushed last, and no other record is added in between.
    PendingType pending{static_cast<int>(prog_.records.size()), {}};
    Advance();
    RecordType rec;
    rec.name = Cur().text;
    rec.spelling = Cur().spelling;
    Advance();
    if (recordIndex_.count(rec.name)) FailAt(line, Err::Duplicate, rec.spelling);
    Note(DeclaredSymbol::Kind::Type, rec.name, rec.spelling, line, VT::Record, pending.record, false, true);
    SkipLine();
    auto init = std::make_unique<ArrObj>();
    std::vector<Value> cells;
    for (;;) {
        while (Cur().kind == Tok::Newline) Advance();
        if (Cur().kind == Tok::End) {
            FailAt(Cur().line, Err::BlockNotClosed, "End Type", "Type", std::to_string(line));
            return;
        }
        if (At(Kw::End) && IsWord(Ahead(1), Kw::Type)) {
            Advance();
            Advance();
            break;
        }
        // Each field has its own try, so a bad one is dropped and the following fields are still
        // read. Field and cell are added together at the end, which keeps the two lists in step.
        try {
            if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "field name");
            RecordType::Field f{Cur().text, SuffixType(Cur().suffix), -1, false, Cur().spelling.substr(0, Cur().text.size())};
            for (const auto& other : rec.fields)
                if (other.name == f.name) FailAt(Cur().line, Err::Duplicate, Cur().spelling);
            Advance();
            size_t bounds = 0;
            if (AtOp("(")) {
                // The bounds are read in the second pass; here only skipped.
                bounds = p_;
                f.isArray = true;
                size_t close = MatchingParen(p_);
                if (!close) Fail(Err::Expected, ")");
                p_ = close + 1;
            }
            if (Accept(Kw::As)) {
                f.type = TypeName();
                // The word is saved with the field because the next TypeName call overwrites
                // lastTypeWord_, and the width matters when the record crosses to a foreign
                // library.
                if (lastTypeWord_ == Kw::LongPtr) f.native = os::NativeType::Pointer;
                if (lastTypeWord_ == Kw::LongLong) f.native = os::NativeType::Int64;
                f.record = lastRecord_;
            }
            if (!AtLineEnd()) Unexpected();
            Note(DeclaredSymbol::Kind::Field, f.name, f.spelling, Cur().line, f.type, pending.record, f.isArray, true);
            int k = static_cast<int>(rec.fields.size());
            if (f.isArray) {
                pending.fields.push_back({k, bounds});
                cells.emplace_back();
            } else if (f.type == VT::Record && pendingRecords_.count(f.record)) {
                pending.fields.push_back({k, 0});
                cells.emplace_back();
            } else {
                cells.push_back(TypeDefault(f.type, f.record));
            }
            rec.fields.push_back(f);
        } catch (const SyntaxError&) {
        }
        SkipLine();
    }
    init->record = static_cast<int32_t>(prog_.records.size());
    init->Allocate(cells.size());
    for (size_t k = 0; k < cells.size(); ++k) {
        init->data[k] = cells[k];
        init->data[k].fixed = cells[k].fixed;
    }
    rec.init.t = VT::Record;
    // Ownership passes to the record's initial value here; until then the unique_ptr frees the
    // array if an error leaves the function.
    rec.init.a = init.release();
    rec.init.fixed = true;
    recordIndex_[rec.name] = static_cast<int>(prog_.records.size());
    if (!pending.fields.empty()) {
        pendingRecords_.insert(pending.record);
        // The key is the position of the word Type. The insert above comes first because it reads
        // pending, which is moved from here.
        pendingTypes_[typePos] = std::move(pending);
    }
    prog_.records.push_back(std::move(rec));
}

// The second pass at a Type with array fields: their bounds (constant expressions, the
// upper bound alone counting from Option Base) and the initial record completed.
void Compiler::FinishType(const PendingType& pending) {
    RecordType& rec = prog_.records[pending.record];
    // Reading bounds moves p_ back to each "(" in turn; the caller's position is restored after
    // the loop.
    size_t resume = p_;
    for (const auto& [k, at] : pending.fields) {
        const RecordType::Field& f = rec.fields[k];
        Value cell;
        try {
            if (f.isArray) {
                p_ = at;
                line_ = Cur().line;
                Advance();
                cell = InitialValue(f.type, true, Bounds(), f.record);
            } else {
                // Copies in the default of the inner record, so that Type must have been finished
                // before this one.
                cell = TypeDefault(f.type, f.record);
            }
        } catch (const SyntaxError&) {  // reported; an array without elements stands in
            if (f.isArray) cell = InitialValue(f.type, true, {}, f.record);
        }
        rec.init.a->data[k] = std::move(cell);
        rec.init.a->data[k].fixed = true;  // a typed cell: an array or a record
    }
    p_ = resume;
    pendingRecords_.erase(pending.record);
}

// Array bounds after "(": n or lo To hi, ..., ")"; none for "()".
std::vector<std::pair<int32_t, int32_t>> Compiler::Bounds() {
    std::vector<std::pair<int32_t, int32_t>> bounds;
    if (AcceptOp(")")) return bounds;
    for (;;) {
        if (bounds.size() >= kMaxDims) Fail(Err::TooManyDimensions);
        // The first expression is read into hi and becomes lo only if To follows. With Option Base
        // 1, "(5)" gives 1 to 5 and "(2 To 7, 3)" gives 2 to 7 and 1 to 3.
        int32_t lo = base_, hi;
        if (Err e = ToLong(ConstExpr(), hi); e != Err::None) Fail(e);
        if (Accept(Kw::To)) {
            lo = hi;
            if (Err e = ToLong(ConstExpr(), hi); e != Err::None) Fail(e);
        }
        bounds.push_back({lo, hi});
        if (AcceptOp(")")) break;
        ExpectOp(",");
    }
    return bounds;
}

// The field of a record type: its index, type and record type.
int Compiler::Field(int record, const Token& name, VT& type, int& fieldRecord) {
    const RecordType& rec = prog_.records[record];
    for (size_t k = 0; k < rec.fields.size(); ++k) {
        if (rec.fields[k].name == name.text) {
            type = rec.fields[k].type;
            fieldRecord = rec.fields[k].record;
            return static_cast<int>(k);
        }
    }
    Fail(Err::NoMember, name.spelling, rec.spelling);
}

// Expects to stand on the "." and leaves p_ after the field name. A negative record means the
// value before the dot has no fields.
Compiler::FieldStep Compiler::NextField(int record) {
    if (record < 0) Fail(Err::UnexpectedToken, "'.'");
    Advance();
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "field name");
    FieldStep f;
    f.index = Field(record, Cur(), f.type, f.record);
    f.isArray = prog_.records[record].fields[f.index].isArray;
    f.spelling = Cur().spelling;
    Advance();
    return f;
}

// ".field.field ..." after a record value on the stack: each step replaces it by a field;
// an array field with indices by its element. asRef: references instead of values;
// deferLast: a last element is left for the caller to store into (StoreElemInd).
// boundsLast: a last array field followed by "(...)" stops before it (ReDim's bounds).
Compiler::Chain Compiler::FieldChain(int record, bool asRef, bool deferLast, bool boundsLast) {
    // For ".items(2).name", where items is an array of records: GetField puts the array on the
    // stack, LoadElemInd with 1 index replaces it by the element, and the next turn looks name up
    // in the element's record.
    Chain c;
    c.record = record;
    while (AtOp(".")) {
        const FieldStep f = NextField(c.record);
        const VT type = f.type;
        const int inner = f.record;
        const bool isArray = f.isArray;
        c.last = f.spelling;
        Emit(asRef ? Op::FieldRef : Op::GetField, {f.index});
        c.type = type;
        c.typeRecord = type == VT::Record ? inner : -1;
        c.isArray = isArray && !AtOp("(");
        // The record the next step may enter. It is -1 for a plain value and for a whole array, so
        // a further "." after either fails in NextField.
        c.record = type == VT::Record && !c.isArray ? inner : -1;
        if (isArray && AtOp("(") && boundsLast) {
            size_t close = MatchingParen(p_);
            // Only the last parentheses are bounds. In "ReDim r.a(1).b(5)" the ")" after 1 is
            // followed by ".", so a is indexed as usual and the chain stops before "(5)".
            if (close && !(IsOp(toks_[close + 1], "."))) {
                c.isArray = true;
                c.record = -1;
                break;
            }
        }
        if (isArray && AtOp("(")) {
            int n = Indices();
            // The array reference and its indices stay on the stack, and StoreTarget emits
            // StoreElemInd once the value has been pushed after them.
            if (asRef && deferLast && !AtOp(".")) {
                c.pendingIndices = n;
                break;
            }
            Emit(asRef ? Op::RefElemInd : Op::LoadElemInd, {n});
        }
        if (type == VT::Object && !c.isArray) break;  // an object's members follow: h.Items.Count
    }
    return c;
}

// Reads one parameter, up to but not including the "," or ")". With declare set, arrays,
// ParamArray and records are refused; Header passes false for a Lib declaration, whose limits
// ForeignParam checks.
Param Compiler::ParamDecl(bool declare) {
    Param prm;
    if (Accept(Kw::Optional)) prm.optional = true;
    if (Accept(Kw::ByVal)) prm.byRef = false;
    else Accept(Kw::ByRef);
    if (Accept(Kw::ParamArray)) {
        if (prm.optional || !prm.byRef || declare) Fail(Err::UnexpectedToken, "'ParamArray'");
        prm.paramArray = true;
    }
    if (Cur().kind != Tok::Name || Cur().Reserved()) Fail(Err::Expected, "parameter name");
    prm.name = Cur().text;
    prm.spelling = Cur().spelling.substr(0, prm.name.size());
    prm.type = SuffixType(Cur().suffix);
    const char suffix = Cur().suffix;
    Advance();
    if (AcceptOp("(")) {
        ExpectOp(")");
        prm.isArray = true;
        if (declare) Fail(Err::UnexpectedToken, "array parameter");
    }
    if (prm.paramArray && !prm.isArray) Fail(Err::Expected, "(");
    // ParamArray is left out because it must stay Variant: under DefInt A-Z, "ParamArray args()"
    // would become Integer and fail the test below.
    if (!prm.paramArray && !At(Kw::As)) prm.type = DefaultType(prm.name, suffix);
    if (Accept(Kw::As)) {
        VT t = TypeName();
        prm.type = t;
        prm.record = lastRecord_;
        if (t == VT::Record && (declare || !prm.byRef)) Fail(Err::ByRefMismatch, prm.name);
    }
    if (prm.paramArray && prm.type != VT::Empty) Fail(Err::Expected, "Variant");
    if (AcceptOp("=")) {
        if (!prm.optional) Fail(Err::UnexpectedToken, "'='");
        prm.def = ConstExpr();
        prm.hasDefault = true;
        if (prm.type != VT::Empty) {
            // The default is converted once, here, so callers that omit the argument get a value
            // of the declared type. A Variant parameter keeps the constant's own type.
            if (Err e = Coerce(prm.def, prm.type); e != Err::None) Fail(e);
        }
    }
    return prm;
}

// Besides the type, it answers through lastRecord_, lastClass_ and lastTypeWord_, which hold until
// the next call; callers must read them before parsing another type.
VT Compiler::TypeName() {
    if (Cur().kind != Tok::Name) Fail(Err::Expected, "type name");
    const bool library = (IsWord(Cur(), Kw::Scripting) && IsOp(Ahead(1), ".") && IsWord(Ahead(2), Kw::Dictionary)) ||
                         (IsText(Cur(), "vba") && IsOp(Ahead(1), ".") && IsWord(Ahead(2), Kw::Collection));  // VBA.Collection
    if (library) {
        Advance();
        Advance();
    }
    lastRecord_ = -1;
    lastClass_ = -1;
    lastTypeWord_ = Cur().kw;
    const VT named = BuiltinTypeOf(Cur().kw);
    // The order of the tests settles clashes: a project class wins over an object type, an enum or
    // a record of the same name, but not over built-in value types such as Long. A qualified
    // library name skips this test.
    if (!library && (named == VT::Null || named == VT::Object) && ProjectClassAt() >= 0) {  // (a class named Dictionary is the project's)
        lastClass_ = ProjectClassAt();
        Advance();
        return VT::Object;
    }
    if (named == VT::Null && IsText(Cur(), "iunknown")) {  // what a class's enumerator answers
        Advance();
        return VT::Object;
    }
    if (named == VT::Null && (enumNames_.count(Cur().text) || IsLibraryEnum(Cur().text))) {
        Advance();
        return VT::Long;
    }
    if (named == VT::Null) {
        auto rec = recordIndex_.find(Cur().text);
        if (rec == recordIndex_.end()) Fail(Err::UnknownType, Cur().spelling);
        lastRecord_ = rec->second;
        Advance();
        return VT::Record;
    }
    Advance();
    if (named == VT::String && AcceptOp("*")) {  // fixed-length strings act as strings
        // The length must be a literal number; it is passed over and not kept.
        if (Cur().kind != Tok::Number) Fail(Err::Expected, "length");
        Advance();
    }
    return named;
}

}  // namespace basic::compiler
