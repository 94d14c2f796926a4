#include "platform/host/DocumentBrowser.h"

#include <istream>
#include <ostream>

#include "platform/host/FileNameParts.h"
#include "platform/host/ParameterText.h"

namespace host {
namespace {

bool Matches(const TVfsDocument& document, const std::string& name) {
    const std::string database = WholeFileNameOf(document.database);
    return SameText(document.name, name) || SameText(document.address, name) ||
           SameText(database + "\\" + document.name, name) || SameText(database + "/" + document.name, name);
}

}  // namespace

std::optional<TVfsDocument> TDocumentBrowser::Choose(const std::string& kind) const {
    std::vector<TVfsDocument> documents;
    for (const TVfsDocument& document : databases_.Documents())
        if (kind.empty() || SameText(document.kind, kind)) documents.push_back(document);
    if (!chosenName_.empty()) {
        for (const TVfsDocument& document : documents)
            if (Matches(document, chosenName_)) return document;
        return std::nullopt;
    }
    if (in_ && out_) return AskTerminal(documents);
    return std::nullopt;
}

std::optional<TVfsDocument> TDocumentBrowser::AskTerminal(const std::vector<TVfsDocument>& documents) const {
    *out_ << "--- Choose a document ---\n";
    for (size_t i = 0; i < documents.size(); ++i)
        *out_ << "  " << i + 1 << ") " << WholeFileNameOf(documents[i].database) << "\\" << documents[i].name << "\n";
    if (documents.empty()) *out_ << "  (no documents: open a design database with --design)\n";
    *out_ << "Number, or Enter to cancel: " << std::flush;
    std::string answer;
    if (!std::getline(*in_, answer)) return std::nullopt;
    const auto number = ParseInteger(answer);
    if (!number || *number < 1 || static_cast<size_t>(*number) > documents.size()) return std::nullopt;
    return documents[static_cast<size_t>(*number) - 1];
}

}  // namespace host
