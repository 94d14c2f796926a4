// macrohost debug at a terminal (a pseudo-terminal of the test's own): the keys a person
// presses at the prompt and during a run, and what the terminal shows. Each wait for
// the terminal's output has a generous limit so that a broken prompt fails instead of
// hanging; nothing is timed.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int WaitLimitMs = 60000;

class TTerminalRun {
public:
    explicit TTerminalRun(const std::string& script) {
        const char* bin = std::getenv("MS_BIN_DIR");
        const std::string program = std::string(bin ? bin : ".") + "/macrohost";
        child_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            ::execl(program.c_str(), program.c_str(), "debug", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~TTerminalRun() {
        if (child_ > 0 && !exited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    bool Started() const { return child_ > 0; }

    // Reads until the screen holds text count times; false at the limit or the end.
    bool WaitFor(const std::string& text, int count) {
        while (Occurrences(text) < count)
            if (!ReadMore(WaitLimitMs)) return false;
        return true;
    }
    // Reads until the terminal is in the mode the line editor reads keys in (not
    // canonical), or in the one it leaves when it has taken the line (canonical).
    bool WaitForEditing(bool editing) {
        for (int waited = 0; waited < WaitLimitMs; ++waited) {
            termios mode{};
            if (::tcgetattr(master_, &mode) != 0) return false;
            if (((mode.c_lflag & ICANON) == 0) == editing) return true;
            ReadMore(1);
        }
        return false;
    }
    void Type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    // The exit status once the program has ended, reading the rest of its output.
    int ExitStatus() {
        while (ReadMore(WaitLimitMs)) {
        }
        int status = 0;
        ::waitpid(child_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& Screen() const { return screen_; }

private:
    int Occurrences(const std::string& text) const {
        int count = 0;
        for (size_t at = screen_.find(text); at != std::string::npos; at = screen_.find(text, at + 1)) ++count;
        return count;
    }
    bool ReadMore(int limitMs) {
        pollfd output{master_, POLLIN, 0};
        if (::poll(&output, 1, limitMs) <= 0) return false;
        char chunk[512];
        const ssize_t got = ::read(master_, chunk, sizeof chunk);
        if (got <= 0) return false;
        screen_.append(chunk, static_cast<size_t>(got));
        return true;
    }

    int master_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    std::string screen_;
};

std::string Fixture(const char* name) { return std::string("fixtures/debug/") + name; }

TEST(TerminalPrompt, KeysAtThePromptAndDuringARun) {
    const std::string Up = "\x1b[A", Left = "\x1b[D", CtrlA = "\x01", CtrlC = "\x03";
    struct {
        const char* what;
        const char* script;
        // Each typed once the prompt before it shows; one beginning with "&" during the run
        // the line before started (once the line editor has given that line up).
        std::vector<std::string> lines;
        std::vector<std::string> shown;  // on the screen in this order
        const char* notShown;
    } cases[] = {
        {"line editing: the line's start, a key back, a letter inserted", "loop.bas",
         {"tep" + CtrlA + "s\r", "nxt" + Left + Left + "e\r", "q\r"},
         {"at 5: n = 0", "at 6: For i = 1 To 1000"},
         "unknown command"},
        {"characters, not bytes: a key back passes a whole UTF-8 character", "loop.bas",
         {"step\r", "? \"\xc3\xa9\"" + Left + Left + "\xc3\xbc\r", "q\r"}, {"\r\n\xc3\xbc\xc3\xa9\r\n"},
         "cannot be evaluated"},
        {"Tab completes the verb typed so far", "loop.bas", {"ste\t\r", "he\t\r", "q\r"},
         {"at 5: n = 0", "quit (q)"}, "unknown command"},
        {"Tab after do and print completes a name in scope of the paused frame", "names.bas",
         {"step\r", "? coun\t\r", "do coun\t = 7\r", "?coun\t + 1\r", "q\r"},
         {"at 4: counted = 1", "ted\r\n0\r\n", "ted = 7\r\n(debug) ", "ted + 1\r\n8\r\n"}, "console:"},
        {"what shows the paused script, typed during a run, waits for its end", "long.bas",
         {"step\r", "go\r", "&stack\rpause\r", "q\r"}, {"pause\r\n", "at ", "> #0 Main at ", "(debug) q"},
         "no calls in progress"},
        {"history: the line before again", "loop.bas", {"step\r", Up + "\r", Up + Up + "\r", "q\r"},
         {"at 5: n = 0", "at 6: For i = 1 To 1000", "at 7: n = n + i"}, "unknown command"},
        {"Ctrl+C at the prompt abandons the line and prompts again", "loop.bas",
         {"garbage" + CtrlC, "step\r", "q\r"}, {"at 5: n = 0"}, "unknown command"},
        {"Ctrl+C during a run pauses it; what follows starts on a new line", "long.bas",
         {"step\r", "go\r", "&" + CtrlC, "q\r"}, {"at 5: For i = 1 To 1000000000", "(debug) go\r\n^C\r\nat ", "(debug) q"},
         "no highlight"},
    };
    for (const auto& c : cases) {
        TTerminalRun run(Fixture(c.script));
        ASSERT_TRUE(run.Started()) << c.what;
        int prompts = 0;
        for (const std::string& line : c.lines) {
            if (line[0] == '&') {
                ASSERT_TRUE(run.WaitForEditing(false)) << c.what << "\n" << run.Screen();
                run.Type(line.substr(1));
                continue;
            }
            ASSERT_TRUE(run.WaitFor("(debug) ", ++prompts)) << c.what << "\n" << run.Screen();
            ASSERT_TRUE(run.WaitForEditing(true)) << c.what << "\n" << run.Screen();
            run.Type(line);
        }
        EXPECT_EQ(run.ExitStatus(), 0) << c.what << "\n" << run.Screen();
        size_t at = 0;
        for (const std::string& text : c.shown) {
            const size_t found = run.Screen().find(text, at);
            EXPECT_NE(found, std::string::npos) << c.what << ": " << text << "\n" << run.Screen();
            if (found != std::string::npos) at = found + text.size();
        }
        EXPECT_EQ(run.Screen().find(c.notShown), std::string::npos) << c.what << "\n" << run.Screen();
    }
}

}  // namespace
