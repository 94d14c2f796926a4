// The interpreter library, loaded once from this module's own folder, and its twenty entry
// points. A missing library or entry point makes each call answer 1 without effect.
#pragma once

#include <string>

#include "include/Enable32.h"

namespace enable {

// Loads the library (or uses a copy of that path the process already has) and looks up
// the entry points in order. Start-up step of the module; harmless when repeated.
void LoadEngineLibrary();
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

}  // namespace enable
