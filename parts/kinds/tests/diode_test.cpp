// The diode kind: its tables, the extraction steps against points made by
// an independent circuit simulator (ngspice) and an independent fit (scipy),
// the closed-form steps and the model traces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/diode.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "winlayer/wl_status.h"

namespace {

namespace kt = kstv::testing;

constexpr double kVt = 0.02586418638455146;

struct points {
    std::vector<double> x, y;
};

// A DC sweep of one diode of the given .MODEL by ngspice: terminal voltage
// and current at every voltage of volts.
points ngspiceSweep(const kt::TestDir& dir, const std::string& model, const std::vector<double>& volts) {
    std::string deck = "diode sweep\nV1 a 0 0\nD1 a 0 DX\n" + model + "\n.control\n";
    for (double v : volts) {
        char line[96];
        std::snprintf(line, sizeof line, "alter V1 dc = %.9g\nop\nprint -i(V1)\n", v);
        deck += line;
    }
    deck += ".endc\n.end\n";
    dir.write("work/sweep.cir", deck);
    // The batch run answers 1 for a deck without .print lines (its
    // interactive prints are the output here): the values count instead.
    std::string out;
    EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/sweep.cir")}, &out, false, 60000), 0);
    points p;
    std::istringstream lines(out);
    std::string line;
    size_t k = 0;
    while (std::getline(lines, line)) {
        double current = 0;
        if (std::sscanf(line.c_str(), "-i(v1) = %lf", &current) == 1 && k < volts.size()) {
            p.x.push_back(volts[k++]);
            p.y.push_back(current);
        }
    }
    EXPECT_EQ(p.x.size(), volts.size()) << out;
    return p;
}

// The .MODEL statement of a part's stored text, continuation lines joined.
std::string modelStatement(const std::string& text) {
    std::istringstream lines(text);
    std::string line, statement;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(".MODEL", 0) == 0) statement = line;
        else if (!statement.empty() && line.rfind("+", 0) == 0) statement += " " + line.substr(1);
        else if (!statement.empty()) break;
    }
    return statement;
}

// The forward fit of scipy's least_squares over the same equation:
// IS, N, RS, IKF and the RMS voltage error.
std::vector<double> scipyForwardFit(const points& p, bool withKnee) {
    std::string input;
    for (size_t i = 0; i < p.x.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.12g %.12g\n", p.x[i], p.y[i]);
        input += line;
    }
    kt::TestDir dir;
    dir.write("work/points.txt", input);
    std::string out;
    const std::string script = kt::SourceDir() + "/parts/kinds/tests/diode_forward_fit.py";
    std::vector<std::string> argv{"/bin/sh", "-c",
                                  "/usr/bin/python3 " + script + (withKnee ? "" : " noknee") + " < " +
                                      dir.host("work/points.txt")};
    EXPECT_EQ(kt::RunCapture(argv, &out, true, 60000), 0) << out;
    std::vector<double> values(5, 0.0);
    std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf", &values[0], &values[1], &values[2], &values[3], &values[4]);
    return values;
}

// The extraction's own RMS voltage error of the forward equation.
double forwardRms(const diode& d, const points& p) {
    const double is = d.params[DIODE_IS].value, n = d.params[DIODE_N].value;
    const double rs = d.params[DIODE_RS].value, ikf = d.params[DIODE_IKF].value;
    double sum = 0;
    for (size_t i = 0; i < p.x.size(); ++i) {
        const double c = p.y[i];
        const double ideal = ikf > 0 ? c * (c + std::sqrt(4 * ikf * ikf + c * c)) / (2 * ikf) : c;
        const double d2 = n * kVt * std::log(ideal / is + 1) + c * rs - p.x[i];
        sum += d2 * d2;
    }
    return std::sqrt(sum / p.x.size());
}

std::vector<double> paramValues(const diode& d) {
    std::vector<double> v;
    for (int i = 0; i < d.paramCount; ++i) v.push_back(d.params[i].value);
    return v;
}

// Junction capacitance of the depletion formula C = CJO (1 + V / VJ)^-M.
points depletionPoints(double cjo, double m, double vj, const std::vector<double>& volts) {
    points p;
    for (double v : volts) {
        p.x.push_back(v);
        p.y.push_back(cjo * std::pow(1 + v / vj, -m));
    }
    return p;
}

}  // namespace

TEST(DiodeKind, ANewDiodeHoldsTheKindsTablesWithItsStartingValues) {
    diode d("d1n4148");
    EXPECT_EQ(d.kind, 1);
    EXPECT_EQ(d.deviceCode, 1);
    EXPECT_EQ(d.polarity, 1);
    ASSERT_EQ(d.paramCount, 15);
    // name, value, default, lower, upper, spec curve: the kind's table.
    struct row {
        const char* name;
        double value, defaultValue, lower, upper;
        int curve;
    } rows[] = {{"IS", 1e-14, 1e-14, 1e-20, 0.1, 0},   {"RS", 0.001, 0, 1e-6, 100, 0},
                {"CJO", 1e-12, 0, 1e-20, 0.001, 1},   {"M", 0.3333, 0.5, 0.1, 10, 1},
                {"VJ", 0.75, 1, 0.3905, 10, 1},        {"FC", 0.5, 0.5, 0.001, 10, -1},
                {"BV", 100, 0, 0.1, 1e6, 3},           {"IBV", 1e-4, 1e-10, 1e-9, 10, 3},
                {"TT", 5e-9, 0, 1e-16, 0.001, 4},      {"XTI", 3, 3, -100, 100, -1}};
    for (const row& r : rows) {
        const int i = d.findParam(r.name);
        ASSERT_GE(i, 0) << r.name;
        const modelParam& p = d.params[i];
        EXPECT_EQ(p.value, r.value) << r.name;
        EXPECT_EQ(p.defaultValue, r.defaultValue) << r.name;
        EXPECT_EQ(p.lowerBound, r.lower) << r.name;
        EXPECT_EQ(p.upperBound, r.upper) << r.name;
        EXPECT_EQ(p.specIndex, r.curve) << r.name;
        EXPECT_EQ(p.fixed, 0) << r.name;
    }
    ASSERT_EQ(d.specs->count, 5);
    const char* labels[] = {"IF", "JC", "RL", "RB", "RR"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(d.specs->curves[i].label, labels[i]);
        EXPECT_EQ(d.specs->traces[i].pointCount, 101);
        EXPECT_EQ(d.specs->traces[i].values[0], 27);
        EXPECT_EQ(d.specs->traces[i].traceOption, -1);
        EXPECT_EQ(d.specs->traces[i].yRangeMode, 3);
    }
    EXPECT_EQ(d.specs->curves[DIODE_CURVE_RR].values[1].value, 0.01);
    // A parameter changed in one part does not reach the next new part.
    d.params[DIODE_IS].value = 5e-9;
    diode other("D2");
    EXPECT_EQ(other.params[DIODE_IS].value, 1e-14);
}

// A new diode's stored text: its parameter block starts with IS and its
// bounds, and the model statement lists only the parameters whose value is
// not their default (RS, CJO, M, VJ, ISR, BV, IBV, TT), each number in the
// model text's form, worked out by hand: 0.001 is "1.0000E-3" (an exponent
// that is a multiple of 3 keeps four decimals), 0.3333 is ".3333" (no
// leading zero, zeros stripped), 1e-10 is "100.00E-12", 100 is "100".
TEST(DiodeKind, ANewDiodesTextListsTheValuesThatAreNotTheirDefaults) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    diode d("D1");
    const std::string text = d.writeModel(nullptr);
    setModelTextClock(nullptr);
    EXPECT_NE(text.find("*IS=10.000E-15 (10.000E-21,.1,0)\n"), std::string::npos) << text;
    const std::size_t model = text.find(".MODEL D1 D\n");
    ASSERT_NE(model, std::string::npos) << text;
    EXPECT_EQ(text.substr(model),
              ".MODEL D1 D\n"
              "+ RS=1.0000E-3\n"
              "+ CJO=1.0000E-12\n"
              "+ M=.3333\n"
              "+ VJ=.75\n"
              "+ ISR=100.00E-12\n"
              "+ BV=100\n"
              "+ IBV=100.00E-6\n"
              "+ TT=5.0000E-9\n"
              "*$\n");
}

int g_libraryChanges = 0;
void noteLibraryChange() { ++g_libraryChanges; }

// Without spec data nothing changes and no pass counts; the run still ends
// as every run does: progress texts in the status line, then cleared, the
// library marked changed, the open plot windows' traces recomputed.
TEST(DiodeExtraction, NoSpecDataChangesNothingAndReportsNoPass) {
    std::vector<std::string> texts;
    wlStatusLine::setSink([&texts](const char* text) { texts.push_back(text); });
    g_libraryChanges = 0;
    deviceLibraryChangedHook = noteLibraryChange;
    plotRecordWindows windows;
    ASSERT_TRUE(windows.open("Part D1 - Junction Capacitance"));
    useTracePlotWindows(&windows);

    diode d("D1");
    const std::vector<double> before = paramValues(d);
    EXPECT_EQ(d.extract(), 0);
    EXPECT_EQ(paramValues(d), before);
    EXPECT_EQ(texts, (std::vector<std::string>{"Extracting Forward Current parameters...",
                                               "Extracting Reverse Leakage parameters...",
                                               "Extracting Reverse Recovery parameters...", ""}));
    EXPECT_EQ(g_libraryChanges, 1);
    EXPECT_EQ(windows.records(0)->plots[0]->xVariable->pointCount, 101);
    EXPECT_EQ(d.modified, 1);

    useTracePlotWindows(nullptr);
    deviceLibraryChangedHook = nullptr;
    wlStatusLine::setSink(nullptr);
}

// Three forward points of a known model (no knee current, so the step keeps
// IKF at 0 and fits IS, N and RS exactly) and six capacitance points of the
// depletion formula: the extraction recovers the model, ngspice on the saved
// .MODEL meets a finer sweep within 1 %, and scipy's least_squares on the
// same equation finds the same values.
TEST(DiodeExtraction, RecoversAKnownModelThatTheSimulatorReproduces) {
    kt::TestDir dir;
    const std::string known = ".MODEL DX D(IS=2.5n N=1.75 RS=0.5 CJO=4p M=0.4 VJ=0.8)";
    const points forward = ngspiceSweep(dir, known, {0.5, 0.8, 1.1});
    ASSERT_EQ(forward.x.size(), 3u);
    const points cap = depletionPoints(4e-12, 0.4, 0.8, {0, 1, 2, 5, 10, 20});
    // Reverse leakage of the same model: the sweep's currents negated at
    // negated voltages.
    points leak = ngspiceSweep(dir, known, {-1, -10, -50});
    for (double& v : leak.x) v = -v;
    for (double& i : leak.y) i = -i;

    diode d("DX");
    d.specs->setPoints(DIODE_CURVE_IF, forward.x.data(), forward.y.data(), 3);
    d.specs->setPoints(DIODE_CURVE_JC, cap.x.data(), cap.y.data(), 6);
    d.specs->setPoints(DIODE_CURVE_RL, leak.x.data(), leak.y.data(), 3);
    EXPECT_GT(d.extract(), 0);
    EXPECT_NEAR(d.params[DIODE_IS].value / 2.5e-9, 1, 0.03);
    EXPECT_NEAR(d.params[DIODE_N].value / 1.75, 1, 0.03);
    EXPECT_NEAR(d.params[DIODE_RS].value / 0.5, 1, 0.03);
    EXPECT_EQ(d.params[DIODE_IKF].value, 0);
    EXPECT_NEAR(d.params[DIODE_CJO].value / 4e-12, 1, 0.03);
    EXPECT_NEAR(d.params[DIODE_M].value / 0.4, 1, 0.03);
    EXPECT_NEAR(d.params[DIODE_VJ].value / 0.8, 1, 0.03);
    EXPECT_EQ(d.specs->curves[DIODE_CURVE_IF].fitted, 1);
    EXPECT_EQ(d.modified, 1);
    // The capacitance trace's range widens to the last point (20 V); its
    // logarithmic axis keeps 0.1 V below, since the first point is at 0 V.
    EXPECT_EQ(d.specs->traces[DIODE_CURVE_JC].xMin, 0.1);
    EXPECT_EQ(d.specs->traces[DIODE_CURVE_JC].xMax, 20);
    EXPECT_EQ(d.specs->traces[DIODE_CURVE_IF].xMin, 0.4);
    EXPECT_EQ(d.specs->traces[DIODE_CURVE_IF].xMax, 1.2);

    const std::string saved = modelStatement(d.writeModel(nullptr));
    ASSERT_FALSE(saved.empty()) << d.writeModel(nullptr);
    const std::vector<double> sweep{0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2};
    const points truth = ngspiceSweep(dir, known, sweep);
    const points back = ngspiceSweep(dir, saved, sweep);
    ASSERT_EQ(back.y.size(), truth.y.size());
    for (size_t i = 0; i < truth.y.size(); ++i) EXPECT_NEAR(back.y[i] / truth.y[i], 1, 0.01) << saved << " at " << sweep[i];

    const std::vector<double> scipy = scipyForwardFit(forward, false);
    EXPECT_NEAR(d.params[DIODE_IS].value / scipy[0], 1, 0.02);
    EXPECT_NEAR(d.params[DIODE_N].value / scipy[1], 1, 0.02);
    EXPECT_NEAR(d.params[DIODE_RS].value / scipy[2], 1, 0.02);
}

// Nine forward points: the step fits the knee current as well. The
// extraction's voltage error is within 10 uV of scipy's fit of the same
// four parameters (and below 0.1 mV), and IS, N and RS
// agree with scipy's within a few per cent.
TEST(DiodeExtraction, AFullForwardCurveFitsAsWellAsAnIndependentFit) {
    kt::TestDir dir;
    const points forward = ngspiceSweep(dir, ".MODEL DX D(IS=2.5n N=1.75 RS=0.5)",
                                        {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2});
    ASSERT_EQ(forward.x.size(), 9u);
    diode d("DX");
    d.specs->setPoints(DIODE_CURVE_IF, forward.x.data(), forward.y.data(), 9);
    d.extract();
    const std::vector<double> scipy = scipyForwardFit(forward, true);
    const double ours = forwardRms(d, forward);
    EXPECT_LT(ours, 1e-4);
    EXPECT_LT(ours, scipy[4] + 1e-5);
    EXPECT_NEAR(d.params[DIODE_IS].value / scipy[0], 1, 0.03);
    EXPECT_NEAR(d.params[DIODE_N].value / scipy[1], 1, 0.03);
    EXPECT_NEAR(d.params[DIODE_RS].value / scipy[2], 1, 0.03);
}

// Fewer forward points than fitted values: only the first e of ln IS, N, RS,
// IKF move; a fixed IS keeps its value through every step.
TEST(DiodeExtraction, FewPointsAndFixedParametersKeepTheirValues) {
    const double vs[] = {0.6, 0.7};
    const double is[] = {1e-3, 1e-2};
    diode d("D1");
    d.specs->setPoints(DIODE_CURVE_IF, vs, is, 2);
    d.extract();
    EXPECT_EQ(d.params[DIODE_RS].value, 0.001);
    EXPECT_EQ(d.params[DIODE_IKF].value, 0);
    EXPECT_NE(d.params[DIODE_N].value, 1);

    diode fixed("D2");
    fixed.params[DIODE_IS].value = 3e-9;
    fixed.params[DIODE_IS].fixed = 1;
    fixed.specs->setPoints(DIODE_CURVE_IF, vs, is, 2);
    fixed.extract();
    EXPECT_EQ(fixed.params[DIODE_IS].value, 3e-9);
    // N alone then carries the two points: N vt ln(I / IS + 1) = V at the
    // best compromise, near the value through the first point.
    const double nFirst = 0.6 / (kVt * std::log(1e-3 / 3e-9 + 1));
    EXPECT_NEAR(fixed.params[DIODE_N].value / nFirst, 1, 0.1);
}

// The end of an extraction refreshes the Parameters pane the part window
// filled; a part without one (the part tool) has no pane to refresh, which
// is no internal fault: no "null listbox pointer" warning.
TEST(DiodeExtraction, TheFilledParametersPaneShowsTheExtractedValues) {
    const double vs[] = {0.6, 0.7};
    const double is[] = {1e-3, 1e-2};
    kstv::testdriver::ClearMessageBoxLog();
    diode bare("D1");
    bare.specs->setPoints(DIODE_CURVE_IF, vs, is, 2);
    EXPECT_GT(bare.extract(), 0);
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

    ASSERT_TRUE(InitStandardControls());
    auto listBox = [] {
        return CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
    };
    auto lines = [](HWND list) {
        std::vector<std::string> out;
        const LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[256] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    };
    HWND pane = listBox(), check = listBox();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(check, nullptr);
    diode d("D1");
    d.fillParamList(pane, nullptr, 0);
    ASSERT_EQ(lines(pane)[0], "IS*\t10.000E-15");
    d.specs->setPoints(DIODE_CURVE_IF, vs, is, 2);
    EXPECT_GT(d.extract(), 0);
    // The pane now reads as a fresh fill of the extracted part, IS changed
    // (no marked list: the forward curve's parameters carry the asterisk).
    d.fillParamList(check, nullptr, 0);
    EXPECT_EQ(lines(pane), lines(check));
    EXPECT_EQ(lines(pane).size(), 15u);
    EXPECT_NE(lines(pane)[0], "IS*\t10.000E-15");
    EXPECT_EQ(SendMessage(pane, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
    DestroyWindow(pane);
    DestroyWindow(check);
    DesktopReset();
}

// Reverse leakage entered from 0 V, where the current is 0 (the curve's
// lower limits): the first point gives no start for ISR, which keeps its
// value, and the one step fits the model's own currents. Expected values:
// the leakage equation with ISR = 5 nA, NR = 2, IS 10 fA, N 1, M and VJ of
// a new diode, RS drop neglected (1 mOhm times nA).
TEST(DiodeExtraction, LeakageFromZeroVoltsFitsInOneStep) {
    const double vr[] = {0, 1, 10, 50};
    double ir[4];
    for (int i = 0; i < 4; ++i) {
        const double vd = -vr[i], k = 1 - vd / 0.75;
        ir[i] = -5e-9 * std::expm1(vd / (2 * kVt)) * std::pow(k * k + 0.005, 0.3333 / 2) - 1e-14 * std::expm1(vd / kVt);
    }
    diode d("DL");
    d.specs->setPoints(DIODE_CURVE_RL, vr, ir, 4);
    EXPECT_EQ(d.leakageStep(), 1);
    EXPECT_NEAR(d.params[DIODE_ISR].value / 5e-9, 1, 0.01);
}

// The breakdown step, by hand: IBV = vt / (Iz (Zz - RS)), BV = Vz - vt
// ln(Iz / IBV) - Iz RS; Zz not above RS is refused with 12072.
TEST(DiodeExtraction, BreakdownAndRecoveryStepsInClosedForm) {
    struct row {
        double vz, iz, zz;
        bool refused;
    } rows[] = {{5.1, 0.02, 0.001, true}, {5.1, 0.02, 0.0005, true}, {5.1, 0.02, 10, false}, {0, 0.02, 10, false}};
    for (const row& r : rows) {
        kstv::testdriver::ClearMessageBoxLog();
        diode d("DZ");
        specValue* v = d.specs->curves[DIODE_CURVE_RB].values;
        v[0].value = r.vz;
        v[1].value = r.iz;
        v[2].value = r.zz;
        d.breakdownStep();
        const auto& log = kstv::testdriver::MessageBoxLog();
        if (r.refused) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find("Value of ZZ is less than RS, try to set ZZ to a larger value"), std::string::npos);
        } else {
            EXPECT_TRUE(log.empty());
        }
        if (r.refused || r.vz <= 0) {
            EXPECT_EQ(d.params[DIODE_BV].value, 100);
            EXPECT_EQ(d.params[DIODE_IBV].value, 1e-4);
            continue;
        }
        const double ibv = kVt / (0.02 * (10 - 0.001));
        EXPECT_DOUBLE_EQ(d.params[DIODE_IBV].value, ibv);
        EXPECT_DOUBLE_EQ(d.params[DIODE_BV].value, 5.1 - kVt * std::log(0.02 / ibv) - 0.02 * 0.001);
        // The breakdown trace at Iz passes through Vz (at 27 degrees, whose
        // vt differs from the extraction's in the sixth digit).
        double x = 0.02, y = 0;
        double p[DIODE_PARAM_COUNT];
        for (int i = 0; i < DIODE_PARAM_COUNT; ++i) p[i] = d.params[i].value;
        diodeTraceValues(DIODE_CURVE_RB, 300.15, p, &x, &y, 1, nullptr);
        EXPECT_NEAR(y, 5.1, 1e-6);
        // A reverse current of 0 or below has no breakdown voltage: 0.
        double xs[] = {0, -1e-3}, ys[] = {7, 7};
        diodeTraceValues(DIODE_CURVE_RB, 300.15, p, xs, ys, 2, nullptr);
        EXPECT_EQ(ys[0], 0);
        EXPECT_EQ(ys[1], 0);
    }

    diode d("DR");
    specValue* rr = d.specs->curves[DIODE_CURVE_RR].values;
    rr[0].value = 10e-9;  // Trr with Ifwd = Irev = 10 mA: TT = Trr / ln 2
    d.recoveryStep();
    EXPECT_DOUBLE_EQ(d.params[DIODE_TT].value, 10e-9 / std::log(2.0));
    // Ifwd = 30 mA, Irev = 10 mA: TT = Trr / ln(30 / 10 + 1) = Trr / ln 4.
    rr[1].value = 0.03;
    d.recoveryStep();
    EXPECT_DOUBLE_EQ(d.params[DIODE_TT].value, 10e-9 / std::log(4.0));
}

// The forward trace solves V = Vd + RS Id(Vd): each current, put back into
// the diode equation, gives the grid voltage again; currents below 1e-30 A
// in size are drawn at 1e-30 A with their sign. The capacitance trace is
// the depletion formula.
TEST(DiodeTraces, ForwardCurrentMeetsTheTerminalVoltageAndKeepsASign) {
    diode d("D1");
    double p[DIODE_PARAM_COUNT];
    for (int i = 0; i < DIODE_PARAM_COUNT; ++i) p[i] = d.params[i].value;
    p[DIODE_RS] = 0.5;
    std::vector<double> x(101), y(101);
    for (int j = 0; j < 101; ++j) x[j] = 0.4 + 0.008 * j;
    diodeTraceValues(DIODE_CURVE_IF, 300.15, p, x.data(), y.data(), 101, nullptr);
    const double vt = 300.15 / 1.6021918e-19 * 1.3806226e-23;
    for (int j = 0; j < 101; ++j) {
        const double vd = vt * std::log(y[j] / 1e-14 + 1);
        EXPECT_NEAR(vd + 0.5 * y[j], x[j], 1e-5) << j;
    }
    // At 27 degrees (the nominal temperature) CJ(T) = CJO and VJ(T) = VJ:
    // C = CJO (1 + Vr / VJ)^-M; above FC VJ forward (Vr = -0.5 V, Vd = 0.5 V
    // > 0.375 V) the straight continuation CJO (1 - FC)^-(1 + M)
    // (1 - FC (1 + M) + M Vd / VJ).
    double vr[] = {0.1, 1, 10, -0.5}, cj[4];
    diodeTraceValues(DIODE_CURVE_JC, 300.15, p, vr, cj, 4, nullptr);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(cj[j] / (1e-12 * std::pow(1 + vr[j] / 0.75, -0.3333)), 1, 1e-9) << j;
    EXPECT_NEAR(cj[3] / (1e-12 * std::pow(0.5, -1.3333) * (1 - 0.5 * 1.3333 + 0.3333 * 0.5 / 0.75)), 1, 1e-9);

    p[DIODE_IS] = 1e-35;
    double xs[] = {-0.5, 0.0}, ys[2];
    diodeTraceValues(DIODE_CURVE_IF, 300.15, p, xs, ys, 2, nullptr);
    EXPECT_EQ(ys[0], -1e-30);
    EXPECT_EQ(ys[1], 1e-30);
}

// The recovery trace over its stored grid (-5 ns in steps of 0.25 ns): the
// points before the switch show If = 1.0001 Ifwd; the last one not after
// t = 0 and the first after it are both drawn at t = 0, from If to -Ir =
// -1.0001 Irev; after that the current rises from -Ir towards 0 and is
// never positive.
TEST(DiodeTraces, RecoveryDrawsTheSwitchAsAnEdgeAtZero) {
    diode d("D1");
    double p[DIODE_PARAM_COUNT];
    for (int i = 0; i < DIODE_PARAM_COUNT; ++i) p[i] = d.params[i].value;
    std::vector<double> x(101), y(101);
    x[0] = -5e-9;
    for (int j = 1; j < 101; ++j) x[j] = x[j - 1] + 2.5e-10;
    std::vector<double> grid = x;
    // Ifwd 30 mA and Irev 10 mA, so that the edge shows which is which.
    d.specs->curves[DIODE_CURVE_RR].values[1].value = 0.03;
    diodeTraceValues(DIODE_CURVE_RR, 300.15, p, x.data(), y.data(), 101, &d.specs->curves[DIODE_CURVE_RR]);
    int last = 0;
    while (grid[last + 1] <= 0) ++last;
    const double forward = 1.0001 * 0.03, reverse = 1.0001 * 0.01;
    for (int j = 0; j < last; ++j) EXPECT_EQ(y[j], forward) << j;
    EXPECT_EQ(x[last], 0);
    EXPECT_EQ(x[last + 1], 0);
    EXPECT_EQ(y[last], forward);
    EXPECT_DOUBLE_EQ(y[last + 1], -reverse);
    for (int j = last + 2; j < 101; ++j) {
        EXPECT_EQ(x[j], grid[j]);
        EXPECT_LE(y[j], 0);
        EXPECT_GE(y[j], y[j - 1]) << j;
    }
    EXPECT_GT(y[100], -0.5 * reverse);
}

// Through the trace frame into plot records: the forward trace on its grid
// from 0.4 V in steps of 8 mV labelled with its temperature, the recovery
// trace labelled by its y label alone, with the switching edge's two grid
// values moved to 0 in the plot's x data.
TEST(DiodeTraces, TheFrameDrawsTheTracesIntoTheirPlotWindows) {
    plotRecordWindows windows;
    ASSERT_TRUE(windows.open("Part D1 - Reverse Recovery"));
    ASSERT_TRUE(windows.open("Part D1 - Forward Current"));
    useTracePlotWindows(&windows);
    diode d("D1");
    EXPECT_EQ(d.specs->getTraceData("Forward Current"), 101);
    {
        Plot& plot = *windows.records(0)->plots[0];
        EXPECT_EQ(windows.caption(0), "Part D1 - Forward Current");
        ASSERT_EQ(plot.xVariable->pointCount, 101);
        EXPECT_NEAR(plot.xVariable->values[100], 1.2, 1e-9);
        const PlotTrace& t = *plot.yAxes[0]->traces[0];
        EXPECT_STREQ(t.label, "Ifwd (27\xB0" "C)");
        // At 0.4 V the drop across RS (1 mOhm) is negligible: IS e^(V / vt).
        EXPECT_NEAR(t.values[0] / (1e-14 * std::expm1(0.4 / kVt)), 1, 1e-3);
    }
    EXPECT_EQ(d.specs->getTraceData("Reverse Recovery"), 101);
    {
        Plot& plot = *windows.records(0)->plots[0];
        EXPECT_EQ(windows.caption(0), "Part D1 - Reverse Recovery");
        const PlotTrace& t = *plot.yAxes[0]->traces[0];
        EXPECT_STREQ(t.label, "Ifwd");
        int zeros = 0;
        for (int j = 0; j < 101; ++j) zeros += plot.xVariable->values[j] == 0;
        EXPECT_EQ(zeros, 2);
        EXPECT_DOUBLE_EQ(t.values[0], 1.0001 * 0.01);
    }
    useTracePlotWindows(nullptr);
}

// The whole road through the part tool: a part file whose spec block holds
// the ngspice points of a known model (forward, leakage) and the depletion
// formula's capacitances, extracted by `kstv-parttool extract`; the exported
// part's .MODEL, run by ngspice, meets the known model's sweep within 1 %.
TEST(DiodeExtraction, ThePartToolExtractsAPartFileTheSimulatorReproduces) {
    kt::TestDir dir;
    const std::string known = ".MODEL DX D(IS=2.5n N=1.75 RS=0.5 CJO=4p M=0.4 VJ=0.8)";
    const points forward = ngspiceSweep(dir, known, {0.5, 0.8, 1.1});
    points leak = ngspiceSweep(dir, known, {-1, -10, -50});
    for (double& v : leak.x) v = -v;
    for (double& i : leak.y) i = -i;
    const points cap = depletionPoints(4e-12, 0.4, 0.8, {0, 1, 2, 5, 10, 20});
    ASSERT_EQ(forward.x.size(), 3u);
    ASSERT_EQ(leak.x.size(), 3u);
    {
        diode d("DX");
        d.specs->setPoints(DIODE_CURVE_IF, forward.x.data(), forward.y.data(), 3);
        d.specs->setPoints(DIODE_CURVE_JC, cap.x.data(), cap.y.data(), 6);
        d.specs->setPoints(DIODE_CURVE_RL, leak.x.data(), leak.y.data(), 3);
        dir.write("work/dx.mod", d.writeModel(nullptr));
    }
    std::string out;
    ASSERT_EQ(kt::RunCapture({kt::BinaryDir() + "/bin/kstv-parttool", "extract", dir.host("work/dx.mod"),
                              dir.host("work/dx-out.mod")},
                             &out, true, 60000),
              0)
        << out;
    // The tool has no part window: the extraction warns of no missing pane.
    EXPECT_EQ(out.find("INTERNAL ERROR"), std::string::npos) << out;
    const std::string saved = modelStatement(dir.read("work/dx-out.mod"));
    ASSERT_FALSE(saved.empty()) << dir.read("work/dx-out.mod");
    // The exported part holds the known model's values within a few per cent.
    const diode exported("DX", dir.read("work/dx-out.mod").c_str());
    const struct {
        int param;
        double known;
    } recovered[] = {{DIODE_IS, 2.5e-9}, {DIODE_N, 1.75}, {DIODE_RS, 0.5},
                     {DIODE_CJO, 4e-12}, {DIODE_M, 0.4}, {DIODE_VJ, 0.8}};
    for (const auto& r : recovered)
        EXPECT_NEAR(exported.params[r.param].value / r.known, 1, 0.03) << exported.params[r.param].name << " in " << saved;
    const std::vector<double> sweep{0.4, 0.6, 0.8, 1.0, 1.2};
    const points truth = ngspiceSweep(dir, known, sweep);
    const points back = ngspiceSweep(dir, saved, sweep);
    ASSERT_EQ(back.y.size(), truth.y.size());
    for (size_t i = 0; i < truth.y.size(); ++i) EXPECT_NEAR(back.y[i] / truth.y[i], 1, 0.01) << saved << " at " << sweep[i];
}
