// ReadParameter as a request handler uses it (five names of one request in a row: the
// cached path) beside parsing on every read, and WriteParameter on a 20-entry buffer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "src/host/ParameterStrings.h"

namespace {

const char* const Request =
    "FileName=C:\\Scripts\\a.bas | DesignName=C:\\Designs\\Board.DDB | DocumentName=a.bas | "
    "Language=ClientBasic | Procedure=Main";
const std::vector<std::string> RequestNames = {"FileName", "DesignName", "DocumentName", "Language", "Procedure"};

void ReadFiveNamesCached(benchmark::State& state) {
    std::string value;
    for (auto _ : state) {
        for (const std::string& name : RequestNames) {
            ReadParameter(Request, name, value);
            benchmark::DoNotOptimize(value.data());
        }
    }
}
BENCHMARK(ReadFiveNamesCached);

// The peer: what each read would cost without the cache.
void ReadFiveNamesParsingEachTime(benchmark::State& state) {
    TParameterList list;
    for (auto _ : state) {
        for (const std::string& name : RequestNames) {
            list.Parse(Request);
            const TParameter* found = list.Find(name);
            benchmark::DoNotOptimize(found);
        }
    }
}
BENCHMARK(ReadFiveNamesParsingEachTime);

std::string TwentyEntries() {
    std::string text;
    for (int i = 0; i < 20; ++i) text += (i ? " | " : "") + ("Name" + std::to_string(i)) + "=Value " + std::to_string(i);
    return text;
}

void WriteTwentyEntryBuffer(benchmark::State& state) {
    const std::string initial = TwentyEntries();
    std::vector<char> buffer(65535);
    std::copy(initial.c_str(), initial.c_str() + initial.size() + 1, buffer.begin());
    // After the first write the buffer stays in normal form, still with 20 entries.
    for (auto _ : state) {
        WriteParameter(buffer.data(), buffer.size(), "Name10", "Changed");
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(WriteTwentyEntryBuffer);

// The peer: the string form, which needs no copy into a fixed buffer.
void WriteTwentyEntryString(benchmark::State& state) {
    const std::string initial = TwentyEntries();
    for (auto _ : state) {
        std::string text = initial;
        WriteParameter(text, "Name10", "Changed");
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(WriteTwentyEntryString);

}  // namespace
