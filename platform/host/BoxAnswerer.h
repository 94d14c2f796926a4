// Answers the boxes the loaded library shows with real windows while it is installed
// (Windows: the system's message boxes and the forms layer's windows, on this thread),
// writing each box's text to standard output first. The answer is the button named by
// ok, cancel, yes or no when the box has it, else the box's default button. Without a
// window system the library writes and answers its boxes itself, and this does nothing.
#pragma once

#include <string>

namespace host {

class TBoxAnswerer {
public:
    explicit TBoxAnswerer(const std::string& answer);
    ~TBoxAnswerer();
    TBoxAnswerer(const TBoxAnswerer&) = delete;
    TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;
};

}  // namespace host
