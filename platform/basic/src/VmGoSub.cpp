// GoSub and its Return, and the selector of On n GoTo / GoSub.
#include "Vm.h"

namespace basic {

namespace {

// Return addresses of GoSub, for all frames together, at most this many per allowed call.
constexpr size_t kGoSubsPerCall = 4;
// The largest selector On n GoTo takes.
constexpr int32_t kMaxOnIndex = 255;

}  // namespace

Err Vm::GoSubOp(int returnPc) {
    if (gosubs_.size() >= static_cast<size_t>(kMaxCallDepth) * kGoSubsPerCall) return Err::OutOfStack;
    Frame& f = frames_.back();
    if (f.gosubBase < 0) f.gosubBase = static_cast<int>(gosubs_.size());
    gosubs_.push_back(returnPc);
    f.plain = false;  // its return has the GoSubs to drop
    f.numbers = false;
    return Err::None;
}

Err Vm::GoSubReturnOp(int& pc) {
    const Frame& f = frames_.back();
    if (f.gosubBase < 0 || static_cast<int>(gosubs_.size()) <= f.gosubBase) return Err::ReturnWithoutGoSub;
    pc = gosubs_.back();
    gosubs_.pop_back();
    return Err::None;
}

Err Vm::OnIndexOp(Value* top) {
    int32_t n;
    if (Err e = ToLong(top[-1], n); e != Err::None) return e;
    if (n < 0 || n > kMaxOnIndex) return Err::InvalidCall;
    top[-1] = Value::Lng(n);
    return Err::None;
}

}  // namespace basic
