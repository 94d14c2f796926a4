// The library's start-up and shut-down steps. They run once, from the first ServerFactory
// call, never from the loader's notification, where loading another library is forbidden.
#pragma once

// Runs the start-up steps in order the first time it is called; later calls do nothing.
void StartLibrary();
// Undoes the steps in reverse order; runs by itself when the library unloads.
void StopLibrary();
bool LibraryStarted();
