/*
 * Keeps the test run that a thread is in and picks the button for a box nobody answers.
 */
#include "platform/host/test/TestRun.h"

#include "platform/os/OsMessageBox.h"

namespace host::test {
namespace {

// One per thread, so that tests running side by side each find their own run.
thread_local TTestRun* current = nullptr;

}  // namespace

int TTestRun::UnansweredBox(int32_t buttons) const {
    const uint32_t flags = static_cast<uint32_t>(buttons);
    const int wanted = answer_ == "ok" ? os::IdOk : answer_ == "cancel" ? os::IdCancel : answer_ == "yes" ? os::IdYes
                     : answer_ == "no" ? os::IdNo : 0;
    // An answer counts only if the box has that button: "no" for an OK/Cancel box falls through to
    // the default.
    if (wanted != 0) {
        const uint32_t set = flags & os::MbButtonMask;
        const bool has = (wanted == os::IdOk && (set == os::MbOk || set == os::MbOkCancel)) ||
                         (wanted == os::IdCancel && (set == os::MbOkCancel || set == os::MbYesNoCancel || set == os::MbRetryCancel)) ||
                         ((wanted == os::IdYes || wanted == os::IdNo) && (set == os::MbYesNo || set == os::MbYesNoCancel));
        if (has) return wanted;
    }
    return os::DefaultMessageBoxResult(flags);
}

TTestRun* CurrentTestRun() { return current; }

// Remembers the outer run, so nested scopes must end in reverse order.
TCurrentTestRun::TCurrentTestRun(TTestRun* run) : previous_(current) { current = run; }
TCurrentTestRun::~TCurrentTestRun() { current = previous_; }

}  // namespace host::test
