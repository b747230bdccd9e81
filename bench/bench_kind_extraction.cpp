// bench-libs: kstv_parts_kinds
// The device kinds' full extractions on data sheets of 20-point curves.
//
//   BM_BjtExtraction: a new NPN part given 20 points on each of its eight
//   curves (made from a known model's own equations) extracted from its
//   starting values, all passes. Target: under 150 ms per extraction (reported as
//   the counter budget_ratio: time over budget, below 1 meets it).
//
//   BM_IgbtExtraction: a new N-type IGBT given 20 points on its Transfer
//   and Saturation Characteristics (made from a known part's own solvers)
//   and its default fall-time and gate-charge blocks, extracted from its
//   starting values, all passes. Target: under 20 ms per extraction
//   (budget_ratio as above).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "parts/kinds/bjt.h"
#include "parts/kinds/igbt.h"
#include "parts/model/spec.h"

namespace {

constexpr int kPoints = 20;

// n values from lo to hi evenly on a logarithmic scale.
std::vector<double> logSpaced(double lo, double hi, int n) {
    std::vector<double> v;
    for (int k = 0; k < n; ++k) v.push_back(lo * std::pow(hi / lo, k / double(n - 1)));
    return v;
}

// The curves of an NPN with IS 50 fA, BF 150, VAF 60 V, IKF 0.2 A,
// ISE 0.5 pA, NE 1.8, BR 4, ISC 1 pA, RB 8, RC 0.6, CJE 20 pF, CJC 8 pF,
// TF 0.4 ns, TR 20 ns.
void fillBjtCurves(bjt& q) {
    double p[BJT_PARAM_COUNT];
    for (int i = 0; i < BJT_PARAM_COUNT; ++i) p[i] = q.params[i].value;
    p[BJT_IS] = 5e-14;
    p[BJT_BF] = 150;
    p[BJT_VAF] = 60;
    p[BJT_IKF] = 0.2;
    p[BJT_ISE] = 5e-13;
    p[BJT_NE] = 1.8;
    p[BJT_BR] = 4;
    p[BJT_ISC] = 1e-12;
    p[BJT_IKR] = 0.5;
    p[BJT_RB] = 8;
    p[BJT_RC] = 0.6;
    p[BJT_CJE] = 2e-11;
    p[BJT_VJE] = 0.7;
    p[BJT_MJE] = 0.35;
    p[BJT_CJC] = 8e-12;
    p[BJT_VJC] = 0.6;
    p[BJT_MJC] = 0.4;
    p[BJT_TF] = 4e-10;
    p[BJT_TR] = 2e-8;
    const std::vector<double> ic = logSpaced(1e-4, 0.2, kPoints);
    std::vector<double> y(kPoints);
    for (int curve : {BJT_CURVE_JV, BJT_CURVE_OA, BJT_CURVE_FB, BJT_CURVE_VV, BJT_CURVE_ST, BJT_CURVE_GB}) {
        bjtTraceValues(curve, 300.15, p, 1, q.specs->curves[curve].values[0].value, ic.data(), y.data(), kPoints);
        q.specs->setPoints(curve, ic.data(), y.data(), kPoints);
    }
    const std::vector<double> v = logSpaced(0.1, 20, kPoints);
    for (int curve : {BJT_CURVE_CB, BJT_CURVE_EB}) {
        bjtTraceValues(curve, 300.15, p, 1, 0, v.data(), y.data(), kPoints);
        q.specs->setPoints(curve, v.data(), y.data(), kPoints);
    }
}

void BM_BjtExtraction(benchmark::State& state) {
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bjt q("QBENCH");
        fillBjtCurves(q);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(q.extract());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["budget_ratio"] = runs ? seconds / runs / 0.150 : 0;
}
BENCHMARK(BM_BjtExtraction)->Unit(benchmark::kMillisecond);

// The curves of an IGBT with VT 4.5 V, KP 2 A/V^2 and KF 3, its other
// values those its default fall-time and gate-charge blocks give (so the
// curves are of the device the extraction works on, and fit back to it):
// Ic from 1 to 60 A at Vge 5 to 12 V and Vce 10 V, Vce from 1 to 100 A at
// Vge 15 V.
void fillIgbtCurves(igbt& g) {
    igbt known("GKNOWN");
    known.extract();
    double p[IGBT_PARAM_COUNT];
    for (int i = 0; i < IGBT_PARAM_COUNT; ++i) p[i] = known.params[i].value;
    p[IGBT_VT] = 4.5;
    p[IGBT_KP] = 2;
    p[IGBT_KF] = 3;
    std::vector<double> vge, ic;
    for (int k = 0; k < kPoints; ++k) {
        int err = 0;
        vge.push_back(5 + 7.0 * k / (kPoints - 1));
        ic.push_back(igbtCollectorCurrent(p, vge.back(), 10, &err));
    }
    g.specs->setPoints(IGBT_CURVE_ST, vge.data(), ic.data(), kPoints);
    const std::vector<double> current = logSpaced(1, 100, kPoints);
    std::vector<double> vce;
    for (double i : current) {
        int err = 0;
        vce.push_back(igbtOnVoltage(p, i, 15, 1, &err));
    }
    g.specs->setPoints(IGBT_CURVE_LN, current.data(), vce.data(), kPoints);
}

void BM_IgbtExtraction(benchmark::State& state) {
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        igbt g("GBENCH");
        fillIgbtCurves(g);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g.extract());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["budget_ratio"] = runs ? seconds / runs / 0.020 : 0;
}
BENCHMARK(BM_IgbtExtraction)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
