#include "Vm.h"

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace basic {

namespace {

constexpr int kStackSize = 1 << 18;  // values (4 MB)
constexpr int kMaxFrames = 20000;

// Long fast path of the arithmetic: both Integer/Long cells.
inline bool BothInt(const Value& a, const Value& b) {
    return (a.t == VT::Long || a.t == VT::Integer) && (b.t == VT::Long || b.t == VT::Integer);
}

inline Value& Push(std::vector<Value>& st, int& sp) {
    Value& c = st[sp++];
    c.fixed = false;
    c.variant = false;
    return c;
}

// Copies a slot's initial value into a frame cell; fixed arrays are allocated anew.
inline void InitCell(Value& cell, const Value& tmpl) {
    if ((tmpl.t == VT::Array || tmpl.t == VT::Record) && tmpl.a) {
        cell = CloneArray(tmpl.a);
        cell.t = tmpl.t;
    } else {
        cell = tmpl;
    }
    cell.fixed = tmpl.fixed;
}

}  // namespace

Vm::Vm(const Program& prog, VmHost& host, void* ownerWindow) : prog_(prog), host_(host) {
    env_.ownerWindow = ownerWindow;
    env_.compareText = prog.compareText;
    appAddr_.resize(prog.procs.size());
    for (size_t k = 0; k < prog.procs.size(); ++k) appAddr_[k] = prog.procs[k].appAddress;
}

void Vm::Reset() {
    frames_.clear();
    gosubs_.clear();
    if (stack_.empty()) stack_.resize(kStackSize);
    for (int k = 0; k < sp_; ++k) stack_[k] = Value();
    sp_ = 0;
    globals_.assign(prog_.globalInit.size(), Value());
    for (size_t k = 0; k < globals_.size(); ++k) InitCell(globals_[k], prog_.globalInit[k]);
    printLine_.clear();
    curFile_ = nullptr;
    env_.files.CloseAll();
    error_ = RunError();
    env_.rndState = 0x2545F491u;
}

bool Vm::Enter(int proc) {
    if (proc < 0 || proc >= static_cast<int>(prog_.procs.size())) return false;
    const Proc& P = prog_.procs[proc];
    if (P.isApp || P.entry < 0) return false;
    for (size_t k = 0; k < P.params.size(); ++k) {
        Value& c = Push(stack_, sp_);
        c = P.params[k].hasDefault ? P.params[k].def : (P.params[k].optional ? Value::MissingArg() : Value::Default(P.params[k].type));
    }
    return CallProc(proc, static_cast<int>(P.params.size()), -1) == Err::None;
}

int Vm::CurrentLine() const {
    if (pc_ >= 0 && pc_ < static_cast<int>(prog_.lines.size())) return prog_.lines[pc_];
    return 0;
}

RunStatus Vm::Fail(Err e, int pc, const std::string& detail) {
    error_.code = e;
    error_.text = ErrText(e, detail);
    error_.line = pc >= 0 && pc < static_cast<int>(prog_.lines.size()) ? prog_.lines[pc] : 0;
    pc_ = pc;
    return RunStatus::Failed;
}

void Vm::FlushPrint() {
    if (!printLine_.empty()) {
        std::string line;
        line.swap(printLine_);
        host_.PrintLine(line);
    }
}

void Vm::PrintText(const std::string& s) {
    if (curFile_) {
        std::fwrite(s.data(), 1, s.size(), curFile_->f);
        curFile_->column += static_cast<int>(s.size());
        return;
    }
    if (printLine_.size() + s.size() > static_cast<size_t>(GetLimits().maxString)) return;
    printLine_ += s;
}

int Vm::PrintColumn() const { return curFile_ ? curFile_->column : static_cast<int>(printLine_.size()); }

void Vm::PrintNewline() {
    if (curFile_) {
        std::fwrite("\r\n", 1, 2, curFile_->f);
        curFile_->column = 0;
        return;
    }
    std::string line;
    line.swap(printLine_);
    host_.PrintLine(line);
}

Err Vm::CallProc(int procNo, int argc, int returnPc) {
    const Proc& P = prog_.procs[procNo];
    int base = sp_ - argc;
    if (static_cast<int>(frames_.size()) >= kMaxFrames || base + P.nslots + P.maxStack + 8 > kStackSize)
        return Err::OutOfStack;
    for (int k = 0; k < argc; ++k) {
        Value& a = stack_[base + k];
        const Param& prm = P.params[k];
        if (a.t == VT::Ref || a.t == VT::ElemRef) continue;
        if (a.t == VT::Array && a.a) {  // an array passed by value is the callee's own copy
            Value copy = CloneArray(a.a);
            copy.a->fixedSize = false;
            a = std::move(copy);
        }
        if (prm.type == VT::Record) {
            if (a.t != VT::Record || !a.a || a.a->record != prm.record) return Err::TypeMismatch;
            Value copy = CloneArray(a.a);
            copy.t = VT::Record;
            a = std::move(copy);
            a.fixed = true;
        } else if (prm.type != VT::Empty && a.t != VT::Missing) {
            if (a.t == VT::Record) return Err::TypeMismatch;
            if (Err e = Coerce(a, prm.type); e != Err::None) return e;
            a.fixed = true;
        }
    }
    for (size_t k = 0; k < P.slotInit.size(); ++k) InitCell(stack_[base + argc + k], P.slotInit[k]);
    sp_ = base + P.nslots;
    frames_.push_back({procNo, returnPc, base});
    frames_.back().gosubBase = static_cast<int>(gosubs_.size());
    pc_ = P.entry;
    return Err::None;
}

Err Vm::Element(Value& cellIn, int n, Value*& out) {
    Value& cell = Deref(cellIn);
    if (cell.t != VT::Array) return Err::TypeMismatch;
    ArrObj* a = cell.a;
    if (!a || a->dims == 0) return Err::SubscriptRange;
    if (a->dims != n) return Err::WrongDimensions;
    const Value* idx = &stack_[sp_ - n];
    int64_t offset = 0, stride = 1;
    for (int k = 0; k < n; ++k) {
        int32_t i;
        const Value& v = idx[k];
        if (v.t == VT::Long || v.t == VT::Integer) i = v.i;
        else if (Err e = ToLong(v, i); e != Err::None) return e;
        int64_t rel = static_cast<int64_t>(i) - a->lb[k];
        if (rel < 0 || rel >= a->count[k]) return Err::SubscriptRange;
        offset += rel * stride;
        stride *= a->count[k];
    }
    out = &a->data[static_cast<size_t>(offset)];
    return Err::None;
}

// Every element of the array set to its type's initial value.
void Vm::FillDefault(ArrObj& arr) {
    if (arr.elem == VT::Record && arr.record >= 0 && arr.record < static_cast<int>(prog_.records.size())) {
        for (auto& c : arr.data) InitCell(c, prog_.records[arr.record].init);
        return;
    }
    Value elem = Value::Default(arr.elem == VT::Record ? VT::Empty : arr.elem);
    for (auto& c : arr.data) {
        c = elem;
        c.fixed = elem.fixed;
    }
}

Err Vm::ReDim(Value& cellIn, int n, bool preserve, VT type) {
    Value& cell = Deref(cellIn);
    if (cell.t == VT::Array && cell.a && (cell.a->locks || cell.a->fixedSize)) return Err::ArrayLocked;
    if (cell.fixed && cell.t != VT::Array) return Err::TypeMismatch;
    const Value* b = &stack_[sp_ - 2 * n];
    auto arr = std::make_unique<ArrObj>();
    int record = -1;
    if (static_cast<int>(type) >= 100) {  // elements of a user-defined Type
        record = static_cast<int>(type) - 100;
        type = VT::Record;
    }
    arr->record = (cell.t == VT::Array && cell.a) ? cell.a->record : record;
    arr->elem = (cell.t == VT::Array && cell.a) ? cell.a->elem : type;
    if (cell.t == VT::Array && cell.a && type != VT::Empty && type != cell.a->elem && cell.a->elem != VT::Empty)
        return Err::TypeMismatch;
    if (cell.t == VT::Array && !cell.a) arr->elem = type, arr->record = record;
    arr->dims = n;
    int64_t total = 1;
    for (int k = 0; k < n; ++k) {
        int32_t lo, hi;
        if (b[2 * k + 1].t == VT::Missing) {
            lo = prog_.optionBase;
            if (Err e = ToLong(b[2 * k], hi); e != Err::None) return e;
        } else {
            if (Err e = ToLong(b[2 * k], lo); e != Err::None) return e;
            if (Err e = ToLong(b[2 * k + 1], hi); e != Err::None) return e;
        }
        int64_t count = static_cast<int64_t>(hi) - lo + 1;
        if (count < 0) return Err::SubscriptRange;
        arr->lb[k] = lo;
        arr->count[k] = static_cast<int32_t>(count);
        total *= count;
        if (total > GetLimits().maxArrayElements) return Err::OutOfMemory;
    }
    arr->Allocate(static_cast<size_t>(total));
    FillDefault(*arr);
    if (preserve && cell.t == VT::Array && cell.a && cell.a->dims) {
        ArrObj* old = cell.a;
        if (old->dims != n) return Err::SubscriptRange;
        for (int k = 0; k + 1 < n; ++k)
            if (old->lb[k] != arr->lb[k] || old->count[k] != arr->count[k]) return Err::SubscriptRange;
        size_t keep = std::min(old->data.size(), arr->data.size());
        for (size_t k = 0; k < keep; ++k) {
            bool f = arr->data[k].fixed;
            arr->data[k] = old->data[k];
            arr->data[k].fixed = f;
        }
    }
    Value nv;
    nv.t = VT::Array;
    nv.a = arr.release();
    cell.Swap(nv);
    return Err::None;
}

Err Vm::Erase(Value& cellIn) {
    Value& cell = Deref(cellIn);
    if (cell.t != VT::Array) return Err::TypeMismatch;
    if (!cell.a) return Err::None;
    if (cell.a->locks) return Err::ArrayLocked;
    if (cell.a->fixedSize) {
        FillDefault(*cell.a);
        return Err::None;
    }
    Value nv;
    nv.t = VT::Array;
    nv.a = nullptr;
    cell.Swap(nv);
    return Err::None;
}

const Value* Vm::Lookup(const std::string& name) const {
    if (!frames_.empty()) {
        const Frame& f = frames_.back();
        for (const auto& [n, slot] : prog_.procs[f.proc].names)
            if (n == name) return slot >= 0 ? &Deref(stack_[f.base + slot]) : &globals_[-1 - slot];
    }
    for (const auto& [n, slot] : prog_.globalNames)
        if (n == name && slot < static_cast<int>(globals_.size())) return &globals_[slot];
    return nullptr;
}

Value* Vm::Global(const std::string& name) {
    for (const auto& [n, slot] : prog_.globalNames)
        if (n == name && slot < static_cast<int>(globals_.size())) return &globals_[slot];
    return nullptr;
}

// On Error: finds the innermost procedure with an active handler (unwinding the calls
// above it), records the error in Err and continues there. False: nobody traps it.
bool Vm::TrapError(Err e, int at, const std::string& detail) {
    if (e == Err::StepBudget || e == Err::Stopped || e == Err::None) return false;
    int k = static_cast<int>(frames_.size()) - 1;
    while (k >= 0 && (frames_[k].onError == 0 || frames_[k].inHandler)) --k;
    if (k < 0) return false;
    int failPc = at;
    while (static_cast<int>(frames_.size()) - 1 > k) {  // the error counts as the caller's call
        Frame f = frames_.back();
        for (int s = f.base; s < sp_; ++s) stack_[s] = Value();
        sp_ = f.base;
        gosubs_.resize(f.gosubBase);
        frames_.pop_back();
        failPc = f.returnPc - 3;  // the Call instruction (opcode and two operands)
    }
    curFile_ = nullptr;
    Frame& f = frames_.back();
    const Proc& P = prog_.procs[f.proc];
    for (int s = f.base + P.nslots; s < sp_; ++s) stack_[s] = Value();
    sp_ = f.base + P.nslots;
    env_.errNumber = e == Err::UserError ? env_.raiseNumber : ErrNumber(e);
    env_.errDescription = e == Err::UserError ? env_.raiseText : ErrText(e, detail);
    env_.errSource = e == Err::UserError ? env_.raiseSource : std::string();
    // Resume retries the line's first statement (a one-line If is one statement there).
    int start = failPc;
    while (start > P.entry && !prog_.stmt[start]) --start;
    for (int k = start - 1; k >= P.entry && prog_.lines[k] == prog_.lines[failPc]; --k)
        if (prog_.stmt[k]) start = k;
    int next = failPc + 1;
    while (next < static_cast<int>(prog_.stmt.size()) && !prog_.stmt[next]) ++next;
    f.resumePc = start;
    f.resumeNextPc = next;
    if (f.onError == 1) {
        pc_ = next;
    } else {
        f.inHandler = true;
        pc_ = f.handlerPc;
    }
    return true;
}

// The dispatch loop. Hot state lives in locals; the slow paths are the functions above.
RunStatus Vm::Run(const StepRequest* step, int64_t budget, bool skipFirst) {
    const int32_t* code = prog_.code.data();
    Value* st = stack_.data();
    int pc = pc_;
    int base = frames_.empty() ? 0 : frames_.back().base;
    const bool hooks = step != nullptr || budget > 0;
    bool first = skipFirst;
    Err e = Err::None;
    int at = pc;
    int sp = sp_;  // kept in a register; written back before anything that reads sp_

resume:  // after an error was trapped by On Error

#define SP sp
#define FAIL(err) do { e = (err); goto fail; } while (0)
#define CHECK(expr) do { if (Err e_ = (expr); e_ != Err::None) FAIL(e_); } while (0)

    try {
        for (;;) {
            at = pc;
            if (hooks) {
                if (step && !first &&
                    ShouldPause(*step, static_cast<int>(frames_.size()), prog_.lines[pc], pc, prog_.stmt[pc] != 0,
                                Info(static_cast<Op>(code[pc])).kind)) {
                    pc_ = pc;
                    sp_ = sp;
                    return RunStatus::Paused;
                }
                first = false;
                if (budget > 0 && --budget == 0) FAIL(Err::StepBudget);
            }
            const Op op = static_cast<Op>(code[pc]);
            const int32_t* o = code + pc + 1;
            pc += 1 + Info(op).operands;
            switch (op) {
                case Op::Nop: break;
                case Op::PushConst: Push(stack_, SP) = prog_.consts[o[0]]; break;
                case Op::PushInt: { Value& c = Push(stack_, SP); c = Value(); c.t = VT::Integer; c.i = o[0]; break; }
                case Op::PushLng: { Value& c = Push(stack_, SP); c = Value(); c.t = VT::Long; c.i = o[0]; break; }
                case Op::PushEmpty: Push(stack_, SP) = Value(); break;
                case Op::PushMissing: Push(stack_, SP) = Value::MissingArg(); break;
                case Op::Pop: st[--SP] = Value(); break;
                case Op::Load: {
                    const Value& cell = Deref(o[0] == 0 ? st[base + o[1]] : globals_[o[1]]);
                    Value& c = Push(stack_, SP);
                    c = cell;
                    c.variant = !cell.fixed;
                    break;
                }
                case Op::Store: {
                    Value& cell = o[0] == 0 ? st[base + o[1]] : globals_[o[1]];
                    Value& v = st[SP - 1];
                    Value& target = Deref(cell);
                    if (target.fixed && target.t == v.t && v.t != VT::Array && v.t != VT::Record) {
                        target.Swap(v);
                        v = Value();
                    } else {
                        CHECK(Assign(target, std::move(v)));
                    }
                    --SP;
                    break;
                }
                case Op::Ref: {
                    Value& cell = o[0] == 0 ? st[base + o[1]] : globals_[o[1]];
                    Value& c = Push(stack_, SP);
                    if (cell.t == VT::Ref || cell.t == VT::ElemRef) c = cell;
                    else {
                        c = Value();
                        c.t = VT::Ref;
                        c.r = &cell;
                    }
                    break;
                }
                case Op::LoadElem: case Op::StoreElem: case Op::RefElem: {
                    int n = o[2];
                    Value& cell = o[0] == 0 ? st[base + o[1]] : globals_[o[1]];
                    Value* elem = nullptr;
                    if (op == Op::StoreElem) {
                        sp_ = SP - 1;  // the value sits above the indices
                        CHECK(Element(cell, n, elem));
                        CHECK(Assign(*elem, std::move(st[SP - 1])));
                        for (int k = 0; k <= n; ++k) st[--SP] = Value();
                        break;
                    }
                    sp_ = SP;
                    CHECK(Element(cell, n, elem));
                    for (int k = 1; k < n; ++k) st[--SP] = Value();
                    Value& dst = st[SP - 1];
                    if (op == Op::LoadElem) {
                        dst = *elem;
                        dst.variant = !elem->fixed;
                    } else {
                        ArrObj* owner = Deref(cell).a;
                        auto* ref = new ElemRefObj;
                        ref->owner = owner;
                        ref->target = elem;
                        ++owner->refs;
                        ++owner->locks;
                        dst = Value();
                        dst.t = VT::ElemRef;
                        dst.e = ref;
                    }
                    dst.fixed = false;
                    break;
                }
                case Op::Append: {
                    Value& cell = Deref(o[0] == 0 ? st[base + o[1]] : globals_[o[1]]);
                    Value& v = st[SP - 1];
                    if (cell.t == VT::String && cell.s->refs == 1) {
                        const Value& dv = Deref(v);
                        if (dv.t == VT::String) {
                            if (static_cast<int64_t>(cell.s->s.size() + dv.s->s.size()) > GetLimits().maxString) FAIL(Err::OutOfStringSpace);
                            cell.s->s += dv.s->s;
                        } else {
                            std::string text;
                            CHECK(ToStr(dv, text));
                            if (static_cast<int64_t>(cell.s->s.size() + text.size()) > GetLimits().maxString) FAIL(Err::OutOfStringSpace);
                            cell.s->s += text;
                        }
                    } else {
                        Value r;
                        CHECK(Binary(BinOp::Concat, cell, v, r));
                        CHECK(Assign(cell, std::move(r)));
                    }
                    st[--SP] = Value();
                    break;
                }
                case Op::Add: case Op::Sub: case Op::Mul: {
                    Value& a = st[SP - 2];
                    Value& b = st[SP - 1];
                    if (BothInt(a, b)) {
                        int64_t r = op == Op::Add ? static_cast<int64_t>(a.i) + b.i
                                  : op == Op::Sub ? static_cast<int64_t>(a.i) - b.i : static_cast<int64_t>(a.i) * b.i;
                        bool isLong = a.t == VT::Long || b.t == VT::Long;
                        if (isLong ? (r < INT32_MIN || r > INT32_MAX) : (r < -32768 || r > 32767)) {
                            if (!a.variant && !b.variant) FAIL(Err::Overflow);
                            // A Variant widens: Integer to Long, Long to Double.
                            if (!isLong && r >= INT32_MIN && r <= INT32_MAX) {
                                a.t = VT::Long;
                                a.i = static_cast<int32_t>(r);
                            } else {
                                a.t = VT::Double;
                                a.d = static_cast<double>(r);
                            }
                            a.variant = true;
                            st[--SP] = Value();
                            break;
                        }
                        a.t = isLong ? VT::Long : VT::Integer;
                        a.i = static_cast<int32_t>(r);
                        a.variant = a.variant || b.variant;
                        --SP;
                        break;
                    }
                    [[fallthrough]];
                }
                case Op::Div: case Op::IntDiv: case Op::Mod: case Op::Pow: case Op::Concat:
                case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
                case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: {
                    Value& a = st[SP - 2];
                    Value& b = st[SP - 1];
                    if (op >= Op::Eq && op <= Op::Ge && BothInt(a, b)) {
                        int32_t x = a.i, y = b.i;
                        bool r = op == Op::Eq ? x == y : op == Op::Ne ? x != y : op == Op::Lt ? x < y
                               : op == Op::Le ? x <= y : op == Op::Gt ? x > y : x >= y;
                        a = Value::Bool(r);
                        --SP;
                        break;
                    }
                    if ((op == Op::Mod || op == Op::IntDiv) && BothInt(a, b) && b.i != 0) {
                        int64_t r = op == Op::Mod ? static_cast<int64_t>(a.i) % b.i : static_cast<int64_t>(a.i) / b.i;
                        bool isLong = a.t == VT::Long || b.t == VT::Long;
                        if (isLong ? (r < INT32_MIN || r > INT32_MAX) : (r < -32768 || r > 32767)) FAIL(Err::Overflow);
                        a.t = isLong ? VT::Long : VT::Integer;
                        a.i = static_cast<int32_t>(r);
                        --SP;
                        break;
                    }
                    Value r;
                    CHECK(Binary(static_cast<BinOp>(static_cast<int>(op) - static_cast<int>(Op::Add)), a, b, r));
                    a = std::move(r);
                    st[--SP] = Value();
                    break;
                }
                case Op::GetField: {
                    Value& top = st[SP - 1];
                    const Value& rec = Deref(top);
                    if (rec.t != VT::Record || !rec.a || o[0] >= static_cast<int>(rec.a->data.size())) FAIL(Err::TypeMismatch);
                    Value field = rec.a->data[o[0]];
                    top = std::move(field);
                    top.fixed = false;
                    break;
                }
                case Op::FieldRef: {
                    Value& top = st[SP - 1];
                    Value& rec = Deref(top);
                    if (rec.t != VT::Record || !rec.a || o[0] >= static_cast<int>(rec.a->data.size())) FAIL(Err::TypeMismatch);
                    // The reference keeps the record alive while the value is computed.
                    auto* ref = new ElemRefObj;
                    ref->owner = rec.a;
                    ref->target = &rec.a->data[o[0]];
                    ++rec.a->refs;
                    ++rec.a->locks;
                    Value v;
                    v.t = VT::ElemRef;
                    v.e = ref;
                    top = std::move(v);
                    top.fixed = false;
                    break;
                }
                case Op::StoreRef: {
                    CHECK(Assign(Deref(st[SP - 2]), std::move(st[SP - 1])));
                    st[--SP] = Value();
                    st[--SP] = Value();
                    break;
                }
                case Op::OnError: {
                    Frame& f = frames_.back();
                    f.onError = o[0];
                    f.handlerPc = o[1];
                    if (o[0] == 0) f.inHandler = false;
                    env_.errNumber = 0;
                    env_.errDescription.clear();
                    env_.errSource.clear();
                    break;
                }
                case Op::Resume: {
                    Frame& f = frames_.back();
                    if (f.resumePc < 0) FAIL(Err::ResumeWithoutError);
                    pc = o[0] == 0 ? f.resumePc : o[0] == 1 ? f.resumeNextPc : o[1];
                    f.inHandler = false;
                    f.resumePc = f.resumeNextPc = -1;
                    env_.errNumber = 0;
                    env_.errDescription.clear();
                    env_.errSource.clear();
                    break;
                }
                case Op::Neg: {
                    Value r;
                    CHECK(Negate(st[SP - 1], r));
                    st[SP - 1] = std::move(r);
                    break;
                }
                case Op::Not: {
                    Value r;
                    CHECK(LogicalNot(st[SP - 1], r));
                    st[SP - 1] = std::move(r);
                    break;
                }
                case Op::Jump: pc = o[0]; break;
                case Op::JumpIfFalse: case Op::JumpIfTrue: {
                    Value& c = st[SP - 1];
                    bool truth;
                    if (c.t == VT::Boolean) truth = c.i != 0;
                    else if (Deref(c).t == VT::Null) truth = false;  // If Null: the condition is not met
                    else CHECK(ToBool(c, truth));
                    st[--SP] = Value();
                    if (truth == (op == Op::JumpIfTrue)) pc = o[0];
                    break;
                }
                case Op::ForInit: case Op::ForNext: {
                    Value& var = Deref(o[0] == 0 ? st[base + o[1]] : globals_[o[1]]);
                    const Value& end = st[base + o[2]];
                    const Value& stepv = st[base + o[2] + 1];
                    if (op == Op::ForNext) {
                        if ((var.t == VT::Long || var.t == VT::Integer) && BothInt(end, stepv)) {
                            int64_t r = static_cast<int64_t>(var.i) + stepv.i;
                            if (var.t == VT::Long ? (r < INT32_MIN || r > INT32_MAX) : (r < -32768 || r > 32767)) FAIL(Err::Overflow);
                            var.i = static_cast<int32_t>(r);
                            if (stepv.i >= 0 ? var.i <= end.i : var.i >= end.i) pc = o[3];
                            break;
                        }
                        Value r;
                        CHECK(Binary(BinOp::Add, var, stepv, r));
                        CHECK(Assign(var, std::move(r)));
                    }
                    int c, s;
                    CHECK(Compare(var, end, c));
                    Value zero = Value::Int(0);
                    CHECK(Compare(stepv, zero, s));
                    bool inside = s >= 0 ? c <= 0 : c >= 0;
                    if (op == Op::ForNext ? inside : !inside) pc = o[3];
                    break;
                }
                case Op::ForEachInit: {
                    Value& arr = st[SP - 1];
                    const Value& d = Deref(arr);
                    if (d.t != VT::Array) FAIL(Err::TypeMismatch);
                    st[base + o[0]] = d;
                    st[base + o[0]].fixed = false;
                    st[base + o[0] + 1] = Value::Lng(0);
                    st[--SP] = Value();
                    break;
                }
                case Op::ForEachNext: {
                    Value& arr = st[base + o[2]];
                    Value& idx = st[base + o[2] + 1];
                    if (!arr.a || static_cast<size_t>(idx.i) >= arr.a->data.size()) {
                        arr = Value();
                        pc = o[3];
                        break;
                    }
                    CHECK(Assign(o[0] == 0 ? st[base + o[1]] : globals_[o[1]], arr.a->data[idx.i]));
                    ++idx.i;
                    break;
                }
                case Op::Call: {
                    pc_ = pc;
                    sp_ = SP;
                    CHECK(CallProc(o[0], o[1], pc));
                    if (curFile_) {  // the callee prints to the screen, not into the caller's file
                        frames_.back().savedFile = curFileNo_;
                        curFile_ = nullptr;
                    }
                    SP = sp_;
                    pc = pc_;
                    base = frames_.back().base;
                    break;
                }
                case Op::CallApp:
                    sp_ = SP;
                    CHECK(CallApp(o[0], o[1]));
                    SP = sp_;
                    break;
                case Op::CallBuiltin: {
                    int n = o[1];
                    Value r;
                    CHECK(GetBuiltin(o[0]).fn(env_, st + SP - n, n, r));
                    for (int k = 0; k < n; ++k) st[--SP] = Value();
                    Push(stack_, SP) = std::move(r);
                    break;
                }
                case Op::Return: {
                    Frame f = frames_.back();
                    frames_.pop_back();
                    if (static_cast<int>(gosubs_.size()) != f.gosubBase) gosubs_.resize(f.gosubBase);
                    if (f.savedFile) {
                        Err closed;
                        curFile_ = env_.files.Get(f.savedFile, closed);
                        curFileNo_ = f.savedFile;
                    }
                    const Proc& P = prog_.procs[f.proc];
                    Value result;
                    if (P.resultSlot >= 0) result = std::move(st[f.base + P.resultSlot]);
                    for (int k = f.base; k < SP; ++k) st[k] = Value();
                    SP = f.base;
                    if (frames_.empty()) {
                        lastResult_ = std::move(result);
                        pc_ = pc;
                        sp_ = SP;
                        FlushPrint();
                        return RunStatus::Finished;
                    }
                    Push(stack_, SP) = std::move(result);
                    pc = f.returnPc;
                    base = frames_.back().base;
                    break;
                }
                case Op::End: case Op::Halt: {
                    frames_.clear();
                    gosubs_.clear();
                    curFile_ = nullptr;
                    if (op == Op::End) env_.files.CloseAll();  // End closes the files
                    for (int k = 0; k < SP; ++k) st[k] = Value();
                    SP = 0;
                    sp_ = 0;
                    pc_ = pc;
                    FlushPrint();
                    return RunStatus::Finished;
                }
                case Op::ReDim: {
                    int n = o[2];
                    sp_ = SP;
                    CHECK(ReDim(o[0] == 0 ? st[base + o[1]] : globals_[o[1]], n, o[3] != 0, static_cast<VT>(o[4])));
                    for (int k = 0; k < 2 * n; ++k) st[--SP] = Value();
                    break;
                }
                case Op::Erase: CHECK(Erase(o[0] == 0 ? st[base + o[1]] : globals_[o[1]])); break;
                case Op::PrintItem: {
                    const Value& v = Deref(st[SP - 1]);
                    std::string text = "Null";
                    if (v.t != VT::Null) CHECK(ToStr(v, text));
                    if (v.IsNumeric() && v.t != VT::Boolean) {
                        if (text[0] != '-') text.insert(text.begin(), ' ');
                        text += ' ';
                    }
                    PrintText(text);
                    st[--SP] = Value();
                    break;
                }
                case Op::PrintZone: PrintText(std::string(14 - PrintColumn() % 14, ' ')); break;
                case Op::PrintTab: case Op::PrintSpc: {
                    int32_t n;
                    CHECK(ToLong(st[SP - 1], n));
                    st[--SP] = Value();
                    if (n < 0) n = 0;
                    if (n > 65535) n = 65535;
                    if (op == Op::PrintSpc) PrintText(std::string(n, ' '));
                    else {
                        if (n < 1) n = 1;
                        if (PrintColumn() > n - 1) PrintNewline();  // past the column: next line
                        PrintText(std::string(n - 1 - PrintColumn(), ' '));
                    }
                    break;
                }
                case Op::PrintEnd: PrintNewline(); break;
                case Op::CaseRange: {
                    int lo, hi;
                    CHECK(Compare(st[SP - 3], st[SP - 2], lo));
                    CHECK(Compare(st[SP - 3], st[SP - 1], hi));
                    st[SP - 3] = Value::Bool(lo >= 0 && hi <= 0);
                    st[--SP] = Value();
                    st[--SP] = Value();
                    break;
                }
                case Op::GoSub:
                    if (gosubs_.size() >= static_cast<size_t>(kMaxFrames) * 4) FAIL(Err::OutOfStack);
                    gosubs_.push_back(pc);
                    pc = o[0];
                    break;
                case Op::GoSubReturn:
                    if (static_cast<int>(gosubs_.size()) <= frames_.back().gosubBase) FAIL(Err::ReturnWithoutGoSub);
                    pc = gosubs_.back();
                    gosubs_.pop_back();
                    break;
                case Op::OnIndex: {
                    int32_t n;
                    CHECK(ToLong(st[SP - 1], n));
                    if (n < 0 || n > 255) FAIL(Err::InvalidCall);
                    st[SP - 1] = Value::Lng(n);
                    break;
                }
                case Op::Like: case Op::CmpText: {
                    Value r;
                    CHECK(op == Op::Like ? LikeOp(st[SP - 2], st[SP - 1], o[0] != 0, r)
                                         : CompareTextOp(static_cast<BinOp>(o[0] - static_cast<int>(Op::Add)), st[SP - 2], st[SP - 1], r));
                    st[SP - 2] = std::move(r);
                    st[--SP] = Value();
                    break;
                }
                case Op::MidStmt: {
                    CHECK(MidAssign(Deref(st[SP - 4]), st[SP - 3], st[SP - 2], st[SP - 1]));
                    for (int k = 0; k < 4; ++k) st[--SP] = Value();
                    break;
                }
                case Op::LRSet: {
                    CHECK(AlignAssign(Deref(st[SP - 2]), st[SP - 1], o[0] != 0));
                    st[--SP] = Value();
                    st[--SP] = Value();
                    break;
                }
                case Op::MakeArray: {
                    int n = o[0];
                    Value arr;
                    arr.t = VT::Array;
                    arr.a = new ArrObj;
                    arr.a->dims = 1;
                    arr.a->count[0] = n;
                    arr.a->Allocate(static_cast<size_t>(n));
                    for (int k = 0; k < n; ++k) arr.a->data[k] = Deref(st[SP - n + k]);
                    for (int k = 0; k < n; ++k) st[--SP] = Value();
                    Push(stack_, SP) = std::move(arr);
                    break;
                }
                case Op::FileOpen:
                    CHECK(OpenFileOp(st[SP - 3], st[SP - 2], st[SP - 1], o[0]));
                    for (int k = 0; k < 3; ++k) st[--SP] = Value();
                    break;
                case Op::FileClose:
                    if (o[0]) {
                        env_.files.CloseAll();
                        break;
                    } else {
                        int32_t n;
                        CHECK(ToLong(st[SP - 1], n));
                        st[--SP] = Value();
                        CHECK(env_.files.Close(n));
                        break;
                    }
                case Op::FileSelect:
                    CHECK(SelectFile(st[SP - 1], o[0]));
                    st[--SP] = Value();
                    break;
                case Op::FileDeselect: curFile_ = nullptr; break;
                case Op::WriteItem:
                    CHECK(WriteValue(Deref(st[SP - 1]), o[0]));
                    st[--SP] = Value();
                    break;
                case Op::InputItem:
                    CHECK(InputValue(Deref(st[SP - 1]), o[0] != 0));
                    st[--SP] = Value();
                    break;
                case Op::FileGet: case Op::FilePut:
                    CHECK(GetPut(op == Op::FilePut, st[SP - 2], Deref(st[SP - 1])));
                    st[--SP] = Value();
                    st[--SP] = Value();
                    break;
                case Op::FileSeek:
                    CHECK(SeekFile(st[SP - 1]));
                    st[--SP] = Value();
                    break;
                case Op::FileRename:
                    CHECK(Rename(st[SP - 2], st[SP - 1]));
                    st[--SP] = Value();
                    st[--SP] = Value();
                    break;
                case Op::FileFunc: {
                    int n = o[1];
                    Value r;
                    CHECK(FileFunction(o[0], st + SP - n, n, r));
                    for (int k = 0; k < n; ++k) st[--SP] = Value();
                    Push(stack_, SP) = std::move(r);
                    break;
                }
                case Op::ShowDialog: {
                    Value r;
                    CHECK(ShowDialog(Deref(st[SP - 1]), r));
                    st[SP - 1] = std::move(r);
                    break;
                }
                default: FAIL(Err::InvalidCall);
            }
        }
    } catch (const std::bad_alloc&) {
        e = Err::OutOfMemory;
        goto fail;
    } catch (const std::length_error&) {
        e = Err::OutOfMemory;
        goto fail;
    }
fail:
    sp_ = sp;
    curFile_ = nullptr;
    {
        std::string detail;
        Op op = static_cast<Op>(code[at]);
        if (e == Err::NoAppAddress && op == Op::CallApp) detail = prog_.procs[code[at + 1]].spelling;
        if (e == Err::UserError) detail = env_.raiseText;
        if (TrapError(e, at, detail)) {
            pc = pc_;
            sp = sp_;
            base = frames_.back().base;
            e = Err::None;
            goto resume;
        }
        FlushPrint();
        return Fail(e, at, detail);
    }
#undef SP
#undef FAIL
#undef CHECK
}

}  // namespace basic
