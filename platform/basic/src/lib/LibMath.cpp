// Random numbers: Rnd with its argument forms and Randomize.
#include <chrono>
#include <cmath>
#include <cstring>

#include "lib/Lib.h"
#include "TestObjects.h"

namespace basic {
namespace {

using namespace lib;

uint32_t Step(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

float Fraction(uint32_t x) { return static_cast<float>((x >> 8) / 16777216.0); }

uint32_t SeedOf(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    uint32_t s = static_cast<uint32_t>(bits ^ (bits >> 32)) * 2654435761u;
    return s ? s : 0x2545F491u;
}

// Rnd [(n)]: n < 0 the same number for the same n, 0 the last number again, else the next.
Err Rnd(BuiltinEnv& env, Args a, int argc, Value& out) {
    double n = 1;
    if (Given(a, argc, 0))
        if (Err e = Number(a[0], n); e != Err::None) return e;
    if (float faked; env.tests && env.tests->Rnd(n, faked)) {
        out = Value::Sng(faked);
        return Err::None;
    }
    if (n < 0) env.rndState = Step(SeedOf(n));
    else if (n > 0) env.rndState = Step(env.rndState);
    out = Value::Sng(Fraction(env.rndState));
    return Err::None;
}

// Randomize [seed]: a new sequence from the seed, or from the clock.
Err Randomize(BuiltinEnv& env, Args a, int argc, Value& out) {
    double seed;
    if (Given(a, argc, 0)) {
        if (Err e = Number(a[0], seed); e != Err::None) return e;
    } else {
        seed = static_cast<double>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    env.rndState = SeedOf(seed) ^ env.rndState;
    if (!env.rndState) env.rndState = 0x2545F491u;
    out = Value();
    return Err::None;
}

const Builtin kTable[] = {
    {"rnd", 0, 1, false, Rnd},
    {"randomize", 0, 1, false, Randomize},
};

}  // namespace

LibTable LibMathTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
