// The interpreter library, loaded once from this module's own folder, its twenty entry
// points, and the five of the debugger's view and the five of break mode when it has them.
// A missing library or entry point makes each call answer 1 without effect.
#pragma once

#include <string>

#include "include/Enable32.h"

namespace enable {

// Loads the library (or uses a copy of that path the process already has) and looks up
// the entry points in order. Start-up step of the module; harmless when repeated.
void LoadEngineLibrary();
// The same from another path (a test's library without the debugger's view).
void LoadEngineLibrary(const std::string& path);
// Forgets the entry points and releases the library only if LoadEngineLibrary loaded it
// (and release is true; otherwise the load is left to the system).
void UnloadEngineLibrary(bool release = true);
// The path the library is loaded from: this module's folder and "ENABLE32.DLL".
std::string EngineLibraryPath();
bool EngineLibraryLoaded();

int32_t CreateContext(const char* name, void* instance, void* window, TEnContext* context);
int32_t AppendText(TEnContext context, const char* text);
int32_t Compile(TEnContext context);
int32_t Execute(TEnContext context);
int32_t FreeContext(TEnContext context);
int32_t RegisterGetProcAddrCallback(TEnContext context, TEnGetProcAddrCallback callback);
int32_t RegisterOutputCallback(TEnContext context, TEnOutputCallback callback);
int32_t DebugStep(TEnContext context, void* stepData, int32_t* line);
int32_t DebugStepInto(TEnContext context, void* stepData, int32_t* line);
int32_t GetVarValueString(TEnContext context, const char* name, char* buffer, int32_t size);

// The debugger's view (include/Enable32.h): all five entry points are there.
bool HasDebugView();
int32_t GetCallDepth(TEnContext context, int32_t* depth);
int32_t GetCallFrame(TEnContext context, int32_t frame, char* name, int32_t size, int32_t* line);
int32_t GetVarCount(TEnContext context, int32_t frame, const char* parent, int32_t* count);
int32_t GetVar(TEnContext context, int32_t frame, const char* parent, int32_t index, char* name, int32_t nameSize,
               char* typeName, int32_t typeSize, char* value, int32_t valueSize, int32_t* children);
int32_t GetFrameVarValueString(TEnContext context, int32_t frame, const char* name, char* buffer, int32_t size);

// Break mode, breakpoints, Go at full speed and the statement table (include/Enable32.h).
bool HasBreakMode();
int32_t GetStopInfo(TEnContext context, TEnStopInfo* info);
int32_t DebugRun(TEnContext context, int32_t sliceMicroseconds, int32_t* line);
int32_t SetBreakpoint(TEnContext context, int32_t line, const char* condition, const char* hitCondition, char* message,
                      int32_t size);
int32_t ClearBreakpoints(TEnContext context);
int32_t GetLineInfo(TEnContext context, int32_t line, int32_t* canStop, int32_t* next);

// The Immediate console (include/Enable32.h): both entry points are there.
bool HasConsole();
int32_t DebugConsole(TEnContext context, int32_t frame, const char* text, int32_t mode, char* value, int32_t valueSize,
                     int32_t* hasValue, char* message, int32_t messageSize);
int32_t DebugAssign(TEnContext context, int32_t frame, const char* place, const char* valueText, char* value,
                    int32_t valueSize, char* message, int32_t messageSize);

// Set next statement, run to cursor, function breakpoints, restart frame (include/Enable32.h).
bool HasExecution();
int32_t SetNextLine(TEnContext context, int32_t line, int32_t testOnly, char* message, int32_t size);
int32_t SetRunTarget(TEnContext context, int32_t line);
int32_t SetFunctionBreakpoint(TEnContext context, const char* name, const char* condition, const char* hitCondition,
                              int32_t* line, char* message, int32_t size);
int32_t ClearFunctionBreakpoints(TEnContext context);
int32_t RestartFrame(TEnContext context, int32_t frame, char* message, int32_t size);

}  // namespace enable
