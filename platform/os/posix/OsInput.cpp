// Input without a window system: a line from the terminal, or the default.
#include "platform/os/OsInput.h"

#include <unistd.h>

#include <cstdio>

namespace os {

bool AskForTextNative(const InputRequest& request, std::string& text) {
    if (!isatty(STDIN_FILENO)) {
        text = request.defaultText;
        return true;
    }
    std::printf("[%s] %s", request.title.c_str(), request.prompt.c_str());
    if (!request.defaultText.empty()) std::printf(" [%s]", request.defaultText.c_str());
    std::printf(" ");
    std::fflush(stdout);
    std::string line;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) return false;  // end of input: as Cancel
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text = line.empty() ? request.defaultText : line;
    return true;
}

}  // namespace os
