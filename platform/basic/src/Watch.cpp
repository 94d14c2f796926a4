/*
 * Evaluates a debugger watch against a machine and renders the resulting value as one short line
 * of text. A request first settles which procedure's names are visible, then compiles the text,
 * runs the code in that frame and hands back the value; the text variant passes that value on to
 * the formatter. Formatting recurses through record fields and appends to one shared,
 * length-limited string. A failed step or a standard exception ends as false with an empty result.
 */
#include "Watch.h"

#include "Objects.h"

namespace basic {

namespace {

constexpr size_t kMaxText = 240;

void Append(std::string& out, const std::string& s) {
    // Text past the limit is cut without a mark: with 238 characters in out, "Long" adds just
    // "Lo".
    if (out.size() < kMaxText) out += s.substr(0, kMaxText - out.size());
}

void Describe(const Program& prog, const Value& vin, std::string& out, int depth) {
    const Value& v = Deref(vin);
    if (out.size() >= kMaxText) return;
    if (v.t == VT::Array) {
        Append(out, ElementTypeName(prog, v.a));
        Append(out, "(");
        // Lower bound 1 and count 3 give "1 To 3"; the sum is made in 64 bits so it cannot wrap at
        // the 32-bit limit.
        if (v.a)
            for (int k = 0; k < v.a->dims; ++k)
                Append(out, (k ? ", " : "") + std::to_string(v.a->lb[k]) + " To " + std::to_string(int64_t(v.a->lb[k]) + v.a->count[k] - 1));
        Append(out, ")");
        return;
    }
    if (v.t == VT::Record) {
        // Depth starts at 0, so records at depths 0 to 4 are spelled out and one at depth 5
        // becomes {...}.
        if (!v.a || v.a->record < 0 || depth > 4) {
            Append(out, "{...}");
            return;
        }
        const RecordType& rec = prog.records[v.a->record];
        Append(out, "{");
        for (size_t k = 0; k < rec.fields.size() && k < v.a->data.size(); ++k) {
            Append(out, (k ? ", " : "") + rec.fields[k].Shown() + ": ");
            const Value& f = Deref(v.a->data[k]);
            if (f.t == VT::String) Append(out, "\"" + f.AsStr() + "\"");
            else Describe(prog, f, out, depth + 1);
        }
        Append(out, "}");
        return;
    }
    if (v.t == VT::Object) {  // as the Locals show an object: its class, or Nothing
        Append(out, ObjectTypeName(v));
        return;
    }
    if (v.t == VT::Null) {  // as Print shows it (it has no text of its own)
        Append(out, "Null");
        return;
    }
    std::string s;
    if (ToStr(v, s) == Err::None) Append(out, s);
}

}  // namespace

std::string ElementTypeName(const Program& prog, const ArrObj* a) {
    if (!a) return "Variant";
    if (a->elem == VT::Record && a->record >= 0) return prog.records[static_cast<size_t>(a->record)].spelling;
    return a->elem == VT::Empty ? "Variant" : TypeName(a->elem);
}

std::string WatchText(const Program& prog, const Value& v) {
    std::string out;
    Describe(prog, v, out, 0);
    return out;
}

bool EvaluateWatchValue(const Program& prog, const Vm& vm, int frame, const std::string& text, Value& out) {
    out = Value();
    try {
        // The procedure whose names the watch sees; frame 0 serves module level when no
        // procedure runs.
        int proc = -1, line = 0;
        if (frame < -1) return false;
        if (frame >= 0 && !vm.FrameAt(frame, proc, line)) {
            // Falling back to module level is limited to frame 0 with no procedure running;
            // another unknown frame fails instead of showing module names.
            if (frame != 0 || vm.Running()) return false;
            frame = -1;
        }
        WatchCode code;
        if (!CompileWatch(prog, proc, text, code)) return false;
        Value v;
        if (vm.RunWatch(code, frame, v) != Err::None) return false;
        out = std::move(v);
        return true;
    } catch (const std::exception&) {
    }
    out = Value();
    return false;
}

bool EvaluateWatch(const Program& prog, const Vm& vm, const std::string& text, std::string& out, int frame) {
    out.clear();
    Value v;
    if (!EvaluateWatchValue(prog, vm, frame, text, v)) return false;
    try {
        out = WatchText(prog, v);
        return true;
    } catch (const std::exception&) {
    }
    out.clear();
    return false;
}

}  // namespace basic
