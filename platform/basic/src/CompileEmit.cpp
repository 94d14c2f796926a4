// Code generation: instructions with their lines and statement starts, jumps, constants.
#include "CompilerCore.h"

namespace basic::compiler {

void Compiler::BeginStatement() {
    line_ = Cur().line;
    pendingStmt_ = !constMode_;
}

void Compiler::Word(int32_t w) {
    prog_.code.push_back(w);
    prog_.lines.push_back(line_);
    prog_.stmt.push_back(0);
}

void Compiler::Emit(Op op, std::initializer_list<int32_t> operands) {
    if (prog_.code.size() > kMaxCode) Fail(Err::ProgramTooLarge);
    int at = Here();
    Word(static_cast<int32_t>(op));
    if (pendingStmt_) {
        prog_.stmt[at] = 1;
        pendingStmt_ = false;
    }
    for (int32_t w : operands) Word(w);
    const int32_t* o = operands.begin();
    int effect = Info(op).effect;
    if (effect == kVar) {
        switch (op) {
            case Op::LoadElem: case Op::RefElem: effect = 1 - o[2]; break;
            case Op::StoreElem: effect = -o[2] - 1; break;
            case Op::Call: case Op::CallApp: case Op::CallBuiltin: effect = 1 - o[1]; break;
            case Op::ReDim: effect = -2 * o[2]; break;
            case Op::ReDimInd: effect = -2 * o[0] - 1; break;
            case Op::MakeArray: effect = 1 - o[0]; break;
            case Op::LoadElemInd: case Op::RefElemInd: effect = -o[0]; break;
            case Op::StoreElemInd: effect = -o[0] - 2; break;
            case Op::FileClose: effect = o[0] ? 0 : -1; break;
            case Op::FileFunc: effect = 1 - o[1]; break;
            case Op::CallMember: effect = -o[1]; break;
            default: effect = 0; break;
        }
    }
    depth_ += effect;
    maxDepth_ = std::max(maxDepth_, depth_);
    if (op == Op::Call || op == Op::CallApp) ++calls_;
}

int Compiler::EmitJump(Op op) {
    Emit(op, {0});
    return Here() - 1;
}

int Compiler::Constant(Value v) {
    prog_.consts.push_back(std::move(v));
    return static_cast<int>(prog_.consts.size()) - 1;
}

void Compiler::PushValue(const Value& v) {
    if (v.t == VT::Integer) Emit(Op::PushInt, {v.i});
    else if (v.t == VT::Long) Emit(Op::PushLng, {v.i});
    else if (v.t == VT::Empty) Emit(Op::PushEmpty);
    else Emit(Op::PushConst, {Constant(v)});
}

}  // namespace basic::compiler
