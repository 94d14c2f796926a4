// The virtual machine: runs a compiled program with one dispatch loop over its code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Builtins.h"
#include "Objects.h"
#include "Program.h"
#include "Step.h"

namespace basic {

struct WatchCode;  // Watch.h
class TestState;  // TestObjects.h
struct ConsoleCode;  // Console.h

// Where the element at the n indices idx stands in the array held by cell (its offset in
// the data), with the errors of the machine's element instructions.
Err ElementPosition(const Value& cell, const Value* idx, int n, size_t& at);

// What the machine needs from whoever runs it.
class VmHost {
   public:
    virtual ~VmHost() = default;
    virtual void PrintLine(const std::string& line) = 0;
    // The address of a host function, or null.
    virtual void* ResolveApp(const std::string& name) = 0;
};

enum class RunStatus { Finished, Paused, Failed };

// How the machine's loop goes from one instruction to the next. Threaded: each handler jumps
// straight to the next one's (where the compiler has computed goto: BASIC_THREADED);
// Switch: every instruction through the loop's switch. Both run the same cases: the switch
// is the build for other compilers and the reference the tests run every script through.
#ifndef BASIC_THREADED
#if defined(__GNUC__)
#define BASIC_THREADED 1
#else
#define BASIC_THREADED 0
#endif
#endif
enum class Dispatch : uint8_t { Threaded, Switch };
// What machines made from now on use (a process-wide choice, for tests).
Dispatch& MachineDispatch();

// Why the machine paused.
enum class StopKind : uint8_t {
    Step,        // where the step's request stops
    Breakpoint,  // a breakpoint whose condition and hit count let it stop
    Stop,        // a Stop statement
    Assert,      // a Debug.Assert whose condition was false
    Slice,       // a Go run's time slice is over
    HandledError,  // a raised error that an On Error handler takes when the run goes on
    DataBreakpoint,  // a data breakpoint's place changed or its expression became true
};

// Which passes of a breakpoint stop: every one, the nth (Equal), from the nth on (AtLeast),
// after the nth (Above), before it (Below), up to it (AtMost), every nth (Every).
struct HitCondition {
    enum class Test : uint8_t { Always, Equal, AtLeast, Above, Below, AtMost, Every };
    Test test = Test::Always;
    int64_t n = 0;
    bool Reached(int64_t hits) const;
};
// "", "5" or "= 5", ">= 5", "> 5", "< 5", "<= 5", "% 5"; false when the text is none of them.
bool ParseHitCondition(const std::string& text, HitCondition& out);

struct RunError {
    Err code = Err::None;
    std::string text;
    int line = 0;  // whole-source line
    int32_t number = 0;  // Err.Number
    int proc = -1;       // the procedure it happened in
};

class Vm {
   public:
    Vm(const Program& prog, VmHost& host, void* ownerWindow);
    // The same over the program's code quickened already (Quicken(prog)): a host that starts
    // many machines on one program quickens it once.
    Vm(const Program& prog, std::vector<int32_t> quickened, VmHost& host, void* ownerWindow);

    // Fresh module variables and no running procedure.
    void Reset();
    // Ends the calls in progress (after an error, a pause or End) and keeps the module's
    // variables, so that the host can call another procedure of the same run (a test's
    // cleanup after the test failed).
    void AbandonCalls();
    // The state of the machine's test library (TestObjects.h), made on first use, and a new
    // Assert or Fakes object working on it ("MacroTest.Assert", "MacroTest.Fakes").
    TestState& Tests();
    Obj* NewTestObject(const std::string& progId);
    // The instruction that ended the last run that finished: the return from the entered
    // procedure, or an End statement.
    int EndPc() const { return endPc_; }
    // Enters a procedure without arguments (Main); the next Run executes it. Err::None, or
    // why it cannot start (its parameters' initial values do not fit them: nothing entered).
    Err Enter(int proc);
    // Runs until the program ends, fails, or (with a step request) a step stops.
    // budget > 0 limits the instructions executed (then fails with StepBudget).
    // skipFirst: the first instruction runs without a pause check (resuming a step).
    RunStatus Run(const StepRequest* step, int64_t budget = 0, bool skipFirst = true);
    // One debug step on from where the last one stopped, as Run with the request made
    // from where the machine stands (kept in the machine, not built per step).
    RunStatus Step(StepMode mode, int64_t budget = 0);
    // Runs on as a debugger's Go does, at the speed of a plain run: until a breakpoint
    // fires, a Stop or a false Debug.Assert, an error, the end, or (Paused with
    // StopKind::Slice) about sliceMicroseconds have passed.
    RunStatus Go(int64_t sliceMicroseconds, int64_t budget = 0);
    // Why the last pause happened, and whether it stands where a statement starts.
    StopKind LastStop() const { return lastStop_; }
    bool AtStatementStart() const {
        return static_cast<size_t>(pc_) < prog_.stmt.size() && prog_.stmt[static_cast<size_t>(pc_)] != 0;
    }

    // Breakpoints the machine tests itself, in steps and in Go runs: one on every
    // statement that starts on the whole-source line, stopping once per pass of the line.
    // condition: a compiled watch (null: none) and its text; a condition that cannot be
    // read stops. False when no statement starts on the line. Set again, or cleared and
    // set again with the same condition and hit count, a breakpoint keeps its passes.
    bool SetBreakpoint(int line, std::shared_ptr<const WatchCode> condition, const std::string& conditionText,
                       HitCondition hit);
    void ClearBreakpoints();

    // Set next statement (VmJump.cpp): the innermost call goes on at the first statement of
    // the whole-source line, which must be in its own procedure (the caller checks that).
    // Refused: a line where no statement starts in it, or one inside a block with setup
    // state (For, For Each, With, Select Case) that the call does not stand in (into: that
    // block). test: only asked, nothing moves.
    enum class JumpAnswer : uint8_t { Done, CannotStop, IntoBlock };
    JumpAnswer JumpTo(int line, bool test, const SetupBlock*& into);
    // Run to cursor (VmRunTo.cpp): steps and Go runs also stop where a statement starts on
    // the whole-source line (false: none starts there), until cleared.
    bool SetRunTarget(int line);
    void ClearRunTarget();
    // Function breakpoints (VmEntries.cpp): a stop on entry to the procedure, before its
    // first statement, with a condition (in the procedure's scope) and a hit count as a
    // line breakpoint has; never when a jump inside the procedure comes back to its start.
    void SetEntryBreakpoint(int proc, std::shared_ptr<const WatchCode> condition, const std::string& conditionText,
                            HitCondition hit);
    void ClearEntryBreakpoints();
    // A debug run is about to start: from now on every entry into a procedure that
    // assigns its own parameters keeps the arguments as they came in, for RestartFrame.
    void PrepareDebugRun();
    // Restart frame: the call of frame (0 the innermost) runs again from its first
    // statement with the arguments it was called with (by value as they came in, by
    // reference the caller's variables as they are now); the calls inside it are dropped,
    // its locals start afresh, what the run changed elsewhere stays. False: no such frame.
    bool RestartFrame(int frame);
    // What made the last breakpoint stop (a mask of these).
    enum : uint8_t { kFiredLine = 1, kFiredEntry = 2, kFiredTarget = 4 };
    uint8_t FiredBy() const { return firedBy_; }

    // The end of a run of Main that finished: closes the files still open. Failed, with
    // "Device I/O error" at the statement that ended the run, when data written to one of
    // them could not all reach it.
    RunStatus EndRun();

    // Error breakpoints (VmErrorBreaks.cpp). A step or a Go run stops at a raised error that
    // an On Error handler takes while `handled` is on, and an error that no handler takes
    // breaks (the run fails with its calls kept) while `unhandled` or `handled` is on; each
    // only while its condition, read with Err as raised (null: none), holds. A condition that
    // cannot be read stops. Until set: only unhandled errors break.
    struct ErrorBreak {
        bool on = false;
        std::shared_ptr<const WatchCode> condition;
    };
    void SetErrorBreaks(ErrorBreak handled, ErrorBreak unhandled);
    // The raised error a HandledError stop stands at (its handler runs when the run goes on,
    // as if nothing had stopped), or null.
    const RunError* CaughtError() const { return caught_ ? &caught_->error : nullptr; }
    // After a step or a Go run failed: whether the error breaks. Err reads the error from then on.
    bool BreaksAtError();

    // Data breakpoints (VmDataBreaks.cpp): a place (a variable, an array element, a record
    // field, named by a compiled watch of the call frame) that stops a step or a Go run when
    // its value changes, or an expression that stops it when it becomes true; either only
    // while its condition (null: none) holds and its hit count lets it. Tested after each
    // write of the script that may reach what it reads, never at statements: while one is
    // set every write instruction of the machine's code passes one hook (Op::WriteHook),
    // which puts a check (Op::WriteCheck) after a write that may concern one; with none set
    // the code is as quickened. A place's variable that goes (its call returns) stops being
    // watched. Answers its id, or 0 with the reason (not a place, an expression that reads
    // no variable, a frame that is not there); check: only whether it could be set.
    struct DataBreakRequest {
        int frame = 0;  // the call it is read in (0 the innermost, -1 module level)
        std::string text;
        std::shared_ptr<const WatchCode> code;  // the expression, compiled in that call's scope
        bool becomesTrue = false;
        std::shared_ptr<const WatchCode> condition;
        HitCondition hit;
    };
    int SetDataBreak(const DataBreakRequest& wanted, bool check, std::string& why);
    void ClearDataBreaks();
    // The values they compare with read again (after a console's run changed them, which
    // no data breakpoint stops at).
    void ResyncDataBreaks();
    // What the last DataBreakpoint stop saw: its id and text, the value before and after.
    struct DataStop {
        int id = 0;
        std::string text, before, after;
    };
    const DataStop* LastDataStop() const { return dataStop_ ? &*dataStop_ : nullptr; }

    bool Running() const { return !frames_.empty(); }
    int Depth() const { return static_cast<int>(frames_.size()); }
    int Pc() const { return pc_; }
    int CurrentLine() const {
        return static_cast<size_t>(pc_) < prog_.lines.size() ? prog_.lines[static_cast<size_t>(pc_)] : 0;
    }
    const RunError& Error() const { return error_; }
    // The last value a finished procedure answered (for calls from the host).
    const Value& LastResult() const { return lastResult_; }
    // Flushes a print line still open.
    void FlushPrint();

    // A module-level variable by name.
    Value* Global(const std::string& lowerName);
    // The calls in progress, for a debugger (VmFrames.cpp): frame 0 is the innermost. Its
    // procedure and the whole-source line it stands on (a caller's: the line of its call);
    // false for a frame that is not there.
    bool FrameAt(int frame, int& proc, int& line) const;
    // A name visible in a frame: its procedure's names, then module level; frame -1 looks
    // at module level only. Null when unknown or the frame is not there.
    const Value* LookupIn(int frame, const std::string& lowerName) const;
    // Evaluates a compiled watch expression over the cells of a frame (-1: module level)
    // without changing anything of the machine (VmWatch.cpp); a run-time error is answered.
    Err RunWatch(const WatchCode& watch, int frame, Value& out) const;

    // The Immediate console (VmConsole.cpp): a statement compiled after the program's code
    // runs in a frame of the paused run, on its cells; afterwards the run stands as it
    // stood (its calls, pc, stack and, after an error, Err). Where the statement's
    // temporaries start in that frame (above every cell in use), and the instruction the
    // frame stands at (a caller's: where its call returns); -1 for a frame not there.
    int ConsoleSlotBase(int frame) const;
    int FramePc(int frame) const;
    // Runs the console code; Err::None with an expression's value in result, else the
    // error, its text in message.
    Err RunConsole(const ConsoleCode& console, int frame, int64_t budget, Value& result, std::string& message);

   private:
    static constexpr int kMaxCallDepth = 20000;
    // Taken jumps between questions for Ctrl+Break (a fuzzing build asks more often).
#ifndef BASIC_BREAK_POLL
#define BASIC_BREAK_POLL (1 << 15)
#endif
    static constexpr int32_t kBreakPoll = BASIC_BREAK_POLL;
    struct Frame {
        int proc;
        int returnPc;
        int base;
        int resultSlot = -1;  // the procedure's, kept here for the usual return
        // On Error state of the procedure.
        int onError = 0;  // 0 none, 1 Resume Next, 2 GoTo handlerPc
        int handlerPc = 0;
        bool inHandler = false;
        int resumePc = -1;      // the statement that failed
        int resumeNextPc = -1;  // the one after it
        // Its GoSub returns start here in gosubs_; -1 until its first GoSub (till then gosubs_
        // is as the frame found it).
        int gosubBase = -1;
        int savedFile = 0;      // the caller's file statement (Print #n, F()) resumes on return
        // The usual return serves it: it has a caller, no file statement of the caller's to
        // resume, and no GoSub of its own was made.
        bool plain = false;
        // Opened by the call into a frame of numbers (plain, its arguments numbers or
        // references to cells): its return has nothing to release.
        bool numbers = false;
        // A debug run has passed its procedure's first instruction (VmEntries.cpp).
        bool entered = false;
    };

    const Program& prog_;
    VmHost& host_;
    // First, so that it ends last: every value holding an object has ended before it.
    ObjectHeap objects_;
    std::vector<int32_t> code_;  // the program's code with fused instructions (Quicken.h)
    Dispatch dispatch_;
    BuiltinEnv env_;
    std::vector<Value> stack_;
    std::vector<Value> globals_;
    // The calls in progress, at most kMaxCallDepth: a block that doubles when a call needs
    // room, so a call or a return is an index step and a short script pays for few frames.
    class FrameStack {
       public:
        [[gnu::always_inline]] Frame& emplace_back() {
            if (n_ == cap_) [[unlikely]] Grow();
            cells_[n_] = Frame{};
            return cells_[n_++];
        }
        // Room for one more frame without growing (the block never grows past kMaxCallDepth).
        bool HasRoom() const { return n_ < cap_; }
        // The usual call's frame, where HasRoom: written whole in one go.
        [[gnu::always_inline]] void PushPlain(int proc, int returnPc, int base, int resultSlot, bool numbers = false) {
            cells_[n_++] =
                Frame{.proc = proc, .returnPc = returnPc, .base = base, .resultSlot = resultSlot, .plain = true, .numbers = numbers};
        }
        Frame& back() { return cells_[n_ - 1]; }
        const Frame& back() const { return cells_[n_ - 1]; }
        Frame& operator[](size_t k) { return cells_[k]; }
        const Frame& operator[](size_t k) const { return cells_[k]; }
        void pop_back() { --n_; }
        void clear() { n_ = 0; }
        size_t size() const { return n_; }
        bool empty() const { return n_ == 0; }

       private:
        [[gnu::noinline]] void Grow();
        std::unique_ptr<Frame[]> cells_;
        size_t n_ = 0;
        size_t cap_ = 0;
    };
    FrameStack frames_;
    // What the usual call and return read of a procedure, in one small block per procedure
    // (the Proc itself is spread over strings and vectors).
    struct CallInfo {
        int entry = -1;
        int argc = 0;        // its parameters
        int nslots = 0;
        size_t reach = 0;    // stack cells a frame needs from its base (FrameEnd)
        int resultSlot = -1;
        const Value* init = nullptr;  // the initial values of the slots past the parameters
        int ninit = 0;
        bool scalarInit = true;  // none of them holds a string, array or record
        const VT* params = nullptr;  // the parameters' types (Empty: Variant)
    };
    std::vector<CallInfo> callInfo_;
    std::vector<VT> paramTypes_;
    std::vector<void*> appAddr_;
    // Declare ... Lib functions, bound at their first call (VmForeign.cpp), by procedure.
    struct ForeignBinding;
    std::vector<std::shared_ptr<ForeignBinding>> foreign_;
    std::string callDetail_;  // what a failed foreign call's message names
    uint32_t dllByVal_ = 0;   // the next foreign call's arguments written ByVal (F ByVal 0&)
    std::vector<int> gosubs_;  // return addresses of GoSub, for all frames
    OpenFile* curFile_ = nullptr;  // the file of the Print #, Write # ... being run
    int curFileNo_ = 0;
    int sp_ = 0;
    int pc_ = 0;
    int endPc_ = 0;      // the instruction that ended the last run (the return from Main, End)
    int assertPc_ = -1;  // the Debug.Assert a step stopped at, which the resumed step passes
    // Breakpoints: each statement start of a breakpoint's line holds Op::Break in code_,
    // the instruction it covers kept in its patch.
    struct Breakpoint {
        int line = 0;
        std::shared_ptr<const WatchCode> condition;
        std::string conditionText;
        HitCondition hit;
        bool Same(const std::string& text, const HitCondition& other) const {
            return conditionText == text && hit.test == other.test && hit.n == other.n;
        }
        int64_t hits = 0;
        // The statement start of its line last passed, and at which call depth: a later
        // statement of the same line in the same call belongs to the same pass.
        int lastPc = -1;
        int lastDepth = -1;
    };
    // One patched statement start and what wants it: a line breakpoint (-1 none), the
    // entry of a procedure (a function breakpoint, the arguments kept for a restart), the
    // run-to target. Kept in the order of pc.
    struct BreakPatch {
        int pc;
        int32_t op;
        int breakpoint = -1;
        bool entry = false;
        bool target = false;
        bool Idle() const { return breakpoint < 0 && !entry && !target; }
    };
    std::vector<Breakpoint> breakpoints_;
    std::vector<Breakpoint> cleared_;  // the last ones cleared, whose passes a re-set keeps
    std::vector<BreakPatch> patches_;
    // Function breakpoints, by procedure (VmEntries.cpp).
    struct EntryBreakpoint {
        int proc = -1;
        std::shared_ptr<const WatchCode> condition;
        std::string conditionText;
        HitCondition hit;
        int64_t hits = 0;
    };
    std::vector<EntryBreakpoint> entryBreakpoints_;
    std::vector<EntryBreakpoint> entryCleared_;  // the last ones cleared, whose passes a re-set keeps
    // By call depth: the arguments of the call at that depth as they came in (kept for the
    // procedures that assign their parameters, once a debug run is prepared).
    std::vector<std::vector<Value>> entryArgs_;
    std::vector<uint8_t> keepsArgs_;  // by procedure: it assigns a parameter
    uint8_t firedBy_ = 0;
    int skipBreakAt_ = -1;  // the breakpoint a resumed run starts at, which it passes
    // A Go slice ended before its instruction: the run that resumes there tests it.
    bool slicedAt_ = false;
    StopKind lastStop_ = StopKind::Step;
    bool goRun_ = false;
    int32_t pollEvery_ = kBreakPoll;  // taken jumps between polls (fewer in a Go run, to keep its slice)
    int64_t sliceEnd_ = 0;    // a Go run's slice ends here (microseconds of the steady clock)
    int64_t lastPoll_ = 0;
    StepRequest step_;   // the running step's request (Step fills it in place)
    RunError error_;
    // Error breakpoints: a HandledError stop's error, whose trap the resumed run makes.
    struct Caught {
        Err e = Err::None;
        int pc = 0;
        std::string detail;
        RunError error;
    };
    ErrorBreak handledBreak_;
    ErrorBreak unhandledBreak_{true, nullptr};
    std::optional<Caught> caught_;
    // Data breakpoints: the watches, the checks put after writes (each word it covered), and
    // the last stop's values.
    struct DataWatch;
    std::vector<std::shared_ptr<DataWatch>> dataWatches_;
    struct CheckPatch {
        int pc;
        int32_t op;
    };
    std::vector<CheckPatch> checks_;
    std::vector<int32_t> hookedWord_;  // by the word of a hook: the word it covers
    std::vector<int> hookedWrite_;     // and where the write it holds starts
    std::vector<int32_t> checkedWord_; // by the word of a check in the code for good: the word it covers
    std::optional<DataStop> dataStop_;
    int nextDataId_ = 1;
    Value lastResult_;
    std::string printLine_;
    // While a console statement runs: the index of its frame plus one. No handler below it
    // takes its errors, and End refuses to end the paused run (0: no console statement).
    int consoleFloor_ = 0;

    // Room for `cells` values in the operand stack (within its limit); false beyond it.
    bool GrowStack(size_t cells);
    const BreakPatch* PatchAt(int pc) const;
    BreakPatch* PatchAt(int pc);
    // The patch of pc, made (Op::Break over the instruction) when there is none.
    BreakPatch& PatchFor(int pc);
    // The statement starts of a whole-source line, from an index of them by line made at
    // the first need (setting a breakpoint looks a line up, never the whole code).
    std::vector<int> StatementStartsOn(int line);
    std::vector<std::pair<int, int>> lineStarts_;  // (line, pc), in order
    // The patches nothing wants any more undone.
    void DropIdlePatches();
    // A pass of a line breakpoint's patch: counted, its condition and hit count tested.
    bool LineBreakpointFires(const BreakPatch& patch, int pc);
    // A debug run passes the first instruction of the innermost call's procedure: kept
    // arguments, and whether a function breakpoint stops there.
    bool EntryPassed(int pc, bool testing);
    // A pass of the breakpoint at pc: counted, its condition and hit count tested.
    bool BreakpointFires(int pc);
    // The statement start at pc is passed without stopping (a resumed run's first).
    void PassBreakpoint(int pc);
    // Every pollEvery_ taken jumps: 0 go on, 1 Ctrl+Break, 2 a Go run's slice is over.
    int Poll();
    template <bool kHooks>
    RunStatus Loop(const StepRequest* step, int64_t budget, bool skipFirst);
    template <bool kHooks, bool kThreaded>
    RunStatus RunLoop(const StepRequest* step, int64_t budget, bool skipFirst);
    RunStatus Fail(Err e, int pc, const std::string& detail = {});
    Err CallProc(int proc, int argc, int returnPc);
    void OpenFrame(int procNo, int base, int argc, int returnPc);
    void OpenPlainFrame(const CallInfo& ci, int procNo, Value* b, int base, int returnPc);
    Err CallApp(int proc, int argc);
    // A host function's answer in place of its arguments on the stack.
    Err AppReturn(const Proc& P, int argc, int32_t result);
    Err CallForeign(int proc, int argc);
    // The element of the array in arrCell at the n indices on top of the stack: its array
    // and its position there.
    Err Element(Value& arrCell, int n, ArrObj*& arr, size_t& at);
    Err ReDim(Value& cell, int n, bool preserve, VT type);
    Err Erase(Value& cell);
    void FillDefault(ArrObj& arr);
    bool TrapError(Err e, int at, const std::string& detail);
    // Err as a trapped error sets it.
    void RecordErr(Err e, const std::string& detail);
    // The fail path of a step or a Go run: whether a handled error stops here (VmErrorBreaks.cpp).
    bool CatchHandled(Err e, int pc, const std::string& detail);
    // Whether an On Error handler takes the error.
    bool HandlerTakes(Err e) const;
    bool Holds(const ErrorBreak& b) const;
    // The trap of the error a HandledError stop stands at, made as the run goes on; false
    // when it failed instead.
    bool ResumeCaught();
    // Data breakpoints: a write about to run at pc (its check put after it when it may
    // concern one); a check (the ones hooks put taken away; true when one stops); the write
    // hooks put in and taken out of the machine's code; the checks taken out before the
    // code changes.
    int32_t WriteHooked(int pc);  // answers the word the hook covers
    bool DataBreakFires();
    int32_t CheckedWord(int pc) const;  // what runs at pc once its check is done
    void DirectPlace(DataWatch& w) const;  // whether a place is read without the watch evaluator
    // Its cell (element: where an unboxed one is put), or null when it is not there now.
    const Value* ReadDirect(const DataWatch& w, Value& element) const;
    void ArmWrites();
    void DisarmWrites();
    void DropWriteChecks();
    // The cold instructions, each family in a file of its own, called by the loop with the
    // instruction's operands o and the stack's top as the loop holds it (moved past what
    // they pop and push).
    Err PrintOp(Op op, Value*& top);                   // VmPrint.cpp
    Err ArrayOp(Op op, const int32_t* o, Value*& top);  // VmArrays.cpp: ReDim, Erase, ParamArray
    Err TextOp(Op op, const int32_t* o, Value*& top);   // VmText.cpp: Mid =, LSet, RSet, Like, Compare Text
    Err FileOp(Op op, const int32_t* o, Value*& top);   // VmFiles.cpp
    Err ObjectOp(Op op, const int32_t* o, Value*& top); // VmObjects.cpp
    Err CallMemberOp(const int32_t* o, Value*& top);
    void OnErrorOp(const int32_t* o);                  // VmErrors.cpp
    Err ResumeOp(const int32_t* o, int& pc);           // pc: where the run goes on
    void ClearErr();
    Err GoSubOp(int returnPc);                         // VmGoSub.cpp
    Err GoSubReturnOp(int& pc);
    Err OnIndexOp(Value* top);
    void PrintText(const std::string& s);
    int PrintColumn() const;
    void PrintNewline();
    // The file statements (VmFiles.cpp).
    Err OpenFileOp(const Value& path, const Value& number, const Value& recLen, int mode);
    Err SelectFile(const Value& number, int use);
    Err WriteValue(const Value& v, int last);
    Err InputValue(Value& cell, bool line);
    Err GetPut(bool put, const Value& position, Value& cell);
    Err SeekFile(const Value& position);
    Err Rename(const Value& from, const Value& to);
    Err FileFunction(int kind, const Value* args, int argc, Value& out);
    Err ShowDialog(Value& record, Value& out);
    Value& Cell(int scope, int slot, int base) { return scope == 0 ? stack_[base + slot] : globals_[slot]; }

    // Objects of the script's classes (VmClasses.cpp). The calls below leave pc_ and sp_
    // where the dispatch loop goes on: a procedure they entered, or past the instruction.
    // Whether CallMember or LetCheck meets an object of a class (then ClassOp runs it).
    bool ClassCall(Op op, const int32_t* o, const Value* top) const;
    // The instructions of class modules that may enter a procedure, over the frame's cells.
    Err ClassOp(Op op, const int32_t* o, Value* frame);
    // A new object of class value classValue (Program.h's kFirstClassId on), fields set.
    Obj* MakeInstance(int classValue);
    // obj.member (CallMember's operands o) on an object of a class: its field read or
    // assigned, or its procedure entered with the object as Me.
    Err CallInstanceMember(const int32_t* o);
    // The same by the member's name, its n arguments above the object (map: the constant
    // naming them, -1: by position; mode 0 read or call, 1 assigned, 2 assigned by Set).
    Err CallInstance(const std::string& member, int n, int map, int mode);
    // obj(args) read of an object of a class held in cell: its default member called, the
    // object put under its n indices first unless it is there already (below).
    Err CallDefaultMember(const Value& cell, int n, bool below);
    // The slots from first on referring to the fields of the frame's Me, an object of class cls.
    Err BindFields(Value* frame, int first, int n, int cls);
    // Set x = v into a variable declared As class k: v must be Nothing or an object of it
    // (or of a class that implements it).
    Err CheckClass(const Value& v, int k) const;
    // An object released waits for its Class_Terminate: called, to return to back.
    Err CallTermination(int back);
    // RaiseEvent: the handlers of the objects that hold Me in a WithEvents field, with the
    // argc arguments on the stack; EventNext calls the next one, to return to back.
    Err RaiseEvent(int event, int argc);
    Err NextEventHandler(int back, int argc, bool& called);
    void ReleaseLocals(Value* frame);
    struct RaisedEvent {
        std::vector<std::pair<Value, int>> handlers;  // the listening object and its handler
        int args = 0;   // where its arguments stand on the stack (they stay there, so that
        int argc = 0;   // a growth of the stack moves their references along)
        size_t next = 0;
    };
    std::vector<RaisedEvent> events_;
};

// Calls a host function's address with the machine words of its arguments.
int32_t CallHostFunction(void* address, const uintptr_t* args, int argc);

}  // namespace basic
