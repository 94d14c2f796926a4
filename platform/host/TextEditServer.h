// The stand-in's text editor server ("TextEdit:"): carries out the editor requests on the
// workspace's documents and records every request it is sent, answered or not.
//
// A reply replaces the request's text in its buffer and never goes past the capacity the
// request gave: a reply parameter that does not fit is left out (so the sender finds it
// missing), a line of text is cut. With capacity 0 nothing is written.
#pragma once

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

class TTextEditServer final : public IProcessServer {
public:
    TTextEditServer(TDocumentWorkspace& documents, TEditorActions& actions, std::string fileName)
        : documents_(documents), actions_(actions), fileName_(std::move(fileName)) {}

    // The document is the one named by DocumentName, else the target view's, else the
    // current one; a closed document's view is answered by none. False for a request it
    // does not know, one it cannot carry out, or no document.
    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) override;
    std::string FileName() const override { return fileName_; }

    const std::vector<TEditorRequestRecord>& Requests() const { return requests_; }

private:
    THostDocument* Target(const std::string& parameters, IInterface* view) const;
    bool SystemCommand(THostDocument& document, const std::string& text, char* reply, int32_t capacity);
    bool BreakPoint(THostDocument& document, const std::string& text, char* reply, int32_t capacity);

    TDocumentWorkspace& documents_;
    TEditorActions& actions_;
    std::string fileName_;
    std::vector<TEditorRequestRecord> requests_;
};

}  // namespace host
