// Print to the screen's line (or, inside Print #, to the statement's file): the items with
// Basic's spacing of numbers, the zones of a comma, Tab and Spc, the line's end.
#include "Vm.h"
#include "VmCells.h"

namespace basic {

namespace {

// A comma between Print's items moves to the next zone of this many columns.
constexpr int kPrintZoneWidth = 14;
// Tab(n) and Spc(n) beyond this column are taken as it.
constexpr int32_t kPrintMaxColumn = 65535;

}  // namespace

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

Err Vm::PrintOp(Op op, Value*& top) {
    switch (op) {
        case Op::PrintItem: {
            const Value& v = Deref(top[-1]);
            std::string text = "Null";
            if (v.t != VT::Null)
                if (Err e = ToStr(v, text); e != Err::None) return e;
            if (v.IsNumeric() && v.t != VT::Boolean) {  // a number: a sign's place before it, a blank after
                if (text[0] != '-') text.insert(text.begin(), ' ');
                text += ' ';
            }
            PrintText(text);
            ops::Drop(*--top);
            return Err::None;
        }
        case Op::PrintZone: PrintText(std::string(kPrintZoneWidth - PrintColumn() % kPrintZoneWidth, ' ')); return Err::None;
        case Op::PrintTab: case Op::PrintSpc: {
            int32_t n;
            if (Err e = ToLong(top[-1], n); e != Err::None) return e;
            ops::Drop(*--top);
            n = std::clamp(n, 0, kPrintMaxColumn);
            if (op == Op::PrintSpc) {
                PrintText(std::string(n, ' '));
                return Err::None;
            }
            if (n < 1) n = 1;
            if (PrintColumn() > n - 1) PrintNewline();  // past the column: next line
            PrintText(std::string(n - 1 - PrintColumn(), ' '));
            return Err::None;
        }
        case Op::PrintEnd: PrintNewline(); return Err::None;
        default: return Err::InvalidCall;
    }
}

}  // namespace basic
