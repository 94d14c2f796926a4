// Headless forms with a fake display and a captured transcript.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "platform/forms/Backend.h"

// Gives each test the headless backend, its own display and transcript, and an empty modal
// responder.
class THeadlessForms : public ::testing::Test {
protected:
    void SetUp() override {
        forms::SelectBackend(forms::TBackendKind::Headless);
        previousDisplay_ = os::SetDisplayFake(&display);
        previousTranscript_ = forms::SetTranscript(&transcript);
        previousResponder_ = forms::SetModalResponder({});
    }
    // Puts back what SetUp saved. It has to run before the members are destroyed, because the
    // installed display and transcript pointers refer to them.
    void TearDown() override {
        forms::SetModalResponder(previousResponder_);
        forms::SetTranscript(previousTranscript_);
        os::SetDisplayFake(previousDisplay_);
        forms::SelectBackend(forms::CurrentBackendKind());
    }

    os::TDisplayFake display;
    std::ostringstream transcript;

private:
    os::TDisplayFake* previousDisplay_ = nullptr;
    std::ostream* previousTranscript_ = nullptr;
    forms::TModalResponder previousResponder_;
};
