#include "platform/host/OutputDescriptors.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace host {

#ifdef _WIN32
int DuplicateDescriptor(int descriptor) { return _dup(descriptor); }
int RedirectDescriptor(int source, int target) { return _dup2(source, target); }
void CloseDescriptor(int descriptor) { _close(descriptor); }
long ReadDescriptor(int descriptor, char* buffer, unsigned size) { return _read(descriptor, buffer, size); }
static long WriteDescriptor(int descriptor, const char* data, unsigned size) { return _write(descriptor, data, size); }
bool MakePipe(int ends[2]) { return _pipe(ends, 65536, _O_BINARY) == 0; }
void SetBinaryMode(int descriptor) { _setmode(descriptor, _O_BINARY); }
void IgnoreBrokenPipe() {}
#else
int DuplicateDescriptor(int descriptor) { return ::dup(descriptor); }
int RedirectDescriptor(int source, int target) { return ::dup2(source, target); }
void CloseDescriptor(int descriptor) { ::close(descriptor); }
// A signal caught meanwhile (Ctrl+C stopping a script) interrupts the call: it is made
// again, or the capture would end and the run's next output die of a broken pipe.
long ReadDescriptor(int descriptor, char* buffer, unsigned size) {
    ssize_t got;
    do got = ::read(descriptor, buffer, size);
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}
static long WriteDescriptor(int descriptor, const char* data, unsigned size) {
    ssize_t written;
    do written = ::write(descriptor, data, size);
    while (written < 0 && errno == EINTR);
    return static_cast<long>(written);
}
bool MakePipe(int ends[2]) { return ::pipe(ends) == 0; }
void SetBinaryMode(int) {}
void IgnoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }
#endif

bool WriteAll(int descriptor, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const long written = WriteDescriptor(descriptor, text.data() + done, static_cast<unsigned>(text.size() - done));
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace host
