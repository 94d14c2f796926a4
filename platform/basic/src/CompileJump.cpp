// Where blocks with setup state start and end, for set next statement (VmJump.cpp).
#include "CompilerCore.h"

namespace basic::compiler {

size_t Compiler::OpenSetupBlock(const char* kind, int line) {
    SetupBlock block;
    block.kind = kind;
    block.line = line;
    block.body = Here();
    prog_.setupBlocks.push_back(block);
    return prog_.setupBlocks.size() - 1;
}

}  // namespace basic::compiler
