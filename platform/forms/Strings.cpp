// The operations of the string list interface that are built on its primitives.
#include "platform/forms/Strings.h"

namespace forms {

void TStrings::Put(int index, const std::string& text) {
    // The object must be read before Delete, which removes it with the item; it is attached again
    // once the new text is inserted.
    intptr_t object = GetObject(index);
    Delete(index);
    Insert(index, text);
    PutObject(index, object);
}

int TStrings::Add(const std::string& text) {
    int index = Count();
    Insert(index, text);
    return index;
}

int TStrings::AddObject(const std::string& text, intptr_t object) {
    // Takes the index Add answers rather than Count() - 1, because an overriding Add may place the
    // text elsewhere.
    int index = Add(text);
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    // Nests inside the update that Assign opens, so SetUpdateState is called once for the whole
    // assignment.
    BeginUpdate();
    for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
    EndUpdate();
}

void TStrings::AddStrings(const TStringList& strings) {
    BeginUpdate();
    for (int i = 0; i < strings.Count(); ++i) AddObject(strings[i], strings.Objects(i));
    EndUpdate();
}

void TStrings::Assign(const TStrings& strings) {
    // Without this test, Clear would empty the source before it is copied.
    if (&strings == this) return;
    BeginUpdate();
    Clear();
    AddStrings(strings);
    EndUpdate();
}

void TStrings::Assign(const TStringList& strings) {
    BeginUpdate();
    Clear();
    AddStrings(strings);
    EndUpdate();
}

int TStrings::IndexOf(std::string_view text) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Get(i), text)) return i;
    return -1;
}

std::vector<std::string> TStrings::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < Count(); ++i) lines.push_back(Get(i));
    return lines;
}

void TStrings::BeginUpdate() {
    if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored, so the count stays at zero or above.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

}  // namespace forms
