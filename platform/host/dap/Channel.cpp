/*
 * Turns a file descriptor into a source of message frames. A background thread reads bytes, lets
 * TFrameReader cut them into frames and pushes these to a shared queue, from which the session
 * takes them by Wait or Poll.
 */
#include "platform/host/dap/Channel.h"

#include <memory>
#include <thread>
#include <utility>

#include "platform/host/OutputDescriptors.h"
#include "platform/host/dap/FrameQueue.h"

namespace host::dap {
namespace {

class TDescriptorSource final : public IMessageSource {
public:
    explicit TDescriptorSource(int descriptor) : queue_(std::make_shared<TFrameQueue>()) {
        // Frames count bytes: no line-end translation.
        SetBinaryMode(descriptor);
        // The thread is detached, so it holds its own share of the queue and never touches the
        // source object.
        std::thread([queue = queue_, descriptor] {
            TFrameReader reader;
            char chunk[4096];
            for (;;) {
                const auto got = ReadDescriptor(descriptor, chunk, sizeof chunk);
                // A failed read ends the input just as its end does.
                if (got <= 0) break;
                reader.Feed(std::string_view(chunk, static_cast<size_t>(got)));
                while (auto frame = reader.Next()) queue->Push(std::move(*frame));
            }
            // Pushed before End, so the session receives the reason ahead of the close.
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

}  // namespace host::dap
