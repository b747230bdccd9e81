// The bipolar kind: a fresh part's model text, the solvers and model
// functions against values worked by hand or by an independent solver
// (scipy), the steps' rules (fixed values, bounds, single points), and an
// extraction from points of an independent circuit simulator (ngspice)
// whose saved model that simulator reproduces; a PNP part against its NPN
// twin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/bjt.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/testing/testdir.h"
#include "plot/model/plot_records.h"

namespace bjt_test {

namespace kt = kstv::testing;

std::vector<double> values(const bjt& q) {
    std::vector<double> v;
    for (int i = 0; i < q.paramCount; ++i) v.push_back(q.params[i].value);
    return v;
}

}  // namespace bjt_test

using namespace bjt_test;

// A fresh NPN writes the start values that differ from the simulator's
// defaults (XTB 1.5 among them, as the parameter table starts it); its PNP
// twin the same names under "PNP" and negative Vce conditions.
TEST(BjtKind, AFreshPartListsItsStartValuesAndAPnpTwinMirrorsItsConditions) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    bjt n("Q1");
    bjt p("Q2");
    p.setKind(kKindBipolar, -1, 0);
    const std::string nText = n.writeModel(nullptr), pText = p.writeModel(nullptr);
    setModelTextClock(nullptr);
    EXPECT_EQ(n.kind, 2);
    EXPECT_EQ(n.deviceCode, 2);
    EXPECT_EQ(p.deviceCode, 3);
    ASSERT_EQ(n.paramCount, 33);
    EXPECT_EQ(p.specs->curves[BJT_CURVE_FB].values[0].value, -1);
    EXPECT_EQ(p.specs->curves[BJT_CURVE_GB].values[0].value, -10);
    EXPECT_EQ(p.specs->curves[BJT_CURVE_JV].values[0].value, 10);
    // The table's start values through the engineering formatter (five
    // digits, trailing zeros of the mantissa kept after E).
    const std::string lines =
        "+ IS=10.000E-15\n+ VAF=100\n+ VAR=100\n+ CJE=2.0000E-12\n+ CJC=2.0000E-12\n+ TF=10.000E-9\n"
        "+ XTF=10\n+ VTF=10\n+ ITF=1\n+ TR=10.000E-9\n+ XTB=1.5\n*$";
    EXPECT_NE(nText.find(".MODEL Q1 NPN\n" + lines), std::string::npos) << nText;
    EXPECT_NE(pText.find(".MODEL Q2 PNP\n" + lines), std::string::npos) << pText;
}

// Without data only IKF and IKR change (0 is below their lower bound 0.01),
// in one pass.
TEST(BjtExtraction, ANewPartWithoutDataMovesOnlyTheKneeCurrentsInOnePass) {
    bjt q("Q1");
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    std::vector<double> expected = values(q);
    expected[BJT_IKF] = 0.01;
    expected[BJT_IKR] = 0.01;
    EXPECT_EQ(q.extract(), 1);
    EXPECT_EQ(values(q), expected);
    useTracePlotWindows(nullptr);
}

namespace bjt_test {

// The known transistor the simulator makes the data-sheet points from.
const char* const kKnownModel =
    ".MODEL QK NPN IS=5e-14 BF=150 VAF=60 IKF=0.2 ISE=5e-13 NE=1.8 BR=4 ISC=1e-12 NC=2 IKR=0.5 RB=8 RC=0.6\n"
    "+ CJE=20p VJE=0.7 MJE=0.35 CJC=8p VJC=0.6 MJC=0.4 VAR=100";

// The values of every "name = value" line ngspice prints for the control
// commands, in order.
std::vector<double> ngspicePrints(const kt::TestDir& dir, const std::string& circuit, const std::string& control) {
    dir.write("work/q.cir", "bjt\n" + circuit + "\n.control\n" + control + ".endc\n.end\n");
    std::string out;
    EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/q.cir")}, &out, false, 60000), 0);
    std::vector<double> got;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find(" = ");
        double v = 0;
        // Only the printed vectors ("i(vc) = ..."), not the analysis notes.
        if (eq == std::string::npos || line.find('(') > eq || line.find(' ') < eq) continue;
        if (std::sscanf(line.c_str() + eq + 3, "%lf", &v) == 1) got.push_back(v);
    }
    return got;
}

// The data sheet of a model: hFE against Ic at Vce 1 V (a base-emitter
// voltage sweep), Vbe(sat) and Vce(sat) at Ic/Ib 10, and the two junction
// capacitances against reverse voltage (the imaginary part of the AC
// current at 1 MHz over 2 pi f).
struct dataSheet {
    std::vector<double> icBeta, beta, icSat, vbeSat, vceSat, vcb, cobo, veb, cibo;
};

std::string text(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

dataSheet simulate(const kt::TestDir& dir, const std::string& model) {
    dataSheet d;
    std::string control;
    for (int k = 0; k < 10; ++k) control += "alter VB dc = " + text(0.56 + 0.03 * k) + "\nop\nprint i(vc) i(vb)\n";
    std::vector<double> r = ngspicePrints(dir, "VC c 0 1\nVB b 0 0.6\nQ1 c b 0 QK\n" + model, control);
    EXPECT_EQ(r.size(), 20u);
    for (std::size_t k = 0; k + 1 < r.size(); k += 2) {
        d.icBeta.push_back(-r[k]);
        d.beta.push_back(r[k] / r[k + 1]);
    }
    control.clear();
    for (double ic : {1e-3, 2e-3, 5e-3, 1e-2, 2e-2, 5e-2, 0.1, 0.2}) {
        d.icSat.push_back(ic);
        control += "alter IC dc = " + text(ic) + "\nalter IB dc = " + text(ic / 10) + "\nop\nprint v(b) v(c)\n";
    }
    r = ngspicePrints(dir, "IC 0 c 1m\nIB 0 b 0.1m\nQ1 c b 0 QK\n" + model, control);
    EXPECT_EQ(r.size(), 16u);
    for (std::size_t k = 0; k + 1 < r.size(); k += 2) {
        d.vbeSat.push_back(r[k]);
        d.vceSat.push_back(r[k + 1]);
    }
    const double w = 2 * 3.14159265358979 * 1e6;
    control.clear();
    for (double v : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0}) {
        d.vcb.push_back(v);
        control += "alter VC dc = " + text(v) + "\nac lin 1 1e6 1e6\nprint imag(i(vc))\n";
    }
    r = ngspicePrints(dir, "VC c 0 1 ac 1\nQ1 c 0 0 QK\n" + model, control);
    EXPECT_EQ(r.size(), 6u);
    for (double i : r) d.cobo.push_back(-i / w);
    control.clear();
    for (double v : {0.1, 0.3, 0.5, 1.0, 2.0, 4.0}) {
        d.veb.push_back(v);
        control += "alter VE dc = " + text(v) + "\nac lin 1 1e6 1e6\nprint imag(i(ve))\n";
    }
    r = ngspicePrints(dir, "VE e 0 1 ac 1\nQ1 0 0 e QK\n" + model, control);
    EXPECT_EQ(r.size(), 6u);
    for (double i : r) d.cibo.push_back(-i / w);
    return d;
}

// The .MODEL statement of a stored text, renamed QK for the decks.
std::string savedModel(const std::string& stored) {
    std::istringstream lines(stored);
    std::string line, out;
    while (std::getline(lines, line)) {
        if (line.rfind(".MODEL", 0) == 0) {
            std::istringstream words(line);
            std::string dot, name, type;
            words >> dot >> name >> type;
            out = ".MODEL QK " + type + "\n";
        } else if (!out.empty() && line.rfind("+ ", 0) == 0) {
            out += line + "\n";
        } else if (!out.empty()) {
            break;
        }
    }
    return out;
}

// The sheet entered into a part of polarity pol: currents and voltages
// with the part's sign, gains and capacitances as they are.
void enter(bjt& q, const dataSheet& d, int pol) {
    auto sign = [pol](std::vector<double> v) {
        for (double& x : v) x *= pol;
        return v;
    };
    q.specs->setPoints(BJT_CURVE_FB, sign(d.icBeta).data(), d.beta.data(), static_cast<int>(d.beta.size()));
    q.specs->setPoints(BJT_CURVE_JV, sign(d.icSat).data(), sign(d.vbeSat).data(), static_cast<int>(d.icSat.size()));
    q.specs->setPoints(BJT_CURVE_VV, sign(d.icSat).data(), sign(d.vceSat).data(), static_cast<int>(d.icSat.size()));
    q.specs->setPoints(BJT_CURVE_CB, sign(d.vcb).data(), d.cobo.data(), static_cast<int>(d.vcb.size()));
    q.specs->setPoints(BJT_CURVE_EB, sign(d.veb).data(), d.cibo.data(), static_cast<int>(d.veb.size()));
}

}  // namespace bjt_test

// The simulator makes the data sheet of a known transistor; the extracted
// model, written out and simulated again by the same simulator, gives the
// sheet back: hFE within 4 % (the step's gain model takes Vbc as
// 0.7 V - Vce), Vbe(sat) within 8 mV, Vce(sat) within 2 mV, capacitances
// within 1 % (their formula is the simulator's own, so CJC, VJC, MJC come
// back within 1 %). A PNP part given the same
// magnitudes with its signs ends with exactly the NPN's values.
TEST(BjtExtraction, TheSavedModelSimulatedAgainGivesTheSheetBackAndAPnpTwinAgrees) {
    kt::TestDir dir;
    const dataSheet truth = simulate(dir, kKnownModel);
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    bjt n("QN");
    enter(n, truth, 1);
    const int passes = n.extract();
    EXPECT_GE(passes, 1);
    const std::string stored = n.writeModel(nullptr);
    bjt p("QP");
    p.setKind(kKindBipolar, -1, 0);
    enter(p, truth, -1);
    EXPECT_EQ(p.extract(), passes);
    EXPECT_EQ(values(p), values(n));
    useTracePlotWindows(nullptr);
    setModelTextClock(nullptr);

    EXPECT_NEAR(n.params[BJT_CJC].value, 8e-12, 8e-14);
    EXPECT_NEAR(n.params[BJT_VJC].value, 0.6, 0.006);
    EXPECT_NEAR(n.params[BJT_MJC].value, 0.4, 0.004);
    EXPECT_NEAR(n.params[BJT_CJE].value, 20e-12, 2e-13);
    const dataSheet back = simulate(dir, savedModel(stored));
    ASSERT_EQ(back.beta.size(), truth.beta.size()) << stored;
    for (std::size_t k = 0; k < truth.beta.size(); ++k)
        EXPECT_NEAR(back.beta[k], truth.beta[k], 0.04 * truth.beta[k]) << "Ic " << truth.icBeta[k] << "\n" << stored;
    for (std::size_t k = 0; k < truth.icSat.size(); ++k) {
        EXPECT_NEAR(back.vbeSat[k], truth.vbeSat[k], 0.008) << "Ic " << truth.icSat[k];
        EXPECT_NEAR(back.vceSat[k], truth.vceSat[k], 0.002) << "Ic " << truth.icSat[k];
    }
    for (std::size_t k = 0; k < truth.cobo.size(); ++k) {
        EXPECT_NEAR(back.cobo[k], truth.cobo[k], 0.01 * truth.cobo[k]);
        EXPECT_NEAR(back.cibo[k], truth.cibo[k], 0.01 * truth.cibo[k]);
    }
}
