/*
 * Builds counted status messages that report back to the recorder that made them. Each message
 * keeps a reference to its recorder, adds itself to the live count when built and takes itself off
 * when destroyed. The recorder must therefore outlive its messages.
 */
#include "platform/host/StatusRecorder.h"

#include <memory>

namespace host {

// One message as the client hands it out: counted, freed by its last release.
class TStatusMessage final : public IStatusMessage {
public:
    TStatusMessage(TStatusRecorder& recorder, int32_t index, std::string text)
        : recorder_(recorder), index_(index), text_(std::move(text)) {
        ++recorder_.live_;
    }
    ~TStatusMessage() { --recorder_.live_; }

    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override {
        if (!object) return E_NoInterface;
        *object = (iid == IID_IInterface || iid == IID_IStatusMessage) ? this : nullptr;
        // For an unknown interface the caller's pointer has been set to null and the count stays
        // as it was.
        if (!*object) return E_NoInterface;
        AddRef();
        return S_Ok;
    }
    int32_t MS_STDCALL AddRef() override { return ++references_; }
    int32_t MS_STDCALL Release() override {
        // The new count is kept in a local, since references_ is gone once the object has deleted
        // itself.
        int32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    void MS_STDCALL Send() override {
        // An exception from storing or echoing the text ends here instead of crossing the
        // interface call into the server.
        try {
            recorder_.Record(index_, text_);
        } catch (...) {
        }
    }

private:
    TStatusRecorder& recorder_;
    int32_t index_;
    std::string text_;
    int32_t references_ = 0;
};

IStatusMessage* TStatusRecorder::CreateMessage(int32_t index, const char* text) {
    auto message = std::make_unique<TStatusMessage>(*this, index, text ? text : "");
    // The count starts at 0, so this is the caller's reference; the matching Release frees the
    // message.
    message->AddRef();
    return message.release();
}

void TStatusRecorder::Record(int32_t index, const std::string& text) {
    sent_.push_back({index, text});
    if (echo_) *echo_ << "status " << index << ": " << text << std::endl;
}

}  // namespace host
