// Every scripts/*.bas runs through the library; its comments say what must come out:
//   ' expect: TEXT              the next print line is TEXT (trailing blanks ignored)
//   ' expect error: MESSAGE     the run stops with this run-time error on this line
//   ' expect compile error: MESSAGE   compiling reports this error on this line
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Files.h"
#include "Harness.h"
#include "Vm.h"
#include "platform/os/OsDialogBox.h"
#include "platform/os/OsMessageBox.h"

namespace {

namespace fs = std::filesystem;

std::string RTrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

std::vector<std::string> ScriptFiles() {
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator("scripts"))
        if (e.path().extension() == ".bas") files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

struct Expected {
    std::vector<std::string> prints;
    std::vector<basictest::Report> errors;
};

Expected ReadExpectations(const std::string& text) {
    Expected ex;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        line = RTrim(line);
        size_t at;
        if ((at = line.find("' expect: ")) != std::string::npos) ex.prints.push_back(RTrim(line.substr(at + 10)));
        else if (line.size() >= 9 && line.compare(line.size() - 9, 9, "' expect:") == 0) ex.prints.push_back("");
        else if ((at = line.find("' expect error: ")) != std::string::npos) ex.errors.push_back({2, n, line.substr(at + 16)});
        else if ((at = line.find("' expect compile error: ")) != std::string::npos) ex.errors.push_back({1, n, line.substr(at + 24)});
    }
    return ex;
}

class ScriptTest : public testing::TestWithParam<std::string> {};

// Runs scripts/<name> and checks what came out against its expectations.
void RunScript(const std::string& name) {
    std::ifstream f("scripts/" + name, std::ios::binary);
    ASSERT_TRUE(f) << name;
    std::stringstream buf;
    buf << f.rdbuf();
    Expected ex = ReadExpectations(buf.str());
    // Files the script opens live in a fresh folder of their own.
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec) / ("basic_script_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + name);
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    basic::FileSandbox() = folder.string();
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code e;
            basic::FileSandbox().clear();
            fs::remove_all(folder, e);
        }
    } cleanup{folder};
    basictest::Session s;
    // Message boxes answer their default button and show up as a line "[caption] text".
    auto previous = os::SetMessageBoxResponder([&s](const os::MessageBoxRequest& m) {
        s.prints.push_back("[" + m.caption + "] " + m.text);
        return os::DefaultMessageBoxResult(m.flags);
    });
    // Dialogs show up as "[dialog Title] field=value ..." with their starting values; the
    // responder types "typed", ticks boxes, picks item 1 and answers the number after a
    // "#" in the title (OK when there is none).
    auto previousDialog = os::SetDialogResponder([&s](os::DialogRequest& d) {
        std::string line = "[dialog " + d.title + "]";
        for (auto& c : d.controls) {
            using K = os::DialogControlKind;
            if (c.field.empty()) continue;
            line += " " + c.field + "=";
            if (c.kind == K::TextBox || c.kind == K::ComboBox) {
                line += c.text;
                c.text = "typed";
            } else {
                line += std::to_string(c.value);
                c.value = 1;
            }
            if (!c.items.empty()) line += "/" + std::to_string(c.items.size()) + ":" + c.items.back();
        }
        s.prints.push_back(line);
        size_t hash = d.title.find('#');
        return hash == std::string::npos ? -1 : std::atoi(d.title.c_str() + hash + 1);
    });
    int32_t r = s.Run(buf.str());
    os::SetDialogResponder(previousDialog);
    os::SetMessageBoxResponder(previous);
    std::vector<std::string> got;
    for (auto& p : s.prints) got.push_back(RTrim(p));
    EXPECT_EQ(got, ex.prints);
    ASSERT_EQ(s.errors.size(), ex.errors.size()) << (s.errors.empty() ? "" : s.errors[0].text);
    for (size_t k = 0; k < ex.errors.size(); ++k) {
        EXPECT_EQ(s.errors[k].kind, ex.errors[k].kind) << s.errors[k].text;
        EXPECT_EQ(s.errors[k].line, ex.errors[k].line) << s.errors[k].text;
        EXPECT_EQ(s.errors[k].text, ex.errors[k].text);
    }
    EXPECT_EQ(r != 0, !ex.errors.empty());
}

TEST_P(ScriptTest, OutputMatchesExpectations) { RunScript(GetParam()); }

// The same script through the machine's switch, which runs every instruction through the
// loop's one switch instead of the handlers' own jumps: the same cases must give the same
// output, errors and lines.
TEST_P(ScriptTest, SameThroughTheSwitch) {
    struct Restore {
        basic::Dispatch was = basic::MachineDispatch();
        ~Restore() { basic::MachineDispatch() = was; }
    } restore;
    basic::MachineDispatch() = basic::Dispatch::Switch;
    RunScript(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest, testing::ValuesIn(ScriptFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param.substr(0, info.param.size() - 4);
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
