/*
 * Fills the launcher of the "Macro" module with its processes when the module is constructed; from
 * then on the host reaches the code here by process name. Plain commands receive a read-only
 * parameter text, and most pass it to the debug controller with a fixed command code. Reply
 * commands receive the host's writable buffer and its capacity instead, and answer in that same
 * buffer. The recent expressions live as long as the module: they are created as its last
 * construction step and freed first in its destructor.
 */
#include "src/server/MacroServerModule.h"

#include "src/debugger/DebugConsole.h"
#include "src/debugger/DebugExecution.h"
#include "src/debugger/DebugInquiry.h"
#include "src/debugger/DebugObject.h"
#include "src/runtime/RunMacro.h"
#include "src/server/MacroCommands.h"
#include "src/ui/Rt_RecentExpressions.h"

namespace {

// Read once for each module, during its construction, so a routine set later has no effect on a
// module that already exists.
TProcessRegistration TestProcessRegistration = nullptr;

// A process that hands its debug command and its parameter text to the controller.
CommandHandler Debug(DebugCommand command) {
    // The command is captured by value because the closure stays in the launcher long after this
    // call has returned. The view is dropped: the controller gets only the command and the text.
    return [command](IInterface*, const char* parameters) { ExecuteDebugCommand(command, parameters); };
}

}  // namespace

void SetTestProcessRegistration(TProcessRegistration registration) { TestProcessRegistration = registration; }

TMacroServerModule::TMacroServerModule(IClient* client) : TServerModule(client, "Macro") {
    // The launcher belongs to the base class, which is complete before this body runs. It sorts
    // the names itself, so the order of the calls below matters only if a name occurs twice.
    TCommandLauncher& launcher = Launcher();
    launcher.RegisterCommand("AddWatch", Debug(DebugCommand::AddWatch));
    launcher.RegisterCommand("RemoveWatch", Debug(DebugCommand::RemoveWatch));
    launcher.RegisterCommand("RemoveAllWatch", Debug(DebugCommand::RemoveAllWatch));
    launcher.RegisterCommand("Animate", Debug(DebugCommand::Animate));
    launcher.RegisterCommand("ViewWindow", Debug(DebugCommand::ViewWindow));
    // This handler and the next two are registered directly, without the Debug wrapper, so they
    // also receive the view the process was launched on.
    launcher.RegisterCommand("ExecuteSystemCommand", &ExecuteSystemCommandHandler);
    launcher.RegisterCommand("RunDialogEditor", &RunDialogEditorHandler);
    launcher.RegisterCommand("RunMacro", &RunMacroHandler);
    launcher.RegisterCommand("Reset", Debug(DebugCommand::Reset));
    launcher.RegisterCommand("Go", Debug(DebugCommand::Go));
    launcher.RegisterCommand("Pause", Debug(DebugCommand::Pause));
    launcher.RegisterCommand("StepInto", Debug(DebugCommand::StepInto));
    launcher.RegisterCommand("StepOver", Debug(DebugCommand::StepOver));

    // Beside the table: what a debugger front of its own asks of the controller.
    launcher.RegisterReplyCommand("DebugEvaluate", [](IInterface*, char* buffer, int32_t capacity) {
        // The buffer holds the request on entry and the reply on return, so the capacity has to be
        // passed on with it to bound what is written. The other reply processes follow the same
        // pattern.
        DebugEvaluate(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugState", [](IInterface*, char* buffer, int32_t capacity) {
        DebugState(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugStack", [](IInterface*, char* buffer, int32_t capacity) {
        DebugStack(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugVariable", [](IInterface*, char* buffer, int32_t capacity) {
        DebugVariable(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugLines", [](IInterface*, char* buffer, int32_t capacity) {
        DebugLines(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugSources", [](IInterface*, char* buffer, int32_t capacity) {
        DebugSources(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugBreakpoint", [](IInterface*, char* buffer, int32_t capacity) {
        DebugBreakpoint(buffer, capacity);
    });
    // The Immediate console: runs script code in the paused frame (DebugConsole.h).
    launcher.RegisterReplyCommand("DebugConsole", [](IInterface*, char* buffer, int32_t capacity) {
        DebugConsole(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugSetValue", [](IInterface*, char* buffer, int32_t capacity) {
        DebugSetValue(buffer, capacity);
    });

    // Moving the paused run and stopping it where a front asks.
    launcher.RegisterReplyCommand("DebugJump", [](IInterface*, char* buffer, int32_t capacity) {
        DebugJump(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugRunTo", [](IInterface*, char* buffer, int32_t capacity) {
        DebugRunTo(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugRestartFrame", [](IInterface*, char* buffer, int32_t capacity) {
        DebugRestartFrame(buffer, capacity);
    });
    launcher.RegisterReplyCommand("DebugFunctionBreakpoint", [](IInterface*, char* buffer, int32_t capacity) {
        DebugFunctionBreakpoint(buffer, capacity);
    });

    // Runs after the table on purpose: the launcher ignores a name it already has, so an added
    // process can extend the table but not replace an entry of it.
    if (TestProcessRegistration) TestProcessRegistration(launcher);
    // Comes last because the destructor does not run when a constructor throws; a registration
    // failing above thus leaves no recent expressions behind.
    CreateRecentExpressions();
}

// The recent expressions are saved before anything else of the module goes.
TMacroServerModule::~TMacroServerModule() { FreeRecentExpressions(); }
