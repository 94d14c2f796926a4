// The objects a test's program finds in its variables Assert and Fakes (their members and
// parameters: basic::TestObjectParams): Assert's members check values (a failed one is recorded in the run with both values and stops the test
// with an error), Fakes' members give the fake of a function, whose members set its
// answers and look at its calls.
#pragma once

#include "platform/basic/src/Objects.h"
#include "platform/host/test/TestRun.h"

namespace host::test {

// New objects (one reference each, the caller's), working on run.
basic::Obj* NewAssertObject(TTestRun& run);
basic::Obj* NewFakesObject(TTestRun& run);

// Whether two values are equal as Assert.AreEqual sees them; where they differ, why (the
// element or field and both values).
bool ValuesEqual(const basic::Program& program, const basic::Value& expected, const basic::Value& actual,
                 std::string& difference);

}  // namespace host::test
