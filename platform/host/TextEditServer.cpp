#include "platform/host/TextEditServer.h"

#include "platform/host/ParameterText.h"

namespace host {

THostDocument* TTextEditServer::Target(const std::string& parameters, IInterface* view) const {
    const std::string name = ParameterOr(parameters, "DocumentName");
    if (!name.empty()) return documents_.Find(name);
    if (THostDocument* document = documents_.FromInterface(view)) return document;
    return documents_.Current();
}

bool TTextEditServer::Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) {
    const std::string text = parameters;
    requests_.push_back({process, text, capacity, view != nullptr});
    THostDocument* document = Target(text, view);
    if (!document) return false;
    TTextDocument& editor = document->Text();

    if (SameText(process, "GotoLineNumber")) {
        const auto line = ParseInteger(ParameterOr(text, "NewLineNumber"));
        if (!line) return false;
        editor.GotoLine(*line);
        if (SameText(ParameterOr(text, "SetFocus"), "True")) {
            for (const auto& other : documents_.Documents()) other->Text().SetFocused(false);
            editor.SetFocused(true);
        }
        return true;
    }
    if (SameText(process, "MoveCursorToBeginningOfLine")) {
        editor.MoveCursorToBeginningOfLine();
        return true;
    }
    if (SameText(process, "ExtendSelectionToSameColumnOnNextLine")) {
        editor.ExtendSelectionToSameColumnOnNextLine();
        return true;
    }
    return false;
}

}  // namespace host
