// The one list of instructions. Each instruction is an opcode word followed by its operand
// words. Columns:
//   name, operand count,
//   stack effect: (n) n cells, (n, k, i) n plus k times operand i (LoadElem's n indices),
//   kind: Work instructions compute something; Tidy ones only store, pop or jump (a step
//     that returns into a caller does not stop on them),
//   Hot: the threaded dispatch jumps straight to its handler (Cold: through the switch),
//   jump: which operand is a code offset the instruction may go to (-1: none),
//   row: the operator's row in the fused forms' tables (-1: it has no fused forms).
//
// Variable operands are a (scope, slot) pair: scope 0 local slot of the frame, 1 global.
#pragma once

#include <cstddef>
#include <cstdint>

namespace basic {

#define BASIC_OPCODES(X)                                                                                                              \
    X(Nop, 0, (0), Tidy, Cold, -1, -1)                                                                                                \
    X(PushConst, 1, (1), Work, Hot, -1, -1)              /* k: constant k */                                                          \
    X(PushInt, 1, (1), Work, Hot, -1, -1)                /* v: Integer v */                                                           \
    X(PushLng, 1, (1), Work, Hot, -1, -1)                /* v: Long v */                                                              \
    X(PushEmpty, 0, (1), Work, Cold, -1, -1)                                                                                          \
    X(PushMissing, 0, (1), Work, Cold, -1, -1)           /* an Optional argument left out */                                          \
    X(Pop, 0, (-1), Tidy, Hot, -1, -1)                                                                                                \
    X(Load, 2, (1), Work, Hot, -1, -1)                   /* scope slot: push the variable's value */                                  \
    X(Store, 2, (-1), Tidy, Hot, -1, -1)                 /* scope slot: pop into the variable */                                      \
    X(Ref, 2, (1), Work, Hot, -1, -1)                    /* scope slot: push a reference to the variable */                           \
    X(LoadElem, 3, (1, -1, 2), Work, Hot, -1, -1)        /* scope slot n: pop n indices, push the element */                          \
    X(StoreElem, 3, (-1, -1, 2), Tidy, Hot, -1, -1)      /* scope slot n: pop value, then n indices */                                \
    X(RefElem, 3, (1, -1, 2), Work, Cold, -1, -1)        /* scope slot n: pop n indices, push a reference */                          \
    X(Append, 2, (-1), Work, Hot, -1, -1)                /* scope slot: variable = variable & popped value */                         \
    X(GetField, 1, (0), Work, Hot, -1, -1)               /* k: replace the record on top by its field k */                            \
    X(FieldRef, 1, (0), Work, Cold, -1, -1)              /* k: replace the reference on top by one to field k */                      \
    X(StoreRef, 0, (-2), Tidy, Cold, -1, -1)             /* pop a value, then a reference, and store */                               \
    X(Add, 0, (-1), Work, Hot, -1, 0)                                                                                                 \
    X(Sub, 0, (-1), Work, Hot, -1, 1)                                                                                                 \
    X(Mul, 0, (-1), Work, Hot, -1, 2)                                                                                                 \
    X(Div, 0, (-1), Work, Cold, -1, -1)                                                                                               \
    X(IntDiv, 0, (-1), Work, Hot, -1, 4)                                                                                              \
    X(Mod, 0, (-1), Work, Hot, -1, 3)                                                                                                 \
    X(Pow, 0, (-1), Work, Cold, -1, -1)                                                                                               \
    X(Concat, 0, (-1), Work, Hot, -1, -1)                                                                                             \
    X(Eq, 0, (-1), Work, Hot, -1, 5)                                                                                                  \
    X(Ne, 0, (-1), Work, Hot, -1, 6)                                                                                                  \
    X(Lt, 0, (-1), Work, Hot, -1, 7)                                                                                                  \
    X(Le, 0, (-1), Work, Hot, -1, 8)                                                                                                  \
    X(Gt, 0, (-1), Work, Hot, -1, 9)                                                                                                  \
    X(Ge, 0, (-1), Work, Hot, -1, 10)                                                                                                 \
    X(And, 0, (-1), Work, Hot, -1, -1)                                                                                                \
    X(Or, 0, (-1), Work, Hot, -1, -1)                                                                                                 \
    X(Xor, 0, (-1), Work, Hot, -1, -1)                                                                                                \
    X(Eqv, 0, (-1), Work, Cold, -1, -1)                                                                                               \
    X(Imp, 0, (-1), Work, Cold, -1, -1)                                                                                               \
    X(Neg, 0, (0), Work, Cold, -1, -1)                                                                                                \
    X(Not, 0, (0), Work, Hot, -1, -1)                                                                                                 \
    X(Jump, 1, (0), Tidy, Hot, 0, -1)                    /* target */                                                                 \
    X(JumpIfFalse, 1, (-1), Tidy, Hot, 0, -1)            /* target: pop a condition */                                                \
    X(JumpIfTrue, 1, (-1), Tidy, Hot, 0, -1)                                                                                          \
    X(ForInit, 4, (0), Work, Cold, 3, -1)                /* scope slot temp exit: enter the loop or leave it */                       \
    X(ForNext, 4, (0), Work, Hot, 3, -1)                 /* scope slot temp body: add step; loop while in range */                    \
    X(ForEachInit, 1, (-1), Work, Cold, -1, -1)          /* temp: pop the array to iterate into temp, temp+1 */                       \
    X(ForEachNext, 4, (0), Work, Cold, 3, -1)            /* scope slot temp exit: next element or leave */                            \
    X(Call, 2, (1, -1, 1), Work, Hot, -1, -1)            /* proc argc: push its result (Empty for a Sub) */                           \
    X(CallApp, 2, (1, -1, 1), Work, Cold, -1, -1)        /* proc argc: a host function */                                             \
    X(DllByVal, 1, (0), Tidy, Cold, -1, -1)              /* mask: the next Declare ... Lib call's arguments written ByVal */           \
    X(CallBuiltin, 2, (1, -1, 1), Work, Hot, -1, -1)     /* builtin argc */                                                           \
    X(Return, 0, (0), Work, Hot, -1, -1)                 /* End Sub / End Function */                                                 \
    X(End, 0, (0), Work, Cold, -1, -1)                   /* End: stop the program */                                                  \
    X(ReDim, 5, (0, -2, 2), Work, Cold, -1, -1)          /* scope slot n preserve type: pop 2n bounds */                              \
    X(Erase, 2, (0), Work, Cold, -1, -1)                 /* scope slot */                                                             \
    X(PrintItem, 0, (-1), Work, Cold, -1, -1)                                                                                         \
    X(PrintZone, 0, (0), Work, Cold, -1, -1)             /* a comma: move to the next 14-column zone */                               \
    X(PrintTab, 0, (-1), Work, Cold, -1, -1)             /* Tab(n) */                                                                 \
    X(PrintSpc, 0, (-1), Work, Cold, -1, -1)             /* Spc(n) */                                                                 \
    X(PrintEnd, 0, (0), Work, Cold, -1, -1)              /* end the line */                                                           \
    X(CaseRange, 0, (-2), Work, Cold, -1, -1)            /* value lo hi: push lo <= value <= hi */                                    \
    X(OnError, 2, (0), Work, Cold, 1, -1)                /* mode target: 0 off, 1 Resume Next, 2 GoTo target */                       \
    X(Resume, 2, (0), Work, Cold, 1, -1)                 /* kind target: 0 retry, 1 next statement, 2 label */                        \
    X(GoSub, 1, (0), Work, Cold, 0, -1)                  /* target: remember the next instruction and jump */                         \
    X(GoSubReturn, 0, (0), Work, Cold, -1, -1)           /* Return: back after the last GoSub */                                      \
    X(OnIndex, 1, (0), Work, Cold, -1, -1)               /* count: check On n GoTo's selector (0..255) */                             \
    X(Like, 1, (-1), Work, Cold, -1, -1)                 /* text: string Like pattern (1: case-blind) */                              \
    X(CmpText, 1, (-1), Work, Cold, -1, -1)              /* op: a comparison under Option Compare Text */                             \
    X(MidStmt, 0, (-4), Work, Cold, -1, -1)              /* ref start length text: Mid(ref, ...) = text */                            \
    X(LRSet, 1, (-2), Work, Cold, -1, -1)                /* right: ref text: LSet (0) or RSet (1) */                                  \
    X(MakeArray, 1, (1, -1, 0), Work, Cold, -1, -1)      /* n: pop n values into a Variant array (a ParamArray) */                    \
    X(FileOpen, 1, (-3), Work, Cold, -1, -1)             /* mode: path number reclen (Missing: 128) */                                \
    X(FileClose, 1, (-1, 1, 0), Work, Cold, -1, -1)      /* all: 1 close every file, 0 pop a number and close it */                   \
    X(FileSelect, 1, (-1), Work, Cold, -1, -1)           /* use: pop a file number for the statement's items */                       \
    X(FileDeselect, 0, (0), Tidy, Cold, -1, -1)          /* the file statement is done */                                             \
    X(WriteItem, 1, (-1), Work, Cold, -1, -1)            /* last: Write # one value, then "," or the line end */                      \
    X(InputItem, 1, (-1), Work, Cold, -1, -1)            /* line: pop a reference, read a field (1: a whole line) */                  \
    X(FileGet, 0, (-2), Work, Cold, -1, -1)              /* position reference: Get */                                                \
    X(FilePut, 0, (-2), Work, Cold, -1, -1)              /* position reference: Put */                                                \
    X(FileSeek, 0, (-1), Work, Cold, -1, -1)             /* position: Seek #n, position */                                            \
    X(FileRename, 0, (-2), Work, Cold, -1, -1)           /* old new: Name old As new */                                               \
    X(FileFunc, 2, (1, -1, 1), Work, Cold, -1, -1)       /* kind argc: EOF LOF Loc FreeFile Seek Input */                             \
    X(ShowDialog, 0, (0), Work, Cold, -1, -1)            /* replace a reference to a dialog record by its answer */                   \
    X(LoadElemInd, 1, (0, -1, 0), Work, Cold, -1, -1)    /* n: pop n indices and an array (or a reference to it), push the element */ \
    X(StoreElemInd, 1, (-2, -1, 0), Tidy, Cold, -1, -1)  /* n: pop the value, n indices and the array: store */                       \
    X(RefElemInd, 1, (0, -1, 0), Work, Cold, -1, -1)     /* n: as LoadElemInd, push a reference to the element */                     \
    X(ReDimInd, 3, (-1, -2, 0), Work, Cold, -1, -1)      /* n preserve type: pop 2n bounds, then a reference to */                    \
                                                         /* an array (a field's), and ReDim it */                                     \
    X(EraseInd, 0, (-1), Work, Cold, -1, -1)             /* pop a reference to an array (a field's) and Erase it */                   \
    X(NewObject, 1, (1), Work, Cold, -1, -1)             /* class: push a new object (New Collection) */                              \
    X(CallMember, 4, (0, -1, 1), Work, Cold, -1, -1)     /* name argc map let: pop argc values and an object, push the answer */      \
    X(SetCheck, 0, (0), Work, Cold, -1, -1)              /* Set x = value: the value must be an object or Nothing */                  \
    X(LetCheck, 3, (0), Work, Cold, -1, -1)              /* var scope slot: x = value: no default value (var 1: 91) */                \
    X(AutoNew, 3, (0), Work, Cold, -1, -1)               /* scope slot class: Dim x As New: the object when Nothing */                \
    X(Is, 0, (-1), Work, Cold, -1, -1)                   /* a Is b: the same object */                                                \
    X(LoadObject, 2, (1), Work, Hot, -1, -1)             /* scope slot: Load of an object whose member is called: Nothing is 91 */    \
    X(CheckClass, 1, (0), Work, Cold, -1, -1)            /* class: Set x = o into a variable As the class: o is one of it (or Nothing) */ \
    X(Dup, 0, (1), Work, Cold, -1, -1)                   /* push a copy of the top (New C: the object for its Class_Initialize) */    \
    X(IfObject, 3, (0), Tidy, Cold, 2, -1)               /* scope slot target: jump when the variable holds an object */              \
    X(BindFields, 4, (0), Tidy, Hot, -1, -1)             /* slot n class field: n slots refer to Me's fields */                         \
    X(Terminate, 1, (0), Work, Cold, 0, -1)              /* back: an object released waits: call its Class_Terminate, back there */    \
    X(ReleaseLocals, 0, (0), Tidy, Cold, -1, -1)         /* the frame's cells but its result released (before a Return) */           \
    X(RaiseEvent, 2, (0), Work, Cold, -1, -1)            /* event argc: the handlers of the arguments on the stack (left there) */    \
    X(EventNext, 2, (0, -1, 1), Work, Cold, 0, -1)       /* back argc: call the next handler to return back; none: pop the arguments */ \
    X(AssertStop, 1, (0), Work, Cold, -1, -1)            /* end: false Debug.Assert / Stop: a step stops here */                      \
    X(Break, 0, (0), Tidy, Cold, -1, -1)                 /* in the machine's code only: a breakpoint over a statement's first word */ \
    X(WriteHook, 0, (0), Tidy, Cold, -1, -1)             /* in the machine's code only: a write while data breakpoints are set */ \
    X(WriteCheck, 0, (0), Tidy, Cold, -1, -1)            /* in the machine's code only: after such a write, test the data breakpoints */ \
    X(ConsoleEnd, 0, (0), Tidy, Cold, -1, -1)            /* in the machine's code only: a console statement has run */                \
    X(Halt, 0, (0), Work, Cold, -1, -1)

// Fused instructions, never emitted by the compiler: the machine's quickening pass writes
// one over the first word of a short run of ordinary instructions that it can do in one go
// when the operands are Integer/Long. The run's other words stay as they were: the fused
// instruction reads its operands there, and when the operands are of another kind it runs
// the run's first instruction as usual and carries on with the rest of the run.
//
// Most of them are forms: one operator over two operands, ending in a push of the answer,
// a jump on it or a store of it, each row saying what its words are, and the machine runs
// every form through one body (VmForms.h):
//   BASIC_FORM(X, name, width, a, b, operator, tail)
//   width: Whole (Integer/Long cells of any kind, the generic operator's rules), Long,
//     Integer, Double (the typed forms below), Text (Strings compared byte by byte);
//   a, b: where each operand is: Var (Load scope slot: 3 words), Const (PushInt/PushLng v:
//     2 words), Table (PushConst k, a Double of the constant table: 2 words) or Stack (on
//     the stack already: no words);
//   tail: Push (the answer pushed), Jump (JumpIfFalse/True target: 2 words), Store (Store
//     scope slot: 3 words).
// The words follow one another as the compiler emitted them (a's, b's, the operator's, the
// tail's), so the operand count is their sum less the first word.
#define BASIC_FORM_WORDS_Var 3
#define BASIC_FORM_WORDS_Const 2
#define BASIC_FORM_WORDS_Table 2
#define BASIC_FORM_WORDS_Stack 0
#define BASIC_FORM_WORDS_Push 0
#define BASIC_FORM_WORDS_Jump 2
#define BASIC_FORM_WORDS_Store 3
#define BASIC_FORM(X, name, w, a, b, op, t) \
    X(name, BASIC_FORM_WORDS_##a + BASIC_FORM_WORDS_##b + BASIC_FORM_WORDS_##t, (0), Work, Hot, -1, -1, (w, a, b, op, t))
// Forms: VK  Load var, Push constant, operator       VV  Load var, Load var, operator
//        SK  Push constant, operator (stack top)     SV  Load var, operator (stack top)
//        SS  operator (both operands on the stack)
// A J form also takes the JumpIfFalse / JumpIfTrue that follows a comparison, an S form the
// Store of an arithmetic result into a variable.
#define BASIC_FUSED_ARITH(X, b)                          \
    BASIC_FORM(X, VK_##b, Whole, Var, Const, b, Push)    \
    BASIC_FORM(X, VV_##b, Whole, Var, Var, b, Push)      \
    BASIC_FORM(X, SK_##b, Whole, Stack, Const, b, Push)  \
    BASIC_FORM(X, SV_##b, Whole, Stack, Var, b, Push)
#define BASIC_FUSED_JUMP(X, b)                           \
    BASIC_FORM(X, VKJ_##b, Whole, Var, Const, b, Jump)   \
    BASIC_FORM(X, VVJ_##b, Whole, Var, Var, b, Jump)     \
    BASIC_FORM(X, SKJ_##b, Whole, Stack, Const, b, Jump) \
    BASIC_FORM(X, SVJ_##b, Whole, Stack, Var, b, Jump)   \
    BASIC_FORM(X, SSJ_##b, Whole, Stack, Stack, b, Jump)
#define BASIC_FUSED_STORE(X, b)                           \
    BASIC_FORM(X, VKS_##b, Whole, Var, Const, b, Store)   \
    BASIC_FORM(X, VVS_##b, Whole, Var, Var, b, Store)     \
    BASIC_FORM(X, SKS_##b, Whole, Stack, Const, b, Store) \
    BASIC_FORM(X, SVS_##b, Whole, Stack, Var, b, Store)   \
    BASIC_FORM(X, SSS_##b, Whole, Stack, Stack, b, Store)
#define BASIC_FUSED_ARITHMETIC(M, X) M(X, Add) M(X, Sub) M(X, Mul) M(X, Mod) M(X, IntDiv)
#define BASIC_FUSED_COMPARES(M, X) M(X, Eq) M(X, Ne) M(X, Lt) M(X, Le) M(X, Gt) M(X, Ge)
// The operators with fused forms: the arithmetic ones, then the comparisons.
#define BASIC_FUSED_OPS(M, X) BASIC_FUSED_ARITHMETIC(M, X) BASIC_FUSED_COMPARES(M, X)
#define BASIC_FUSED_FORMS(X)                    \
    BASIC_FUSED_OPS(BASIC_FUSED_ARITH, X)       \
    BASIC_FUSED_COMPARES(BASIC_FUSED_JUMP, X)   \
    BASIC_FUSED_ARITHMETIC(BASIC_FUSED_STORE, X)
#define BASIC_FUSED_OPCODES(X)                                                                                    \
    BASIC_FUSED_FORMS(X)                                                                                          \
    X(V_LoadElem1, 6, (0), Work, Hot, -1, -1)   /* Load var, LoadElem array 1: a(i) */                           \
    X(VKAdd_LoadElem1, 9, (0), Work, Hot, -1, -1) /* Load var, Push constant, Add, LoadElem array 1: a(i + k) */ \
    X(VK_StoreElem1, 8, (0), Work, Hot, -1, -1) /* Load var, Push constant, StoreElem array 1: a(i) = k */       \
    X(V_StoreElem1, 6, (0), Work, Hot, -1, -1)  /* Load var, StoreElem array 1: a(index on the stack) = v */

// Typed forms of fused runs and of single instructions, also written by the quickening
// pass: where every variable of the run is declared Long (L), Integer (I) or Double (D, below) and a constant
// has that width (a Long run takes either), VBA's rules fix the result's type (Long + Long
// is Long, with its overflow check), so the handler reads the variables' payloads without
// dispatching on their tags. A guard on the variable's cell (a typed cell, or a reference
// to one) sends anything else down the untyped path, as an operand of another kind does.
#define BASIC_FORM_WIDTH_L Long
#define BASIC_FORM_WIDTH_I Integer
#define BASIC_FORM_WIDTH_D Double
#define BASIC_TYPED_ARITH(X, w, b)                                       \
    BASIC_FORM(X, w##VK_##b, BASIC_FORM_WIDTH_##w, Var, Const, b, Push) \
    BASIC_FORM(X, w##VV_##b, BASIC_FORM_WIDTH_##w, Var, Var, b, Push)
#define BASIC_TYPED_JUMP(X, w, b)                                         \
    BASIC_FORM(X, w##VKJ_##b, BASIC_FORM_WIDTH_##w, Var, Const, b, Jump) \
    BASIC_FORM(X, w##VVJ_##b, BASIC_FORM_WIDTH_##w, Var, Var, b, Jump)
#define BASIC_TYPED_STORE(X, w, b)                                         \
    BASIC_FORM(X, w##VKS_##b, BASIC_FORM_WIDTH_##w, Var, Const, b, Store) \
    BASIC_FORM(X, w##VVS_##b, BASIC_FORM_WIDTH_##w, Var, Var, b, Store)
#define BASIC_TYPED_ARITH_L(X, b) BASIC_TYPED_ARITH(X, L, b)
#define BASIC_TYPED_JUMP_L(X, b) BASIC_TYPED_JUMP(X, L, b)
#define BASIC_TYPED_STORE_L(X, b) BASIC_TYPED_STORE(X, L, b)
#define BASIC_TYPED_ARITH_I(X, b) BASIC_TYPED_ARITH(X, I, b)
#define BASIC_TYPED_JUMP_I(X, b) BASIC_TYPED_JUMP(X, I, b)
#define BASIC_TYPED_STORE_I(X, b) BASIC_TYPED_STORE(X, I, b)
// Long forms whose operands include the stack's top: the quickening pass follows the types
// of the values a statement pushes (typed variables, constants, typed results, calls of
// Long functions) and chooses them where both operands are Long; the guard there is the
// top cell's tag (a Long that did not come from a Variant).
#define BASIC_TYPED_STACK_ARITH(X, b)                    \
    BASIC_FORM(X, LSK_##b, Long, Stack, Const, b, Push) \
    BASIC_FORM(X, LSV_##b, Long, Stack, Var, b, Push)   \
    BASIC_FORM(X, LSS_##b, Long, Stack, Stack, b, Push)
#define BASIC_TYPED_STACK_JUMP(X, b)                      \
    BASIC_FORM(X, LSKJ_##b, Long, Stack, Const, b, Jump) \
    BASIC_FORM(X, LSVJ_##b, Long, Stack, Var, b, Jump)   \
    BASIC_FORM(X, LSSJ_##b, Long, Stack, Stack, b, Jump)
#define BASIC_TYPED_STACK_STORE(X, b)                      \
    BASIC_FORM(X, LSKS_##b, Long, Stack, Const, b, Store) \
    BASIC_FORM(X, LSVS_##b, Long, Stack, Var, b, Store)   \
    BASIC_FORM(X, LSSS_##b, Long, Stack, Stack, b, Store)
// Double forms: a Double variable with a Double variable or a whole-number constant is
// Double, its overflow the result's leaving the finite range; addition, subtraction,
// multiplication and the comparisons (Mod and \ of Doubles go through Long: untyped).
#define BASIC_DOUBLE_ARITHMETIC(M, X) M(X, Add) M(X, Sub) M(X, Mul)
#define BASIC_DOUBLE_OPS(M, X) BASIC_DOUBLE_ARITHMETIC(M, X) BASIC_FUSED_COMPARES(M, X)
#define BASIC_TYPED_ARITH_D(X, b) BASIC_TYPED_ARITH(X, D, b)
#define BASIC_TYPED_JUMP_D(X, b) BASIC_TYPED_JUMP(X, D, b)
#define BASIC_TYPED_STORE_D(X, b) BASIC_TYPED_STORE(X, D, b)
// Double forms whose operands include the stack's top: the stack model knows both operands
// are Doubles (Double variables, elements and record fields, Double constants, the Double
// answers of operators and built-ins) and the constant is a whole number (K) or a Double of
// the constant table (C, operand: its index). The guard is each cell's tag: a Double from a
// Variant computes as any Double does.
#define BASIC_DOUBLE_STACK_ARITH(X, b)                     \
    BASIC_FORM(X, DSK_##b, Double, Stack, Const, b, Push) \
    BASIC_FORM(X, DSC_##b, Double, Stack, Table, b, Push) \
    BASIC_FORM(X, DSV_##b, Double, Stack, Var, b, Push)   \
    BASIC_FORM(X, DSS_##b, Double, Stack, Stack, b, Push)
#define BASIC_DOUBLE_STACK_JUMP(X, b)                       \
    BASIC_FORM(X, DSKJ_##b, Double, Stack, Const, b, Jump) \
    BASIC_FORM(X, DSCJ_##b, Double, Stack, Table, b, Jump) \
    BASIC_FORM(X, DSVJ_##b, Double, Stack, Var, b, Jump)   \
    BASIC_FORM(X, DSSJ_##b, Double, Stack, Stack, b, Jump)
#define BASIC_DOUBLE_STACK_STORE(X, b)                       \
    BASIC_FORM(X, DSKS_##b, Double, Stack, Const, b, Store) \
    BASIC_FORM(X, DSCS_##b, Double, Stack, Table, b, Store) \
    BASIC_FORM(X, DSVS_##b, Double, Stack, Var, b, Store)   \
    BASIC_FORM(X, DSSS_##b, Double, Stack, Stack, b, Store)
// A comparison of two texts on the stack that a jump tests, where the stack model knows both
// are Strings (String variables, elements, fields and constants, & of them); the guard is both
// cells' tags. (Option Compare Text compiles comparisons to CmpText, never to these.)
#define BASIC_TEXT_STACK_JUMP(X, b) BASIC_FORM(X, TSSJ_##b, Text, Stack, Stack, b, Jump)
// The same of a variable and a String of the constant table (If s = "R", Case "R"): no copy
// of either pushed; the guard is the variable's tag.
#define BASIC_TEXT_VAR_JUMP(X, b) BASIC_FORM(X, TVCJ_##b, Text, Var, Table, b, Jump)
#define BASIC_TYPED_FORMS(X)                                \
    BASIC_FUSED_COMPARES(BASIC_TEXT_STACK_JUMP, X)          \
    BASIC_FUSED_COMPARES(BASIC_TEXT_VAR_JUMP, X)            \
    BASIC_DOUBLE_OPS(BASIC_DOUBLE_STACK_ARITH, X)           \
    BASIC_FUSED_COMPARES(BASIC_DOUBLE_STACK_JUMP, X)        \
    BASIC_DOUBLE_ARITHMETIC(BASIC_DOUBLE_STACK_STORE, X)    \
    BASIC_FUSED_OPS(BASIC_TYPED_STACK_ARITH, X)             \
    BASIC_FUSED_COMPARES(BASIC_TYPED_STACK_JUMP, X)         \
    BASIC_FUSED_ARITHMETIC(BASIC_TYPED_STACK_STORE, X)      \
    BASIC_FUSED_OPS(BASIC_TYPED_ARITH_L, X)                 \
    BASIC_FUSED_COMPARES(BASIC_TYPED_JUMP_L, X)             \
    BASIC_FUSED_ARITHMETIC(BASIC_TYPED_STORE_L, X)          \
    BASIC_FUSED_OPS(BASIC_TYPED_ARITH_I, X)                 \
    BASIC_FUSED_COMPARES(BASIC_TYPED_JUMP_I, X)             \
    BASIC_FUSED_ARITHMETIC(BASIC_TYPED_STORE_I, X)          \
    BASIC_DOUBLE_OPS(BASIC_TYPED_ARITH_D, X)                \
    BASIC_FUSED_COMPARES(BASIC_TYPED_JUMP_D, X)             \
    BASIC_DOUBLE_ARITHMETIC(BASIC_TYPED_STORE_D, X)
#define BASIC_TYPED_OPCODES(X)                                                                             \
    BASIC_TYPED_FORMS(X)                                                                                   \
    X(LLoad, 2, (1), Work, Hot, -1, -1)         /* Load of a Long variable */                              \
    X(LStore, 2, (-1), Tidy, Hot, -1, -1)       /* Store into a Long variable */                           \
    X(LVS, 5, (0), Work, Hot, -1, -1)           /* Load a Long variable, Store a Long one */               \
    X(LForNext, 4, (0), Work, Hot, -1, -1)      /* ForNext over a Long counter */                          \
    X(LForNext1, 4, (0), Work, Hot, -1, -1)     /* LForNext of a loop without a Step (or Step 1) */        \
    X(LSkipLoad, 2, (0), Work, Hot, -1, -1)     /* a Load of a Long variable that LAccAdd/LAccMul read */  \
    X(LAccAdd, 3, (0), Work, Hot, -1, -1)       /* v = v + x: Add, Store v, with v's Load skipped */       \
    X(LAccMul, 3, (0), Work, Hot, -1, -1)       /* v = v * x likewise */                                   \
    X(LV_LoadElem1, 6, (0), Work, Hot, -1, -1)  /* V_LoadElem1 with a Long or Integer index variable */    \
    X(LVKAdd_LoadElem1, 9, (0), Work, Hot, -1, -1) /* VKAdd_LoadElem1 with a Long index variable */        \
    X(LVK_StoreElem1, 8, (0), Work, Hot, -1, -1) /* VK_StoreElem1 with a Long or Integer index variable */ \
    X(LV_StoreElem1, 6, (0), Work, Hot, -1, -1) /* V_StoreElem1 with a Long value variable */              \
    X(LStoreElem1, 3, (-2), Tidy, Hot, -1, -1)  /* StoreElem into a Long array, one index */               \
    X(LLoadElem1, 3, (0), Work, Hot, -1, -1)    /* LoadElem of a Long array, one index */  \
    X(CallFixed, 2, (1, -1, 1), Work, Hot, -1, -1) /* Call of a procedure whose frame holds only numbers */ \
    X(ReturnFixed, 0, (0), Work, Hot, -1, -1)   /* Return of such a procedure */                          \
    X(V_ElemField, 8, (0), Work, Hot, -1, -1)   /* Load var, LoadElem array 1, GetField k: a(i).f of records */ \
    X(V_ElemField2, 10, (0), Work, Hot, -1, -1) /* V_ElemField, GetField k2: a(i).f.g, no copy of a(i).f */   \
    /* Load var, RefElem array 1, FieldRef k (, FieldRef k2): a(i).f = ... (a(i).f.g = ...) where only the */ \
    /* statement's StoreRef takes the reference, after nothing that could move the cell: the field's cell */ \
    /* itself, no reference object made */                                                               \
    X(V_ElemFieldRef, 8, (0), Work, Hot, -1, -1)                                                          \
    X(V_ElemFieldRef2, 10, (0), Work, Hot, -1, -1)                                                        \
    X(AndJ, 2, (0), Work, Hot, -1, -1)          /* And of two Booleans only tested: And, JumpIfFalse/True */ \
    X(OrJ, 2, (0), Work, Hot, -1, -1)           /* Or likewise (both operands were computed before it) */

enum class Op : int32_t {
#define BASIC_OP_ENUM(name, ...) name,
    BASIC_OPCODES(BASIC_OP_ENUM)
    BASIC_FUSED_OPCODES(BASIC_OP_ENUM)
    BASIC_TYPED_OPCODES(BASIC_OP_ENUM)
#undef BASIC_OP_ENUM
    Count_
};

constexpr Op kFirstFused = Op::VK_Add;

enum class OpKind : uint8_t { Work, Tidy };

struct OpInfo {
    const char* name;
    int8_t operands;
    // The stack effect: effect + scale * operand `of` (scale 0: just effect).
    int8_t effect, scale, of;
    OpKind kind;
    bool hot;
    int8_t jump;  // the operand that is a code offset, or -1
    int8_t row;   // the row in the fused forms' tables, or -1
};

#define BASIC_OP_EFFECT(...) BASIC_OP_EFFECT_(__VA_ARGS__, 0, 0)
#define BASIC_OP_EFFECT_(n, k, i, ...) n, k, i
#define BASIC_OP_HOT_Hot true
#define BASIC_OP_HOT_Cold false
#define BASIC_OP_INFO(name, operands, effect, kind, hot, jump, row, ...) \
    {#name, operands, BASIC_OP_EFFECT effect, OpKind::kind, BASIC_OP_HOT_##hot, jump, row},
inline constexpr OpInfo kOpInfo[] = {
    BASIC_OPCODES(BASIC_OP_INFO)
    BASIC_FUSED_OPCODES(BASIC_OP_INFO)
    BASIC_TYPED_OPCODES(BASIC_OP_INFO)
};
#undef BASIC_OP_INFO
#undef BASIC_OP_EFFECT
#undef BASIC_OP_EFFECT_
#undef BASIC_OP_HOT_Hot
#undef BASIC_OP_HOT_Cold
static_assert(sizeof(kOpInfo) / sizeof(kOpInfo[0]) == static_cast<size_t>(Op::Count_), "one row per instruction");

constexpr const OpInfo& Info(Op op) { return kOpInfo[static_cast<int>(op)]; }
constexpr int Operands(Op op) { return Info(op).operands; }
// The cells an instruction with operands o pushes (negative: pops) in all.
constexpr int StackEffect(Op op, const int32_t* o) {
    const OpInfo& i = Info(op);
    return i.scale ? i.effect + i.scale * o[i.of] : i.effect;
}
// The word of a jump instruction at `at` that holds its target.
constexpr int JumpWord(Op op, int at) { return at + 1 + Info(op).jump; }

}  // namespace basic
