// The terminal on POSIX: the prompt is read by libedit (line editing, history), the lines
// typed during a run by the terminal's own line discipline, Ctrl+C as SIGINT.
#include "platform/host/TerminalInput.h"

#include <fcntl.h>
#include <histedit.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>

namespace host {
namespace {

volatile sig_atomic_t interrupted = 0;
struct sigaction previous;
int catchers = 0;
// Written to at each Ctrl+C, so a wait for a key that began just after it still ends.
int wake[2] = {-1, -1};

void OnInterrupt(int) {
    interrupted = 1;
    if (wake[1] >= 0) {
        const ssize_t written = ::write(wake[1], "!", 1);
        (void)written;
    }
}

void MakeWakePipe() {
    if (wake[0] >= 0 || ::pipe(wake) != 0) return;
    for (int end : wake) ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
}

constexpr int HistorySize = 500;

// Reads what is there (waiting when told to); false at the end of input.
bool ReadSome(std::string& into, bool wait) {
    if (!wait) {
        pollfd input{0, POLLIN, 0};
        // With a zero timeout poll returns at once; nothing waiting is not end of input.
        if (::poll(&input, 1, 0) <= 0) return true;
    }
    char chunk[512];
    const ssize_t got = ::read(0, chunk, sizeof chunk);
    if (got <= 0) return false;
    into.append(chunk, static_cast<size_t>(got));
    return true;
}

// The editor's keys, decoded as UTF-8 (a byte that starts no character stands for
// itself); Ctrl+C ends the line with an error.
int ReadKey(EditLine*, wchar_t* key) {
    std::mbstate_t state{};
    for (;;) {
        pollfd waits[2] = {{0, POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int ready = ::poll(waits, wake[0] >= 0 ? 2 : 1, -1);
        if (interrupted || (ready > 0 && waits[1].revents != 0)) {
            errno = EINTR;
            return -1;
        }
        if (ready < 0 && errno != EINTR) return -1;
        if (ready <= 0 || waits[0].revents == 0) continue;
        char byte = 0;
        const ssize_t got = ::read(0, &byte, 1);
        if (got == 1) {
            const size_t decoded = std::mbrtowc(key, &byte, 1, &state);
            if (decoded == static_cast<size_t>(-2)) continue;  // more bytes of the character
            if (decoded == static_cast<size_t>(-1)) *key = static_cast<wchar_t>(static_cast<unsigned char>(byte));
            return 1;
        }
        if (got == 0) return 0;
        if (errno != EINTR && errno != EAGAIN) return -1;
    }
}

// Text between UTF-8 and the editor's characters, in the editor's character locale.
std::wstring Wide(const std::string& bytes) {
    std::wstring text;
    std::mbstate_t state{};
    for (size_t at = 0; at < bytes.size();) {
        wchar_t character = 0;
        const size_t used = std::mbrtowc(&character, bytes.data() + at, bytes.size() - at, &state);
        if (used == 0 || used > bytes.size() - at) {
            character = static_cast<wchar_t>(static_cast<unsigned char>(bytes[at]));
            state = std::mbstate_t{};
            ++at;
        } else {
            at += used;
        }
        text += character;
    }
    return text;
}

std::string Narrow(const wchar_t* text) {
    std::string bytes;
    std::mbstate_t state{};
    for (; *text; ++text) {
        char encoded[MB_LEN_MAX];
        const size_t length = std::wcrtomb(encoded, *text, &state);
        if (length == static_cast<size_t>(-1)) bytes += '?';
        else bytes.append(encoded, length);
    }
    return bytes;
}

// While it lives the thread reads and writes characters as UTF-8, the terminal's text,
// whatever the program's locale (the line editor shows and edits characters, not bytes).
class TCharacterLocale {
public:
    TCharacterLocale() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
        if (utf8_) previous_ = ::uselocale(utf8_);
    }
    ~TCharacterLocale() {
        if (!utf8_) return;
        ::uselocale(previous_);
        ::freelocale(utf8_);
    }
    TCharacterLocale(const TCharacterLocale&) = delete;
    TCharacterLocale& operator=(const TCharacterLocale&) = delete;

private:
    locale_t utf8_;
    locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace

struct TTerminalInput::TEditor {
    explicit TEditor(std::vector<std::string> completed) : words(std::move(completed)) {
        // The editor learns at its start that the terminal's characters are UTF-8.
        TCharacterLocale characters;
        // The line being edited is shown on the terminal, also when the output goes elsewhere.
        editor = el_init("macrohost", stdin, ::isatty(1) ? stdout : stderr, stderr);
        history = history_winit();
        if (!editor || !history) return;
        HistEventW event;
        history_w(history, &event, H_SETSIZE, HistorySize);
        el_wset(editor, EL_CLIENTDATA, this);
        el_wset(editor, EL_PROMPT, Prompt);
        el_wset(editor, EL_EDITOR, L"emacs");
        el_wset(editor, EL_HIST, history_w, history);
        el_wset(editor, EL_GETCFN, ReadKey);
        el_wset(editor, EL_ADDFN, L"macrohost-complete", L"complete the command's verb", Complete);
        el_wset(editor, EL_BIND, L"^I", L"macrohost-complete", static_cast<const wchar_t*>(nullptr));
    }
    ~TEditor() {
        if (editor) el_end(editor);
        if (history) history_wend(history);
    }
    TEditor(const TEditor&) = delete;
    TEditor& operator=(const TEditor&) = delete;

    bool Available() const { return editor && history; }

    // The line typed after the prompt (its line end dropped).
    TTerminalRead Read(std::string& line) {
        if (!Available()) return TTerminalRead::Ended;
        int count = 0;
        const wchar_t* typed = el_wgets(editor, &count);
        if (!typed && count < 0 && interrupted) return TTerminalRead::Interrupted;
        if (!typed || count <= 0) return TTerminalRead::Ended;
        std::wstring text(typed);
        if (!text.empty() && text.back() == L'\n') text.pop_back();
        line = Narrow(text.c_str());
        if (!text.empty()) {
            HistEventW event;
            history_w(history, &event, H_ENTER, text.c_str());
        }
        return TTerminalRead::Line;
    }

    static TEditor& Of(EditLine* editor) {
        void* data = nullptr;
        el_wget(editor, EL_CLIENTDATA, &data);
        return *static_cast<TEditor*>(data);
    }
    static wchar_t* Prompt(EditLine* editor) { return Of(editor).prompt.data(); }
    // Tab: the verb typed so far completed, or the verbs it can become listed below it.
    static unsigned char Complete(EditLine* editor, int) {
        const LineInfoW* line = el_wline(editor);
        const std::string typed = Narrow(std::wstring(line->buffer, line->cursor).c_str());
        TCompletion completion = CompleteFirstWord(typed, Of(editor).words);
        if (completion.candidates.empty() && Of(editor).lines) completion = Of(editor).lines(typed);
        if (completion.candidates.empty()) return CC_REFRESH_BEEP;
        if (!completion.added.empty()) {
            el_winsertstr(editor, Wide(completion.added).c_str());
            return CC_REFRESH;
        }
        std::string shown = "\n";
        for (const std::string& word : completion.candidates) shown += word + "  ";
        std::fputs((shown + "\n").c_str(), stdout);
        std::fflush(stdout);
        return CC_REDISPLAY;
    }

    EditLine* editor = nullptr;
    HistoryW* history = nullptr;
    std::wstring prompt;
    std::vector<std::string> words;
    TTerminalInput::TLineCompleter lines;  // past the first word
};

TTerminalInput::TTerminalInput(std::vector<std::string> words) : editor_(std::make_unique<TEditor>(std::move(words))) {}
TTerminalInput::~TTerminalInput() = default;

void TTerminalInput::CompleteLinesWith(TLineCompleter completer) { editor_->lines = std::move(completer); }

TTerminalRead TTerminalInput::ReadLine(const std::string& prompt, std::string& line) {
    if (TakeLine(pending_, line)) return TTerminalRead::Line;
    if (ended_) return TTerminalRead::Ended;
    TInterruptCatcher catcher;
    TInterruptCatcher::Take();
    if (!editor_->Available()) {
        // Without the line editor the terminal's own line discipline reads the line.
        std::fputs(prompt.c_str(), stdout);
        std::fflush(stdout);
        while (!TakeLine(pending_, line)) {
            if (ReadSome(pending_, true)) continue;
            const bool interruptedHere = TInterruptCatcher::Take();
            std::fputs("\n", stdout);
            std::fflush(stdout);
            if (interruptedHere) return TTerminalRead::Interrupted;
            ended_ = true;
            return TTerminalRead::Ended;
        }
        return TTerminalRead::Line;
    }
    TCharacterLocale characters;
    editor_->prompt = Wide(prompt);
    // What was typed during a run without its line end begins the line.
    if (!pending_.empty()) el_wpush(editor_->editor, Wide(pending_).c_str());
    pending_.clear();
    const TTerminalRead read = editor_->Read(line);
    // What comes next (a new prompt, the shell's) starts on a line of its own.
    if (read != TTerminalRead::Line) {
        TInterruptCatcher::Take();
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    if (read == TTerminalRead::Ended) ended_ = true;
    return read;
}

bool TTerminalInput::TypedLine(std::string& line) {
    if (TakeLine(pending_, line)) return true;
    if (!ended_ && !ReadSome(pending_, false)) ended_ = true;
    return TakeLine(pending_, line);
}

// Caught with no restart of the call it interrupts: a read waiting for a key returns.
TInterruptCatcher::TInterruptCatcher() {
    if (catchers++ > 0) return;
    MakeWakePipe();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous);
}

TInterruptCatcher::~TInterruptCatcher() {
    if (--catchers == 0) ::sigaction(SIGINT, &previous, nullptr);
}

bool TInterruptCatcher::Take() {
    const bool was = interrupted != 0;
    interrupted = 0;
    char drained[64];
    while (wake[0] >= 0 && ::read(wake[0], drained, sizeof drained) > 0) {
    }
    return was;
}

}  // namespace host
