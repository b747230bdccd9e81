// bench-libs: kstv_parts_kinds
// The diode kind's extraction and model traces.
//
//   BM_DiodeExtraction: a new diode given a data sheet's worth of curves
//   (20 forward points, 10 capacitance points, 10 leakage points, the
//   breakdown and recovery values) extracted from its starting values, all
//   passes. Target: under 50 ms per extraction (reported as the counter
//   budget_ratio: time over budget, below 1 meets it).
//   BM_DiodeTraces: the five model traces of 101 points each computed at
//   27 degrees, as every plot window refresh after an extraction does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "parts/kinds/diode.h"
#include "parts/model/spec.h"

namespace {

constexpr double kVt = 0.02586418638455146;

// The curves of a diode with IS 2.5 nA, N 1.75, RS 0.5 ohm, CJO 4 pF,
// M 0.4, VJ 0.8 V: forward points from junction voltages (V = Vd + RS I).
void fillCurves(diode& d) {
    std::vector<double> v, i;
    for (int k = 0; k < 20; ++k) {
        const double vd = 0.35 + 0.03 * k;
        const double current = 2.5e-9 * (std::exp(vd / (1.75 * kVt)) - 1);
        v.push_back(vd + 0.5 * current);
        i.push_back(current);
    }
    d.specs->setPoints(DIODE_CURVE_IF, v.data(), i.data(), 20);
    v.clear();
    i.clear();
    for (int k = 0; k < 10; ++k) {
        v.push_back(2.0 * k);
        i.push_back(4e-12 * std::pow(1 + 2.0 * k / 0.8, -0.4));
    }
    d.specs->setPoints(DIODE_CURVE_JC, v.data(), i.data(), 10);
    v.clear();
    i.clear();
    for (int k = 0; k < 10; ++k) {
        v.push_back(1 + 10.0 * k);
        i.push_back(2.5e-9 + 1e-10 * std::sqrt(1 + 10.0 * k));
    }
    d.specs->setPoints(DIODE_CURVE_RL, v.data(), i.data(), 10);
    specValue* rb = d.specs->curves[DIODE_CURVE_RB].values;
    rb[0].value = 75;
    rb[1].value = 1e-3;
    rb[2].value = 20;
    specValue* rr = d.specs->curves[DIODE_CURVE_RR].values;
    rr[0].value = 4e-9;
}

void BM_DiodeExtraction(benchmark::State& state) {
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        diode d("DBENCH");
        fillCurves(d);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(d.extract());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["budget_ratio"] = runs ? seconds / runs / 0.050 : 0;
}
BENCHMARK(BM_DiodeExtraction)->Unit(benchmark::kMillisecond);

void BM_DiodeTraces(benchmark::State& state) {
    diode d("DBENCH");
    fillCurves(d);
    std::vector<double> p(DIODE_PARAM_COUNT);
    for (int k = 0; k < DIODE_PARAM_COUNT; ++k) p[k] = d.params[k].value;
    std::vector<double> x(101), y(101);
    for (auto _ : state) {
        for (int t = 0; t < DIODE_CURVE_COUNT; ++t) {
            const specTrace& trace = d.specs->traces[t];
            x[0] = trace.xMin;
            for (int j = 1; j < 101; ++j)
                x[j] = trace.xLog ? x[j - 1] * std::exp(std::log(trace.xMax / trace.xMin) / 100)
                                  : x[j - 1] + (trace.xMax - trace.xMin) / 100;
            diodeTraceValues(t, 300.15, p.data(), x.data(), y.data(), 101, &d.specs->curves[DIODE_CURVE_RR]);
            benchmark::DoNotOptimize(y.data());
        }
    }
}
BENCHMARK(BM_DiodeTraces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
