/*
 * Wraps a context of the script interpreter library: opens it, feeds it source, compiles, runs or
 * steps it, and reads its variables and stop position. Opening creates the context, enters its
 * handle in a shared map and registers two static callbacks, which find their wrapper again
 * through that map. A nonzero status_ makes appending, compiling and running do nothing until the
 * context is freed or opened again. Calls that may change script state take a new stamp, by which
 * readers such as the watch list tell whether their values are still current. Text answers come
 * back through fixed buffers that are terminated here before they are read.
 */
#include "src/engine/Enable.h"

#include <utility>
#include <vector>

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsMessageBox.h"
#include "platform/os/OsModules.h"
#include "src/engine/EnableLibrary.h"
#include "src/engine/EnableSource.h"

namespace {

// TEnOutputInfo's Kind of a compile error.
constexpr int16_t CompileErrorKind = 1;

// The source of state stamps: one count for every wrapper.
uint64_t NextStateStamp() {
    // The first stamp is 1. Because the count is shared, two wrappers never hold the same stamp
    // from here, so a reader that changes wrappers notices it.
    static uint64_t last = 0;
    return ++last;
}

// Context handle -> wrapper, through which a callback finds its wrapper.
std::map<TEnContext, TEnable*>& ContextList() {
    // Built on first use, so it is ready even for a wrapper that opens a context during static
    // initialization.
    static std::map<TEnContext, TEnable*> list;
    return list;
}

// The title of the plain application message box: this library's file name.
std::string ApplicationTitle() {
    // Drops the folder and the last extension: "C:\Bin\Host.dll" gives "Host", and "a.b.dll" gives
    // "a.b". A path without a slash or a dot is used as it is.
    std::string path = os::ModuleFileName(os::ThisModule());
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void ApplicationMessageBox(const std::string& text) {
    os::ShowSystemMessageBox(nullptr, text, ApplicationTitle(), os::MbOk);
}

}  // namespace

// Only stores the owner, which may be null; no context exists until OpenContext.
TEnable::TEnable(TConstructKey, TEnableOwner* owner) : owner_(owner) {}

// Closing also takes the wrapper out of the context map, so no later callback can reach a
// destroyed object. An exception leaving a destructor would end the program.
TEnable::~TEnable() {
    try {
        CloseContext();
    } catch (...) {
        // A destructor reports nothing further; the context is gone either way.
    }
}

// Uses find because the map's index operator would add a null entry for an unknown handle.
TEnable* TEnable::FindWrapper(TEnContext context) {
    auto it = ContextList().find(context);
    return it == ContextList().end() ? nullptr : it->second;
}

// Only the setting changes here. The folder is scanned in OpenSteps, so a new value takes effect
// at the next open or reopen.
void TEnable::SetAutoIncludeDir(const std::string& value) {
    autoIncludeDir_ = value;
    autoInclude_ = !value.empty();
}

// The owner's window, when there is one, wins over the argument. The cut name and the chosen
// window are kept for ReopenContext.
void TEnable::OpenContext(const std::string& contextName, void* windowHandle) {
    status_ = 0;
    currentLine_ = 1;
    contextName_ = contextName.substr(0, enable::ContextNameCapacity);
    void* ownerWindow = owner_ ? owner_->OwnerWindowHandle() : nullptr;
    windowHandle_ = ownerWindow ? ownerWindow : windowHandle;
    OpenSteps();
}

// Starts again with an empty context under the same name and window. Source appended earlier is
// gone and has to be appended again, except for the option lines and auto-include files, which
// OpenSteps adds itself.
void TEnable::ReopenContext() {
    FreeContext();
    OpenSteps();
}

void TEnable::CloseContext() { FreeContext(); }

// The order matters: the callbacks need a context, DeclareFunctions needs the new function list,
// and the option lines must stand ahead of the source they govern. If creation or registration
// fails, the appends below return at once because status_ is nonzero.
void TEnable::OpenSteps() {
    CreateContext();
    RegisterCallbacks();
    ContextOpened();
    functionList_ = std::make_unique<std::map<std::string, void*>>();
    DeclareFunctions();
    if (explicitVars_) AppendText("option explicit\n");
    if (arrayBase1_) AppendText("option base 1\n");
    if (autoInclude_) {
        try {
            ScanAutoInclude();
        } catch (const std::exception& e) {
            // AddFile has set this already for a missing file, but a failure while listing the
            // folder has not. The nonzero status keeps a script with incomplete includes from
            // being compiled.
            status_ = -1;
            ReportError(e.what());
        }
    }
}

// Frees any earlier context first, so opening twice does not leak the old handle. Only a created
// context enters the map, and it must be there before a callback can find this wrapper.
void TEnable::CreateContext() {
    FreeContext();
    stateStamp_ = NextStateStamp();
    status_ = enable::CreateContext(contextName_.c_str(), os::ThisModule(), windowHandle_, &contextHandle_);
    if (status_ == 0) ContextList()[contextHandle_] = this;
}

void TEnable::FreeContext() {
    try {
        auto it = ContextList().find(contextHandle_);
        // Erases the entry only if it is this wrapper's own. This comes before the library frees
        // the context, so a callback arriving during the freeing finds no wrapper and is ignored.
        if (it != ContextList().end() && it->second == this) ContextList().erase(it);
    } catch (...) {
        ApplicationMessageBox(enable::ContextListErrorText);
    }
    functionList_.reset();
    sourceMap_.Clear();
    enable::FreeContext(contextHandle_);
    // Back to the state of a wrapper that was never opened. Clearing status_ lets a new open
    // succeed after a failure, and clearing brokenAtError_ ends the reading of values at the old
    // error.
    contextHandle_ = 0;
    status_ = 0;
    currentLine_ = 1;
    brokenAtError_ = false;
}

// A failed first registration skips the second, and its status then blocks appending and running.
void TEnable::RegisterCallbacks() {
    if (status_ == 0) status_ = enable::RegisterOutputCallback(contextHandle_, &TEnable::OutputCallback);
    if (status_ == 0) status_ = enable::RegisterGetProcAddrCallback(contextHandle_, &TEnable::GetProcAddrCallback);
}

// A missing file throws out of the loop, so the files after it are not added. After an append that
// fails without throwing, the remaining AddFile calls return -1.
void TEnable::ScanAutoInclude() {
    for (const std::string& file : enable::AutoIncludeFiles(autoIncludeDir_)) AddFile(file);
}

// A missing or unreadable file throws to the caller, while a failure inside Append is reported
// there and only gives -1.
int32_t TEnable::AddFile(const std::string& fileName) {
    if (status_ != 0) return -1;
    // As read: the directive pass cuts it into lines and ends each with CR LF.
    std::string text;
    if (!os::FileExists(fileName) || !os::ReadTextFile(fileName, text)) {
        status_ = -1;
        throw EEnableError(enable::FileNotFoundText, fileName);
    }
    return Append(text, fileName);
}

int32_t TEnable::AppendText(const std::string& text) { return Append(text, std::string()); }

// Returns the source map's answer for the added text, or -1 when nothing was added. An error in
// the directives is reported and sets status_, and the text does not reach the interpreter.
int32_t TEnable::Append(const std::string& text, const std::string& fileName) {
    if (status_ != 0) return -1;
    stateStamp_ = NextStateStamp();
    try {
        enable::TExpandedText expanded = enable::ExpandDirectives(text, enable::HostIncludeFolder());
        status_ = enable::AppendText(contextHandle_, expanded.text.c_str());
        // Only text the interpreter accepted is entered, so the map stays in step with the source
        // the context holds.
        if (status_ == 0) return sourceMap_.Add(fileName, expanded);
    } catch (const std::exception& e) {
        status_ = -1;
        ReportError(e.what());
    }
    return -1;
}

template <class Call>
void TEnable::RunEngineCall(Call call) {
    // After a failed Compile, Execute therefore does nothing, and a caller may run the two in a
    // row without checking between them.
    if (status_ != 0) return;
    // Taken before the call, so a callback that reads values while the script runs already sees
    // the new stamp.
    stateStamp_ = NextStateStamp();
    try {
        status_ = call();
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

void TEnable::Compile() {
    // OutputCallback sets this flag at the first compile error; without the reset, a second
    // compile would show none of its errors.
    compileErrorReported_ = false;
    RunEngineCall([this] { return enable::Compile(contextHandle_); });
}

void TEnable::Execute() {
    RunEngineCall([this] { return enable::Execute(contextHandle_); });
}

template <class Call>
void TEnable::RunDebugCall(Call call) {
    // RunEngineCall makes the same check, but without this one a skipped call would go on to the
    // test below and judge an old failure again.
    if (status_ != 0) return;
    RunEngineCall(call);
    // A run-time error leaves status_ nonzero, yet the variables can still be read at that point.
    // This flag tells readers such as the watch list so.
    if (status_ != 0 && HasBreakMode() && StopInfo().reason == enable::TStopReason::Error) brokenAtError_ = true;
}

// The library writes the reached line straight into currentLine_.
void TEnable::DebugStep() {
    RunDebugCall([this] { return enable::DebugStep(contextHandle_, &stepData_, &currentLine_); });
}

void TEnable::DebugStepInto() {
    RunDebugCall([this] { return enable::DebugStepInto(contextHandle_, &stepData_, &currentLine_); });
}

void TEnable::DebugRun(int32_t sliceMicroseconds) {
    // Without break mode nothing happens at all: status_, the stamp and the current line stay as
    // they were.
    if (!HasBreakMode()) return;
    RunDebugCall([this, sliceMicroseconds] { return enable::DebugRun(contextHandle_, sliceMicroseconds, &currentLine_); });
}

bool TEnable::HasBreakMode() const { return enable::HasBreakMode(); }

// Gives a default result when the library has no break mode, no context is open or the query
// fails, so callers need no check of their own.
enable::TStopInfo TEnable::StopInfo() const {
    enable::TStopInfo out;
    if (!HasBreakMode() || !contextHandle_) return out;
    TEnStopInfo info{};
    if (enable::GetStopInfo(contextHandle_, &info) != 0) return out;
    // Both texts are fixed arrays, so the last byte is set to zero before they are read as
    // strings.
    info.ErrorSource[sizeof info.ErrorSource - 1] = '\0';
    info.Description[sizeof info.Description - 1] = '\0';
    // Only known reasons are converted: the range from none to end here, function and cursor one
    // by one below. Other values leave the default reason.
    if (info.Reason >= enaStopNone && info.Reason <= enaStopEnd) out.reason = static_cast<enable::TStopReason>(info.Reason);
    if (info.Reason == enaStopFunction) out.reason = enable::TStopReason::Function;
    if (info.Reason == enaStopCursor) out.reason = enable::TStopReason::Cursor;
    out.line = info.Line;
    out.statementStart = info.StatementStart != 0;
    out.errorNumber = info.ErrorNumber;
    out.errorSource = info.ErrorSource;
    out.description = info.Description;
    return out;
}

// False with an empty message means the library was not asked. Otherwise the message holds
// whatever text the library gave, on success as well as on failure.
bool TEnable::SetBreakpoint(int32_t line, const std::string& condition, const std::string& hitCondition,
                            std::string& message) {
    message.clear();
    if (!HasBreakMode() || !Readable()) return false;
    std::vector<char> buffer(enable::VarValueBufferSize, '\0');
    const std::string shortCondition = condition.substr(0, enable::ShortStringCapacity);
    const std::string shortHit = hitCondition.substr(0, enable::ShortStringCapacity);
    const bool set = enable::SetBreakpoint(contextHandle_, line, shortCondition.c_str(), shortHit.c_str(), buffer.data(),
                                           enable::VarValueBufferSize) == 0;
    buffer.back() = '\0';
    message = buffer.data();
    return set;
}

// For a position that changed without a step or run call here: the new stamp makes watches
// evaluate again, and the line comes from the stop information. A line of 0 or less keeps the
// current one.
void TEnable::Moved() {
    stateStamp_ = NextStateStamp();
    const enable::TStopInfo info = StopInfo();
    if (info.line > 0) currentLine_ = info.line;
}

// Does not look at status_, so breakpoints can still be cleared after a run-time error.
void TEnable::ClearBreakpoints() {
    if (HasBreakMode() && contextHandle_) enable::ClearBreakpoints(contextHandle_);
}

// Both outputs get their defaults before the first check, so they are set even when the answer is
// false.
bool TEnable::LineInfo(int32_t line, bool& canStop, int32_t& next) const {
    canStop = false;
    next = -1;
    if (!HasBreakMode() || !contextHandle_) return false;
    int32_t can = 0;
    const bool known = enable::GetLineInfo(contextHandle_, line, &can, &next) == 0;
    canStop = can != 0;
    return known;
}

bool TEnable::HasConsole() const { return enable::HasConsole(); }

// An answer that is not available means the library has no console; one that is available but not
// done carries the reason in its message.
enable::TConsoleAnswer TEnable::Console(int32_t frame, const std::string& text, int32_t mode) {
    enable::TConsoleAnswer answer;
    answer.available = HasConsole();
    if (!HasConsole() || status_ != 0 || !contextHandle_) {
        answer.message = HasConsole() ? "the script is not paused" : "the interpreter library has no console";
        return answer;
    }
    // Refused instead of cut, because a shortened statement could still run and do something else:
    // "x = 100" without its last character would set 10.
    if (text.size() > enable::ConsoleTextCapacity) {
        answer.message = "a console line holds at most " + std::to_string(enable::ConsoleTextCapacity) + " characters";
        return answer;
    }
    stateStamp_ = NextStateStamp();  // what the statement changed is read afresh
    std::vector<char> value(enable::VarValueBufferSize, '\0'), message(enable::VarValueBufferSize, '\0');
    int32_t hasValue = 0;
    const std::string shortText = text.substr(0, enable::ConsoleTextCapacity);
    answer.done = enable::DebugConsole(contextHandle_, frame, shortText.c_str(), mode, value.data(),
                                       enable::VarValueBufferSize, &hasValue, message.data(),
                                       enable::VarValueBufferSize) == 0;
    value.back() = message.back() = '\0';
    // A value counts only when the statement succeeded and the library flagged one.
    answer.hasValue = answer.done && hasValue != 0;
    answer.value = value.data();
    answer.message = message.data();
    return answer;
}

enable::TConsoleAnswer TEnable::Assign(int32_t frame, const std::string& place, const std::string& valueText) {
    enable::TConsoleAnswer answer;
    answer.available = HasConsole();
    if (!HasConsole() || status_ != 0 || !contextHandle_) {
        answer.message = HasConsole() ? "the script is not paused" : "the interpreter library has no console";
        return answer;
    }
    stateStamp_ = NextStateStamp();
    std::vector<char> value(enable::VarValueBufferSize, '\0'), message(enable::VarValueBufferSize, '\0');
    const std::string shortPlace = place.substr(0, enable::ConsoleTextCapacity);
    const std::string shortValue = valueText.substr(0, enable::ConsoleTextCapacity);
    answer.done = enable::DebugAssign(contextHandle_, frame, shortPlace.c_str(), shortValue.c_str(), value.data(),
                                      enable::VarValueBufferSize, message.data(), enable::VarValueBufferSize) == 0;
    value.back() = message.back() = '\0';
    // The library has no separate flag here, so a successful assignment always counts as having a
    // value.
    answer.hasValue = answer.done;
    answer.value = value.data();
    answer.message = message.data();
    return answer;
}

// Leaves value untouched when the context cannot be read, so the caller has to start with an empty
// string, as the watch list does.
void TEnable::GetVarValueString(const std::string& name, std::string& value) {
    if (!Readable()) return;
    try {
        // Filled with zeros, so a buffer the library does not write reads as empty text, which the
        // watch list shows as "(Undefined)".
        std::vector<char> buffer(enable::VarValueBufferSize, '\0');
        std::string shortName = name.substr(0, enable::ShortStringCapacity);
        enable::GetVarValueString(contextHandle_, shortName.c_str(), buffer.data(), enable::VarValueBufferSize);
        buffer.back() = '\0';
        value = buffer.data();
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

bool TEnable::HasDebugView() const { return enable::HasDebugView(); }

// Every failure gives 0, so a caller cannot tell an unreadable context from an empty call stack.
int32_t TEnable::CallDepth() const {
    int32_t depth = 0;
    if (!Readable() || !HasDebugView() || enable::GetCallDepth(contextHandle_, &depth) != 0) return 0;
    return depth;
}

bool TEnable::CallFrame(int32_t frame, std::string& procedure, int32_t& line) const {
    procedure.clear();
    line = 0;
    if (!Readable() || !HasDebugView()) return false;
    // One byte more than the longest name, for the terminator; the size passed to the library
    // includes it.
    std::vector<char> name(enable::ShortStringCapacity + 1, '\0');
    if (enable::GetCallFrame(contextHandle_, frame, name.data(), static_cast<int32_t>(name.size()), &line) != 0)
        return false;
    name.back() = '\0';
    procedure = name.data();
    return true;
}

// Var cuts the parent in the same way, so the count and the items are asked for the same place.
bool TEnable::VarCount(int32_t frame, const std::string& parent, int32_t& count) const {
    count = 0;
    if (!Readable() || !HasDebugView()) return false;
    const std::string shortParent = parent.substr(0, enable::ShortStringCapacity);
    return enable::GetVarCount(contextHandle_, frame, shortParent.c_str(), &count) == 0;
}

// The item is reset first, and its name, type and value are filled only on success.
bool TEnable::Var(int32_t frame, const std::string& parent, int32_t index, enable::TVarItem& item) const {
    item = enable::TVarItem();
    if (!Readable() || !HasDebugView()) return false;
    const std::string shortParent = parent.substr(0, enable::ShortStringCapacity);
    std::vector<char> name(enable::ShortStringCapacity + 1, '\0'), type(enable::ShortStringCapacity + 1, '\0'),
        value(enable::VarValueBufferSize, '\0');
    if (enable::GetVar(contextHandle_, frame, shortParent.c_str(), index, name.data(), static_cast<int32_t>(name.size()),
                       type.data(), static_cast<int32_t>(type.size()), value.data(),
                       static_cast<int32_t>(value.size()), &item.children) != 0)
        return false;
    name.back() = type.back() = value.back() = '\0';
    item.name = name.data();
    item.type = type.data();
    item.value = value.data();
    return true;
}

// Unlike GetVarValueString it clears value first. The buffer's text is handed over even when the
// answer is false, so the result has to be checked before the text is taken as a value.
bool TEnable::FrameValueString(int32_t frame, const std::string& expression, std::string& value) const {
    value.clear();
    if (!Readable() || !HasDebugView()) return false;
    std::vector<char> buffer(enable::VarValueBufferSize, '\0');
    const std::string shortName = expression.substr(0, enable::ShortStringCapacity);
    const bool known = enable::GetFrameVarValueString(contextHandle_, frame, shortName.c_str(), buffer.data(),
                                                      enable::VarValueBufferSize) == 0;
    buffer.back() = '\0';
    value = buffer.data();
    return known;
}

void TEnable::ReportError(const std::string& text) { ApplicationMessageBox(enable::ErrorBoxPrefix + text); }

void TEnable::ReportPrint(const std::string& text) { ApplicationMessageBox(enable::PrintBoxPrefix + text); }

void TEnable::ReportPrintEx(const char* text) {
    // Building a std::string from a null pointer is undefined, so a null text prints the prefix
    // alone.
    ApplicationMessageBox(std::string(enable::PrintExBoxPrefix) + (text ? text : ""));
}

int32_t MS_STDCALL TEnable::OutputCallback(TEnOutputInfo* info) {
    try {
        // A null info, or a context no longer in the map, is ignored.
        TEnable* wrapper = info ? FindWrapper(info->ContextHandle) : nullptr;
        if (!wrapper) return 0;
        // Kind 0 is printed output, and every other kind is treated as an error. A handler that is
        // set replaces the message box.
        if (info->Kind == 0) {
            if (wrapper->OnPrint)
                wrapper->OnPrint(*wrapper, info->PrintText ? info->PrintText : "");
            else
                wrapper->ReportPrintEx(info->PrintText);
        } else {
            // The interpreter reports every compile error it found; the user sees the
            // first only, as one box, and its line stays the current one.
            if (info->Kind == CompileErrorKind && std::exchange(wrapper->compileErrorReported_, true)) return 0;
            wrapper->currentLine_ = info->ErrorLine;
            if (wrapper->OnError)
                wrapper->OnError(*wrapper, *info);
            else
                wrapper->ReportError(info->ErrorText ? info->ErrorText : "");
        }
    } catch (...) {
        // Nothing may cross back into the interpreter library.
    }
    return 0;
}

void* MS_STDCALL TEnable::GetProcAddrCallback(TEnContext context, const char* name) {
    try {
        TEnable* wrapper = FindWrapper(context);
        if (!wrapper || !name) return nullptr;
        // The interpreter's spelling is put in upper case and cut, so a key in functionList_ is
        // found only if it is in upper case and within that length.
        std::string upper = enable::UpperCaseAZ(std::string(name).substr(0, enable::ShortStringCapacity));
        // A handler decides alone: when it leaves the pointer null, the function list is not
        // tried.
        if (wrapper->OnFunctionCall) {
            void* functionPointer = nullptr;
            wrapper->OnFunctionCall(*wrapper, upper, functionPointer);
            return functionPointer;
        }
        // There is no list between freeing a context and the next open.
        if (!wrapper->functionList_) return nullptr;
        auto it = wrapper->functionList_->find(upper);
        return it == wrapper->functionList_->end() ? nullptr : it->second;
    } catch (...) {
        // An exception must not cross into the interpreter library, so it ends as a function that
        // was not found.
        return nullptr;
    }
}
