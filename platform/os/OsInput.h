// Asking the user for a line of text (the Basic InputBox). Win32: a small modal dialog with
// the prompt, an edit field and OK / Cancel. POSIX: the prompt is written to standard output
// and a line read from standard input when it is a terminal; otherwise the default answers.
// A responder answers instead of the system (tests, headless hosts).
#pragma once

#include <functional>
#include <string>

namespace os {

struct InputRequest {
    void* owner = nullptr;       // owner window, may be null
    std::string prompt;
    std::string title;
    std::string defaultText;
    bool hasPosition = false;    // x, y in twips of the box's top-left corner
    int x = 0, y = 0;
};

// True with the text entered; false when the user cancelled.
bool AskForText(const InputRequest& request, std::string& text);

using InputResponder = std::function<bool(const InputRequest&, std::string&)>;
// An empty function restores the system's own way. Answers the previous responder.
InputResponder SetInputResponder(InputResponder responder);

// The system's own part (one implementation per system).
bool AskForTextNative(const InputRequest& request, std::string& text);

}  // namespace os
