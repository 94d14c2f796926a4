#include "platform/host/DocumentWorkspace.h"

#include <algorithm>

#include "platform/os/OsFileSystem.h"
#include "platform/os/OsText.h"

namespace host {
namespace {

std::string Normalised(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

}  // namespace

bool TDocumentWorkspace::SameFileName(const std::string& a, const std::string& b) {
    return !a.empty() && os::CompareTextNoCase(Normalised(a), Normalised(b)) == 0;
}

THostDocument* TDocumentWorkspace::Open(const std::string& fileName, std::string* why) {
    THostDocument* document = Find(fileName);
    if (!document) {
        std::vector<std::string> lines;
        if (fileName.empty() || !os::ReadTextLines(fileName, lines, why)) return nullptr;
        documents_.push_back(std::make_unique<THostDocument>(TTextDocument(fileName, std::move(lines))));
        document = documents_.back().get();
    }
    Show(document);
    return document;
}

THostDocument* TDocumentWorkspace::Find(const std::string& fileName) const {
    for (const auto& document : documents_)
        if (SameFileName(document->Text().FileName(), fileName)) return document.get();
    return nullptr;
}

bool TDocumentWorkspace::Owns(const THostDocument& document, const IInterface* object) {
    return object == static_cast<const IInterface*>(&document.View()) ||
           object == static_cast<const IInterface*>(&document);
}

THostDocument* TDocumentWorkspace::FromInterface(const IInterface* object) const {
    if (!object) return nullptr;
    for (const auto& document : documents_)
        if (Owns(*document, object)) return document.get();
    return nullptr;
}

bool TDocumentWorkspace::IsClosed(const IInterface* object) const {
    return object && std::any_of(closed_.begin(), closed_.end(),
                                 [object](const auto& document) { return Owns(*document, object); });
}

void TDocumentWorkspace::Show(THostDocument* document) { current_ = document; }

bool TDocumentWorkspace::Close(THostDocument* document) {
    auto found = std::find_if(documents_.begin(), documents_.end(),
                              [document](const auto& open) { return open.get() == document; });
    if (found == documents_.end()) return false;
    if (current_ == document) {
        auto next = found + 1 != documents_.end() ? found + 1 : found != documents_.begin() ? found - 1 : found;
        current_ = next == found ? nullptr : next->get();
    }
    closed_.push_back(std::move(*found));
    documents_.erase(found);
    return true;
}

}  // namespace host
