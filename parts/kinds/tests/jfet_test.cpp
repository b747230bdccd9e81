// The JFET kind: its fresh part's model text, the transfer trace worked by
// hand, mirrored axes of a P-channel part, fixed parameters through the
// leakage step, and an extraction from points of an independent circuit
// simulator (ngspice) whose saved model that simulator reproduces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/jfet.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/testing/testdir.h"
#include "plot/model/plot_records.h"

namespace {

namespace kt = kstv::testing;

// The drain current ngspice computes for the .MODEL model (named JX) at
// every (Vgs, Vds) pair.
std::vector<double> ngspiceDrain(const kt::TestDir& dir, const std::string& model,
                                 const std::vector<std::pair<double, double>>& bias) {
    std::string deck = "jfet bias\nVD d 0 0\nVG g 0 0\nJ1 d g 0 JX\n" + model + "\n.control\n";
    for (const auto& b : bias) {
        char line[128];
        std::snprintf(line, sizeof line, "alter VG dc = %.9g\nalter VD dc = %.9g\nop\nprint -i(VD)\n", b.first,
                      b.second);
        deck += line;
    }
    deck += ".endc\n.end\n";
    dir.write("work/bias.cir", deck);
    std::string out;
    EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/bias.cir")}, &out, false, 60000), 0);
    std::vector<double> id;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        double current = 0;
        if (std::sscanf(line.c_str(), "-i(vd) = %lf", &current) == 1) id.push_back(current);
    }
    EXPECT_EQ(id.size(), bias.size()) << out;
    id.resize(bias.size(), 0.0);
    return id;
}

// The parameter names of a stored text's .MODEL statement, in order, and
// the statement's type word.
std::vector<std::string> modelNames(const std::string& text, std::string* type) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> names;
    bool inModel = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".MODEL", 0) == 0) {
            inModel = true;
            std::istringstream words(line);
            std::string dot, name;
            words >> dot >> name >> *type;
        } else if (inModel && line.rfind("+ ", 0) == 0) {
            names.push_back(line.substr(2, line.find('=') - 2));
        } else if (inModel) {
            break;
        }
    }
    return names;
}

std::vector<double> values(const jfet& j) {
    std::vector<double> v;
    for (int i = 0; i < j.paramCount; ++i) v.push_back(j.params[i].value);
    return v;
}

}  // namespace

// A fresh NJF writes exactly the ten start values that differ from the
// simulator's defaults; its P twin the same names under "PJF". Without
// curve data an extraction counts no pass and changes nothing.
TEST(JfetKind, AFreshPartListsTheTenStartValuesAndExtractsNothingWithoutData) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    jfet n("J1");
    jfet p("J2");
    p.setKind(kKindJfet, -1, 0);
    const std::string nText = n.writeModel(nullptr), pText = p.writeModel(nullptr);
    setModelTextClock(nullptr);
    EXPECT_EQ(n.kind, 3);
    EXPECT_EQ(n.deviceCode, 4);
    EXPECT_EQ(p.deviceCode, 5);
    ASSERT_EQ(n.paramCount, 21);
    const std::vector<std::string> ten{"LAMBDA", "ALPHA", "VK",  "RD",      "RS",
                                       "CGD",    "CGS",   "KF",  "BETATCE", "VTOTC"};
    std::string nType, pType;
    EXPECT_EQ(modelNames(nText, &nType), ten) << nText;
    EXPECT_EQ(modelNames(pText, &pType), ten) << pText;
    EXPECT_EQ(nType, "NJF");
    EXPECT_EQ(pType, "PJF");
    // The P twin's test values follow its polarity.
    EXPECT_EQ(p.specs->curves[JFET_CURVE_TC].values[0].value, -15);
    EXPECT_EQ(p.specs->curves[JFET_CURVE_AL].values[0].value, -0.001);

    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    const std::vector<double> before = values(n);
    EXPECT_EQ(n.extract(), 0);
    EXPECT_EQ(values(n), before);
    useTracePlotWindows(nullptr);
}

// With RS = 0 at 27 degC the transfer trace is beta (1 + lambda Vds)
// (Vgs - VTO)^2, worked here by hand: BETA 1m, LAMBDA 0.01, Vds 15, VTO -2
// give 1.15m (u^2) A. The P-channel part draws the same magnitudes on
// mirrored axes: Vgs positive, Id negative.
TEST(JfetTraces, TheTransferTraceIsTheSquareLawAndMirrorsForPChannel) {
    jfet n("J1");
    n.params[JFET_RS].value = 0;
    n.params[JFET_BETA].value = 1e-3;
    n.params[JFET_LAMBDA].value = 0.01;
    std::vector<double> p = values(n);
    const std::vector<double> vgs{-3, -2, -1.5, -1, 0, 0.5};
    const std::vector<double> byHand{0, 0, 1.15e-3 * 0.25, 1.15e-3, 1.15e-3 * 4, 1.15e-3 * 6.25};
    std::vector<double> y(vgs.size());
    jfetTraceValues(JFET_CURVE_TC, 300.15, p.data(), 1, 15, vgs.data(), y.data(), 6);
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], byHand[i], 1e-15) << vgs[i];

    std::vector<double> mirrored;
    for (double v : vgs) mirrored.push_back(-v);
    jfetTraceValues(JFET_CURVE_TC, 300.15, p.data(), -1, 15, mirrored.data(), y.data(), 6);
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], -byHand[i], 1e-15) << mirrored[i];

    // The axes of the drawn traces: the x range takes the sign of the curve
    // for the part's polarity; frequency is never mirrored.
    jfet pj("J2");
    pj.setKind(kKindJfet, -1, 0);
    plotRecordWindows windows;
    ASSERT_TRUE(windows.open("Part J2 - Transfer Curve"));
    useTracePlotWindows(&windows);
    struct axis {
        const char* title;
        double xMin, xMax;
    } axes[] = {{"Transfer Curve", 0, 5}, {"Transconductance", -1e-5, -0.01},
                {"Passive Gate Leakage", -2, -20}, {"Noise Voltage", 10, 100000}};
    for (const axis& a : axes) {
        pj.specs->getTraceData(a.title);
        for (const specTrace& t : pj.specs->traces) {
            if (std::string(t.title) != a.title) continue;
            EXPECT_EQ(t.xMin, a.xMin) << a.title;
            EXPECT_EQ(t.xMax, a.xMax) << a.title;
        }
    }
    EXPECT_EQ(pj.specs->getTraceData("Transfer Curve"), 101);
    useTracePlotWindows(nullptr);
}

// A fixed IS keeps its value through the passive leakage step, which
// otherwise sets IS to a tenth of the fitted ISR; a fixed RD does not
// follow RS.
TEST(JfetExtraction, FixedParametersKeepTheirValuesThroughTheSteps) {
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    const double vdg[] = {5, 10, 20}, igss[] = {-1e-12, -2e-12, -4e-12};
    const double id[] = {1e-3}, gfs[] = {2e-3};
    for (int fixed = 0; fixed <= 1; ++fixed) {
        jfet j("J1");
        j.params[JFET_IS].fixed = fixed;
        j.params[JFET_RD].fixed = fixed;
        j.params[JFET_IS].value = 3e-14;
        j.params[JFET_RD].value = 7;
        j.specs->setPoints(JFET_CURVE_PL, vdg, igss, 3);
        j.specs->setPoints(JFET_CURVE_XC, id, gfs, 1);
        EXPECT_GT(j.extract(), 0);
        EXPECT_GT(j.params[JFET_ISR].value, 0);
        if (fixed) {
            EXPECT_EQ(j.params[JFET_IS].value, 3e-14);
            EXPECT_EQ(j.params[JFET_RD].value, 7);
        } else {
            EXPECT_NEAR(j.params[JFET_IS].value, j.params[JFET_ISR].value / 10, 1e-30);
            EXPECT_EQ(j.params[JFET_RD].value, j.params[JFET_RS].value);
        }
    }
    useTracePlotWindows(nullptr);
}

// One transconductance point fits BETA alone: RS stays at its start 0.1
// (it was 0) and RD follows it. By hand: g / (1 + 0.1 g) = 2e-3 gives
// g = 2e-3 / 0.9998 and BETA = (g / 2)^2 / 1e-3 = 1.00040012e-3.
TEST(JfetExtraction, ASingleTransconductancePointFitsBetaAlone) {
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    const double id[] = {1e-3}, gfs[] = {2e-3};
    jfet j("J1");
    j.params[JFET_RS].value = 0;
    j.specs->setPoints(JFET_CURVE_XC, id, gfs, 1);
    j.extract();
    EXPECT_EQ(j.params[JFET_RS].value, 0.1);
    EXPECT_EQ(j.params[JFET_RD].value, 0.1);
    EXPECT_NEAR(j.params[JFET_BETA].value, 1.00040012e-3, 1e-7);
    useTracePlotWindows(nullptr);
}

// With IS fixed the leakage fit models the fixed IS, not ISR/10. Points of
// IS = 1e-12, ISR = 1e-12, M = 0.5, PB = 1 at Vdg 5, 10, 20 V, where both
// exponentials vanish: Igss = -2 (IS + ISR ((1 + Vdg)^2 + 0.005)^0.25),
// worked with python3.
TEST(JfetExtraction, AFixedIsIsTheOneTheLeakageFitModels) {
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    const double vdg[] = {5, 10, 20};
    const double igss[] = {-6.8991495801618795e-12, -8.633318104954551e-12, -1.1165177368121493e-11};
    jfet j("J1");
    j.params[JFET_IS].value = 1e-12;
    j.params[JFET_IS].fixed = 1;
    j.specs->setPoints(JFET_CURVE_PL, vdg, igss, 3);
    j.extract();
    EXPECT_EQ(j.params[JFET_IS].value, 1e-12);
    EXPECT_NEAR(j.params[JFET_ISR].value, 1e-12, 1e-14);
    useTracePlotWindows(nullptr);
}

// Transconductance, output conductance and transfer points of a known
// model from ngspice (gFS and gOS as central differences of its currents:
// exact for a square law in Vgs and a line in Vds). The extraction fits
// BETA, LAMBDA and VTO; ngspice on the saved .MODEL meets the known model's
// drain currents within 1 % of the zero-gate current (the fit's BETA
// carries the (1 + LAMBDA Vds) of the 15 V at which gFS is measured, which
// VTO makes up for by a few mV: near pinch-off the relative error grows,
// the absolute one stays small; LAMBDA is kept small). The P twin
// fed the mirrored points finds the same magnitudes.
TEST(JfetExtraction, RecoversAKnownModelThatTheSimulatorReproducesAndThePTwinAgrees) {
    kt::TestDir dir;
    const std::string known = ".MODEL JX NJF(VTO=-2 BETA=1m LAMBDA=0.5m)";
    const std::vector<double> gate{-1.5, -1, -0.5, 0};
    std::vector<std::pair<double, double>> bias;
    for (double v : gate) {
        bias.push_back({v, 15});
        bias.push_back({v - 1e-3, 15});
        bias.push_back({v + 1e-3, 15});
        bias.push_back({v, 14.5});
        bias.push_back({v, 15.5});
    }
    const std::vector<double> i = ngspiceDrain(dir, known, bias);
    std::vector<double> idx, gfs, gos, tcx, tcy;
    for (size_t k = 0; k < gate.size(); ++k) {
        const double* c = &i[5 * k];
        idx.push_back(c[0]);
        gfs.push_back((c[2] - c[1]) / 2e-3);
        gos.push_back((c[4] - c[3]) / 1.0);
        tcx.push_back(gate[k]);
        tcy.push_back(c[0]);
    }
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    jfet n("JX");
    n.specs->setPoints(JFET_CURVE_XC, idx.data(), gfs.data(), 4);
    n.specs->setPoints(JFET_CURVE_OC, idx.data(), gos.data(), 4);
    n.specs->setPoints(JFET_CURVE_TC, tcx.data(), tcy.data(), 4);
    EXPECT_GT(n.extract(), 0);
    EXPECT_NEAR(n.params[JFET_BETA].value / 1e-3, 1, 0.02);
    EXPECT_NEAR(n.params[JFET_LAMBDA].value / 0.5e-3, 1, 0.02);
    EXPECT_NEAR(n.params[JFET_VTO].value, -2, 0.02);

    const std::string text = n.writeModel(nullptr);
    std::istringstream lines(text);
    std::string line, saved;
    while (std::getline(lines, line)) {
        if (line.rfind(".MODEL", 0) == 0) saved = ".MODEL JX NJF(";
        else if (!saved.empty() && line.rfind("+ ", 0) == 0) saved += " " + line.substr(2);
        else if (!saved.empty()) break;
    }
    saved += ")";
    std::vector<std::pair<double, double>> sweep;
    for (double v = -1.8; v <= 0.01; v += 0.2) sweep.push_back({v, 10});
    const std::vector<double> truth = ngspiceDrain(dir, known, sweep), back = ngspiceDrain(dir, saved, sweep);
    const double idss = truth.back();
    ASSERT_GT(idss, 3e-3);
    for (size_t k = 0; k < sweep.size(); ++k)
        EXPECT_NEAR(back[k], truth[k], 0.01 * idss) << saved << " at Vgs " << sweep[k].first;

    jfet p("JP");
    p.setKind(kKindJfet, -1, 0);
    std::vector<double> pid, ptcx, ptcy;
    for (size_t k = 0; k < idx.size(); ++k) {
        pid.push_back(-idx[k]);
        ptcx.push_back(-tcx[k]);
        ptcy.push_back(-tcy[k]);
    }
    p.specs->setPoints(JFET_CURVE_XC, pid.data(), gfs.data(), 4);
    p.specs->setPoints(JFET_CURVE_OC, pid.data(), gos.data(), 4);
    p.specs->setPoints(JFET_CURVE_TC, ptcx.data(), ptcy.data(), 4);
    EXPECT_GT(p.extract(), 0);
    for (int k : {JFET_BETA, JFET_LAMBDA, JFET_VTO, JFET_RS})
        EXPECT_NEAR(p.params[k].value, n.params[k].value, 1e-9 * std::fabs(n.params[k].value) + 1e-15)
            << n.params[k].name;
    useTracePlotWindows(nullptr);
}
