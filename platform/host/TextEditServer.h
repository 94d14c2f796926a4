// The stand-in's text editor server ("TextEdit:"): carries out the editor requests on the
// workspace's documents and records the requests it is sent, answered or not (the last
// TRequestLog::Kept of them: a debugger reads a long document one request a line).
//
// A reply replaces the request's text in its buffer and never goes past the capacity the
// request gave: a reply parameter that does not fit is left out (so the sender finds it
// missing), a line of text is cut. With capacity 0 nothing is written.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/DocumentWorkspace.h"
#include "platform/host/EditorActions.h"
#include "platform/host/ProcessRouter.h"

namespace host {

struct TEditorRequestRecord {
    std::string process;
    std::string parameters;
    int32_t capacity;
    bool toView;  // sent to a view rather than to none
};

// The requests in the order sent, numbered from 0 for the whole session: size() counts every
// one, so a number taken once (a mark) still names the same request later. Only the last
// Kept are held; an older one reads as an empty record.
class TRequestLog {
public:
    static constexpr size_t Kept = 10000;

    size_t size() const { return dropped_ + kept_.size(); }
    bool empty() const { return size() == 0; }
    const TEditorRequestRecord& operator[](size_t k) const {
        static const TEditorRequestRecord none{};
        return k >= dropped_ && k < size() ? kept_[k - dropped_] : none;
    }
    const TEditorRequestRecord& back() const { return kept_.back(); }
    // The requests still held.
    std::deque<TEditorRequestRecord>::const_iterator begin() const { return kept_.begin(); }
    std::deque<TEditorRequestRecord>::const_iterator end() const { return kept_.end(); }

    void push_back(TEditorRequestRecord record) {
        kept_.push_back(std::move(record));
        if (kept_.size() > Kept) {
            kept_.pop_front();
            ++dropped_;
        }
    }

private:
    std::deque<TEditorRequestRecord> kept_;
    size_t dropped_ = 0;
};

class TTextEditServer final : public IProcessServer {
public:
    TTextEditServer(TDocumentWorkspace& documents, TEditorActions& actions, std::string fileName)
        : documents_(documents), actions_(actions), fileName_(std::move(fileName)) {}

    // The document is the one named by DocumentName, else the target view's, else the
    // current one; a closed document's view is answered by none. False for a request it
    // does not know, one it cannot carry out, or no document.
    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) override;
    std::string FileName() const override { return fileName_; }

    const TRequestLog& Requests() const { return requests_; }

private:
    THostDocument* Target(const std::string& parameters, IInterface* view) const;
    bool SystemCommand(THostDocument& document, const std::string& text, char* reply, int32_t capacity);
    bool BreakPoint(THostDocument& document, const std::string& text, char* reply, int32_t capacity);

    TDocumentWorkspace& documents_;
    TEditorActions& actions_;
    std::string fileName_;
    TRequestLog requests_;
};

}  // namespace host
