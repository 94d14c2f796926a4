#include "platform/host/dap/Channel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/host/BoxTextFilter.h"
#include "platform/host/OutputDescriptors.h"
#include "platform/host/dap/FrameQueue.h"

namespace host::dap {
namespace {

// Written through the captured output to learn that everything before it has been read.
constexpr std::string_view SyncMark = "\x01\x02macrohost-dap-sync\x02\x01";

class TDescriptorSource final : public IMessageSource {
public:
    explicit TDescriptorSource(int descriptor) : queue_(std::make_shared<TFrameQueue>()) {
        // Frames count bytes: no line-end translation.
        SetBinaryMode(descriptor);
        std::thread([queue = queue_, descriptor] {
            TFrameReader reader;
            char chunk[4096];
            for (;;) {
                const auto got = ReadDescriptor(descriptor, chunk, sizeof chunk);
                if (got <= 0) break;
                reader.Feed(std::string_view(chunk, static_cast<size_t>(got)));
                while (auto frame = reader.Next()) queue->Push(std::move(*frame));
            }
            if (reader.HasPartial()) queue->Push(TFrame{{}, "the input ended inside a message"});
            queue->End();
        }).detach();
    }

    std::optional<TFrame> Wait() override { return queue_->Wait(); }
    std::optional<TFrame> Poll() override { return queue_->Poll(); }
    bool Closed() const override { return queue_->Closed(); }

private:
    std::shared_ptr<TFrameQueue> queue_;
};

}  // namespace

std::unique_ptr<IMessageSource> DescriptorSource(int descriptor) {
    return std::make_unique<TDescriptorSource>(descriptor);
}

struct TOutputCapture::TState {
    int savedOutput = -1;
    std::thread reader;
    std::mutex lock;
    std::condition_variable changed;
    std::string gathered;
    std::atomic<bool> anything{false};  // gathered is not empty
    size_t marks = 0;  // sync marks seen
    TBoxTextFilter filter;
};

TOutputCapture::TOutputCapture() {
    std::cout.flush();
    std::fflush(stdout);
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
    state_ = std::make_shared<TState>();
    state_->savedOutput = saved;
    const int source = ends[0];
    TState* state = state_.get();
    state_->reader = std::thread([state, source] {
        char chunk[4096];
        std::string raw;
        for (;;) {
            const auto got = ReadDescriptor(source, chunk, sizeof chunk);
            if (got <= 0) break;
            raw.append(chunk, static_cast<size_t>(got));
            std::lock_guard<std::mutex> hold(state->lock);
            for (size_t mark; (mark = raw.find(SyncMark)) != std::string::npos;) {
                state->gathered += state->filter.Feed(raw.substr(0, mark));
                raw.erase(0, mark + SyncMark.size());
                ++state->marks;
            }
            // Keep back what could be the start of a mark.
            const size_t keep = std::min(raw.size(), SyncMark.size() - 1);
            size_t cut = raw.size() - keep;
            const size_t start = raw.find(SyncMark[0], cut);
            if (start == std::string::npos) cut = raw.size();
            else cut = start;
            state->gathered += state->filter.Feed(raw.substr(0, cut));
            raw.erase(0, cut);
            state->anything = !state->gathered.empty();
            state->changed.notify_all();
        }
        std::lock_guard<std::mutex> hold(state->lock);
        state->gathered += state->filter.Feed(raw);
        CloseDescriptor(source);
    });
}

TOutputCapture::~TOutputCapture() {
    if (!state_) return;
    std::cout.flush();
    std::fflush(stdout);
    // Putting the saved output back closes the pipe's last writing end: the reader ends.
    RedirectDescriptor(state_->savedOutput, OutputDescriptor);
    state_->reader.join();
    CloseDescriptor(state_->savedOutput);
}

bool TOutputCapture::Active() const { return state_ != nullptr; }

std::string TOutputCapture::Take(bool sync) {
    // The common look of a run's pump: nothing came.
    if (!state_ || (!sync && !state_->anything)) return {};
    std::cout.flush();
    std::fflush(stdout);
    std::unique_lock<std::mutex> hold(state_->lock);
    if (sync) {
        const size_t wanted = state_->marks + 1;
        hold.unlock();
        WriteAll(OutputDescriptor, std::string(SyncMark));
        hold.lock();
        state_->changed.wait(hold, [&] { return state_->marks >= wanted; });
    }
    state_->anything = false;
    return std::exchange(state_->gathered, std::string());
}

bool TOutputCapture::ErrorShown() const {
    if (!state_) return false;
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->filter.ErrorShown();
}

bool TOutputCapture::WriteOriginal(const std::string& text) const {
    return WriteAll(state_ ? state_->savedOutput : OutputDescriptor, text);
}

}  // namespace host::dap
