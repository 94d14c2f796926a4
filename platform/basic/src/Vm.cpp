/*
 * Sets up a machine for a compiled program, opens procedure calls on its operand stack and hands
 * control to the dispatch loop. The constructor leaves the module variables empty, so Reset comes
 * first; Enter then pushes a procedure's starting arguments and CallProc turns them into a frame,
 * and Run or Step executes from pc_. Arguments, locals and temporaries share stack_, with sp_
 * marking its top, while frames_ records where each call's cells begin and where it returns.
 * Growing the stack moves its cells, so a pointer into it must be taken again afterwards.
 */
#include "TestObjects.h"
#include "Vm.h"

#include "ClassObjects.h"
#include "Operators.h"
#include "Quicken.h"
#include "VmArith.h"
#include "VmCells.h"
#include "VmForms.h"
#include "VmLoop.h"
#include "platform/os/OsDisplay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace basic {

using namespace ops;

namespace {

constexpr size_t kStackSize = 1 << 18;  // values (4 MB): the most the operand stack grows to
constexpr size_t kFirstStack = 256;      // values (4 KB): what a first run starts with

// The stack cells a call whose frame starts at base needs below it and for itself.
inline size_t FrameEnd(const Proc& P, int base) { return static_cast<size_t>(base) + P.nslots + P.maxStack + 8; }

}  // namespace

Vm::Vm(const Program& prog, VmHost& host, void* ownerWindow) : Vm(prog, Quicken(prog), host, ownerWindow) {}

// Keeps references and pointers into prog, so the program must outlive the machine and its
// procedures must stay where they are.
Vm::Vm(const Program& prog, std::vector<int32_t> quickened, VmHost& host, void* ownerWindow)
    : prog_(prog), host_(host), code_(std::move(quickened)), dispatch_(MachineDispatch()) {
    env_.ownerWindow = ownerWindow;
    env_.program = &prog;
    env_.objects = &objects_;
    env_.compareText = prog.compareText;
    env_.optionBase = prog.optionBase;
    appAddr_.resize(prog.procs.size());
    for (size_t k = 0; k < prog.procs.size(); ++k) appAddr_[k] = prog.procs[k].appAddress;
    size_t nparams = 0;
    for (const Proc& P : prog.procs) nparams += P.params.size();
    paramTypes_.reserve(nparams);  // no reallocation below: the CallInfos point into it
    callInfo_.resize(prog.procs.size());
    for (size_t k = 0; k < prog.procs.size(); ++k) {
        const Proc& P = prog.procs[k];
        CallInfo& ci = callInfo_[k];
        // A host function has no code to enter, so its entry is -1 whatever its Proc holds.
        ci.entry = P.isApp ? -1 : P.entry;
        ci.argc = static_cast<int>(P.params.size());
        ci.nslots = P.nslots;
        // Computed for base 0, so a call only adds its own base: 5 slots and a maxStack of 3 give
        // 16, and a frame at base 40 needs 56 cells.
        ci.reach = FrameEnd(P, 0);
        ci.resultSlot = P.resultSlot;
        ci.init = P.slotInit.data();
        ci.ninit = static_cast<int>(P.slotInit.size());
        // One initial value of a heap type turns the flag off for the whole procedure.
        for (const Value& v : P.slotInit) ci.scalarInit = ci.scalarInit && !IsHeap(v.t);
        ci.params = paramTypes_.data() + paramTypes_.size();
        for (const Param& prm : P.params) paramTypes_.push_back(prm.type);
    }
}

void Vm::Reset() {
    frames_.clear();
    gosubs_.clear();
    for (int k = 0; k < sp_; ++k) stack_[k] = Value();
    sp_ = 0;
    globals_.assign(prog_.globalInit.size(), Value());
    for (size_t k = 0; k < globals_.size(); ++k) InitCell(globals_[k], prog_.globalInit[k]);
    printLine_.clear();
    curFile_ = nullptr;
    env_.files.CloseAll();
    error_ = RunError();
    // The same starting state for each run, so a script that does not reseed repeats its sequence.
    env_.rndState = 0x2545F491u;
    lastResult_ = Value();
    assertPc_ = -1;
    caught_.reset();
    ClearDataBreaks();
    events_.clear();
    objects_.Sweep();  // objects of the last run that held each other
}

TestState& Vm::Tests() { return TestsOf(env_); }
// The qualified name reaches the namespace's function; unqualified, the member would hide it.
Obj* Vm::NewTestObject(const std::string& progId) { return basic::NewTestObject(env_, progId); }

// Unlike Reset, leaves the globals, open files and data breakpoints as they are. The open print
// line is flushed first, so its text still reaches the host.
void Vm::AbandonCalls() {
    FlushPrint();
    frames_.clear();
    gosubs_.clear();
    for (int k = 0; k < sp_; ++k) stack_[k] = Value();
    sp_ = 0;
    curFile_ = nullptr;
    error_ = RunError();
    lastResult_ = Value();
    assertPc_ = -1;
    skipBreakAt_ = -1;
    slicedAt_ = false;
}

Err Vm::Enter(int proc) {
    if (proc < 0 || proc >= static_cast<int>(prog_.procs.size())) return Err::InvalidCall;
    const Proc& P = prog_.procs[proc];
    if (P.isApp || P.entry < 0) return Err::InvalidCall;
    if (!GrowStack(sp_ + P.params.size())) return Err::OutOfStack;
    for (size_t k = 0; k < P.params.size(); ++k) {
        Value& c = stack_[sp_++];
        // The cell may still carry the flags of an earlier frame's local, so they are cleared
        // before the new value goes in.
        c.fixed = false;
        c.variant = false;
        // A declared default wins; without one an optional parameter counts as missing, and a
        // required one gets its type's default value.
        c = P.params[k].hasDefault ? P.params[k].def : (P.params[k].optional ? Value::MissingArg() : Value::Default(P.params[k].type));
    }
    // The return address -1 marks a call made by the host: there is no instruction to go back to.
    const Err e = CallProc(proc, static_cast<int>(P.params.size()), -1);
    // CallProc moves sp_ only when it succeeds, so after an error exactly the cells pushed above
    // are popped.
    if (e != Err::None)
        for (size_t k = 0; k < P.params.size(); ++k) stack_[--sp_] = Value();
    return e;
}

RunStatus Vm::EndRun() {
    if (Err e = env_.files.CloseAll(); e != Err::None) return Fail(e, endPc_);
    return RunStatus::Finished;
}

// Frames and stack stay as they are, so the failed run can still be inspected. The procedure is -1
// when no call is open, and the line is 0 when pc lies outside the line table.
RunStatus Vm::Fail(Err e, int pc, const std::string& detail) {
    error_.code = e;
    error_.text = ErrText(e, detail);
    error_.number = e == Err::UserError ? env_.raiseNumber : ErrNumber(e);
    error_.proc = frames_.empty() ? -1 : frames_.back().proc;
    error_.line = pc >= 0 && pc < static_cast<int>(prog_.lines.size()) ? prog_.lines[pc] : 0;
    pc_ = pc;
    return RunStatus::Failed;
}

bool Vm::GrowStack(size_t cells) {
    if (cells <= stack_.size()) return true;
    if (cells > kStackSize) return false;
    // Doubles until the request fits: from 256 cells, a request for 700 goes through 512 to 1024.
    size_t n = stack_.empty() ? kFirstStack : stack_.size() * 2;
    while (n < cells) n *= 2;
    if (n > kStackSize) n = kStackSize;
    std::vector<Value> grown(n);
    Value* from = stack_.data();
    const size_t used = stack_.size();
    for (size_t k = 0; k < used; ++k) {  // each cell as it is, with its flags; the old one is left empty
        Value& c = grown[k];
        c.t = from[k].t;
        c.fixed = from[k].fixed;
        c.variant = from[k].variant;
        c.bits = from[k].bits;
        from[k].t = VT::Empty;
        // A by-reference argument pointing at a caller's cell points at that cell's new place.
        if (c.t == VT::Ref && c.r >= from && c.r < from + used) c.r = grown.data() + (c.r - from);
    }
    stack_.swap(grown);
    return true;
}

void Vm::FrameStack::Grow() {
    // Capacities run 16, 32 and so on to 16384, then stop at 20000. At that limit nothing more
    // would be gained, so callers must check the depth before adding a frame, as CallProc does.
    const size_t n = cap_ == 0 ? 16 : std::min(cap_ * 2, static_cast<size_t>(kMaxCallDepth));
    auto grown = std::make_unique<Frame[]>(n);
    std::copy(cells_.get(), cells_.get() + n_, grown.get());
    cells_ = std::move(grown);
    cap_ = n;
}

// The callee's frame over its arguments at base: its locals set up and the call recorded.
[[gnu::always_inline]] inline void Vm::OpenFrame(int procNo, int base, int argc, int returnPc) {
    const Proc& P = prog_.procs[procNo];
    Value* cell = stack_.data() + base + argc;
    for (const Value& init : P.slotInit) InitCell(*cell++, init);
    Frame& f = frames_.emplace_back();
    f.proc = procNo;
    f.returnPc = returnPc;
    f.base = base;
    f.resultSlot = P.resultSlot;
    // The host's own call, with return address -1, is never plain, nor is the outermost frame.
    f.plain = frames_.size() > 1 && returnPc >= 0;
}

Err Vm::CallProc(int procNo, int argc, int returnPc) {
    const Proc& P = prog_.procs[procNo];
    // The arguments already on the stack become the frame's first slots. With sp_ at 12, two
    // arguments and 5 slots, base is 10, the locals take 12 to 14 and sp_ ends at 15.
    int base = sp_ - argc;
    // Growth happens before any reference to a cell is taken below, since it would leave such a
    // reference dangling.
    if (static_cast<int>(frames_.size()) >= kMaxCallDepth || !GrowStack(FrameEnd(P, base))) return Err::OutOfStack;
    for (int k = 0; k < argc; ++k) {
        Value& a = stack_[base + k];
        const Param& prm = P.params[k];
        // References pass unconverted; the callee works on the caller's own place.
        if (a.t == VT::Ref || a.t == VT::ElemRef) continue;
        if (PlainNumberArgument(a, prm.type)) continue;
        if (a.t == VT::Array && a.a) {  // an array passed by value is the callee's own copy
            Value copy = CloneArray(a.a);
            copy.a->fixedSize = false;
            a = std::move(copy);
        }
        if (prm.isArray) {  // a Function's array answer (the compiler checked its type)
            if (a.t != VT::Array) return Err::TypeMismatch;
            continue;
        }
        if (prm.type == VT::Record) {
            // A record argument must be of the parameter's own record type; there is no conversion
            // between record types.
            if (a.t != VT::Record || !a.a || a.a->record != prm.record) return Err::TypeMismatch;
            Value copy = CloneArray(a.a);
            // Records share the array object's storage, so the clone is tagged as a record again.
            copy.t = VT::Record;
            a = std::move(copy);
            a.fixed = true;
        } else if (prm.type != VT::Empty && a.t != VT::Missing) {
            if (a.t == VT::Record) return Err::TypeMismatch;
            // A failed conversion returns before a frame is opened, though earlier arguments may
            // already be converted in place.
            if (Err e = Coerce(a, prm.type); e != Err::None) return e;
            a.fixed = true;
        }
    }
    OpenFrame(procNo, base, argc, returnPc);
    sp_ = base + P.nslots;
    pc_ = P.entry;
    return Err::None;
}

// Matches the name exactly, so the caller passes it in lower case. Before Reset has filled the
// globals every slot is out of range and the answer is null.
Value* Vm::Global(const std::string& name) {
    for (const ScopeName& n : prog_.globalNames)
        if (n.name == name && n.slot < static_cast<int>(globals_.size())) return &globals_[n.slot];
    return nullptr;
}

RunStatus Vm::Run(const StepRequest* step, int64_t budget, bool skipFirst) {
    if (caught_) [[unlikely]] {  // stopped at a handled error: its handler runs, tested from its first instruction
        if (!ResumeCaught()) return RunStatus::Failed;
        skipFirst = false;
    }
    if (stack_.empty()) GrowStack(kFirstStack);  // the loop's pointers need a stack even before anything was entered
    // A resumed run passes the breakpoint it stands on, unless a time slice ended there, as that
    // instruction was not tested yet. The slice mark is used up only when skipFirst is set.
    skipBreakAt_ = skipFirst && !std::exchange(slicedAt_, false) ? pc_ : -1;
    lastStop_ = StopKind::Step;
    // Without a step or a budget the loop has no per-instruction checks at all.
    if (step != nullptr || budget > 0) return Loop<true>(step, budget, skipFirst);
    return Loop<false>(step, budget, skipFirst);
}

extern template RunStatus Vm::RunLoop<false, false>(const StepRequest*, int64_t, bool);
extern template RunStatus Vm::RunLoop<true, false>(const StepRequest*, int64_t, bool);

// The hooks are chosen at compile time and the dispatch at run time, from what the machine took
// when it was made.
template <bool kHooks>
RunStatus Vm::Loop(const StepRequest* step, int64_t budget, bool skipFirst) {
#if BASIC_THREADED
    if (dispatch_ == Dispatch::Threaded) return RunLoop<kHooks, true>(step, budget, skipFirst);
#endif
    return RunLoop<kHooks, false>(step, budget, skipFirst);
}

// Assigning through the reference affects machines made later; existing ones keep their copy.
Dispatch& MachineDispatch() {
    static Dispatch chosen = BASIC_THREADED ? Dispatch::Threaded : Dispatch::Switch;
    return chosen;
}

RunStatus Vm::Step(StepMode mode, int64_t budget) {
    step_.mode = mode;
    // Depth, line and pc are recorded before anything runs, as the loop measures the step against
    // them.
    step_.startDepth = Depth();
    step_.startLine = CurrentLine();
    step_.startPc = pc_;
    // An empty stack or a pending handled error needs the preparation Run does; other steps go
    // straight to the hooked loop.
    if (stack_.empty() || caught_) [[unlikely]] return Run(&step_, budget, true);
    skipBreakAt_ = std::exchange(slicedAt_, false) ? -1 : pc_;
    lastStop_ = StopKind::Step;
    return Loop<true>(&step_, budget, true);
}

// The threaded loops here; the switch build's in VmSwitch.cpp, compiled beside this file.
#if BASIC_THREADED
template RunStatus Vm::RunLoop<false, true>(const StepRequest*, int64_t, bool);
template RunStatus Vm::RunLoop<true, true>(const StepRequest*, int64_t, bool);
#endif

}  // namespace basic
