// Money: annuities (Pmt, IPmt, PPmt, PV, FV, NPer, Rate), cash flows (NPV, IRR, MIRR) and
// depreciation (SLN, SYD, DDB). `type` 0 pays at the end of each period, 1 at its start;
// arguments no answer exists for are "Invalid procedure call or argument".
#include <cmath>

#include "lib/Lib.h"

namespace basic {
namespace {

using namespace lib;

Err Result(double r, Value& out) {
    if (!std::isfinite(r)) return Err::InvalidCall;
    out = Value::Dbl(r);
    return Err::None;
}

// Newton's iteration for the rate at which value(r) is 0, from the guess r: at most 60
// steps, done when a step moves less than 1e-10. Invalid procedure call when it does not
// settle, the slope vanishes or the rate leaves the range above -1.
template <class Fn, class Slope>
Err SolveRate(double r, Fn value, Slope slope, Value& out) {
    for (int k = 0; k < 60; ++k) {
        const double y = value(r);
        const double s = slope(r);
        if (!std::isfinite(s) || s == 0) break;
        const double next = r - y / s;
        if (!std::isfinite(next) || next <= -1) break;
        if (std::fabs(next - r) < 1e-10) return Result(next, out);
        r = next;
    }
    return Err::InvalidCall;
}

// Arguments from `first` on as numbers, each left-out one its default.
Err Numbers(Args a, int argc, int first, std::initializer_list<double> defaults, double* out) {
    int k = first;
    for (double d : defaults) {
        out[k - first] = d;
        if (Given(a, argc, k))
            if (Err e = Number(a[k], out[k - first]); e != Err::None) return e;
        ++k;
    }
    return Err::None;
}

double FutureValue(double r, double n, double pmt, double pv, double type) {
    if (r == 0) return -(pv + pmt * n);
    const double g = std::pow(1 + r, n);
    return -(pv * g + pmt * (1 + r * type) * (g - 1) / r);
}

double Payment(double r, double n, double pv, double fv, double type) {
    if (r == 0) return -(pv + fv) / n;
    const double g = std::pow(1 + r, n);
    return -(r * (fv + pv * g)) / ((1 + r * type) * (g - 1));
}

// Pmt(rate, nper, pv [, fv [, type]])
Err Pmt(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[5];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0, 0}, v); e != Err::None) return e;
    if (v[1] == 0) return Err::InvalidCall;
    return Result(Payment(v[0], v[1], v[2], v[3], v[4]), out);
}

// FV(rate, nper, pmt [, pv [, type]])
Err FV(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[5];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0, 0}, v); e != Err::None) return e;
    return Result(FutureValue(v[0], v[1], v[2], v[3], v[4]), out);
}

// PV(rate, nper, pmt [, fv [, type]])
Err PV(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[5];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0, 0}, v); e != Err::None) return e;
    const double r = v[0], n = v[1], pmt = v[2], fv = v[3], type = v[4];
    if (r == 0) return Result(-(fv + pmt * n), out);
    const double g = std::pow(1 + r, n);
    return Result(-(fv + pmt * (1 + r * type) * (g - 1) / r) / g, out);
}

// NPer(rate, pmt, pv [, fv [, type]])
Err NPer(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[5];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0, 0}, v); e != Err::None) return e;
    const double r = v[0], pmt = v[1], pv = v[2], fv = v[3], type = v[4];
    if (r == 0) {
        if (pmt == 0) return Err::InvalidCall;
        return Result(-(pv + fv) / pmt, out);
    }
    const double k = pmt * (1 + r * type);
    const double ratio = (k - fv * r) / (k + pv * r);
    if (!(ratio > 0) || r <= -1) return Err::InvalidCall;
    return Result(std::log(ratio) / std::log(1 + r), out);
}

// IPmt / PPmt(rate, per, nper, pv [, fv [, type]]): the interest / principal of period per.
Err PeriodPart(Args a, int argc, bool principal, Value& out) {
    double v[6];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0, 0, 0}, v); e != Err::None) return e;
    const double r = v[0], per = v[1], n = v[2], pv = v[3], fv = v[4], type = v[5] != 0 ? 1 : 0;
    if (per < 1 || per >= n + 1 || n == 0) return Err::InvalidCall;
    const double pmt = Payment(r, n, pv, fv, type);
    double interest = 0;
    if (!(type == 1 && per == 1)) {
        interest = FutureValue(r, per - 1, pmt, pv, type) * r;
        if (type == 1) interest /= 1 + r;
    }
    return Result(principal ? pmt - interest : interest, out);
}
Err IPmt(BuiltinEnv&, Args a, int argc, Value& out) { return PeriodPart(a, argc, false, out); }
Err PPmt(BuiltinEnv&, Args a, int argc, Value& out) { return PeriodPart(a, argc, true, out); }

// Rate(nper, pmt, pv [, fv [, type [, guess]]]): found by Newton's method from guess.
Err Rate(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[6];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0, 0, 0.1}, v); e != Err::None) return e;
    const double n = v[0], pmt = v[1], pv = v[2], fv = v[3], type = v[4];
    if (n <= 0) return Err::InvalidCall;
    auto f = [&](double r) {
        if (std::fabs(r) < 1e-12) return pv + pmt * n + fv;
        const double g = std::pow(1 + r, n);
        return pv * g + pmt * (1 + r * type) * (g - 1) / r + fv;
    };
    auto slope = [&](double r) {
        const double h = 1e-6 * (std::fabs(r) + 1e-6);
        return (f(r + h) - f(r - h)) / (2 * h);
    };
    return SolveRate(v[5], f, slope, out);
}

// The numbers of a one-dimensional array argument (cash flows).
Err Flows(const Value& arg, std::vector<double>& out) {
    const Value& v = Deref(arg);
    if (v.t != VT::Array) return Err::TypeMismatch;
    if (!v.a || v.a->dims != 1) return Err::InvalidCall;
    for (size_t k = 0; k < v.a->Size(); ++k) {
        double d;
        if (Err e = Number(v.a->At(k), d); e != Err::None) return e;
        out.push_back(d);
    }
    return Err::None;
}

double PresentValue(const std::vector<double>& flows, double r, int from) {
    double sum = 0;
    for (size_t k = 0; k < flows.size(); ++k) sum += flows[k] / std::pow(1 + r, static_cast<double>(k) + from);
    return sum;
}

bool BothSigns(const std::vector<double>& flows) {
    bool pos = false, neg = false;
    for (double d : flows) {
        pos = pos || d > 0;
        neg = neg || d < 0;
    }
    return pos && neg;
}

// NPV(rate, values()): the first value one period from now.
Err NPV(BuiltinEnv&, Args a, int, Value& out) {
    double r;
    if (Err e = Number(a[0], r); e != Err::None) return e;
    std::vector<double> flows;
    if (Err e = Flows(a[1], flows); e != Err::None) return e;
    if (r == -1 || flows.empty()) return Err::InvalidCall;
    return Result(PresentValue(flows, r, 1), out);
}

// IRR(values() [, guess]): the rate at which the flows' present value is 0.
Err IRR(BuiltinEnv&, Args a, int argc, Value& out) {
    std::vector<double> flows;
    if (Err e = Flows(a[0], flows); e != Err::None) return e;
    double r = 0.1;
    if (Given(a, argc, 1))
        if (Err e = Number(a[1], r); e != Err::None) return e;
    if (!BothSigns(flows)) return Err::InvalidCall;
    auto value = [&](double x) { return PresentValue(flows, x, 0); };
    auto slope = [&](double x) {
        double s = 0;
        for (size_t i = 1; i < flows.size(); ++i)
            s -= static_cast<double>(i) * flows[i] / std::pow(1 + x, static_cast<double>(i) + 1);
        return s;
    };
    return SolveRate(r, value, slope, out);
}

// MIRR(values(), finance_rate, reinvest_rate)
Err MIRR(BuiltinEnv&, Args a, int, Value& out) {
    std::vector<double> flows;
    if (Err e = Flows(a[0], flows); e != Err::None) return e;
    double fr, rr;
    if (Err e = Number(a[1], fr); e != Err::None) return e;
    if (Err e = Number(a[2], rr); e != Err::None) return e;
    if (!BothSigns(flows) || fr == -1 || rr == -1 || flows.size() < 2) return Err::InvalidCall;
    double pos = 0, neg = 0;
    for (size_t k = 0; k < flows.size(); ++k) {
        if (flows[k] > 0) pos += flows[k] / std::pow(1 + rr, static_cast<double>(k));
        else neg += flows[k] / std::pow(1 + fr, static_cast<double>(k));
    }
    const double n = static_cast<double>(flows.size());
    return Result(std::pow(-pos * std::pow(1 + rr, n) / (neg * (1 + rr)), 1 / (n - 1)) - 1, out);
}

// SLN(cost, salvage, life)
Err SLN(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[3];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0}, v); e != Err::None) return e;
    if (v[2] == 0) return Err::InvalidCall;
    return Result((v[0] - v[1]) / v[2], out);
}

// SYD(cost, salvage, life, period)
Err SYD(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[4];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0}, v); e != Err::None) return e;
    const double life = v[2], per = v[3];
    if (life <= 0 || per <= 0 || per > life) return Err::InvalidCall;
    return Result((v[0] - v[1]) * (life - per + 1) * 2 / (life * (life + 1)), out);
}

// DDB(cost, salvage, life, period [, factor]): declining balance, never below the salvage.
Err DDB(BuiltinEnv&, Args a, int argc, Value& out) {
    double v[5];
    if (Err e = Numbers(a, argc, 0, {0, 0, 0, 0, 2}, v); e != Err::None) return e;
    const double cost = v[0], salvage = v[1], life = v[2], per = v[3], factor = v[4];
    if (cost < 0 || salvage < 0 || life <= 0 || per <= 0 || per > life || factor <= 0) return Err::InvalidCall;
    double taken = 0, dep = 0;
    for (int p = 1; p <= static_cast<int>(std::ceil(per)); ++p) {
        dep = std::min((cost - taken) * factor / life, std::max(0.0, cost - salvage - taken));
        taken += dep;
    }
    return Result(dep, out);
}

const Builtin kTable[] = {
    {"pmt", 3, 5, false, Pmt},   {"fv", 3, 5, false, FV},     {"pv", 3, 5, false, PV},
    {"nper", 3, 5, false, NPer}, {"ipmt", 4, 6, false, IPmt}, {"ppmt", 4, 6, false, PPmt},
    {"rate", 3, 6, false, Rate}, {"npv", 2, 2, false, NPV},   {"irr", 1, 2, false, IRR},
    {"mirr", 3, 3, false, MIRR}, {"sln", 3, 3, false, SLN},   {"syd", 4, 4, false, SYD},
    {"ddb", 4, 5, false, DDB},
};

}  // namespace

LibTable LibFinanceTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
