// The registry on POSIX: one text file of lines "key<TAB>name<TAB>type<TAB>value", read
// and written whole on every call (the values are few and rarely touched).
#include "platform/os/OsRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "platform/os/AsciiText.h"

namespace os {

namespace {
// The type travels with the data so that a read of the other kind finds nothing instead of
// converting.
struct TValue {
    char type = 's';  // 's' string, 'i' integer
    std::string data;
};
using TKeyName = std::pair<std::string, std::string>;
using TStore = std::map<TKeyName, TValue>;

std::string& TestFile() {
    static std::string file;
    return file;
}

// Worked out anew on each load and save, so a changed test file or environment applies from the
// next call.
std::string StoreFile() {
    if (!TestFile().empty()) return TestFile();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config ? config : "";
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/macroserver/registry.txt";
}

TStore Load() {
    TStore store;
    // A file that cannot be opened simply yields no lines, and so an empty store.
    std::ifstream in(StoreFile());
    std::string line;
    while (std::getline(in, line)) {
        auto a = line.find('\t');
        // A missing tab carries npos through to c, so one test below covers all three. For
        // "k<TAB>n<TAB>s<TAB>v" the tabs are at 1, 3 and 5, and c == b + 2 demands a type of
        // exactly one character. Other lines are skipped, and the next save drops them.
        auto b = a == std::string::npos ? a : line.find('\t', a + 1);
        auto c = b == std::string::npos ? b : line.find('\t', b + 1);
        if (c == std::string::npos || c != b + 2) continue;
        // Of two lines with the same key and name, the later wins. Both are taken as they stand,
        // so lookups rely on Id having lowered them before they were written.
        store[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = {line[b + 1], line.substr(c + 1)};
    }
    return store;
}

bool Save(const TStore& store) {
    std::error_code error;
    std::filesystem::path file(StoreFile());
    // The error is not examined here: if the folder is missing, opening the file fails and the
    // result is false.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::trunc);
    for (const auto& [keyName, value] : store)
        out << keyName.first << '\t' << keyName.second << '\t' << value.type << '\t' << value.data << '\n';
    return static_cast<bool>(out);
}

// Keys and names compare without regard to case, as Windows does; text holds no line ends.
std::string Clean(const std::string& s) {
    // A tab or line end inside a field would split the line wrongly on the next load, so each
    // becomes one space.
    std::string out;
    for (char c : s) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    return out;
}
TKeyName Id(const std::string& key, const std::string& name) { return {Lower(Clean(key)), Lower(Clean(name))}; }
}  // namespace

void SetRegistryFileForTesting(const std::string& path) { TestFile() = path; }

std::optional<std::string> RegistryReadString(const std::string& key, const std::string& name) {
    TStore store = Load();
    auto it = store.find(Id(key, name));
    if (it == store.end() || it->second.type != 's') return std::nullopt;
    return it->second.data;
}

bool RegistryWriteString(const std::string& key, const std::string& name, const std::string& value) {
    TStore store = Load();
    // This replaces an integer of the same name too, since the type is not part of the map's key.
    store[Id(key, name)] = {'s', Clean(value)};
    return Save(store);
}

std::optional<int32_t> RegistryReadInteger(const std::string& key, const std::string& name) {
    TStore store = Load();
    auto it = store.find(Id(key, name));
    if (it == store.end() || it->second.type != 'i') return std::nullopt;
    // Text that does not start with a number reads as 0, not as absent.
    return static_cast<int32_t>(std::strtol(it->second.data.c_str(), nullptr, 10));
}

bool RegistryWriteInteger(const std::string& key, const std::string& name, int32_t value) {
    TStore store = Load();
    store[Id(key, name)] = {'i', std::to_string(value)};
    return Save(store);
}

bool RegistryDeleteValue(const std::string& key, const std::string& name) {
    TStore store = Load();
    // When nothing matches, the file is not rewritten.
    if (store.erase(Id(key, name)) == 0) return false;
    return Save(store);
}

bool RegistryKeyExists(const std::string& key) {
    // A key exists only through its values: deleting the last one removes it, and a value under
    // "a\\b" does not make "a" exist.
    std::string id = Lower(Clean(key));
    for (const auto& entry : Load())
        if (entry.first.first == id) return true;
    return false;
}

// Names come back lowered, as Id stored them, and in the map's sorted order.
std::vector<std::string> RegistryValueNames(const std::string& key) {
    std::vector<std::string> names;
    std::string id = Lower(Clean(key));
    for (const auto& entry : Load())
        if (entry.first.first == id) names.push_back(entry.first.second);
    return names;
}

}  // namespace os
