#include "Opcodes.h"

namespace basic {

const OpInfo kOpInfo[] = {
#define BASIC_OP_INFO(name, operands, effect, kind) {#name, operands, effect, OpKind::kind},
    BASIC_OPCODES(BASIC_OP_INFO)
    BASIC_FUSED_OPCODES(BASIC_OP_INFO)
    BASIC_TYPED_OPCODES(BASIC_OP_INFO)
#undef BASIC_OP_INFO
};

}  // namespace basic
