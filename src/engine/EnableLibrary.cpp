/*
 * Loads the interpreter library at run time and forwards calls to the functions it exports.
 * LoadEngineLibrary fills one table of function pointers, shared by the whole module, and each
 * forwarding function passes its arguments through CallEntry, which answers 1 when the pointer is
 * null. The lists of names below drive both the table's fields and the lookups, so a new entry
 * point is added to a list and gets a forwarding function. The Has... functions tell callers which
 * optional features are complete. Until a load succeeds, and again after UnloadEngineLibrary, the
 * forwarding functions do nothing but answer 1.
 */
#include "src/engine/EnableLibrary.h"

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"

namespace enable {
namespace {

// The entry points in the order they are looked up.
#define ENABLE_ENTRY_POINTS(X)                                   \
    X(enaCreateContextA)                                         \
    X(enaAddFileA)                                               \
    X(enaAppendTextA)                                            \
    X(enaCompile)                                                \
    X(enaSetGlobalIntegerVarA)                                   \
    X(enaSetGlobalLongVarA)                                      \
    X(enaSetGlobalStringVarA)                                    \
    X(enaExecute)                                                \
    X(enaCallFunctionA)                                          \
    X(enaGetGlobalIntegerVarA)                                   \
    X(enaGetGlobalLongVarA)                                      \
    X(enaGetGlobalStringVarA)                                    \
    X(enaFreeContext)                                            \
    X(enaVersion)                                                \
    X(enaRegisterCallbackA)                                      \
    X(enaRegisterGetProcAddrCallbackA)                           \
    X(enaRegisterOutputCallbackA)                                \
    X(enaDebugStep)                                              \
    X(enaDebugStepInto)                                          \
    X(enaGetVarValueStringA)

// The debugger's view of a paused script: looked up after the twenty, bound when the
// library has them (a library without them works as before).
#define ENABLE_DEBUG_VIEW_ENTRY_POINTS(X) \
    X(enaGetCallDepth)                    \
    X(enaGetCallFrameA)                   \
    X(enaGetVarCountA)                    \
    X(enaGetVarA)                         \
    X(enaGetFrameVarValueStringA)

// Break mode, breakpoints, Go at full speed and the statement table: bound together when
// the library has them all.
#define ENABLE_BREAK_MODE_ENTRY_POINTS(X) \
    X(enaGetStopInfoA)                    \
    X(enaDebugRun)                        \
    X(enaSetBreakpointA)                  \
    X(enaClearBreakpoints)                \
    X(enaGetLineInfo)

// Error and data breakpoints: each bound when the library has it.
#define ENABLE_DEBUG_BREAKS_ENTRY_POINTS(X) \
    X(enaSetErrorBreaksA)                   \
    X(enaSetDataBreakA)                     \
    X(enaClearDataBreaks)                   \
    X(enaGetDataBreakStopA)

// The Immediate console: bound together when the library has both.
#define ENABLE_CONSOLE_ENTRY_POINTS(X) \
    X(enaDebugConsoleA)                \
    X(enaDebugAssignA)

// Set next statement, run to cursor, function breakpoints and restart frame: bound
// together when the library has them all.
#define ENABLE_EXECUTION_ENTRY_POINTS(X) \
    X(enaSetNextLineA)                   \
    X(enaSetRunTarget)                   \
    X(enaSetFunctionBreakpointA)         \
    X(enaClearFunctionBreakpoints)       \
    X(enaRestartFrameA)

// One pointer for each listed name, null until a load finds it. Assigning a fresh TEntryPoints
// therefore unbinds everything at once, as UnloadEngineLibrary does.
struct TEntryPoints {
// Each field takes its type, calling convention included, from the function's declaration in
// Enable32.h. decltype does not evaluate its operand, so naming the function here does not make
// the module link against the library.
#define DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
    ENABLE_ENTRY_POINTS(DECLARE_ENTRY)
    ENABLE_DEBUG_VIEW_ENTRY_POINTS(DECLARE_ENTRY)
    ENABLE_BREAK_MODE_ENTRY_POINTS(DECLARE_ENTRY)
    ENABLE_DEBUG_BREAKS_ENTRY_POINTS(DECLARE_ENTRY)
    ENABLE_CONSOLE_ENTRY_POINTS(DECLARE_ENTRY)
    ENABLE_EXECUTION_ENTRY_POINTS(DECLARE_ENTRY)
#undef DECLARE_ENTRY
};

// Must stay non-zero: callers take 0 as success, so a missing entry point reads as a refusal.
constexpr int32_t MissingResult = 1;

// A static inside a function is built on first use, so a caller running during static
// initialisation still finds it constructed. The same holds for Entries.
os::TLoadedModule& Library() {
    static os::TLoadedModule library;
    return library;
}

TEntryPoints& Entries() {
    static TEntryPoints entries;
    return entries;
}

// Without an entry the arguments are dropped and the output parameters are not written, so callers
// must set their own starting values. For example, GetCallDepth with no library answers 1 and
// leaves depth as it was.
template <class F, class... A>
int32_t CallEntry(F entry, A... args) {
    return entry ? entry(args...) : MissingResult;
}

}  // namespace

std::string EngineLibraryPath() {
    // The two parts are joined with no separator between them, so the folder has to bring its own.
    return os::ModuleFolder(os::ThisModule()) + os::SharedLibraryFileName("ENABLE32");
}

void LoadEngineLibrary() { LoadEngineLibrary(EngineLibraryPath()); }

void LoadEngineLibrary(const std::string& path) {
    // The first loaded library wins: a call with another path changes nothing until
    // UnloadEngineLibrary has run. While no handle is held, a later call tries again.
    if (Library().Handle()) return;
    Library() = os::TLoadedModule::Acquire(path);
    TEntryPoints& e = Entries();
// #name turns the listed name into the export's text, so a field and the export it is bound to
// cannot differ. Each pointer is stored on its own, even if others of its group are missing; the
// Has... tests are what make a group all or nothing.
#define LOOK_UP_ENTRY(name) e.name = reinterpret_cast<decltype(e.name)>(Library().Export(#name));
    // The table is filled in the order of the lists, the basic twenty first and the optional
    // groups after them.
    ENABLE_ENTRY_POINTS(LOOK_UP_ENTRY)
    ENABLE_DEBUG_VIEW_ENTRY_POINTS(LOOK_UP_ENTRY)
    ENABLE_BREAK_MODE_ENTRY_POINTS(LOOK_UP_ENTRY)
    ENABLE_DEBUG_BREAKS_ENTRY_POINTS(LOOK_UP_ENTRY)
    ENABLE_CONSOLE_ENTRY_POINTS(LOOK_UP_ENTRY)
    ENABLE_EXECUTION_ENTRY_POINTS(LOOK_UP_ENTRY)
#undef LOOK_UP_ENTRY
}

// Whether every entry point of one group (an ENABLE_..._ENTRY_POINTS list) was found.
#define ENTRY_FOUND(name) &&Entries().name != nullptr
// The leading true gives the first && a left operand. For the console list this becomes (true &&
// Entries().enaDebugConsoleA != nullptr && Entries().enaDebugAssignA != nullptr), so a single
// missing entry point makes the answer false.
#define GROUP_FOUND(group) (true group(ENTRY_FOUND))

bool HasDebugView() { return GROUP_FOUND(ENABLE_DEBUG_VIEW_ENTRY_POINTS); }

bool HasBreakMode() { return GROUP_FOUND(ENABLE_BREAK_MODE_ENTRY_POINTS); }

bool HasExecution() { return GROUP_FOUND(ENABLE_EXECUTION_ENTRY_POINTS); }

// After this the module is as before the first load, and LoadEngineLibrary may be called again,
// with another path if wanted.
void UnloadEngineLibrary(bool release) {
    // The pointers go first, because they lead into the library and must not outlive its release.
    Entries() = TEntryPoints{};
    // Has to come before the assignment below, which drops the held module: once abandoned, the
    // library is left loaded.
    if (!release) Library().Abandon();
    Library() = os::TLoadedModule{};
}

// Tells only that a library is held, not that its entry points were found; the optional groups
// have their own tests.
bool EngineLibraryLoaded() { return Library().Handle() != nullptr; }

// When the entry point is missing, context is not written, so the caller's handle must already
// hold a value that means none.
int32_t CreateContext(const char* name, void* instance, void* window, TEnContext* context) {
    return CallEntry(Entries().enaCreateContextA, name, instance, window, context);
}
int32_t AppendText(TEnContext context, const char* text) { return CallEntry(Entries().enaAppendTextA, context, text); }
int32_t Compile(TEnContext context) { return CallEntry(Entries().enaCompile, context); }
int32_t Execute(TEnContext context) { return CallEntry(Entries().enaExecute, context); }
int32_t FreeContext(TEnContext context) { return CallEntry(Entries().enaFreeContext, context); }
int32_t RegisterGetProcAddrCallback(TEnContext context, TEnGetProcAddrCallback callback) {
    return CallEntry(Entries().enaRegisterGetProcAddrCallbackA, context, callback);
}
int32_t RegisterOutputCallback(TEnContext context, TEnOutputCallback callback) {
    return CallEntry(Entries().enaRegisterOutputCallbackA, context, callback);
}
// The line is written by the library alone: on an answer of 1 from a missing entry point it still
// holds the line from before the step.
int32_t DebugStep(TEnContext context, void* stepData, int32_t* line) {
    return CallEntry(Entries().enaDebugStep, context, stepData, line);
}
int32_t DebugStepInto(TEnContext context, void* stepData, int32_t* line) {
    return CallEntry(Entries().enaDebugStepInto, context, stepData, line);
}
int32_t GetVarValueString(TEnContext context, const char* name, char* buffer, int32_t size) {
    return CallEntry(Entries().enaGetVarValueStringA, context, name, buffer, size);
}

// The five calls of the debugger's view start here. Each one checks only its own pointer, so
// HasDebugView is the test to make before relying on them together.
int32_t GetCallDepth(TEnContext context, int32_t* depth) { return CallEntry(Entries().enaGetCallDepth, context, depth); }
int32_t GetCallFrame(TEnContext context, int32_t frame, char* name, int32_t size, int32_t* line) {
    return CallEntry(Entries().enaGetCallFrameA, context, frame, name, size, line);
}
int32_t GetVarCount(TEnContext context, int32_t frame, const char* parent, int32_t* count) {
    return CallEntry(Entries().enaGetVarCountA, context, frame, parent, count);
}
int32_t GetVar(TEnContext context, int32_t frame, const char* parent, int32_t index, char* name, int32_t nameSize,
               char* typeName, int32_t typeSize, char* value, int32_t valueSize, int32_t* children) {
    return CallEntry(Entries().enaGetVarA, context, frame, parent, index, name, nameSize, typeName, typeSize, value,
                     valueSize, children);
}
int32_t GetFrameVarValueString(TEnContext context, int32_t frame, const char* name, char* buffer, int32_t size) {
    return CallEntry(Entries().enaGetFrameVarValueStringA, context, frame, name, buffer, size);
}

// The info structure goes to the library as the caller prepared it, and stays that way when the
// entry point is missing.
int32_t GetStopInfo(TEnContext context, TEnStopInfo* info) { return CallEntry(Entries().enaGetStopInfoA, context, info); }
int32_t DebugRun(TEnContext context, int32_t sliceMicroseconds, int32_t* line) {
    return CallEntry(Entries().enaDebugRun, context, sliceMicroseconds, line);
}
// With the entry point missing, message is not written either. A caller that shows it must clear
// the buffer first.
int32_t SetBreakpoint(TEnContext context, int32_t line, const char* condition, const char* hitCondition, char* message,
                      int32_t size) {
    return CallEntry(Entries().enaSetBreakpointA, context, line, condition, hitCondition, message, size);
}
int32_t ClearBreakpoints(TEnContext context) { return CallEntry(Entries().enaClearBreakpoints, context); }
int32_t GetLineInfo(TEnContext context, int32_t line, int32_t* canStop, int32_t* next) {
    return CallEntry(Entries().enaGetLineInfo, context, line, canStop, next);
}

bool HasConsole() { return GROUP_FOUND(ENABLE_CONSOLE_ENTRY_POINTS); }

// Error breaks need just this one entry point, so they are tested apart from the data breaks
// although both stand in the same list.
bool HasErrorBreaks() { return Entries().enaSetErrorBreaksA != nullptr; }

int32_t SetErrorBreaks(TEnContext context, int32_t all, const char* allCondition, int32_t unhandled,
                       const char* unhandledCondition, char* message, int32_t size) {
    return CallEntry(Entries().enaSetErrorBreaksA, context, all, allCondition, unhandled, unhandledCondition, message,
                     size);
}

// Data breaks count as present only when they can be set, cleared and read back. A library with
// enaSetErrorBreaksA but no enaClearDataBreaks has error breaks and no data breaks.
bool HasDataBreaks() {
    const TEntryPoints& e = Entries();
    return e.enaSetDataBreakA && e.enaClearDataBreaks && e.enaGetDataBreakStopA;
}

// Flags cross this boundary as int32_t: the wrapper turns its bool into 1 or 0 before calling.
int32_t SetDataBreak(TEnContext context, int32_t frame, const char* expression, int32_t becomesTrue,
                     const char* condition, const char* hitCondition, int32_t* id, char* message, int32_t size) {
    return CallEntry(Entries().enaSetDataBreakA, context, frame, expression, becomesTrue, condition, hitCondition, id,
                     message, size);
}

int32_t ClearDataBreaks(TEnContext context) { return CallEntry(Entries().enaClearDataBreaks, context); }

// Each of the three texts has its own size, since the buffers differ: TEnable::DataStop passes 256
// bytes for the expression and 1024 for each value.
int32_t GetDataBreakStop(TEnContext context, int32_t* id, char* expression, int32_t expressionSize, char* before,
                         int32_t beforeSize, char* after, int32_t afterSize) {
    return CallEntry(Entries().enaGetDataBreakStopA, context, id, expression, expressionSize, before, beforeSize, after,
                     afterSize);
}

// The value and the message have separate buffers, and hasValue tells an expression's empty value
// from no value at all.
int32_t DebugConsole(TEnContext context, int32_t frame, const char* text, int32_t mode, char* value, int32_t valueSize,
                     int32_t* hasValue, char* message, int32_t messageSize) {
    return CallEntry(Entries().enaDebugConsoleA, context, frame, text, mode, value, valueSize, hasValue, message,
                     messageSize);
}
int32_t DebugAssign(TEnContext context, int32_t frame, const char* place, const char* valueText, char* value,
                    int32_t valueSize, char* message, int32_t messageSize) {
    return CallEntry(Entries().enaDebugAssignA, context, frame, place, valueText, value, valueSize, message, messageSize);
}

// A testOnly of 1 asks whether the jump is possible without making it; TEnable::SetNextLine then
// leaves its current line alone.
int32_t SetNextLine(TEnContext context, int32_t line, int32_t testOnly, char* message, int32_t size) {
    return CallEntry(Entries().enaSetNextLineA, context, line, testOnly, message, size);
}
int32_t SetRunTarget(TEnContext context, int32_t line) { return CallEntry(Entries().enaSetRunTarget, context, line); }
int32_t SetFunctionBreakpoint(TEnContext context, const char* name, const char* condition, const char* hitCondition,
                              int32_t* line, char* message, int32_t size) {
    return CallEntry(Entries().enaSetFunctionBreakpointA, context, name, condition, hitCondition, line, message, size);
}
int32_t ClearFunctionBreakpoints(TEnContext context) {
    return CallEntry(Entries().enaClearFunctionBreakpoints, context);
}
// The answer and the message are all that come back; the new position has to be fetched
// separately, which TEnable::RestartFrame leaves to Moved.
int32_t RestartFrame(TEnContext context, int32_t frame, char* message, int32_t size) {
    return CallEntry(Entries().enaRestartFrameA, context, frame, message, size);
}

}  // namespace enable
