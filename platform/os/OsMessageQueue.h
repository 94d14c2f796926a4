// The calling thread's message queue: Win32's on Windows, a small in-process queue on
// POSIX that the host stand-in and tests post to. On POSIX a host program that exports
// MsProcessMessageQueue (see ms_host_exports) shares its queue and dispatcher with every
// library it loads, as the system's queue is shared on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os {

constexpr uint32_t WmUser = 0x0400;

struct TQueuedMessage {
    void* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Looks at the next message without removing it; false when the queue is empty.
bool PeekQueuedMessage(TQueuedMessage* message);
// Removes and answers the next message; false when the queue is empty (never waits).
bool TakeQueuedMessage(TQueuedMessage* message);
// Posts to a window; a null window posts to the calling thread's own queue. On POSIX every
// post goes to the calling thread's queue. False when the queue is full.
bool PostQueuedMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Dispatches every waiting message (translate and dispatch on Windows); never waits.
// Messages to no window go to the thread-message dispatcher, when one is installed (on
// POSIX, where this layer has no windows, every message does). A quit request met on the
// way stops the drain and is left for the host's own loop.
void DrainMessages();
// The pump of a long run in the host's thread (a debugger's Go loop, after every step):
// handles what is waiting without waiting, keystrokes untranslated. Asking the system
// whether anything waits is a call into it on Windows, so there the queue is looked at
// at most once a millisecond; a host observer hears of every pump.
void PumpMessages();

// Receives the messages posted to no window while DrainMessages runs, so a host (or a
// test) can deliver work in the middle of a long run. Null drops them. Answers the
// previous dispatcher.
using ThreadMessageDispatcher = void (*)(const TQueuedMessage& message);
ThreadMessageDispatcher SetThreadMessageDispatcher(ThreadMessageDispatcher dispatcher);

constexpr uint32_t WmQuit = 0x0012;
// Posts of one thread that nobody takes stop at this many, as on Windows.
constexpr size_t MaxQueuedMessages = 10000;

// The form library's idle step (mouse-over, hints, idle handlers, action updates,
// synchronised calls). The forms layer installs its own; the default does nothing.
// An idle step must never wait for a message.
using IdleStep = void (*)(const TQueuedMessage* peeked);
void SetIdleStep(IdleStep step);
void RunIdleStep(const TQueuedMessage* peeked);

}  // namespace os
