// Tests against the real interpreter library: it is loaded for each test (again after a
// test that let it go), and every box the wrapper shows is recorded and answered OK.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/OsMessageBox.h"
#include "src/engine/EnableLibrary.h"

class TEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        enable::LoadEngineLibrary();
        previous_ = os::SetMessageBoxResponder([this](const os::MessageBoxRequest& request) {
            boxes_.push_back(request.text);
            return os::IdOk;
        });
    }
    void TearDown() override {
        os::SetMessageBoxResponder(previous_);
        enable::LoadEngineLibrary();
    }

    std::vector<std::string> boxes_;
    os::MessageBoxResponder previous_;
};
