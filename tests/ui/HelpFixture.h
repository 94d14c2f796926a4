// Help files of the test: id files written into <host folder>\Help for one test and
// removed after it, with headless forms and a fake display and client.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/OsFileSystem.h"
#include "src/ui/Rt_forms.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/host/FakeClient.h"

class THelpFiles : public THeadlessForms {
protected:
    void SetUp() override {
        THeadlessForms::SetUp();
        std::filesystem::create_directories(os::NativePath(HostFolder() + "Help"));
    }
    void TearDown() override {
        for (const auto& file : written_) std::filesystem::remove(os::NativePath(file));
        THeadlessForms::TearDown();
    }
    // Writes a file (lines joined with CR LF) and removes it after the test.
    void WriteFile(const std::string& path, const std::vector<std::string>& lines) {
        std::ofstream out(os::NativePath(path), std::ios::binary | std::ios::trunc);
        for (const auto& line : lines) out << line << "\r\n";
        written_.push_back(path);
    }
    // An id file beside the help file (and the help file itself, empty).
    void WriteIds(const std::string& helpFile, const std::vector<std::string>& lines) {
        WriteFile(helpFile, {});
        std::string id = helpFile.substr(0, helpFile.size() - 4) + ".id";
        WriteFile(id, lines);
    }
    std::string HelpPath(const std::string& name) { return HostFolder() + "Help\\" + name; }

    TCurrentFakeClient client;

private:
    std::vector<std::string> written_;
};
