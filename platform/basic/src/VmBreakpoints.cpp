// Breakpoints the machine tests itself and the Go run that stops at them. A breakpoint
// costs nothing until it is reached: the first word of each statement on its line is
// replaced by Op::Break in the machine's own code, and the Break instruction runs the
// covered instruction on when the breakpoint does not stop.
#include <algorithm>
#include <chrono>
#include <cctype>
#include <utility>

#include "Vm.h"
#include "Watch.h"
#include "platform/os/OsDisplay.h"

namespace basic {

namespace {

// A steady clock never steps back when the system time is set, so the differences Poll takes
// cannot be negative.
int64_t NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A Go run polls the clock this often at first; Poll adapts it to how fast the jumps come.
constexpr int32_t kFirstGoPoll = 1024;
constexpr int32_t kFewestGoPoll = 16;
// Polls aim at this many microseconds apart: well inside a slice, rare enough to cost nothing.
constexpr int64_t kPollAimLow = 20;
constexpr int64_t kPollAimHigh = 100;

}  // namespace

bool HitCondition::Reached(int64_t hits) const {
    switch (test) {
    case Test::Always: return true;
    case Test::Equal: return hits == n;
    case Test::AtLeast: return hits >= n;
    case Test::Above: return hits > n;
    case Test::Below: return hits < n;
    case Test::AtMost: return hits <= n;
    // With n = 3 this holds at hits 3, 6 and 9. Testing n > 0 first keeps the remainder from
    // dividing by zero.
    case Test::Every: return n > 0 && hits % n == 0;
    }
    return true;
}

// Accepts an optional operator and a whole number, with blanks around either. Blank text succeeds
// with the default condition, and out holds that default after a failure too, since its fields are
// set only once the whole text has been read.
bool ParseHitCondition(const std::string& text, HitCondition& out) {
    out = HitCondition();
    size_t at = 0;
    auto blanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    };
    blanks();
    if (at == text.size()) return true;
    std::string op;
    while (at < text.size() && (text[at] == '<' || text[at] == '>' || text[at] == '=' || text[at] == '%')) op += text[at++];
    blanks();
    const size_t digits = at;
    int64_t n = 0;
    // The bound keeps n * 10 well inside 64 bits. Digits left over once n reaches 2^40 fail the
    // end-of-text test below, so an oversized number is refused rather than cut short.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && n < (int64_t{1} << 40))
        n = n * 10 + (text[at++] - '0');
    if (at == digits) return false;
    blanks();
    if (at != text.size()) return false;
    using T = HitCondition::Test;
    if (op.empty() || op == "=" || op == "==") out.test = T::Equal;
    else if (op == ">=") out.test = T::AtLeast;
    else if (op == ">") out.test = T::Above;
    else if (op == "<") out.test = T::Below;
    else if (op == "<=") out.test = T::AtMost;
    else if (op == "%" && n > 0) out.test = T::Every;
    else return false;
    out.n = n;
    return true;
}

bool Vm::SetBreakpoint(int line, std::shared_ptr<const WatchCode> condition, const std::string& conditionText,
                       HitCondition hit) {
    for (Breakpoint& b : breakpoints_) {
        if (b.line != line) continue;
        // Set again: a new condition or hit count is counted afresh.
        if (!b.Same(conditionText, hit)) b.hits = 0;
        b.condition = std::move(condition);
        b.conditionText = conditionText;
        b.hit = hit;
        return true;
    }
    // Patches refer to a breakpoint by its position, so breakpoints_ may only grow at its end or
    // be emptied as a whole with the patches' indices reset.
    const int index = static_cast<int>(breakpoints_.size());
    const std::vector<int> starts = StatementStartsOn(line);
    if (starts.empty()) return false;
    for (int pc : starts) PatchFor(pc).breakpoint = index;
    Breakpoint b;
    for (const Breakpoint& before : cleared_)
        if (before.line == line && before.Same(conditionText, hit)) b = before;
    // When the last cleared set had the same line, text and hit condition, b starts as its copy
    // and keeps the hit count, so clearing and setting again does not restart it.
    b.line = line;
    b.condition = std::move(condition);
    b.conditionText = conditionText;
    b.hit = hit;
    breakpoints_.push_back(std::move(b));
    return true;
}

void Vm::ClearBreakpoints() {
    for (BreakPatch& patch : patches_) patch.breakpoint = -1;
    // Only after the indices are reset can patches be idle; those still needed for an entry or a
    // target stay in the code.
    DropIdlePatches();
    cleared_ = std::move(breakpoints_);
    breakpoints_.clear();
}

const Vm::BreakPatch* Vm::PatchAt(int pc) const {
    // The binary search relies on patches_ being sorted by pc, which PatchFor keeps by inserting
    // at the lower bound.
    const auto at = std::lower_bound(patches_.begin(), patches_.end(), pc,
                                     [](const BreakPatch& patch, int wanted) { return patch.pc < wanted; });
    return at != patches_.end() && at->pc == pc ? &*at : nullptr;
}

Vm::BreakPatch* Vm::PatchAt(int pc) { return const_cast<BreakPatch*>(std::as_const(*this).PatchAt(pc)); }

Vm::BreakPatch& Vm::PatchFor(int pc) {
    const auto at = std::lower_bound(patches_.begin(), patches_.end(), pc,
                                     [](const BreakPatch& patch, int wanted) { return patch.pc < wanted; });
    // A patched place is reused, because saving its word again would store Op::Break as the
    // original. The reference returned lasts only until patches_ next changes.
    if (at != patches_.end() && at->pc == pc) return *at;
    BreakPatch patch;
    patch.pc = pc;
    patch.op = code_[static_cast<size_t>(pc)];
    code_[static_cast<size_t>(pc)] = static_cast<int32_t>(Op::Break);
    return *patches_.insert(at, patch);
}

std::vector<int> Vm::StatementStartsOn(int line) {
    if (lineStarts_.empty()) {
        for (size_t pc = 0; pc < prog_.stmt.size() && pc < code_.size(); ++pc)
            if (prog_.stmt[pc]) lineStarts_.push_back({prog_.lines[pc], static_cast<int>(pc)});
        std::sort(lineStarts_.begin(), lineStarts_.end());
    }
    std::vector<int> starts;
    // Pairs sort by line, then pc. As -1 is below every pc, the search lands on the line's first
    // statement.
    for (auto at = std::lower_bound(lineStarts_.begin(), lineStarts_.end(), std::make_pair(line, -1));
         at != lineStarts_.end() && at->first == line; ++at)
        starts.push_back(at->second);
    return starts;
}

void Vm::DropIdlePatches() {
    for (const BreakPatch& patch : patches_)
        if (patch.Idle()) code_[static_cast<size_t>(patch.pc)] = patch.op;
    patches_.erase(std::remove_if(patches_.begin(), patches_.end(), [](const BreakPatch& patch) { return patch.Idle(); }),
                   patches_.end());
}

// Records the pass without testing the condition or counting a hit, so later statements of the
// line at this depth belong to the same pass.
void Vm::PassBreakpoint(int pc) {
    const BreakPatch* patch = PatchAt(pc);
    if (!patch) return;
    if (patch->entry) EntryPassed(pc, false);
    if (patch->breakpoint >= 0) {
        Breakpoint& b = breakpoints_[static_cast<size_t>(patch->breakpoint)];
        b.lastPc = pc;
        b.lastDepth = Depth();
    }
}

bool Vm::BreakpointFires(int pc) {
    const BreakPatch* patch = PatchAt(pc);
    if (!patch) return false;
    firedBy_ = 0;
    if (patch->entry && EntryPassed(pc, true)) firedBy_ |= kFiredEntry;
    if (patch->breakpoint >= 0 && LineBreakpointFires(*patch, pc)) firedBy_ |= kFiredLine;
    if (patch->target) firedBy_ |= kFiredTarget;
    return firedBy_ != 0;
}

bool Vm::LineBreakpointFires(const BreakPatch& patch, int pc) {
    Breakpoint& b = breakpoints_[static_cast<size_t>(patch.breakpoint)];
    // One run through a line counts once. With statements at 10 and 14, reaching 14 after 10 is
    // the same pass, while a loop back to 10 or a call at another depth starts a new one.
    const bool samePass = b.lastDepth == Depth() && pc > b.lastPc;
    b.lastPc = pc;
    b.lastDepth = Depth();
    if (samePass) return false;
    if (b.condition) {
        Value value;
        bool truth = true;  // a condition that cannot be read stops, so that it is seen
        if (RunWatch(*b.condition, 0, value) == Err::None && ToBool(value, truth) != Err::None) truth = true;
        if (!truth) return false;
    }
    // A hit counts only when the condition let it through, so "= 3" means the third time the
    // condition was true.
    return b.hit.Reached(++b.hits);
}

// Returns 0 to go on, 1 for the break key and 2 when the slice is used up. In a Go run the key is
// read only at the slice's end.
int Vm::Poll() {
    if (!goRun_) return os::BreakKeyPressed() ? 1 : 0;
    const int64_t now = NowMicroseconds();
    const int64_t since = now - lastPoll_;
    lastPoll_ = now;
    // At an interval of 1024, polls 150 microseconds apart halve it to 512, and polls 10 apart
    // double it, up to kBreakPoll.
    if (since > kPollAimHigh && pollEvery_ > kFewestGoPoll) pollEvery_ /= 2;
    else if (since < kPollAimLow && pollEvery_ < kBreakPoll) pollEvery_ *= 2;
    if (now < sliceEnd_) return 0;
    return os::BreakKeyPressed() ? 1 : 2;
}

RunStatus Vm::Go(int64_t sliceMicroseconds, int64_t budget) {
    goRun_ = true;
    lastPoll_ = NowMicroseconds();
    sliceEnd_ = lastPoll_ + sliceMicroseconds;
    pollEvery_ = std::min(kFirstGoPoll, kBreakPoll);
    // The destructor puts the ordinary polling back however Run is left.
    struct Restore {
        Vm& vm;
        ~Restore() {
            vm.goRun_ = false;
            vm.pollEvery_ = kBreakPoll;
        }
    } restore{*this};
    return Run(nullptr, budget, true);
}

}  // namespace basic
