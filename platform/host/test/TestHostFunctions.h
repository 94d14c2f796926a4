// The host functions of a test's program: every function of the declaration header,
// behind its fake. A call is recorded in the run of the calling thread's test (with its
// arguments); a faked one answers what Returns gave, any other is carried out by the
// script runtime's own function over the test's own parameter buffer, its boxes written
// into the test's output.
#pragma once

#include <string>

namespace host::test {

// The entry point for a host function's name (any letter case), or null.
void* TestHostFunction(const std::string& name);

// Sets up what the script runtime's functions need in this process (once; call before the
// first test).
void PrepareTestHostFunctions();

}  // namespace host::test
