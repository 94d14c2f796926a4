// The switch build of the dispatch loop (VmLoop.h): every instruction through the loop's
// one switch. Its own file, so that it compiles beside the threaded loops of Vm.cpp.
#include "VmLoop.h"

namespace basic {

template RunStatus Vm::RunLoop<false, false>(const StepRequest*, int64_t, bool);
template RunStatus Vm::RunLoop<true, false>(const StepRequest*, int64_t, bool);

}  // namespace basic
