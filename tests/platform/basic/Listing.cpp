/*
 * Turns compiled code into text, one instruction a line. ListProc compiles a source, finds the
 * range of words that belongs to one procedure and hands it to Listing, which walks it by the
 * lengths that Line returns. After a fused instruction Listing prints the words at the same
 * positions in prog.code, so a quickened copy must keep the offsets of the program it came from.
 */
#include "Listing.h"

#include "Compiler.h"
#include "Quicken.h"

namespace basictest {

using basic::Info;
using basic::Op;

namespace {

bool Known(int32_t raw) { return raw >= 0 && raw < static_cast<int>(Op::Count_); }

// One instruction at pc: its line (with `indent` before it) and its length in words.
int Line(const std::vector<int32_t>& code, int pc, int end, const char* indent, std::string& out) {
    out += indent;
    if (!Known(code[pc])) {
        out += "?" + std::to_string(code[pc]) + "\n";
        return 1;
    }
    const Op op = static_cast<Op>(code[pc]);
    out += Info(op).name;
    const int n = Info(op).operands;
    // A fused instruction shows its name alone, yet its operands still count in the length
    // returned.
    if (op < basic::kFirstFused)
        for (int k = 1; k <= n && pc + k < end; ++k) out += " " + std::to_string(code[pc + k]);
    out += "\n";
    return 1 + n;
}

}  // namespace

std::string Listing(const basic::Program& prog, const std::vector<int32_t>& code, int from, int to) {
    std::string out;
    const int end = to < 0 ? static_cast<int>(code.size()) : std::min(to, static_cast<int>(code.size()));
    for (int pc = from; pc < end;) {
        const int len = Line(code, pc, end, "", out);
        if (Known(code[pc]) && static_cast<Op>(code[pc]) >= basic::kFirstFused) {
            // The run it covers, as the compiler wrote it.
            const int runEnd = std::min(pc + len, static_cast<int>(prog.code.size()));
            for (int k = pc; k < runEnd;) k += Line(prog.code, k, runEnd, "  ", out);
        }
        pc += len;
    }
    return out;
}

std::string ListProc(const std::string& source, const std::string& proc, bool quickened) {
    basic::Program prog;
    std::vector<basic::Diagnostic> diags;
    if (!basic::CompileProgram(source, prog, diags)) return "error: " + (diags.empty() ? std::string() : diags[0].text) + "\n";
    // A procedure runs from its entry to the next procedure's entry (or the end).
    int from = -1, to = static_cast<int>(prog.code.size());
    for (const basic::Proc& p : prog.procs)
        if (p.name == proc) from = p.entry;
    if (from < 0) return "no procedure " + proc + "\n";
    // Takes the nearest later entry, whatever the order of procs: from 0, with entries 40 and 12,
    // the end becomes 40 and then 12.
    for (const basic::Proc& p : prog.procs)
        if (p.entry > from && p.entry < to) to = p.entry;
    const std::vector<int32_t> code = quickened ? basic::Quicken(prog) : prog.code;
    return Listing(prog, code, from, to);
}

}  // namespace basictest
