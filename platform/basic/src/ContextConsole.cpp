// The Immediate console of a context: a statement or an expression compiled after the
// program's code in the scope of a paused frame, run there, and taken off the program
// again; and the assignment a debugger's "set value" makes through it.
#include <algorithm>

#include "Console.h"
#include "Context.h"
#include "Objects.h"
#include "Watch.h"

namespace basic {

namespace {

// Instructions a console statement may run before it is stopped (a loop without end).
constexpr int64_t kConsoleBudget = 100000000;

// The program's tables as they were before a console statement was compiled after them,
// restored when it has run.
class ProgramTail {
   public:
    explicit ProgramTail(Program& prog)
        : prog_(prog), code_(prog.code.size()), lines_(prog.lines.size()), stmt_(prog.stmt.size()),
          consts_(prog.consts.size()) {}
    ~ProgramTail() { Trim(); }
    ProgramTail(const ProgramTail&) = delete;
    ProgramTail& operator=(const ProgramTail&) = delete;

    void Trim() {
        prog_.code.resize(code_);
        prog_.lines.resize(lines_);
        prog_.stmt.resize(stmt_);
        prog_.consts.resize(consts_);
    }
    // The console code stands on the paused line, with no statement start a step could
    // stop at.
    void Place(int line) {
        for (size_t pc = code_; pc < prog_.lines.size(); ++pc) prog_.lines[pc] = line;
        for (size_t pc = stmt_; pc < prog_.stmt.size(); ++pc) prog_.stmt[pc] = 0;
    }

   private:
    Program& prog_;
    size_t code_, lines_, stmt_, consts_;
};

std::string Trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t\r\n");
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(" \t\r\n") - from + 1);
}

// The text as a string literal of the language.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// A text whose first word is one of the language's: a keyword statement (Dim, Stop ...).
bool StartsWithKeyword(const std::string& text) {
    const std::vector<Token> toks = Scan(text);
    return !toks.empty() && toks[0].kind == Tok::Name && toks[0].kw != Kw::None;
}

// Where the "(" stands whose ")" ends the text (outside string literals), or npos.
size_t LastIndexOpen(const std::string& text) {
    if (text.empty() || text.back() != ')') return std::string::npos;
    size_t open = std::string::npos;
    int depth = 0;
    bool quoted = false;
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' && depth++ == 0) open = k;
        if (c == ')' && --depth == 0 && k + 1 != text.size()) open = std::string::npos;
    }
    return depth == 0 ? open : std::string::npos;
}

}  // namespace

bool Context::ConsoleFrame(int frame, int& proc, std::string& message) const {
    int line = 0;
    if (!vm_ || !prog_ || state_ != State::Stepping || !vm_->Running()) {
        message = "the script is not paused in a procedure";
        return false;
    }
    if (frame == -1) {  // module level: its names only, run in the innermost call
        proc = -1;
        return true;
    }
    if (!vm_->FrameAt(frame, proc, line)) {
        message = "no such frame";
        return false;
    }
    return true;
}

int32_t Context::ConsoleGuarded(ConsoleAnswer& answer, const std::function<int32_t()>& run) {
    answer = ConsoleAnswer();
    if (busy_) {
        answer.message = "the interpreter is busy";
        return 1;
    }
    busy_ = true;
    int32_t r = 2;
    try {
        r = run();
    } catch (const std::bad_alloc&) {
        answer.message = ErrText(Err::OutOfMemory);
    }
    busy_ = false;
    return r;
}

int32_t Context::Console(int frame, const std::string& text, ConsoleMode mode, ConsoleAnswer& answer) {
    return ConsoleGuarded(answer, [&] { return ConsoleNow(frame, text, mode, answer); });
}

int32_t Context::ConsoleNow(int frame, const std::string& text, ConsoleMode mode, ConsoleAnswer& answer) {
    int proc = -1;
    if (!ConsoleFrame(frame, proc, answer.message)) return 2;
    const std::string typed = Trimmed(text);
    if (typed.empty()) {
        answer.message = "nothing to run";
        return 2;
    }
    // The frame it runs in (module level: the innermost) and the line its code stands on.
    int line = 0, runProc = 0;
    const int runIn = std::max(frame, 0);
    vm_->FrameAt(runIn, runProc, line);
    const int tempBase = vm_->ConsoleSlotBase(runIn);
    bool expression = mode == ConsoleMode::Expression ||
                      (mode == ConsoleMode::Auto && typed[0] != '?' && !ConsoleAssignment(typed));
    ProgramTail tail(*prog_);
    ConsoleCode code;
    std::string why;
    bool compiled = CompileConsole(*prog_, proc, tempBase, typed, expression, code, why);
    if (!compiled && mode == ConsoleMode::Auto && expression) {
        // Not an expression: a statement (a call of a Sub, Debug.Print ...).
        tail.Trim();
        std::string asStatement;
        compiled = CompileConsole(*prog_, proc, tempBase, typed, false, code, asStatement);
        expression = false;
        if (StartsWithKeyword(typed) || compiled) why = asStatement;
    }
    if (!compiled) {
        answer.message = why;
        return 2;
    }
    tail.Place(line);
    answer.compiled = true;
    Value result;
    if (vm_->RunConsole(code, runIn, budget_ > 0 ? budget_ : kConsoleBudget, result, why) != Err::None) {
        answer.message = why;
        return 2;
    }
    if (expression) {
        answer.hasValue = true;
        answer.value = WatchText(*prog_, result);
    }
    return 0;
}

bool Context::ActiveForCounter(int frame, int32_t scope, int32_t slot) const {
    const int at = vm_->FramePc(frame);
    const std::vector<int32_t>& code = prog_->code;
    for (size_t pc = 0; pc < code.size();) {
        const Op op = static_cast<Op>(code[pc]);
        const size_t next = pc + 1 + static_cast<size_t>(Operands(op));
        if (next > code.size()) break;
        if (op == Op::ForInit || op == Op::ForEachNext) {
            // Both hold the counter and where the loop is left; For's body follows ForInit,
            // For Each's starts at its ForEachNext.
            const int32_t* o = code.data() + pc + 1;
            const int from = static_cast<int>(op == Op::ForInit ? next : pc);
            if (o[0] == scope && o[1] == slot && at >= from && at < o[3]) return true;
        }
        pc = next;
    }
    return false;
}

int32_t Context::ConsoleAssign(int frame, const std::string& place, const std::string& valueText, ConsoleAnswer& answer) {
    return ConsoleGuarded(answer, [&] { return ConsoleAssignNow(frame, place, valueText, answer); });
}

int32_t Context::ConsoleAssignNow(int frame, const std::string& place, const std::string& valueText,
                                  ConsoleAnswer& answer) {
    int proc = -1;
    if (!ConsoleFrame(frame, proc, answer.message)) return 2;
    const std::string target = Trimmed(place);
    WatchCode read;
    if (target.empty() || !CompileWatch(*prog_, proc, target, read)) {
        answer.message = target + " is no variable of this frame";
        return 2;
    }
    if (read.code.size() == 1u + Operands(Op::Load) && static_cast<Op>(read.code[0]) == Op::Load &&
        ActiveForCounter(std::max(frame, 0), read.code[1], read.code[2])) {
        answer.message = target + " counts a For loop that is running: it cannot be set";
        return 2;
    }
    // An item of a Collection (which no assignment of the language sets: replaced in place)
    // or of a Dictionary held anywhere (a(1)("k") is no place the compiler takes).
    if (const size_t open = LastIndexOpen(target); open != std::string::npos && open > 0) {
        Value holder, which, item;
        const std::string typed = Trimmed(valueText);
        if (EvaluateWatchValue(*prog_, *vm_, frame, target.substr(0, open), holder) &&
            EvaluateWatchValue(*prog_, *vm_, frame, target.substr(open + 1, target.size() - open - 2), which)) {
            if (typed.empty() || !EvaluateWatchValue(*prog_, *vm_, frame, typed, item)) item = Value::Str(valueText);
            Err e = Err::None;
            bool replaced = ReplaceCollectionItem(holder, which, item, e);
            if (!replaced && EntryCount(holder) >= 0) {  // a Dictionary: its Item set by key
                Value args[2] = {which, item}, none;
                e = CallMember(holder, "item", args, 2, true, none);
                replaced = true;
            }
            if (replaced) {
                if (e != Err::None) {
                    answer.message = ErrText(e);
                    return 2;
                }
                EvaluateWatch(*prog_, *vm_, target, answer.value, frame);
                answer.hasValue = true;
                return 0;
            }
        }
    }
    Value now;
    const bool isObject = EvaluateWatchValue(*prog_, *vm_, frame, target, now) && Deref(now).t == VT::Object;
    // The value as the user wrote it: an expression of the frame (one that calls the
    // script's functions too), else the text itself.
    const std::string typed = Trimmed(valueText);
    const std::string assign = (isObject ? "Set " : "") + target + " = ";
    ConsoleAnswer ran;
    int32_t r = typed.empty() ? 2 : ConsoleNow(frame, assign + typed, ConsoleMode::Statement, ran);
    if (r != 0 && !ran.compiled) r = ConsoleNow(frame, assign + Quoted(valueText), ConsoleMode::Statement, ran);
    if (r != 0) {
        answer.message = ran.message;
        return 2;
    }
    EvaluateWatch(*prog_, *vm_, target, answer.value, frame);
    answer.hasValue = true;
    return 0;
}

}  // namespace basic
