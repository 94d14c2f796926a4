// The host's document browser: lists the documents of the open design databases and
// answers the one chosen. The choice is the name given beforehand (--choose), else the
// person at the terminal's, else none.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/host/DesignDatabases.h"

namespace host {

class TDocumentBrowser {
public:
    // terminal: where the list is shown and the choice read; null when nobody is there.
    TDocumentBrowser(const TDesignDatabases& databases, std::string chosenName, std::istream* in, std::ostream* out)
        : databases_(databases), chosenName_(std::move(chosenName)), in_(in), out_(out) {}

    // The chosen document of that kind (empty: any kind); nothing when cancelled. The
    // given name matches a document's name, its name after the database's, or its address.
    std::optional<TVfsDocument> Choose(const std::string& kind) const;

private:
    std::optional<TVfsDocument> AskTerminal(const std::vector<TVfsDocument>& documents) const;

    const TDesignDatabases& databases_;
    std::string chosenName_;
    std::istream* in_;
    std::ostream* out_;
};

}  // namespace host
