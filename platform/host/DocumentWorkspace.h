// The documents open in the stand-in's editor and the one the user works in. A document
// is found by its file name, compared without regard to case and to the kind of
// separator, as the host's file names are. A closed document is no longer found, but
// lives on until the workspace ends: the server may still hold its view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "include/HostInterface.h"
#include "platform/host/HostDocuments.h"

namespace host {

class TDocumentWorkspace {
public:
    // Opens a text file and brings it to the front; a file already open is only brought
    // to the front. Null when the file cannot be read; why (may be null) then says why.
    THostDocument* Open(const std::string& fileName, std::string* why = nullptr);
    THostDocument* Find(const std::string& fileName) const;
    // The document whose view or document object this is; null for anything else.
    THostDocument* FromInterface(const IInterface* object) const;
    // Makes the document the current one (null: none).
    void Show(THostDocument* document);
    // Closes an open document; when it was the current one, the next (else the previous)
    // becomes current. False for one not open.
    bool Close(THostDocument* document);
    // Whether this is the view or document object of a closed document.
    bool IsClosed(const IInterface* object) const;
    THostDocument* Current() const { return current_; }
    const std::vector<std::unique_ptr<THostDocument>>& Documents() const { return documents_; }

    // Whether two file names name the same document.
    static bool SameFileName(const std::string& a, const std::string& b);

private:
    static bool Owns(const THostDocument& document, const IInterface* object);

    std::vector<std::unique_ptr<THostDocument>> documents_;
    std::vector<std::unique_ptr<THostDocument>> closed_;
    THostDocument* current_ = nullptr;
};

}  // namespace host
