/*
 * Keeps a server module's filter expressions from one session to the next. Construction puts in
 * the fixed entry and then appends what one text file holds, either in the numbered INI layout or
 * in an older layout of blocks ended by blank lines. Destruction writes the list to the registry
 * and to the per-user file; loading reads files only. Both savers store expressions through
 * EncodeExpression, and the INI loader turns them back with DecodeExpression.
 * CreateRecentExpressions and FreeRecentExpressions manage the one shared instance.
 */
#include "src/ui/Rt_RecentExpressions.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/forms/Classes.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsRegistry.h"
#include "src/host/HostServices.h"
#include "src/runtime/ScriptLocation.h"
#include "src/ui/Rt_forms.h"

// A borrowed view of the list that Owned() holds; null before creation, after a failed creation
// and from the moment freeing starts.
TRecentExpressionList* RecentExpressions = nullptr;

namespace {

constexpr const char* HostKey = "Software\\Zentar\\Lumivox";
constexpr const char* NewFormatKey = "NewFileFormat";
constexpr const char* CountKey = "RecentExpressionCount";
constexpr const char* ExpressionKey = "RecentExpression";
constexpr const char* DescriptionKey = "RecentDescription";

// A function-local static is built on first use, so the owner does not depend on the order in
// which globals are initialised.
std::unique_ptr<TRecentExpressionList>& Owned() {
    static std::unique_ptr<TRecentExpressionList> list;
    return list;
}

std::string ModuleServerName() {
    // The module and its name may each be null; both cases give an empty name, as a std::string
    // must not be built from a null pointer.
    const char* name = CurrentServerModule ? CurrentServerModule->GetModuleName() : nullptr;
    return name ? name : "";
}

TRecentExpressionFiles FilesOf(const std::string& serverName) {
    return {UserDataFolder() + "\\" + serverName + "RecentFilters.Txt",
            HostFolder() + "System\\Example" + serverName + "Filters.Txt"};
}

// The number after a key's prefix (letters compared without case); 0 when it is none.
long long KeyNumber(const std::string& key, const std::string& prefix) {
    // At most ten characters may follow the prefix, which keeps strtoll far from overflow. The
    // count key starts with the same prefix; its rest is "Count", so the digit test below turns it
    // into 0.
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 10 || !forms::SameText(key.substr(0, prefix.size()), prefix))
        return 0;
    const std::string digits = key.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::strtoll(digits.c_str(), nullptr, 10);
}

// The stored count as a 32-bit integer; a missing, non-numeric or too large one reads as 0.
long long StoredCount(const std::string& text) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const long long count = std::strtoll(text.c_str(), nullptr, 10);
    // Ten digits can still exceed 32 bits: "2147483648" reads as 0, and LoadIniFormat then accepts
    // no key.
    return count > 2147483647LL ? 0 : count;
}

}  // namespace

std::string EncodeExpression(const std::string& expression) {
    std::string bars;
    // Bars are doubled in a first pass, before the second pass writes single bars for line breaks:
    // "a|b", CR LF, "c" becomes "a||b|c". A lone CR or LF is copied as it is.
    for (char c : expression) bars += c == '|' ? std::string("||") : std::string(1, c);
    std::string out;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (bars[i] == '\r' && i + 1 < bars.size() && bars[i + 1] == '\n') {
            out += '|';
            ++i;
        } else {
            out += bars[i];
        }
    }
    return out;
}

std::string DecodeExpression(const std::string& stored) {
    // Read from the last character to the first: a pair of bars is one literal bar, a
    // single bar a line break.
    std::string reversed;
    // Going backwards, the last two bars of a run pair up first, so "a|||b" reads as a, a line
    // break, a bar and b.
    for (size_t i = stored.size(); i-- > 0;) {
        if (stored[i] != '|') {
            reversed += stored[i];
        } else if (i > 0 && stored[i - 1] == '|') {
            reversed += '|';
            --i;
        } else {
            // The two characters go in swapped because the final reversal turns them into CR LF.
            reversed += "\n\r";
        }
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

TRecentExpressionList::TRecentExpressionList() : TRecentExpressionList(ModuleServerName(), {}) {}

TRecentExpressionList::TRecentExpressionList(std::string serverName, TRecentExpressionFiles files)
    : serverName_(std::move(serverName)), files_(std::move(files)) {
    // The fixed entry goes in before loading, which only appends, so it gets index 0 and counts
    // towards the limit.
    auto all = std::make_unique<TRecentExpression>();
    all->Description = "(All)";
    all->Fixed = true;
    items_.push_back(std::move(all));
    // Names are derived only when both are empty; a caller that gives just one leaves the other
    // empty.
    if (files_.recent.empty() && files_.example.empty()) files_ = FilesOf(serverName_);
    try {
        Load();
    } catch (...) {
        // An unreadable file leaves what was read so far.
    }
}

TRecentExpressionList::~TRecentExpressionList() {
    try {
        // Each save has its own try block, so a failing registry still lets the file be written,
        // and no exception leaves the destructor, which would end the program.
        SaveToRegistry();
    } catch (...) {
    }
    try {
        SaveToFile();
    } catch (...) {
    }
}

void TRecentExpressionList::Load() {
    // The example counts only while there is no per-user file. Saving writes files_.recent, so a
    // later start reads that one instead.
    if (os::FileExists(files_.recent)) LoadExpressions(files_.recent);
    else if (os::FileExists(files_.example)) LoadExpressions(files_.example);
}

std::string TRecentExpressionList::SectionName() const { return "Recent " + serverName_ + " Filter Expressions"; }
std::string TRecentExpressionList::RegistryKey() const { return std::string(HostKey) + "\\" + SectionName(); }

TRecentExpression* TRecentExpressionList::ExpressionAt(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

void TRecentExpressionList::AddExpression(const std::string& expression, const std::string& description) {
    if (expression.empty() || Full()) return;
    auto entry = std::make_unique<TRecentExpression>();
    entry->Expression = expression;
    entry->Description = description;
    items_.push_back(std::move(entry));
}

void TRecentExpressionList::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TRecentExpressionList::Move(int from, int to) {
    if (from == to || from < 0 || from >= Count() || to < 0 || to >= Count()) return;
    std::unique_ptr<TRecentExpression> entry = std::move(items_[static_cast<size_t>(from)]);
    // The erase shifts later items down by one, so inserting at the target leaves the entry at
    // exactly that index: moving 1 to 3 in A B C D gives A C D B.
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(entry));
    // The loop walks the vector itself, so a listener must not add or remove listeners while it is
    // being called.
    for (const TChangeListener& listener : ChangeListeners)
        if (listener) listener(*this);
}

void TRecentExpressionList::LoadExpressions(const std::string& fileName) {
    if (!os::FileExists(fileName)) return;
    const forms::TIniFile ini(fileName);
    // A missing flag reads as empty and so selects the old format.
    if (forms::SameText(ini.ReadString(SectionName(), NewFormatKey, ""), "True")) LoadIniFormat(fileName);
    else LoadOldFormat(fileName);
}

void TRecentExpressionList::LoadIniFormat(const std::string& fileName) {
    const forms::TIniFile ini(fileName);
    const std::string section = SectionName();
    const long long count = StoredCount(ini.ReadString(section, CountKey, ""));
    // The numbered keys the file has, in number order: the same as reading every number
    // from 1 to the count, without visiting the numbers no key has.
    std::map<long long, std::string> numbered;
    for (const std::string& key : ini.ReadSection(section)) {
        const long long k = KeyNumber(key, ExpressionKey);
        // The count limits the key numbers, so gaps between them do no harm. Keys ending in 7 and
        // 07 both give 7, and emplace keeps the one found first.
        if (k >= 1 && k <= count) numbered.emplace(k, key);
    }
    for (const auto& [k, key] : numbered) {
        if (Full()) break;
        const std::string expression = DecodeExpression(ini.ReadString(section, key, ""));
        AddExpression(expression, ini.ReadString(section, DescriptionKey + std::to_string(k), ""));
    }
}

void TRecentExpressionList::LoadOldFormat(const std::string& fileName) {
    std::vector<std::string> lines;
    if (!os::ReadTextLines(fileName, lines)) return;
    std::string pending;
    for (const std::string& line : lines) {
        if (Full()) break;
        if (!line.empty()) {
            pending += pending.empty() ? line : "\r\n" + line;
        } else if (!pending.empty()) {
            // The old layout has neither descriptions nor bar encoding, so the joined lines go in
            // undecoded.
            AddExpression(pending, "");
            pending.clear();
        }
    }
}

void TRecentExpressionList::SaveToRegistry() const {
    const std::string key = RegistryKey();
    // Erasing the section: every value of the key goes.
    for (const std::string& name : os::RegistryValueNames(key)) os::RegistryDeleteValue(key, name);
    os::RegistryWriteString(key, NewFormatKey, "True");
    // The count includes the fixed entry, which is not written itself. Index 1 is stored under
    // number 2, so two expressions give a count of 3 and the numbers 2 and 3; the loader's upper
    // limit relies on this.
    os::RegistryWriteInteger(key, CountKey, Count());
    for (int i = 1; i < Count(); ++i) {
        os::RegistryWriteString(key, ExpressionKey + std::to_string(i + 1), EncodeExpression(items_[i]->Expression));
        os::RegistryWriteString(key, DescriptionKey + std::to_string(i + 1), items_[i]->Description);
    }
}

void TRecentExpressionList::SaveToFile() const {
    forms::TIniFile ini(files_.recent);
    const std::string section = SectionName();
    // Without this, the higher numbers of a longer list saved earlier would stay in the section.
    ini.EraseSection(section);
    ini.WriteString(section, NewFormatKey, "True");
    ini.WriteInteger(section, CountKey, Count());
    for (int i = 1; i < Count(); ++i) {
        ini.WriteString(section, ExpressionKey + std::to_string(i + 1), EncodeExpression(items_[i]->Expression));
        ini.WriteString(section, DescriptionKey + std::to_string(i + 1), items_[i]->Description);
    }
    ini.UpdateFile();
}

void CreateRecentExpressions() {
    try {
        Owned() = std::make_unique<TRecentExpressionList>();
    } catch (...) {
        Owned().reset();
    }
    RecentExpressions = Owned().get();
}

void FreeRecentExpressions() {
    // Cleared before the list is destroyed, so nothing that runs during the save can reach it
    // through the global.
    RecentExpressions = nullptr;
    Owned().reset();
}
