// The host functions of a test's program, for the calls no fake answered (the engine's
// test library records every call and answers the faked ones): each is carried out by the
// script runtime's own function over the calling thread's test's own parameter buffer, its
// boxes (and the program's MsgBox and InputBox) written into the test's output with their
// default answers; RunApplication starts no program.
#pragma once

#include <string>

namespace host::test {

// The entry point for a host function's name (any letter case), or null.
void* TestHostFunction(const std::string& name);

// Sets up what the script runtime's functions need in this process (once; call before the
// first test).
void PrepareTestHostFunctions();

}  // namespace host::test
