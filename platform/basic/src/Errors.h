// Every user-visible message of the interpreter, in one table. Run-time errors carry the
// numbers Basic programmers know (Err.Number); compile errors have number 0. A "%s" is
// filled with the name or token the message is about.
#pragma once

#include <cstdint>
#include <string>

namespace basic {

// Each row gives X an enumerator name, a Basic number and a message; code that expands the table
// supplies a three-argument macro for X. A number may repeat: FileNotFound and DllNotFound both
// have 53. Zero alone does not mark a compile error, since UserError, StepBudget and Stopped carry
// it among the run-time rows. The table is one logical line, so every row but the last ends in a
// backslash, and remarks inside must be block comments: a line comment would swallow the rows
// after it.
#define BASIC_ERRORS(X)                                                                    \
    /* run-time errors */                                                                  \
    X(ReturnWithoutGoSub, 3, "Return without GoSub")                                        \
    X(ExpressionTooComplex, 16, "Expression too complex")                                  \
    X(CantPerform, 17, "Can't perform requested operation")                                \
    X(ResumeWithoutError, 20, "Resume without error")                                       \
    X(SubNotDefined, 35, "Sub or Function not defined")                                    \
    X(BadFileNameOrNumber, 52, "Bad file name or number")                                  \
    X(FileNotFound, 53, "File not found")                                                  \
    X(BadFileMode, 54, "Bad file mode")                                                    \
    X(FileAlreadyOpen, 55, "File already open")                                            \
    X(DeviceIO, 57, "Device I/O error")                                                    \
    X(FileExists, 58, "File already exists")                                               \
    X(BadRecordLength, 59, "Bad record length")                                            \
    X(DiskFull, 61, "Disk full")                                                           \
    X(InputPastEnd, 62, "Input past end of file")                                          \
    X(BadRecordNumber, 63, "Bad record number")                                            \
    X(TooManyFiles, 67, "Too many files")                                                  \
    X(PermissionDenied, 70, "Permission denied")                                           \
    X(RenameAcrossDrives, 74, "Can't rename with different drive")                         \
    X(PathFileAccess, 75, "Path/File access error")                                        \
    X(PathNotFound, 76, "Path not found")                                                  \
    X(WithNotSet, 91, "Object variable or With block variable not set")                    \
    X(ForNotInitialized, 92, "For loop not initialized")                                   \
    X(InvalidPattern, 93, "Invalid pattern string")                                        \
    X(InvalidUseOfNull, 94, "Invalid use of Null")                                         \
    X(ArgumentNotOptional, 449, "Argument not optional")                                   \
    X(WrongArgCount, 450, "Wrong number of arguments or invalid property assignment")      \
    X(ObjectRequired, 424, "Object required")                                              \
    X(CantCreateObject, 429, "ActiveX component can't create object")                      \
    X(NamedArgMissing, 448, "Named argument not found")                                    \
    X(NoSuchMember, 438, "Object doesn't support this property or method")                 \
    X(DuplicateKey, 457, "This key is already associated with an element of this collection") \
    X(UserError, 0, "%s")           /* Err.Raise: number and text from the script */         \
    X(AppDefined, 0, "Application-defined or object-defined error")                         \
    X(InvalidCall, 5, "Invalid procedure call or argument")                                \
    X(Overflow, 6, "Overflow")                                                             \
    X(OutOfMemory, 7, "Out of memory")                                                     \
    X(SubscriptRange, 9, "Subscript out of range")                                         \
    X(ArrayLocked, 10, "This array is fixed or temporarily locked")                        \
    X(DivisionByZero, 11, "Division by zero")                                              \
    X(TypeMismatch, 13, "Type mismatch")                                                   \
    X(OutOfStringSpace, 14, "Out of string space")                                         \
    X(OutOfStack, 28, "Out of stack space")                                                \
    X(NoAppAddress, 453, "Specified host function not found: %s")                          \
    X(DllNotFound, 53, "File not found: %s")                                               \
    X(DllEntryNotFound, 453, "Can't find DLL entry point %s")                               \
    X(DllArgument, 13, "Type mismatch: %s cannot cross into a DLL")                       \
    X(DllConvention, 49, "Bad DLL calling convention: %s")                                 \
    X(DllFault, 51, "Exception in DLL function %s")                                         \
    X(NotAnArray, 13, "Type mismatch: %s is not an array")                                 \
    X(ArrayNotAllocated, 9, "Subscript out of range: array %s has no elements")            \
    X(WrongDimensions, 9, "Subscript out of range: wrong number of dimensions")            \
    X(NoMain, 35, "Sub Main not found")                                                    \
    X(NotCompiled, 0, "Program not compiled")                                              \
    X(StepBudget, 0, "Instruction budget exhausted")                                       \
    X(Stopped, 0, "Execution stopped")                                                     \
    X(Interrupted, 18, "Execution interrupted")  /* Ctrl+Break; On Error cannot trap it */   \
    X(EndInConsole, 0, "End cannot run from the console: the paused run stays as it was") \
    /* compile errors */                                                                   \
    X(Expected, 0, "Expected: %s")                                                         \
    X(ExpectedExpression, 0, "Expected: expression")                                       \
    X(UnexpectedToken, 0, "Syntax error: unexpected %s")                                   \
    X(BadCharacter, 0, "Invalid character: %s")                                            \
    X(UnterminatedString, 0, "Expected: \" (string not closed)")                            \
    X(BadNumber, 0, "Invalid number: %s")                                                  \
    X(NumberOverflow, 0, "Overflow: %s")                                                   \
    X(VariableNotDefined, 0, "Variable not defined: %s")                                   \
    X(NotDefined, 0, "Sub or Function not defined: %s")                                    \
    X(Duplicate, 0, "Duplicate declaration in current scope: %s")                          \
    X(DuplicateProc, 0, "Ambiguous name detected: %s")                                     \
    X(ConstRequired, 0, "Constant expression required")                                    \
    X(AssignToConst, 0, "Assignment to constant not permitted: %s")                        \
    X(NotAssignable, 0, "Cannot assign to %s")                                             \
    X(ArgCount, 0, "Wrong number of arguments: %s")                                        \
    X(ArgNotOptional, 0, "Argument not optional: %s")                                      \
    X(ByRefMismatch, 0, "ByRef argument type mismatch: %s")                                 \
    X(UnknownType, 0, "Unknown type: %s")                                                  \
    X(SuffixConflict, 0, "Type-declaration character does not match declared type: %s")    \
    X(DeclareCannotCross, 0, "Cannot cross into a DLL: %s (%s)")                           \
    X(NoApplication, 0, "%s is not available: scripts run without an office application's Application object (call a procedure by its name)") \
    X(DirectiveNotClosed, 0, "#If without #End If")                                        \
    X(DirectiveConstRequired, 0, "Constant expression required: %s (a directive takes literals and compiler constants)") \
    X(ModuleNameTwice, 0, "Two modules are named %s")                                      \
    X(MainTwice, 0, "Sub Main is declared in two modules: %s and %s")                      \
    X(ClassWithoutHeader, 0, "%s belongs to a class module, and this module has no VERSION ... CLASS header") \
    X(ClassWithoutName, 0, "A class module's header must be followed by its Attribute VB_Name line") \
    X(MeOutsideClass, 0, "Invalid use of Me keyword") \
    X(ClassEventShape, 0, "%s must be a Sub without parameters") \
    X(ImplementsCycle, 0, "Implements cycle: %s") \
    X(EventNotDeclared, 0, "Event not found: %s") \
    X(NotInterfaceMember, 0, "Object module needs to implement '%s' for interface '%s'") \
    X(NotAnObjectModule, 0, "Only valid in object module: %s") \
    X(NoBlock, 0, "%s without matching block")                                             \
    X(BlockNotClosed, 0, "Expected: %s (to close '%s' at line %d)")                        \
    X(ExitOutside, 0, "Exit %s not within %s")                                             \
    X(LabelNotDefined, 0, "Label not defined: %s")                                         \
    X(DuplicateLabel, 0, "Duplicate label: %s")                                            \
    X(InvalidOutsideProc, 0, "Invalid outside procedure: %s")                              \
    X(InvalidInsideProc, 0, "Invalid inside procedure: %s")                                \
    X(OptionExplicitLate, 0, "Option must come before any procedure")       \
    X(BadOptionBase, 0, "Option Base must be 0 or 1")                                      \
    X(TooManyDimensions, 0, "Too many dimensions (at most 8)")                             \
    X(TooComplex, 0, "Expression too complex")                                             \
    X(NestingTooDeep, 0, "Blocks nested too deeply")                                       \
    X(ProgramTooLarge, 0, "Program too large")                                             \
    X(FunctionNotValue, 0, "Expected Function or variable: %s")                            \
    X(NoMember, 0, "Method or data member not found: %s (in Type %s)")                     \
    X(ForVarMismatch, 0, "Invalid Next control variable reference: %s")                    \
    X(BadDate, 0, "Invalid date: %s")                                                      \
    X(NamedArgNotFound, 0, "Named argument not found: %s")                                 \
    X(UnknownClass, 0, "User-defined type not defined: %s")                                \
    X(TypeUsedEarly, 0, "Type %s must be declared before its use (its array fields take their bounds there)") \
    X(OptionButtonUngrouped, 0, "OptionButton without OptionGroup")                        \
    X(LineTooLong, 0, "Line too long (at most %s characters)")

// The values are places in the table, not Basic's numbers: ReturnWithoutGoSub is the first row and
// so has value 1, though its number is 3, and ExpressionTooComplex has value 2 and number 16. A
// row inserted in the middle shifts all those after it, so a value must not be stored or handed
// out as if it were fixed. The enum is scoped, so it does not turn into an integer by itself and a
// place is not easily mistaken for an error number.
enum class Err : uint16_t {
    // Stands outside the table, so it has no number or text there. It is 0 and comes before the
    // rows, so a value-initialised Err means success. A scoped enum cannot be tested as true or
    // false; callers compare with None, as SetGlobal does with the result of Assign.
    None = 0,
// Keeps the name of a row and drops the rest: the row for DiskFull, with 61 and its text, becomes
// just DiskFull and a comma. The comma left after the last row is allowed in an enum. The two
// unused parameters must stay because every row passes three arguments, and a fourth column would
// mean changing each macro given to BASIC_ERRORS.
#define BASIC_ERR_ENUM(name, number, text) name,
    // A new row gets its enumerator here without further edits. Names must be unique across both
    // parts of the table, or the enum does not compile. So a condition that can arise while
    // compiling and while running has two names: ExpressionTooComplex with 16 and TooComplex with
    // 0 share one text, and ArgumentNotOptional with 449 has the counterpart ArgNotOptional with
    // 0, which also takes a filler.
    BASIC_ERRORS(BASIC_ERR_ENUM)
#undef BASIC_ERR_ENUM
};

// Many errors can share one number, so the step cannot be undone: TypeMismatch, DllArgument and
// NotAnArray all have 13, and SubscriptRange, ArrayNotAllocated and WrongDimensions all have 9.
// Code that must tell such cases apart has to compare Err values before converting. For the same
// reason ErrTextOfNumber cannot bring back the exact message of an Err: 53 alone does not say
// whether a DLL or a script's file was missing.
int ErrNumber(Err e);
// The message of a run-time error number (Err.Raise without a description).
std::string ErrTextOfNumber(int number);
const char* ErrTemplate(Err e);
// The message with up to three fillers for its %s / %d places, in order.
std::string ErrText(Err e, const std::string& a = {}, const std::string& b = {}, const std::string& c = {});

}  // namespace basic
