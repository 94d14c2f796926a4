/*
 * Compiles a test project once and then runs planned tests one after another, giving back a judged
 * result for each. Compile must succeed before Run, because Run builds a new machine over the
 * stored program and its quickened code. Inside Run the phases go in order through RunPhase, which
 * executes one procedure and tells how it ended; Judge (for the test) and Fixture (for initialize
 * and cleanup procedures) combine that ending with the machine's assert verdict into an outcome, a
 * message and a place. The program, the line counts and the scratch folder are shared by a
 * worker's tests, so one worker serves one thread at a time.
 */
#include "platform/host/test/TestWorker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <new>
#include <optional>

#include "platform/basic/src/Files.h"
#include "platform/basic/src/Quicken.h"
#include "platform/basic/src/TestObjects.h"
#include "platform/basic/src/Vm.h"
#include "platform/host/test/TestHostFunctions.h"
#include "platform/host/test/TestRun.h"

namespace host::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The text a parameter buffer holds, without its terminating zero.
constexpr size_t kParameterBufferText = 8191;

// The machine's host: print lines into the test's output, the host functions behind
// their fakes.
class TTestHost final : public basic::VmHost {
public:
    // Not owned. Run points it at its own local run, which outlives the machine that prints
    // through this host; while it is null, printed lines are dropped.
    TTestRun* run = nullptr;
    void PrintLine(const std::string& line) override {
        if (run) run->Output() += line + "\n";
    }
    void* ResolveApp(const std::string& name) override { return TestHostFunction(name); }
};

// The folder for the files a test writes: one a worker, empty at the start of each test
// (what a test left is removed after it), and gone at the end.
class TScratchFolder {
public:
    // The tag is taken once per process and the counter grows with each folder, so workers of one
    // process get different names, such as macrotest-123-0 and macrotest-123-1. File system errors
    // go into ec instead of being thrown.
    TScratchFolder() {
        static std::atomic<uint64_t> counter{0};
        static const uint64_t tag = static_cast<uint64_t>(Clock::now().time_since_epoch().count()) & 0xFFFFFFFFu;
        std::error_code ec;
        path_ = fs::temp_directory_path(ec) / ("macrotest-" + std::to_string(tag) + "-" + std::to_string(counter++));
        fs::create_directories(path_, ec);
    }
    ~TScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // Keeps the calling thread's file statements inside the folder while it lives, and
    // empties the folder afterwards.
    class TUse {
    public:
        // The sandbox setting found here is kept and put back by the destructor, so uses can nest.
        explicit TUse(TScratchFolder& folder) : folder_(folder), previous_(basic::FileSandbox()) {
            basic::FileSandbox() = folder_.path_.generic_string();
        }
        ~TUse() {
            basic::FileSandbox() = previous_;
            std::error_code ec;
            // Only the contents go; the folder itself stays for the worker's next test. Each entry
            // has an error code of its own, so one that cannot be removed does not keep the loop
            // from the others.
            for (fs::directory_iterator it(folder_.path_, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
        TUse(const TUse&) = delete;
        TUse& operator=(const TUse&) = delete;

    private:
        TScratchFolder& folder_;
        std::string previous_;
    };

private:
    fs::path path_;
};

// How the run of one procedure ended. The number and text are filled from a machine error, and the
// line stays 0 after a normal return.
struct TPhase {
    enum class TEnd { Returned, Failed, Ended, TimedOut, AssertFailed } end = TEnd::Returned;
    int32_t number = 0;
    std::string text;
    int line = 0;  // whole-source line
};

// Holds the project, discovery and options by reference, so they must outlive the worker.
class TWorkerRun {
public:
    TWorkerRun(const TTestProject& project, const TTestDiscovery& discovery, const TRunOptions& options)
        : project_(project), discovery_(discovery), options_(options) {}

    // On failure it returns before the program is prepared, and errors tells why.
    bool Compile(std::vector<TTestDiagnostic>& errors) {
        if (!CompileTestProject(project_, program_, errors)) return false;
        // Binds the host functions the program declares to the test host's versions, by the same
        // lookup that ResolveApp uses; procedures marked foreign are left alone.
        for (basic::Proc& p : program_.procs)
            if (p.isApp && !p.foreign) p.appAddress = TestHostFunction(p.spelling);
        // A source with n line breaks has up to n + 1 lines, so n + 2 slots let a line number from
        // 0 to n + 1 index the table directly: 3 breaks give 5 slots, 0 to 4.
        if (options_.coverage) hits_.assign(static_cast<size_t>(CountLines()) + 2, 0);
        quickened_ = basic::Quicken(program_);
        return true;
    }
    const basic::Program& Program() const { return program_; }
    const std::vector<uint64_t>& Hits() const { return hits_; }

    TTestResult Run(const TPlannedTest& planned) {
        const TTestModule& module = discovery_.modules[planned.module];
        const TDiscoveredTest& test = module.tests[planned.test];
        TTestResult result;
        result.planned = planned;
        result.category = test.category;
        // The test's own line is the default place; a later failure moves it to the line where the
        // run stopped, when that line is known.
        Place(result, module.file, test.line);
        // An ignored test returns before a machine or the clock is started, so its output is empty
        // and its seconds stay 0.
        if (test.ignored) {
            result.outcome = TOutcome::Skipped;
            result.message = test.ignoreReason.empty() ? "ignored" : "ignored: " + test.ignoreReason;
            return result;
        }
        const auto start = Clock::now();
        // These locals are declared outside the try block so that they outlive the machine, whose
        // host and reply callback refer to run. The folder is emptied only once the machine is
        // gone.
        TTestRun run(options_.answer);
        TCurrentTestRun current(&run);
        TScratchFolder::TUse files(folder_);
        TTestHost host;
        host.run = &run;
        // Memory running out inside the machine ends this test (the machine is left as it
        // was and thrown away); the other tests go on.
        try {
            basic::Vm vm(program_, quickened_, host, nullptr);
            vm.Reset();
            // RunProcess's faked reply is what the host wrote into the parameter buffer.
            vm.Tests().hostAnswer = [&run](const std::string& name, const basic::Value& answer) {
                std::string reply;
                // False leaves the answer unhandled: for any other function, and for a value that
                // does not convert to text. A reply of 9000 characters is cut to its first 8191.
                if (name != "runprocess" || basic::ToStr(answer, reply) != basic::Err::None) return false;
                run.Parameters() = reply.substr(0, kParameterBufferText);
                return true;
            };
            SetObject(vm, "assert", vm.NewTestObject("MacroTest.Assert"));
            SetObject(vm, "fakes", vm.NewTestObject("MacroTest.Fakes"));
            RunPhases(vm, module, test, planned, result);
        } catch (const std::bad_alloc&) {
            // Replaces whatever outcome and message the phases had set so far; the output printed
            // until then and the time are still recorded below.
            result.outcome = TOutcome::Errored;
            result.message = "error 7: " + basic::ErrText(basic::Err::OutOfMemory) + " (the test's run was stopped)";
        }
        result.output = run.Output();
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return result;
    }

private:
    const TTestProject& project_;
    const TTestDiscovery& discovery_;
    const TRunOptions& options_;
    basic::Program program_;
    std::vector<int32_t> quickened_;  // the program's code as every test's machine starts with it
    // Indexed by whole-source line and added up over all tests of this worker; empty without
    // coverage.
    std::vector<uint64_t> hits_;
    TScratchFolder folder_;

    int CountLines() const {
        int n = 0;
        for (char c : project_.Source()) n += c == '\n';
        return n;
    }

    void Place(TTestResult& result, const std::string& file, int line) const {
        result.file = file;
        result.line = line;
        result.lineText = project_.LineText(file, line);
    }
    // Turns a line of the joined source into a module's file and line. A line that belongs to no
    // module leaves the result's place as it was.
    bool PlaceWhole(TTestResult& result, int wholeLine) const {
        const TSourceLine at = project_.LineOf(wholeLine);
        if (at.module < 0) return false;
        Place(result, project_.Sources()[static_cast<size_t>(at.module)].file, at.line);
        return true;
    }

    // Falls back to the name with the @macrotesthost suffix when the program has no global of the
    // plain name. With neither there, the object is freed, so a caller must not use it after this
    // call.
    static void SetObject(basic::Vm& vm, const std::string& name, basic::Obj* object) {
        basic::Value* cell = vm.Global(name);
        if (!cell) cell = vm.Global(name + "@macrotesthost");
        if (cell) *cell = basic::Value::Object(object);
        else basic::FreeObject(object);
    }

    int Find(const TTestModule& module, const std::string& procedure) const {
        return procedure.empty() ? -1 : FindProcedure(program_, module.name, procedure);
    }

    void RunPhases(basic::Vm& vm, const TTestModule& module, const TDiscoveredTest& test,
                   const TPlannedTest& planned, TTestResult& result) {
        // A negative row means the test has no rows and its own procedure runs; otherwise the
        // row's procedure does.
        const std::string testProc =
            planned.row < 0 ? test.procedure
                            : project_.RowProcedure(planned.module, planned.test, static_cast<size_t>(planned.row));
        // Looked up before any fixture runs, so a missing test procedure is reported without side
        // effects from the initialize procedures.
        const int proc = Find(module, testProc);
        if (proc < 0) {
            result.outcome = TOutcome::Errored;
            result.message = "the procedure " + testProc + " is not in the compiled program";
            return;
        }
        const std::pair<const char*, const std::string*> before[] = {{"ModuleInitialize", &module.moduleInitialize},
                                                                     {"TestInitialize", &module.testInitialize}};
        // The first initialize procedure that fails stops the later one and the test itself, but
        // the cleanups below still run, since part of the setup may have been done.
        bool ready = true;
        for (const auto& [kind, name] : before) {
            if (!ready || name->empty()) continue;
            if (std::optional<std::string> why = Fixture(vm, module, kind, *name, result)) {
                result.outcome = TOutcome::Errored;
                result.message = *why;
                ready = false;
            }
        }
        if (ready) Judge(RunPhase(vm, proc), vm.Tests(), test, result);
        const std::pair<const char*, const std::string*> after[] = {{"TestCleanup", &module.testCleanup},
                                                                    {"ModuleCleanup", &module.moduleCleanup}};
        for (const auto& [kind, name] : after) {
            if (name->empty()) continue;
            // Fixture writes the place into this copy, so a failing cleanup does not move the
            // place of a test that had already failed.
            TTestResult at = result;
            if (std::optional<std::string> why = Fixture(vm, module, kind, *name, at)) {
                // A passed or skipped test becomes errored at the cleanup's line. A test that
                // already failed keeps its outcome and place and only gains text: "m" becomes "m;
                // then TestCleanup Tidy failed: Debug.Assert failed".
                if (result.outcome == TOutcome::Passed || result.outcome == TOutcome::Skipped) {
                    result = at;
                    result.outcome = TOutcome::Errored;
                    result.message = *why;
                } else {
                    result.message += "; then " + *why;
                }
            }
        }
    }

    // Runs an initialize or cleanup procedure: why it failed, or nothing.
    std::optional<std::string> Fixture(basic::Vm& vm, const TTestModule& module, const char* kind,
                                       const std::string& name, TTestResult& where) {
        const int proc = Find(module, name);
        if (proc < 0) return std::string(kind) + " " + name + " is not in the compiled program";
        const TPhase phase = RunPhase(vm, proc);
        bool failed, inconclusive;
        std::string verdict;
        vm.Tests().TakeVerdict(failed, inconclusive, verdict);
        const std::string what = std::string(kind) + " " + name + " failed: ";
        // The assert verdict comes before the way the procedure ended. An inconclusive verdict
        // counts as a failure here, whereas in Judge it skips the test.
        if (failed || inconclusive) {
            PlaceWhole(where, phase.line);
            return what + verdict;
        }
        switch (phase.end) {
            case TPhase::TEnd::Returned: return std::nullopt;
            case TPhase::TEnd::Failed: PlaceWhole(where, phase.line); return what + ErrorText(phase);
            case TPhase::TEnd::Ended: PlaceWhole(where, phase.line); return what + "End ended the run";
            case TPhase::TEnd::TimedOut: PlaceWhole(where, phase.line); return what + TimeoutText();
            case TPhase::TEnd::AssertFailed: PlaceWhole(where, phase.line); return what + "Debug.Assert failed";
        }
        return std::nullopt;
    }

    static std::string ErrorText(const TPhase& phase) { return "error " + std::to_string(phase.number) + ": " + phase.text; }
    std::string TimeoutText() const {
        // The conversion writes six decimals, so 2.5 gives "2.500000" and is trimmed to "2.5". For
        // 10, trimming stops at the point, leaving "10.", and then the point goes too; the zero of
        // 10 survives.
        std::string limit = std::to_string(options_.timeLimitSeconds);
        limit.erase(limit.find_last_not_of('0') + 1);
        if (!limit.empty() && limit.back() == '.') limit.pop_back();
        return "it did not end within the time limit of " + limit + " s and was stopped";
    }

    // Relies on result still being Passed at the test's line: the branches that return without
    // setting anything mean the test passed.
    void Judge(const TPhase& phase, basic::TestState& tests, const TDiscoveredTest& test, TTestResult& result) {
        bool failed, inconclusive;
        std::string verdict;
        tests.TakeVerdict(failed, inconclusive, verdict);
        const std::string expected = "expected error " + std::to_string(test.expectedError);
        // A verdict outranks how the run ended, even an expected error, and failed outranks
        // inconclusive. The place moves only when the run stopped early, as a normal return has no
        // line to point at.
        if (failed || inconclusive) {
            result.outcome = failed ? TOutcome::Failed : TOutcome::Skipped;
            result.message = verdict;
            if (phase.end != TPhase::TEnd::Returned) PlaceWhole(result, phase.line);
            return;
        }
        switch (phase.end) {
            case TPhase::TEnd::Returned:
                if (test.expectsError) {
                    result.outcome = TOutcome::Failed;
                    result.message = expected + ", but the test raised none";
                }
                return;
            case TPhase::TEnd::Failed:
                // The error the test asked for is a pass.
                if (test.expectsError && phase.number == test.expectedError) return;
                PlaceWhole(result, phase.line);
                // A wrong error breaks the test's expectation and is a failure; an error nobody
                // expected is an errored test. Expecting 5 and getting 9 gives "expected error 5,
                // but the test raised error 9: " and the error's text.
                result.outcome = test.expectsError ? TOutcome::Failed : TOutcome::Errored;
                result.message = (test.expectsError ? expected + ", but the test raised " : std::string()) + ErrorText(phase);
                return;
            case TPhase::TEnd::Ended:
                PlaceWhole(result, phase.line);
                result.outcome = TOutcome::Errored;
                result.message = "End ended the run inside the test";
                return;
            case TPhase::TEnd::TimedOut:
                PlaceWhole(result, phase.line);
                result.outcome = TOutcome::Errored;
                result.message = TimeoutText();
                return;
            case TPhase::TEnd::AssertFailed:
                PlaceWhole(result, phase.line);
                result.outcome = TOutcome::Failed;
                result.message = "Debug.Assert failed";
                return;
        }
    }

    // Runs one procedure until it returns, fails, stops at an assert or uses up its time. The
    // deadline is set anew on each call, so with a limit of 10 s a test with all four fixtures can
    // take about 50 s.
    TPhase RunPhase(basic::Vm& vm, int proc) {
        TPhase phase;
        // A procedure that cannot be entered counts as failed at its own declaration line.
        if (basic::Err e = vm.Enter(proc); e != basic::Err::None) {
            phase.end = TPhase::TEnd::Failed;
            phase.number = basic::ErrNumber(e);
            phase.text = basic::ErrText(e);
            phase.line = program_.procs[static_cast<size_t>(proc)].line;
            return phase;
        }
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(options_.timeLimitSeconds));
        // Coverage goes statement by statement, because lines are counted at the stops between
        // steps; without it the machine runs in longer slices.
        basic::RunStatus r = options_.coverage ? FirstStep(vm) : Slice(vm, deadline);
        for (;;) {
            if (r == basic::RunStatus::Finished) {
                // The machine reports Finished for a plain return and for an End statement alike;
                // the instruction it finished on tells them apart.
                const size_t end = static_cast<size_t>(vm.EndPc());
                if (end < program_.code.size() && program_.code[end] == static_cast<int32_t>(basic::Op::End)) {
                    phase.end = TPhase::TEnd::Ended;
                    phase.line = program_.lines[end];
                }
                break;
            }
            if (r == basic::RunStatus::Failed) {
                const basic::RunError& error = vm.Error();
                // A step that used up its instruction budget is reported as a timeout, not as an
                // error of the test.
                phase.end = error.code == basic::Err::StepBudget ? TPhase::TEnd::TimedOut : TPhase::TEnd::Failed;
                phase.number = error.number;
                phase.text = error.text;
                phase.line = error.line;
                break;
            }
            const basic::StopKind stop = vm.LastStop();
            // Checked before the deadline, so an assert that stops the run just as time runs out
            // is still reported as an assert.
            if (stop == basic::StopKind::Assert) {
                phase.end = TPhase::TEnd::AssertFailed;
                phase.line = vm.CurrentLine();
                break;
            }
            if (Clock::now() >= deadline) {
                phase.end = TPhase::TEnd::TimedOut;
                phase.line = vm.CurrentLine();
                break;
            }
            if (options_.coverage) {
                if (stop == basic::StopKind::Step) Hit(vm.CurrentLine());
                // The clock is read only between steps, so each step carries its own instruction
                // budget: 2,000,000,000 for a limit of 10 s. Limits under one second count as one
                // second here.
                r = vm.Step(basic::StepMode::Into, StepBudget());
            } else {
                r = Slice(vm, deadline);
            }
        }
        // A run stopped midway leaves calls open; they are dropped because the cleanups run in the
        // same machine.
        vm.AbandonCalls();
        return phase;
    }

    // Asks for the microseconds left, but at most 200000, so that RunPhase looks at the deadline
    // again about five times a second. With 50 ms left it asks for 50000; past the deadline the
    // negative rest becomes 1.
    static basic::RunStatus Slice(basic::Vm& vm, Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        return vm.Go(std::clamp<int64_t>(left, 1, 200000));
    }

    // Starts stepping from the depth that Enter left; RunPhase makes the following steps with
    // vm.Step.
    basic::RunStatus FirstStep(basic::Vm& vm) {
        basic::StepRequest request;
        request.mode = basic::StepMode::Into;
        request.startDepth = vm.Depth();
        const basic::RunStatus r = vm.Run(&request, StepBudget(), false);
        return r;
    }

    // A step that runs on without end (a loop on one line) is stopped by its count of
    // instructions, some hundred million a second of the time limit.
    int64_t StepBudget() const { return static_cast<int64_t>(std::max(1.0, options_.timeLimitSeconds) * 2e8); }

    // Lines outside the table are ignored.
    void Hit(int line) {
        if (line >= 0 && static_cast<size_t>(line) < hits_.size()) ++hits_[static_cast<size_t>(line)];
    }
};

}  // namespace

// Gives the type the header declares a body, while the class itself stays private to this source
// file.
struct TWorker::TImpl : TWorkerRun {
    using TWorkerRun::TWorkerRun;
};

TWorker::TWorker(const TTestProject& project, const TTestDiscovery& discovery, const TRunOptions& options)
    : impl_(std::make_unique<TImpl>(project, discovery, options)) {}
// Defined here because destroying the unique_ptr needs the complete TImpl, which the header only
// declares.
TWorker::~TWorker() = default;
bool TWorker::Compile(std::vector<TTestDiagnostic>& errors) { return impl_->Compile(errors); }
const basic::Program& TWorker::Program() const { return impl_->Program(); }
const std::vector<uint64_t>& TWorker::Hits() const { return impl_->Hits(); }
TTestResult TWorker::Run(const TPlannedTest& planned) { return impl_->Run(planned); }

}  // namespace host::test
