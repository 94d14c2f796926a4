// The machine's dispatch loop, as a template of the dispatch (threaded or through the
// switch) and of the hooks (a step or budget run): Vm.cpp instantiates the threaded loops,
// VmSwitch.cpp the switch build's, so the two compile side by side.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "ClassObjects.h"
#include "Operators.h"
#include "Vm.h"
#include "VmArith.h"
#include "VmCells.h"
#include "VmForms.h"

namespace basic {

namespace ops {

// A number argument for a numeric parameter, converted in place when that is plain (the
// callee's cell is then typed). False: the general conversion decides.
[[gnu::always_inline]] inline bool PlainNumberArgument(Value& a, VT want) {
    if (!IsPlainNumber(a.t) || !IsPlainNumber(want)) return false;
    Number cell;
    cell.t = want;
    cell.fixed = true;
    if (!StoreNumber(cell, a)) return false;
    a.t = cell.t;
    a.bits = cell.bits;
    a.fixed = true;
    return true;
}

// Arguments that need nothing but a plain conversion: references, numbers for numeric
// parameters (converted here), and anything but arrays and records for Variant ones. False:
// the general call decides (what was converted already stays right for it).
[[gnu::always_inline]] inline bool PlainArguments(const VT* params, Value* args, int argc) {
    for (int k = 0; k < argc; ++k) {
        Value& a = args[k];
        const VT want = params[k];
        if (a.t == want && (IsPlainScalar(want) || want == VT::String)) {  // of the parameter's type: as it is
            a.fixed = true;
            continue;
        }
        if (a.t == VT::Ref || a.t == VT::ElemRef) continue;
        if (want == VT::Empty) {
            if (a.t == VT::Array || a.t == VT::Record) return false;
            continue;
        }
        if (!PlainNumberArgument(a, want)) return false;
    }
    return true;
}

// The arguments of a call into a frame of numbers: each of its parameter's type (then the
// callee's typed cell as it is) or a reference to a caller's cell. False: the usual call.
[[gnu::always_inline]] inline bool FixedArguments(const VT* params, Value* args, int argc) {
    if (argc == 1) {  // the common case without the loop
        if (args->t == *params) {
            args->fixed = true;
            return true;
        }
        return args->t == VT::Ref || (args->t == VT::Object && *params == VT::Empty);  // (a class's Me)
    }
    for (int k = 0; k < argc; ++k) {
        Value& a = args[k];
        if (a.t == params[k]) a.fixed = true;
        else if (a.t == VT::Object && params[k] == VT::Empty) continue;  // a class's Me (ReturnFixed releases it)
        else if (a.t != VT::Ref) return false;
    }
    return true;
}

}  // namespace ops

// The usual call's frame: every slot past the arguments starts as a plain scalar (or is set
// up by InitCell), written into cells above the stack top, which hold nothing to release.
[[gnu::always_inline]] inline void Vm::OpenPlainFrame(const CallInfo& ci, int procNo, Value* b, int base, int returnPc) {
    Value* cell = b + ci.argc;
    if (ci.scalarInit) {
        // Each cell as its template is, word for word (a template's Variant mark is clear).
        for (int k = 0; k < ci.ninit; ++k) std::memcpy(static_cast<void*>(cell + k), &ci.init[k], sizeof(Value));
    } else {
        for (int k = 0; k < ci.ninit; ++k) ops::InitCell(*cell++, ci.init[k]);
    }
    frames_.PushPlain(procNo, returnPc, base, ci.resultSlot);  // called by a running procedure
}

// The dispatch loop. Hot state lives in locals; the slow paths are the functions above.
// The stepping copy of the loop makes the pause test where a step may stop (NEXT, `top`).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-label"
template <bool kHooks, bool kThreaded>
RunStatus Vm::RunLoop(const StepRequest* step, int64_t budget, bool skipFirst) {
    static_assert(BASIC_THREADED || !kThreaded, "threaded dispatch needs computed goto");
    using namespace ops;
    const int32_t* code = code_.data();
    const int32_t* orig = prog_.code.data();  // without fused instructions
    const Value* consts = prog_.consts.data();
    Value* st = stack_.data();
    size_t stCells = stack_.size();  // with st: refreshed where a call may grow the stack
    Value* gl = globals_.data();
    const int32_t* ip = code + pc_;  // the next instruction
    Value* fp = st + (frames_.empty() ? 0 : frames_.back().base);  // the running procedure's slots
    constexpr bool hooks = kHooks;
    bool first = skipFirst;
    Err e = Err::None;
    Value* top = st + sp_;  // the first free cell of the stack
    Op op = Op::Nop;
    int32_t breakPoll = pollEvery_;

resume:  // after an error was trapped by On Error

#define FAIL(err) do { e = (err); goto fail; } while (0)
#define CHECK(expr) do { if (Err e_ = (expr); e_ != Err::None) FAIL(e_); } while (0)
// Threaded: the next handler steps past its own instruction (ENTRY), the others go
// through `dispatch`.
// A step or budget run threads too, through its own table, and goes to `top` only where a
// step may stop. The switch build goes back to `top` after every instruction.
#if BASIC_THREADED
#define NEXT                                                                                     \
    do {                                                                                         \
        if constexpr (!kThreaded) {                                                              \
            goto top;                                                                            \
        } else if constexpr (kHooks) {                                                           \
            if (stmt[ip - code] || static_cast<int>(frames_.size()) < checkDepth) goto top;      \
            op = static_cast<Op>(*ip);                                                           \
            o = ip + 1;                                                                          \
            goto*(static_cast<const char*>(&&dispatch) + stepHandler[static_cast<int>(op)]);     \
        } else {                                                                                 \
            op = static_cast<Op>(*ip);                                                           \
            o = ip + 1;                                                                          \
            goto* handler[static_cast<int>(op)];                                                 \
        }                                                                                        \
    } while (0)
#else
#define NEXT goto top
#endif
// Where the threaded dispatch enters the handler of `name`: ip past the instruction by its
// constant length. The switch comes in above it with ip already set.
#define ENTRY(name) if (false) { L_##name: ip = o + Operands(Op::name); }
#define VAR(s, k) Deref((s) == 0 ? fp[(k)] : gl[k])
// Ctrl+Break stops a runaway script: every loop goes through a taken jump, and every
// kBreakPoll-th one asks the system, so a tight loop pays one decrement per turn.
// A Go run's slice ends here too: the machine pauses at the jump's target.
#define POLL_BREAK()                                                       \
    do {                                                                   \
        if (--breakPoll == 0) {                                            \
            const int polled = Poll();                                     \
            breakPoll = pollEvery_;                                        \
            if (polled == 1) FAIL(Err::Interrupted);                       \
            if (polled == 2) {                                             \
                pc_ = static_cast<int>(ip - code);                         \
                sp_ = static_cast<int>(top - st);                          \
                lastStop_ = StopKind::Slice;                               \
                slicedAt_ = true;                                          \
                return RunStatus::Paused;                                  \
            }                                                              \
        }                                                                  \
    } while (0)
#define KTYPE(w) (static_cast<Op>(w) == Op::PushLng ? VT::Long : VT::Integer)
// The fused instructions (Opcodes.h): the fast path, else `unfuse` runs the first instruction.
#define CELL(s, k) ((s) == 0 ? fp[(k)] : gl[k])
// A stack operand of a Long form: a Long that did not come from a Variant.
#define LONG_TOP(c) ((c).t == VT::Long && !(c).variant)
// The forms (Opcodes.h, BASIC_FORM): each row's case runs the one body of VmForms.h.
#define VM_FORM(name, operands, effect, kind, hot, jump, row, form) \
    case Op::name: {                                                \
        ENTRY(name)                                                 \
        VM_RUN_FORM form                                            \
    }
#define VM_RUN_FORM(w, a, b, operator_, t)                                                                     \
    {                                                                                                          \
        const ops::FormResult r = ops::RunForm<ops::Width::w, ops::Src::a, ops::Src::b, Op::operator_, ops::Tail::t>( \
            o, top, ops::FormContext{fp, gl, consts, orig + (o - 1 - code)});                                  \
        if (r.flow == ops::Flow::Next) NEXT;                                                                   \
        if (r.flow == ops::Flow::Unfuse) goto unfuse;                                                          \
        ip = code + r.target;                                                                                  \
        POLL_BREAK();                                                                                          \
        NEXT;                                                                                                  \
    }

#if BASIC_THREADED
    // Threaded dispatch: each common instruction ends by jumping straight to the next one's
    // code (one indirect jump per handler predicts far better than one shared switch).
    // A step or budget run checks every instruction at the loop's top and needs no table.
    [[maybe_unused]] const void* handler[static_cast<int>(Op::Count_)];
    if constexpr (kThreaded && !kHooks) for (auto& h : handler) h = &&dispatch;
    // The table's Hot column: those instructions' handlers have an ENTRY label.
#define VM_HOT_Hot(name) if constexpr (kThreaded && !kHooks) handler[static_cast<int>(Op::name)] = &&L_##name;
#define VM_HOT_Cold(name)
#define VM_HOT(name, operands, effect, kind, hot, ...) VM_HOT_##hot(name)
    BASIC_OPCODES(VM_HOT)
    BASIC_FUSED_OPCODES(VM_HOT)
    BASIC_TYPED_OPCODES(VM_HOT)
#undef VM_HOT
#undef VM_HOT_Hot
#undef VM_HOT_Cold
    // A step's table is constant, each handler's distance from `dispatch` (filling one for
    // every step would cost more than the step's own instructions); in a plain run a jump
    // through the filled table is one instruction less.
#define VM_HOT_Hot(name) static_cast<int32_t>(static_cast<const char*>(&&L_##name) - static_cast<const char*>(&&dispatch)),
#define VM_HOT_Cold(name) 0,
#define VM_HOT(name, operands, effect, kind, hot, ...) VM_HOT_##hot(name)
    [[maybe_unused]] const int32_t* stepHandler = nullptr;
    if constexpr (kThreaded && kHooks) {  // only here: the plain loop's code is better without it
        static const int32_t table[] = {BASIC_OPCODES(VM_HOT) BASIC_FUSED_OPCODES(VM_HOT) BASIC_TYPED_OPCODES(VM_HOT)};
        stepHandler = table;
    }
#undef VM_HOT
#undef VM_HOT_Hot
#undef VM_HOT_Cold
#endif
    // Where a step may stop: an instruction that begins a statement, or any instruction
    // while the call depth is below checkDepth (a step that has returned out of its
    // procedure stops at the next one that does work; a budget counts them all). Elsewhere
    // the pause test is not made.
    [[maybe_unused]] const uint8_t* stmt = prog_.stmt.data();
    [[maybe_unused]] const int checkDepth = budget > 0 ? INT32_MAX : step ? step->startDepth : 0;
    const int32_t* o = ip + 1;  // the running instruction's operands (it starts at o - 1)

    try {
        for (;;) {
        top: __attribute__((unused));  // where a step or budget run checks each instruction
            o = ip + 1;
            if constexpr (hooks) {
                if (first) [[unlikely]] {
                    first = false;  // the instruction a resumed step starts at runs untested
                } else {
                    const int pc = static_cast<int>(ip - code);
                    if ((stmt[pc] || static_cast<int>(frames_.size()) < checkDepth) && step &&
                        ShouldPauseAt(
                            *step, static_cast<int>(frames_.size()), pc, stmt[pc] != 0, [&] { return prog_.lines[pc]; },
                            [&] { return Info(static_cast<Op>(orig[pc])).kind; })) {
                        pc_ = pc;
                        sp_ = static_cast<int>(top - st);
                        const bool changed = static_cast<Op>(code[pc]) == Op::WriteCheck && DataBreakFires();
                        lastStop_ = static_cast<Op>(code[pc]) == Op::Break && BreakpointFires(pc) ? StopKind::Breakpoint
                                                                                                 : StopKind::Step;
                        if (changed) lastStop_ = StopKind::DataBreakpoint;
                        return RunStatus::Paused;
                    }
                }
                if (budget > 0 && --budget == 0) FAIL(Err::StepBudget);
#if BASIC_THREADED
                if constexpr (kThreaded) {
                    op = static_cast<Op>(*ip);  // threaded as NEXT is, not through the switch
                    goto*(static_cast<const char*>(&&dispatch) + stepHandler[static_cast<int>(op)]);
                }
#endif
            }
            op = static_cast<Op>(*ip);
        dispatch:  // a fused instruction whose operands are not for it runs its first one here
            o = ip + 1;
            ip += 1 + Info(op).operands;
            switch (op) {
                case Op::Nop: break;
                case Op::PushConst: ENTRY(PushConst) CopyInto(Push(top), consts[o[0]]); NEXT;
                case Op::PushInt: ENTRY(PushInt) PushInt32(top, VT::Integer, o[0]); NEXT;
                case Op::PushLng: ENTRY(PushLng) PushInt32(top, VT::Long, o[0]); NEXT;
                case Op::PushEmpty: Push(top) = Value(); break;
                case Op::PushMissing: Push(top) = Value::MissingArg(); break;
                case Op::Pop: ENTRY(Pop) Drop(*--top); NEXT;
                case Op::Load: ENTRY(Load) PushCopy(top, VAR(o[0], o[1])); NEXT;
                case Op::Store: { ENTRY(Store)
                    Value& target = VAR(o[0], o[1]);
                    Value& v = top[-1];
                    if (StoreNumber(target, v)) {
                        // done: a plain number
                    } else if (target.fixed && target.t == v.t && v.t != VT::Array && v.t != VT::Record) {
                        target.Swap(v);
                    } else {
                        CHECK(Assign(target, std::move(v)));
                    }
                    Drop(*--top);
                    NEXT;
                }
                BASIC_FUSED_FORMS(VM_FORM)
                BASIC_TYPED_FORMS(VM_FORM)
                case Op::LLoad: { ENTRY(LLoad)
                    const Value* x = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    if (!x) goto unfuse;
                    PushInt32(top, VT::Long, x->i);
                    NEXT;
                }
                case Op::LStore: { ENTRY(LStore)
                    Value* to = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& v = top[-1];
                    if (!to || !IsIntLike(v.t)) goto unfuse;
                    to->bits = static_cast<uint32_t>(v.i);  // an Integer or a Long into a Long
                    --top;
                    NEXT;
                }
                case Op::LVS: { ENTRY(LVS)
                    const Value* from = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    Value* to = TypedCell<VT::Long>(CELL(o[3], o[4]));
                    if (!from || !to) goto unfuse;
                    to->bits = from->bits;
                    NEXT;
                }
                case Op::LForNext: { ENTRY(LForNext)
                    Value* var = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& end = fp[o[2]];
                    const Value& stepv = fp[o[2] + 1];
                    if (var && BothInt(end, stepv)) {
                        const int64_t r = static_cast<int64_t>(var->i) + stepv.i;
                        if (r >= INT32_MIN && r <= INT32_MAX) {
                            var->bits = static_cast<uint32_t>(static_cast<int32_t>(r));
                            if (stepv.i >= 0 ? var->i <= end.i : var->i >= end.i) { ip = code + o[3]; POLL_BREAK(); }
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LSkipLoad: ENTRY(LSkipLoad) NEXT;  // the statement's LAccAdd/LAccMul reads the variable
#define VM_ACC_CASE(name, b)                                                                            \
    case Op::name: { ENTRY(name)                                                                        \
        const Value& x = top[-1];                                                                       \
        Value* to = TypedCell<VT::Long>(CELL(o[1], o[2]));                                              \
        Number r;                                                                                       \
        if (to && LONG_TOP(x) && TypedIntOp<Op::b, VT::Long>(to->i, x.i, r)) {                          \
            to->bits = r.bits;                                                                          \
            --top;                                                                                      \
            NEXT;                                                                                       \
        }                                                                                               \
        goto unfuse_acc;                                                                                \
    }
                VM_ACC_CASE(LAccAdd, Add)
                VM_ACC_CASE(LAccMul, Mul)
#undef VM_ACC_CASE
                case Op::LForNext1: { ENTRY(LForNext1)
                    // The step is 1: the counter below a Long's top moves on, the end decides.
                    Value* var = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& end = fp[o[2]];
                    if (var && IsIntLike(end.t) && var->i != INT32_MAX) {
                        const int32_t next = var->i + 1;
                        var->bits = static_cast<uint32_t>(next);
                        if (next <= end.i) { ip = code + o[3]; POLL_BREAK(); }
                        NEXT;
                    }
                    goto unfuse;
                }
                case Op::LV_LoadElem1: { ENTRY(LV_LoadElem1)
                    const Value& ix = VAR(o[0], o[1]);
                    size_t at;
                    if (IsIntLike(ix.t)) {
                        if (const ArrObj* a = LongElement(VAR(o[3], o[4]), ix.i, at)) {
                            PutLongElement(*top++, *a, at);
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LVKAdd_LoadElem1: { ENTRY(LVKAdd_LoadElem1)
                    const Value* x = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    size_t at;
                    if (x) {
                        const int64_t index = static_cast<int64_t>(x->i) + o[3];
                        if (index >= INT32_MIN && index <= INT32_MAX) {
                            if (const ArrObj* a = LongElement(VAR(o[6], o[7]), index, at)) {
                                PutLongElement(*top++, *a, at);
                                NEXT;
                            }
                        }
                    }
                    goto unfuse;
                }
                case Op::LVK_StoreElem1: { ENTRY(LVK_StoreElem1)
                    const Value& ix = VAR(o[0], o[1]);
                    size_t at;
                    if (IsIntLike(ix.t)) {
                        if (ArrObj* a = LongElement(VAR(o[5], o[6]), ix.i, at)) {
                            const int32_t k = o[3];  // an Integer or Long constant into a Long
                            std::memcpy(a->raw.data() + at * 4, &k, 4);
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LLoadElem1: { ENTRY(LLoadElem1)
                    Value& ix = top[-1];  // holds a number: overwritten by the element
                    size_t at;
                    if (IsIntLike(ix.t)) {
                        if (const ArrObj* a = LongElement(VAR(o[0], o[1]), ix.i, at)) {
                            PutLongElement(ix, *a, at);
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LStoreElem1: { ENTRY(LStoreElem1)
                    const Value& ix = top[-2];
                    const Value& v = top[-1];
                    size_t at;
                    if (IsIntLike(ix.t) && IsIntLike(v.t)) {
                        if (ArrObj* a = LongElement(VAR(o[0], o[1]), ix.i, at)) {
                            std::memcpy(a->raw.data() + at * 4, &v.i, 4);  // an Integer or a Long into a Long
                            top -= 2;
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::LV_StoreElem1: { ENTRY(LV_StoreElem1)
                    const Value* v = TypedCell<VT::Long>(CELL(o[0], o[1]));
                    const Value& ix = top[-1];
                    size_t at;
                    if (v && IsIntLike(ix.t)) {
                        if (ArrObj* a = LongElement(VAR(o[3], o[4]), ix.i, at)) {
                            std::memcpy(a->raw.data() + at * 4, &v->i, 4);
                            --top;
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::VKAdd_LoadElem1: { ENTRY(VKAdd_LoadElem1)
                    const Value& x = VAR(o[0], o[1]);
                    if (IsIntLike(x.t)) {
                        const int64_t index = static_cast<int64_t>(x.i) + o[3];
                        const bool isLong = x.t == VT::Long || KTYPE(o[2]) == VT::Long;
                        // An Integer sum outside 16 bits overflows (or widens) on the general path.
                        if ((isLong || (index >= -32768 && index <= 32767)) && PushElement(top, VAR(o[6], o[7]), index)) NEXT;
                    }
                    goto unfuse;
                }
                case Op::VK_StoreElem1: case Op::V_StoreElem1: { ENTRY(VK_StoreElem1) ENTRY(V_StoreElem1)
                    // VK: a(var) = constant; V: a(index on the stack) = var.
                    const bool constant = op == Op::VK_StoreElem1;
                    const Value& ix = constant ? VAR(o[0], o[1]) : top[-1];
                    if (IsIntLike(ix.t)) {
                        if (constant) {
                            Number k;
                            k.t = KTYPE(o[2]);
                            k.i = o[3];
                            if (StoreElement(VAR(o[5], o[6]), ix.i, k)) NEXT;
                        } else if (StoreElement(VAR(o[3], o[4]), ix.i, VAR(o[0], o[1]))) {
                            --top;
                            NEXT;
                        }
                    }
                    goto unfuse;
                }
                case Op::V_LoadElem1: { ENTRY(V_LoadElem1)
                    const Value& ix = VAR(o[0], o[1]);
                    if (IsIntLike(ix.t) && PushElement(top, VAR(o[3], o[4]), ix.i)) NEXT;
                    goto unfuse;
                }
                // a(i).f: the field of the element pushed as GetField pushes it, without a copy of the
                // record between.
                case Op::V_ElemField: case Op::V_ElemField2: { ENTRY(V_ElemField) ENTRY(V_ElemField2)
                    const Value& ix = VAR(o[0], o[1]);
                    size_t at;
                    ArrObj* a = IsIntLike(ix.t) ? OneDim(VAR(o[3], o[4]), ix.i, at) : nullptr;
                    if (!a || a->width) goto unfuse;
                    Value& rec = a->data[at];
                    const Value* field = RecordField(rec, o[7]);
                    if (field && op == Op::V_ElemField2) field = RecordField(*field, o[9]);
                    if (!field) goto unfuse;
                    Value& c = *top++;
                    CopyInto(c, *field);
                    c.fixed = false;
                    c.variant = !rec.fixed;  // as the element's Load marks it
                    NEXT;
                }
                // a(i).f = ... (a(i).f.g = ...): the field's own cell, held by a plain reference
                // until the statement's StoreRef (Quicken.cpp makes sure nothing between can
                // move it); anything but a record element of a plain array goes as compiled.
                case Op::V_ElemFieldRef: case Op::V_ElemFieldRef2: { ENTRY(V_ElemFieldRef) ENTRY(V_ElemFieldRef2)
                    const Value& ix = VAR(o[0], o[1]);
                    size_t at;
                    ArrObj* a = IsIntLike(ix.t) ? OneDim(VAR(o[3], o[4]), ix.i, at) : nullptr;
                    if (!a || a->width) goto unfuse;
                    Value* field = RecordField(a->data[at], o[7]);
                    if (field && op == Op::V_ElemFieldRef2) field = RecordField(*field, o[9]);
                    if (!field) goto unfuse;
                    Value& c = Push(top);
                    c.t = VT::Ref;
                    c.bits = 0;
                    c.r = field;
                    NEXT;
                }
                case Op::Ref: { ENTRY(Ref)
                    Value& cell = o[0] == 0 ? fp[o[1]] : gl[o[1]];
                    Value& c = Push(top);
                    if (cell.t == VT::Ref || cell.t == VT::ElemRef) c = cell;
                    else {
                        c.t = VT::Ref;
                        c.bits = 0;
                        c.r = &cell;
                    }
                    NEXT;
                }
                case Op::LoadElem: case Op::StoreElem: case Op::RefElem:
                case Op::LoadElemInd: case Op::StoreElemInd: case Op::RefElemInd: { ENTRY(LoadElem) ENTRY(StoreElem)
                    const bool direct = op == Op::LoadElem || op == Op::StoreElem || op == Op::RefElem;
                    const bool store = op == Op::StoreElem || op == Op::StoreElemInd;
                    const int n = direct ? o[2] : o[0];
                    // Ind: the array (or a reference to it) sits below the indices.
                    const int held = direct ? 0 : 1;
                    if (top - n - held - (store ? 1 : 0) < fp) FAIL(Err::InvalidCall);
                    Value& cell = direct ? (o[0] == 0 ? fp[o[1]] : gl[o[1]]) : top[-n - 1 - (store ? 1 : 0)];
                    if (direct && n == 1) {  // one index into a one-dimensional array: inline
                        Value& ix = top[-1 - (store ? 1 : 0)];
                        size_t at;
                        if (ArrObj* a = IsIntLike(ix.t) ? OneDim(Deref(cell), ix.i, at) : nullptr) {
                            if (op == Op::LoadElem) {
                                if (a->width) {  // the index cell holds a number: overwritten in place
                                    LoadUnboxed(*a, at, ix);
                                    ix.fixed = false;
                                    ix.variant = false;
                                    NEXT;
                                }
                                const Value& el = a->data[at];
                                if (!IsHeap(el.t) || el.t == VT::String) {
                                    CopyInto(ix, el);
                                    ix.fixed = false;
                                    ix.variant = !el.fixed;
                                    NEXT;
                                }
                            }
                            if (store && StoreElement(Deref(cell), ix.i, top[-1])) {
                                top -= 2;
                                NEXT;
                            }
                        }
                    }
                    if (direct && n == 2 && op != Op::RefElem) {  // two whole-number indices into unboxed elements: inline
                        Value& ix = top[-2 - (store ? 1 : 0)];
                        const Value& jx = top[-1 - (store ? 1 : 0)];
                        size_t at;
                        if (ArrObj* a = IsIntLike(ix.t) && IsIntLike(jx.t) ? TwoDim(Deref(cell), ix.i, jx.i, at) : nullptr) {
                            if (!store) {
                                LoadUnboxed(*a, at, ix);
                                ix.fixed = false;
                                ix.variant = false;
                                --top;
                                NEXT;
                            }
                            if (StoreElementAt(a, at, top[-1])) {
                                top -= 3;
                                NEXT;
                            }
                        }
                    }
                    if (!store && AsInstance(cell)) {  // an object of a class: its default member's procedure
                        sp_ = static_cast<int>(top - st);
                        pc_ = static_cast<int>(ip - code);
                        const Err called = CallDefaultMember(cell, n, held != 0);
                        st = stack_.data();
                        stCells = stack_.size();
                        top = st + sp_;
                        ip = code + pc_;
                        fp = st + frames_.back().base;
                        CHECK(called);
                        NEXT;
                    }
                    if (Deref(cell).t == VT::Object) {  // c(1), c("key"): the object's default member
                        sp_ = static_cast<int>(top - st);
                        {
                            Value r;
                            if (store) CHECK(CallMember(cell, "item", top - n - 1, n + 1, true, r));
                            else CHECK(CallMember(cell, "item", top - n, n, false, r));
                            if (!store) top[-n - held] = std::move(r);
                        }
                        // A store leaves nothing; a read leaves the answer where the lowest cell was.
                        for (int k = store ? 0 : 1; k <= n + held - (store ? 0 : 1); ++k) Drop(*--top);
                        NEXT;
                    }
                    ArrObj* arr = nullptr;
                    size_t at = 0;
                    if (store) {
                        sp_ = static_cast<int>(top - st) - 1;  // the value sits above the indices
                        CHECK(Element(cell, n, arr, at));
                        if (arr->width) CHECK(arr->Set(at, top[-1]));
                        else CHECK(Assign(arr->data[at], std::move(top[-1])));
                        for (int k = 0; k <= n + held; ++k) Drop(*--top);
                        NEXT;
                    }
                    sp_ = static_cast<int>(top - st);
                    CHECK(Element(cell, n, arr, at));
                    Value& dst = top[-n - held];
                    if (op == Op::LoadElem || op == Op::LoadElemInd) {
                        ElementValue(*arr, at, dst);
                    } else {
                        ElemRefObj* ref = arr->RefTo(at);
                        Value v;
                        v.t = VT::ElemRef;
                        v.e = ref;
                        dst = std::move(v);
                    }
                    dst.fixed = false;
                    for (int k = 1; k < n + held; ++k) Drop(*--top);  // the lowest cell holds the answer
                    NEXT;
                }
                case Op::Append: { ENTRY(Append)
                    Value& cell = Deref(o[0] == 0 ? fp[o[1]] : gl[o[1]]);
                    Value& v = top[-1];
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
                    Drop(*--top);
                    NEXT;
                }
                case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::IntDiv: case Op::Mod: case Op::Pow:
                case Op::Concat: case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
                case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: {
                    ENTRY(Add) ENTRY(Sub) ENTRY(Mul) ENTRY(Mod) ENTRY(IntDiv) ENTRY(Eq) ENTRY(Ne) ENTRY(Lt) ENTRY(Le) ENTRY(Gt)
                    ENTRY(Ge) ENTRY(Concat) ENTRY(And) ENTRY(Or) ENTRY(Xor)
                    Value& a = top[-2];
                    Value& b = top[-1];
                    CHECK(UntypedBinary(op, a, b));
                    Drop(*--top);
                    NEXT;
                }
                case Op::GetField: ENTRY(GetField) CHECK(FieldValue(top[-1], o[0])); NEXT;
                case Op::FieldRef: {
                    Value& tv = top[-1];
                    Value& rec = Deref(tv);
                    if (rec.t != VT::Record || !rec.a || o[0] >= static_cast<int>(rec.a->data.size())) FAIL(Err::TypeMismatch);
                    if (tv.t == VT::ElemRef && tv.e->refs == 1 && tv.e->target != &tv.e->shadow && !rec.a->width) {
                        // The stack's own reference (to an element or a field) moves on to the field:
                        // it holds and locks the record now instead, as a new one would.
                        ElemRefObj* ref = tv.e;
                        ArrObj* inner = rec.a;
                        ArrObj* outer = ref->owner;
                        ++inner->refs;
                        ++inner->locks;
                        ref->owner = inner;
                        ref->target = &inner->data[o[0]];
                        --outer->locks;
                        if (--outer->refs == 0) delete outer;
                        break;
                    }
                    // The reference keeps the record alive while the value is computed.
                    ElemRefObj* ref = rec.a->RefTo(static_cast<size_t>(o[0]));
                    Value v;
                    v.t = VT::ElemRef;
                    v.e = ref;
                    tv = std::move(v);
                    tv.fixed = false;
                    break;
                }
                case Op::StoreRef: {
                    if (!StoreNumber(Deref(top[-2]), top[-1]))  // a plain number into its cell, else the general rule
                        CHECK(Assign(Deref(top[-2]), std::move(top[-1])));
                    Drop(*--top);
                    Drop(*--top);
                    break;
                }
                case Op::OnError: OnErrorOp(o); break;
                case Op::Resume: {
                    int to;
                    CHECK(ResumeOp(o, to));
                    ip = code + to;
                    POLL_BREAK();  // Resume retrying a line that fails again is a loop too
                    break;
                }
                case Op::Neg: {
                    Value r;
                    CHECK(Negate(top[-1], r));
                    top[-1] = std::move(r);
                    break;
                }
                case Op::Not: ENTRY(Not) CHECK(UntypedNot(top[-1])); NEXT;
                case Op::Jump: ENTRY(Jump) ip = code + o[0]; POLL_BREAK(); NEXT;
                case Op::JumpIfFalse: case Op::JumpIfTrue: { ENTRY(JumpIfFalse) ENTRY(JumpIfTrue)
                    Value& c = top[-1];
                    bool truth;
                    if (c.t == VT::Boolean) truth = c.i != 0;
                    else if (Deref(c).t == VT::Null) truth = false;  // If Null: the condition is not met
                    else CHECK(ToBool(c, truth));
                    Drop(*--top);
                    if (truth == (op == Op::JumpIfTrue)) {
                        ip = code + o[0];
                        POLL_BREAK();
                    }
                    NEXT;
                }
                case Op::ForInit: case Op::ForNext: { ENTRY(ForNext)
                    Value& var = Deref(o[0] == 0 ? fp[o[1]] : gl[o[1]]);
                    const Value& end = fp[o[2]];
                    const Value& stepv = fp[o[2] + 1];
                    if (op == Op::ForNext) {
                        if ((var.t == VT::Long || var.t == VT::Integer) && BothInt(end, stepv)) {
                            int64_t r = static_cast<int64_t>(var.i) + stepv.i;
                            const bool in32 = r >= INT32_MIN && r <= INT32_MAX;
                            if (var.t == VT::Long ? in32 : (r >= -32768 && r <= 32767)) {
                                var.i = static_cast<int32_t>(r);
                                if (stepv.i >= 0 ? var.i <= end.i : var.i >= end.i) {
                                    ip = code + o[3];
                                    POLL_BREAK();
                                }
                                NEXT;
                            }
                            if (var.fixed) FAIL(Err::Overflow);
                            // A Variant counter widens, Integer to Long, Long to Double.
                            if (var.t == VT::Integer && in32) {
                                var.t = VT::Long;
                                var.i = static_cast<int32_t>(r);
                            } else {
                                var.t = VT::Double;
                                var.d = static_cast<double>(r);
                            }
                            goto for_compare;
                        }
                        Value r;
                        Err added = Binary(BinOp::Add, var, stepv, r);
                        if (added == Err::Overflow && !var.fixed) {  // a Variant counter widens
                            double x, y;
                            CHECK(ToDouble(var, x));
                            CHECK(ToDouble(stepv, y));
                            r = Value::Dbl(x + y);
                            added = Err::None;
                        }
                        CHECK(added);
                        CHECK(Assign(var, std::move(r)));
                    }
                for_compare:
                    int c, s;
                    CHECK(Compare(var, end, c));
                    s = IsIntLike(stepv.t) ? (stepv.i > 0) - (stepv.i < 0) : 0;
                    if (!IsIntLike(stepv.t)) {
                        const Value zero = Value::Int(0);
                        CHECK(Compare(stepv, zero, s));
                    }
                    bool inside = s >= 0 ? c <= 0 : c >= 0;
                    if (op == Op::ForNext ? inside : !inside) {
                        ip = code + o[3];
                        POLL_BREAK();
                    }
                    NEXT;
                }
                case Op::ForEachInit: {
                    Value& arr = top[-1];
                    const Value& d = Deref(arr);
                    if (d.t == VT::Object && !d.o) FAIL(Err::WithNotSet);
                    if (d.t != VT::Array && d.t != VT::Object) FAIL(Err::TypeMismatch);
                    if (d.t == VT::Object && d.o->instance) FAIL(Err::NoSuchMember);  // (its enumerator is called only early bound)
                    fp[o[0]] = d;
                    fp[o[0]].fixed = false;
                    fp[o[0] + 1] = Value::Lng(0);
                    Drop(*--top);
                    break;
                }
                case Op::ForEachNext: {
                    Value& arr = fp[o[2]];
                    Value& idx = fp[o[2] + 1];
                    if (arr.t == VT::Object) {  // a collection: its items as they are now
                        Value item;
                        if (!EnumItemAt(arr, static_cast<size_t>(idx.i), item)) {
                            arr = Value();
                            ip = code + o[3];
                            break;
                        }
                        CHECK(Assign(o[0] == 0 ? fp[o[1]] : gl[o[1]], std::move(item)));
                        ++idx.i;
                        break;
                    }
                    if (!arr.a || static_cast<size_t>(idx.i) >= arr.a->Size()) {
                        arr = Value();
                        ip = code + o[3];
                        break;
                    }
                    CHECK(Assign(o[0] == 0 ? fp[o[1]] : gl[o[1]], arr.a->At(static_cast<size_t>(idx.i))));
                    ++idx.i;
                    break;
                }
                case Op::Call: { ENTRY(Call)
                    if (!curFile_) {
                        // The usual call: arguments by reference or numbers, done here.
                        const CallInfo& ci = callInfo_[o[0]];
                        const int argc = o[1];
                        Value* b = top - argc;
                        if (argc == ci.argc && ci.entry >= 0 && frames_.HasRoom() &&
                            static_cast<size_t>(b - st) + ci.reach <= stCells && PlainArguments(ci.params, b, argc)) {
                            OpenPlainFrame(ci, o[0], b, static_cast<int>(b - st), static_cast<int>(ip - code));
                            top = b + ci.nslots;
                            fp = b;
                            ip = code + ci.entry;
                            NEXT;
                        }
                    }
                    pc_ = static_cast<int>(ip - code);
                    sp_ = static_cast<int>(top - st);
                    {
                        const Err called = CallProc(o[0], o[1], pc_);
                        st = stack_.data();  // the call may have grown the stack
                        stCells = stack_.size();
                        top = st + sp_;
                        CHECK(called);
                    }
                    if (curFile_) {  // the callee prints to the screen, not into the caller's file
                        frames_.back().savedFile = curFileNo_;
                        frames_.back().plain = false;
                        curFile_ = nullptr;
                    }
                    top = st + sp_;
                    ip = code + pc_;
                    fp = st + frames_.back().base;
                    NEXT;
                }
                // And / Or of two Booleans whose answer is only tested: the jump on both at once.
                case Op::AndJ: case Op::OrJ: { ENTRY(AndJ) ENTRY(OrJ)
                    const Value& x = top[-2];
                    const Value& y = top[-1];
                    if (x.t != VT::Boolean || y.t != VT::Boolean) goto unfuse;
                    top -= 2;
                    const bool truth = (op == Op::AndJ ? x.i & y.i : x.i | y.i) != 0;
                    if (truth == (o[0] == static_cast<int32_t>(Op::JumpIfTrue))) {
                        ip = code + o[1];
                        POLL_BREAK();
                    }
                    NEXT;
                }
                case Op::CallFixed: { ENTRY(CallFixed)
                    // Into a frame of numbers (Quicken.cpp): its slots' templates copied word
                    // for word over cells that hold nothing to release; else the usual call.
                    const CallInfo& ci = callInfo_[o[0]];
                    Value* b = top - o[1];
                    if (!curFile_ && frames_.HasRoom() && static_cast<size_t>(b - st) + ci.reach <= stCells &&
                        FixedArguments(ci.params, b, o[1])) {
                        Value* cell = b + ci.argc;
                        for (const Value *from = ci.init, *end = from + ci.ninit; from != end; ++from, ++cell)
                            std::memcpy(static_cast<void*>(cell), from, sizeof(Value));
                        frames_.PushPlain(o[0], static_cast<int>(ip - code), static_cast<int>(b - st), ci.resultSlot, true);
                        top = b + ci.nslots;
                        fp = b;
                        ip = code + ci.entry;
                        NEXT;
                    }
                    goto unfuse;
                }
                case Op::ReturnFixed: { ENTRY(ReturnFixed)
                    // Out of a frame of numbers that the call above opened: nothing in it to
                    // release, the result moved to the frame's base. Any other way in (an
                    // element by reference, a call from the host) returns as usual.
                    const Frame& last = frames_.back();
                    if (last.numbers) {
                        Value* b = fp;
                        if (b->t == VT::Object) [[unlikely]] {  // a class procedure's Me
                            if (b->o && --b->o->refs == 0) FreeObject(b->o);
                            b->t = VT::Empty;
                        }
                        const int rs = last.resultSlot;
                        if (rs >= 0) SetScalar(*b, b[rs].t, b[rs].bits);
                        else SetScalar(*b, VT::Empty, 0);
                        top = b + 1;
                        ip = code + last.returnPc;
                        fp = st + (&last)[-1].base;  // a plain frame's caller is the frame below it
                        frames_.pop_back();
                        NEXT;
                    }
                    goto unfuse;
                }
                case Op::DllByVal:
                    dllByVal_ = static_cast<uint32_t>(o[0]);
                    break;
                case Op::CallApp:
                    sp_ = static_cast<int>(top - st);
                    CHECK(CallApp(o[0], o[1]));
                    top = st + sp_;
                    break;
                case Op::CallBuiltin: { ENTRY(CallBuiltin)
                    {
                        int n = o[1];
                        Value r;
                        CHECK(GetBuiltin(o[0]).fn(env_, top - n, n, r));
                        for (int k = 0; k < n; ++k) Drop(*--top);
                        Push(top) = std::move(r);
                    }
                    NEXT;
                }
                case Op::Return: { ENTRY(Return)
                    const Frame& last = frames_.back();
                    if (last.plain) {
                        // The usual return: a number or nothing back to a caller.
                        Value* b = fp;  // the frame's base
                        const int rs = last.resultSlot;
                        if (rs < 0 || !IsHeap(b[rs].t)) {
                            VT rt = rs >= 0 ? b[rs].t : VT::Empty;
                            uint64_t rbits = rs >= 0 ? b[rs].bits : 0;
                            for (Value* c = b; c < top; ++c) Drop(*c);
                            b->t = rt;
                            b->bits = rbits;
                            b->fixed = false;
                            b->variant = false;
                            top = b + 1;
                            ip = code + last.returnPc;
                            fp = st + (&last)[-1].base;  // a plain frame's caller is the frame below it
                            frames_.pop_back();
                            NEXT;
                        }
                    }
                    Frame f = frames_.back();
                    frames_.pop_back();
                    if (f.gosubBase >= 0 && static_cast<int>(gosubs_.size()) != f.gosubBase) gosubs_.resize(f.gosubBase);
                    if (f.savedFile) {
                        Err closed;
                        curFile_ = env_.files.Get(f.savedFile, closed);
                        curFileNo_ = f.savedFile;
                    }
                    {
                        const Proc& P = prog_.procs[f.proc];
                        Value result;
                        if (P.resultSlot >= 0) result = std::move(st[f.base + P.resultSlot]);
                        for (Value* c = st + f.base; c < top; ++c) Drop(*c);
                        top = st + f.base;
                        if (frames_.empty()) {
                            lastResult_ = std::move(result);
                            endPc_ = static_cast<int>(o - 1 - code);
                            pc_ = static_cast<int>(ip - code);
                            sp_ = static_cast<int>(top - st);
                            FlushPrint();
                            return RunStatus::Finished;
                        }
                        Push(top) = std::move(result);
                    }
                    ip = code + f.returnPc;
                    fp = st + frames_.back().base;
                    NEXT;
                }
                case Op::End: case Op::Halt: {
                end_program:
                    if (consoleFloor_ > 0) FAIL(Err::EndInConsole);  // End or Stop called from the console
                    frames_.clear();
                    gosubs_.clear();
                    curFile_ = nullptr;
                    // End closes the files; a write that failed is the run's error at End,
                    // which no handler traps (the run has ended).
                    const Err closed = op == Op::End ? env_.files.CloseAll() : Err::None;
                    for (Value* c = st; c < top; ++c) *c = Value();
                    top = st;
                    sp_ = 0;
                    endPc_ = static_cast<int>(o - 1 - code);
                    pc_ = static_cast<int>(ip - code);
                    FlushPrint();
                    if (closed != Err::None) return Fail(closed, endPc_);
                    return RunStatus::Finished;
                }
                case Op::ReDim: case Op::ReDimInd: case Op::Erase: case Op::EraseInd: case Op::MakeArray:
                    CHECK(ArrayOp(op, o, top));
                    break;
                case Op::PrintItem: case Op::PrintZone: case Op::PrintTab: case Op::PrintSpc: case Op::PrintEnd:
                    CHECK(PrintOp(op, top));
                    break;
                case Op::CaseRange: {
                    if (BothInt(top[-3], top[-2]) && IsIntLike(top[-1].t)) {  // whole numbers: no general comparison
                        const bool in = top[-3].i >= top[-2].i && top[-3].i <= top[-1].i;
                        top -= 2;
                        SetScalar(top[-1], VT::Boolean, in ? 0xffffffffu : 0u);
                        break;
                    }
                    int lo, hi;
                    CHECK(Compare(top[-3], top[-2], lo));
                    CHECK(Compare(top[-3], top[-1], hi));
                    top[-3] = Value::Bool(lo >= 0 && hi <= 0);
                    Drop(*--top);
                    Drop(*--top);
                    break;
                }
                case Op::GoSub:
                    CHECK(GoSubOp(static_cast<int>(ip - code)));
                    ip = code + o[0];
                    break;
                case Op::GoSubReturn: {
                    int to;
                    CHECK(GoSubReturnOp(to));
                    ip = code + to;
                    break;
                }
                case Op::OnIndex: CHECK(OnIndexOp(top)); break;
                case Op::Like: case Op::CmpText: case Op::MidStmt: case Op::LRSet: CHECK(TextOp(op, o, top)); break;
                case Op::FileOpen: case Op::FileClose: case Op::FileSelect: case Op::FileDeselect: case Op::WriteItem:
                case Op::InputItem: case Op::FileGet: case Op::FilePut: case Op::FileSeek: case Op::FileRename: case Op::FileFunc:
                    CHECK(FileOp(op, o, top));
                    break;
                case Op::AssertStop: {
                    // A step or a Go run stops here once (with this pc remembered, the
                    // resumed one goes on).
                    bool pausing = goRun_;
                    if constexpr (kHooks) pausing = pausing || step != nullptr;
                    const int at = static_cast<int>(o - 1 - code);
                    if (pausing && assertPc_ != at) {
                        assertPc_ = at;
                        pc_ = at;
                        sp_ = static_cast<int>(top - st);
                        lastStop_ = o[0] ? StopKind::Stop : StopKind::Assert;
                        return RunStatus::Paused;
                    }
                    assertPc_ = -1;
                    if (o[0] && !pausing) {  // Stop in a plain run: End
                        op = Op::End;
                        goto end_program;
                    }
                    break;
                }
                case Op::Break: {
                    // A step or a Go run tests the breakpoint; the instruction it covers runs on.
                    bool testing = goRun_;
                    if constexpr (kHooks) testing = testing || step != nullptr;
                    const int at = static_cast<int>(o - 1 - code);
                    if (at == skipBreakAt_) {
                        skipBreakAt_ = -1;
                        PassBreakpoint(at);
                    } else if (testing && BreakpointFires(at)) {
                        pc_ = at;
                        sp_ = static_cast<int>(top - st);
                        lastStop_ = StopKind::Breakpoint;
                        return RunStatus::Paused;
                    }
                    const BreakPatch* patch = PatchAt(at);
                    if (!patch) FAIL(Err::InvalidCall);
                    ip = o - 1;
                    op = static_cast<Op>(patch->op);
                    goto dispatch;
                }
                case Op::WriteHook: {  // data breakpoints (VmDataBreaks.cpp): the write runs on
                    const int at = static_cast<int>(o - 1 - code);
                    ip = o - 1;
                    op = static_cast<Op>(WriteHooked(at));
                    goto dispatch;
                }
                case Op::WriteCheck: {  // after a write that may concern a data breakpoint
                    const int at = static_cast<int>(o - 1 - code);
                    if (DataBreakFires() && (goRun_ || step)) {  // a console's run takes the change in silence
                        pc_ = at;
                        sp_ = static_cast<int>(top - st);
                        lastStop_ = StopKind::DataBreakpoint;
                        return RunStatus::Paused;
                    }
                    ip = o - 1;
                    op = static_cast<Op>(CheckedWord(at));  // the word the check stands on
                    goto dispatch;
                }
                case Op::ConsoleEnd:  // a console statement has run (VmConsole.cpp): back to the debugger
                    pc_ = static_cast<int>(o - 1 - code);
                    sp_ = static_cast<int>(top - st);
                    return RunStatus::Paused;
                case Op::CallMember: case Op::LetCheck:
                    if (!ClassCall(op, o, top)) {
                        CHECK(ObjectOp(op, o, top));
                        break;
                    }
                    [[fallthrough]];
                // Class modules (VmClasses.cpp): instructions that may enter a class's procedure.
                case Op::Terminate: case Op::RaiseEvent: case Op::EventNext: case Op::ReleaseLocals: case Op::Dup:
                case Op::IfObject: case Op::CheckClass: {
                    sp_ = static_cast<int>(top - st);
                    pc_ = static_cast<int>(ip - code);
                    const Err done = ClassOp(op, o, fp);
                    st = stack_.data();
                    stCells = stack_.size();
                    top = st + sp_;
                    ip = code + pc_;
                    fp = st + frames_.back().base;
                    CHECK(done);
                    break;
                }
                case Op::BindFields: { ENTRY(BindFields)
                    ClassObject* self = AsInstance(fp[0]);
                    if (!self || self->index != o[2]) FAIL(BindFields(fp, o[0], o[1], o[2]));
                    for (int k = 0; k < o[1]; ++k) {  // each slot a reference to its field (a cell above no release)
                        Value& slot = fp[o[0] + k];
                        if (IsHeap(slot.t)) slot = Value();
                        slot.t = VT::Ref;
                        slot.r = &self->fields[o[3] + k];
                    }
                    NEXT;
                }
                case Op::LoadObject: { ENTRY(LoadObject)
                    const Value& v = VAR(o[0], o[1]);
                    if (v.t != VT::Object || !v.o) FAIL(v.t == VT::Object ? Err::WithNotSet : Err::ObjectRequired);
                    PushCopy(top, v);
                    NEXT;
                }
                case Op::NewObject: case Op::SetCheck: case Op::AutoNew: case Op::Is:
                    CHECK(ObjectOp(op, o, top));
                    break;
                case Op::ShowDialog: {
                    Value r;
                    CHECK(ShowDialog(Deref(top[-1]), r));
                    top[-1] = std::move(r);
                    break;
                }
                default: FAIL(Err::InvalidCall);
                unfuse:
                    ip = o - 1;
                    op = static_cast<Op>(orig[ip - code]);
                    goto dispatch;
                unfuse_acc: {  // the skipped Load's value goes below the stack's top, then the operator as compiled
                    Value& up = top[0];
                    up.t = top[-1].t;
                    up.fixed = false;
                    up.variant = top[-1].variant;
                    up.bits = top[-1].bits;
                    top[-1].t = VT::Empty;  // its payload moved up
                    Value* below = top - 1;
                    PushCopy(below, VAR(o[1], o[2]));
                    ++top;
                    ip = o - 1;
                    op = static_cast<Op>(orig[ip - code]);
                    goto dispatch;
                }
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
    sp_ = static_cast<int>(top - st);
    curFile_ = nullptr;
    {
        std::string detail;
        const int atPc = static_cast<int>(o - 1 - code);  // the instruction being run
        Op failed = static_cast<Op>(orig[atPc]);
        if (e == Err::NoAppAddress && failed == Op::CallApp) detail = prog_.procs[orig[atPc + 1]].spelling;
        if (failed == Op::CallApp && !callDetail_.empty()) detail = std::move(callDetail_);
        callDetail_.clear();
        if (e == Err::UserError) detail = env_.raiseText;
        if (handledBreak_.on && (goRun_ || step) && CatchHandled(e, atPc, detail)) return RunStatus::Paused;
        if (TrapError(e, atPc, detail)) {
            ip = code + pc_;
            top = st + sp_;
            fp = st + frames_.back().base;
            e = Err::None;
            goto resume;
        }
        FlushPrint();
        return Fail(e, atPc, detail);
    }
#undef FAIL
#undef CHECK
#undef VAR
#undef POLL_BREAK
#undef NEXT
#undef ENTRY
#undef KTYPE
#undef VM_FORM
#undef VM_RUN_FORM
#undef CELL
#undef LONG_TOP
}
#pragma GCC diagnostic pop

}  // namespace basic
