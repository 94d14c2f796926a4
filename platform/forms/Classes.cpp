// Components, string lists, INI files and registry access.
#include "platform/forms/Classes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/os/AsciiText.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsRegistry.h"

namespace forms {

bool SameText(std::string_view a, std::string_view b) { return os::SameTextAscii(a, b); }

int CompareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(os::UpperAscii(a[i])), y = static_cast<unsigned char>(os::UpperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ---- TComponent

namespace {
std::vector<TComponent*>& PendingReleases() {
    static std::vector<TComponent*> pending;
    return pending;
}
}  // namespace

// Leaves the release queue first, so ProcessReleases never meets a dead pointer. The derived part
// is already gone here, so Notification calls from DestroyComponents reach TComponent's own empty
// version; a subclass that needs them must call DestroyComponents in its own destructor.
TComponent::~TComponent() {
    auto& pending = PendingReleases();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    DestroyComponents();
}

void TComponent::Release() {
    auto& pending = PendingReleases();
    if (owner_ && std::find(pending.begin(), pending.end(), this) == pending.end()) pending.push_back(this);
}

// Takes each entry off the queue before freeing it and looks at the queue afresh on every pass,
// because a destructor may add entries or remove others; an iterator held across Free could go
// stale.
void TComponent::ProcessReleases() {
    while (!PendingReleases().empty()) {
        TComponent* next = PendingReleases().front();
        PendingReleases().erase(PendingReleases().begin());
        next->Free();
    }
}

// Each child leaves the list and loses its owner before the notification and its destructor run,
// so a Free or Release from there does nothing. The list is checked again each time because a
// destructor may free siblings.
void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last->owner_ = nullptr;
        Notification(last.get(), TOperation::Remove);
        last.reset();
    }
}

TComponent* TComponent::Component(int index) const {
    return index >= 0 && index < ComponentCount() ? components_[static_cast<size_t>(index)].get() : nullptr;
}

int TComponent::ComponentIndex(const TComponent* component) const {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == component) return static_cast<int>(i);
    return -1;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const auto& c : components_)
        if (SameText(c->Name(), name)) return c.get();
    return nullptr;
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
    if (!component) return;
    // The old owner's pointer is released, not destroyed: the argument already holds the same
    // object, and two unique_ptrs would delete it twice.
    if (component->owner_) component->owner_->RemoveComponent(component.get()).release();
    component->owner_ = this;
    TComponent* raw = component.get();
    components_.push_back(std::move(component));
    Notification(raw, TOperation::Insert);
}

// Notifies once the component has left the list but while out still keeps it alive. A component
// not owned here gives null and no notification.
std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* component) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() != component) continue;
        std::unique_ptr<TComponent> out = std::move(*it);
        components_.erase(it);
        out->owner_ = nullptr;
        Notification(component, TOperation::Remove);
        return out;
    }
    return nullptr;
}

// The pointer handed back by RemoveComponent is reset, which deletes this very object, so no
// member may be touched after that.
void TComponent::Free() {
    if (owner_) owner_->RemoveComponent(this).reset();
}

void TComponent::Loaded() { loading_ = false; }

// ---- TStringList

TStringList::TStringList(std::vector<std::string> lines) {
    for (auto& line : lines) items_.emplace_back(std::move(line), 0);
}

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)].first;
}

void TStringList::SetStrings(int index, std::string text) {
    if (index < 0 || index >= Count()) return;
    items_[static_cast<size_t>(index)].first = std::move(text);
    Changed();
}

intptr_t TStringList::Objects(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].second : 0;
}

void TStringList::SetObjects(int index, intptr_t object) {
    if (index >= 0 && index < Count()) items_[static_cast<size_t>(index)].second = object;
}

int TStringList::CompareItems(std::string_view a, std::string_view b) const {
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

// Finds the first item not less than text, so it goes on to the left after a match. In A, B, b, C
// a search for b without regard to case tries 1 (equal, hi becomes 0), then 0 (less, lo becomes 1)
// and ends with index 1 and true; a search for D ends with 4 and false. The items must already be
// in CompareItems order.
bool TStringList::Find(std::string_view text, int* index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareItems(items_[static_cast<size_t>(mid)].first, text);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    if (index) *index = lo;
    return found;
}

// An unsorted list appends; in a sorted one the new text goes before its equals, as Find gives the
// first of them.
int TStringList::AddObject(std::string text, intptr_t object) {
    int index = Count();
    if (sorted_) Find(text, &index);
    Insert(index, std::move(text), object);
    return index;
}

void TStringList::Insert(int index, std::string text, intptr_t object) {
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, {std::move(text), object});
    Changed();
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

int TStringList::IndexOf(std::string_view text) const {
    if (sorted_) {
        int index = 0;
        return Find(text, &index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareItems(items_[static_cast<size_t>(i)].first, text) == 0) return i;
    return -1;
}

// The stable sort keeps equal texts in their earlier order. Turning sorting off moves nothing and
// fires nothing.
void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    sorted_ = sorted;
    if (sorted_) {
        std::stable_sort(items_.begin(), items_.end(),
                         [this](const auto& a, const auto& b) { return CompareItems(a.first, b.first) < 0; });
        Changed();
    }
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& item : items_) out += item.first + "\r\n";
    return out;
}

void TStringList::SetText(std::string_view text) {
    BeginUpdate();
    Clear();
    for (auto& line : os::SplitTextLines(std::string(text))) Add(std::move(line));
    EndUpdate();
}

bool TStringList::LoadFromFile(const std::string& path) {
    std::vector<std::string> lines;
    // Read into a local vector first, so a failed read leaves the list as it was.
    if (!os::ReadTextLines(path, lines)) return false;
    BeginUpdate();
    Clear();
    for (auto& line : lines) Add(std::move(line));
    EndUpdate();
    return true;
}

bool TStringList::SaveToFile(const std::string& path) const {
    // Binary mode, because Text already ends lines with CR LF and text mode on Windows would add
    // another CR.
    std::ofstream out(os::NativePath(path), std::ios::binary | std::ios::trunc);
    out << Text();
    return static_cast<bool>(out);
}

std::vector<std::string> TStringList::Lines() const {
    std::vector<std::string> lines;
    for (const auto& item : items_) lines.push_back(item.first);
    return lines;
}

// Pairs may nest: the outermost EndUpdate fires, and a surplus one is ignored. The flag is cleared
// before the handler runs, so changes made in an update pair of its own are noted anew.
void TStringList::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        if (OnChange) OnChange();
    }
}

void TStringList::Changed() {
    if (updating_ > 0) changedWhileUpdating_ = true;
    else if (OnChange) OnChange();
}

// ---- TIniFile

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
    std::vector<std::string> lines;
    if (!os::ReadTextLines(path_, lines)) return;
    TSection* current = nullptr;
    for (const auto& raw : lines) {
        std::string line = os::Trimmed(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &SectionFor(line.substr(1, line.size() - 2));
            continue;
        }
        auto eq = line.find('=');
        if (!current || eq == std::string::npos) continue;
        current->values.emplace_back(os::Trimmed(line.substr(0, eq)), os::Trimmed(line.substr(eq + 1)));
    }
}

TIniFile::~TIniFile() {
    if (dirty_) UpdateFile();
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view name) const {
    for (const auto& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

TIniFile::TSection& TIniFile::SectionFor(std::string_view name) {
    if (const TSection* s = FindSection(name)) return const_cast<TSection&>(*s);
    sections_.push_back({std::string(name), {}});
    return sections_.back();
}

// When a key occurs twice the first one counts, and WriteString changes that same one. An empty
// value is returned as it is, without the fallback.
std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    if (const TSection* s = FindSection(section))
        for (const auto& [k, v] : s->values)
            if (SameText(k, key)) return v;
    return std::string(fallback);
}

// The whole value must be a decimal number: "12" gives 12, while "12a" and "0x10" give the
// fallback because strtol stops early. Empty text needs its own test, as strtol would leave end at
// the terminator.
int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    std::string text = ReadString(section, key, "");
    if (text.empty()) return fallback;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(value) : fallback;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    TSection& s = SectionFor(section);
    dirty_ = true;
    for (auto& [k, v] : s.values)
        if (SameText(k, key)) {
            v = std::string(value);
            return;
        }
    s.values.emplace_back(std::string(key), std::string(value));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const TSection* s = FindSection(section))
        for (const auto& entry : s->values) keys.push_back(entry.first);
    return keys;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    if (const TSection* s = FindSection(section))
        for (const auto& entry : s->values)
            if (SameText(entry.first, key)) return true;
    return false;
}

void TIniFile::EraseSection(std::string_view section) {
    auto it = std::remove_if(sections_.begin(), sections_.end(), [&](const TSection& s) { return SameText(s.name, section); });
    if (it != sections_.end()) dirty_ = true;
    sections_.erase(it, sections_.end());
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    // Checked first because SectionFor would add an empty section for an unknown name.
    if (!FindSection(section)) return;
    auto& values = SectionFor(section).values;
    auto it = std::remove_if(values.begin(), values.end(), [&](const auto& e) { return SameText(e.first, key); });
    if (it != values.end()) dirty_ = true;
    values.erase(it, values.end());
}

// Rewrites the whole file from memory. If it cannot be opened, dirty_ ends up true and the
// destructor tries again.
bool TIniFile::UpdateFile() {
    std::ofstream out(os::NativePath(path_), std::ios::binary | std::ios::trunc);
    for (const auto& s : sections_) {
        out << '[' << s.name << "]\r\n";
        for (const auto& [k, v] : s.values) out << k << '=' << v << "\r\n";
        out << "\r\n";
    }
    dirty_ = !out;
    return static_cast<bool>(out);
}

// ---- TRegistry

bool TRegistry::OpenKey(std::string key, bool canCreate) {
    while (!key.empty() && key.front() == '\\') key.erase(0, 1);
    // A refused key leaves the one opened before in place. With canCreate nothing is created here;
    // the path is just remembered for later calls.
    if (!canCreate && !os::RegistryKeyExists(key)) return false;
    key_ = std::move(key);
    return true;
}

bool TRegistry::KeyExists(const std::string& key) const { return os::RegistryKeyExists(key); }

// Tries both kinds, since either read may be the one that succeeds. An empty key_ means no key is
// open.
bool TRegistry::ValueExists(const std::string& name) const {
    return !key_.empty() && (os::RegistryReadString(key_, name) || os::RegistryReadInteger(key_, name));
}

std::string TRegistry::ReadString(const std::string& name) const {
    return key_.empty() ? std::string() : os::RegistryReadString(key_, name).value_or("");
}

int TRegistry::ReadInteger(const std::string& name) const {
    return key_.empty() ? 0 : os::RegistryReadInteger(key_, name).value_or(0);
}

bool TRegistry::WriteString(const std::string& name, const std::string& value) {
    return !key_.empty() && os::RegistryWriteString(key_, name, value);
}

bool TRegistry::WriteInteger(const std::string& name, int value) {
    return !key_.empty() && os::RegistryWriteInteger(key_, name, value);
}

bool TRegistry::DeleteValue(const std::string& name) { return !key_.empty() && os::RegistryDeleteValue(key_, name); }

std::vector<std::string> TRegistry::ValueNames() const {
    return key_.empty() ? std::vector<std::string>{} : os::RegistryValueNames(key_);
}

}  // namespace forms
