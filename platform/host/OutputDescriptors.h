// The file descriptors the host redirects its standard output through (the box-text filter
// of a run, the debug adapter's output events): one spelling of the calls for both systems.
#pragma once

#include <string>

namespace host {

constexpr int OutputDescriptor = 1;

int DuplicateDescriptor(int descriptor);
// Makes target refer to what source refers to; negative on failure.
int RedirectDescriptor(int source, int target);
void CloseDescriptor(int descriptor);
// Bytes read, 0 at the end, negative on failure.
long ReadDescriptor(int descriptor, char* buffer, unsigned size);
// Writes the whole text; false when the descriptor refuses (its reader is gone).
bool WriteAll(int descriptor, const std::string& text);
// No line-end translation on the descriptor (Windows; nothing to do elsewhere).
void SetBinaryMode(int descriptor);
// A write to a pipe whose reader is gone fails instead of ending the process (POSIX).
void IgnoreBrokenPipe();
// A pipe of binary mode: ends[0] to read, ends[1] to write.
bool MakePipe(int ends[2]);

}  // namespace host
