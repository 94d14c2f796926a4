// libFuzzer target: the recent-expressions file reader. The input is the per-user file
// (either format); the list reads it, is edited a little, and saves itself to the file and
// the registry (a file of its own here) when freed. Read back, a saved file gives the list
// that saved it: the file saved from it is the same again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "platform/os/OsRegistry.h"
#include "src/ui/Rt_RecentExpressions.h"

namespace fs = std::filesystem;

namespace {

const std::string& Scratch() {
    static const std::string folder = [] {
        std::string made = MakeFuzzScratch("recent");
        os::SetRegistryFileForTesting(made + "/registry.txt");
        return made;
    }();
    return folder;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads file into a list (which saves itself back to it) and answers what it saved.
std::string LoadAndSave(const std::string& file, int edits) {
    {
        TRecentExpressionList list("Macro", {file, Scratch() + "/none.txt"});
        if (list.Count() < 1 || list.Count() > TRecentExpressionList::MaxItems) std::abort();
        for (int i = 0; i < list.Count(); ++i) {
            const TRecentExpression* item = list.ExpressionAt(i);
            if (!item || (i > 0 && item->Expression.empty())) std::abort();
            // The stored form cannot tell a bar just before or after a line break from a
            // bar on its other side; every other expression comes back as it was.
            const std::string& e = item->Expression;
            if (e.find("|\r\n") == std::string::npos && e.find("\r\n|") == std::string::npos &&
                DecodeExpression(EncodeExpression(e)) != e)
                std::abort();
        }
        if (list.ExpressionAt(list.Count()) || list.ExpressionAt(-1)) std::abort();
        if (edits > 0 && list.Count() > 2) list.Move(1, list.Count() - 1);
        if (edits > 1) list.AddExpression("x = 1\r\ny = |2|", "added");
    }
    return ReadAll(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = Scratch() + "/MacroRecentFilters.Txt";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    const std::string first = LoadAndSave(file, size ? data[0] % 3 : 0);
    const std::string second = LoadAndSave(file, 0);
    if (LoadAndSave(file, 0) != second) std::abort();
    (void)first;
    return 0;
}
