/*
 * Keeps a sorted table of process names and runs the routine registered under a name when the host
 * launches it or asks for its state. Registration and lookup bisect with the same case-blind
 * comparison, and the table is only searchable while both agree. Exceptions stop here: a failed
 * launch goes to the one installed reporter and answers 0, while a failed state query is swallowed
 * and the outputs are still written.
 */
#include "src/server/RT_ClientServerInterface.h"

#include <algorithm>
#include <exception>

#include "include/ComPtr.h"
#include "platform/os/OsText.h"
#include "src/host/CatchAll.h"

namespace {

EscapedErrorReporter ErrorReporter = nullptr;

void ReportEscapedError(const char* message) {
    // The reporter is guarded too, because an exception thrown while showing an error would
    // otherwise reach the host.
    if (ErrorReporter) CatchAll([&] { ErrorReporter(message); });
}

bool NameBefore(const std::pair<std::string, std::unique_ptr<TCommandHandler>>& entry, const std::string& name) {
    return os::CompareTextNoCase(entry.first, name) < 0;
}

}  // namespace

void SetEscapedErrorReporter(EscapedErrorReporter reporter) { ErrorReporter = reporter; }

void TCommandLauncher::RegisterCommand(const std::string& name, CommandHandler handler,
                                       CommandStateHandler stateHandler) {
    AddCommand(name, std::make_unique<TCommandHandler>(TCommandHandler{std::move(handler), std::move(stateHandler), {}}));
}

void TCommandLauncher::RegisterReplyCommand(const std::string& name, CommandReplyHandler handler) {
    AddCommand(name, std::make_unique<TCommandHandler>(TCommandHandler{{}, {}, std::move(handler)}));
}

void TCommandLauncher::AddCommand(const std::string& name, std::unique_ptr<TCommandHandler> record) {
    // The first name not below the new one is both where an equal name would stand and where a new
    // one keeps the order.
    auto place = std::lower_bound(Commands.begin(), Commands.end(), name, NameBefore);
    if (place != Commands.end() && os::CompareTextNoCase(place->first, name) == 0) return;
    Commands.emplace(place, name, std::move(record));
}

const TCommandHandler* TCommandLauncher::FindCommand(const char* processName) const {
    // A null name is looked up as an empty one, since std::string cannot be built from a null
    // pointer.
    const std::string name = processName ? processName : "";
    auto place = std::lower_bound(Commands.begin(), Commands.end(), name, NameBefore);
    if (place == Commands.end() || os::CompareTextNoCase(place->first, name) != 0) return nullptr;
    return place->second.get();
}

int32_t MS_STDCALL TCommandLauncher::LaunchCommand(const char* processName, const char* parameters,
                                                   int32_t capacity, IInterface* view) {
    try {
        const TCommandHandler* command = FindCommand(processName);
        if (!command || (!command->Handler && !command->ReplyHandler)) return 0;
        // Holds a reference for the length of the call, so the view survives a handler that
        // releases it.
        const auto heldView = TComPtr<IInterface>::Share(view);
        if (command->ReplyHandler) {
            // The host's parameter text is its own writable buffer of capacity bytes.
            if (!parameters || capacity <= 0) return 0;
            command->ReplyHandler(view, const_cast<char*>(parameters), capacity);
            return 1;
        }
        command->Handler(view, parameters ? parameters : "");
        return 1;
    } catch (const std::exception& error) {
        ReportEscapedError(error.what());
    } catch (...) {
        ReportEscapedError("Unknown error");
    }
    return 0;
}

void MS_STDCALL TCommandLauncher::GetCommandState(const char* processName, const char* parameters, IInterface* view,
                                                  int32_t* state1, int32_t* state2, int32_t* state3, bool* flag1,
                                                  bool* flag2) {
    // These defaults are what the caller gets for an unknown name or a process without a state
    // routine.
    int32_t s1 = -1, s2 = 0, s3 = -1;
    bool f1 = false, f2 = false;
    CatchAll([&] {
        const TCommandHandler* command = FindCommand(processName);
        if (command && command->StateHandler) command->StateHandler(view, parameters ? parameters : "", s1, s2, s3, f1, f2);
    });
    if (state1) *state1 = s1;
    if (state2) *state2 = s2;
    if (state3) *state3 = s3;
    if (flag1) *flag1 = f1;
    if (flag2) *flag2 = f2;
}
