/*
 * Runs the planned tests on one or more workers and gathers results and line coverage. RunTests
 * compiles on the calling thread first and stops there if that fails. Otherwise the workers take
 * plan entries from a shared counter until none are left and store their results under a lock.
 * Once the threads are joined, Collect adds up the workers' hit counts by source line.
 */
#include "platform/host/test/TestRunner.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/host/test/TestHostFunctions.h"
#include "platform/host/test/TestWorker.h"

namespace host::test {
namespace {

// The statement starts of the modules under test with how often each ran, over every worker.
void Collect(const TTestProject& project, const basic::Program& program, const std::vector<std::vector<uint64_t>>& hits,
             TCoverage& coverage) {
    coverage.lines.assign(project.Sources().size(), {});
    // A set, because one line can hold several statements: it is listed once, and lines come in
    // ascending order.
    std::set<int> starts;
    for (size_t pc = 0; pc < program.stmt.size() && pc < program.lines.size(); ++pc)
        if (program.stmt[pc]) starts.insert(program.lines[pc]);
    for (int whole : starts) {
        const TSourceLine at = project.LineOf(whole);
        if (at.module < 0 || project.IsTestModule(at.module)) continue;
        // A line past the end of a worker's table adds nothing for that worker.
        uint64_t n = 0;
        for (const std::vector<uint64_t>& h : hits)
            if (static_cast<size_t>(whole) < h.size()) n += h[static_cast<size_t>(whole)];
        coverage.lines[static_cast<size_t>(at.module)].emplace_back(at.line, n);
    }
}

}  // namespace

std::vector<TTestResult> RunTests(const TTestProject& project, const TTestDiscovery& discovery,
                                  const std::vector<TPlannedTest>& plan, const TRunOptions& options,
                                  const std::function<void(const TTestResult&)>& done, TCoverage* coverage,
                                  std::vector<TTestDiagnostic>& compileErrors) {
    PrepareTestHostFunctions();
    std::vector<TTestResult> results(plan.size());
    // A worker compiles the project first: a few dozen tests make that worth it.
    const size_t jobs = std::clamp<size_t>(static_cast<size_t>(std::max(options.jobs, 1)), 1, std::max<size_t>(plan.size() / 32, 1));
    // At most one worker for 32 tests, but at least one: 100 tests with 8 jobs asked for get 3.
    // The first compiles before any thread starts, so compile errors are gathered once.
    std::vector<std::unique_ptr<TWorker>> workers;
    workers.push_back(std::make_unique<TWorker>(project, discovery, options));
    if (!workers[0]->Compile(compileErrors)) {
        // front() needs a failed Compile to have left an error. Each planned test is still
        // reported, as errored at that error's place.
        const TTestDiagnostic& first = compileErrors.front();
        for (size_t k = 0; k < plan.size(); ++k) {
            TTestResult& r = results[k];
            r.planned = plan[k];
            const TDiscoveredTest& test = discovery.modules[plan[k].module].tests[plan[k].test];
            r.category = test.category;
            r.file = first.file;
            r.line = first.line;
            r.outcome = TOutcome::Errored;
            r.message = "the project does not compile: " + first.message;
            if (done) done(r);
        }
        return results;
    }
    // Each worker compiles its own program (the machine's values are not shared between
    // threads), on its own thread.
    for (size_t k = 1; k < jobs; ++k) workers.push_back(std::make_unique<TWorker>(project, discovery, options));
    std::atomic<size_t> next{0};
    std::mutex order;
    std::vector<bool> ready(plan.size(), false);
    size_t reported = 0;
    auto work = [&](TWorker& worker, bool compile) {
        std::vector<TTestDiagnostic> ignored;
        // Leaves before taking an index, so no test is lost: worker 0 has already compiled and
        // takes what remains.
        if (compile && !worker.Compile(ignored)) return;
        for (size_t k = next++; k < plan.size(); k = next++) {
            TTestResult r;
            try {
                r = worker.Run(plan[k]);
            } catch (const std::exception& error) {  // nothing that goes wrong in one test ends the run
                r.planned = plan[k];
                r.outcome = TOutcome::Errored;
                r.message = std::string("the test could not be run: ") + error.what();
            }
            // Locked after the run, so tests overlap but reports do not: done is called by one
            // thread at a time, in plan order. If test 2 ends before 0 and 1, its result waits
            // until both are ready.
            std::lock_guard<std::mutex> guard(order);
            results[k] = std::move(r);
            ready[k] = true;
            while (reported < plan.size() && ready[reported]) {
                if (done) done(results[reported]);
                ++reported;
            }
        }
    };
    std::vector<std::thread> threads;
    for (size_t k = 1; k < workers.size(); ++k) threads.emplace_back(work, std::ref(*workers[k]), true);
    work(*workers[0], false);
    // The hit counts are read after the join, when no worker can still be changing them.
    for (std::thread& t : threads) t.join();
    if (coverage) {
        std::vector<std::vector<uint64_t>> hits;
        for (const auto& w : workers) hits.push_back(w->Hits());
        // The workers compile the same source, so worker 0's line table serves for the hits of
        // all.
        Collect(project, workers[0]->Program(), hits, *coverage);
    }
    return results;
}

}  // namespace host::test
