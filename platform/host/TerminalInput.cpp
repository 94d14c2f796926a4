// What the terminal input of every system shares.
#include "platform/host/TerminalInput.h"

#include <cctype>

namespace host {

TCompletion CompleteFirstWord(const std::string& typed, const std::vector<std::string>& words) {
    TCompletion completion;
    if (typed.find_first_of(" \t") != std::string::npos) return completion;
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (const std::string& word : words) {
        if (word.size() < typed.size()) continue;
        bool begins = true;
        for (size_t k = 0; k < typed.size() && begins; ++k) begins = lower(word[k]) == lower(typed[k]);
        if (begins) completion.candidates.push_back(word);
    }
    if (completion.candidates.empty()) return completion;
    std::string common = completion.candidates.front();
    for (const std::string& word : completion.candidates) {
        size_t same = 0;
        while (same < common.size() && same < word.size() && common[same] == word[same]) ++same;
        common.resize(same);
    }
    completion.added = common.substr(typed.size());
    if (completion.candidates.size() == 1) completion.added += " ";
    return completion;
}

bool TakeLine(std::string& pending, std::string& line) {
    const size_t end = pending.find('\n');
    if (end == std::string::npos) return false;
    line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace host
