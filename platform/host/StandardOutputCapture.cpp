#include "platform/host/StandardOutputCapture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/host/BoxTextFilter.h"
#include "platform/host/OutputDescriptors.h"

namespace host {
namespace {

// Written through the captured output to learn that everything before it has been read.
constexpr std::string_view SyncMark = "\x01\x02macrohost-capture-sync\x02\x01";

void FlushOutput() {
    std::cout.flush();
    std::fflush(stdout);
}

}  // namespace

struct TStandardOutputCapture::TState {
    TMode mode = TMode::PassThrough;
    int savedOutput = -1;
    bool running = false;
    std::thread reader;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::string gathered;
    std::atomic<bool> anything{false};  // gathered is not empty
    size_t marks = 0;                   // sync marks seen
    TBoxTextFilter filter;

    // Filtered text of the pipe, under the lock: passed on or gathered.
    void Deliver(std::string_view raw) {
        const std::string text = filter.Feed(raw);
        if (mode == TMode::PassThrough) {
            WriteAll(savedOutput, text);
            return;
        }
        gathered += text;
        anything = !gathered.empty();
    }

    void Read(int source) {
        char chunk[4096];
        std::string raw;
        for (;;) {
            const auto got = ReadDescriptor(source, chunk, sizeof chunk);
            if (got <= 0) break;
            raw.append(chunk, static_cast<size_t>(got));
            std::lock_guard<std::mutex> hold(lock);
            for (size_t mark; (mark = raw.find(SyncMark)) != std::string::npos;) {
                Deliver(std::string_view(raw).substr(0, mark));
                raw.erase(0, mark + SyncMark.size());
                ++marks;
            }
            // Keep back what could be the start of a mark.
            const size_t keep = std::min(raw.size(), SyncMark.size() - 1);
            const size_t start = raw.find(SyncMark[0], raw.size() - keep);
            const size_t cut = start == std::string::npos ? raw.size() : start;
            Deliver(std::string_view(raw).substr(0, cut));
            raw.erase(0, cut);
            changed.notify_all();
        }
        std::lock_guard<std::mutex> hold(lock);
        Deliver(raw);
        CloseDescriptor(source);
    }
};

TStandardOutputCapture::TStandardOutputCapture(TMode mode) : state_(std::make_shared<TState>()) {
    state_->mode = mode;
    state_->savedOutput = OutputDescriptor;
    FlushOutput();
    int ends[2];
    if (!MakePipe(ends)) return;
    const int saved = DuplicateDescriptor(OutputDescriptor);
    if (saved < 0 || RedirectDescriptor(ends[1], OutputDescriptor) < 0) {
        if (saved >= 0) CloseDescriptor(saved);
        CloseDescriptor(ends[0]);
        CloseDescriptor(ends[1]);
        return;
    }
    CloseDescriptor(ends[1]);
    SetBinaryMode(saved);
    state_->savedOutput = saved;
    state_->running = true;
    state_->reader = std::thread([state = state_.get(), source = ends[0]] { state->Read(source); });
}

TStandardOutputCapture::~TStandardOutputCapture() { Stop(); }

bool TStandardOutputCapture::Active() const { return state_->running; }

void TStandardOutputCapture::Stop() {
    if (!state_->running) return;
    FlushOutput();
    // Putting the saved output back closes the pipe's last writing end: the reader ends.
    RedirectDescriptor(state_->savedOutput, OutputDescriptor);
    state_->reader.join();
    CloseDescriptor(state_->savedOutput);
    state_->savedOutput = OutputDescriptor;
    state_->running = false;
}

bool TStandardOutputCapture::ErrorShown() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->filter.ErrorShown();
}

std::string TStandardOutputCapture::Take(bool sync) {
    // The common look of a run's pump: nothing came.
    if (!sync && !state_->anything) return {};
    FlushOutput();
    std::unique_lock<std::mutex> hold(state_->lock);
    if (sync && state_->running) {
        const size_t wanted = state_->marks + 1;
        hold.unlock();
        WriteAll(OutputDescriptor, std::string(SyncMark));
        hold.lock();
        state_->changed.wait(hold, [&] { return state_->marks >= wanted; });
    }
    state_->anything = false;
    return std::exchange(state_->gathered, std::string());
}

bool TStandardOutputCapture::WriteOriginal(const std::string& text) const {
    return WriteAll(state_->savedOutput, text);
}

}  // namespace host
