// The stand-in's text editor server ("TextEdit:"): carries out the editor requests on the
// workspace's documents and records every request it is sent, answered or not.
#pragma once

#include <string>
#include <vector>

#include "platform/host/DocumentWorkspace.h"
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
    TTextEditServer(TDocumentWorkspace& documents, std::string fileName)
        : documents_(documents), fileName_(std::move(fileName)) {}

    // The document is the one named by DocumentName, else the target view's, else the
    // current one. False for a request it does not know or a document not open.
    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) override;
    std::string FileName() const override { return fileName_; }

    const std::vector<TEditorRequestRecord>& Requests() const { return requests_; }

private:
    THostDocument* Target(const std::string& parameters, IInterface* view) const;

    TDocumentWorkspace& documents_;
    std::string fileName_;
    std::vector<TEditorRequestRecord> requests_;
};

}  // namespace host
