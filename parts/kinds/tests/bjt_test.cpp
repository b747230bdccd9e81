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

// The voltage of two parallel diodes against the root scipy's brentq finds
// for the same equation (values printed by /usr/bin/python3 with
// xtol 1e-15); with one diode absent the closed form N Vt ln(I/IS + 1).
TEST(BjtModel, DiodePairVoltageMatchesAnIndependentRootAndTheSingleDiodeForm) {
    const double vt = 0.025864186;
    struct row {
        double i, is1, n1, is2, n2, volts;
    } rows[] = {{1e-3, 1e-14, 1, 1e-12, 2, 0.655091201422},
                {1e-9, 1e-14, 1, 1e-12, 2, 0.289648705904},
                {0.5, 1e-15, 1, 1e-13, 1.5, 0.875357069297},
                {1e-3, 1e-14, 1, 0, 2, vt * std::log(1e-3 / 1e-14 + 1)},
                {1e-3, 0, 1, 1e-12, 2, 2 * vt * std::log(1e-3 / 1e-12 + 1)}};
    for (const row& r : rows)
        EXPECT_NEAR(diodePairVoltage(r.i, vt, r.is1, r.n1, r.is2, r.n2), r.volts, 1e-9) << r.i << " " << r.is2;
}

// In saturation (forced gain 10 below BF 100) the split of the base current
// and Newton's method find the same junction voltages when no resistance
// or Early voltage separates terminal from junction, and the Gummel-Poon
// currents at the answer are the forced ones.
TEST(BjtModel, TheTwoSaturationSolversAgreeAndCarryTheForcedCurrents) {
    bjt q("Q1");
    std::vector<double> p = values(q);
    p[BJT_VAF] = p[BJT_VAR] = 0;
    p[BJT_IKF] = 0.2;
    p[BJT_IKR] = 0.3;
    p[BJT_ISE] = 1e-13;
    p[BJT_ISC] = 1e-12;
    const double vt = 0.025864186;
    for (double ic : {1e-3, 1e-2, 0.1}) {
        const double ib = ic / 10;
        double sv = 0.7, sc = 0.5, nv = 0.7, nc = 0.5;
        bjtSatVoltages(&sv, &sc, ic, ib, vt, p.data(), BJT_SAT_SPLIT_FIRST);
        bjtSatVoltages(&nv, &nc, ic, ib, vt, p.data(), BJT_SAT_NEWTON);
        EXPECT_NEAR(sv, nv, 1e-4) << ic;
        EXPECT_NEAR(sc, nc, 1e-4) << ic;
        const double ibe = p[BJT_IS] * (std::exp(nv / vt) - 1), ibc = p[BJT_IS] * (std::exp(nc / vt) - 1);
        const double ile = 1e-13 * (std::exp(nv / (1.5 * vt)) - 1), ilc = 1e-12 * (std::exp(nc / (2 * vt)) - 1);
        const double qb = (1 + std::sqrt(1 + 4 * (ibe / 0.2 + ibc / 0.3))) / 2;
        EXPECT_NEAR(ibe / 100 + ile + ibc / 1 + ilc, ib, 1e-6 * ib) << ic;
        EXPECT_NEAR((ibe - ibc) / qb - ibc / 1 - ilc, ic, 1e-6 * ic) << ic;
    }
}

// Without Early voltages, roll-off and recombination the gain is BF. A VAF
// of 0 is no forward Early effect: with VAR 100 the gain is BF (1 - Vbe/VAR)
// for a Vbe between 0.6 and 0.8 V, not the 0.1 of a zero base charge. A
// negative VAF or VAR counts as none.
TEST(BjtModel, TheGainIsBfWithoutSecondOrderTermsAndAZeroVafIsNoEarlyEffect) {
    const double vt = 0.025864186;
    EXPECT_DOUBLE_EQ(bjtBeta(1e-3, -0.3, 100, 1e-14, 0, 1.5, 0, 0, 0.5, 0, 1, vt), 100);
    const double h = bjtBeta(1e-3, -0.3, 100, 1e-14, 0, 1.5, 0, 0, 0.5, 100, 1, vt);
    EXPECT_GT(h, 100 * (1 - 0.8 / 100));
    EXPECT_LT(h, 100 * (1 - 0.6 / 100));
    EXPECT_DOUBLE_EQ(bjtBeta(0, -0.3, 100, 1e-14, 0, 1.5, 60, 0, 0.5, 100, 1, vt), 0.1);
    // Early voltages below 0 are no Early effect: BF again.
    EXPECT_DOUBLE_EQ(bjtBeta(1e-3, -0.3, 100, 1e-14, 0, 1.5, -5, 0, 0.5, 0, 1, vt), 100);
    EXPECT_DOUBLE_EQ(bjtBeta(1e-3, -0.3, 100, 1e-14, 0, 1.5, 0, 0, 0.5, -100, 1, vt), 100);
}

// A single point: Vbe(sat) sets IS by its closed form only when
// exp(u) - 1 exceeds 10000 (0.7 V at 10 mA, Ic/Ib 10: 1e-3/(e^(0.7/Vt) - 1)
// = 1.7622121e-15 by python; 0.2 V gives 2281 and leaves IS); one hFE
// point sets BF pulled inside 1 .. 1500. Nothing else changes but the knee
// currents' move to their bound.
TEST(BjtExtraction, ASinglePointSetsItsValueByTheClosedForms) {
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    struct row {
        int curve;
        double x, y;
        int param;
        double expected;
    } rows[] = {{BJT_CURVE_JV, 0.01, 0.7, BJT_IS, 1.7622121252165515e-15},
                {BJT_CURVE_JV, 0.01, 0.2, BJT_IS, 1e-14},
                {BJT_CURVE_FB, 0.01, 2000, BJT_BF, 1498.5},
                {BJT_CURVE_FB, 0.01, 0.5, BJT_BF, 1.001},
                {BJT_CURVE_FB, 0.01, 250, BJT_BF, 250}};
    for (const row& r : rows) {
        bjt q("Q1");
        std::vector<double> expected = values(q);
        expected[BJT_IKF] = expected[BJT_IKR] = 0.01;
        expected[r.param] = r.expected;
        q.specs->setPoints(r.curve, &r.x, &r.y, 1);
        EXPECT_EQ(q.extract(), 1) << r.y;
        const std::vector<double> got = values(q);
        for (int i = 0; i < BJT_PARAM_COUNT; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-9 * std::fabs(expected[i])) << q.params[i].name << " " << r.y;
    }
    useTracePlotWindows(nullptr);
}

// Curves made from a known model's own traces; the fixed parameters keep
// their values through every step, the free ones move (CJE recovers its
// value beside the fixed MJE the data were made with).
TEST(BjtExtraction, FixedParametersKeepTheirValuesThroughTheSteps) {
    bjt known("QK");
    std::vector<double> p = values(known);
    p[BJT_IS] = 5e-14;
    p[BJT_BF] = 150;
    p[BJT_RB] = 8;
    p[BJT_CJC] = 8e-12;
    p[BJT_VJC] = 0.6;
    p[BJT_CJE] = 2e-11;
    const std::vector<double> ic{1e-3, 3e-3, 1e-2, 3e-2, 0.1}, v{0.5, 1, 2, 5, 10};
    std::vector<double> y(5);
    bjt q("Q1");
    for (int curve : {BJT_CURVE_JV, BJT_CURVE_FB, BJT_CURVE_VV}) {
        bjtTraceValues(curve, 300.15, p.data(), 1, q.specs->curves[curve].values[0].value, ic.data(), y.data(), 5);
        q.specs->setPoints(curve, ic.data(), y.data(), 5);
    }
    for (int curve : {BJT_CURVE_CB, BJT_CURVE_EB}) {
        bjtTraceValues(curve, 300.15, p.data(), 1, 0, v.data(), y.data(), 5);
        q.specs->setPoints(curve, v.data(), y.data(), 5);
    }
    for (int i : {BJT_IS, BJT_BF, BJT_CJC, BJT_NE, BJT_MJE}) q.params[i].fixed = 1;
    const std::vector<double> before = values(q);
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    EXPECT_GE(q.extract(), 1);
    useTracePlotWindows(nullptr);
    for (int i : {BJT_IS, BJT_BF, BJT_CJC, BJT_NE, BJT_MJE}) EXPECT_EQ(q.params[i].value, before[i]) << i;
    for (int i : {BJT_RB, BJT_VJC, BJT_MJC, BJT_CJE, BJT_BR}) EXPECT_NE(q.params[i].value, before[i]) << i;
    EXPECT_NEAR(q.params[BJT_CJE].value, 2e-11, 2e-13);
}

// A PNP's traces at the mirrored currents and voltages are its NPN twin's:
// Vbe(sat) and Vce(sat) negated, the others the same; its drawn x ranges
// lie on the negative side. With VAF 0 the output admittance is 0.
TEST(BjtTraces, APnpTraceMirrorsItsNpnTwin) {
    bjt q("Q1");
    std::vector<double> p = values(q);
    p[BJT_IKF] = 0.3;
    p[BJT_ISE] = 1e-13;
    const std::vector<double> x{1e-4, 1e-3, 1e-2, 0.05};
    std::vector<double> mirrored;
    for (double v : x) mirrored.push_back(-v);
    std::vector<double> yn(4), yp(4);
    for (int t = 0; t < BJT_CURVE_COUNT; ++t) {
        const specValue* value = q.specs->curves[t].values;
        const double test = value ? value[0].value : 0, sign = value && value[0].signFlag ? -1 : 1;
        bjtTraceValues(t, 350, p.data(), 1, test, x.data(), yn.data(), 4);
        bjtTraceValues(t, 350, p.data(), -1, sign * test, mirrored.data(), yp.data(), 4);
        const double flip = t == BJT_CURVE_JV || t == BJT_CURVE_VV ? -1 : 1;
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(yp[k], flip * yn[k]) << t << " " << x[k];
    }
    p[BJT_VAF] = 0;
    bjtTraceValues(BJT_CURVE_OA, 300.15, p.data(), 1, 1, x.data(), yn.data(), 4);
    for (double v : yn) EXPECT_EQ(v, 0);

    bjt pnp("Q2");
    pnp.setKind(kKindBipolar, -1, 0);
    plotRecordWindows windows;
    ASSERT_TRUE(windows.open("Part Q2 - C-B Capacitance"));
    useTracePlotWindows(&windows);
    EXPECT_GT(pnp.specs->getTraceData("C-B Capacitance"), 0);
    useTracePlotWindows(nullptr);
    for (const specTrace& t : pnp.specs->traces) {
        EXPECT_LT(t.xMin, 0) << t.title;
        EXPECT_LT(t.xMax, 0) << t.title;
    }
}

// Values that are no number (a text can hold them) end an extraction at
// their lower bound when no step sets them, and a step that sets one
// starts from inside the bounds: IS fitted from Vbe(sat) points is a number.
TEST(BjtExtraction, AValueThatIsNoNumberEndsInsideItsBounds) {
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    bjt q("Q1");
    q.params[BJT_BF].value = std::nan("");
    q.params[BJT_VJC].value = std::nan("");
    q.params[BJT_IS].value = std::nan("");
    const double ic[3] = {1e-3, 1e-2, 0.1}, vbe[3] = {0.66, 0.74, 0.86};
    q.specs->setPoints(BJT_CURVE_JV, ic, vbe, 3);
    q.extract();
    useTracePlotWindows(nullptr);
    EXPECT_EQ(q.params[BJT_BF].value, 1);
    EXPECT_EQ(q.params[BJT_VJC].value, 0.35);
    EXPECT_GE(q.params[BJT_IS].value, 1e-20);
    EXPECT_LE(q.params[BJT_IS].value, 1e-6);
}

// One hFE point sets BF for the steps after it too: the Vce(sat) fit then
// works with the BF the part keeps, so the part's own Vce(sat) trace goes
// through points made with that BF (within 1 mV).
TEST(BjtExtraction, AGainSetFromOnePointIsTheOneTheLaterStepsUse) {
    bjt known("QK");
    std::vector<double> p = values(known);
    p[BJT_BF] = 20;
    p[BJT_ISC] = 1e-13;
    p[BJT_RC] = 0.5;
    p[BJT_IKF] = p[BJT_IKR] = 1;
    const std::vector<double> ic{1e-3, 3e-3, 1e-2, 3e-2, 0.1};
    std::vector<double> vce(5), back(5);
    bjtTraceValues(BJT_CURVE_VV, 300.15, p.data(), 1, 5, ic.data(), vce.data(), 5);
    bjt q("Q1");
    q.params[BJT_IKF].value = q.params[BJT_IKR].value = 1;
    q.specs->curves[BJT_CURVE_VV].values[0].value = 5;
    q.specs->setPoints(BJT_CURVE_VV, ic.data(), vce.data(), 5);
    const double icBeta = 1e-2, beta = 20;
    q.specs->setPoints(BJT_CURVE_FB, &icBeta, &beta, 1);
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    q.extract();
    useTracePlotWindows(nullptr);
    EXPECT_EQ(q.params[BJT_BF].value, 20);
    const std::vector<double> got = values(q);
    bjtTraceValues(BJT_CURVE_VV, 300.15, got.data(), 1, 5, ic.data(), back.data(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(back[k], vce[k], 1e-3) << ic[k];
}

// fT is gm over 2 pi times the charges' slopes: values worked with
// /usr/bin/python3 from the gain, the charge-control currents and the
// depletion capacitances, gm and the diffusion slope taken there as
// central differences (1 uV) of (Ibe - Ibc)/qb and Ibe (1 + XTF s^2)/qb
// against Vbe. Without roll-off, Early effect, XTF or capacitances fT is
// 1/(2 pi TF).
TEST(BjtModel, TheTransitFrequencyIsTheCurrentsSlopeOverTheChargesSlope) {
    bjt q("Q1");
    std::vector<double> p = values(q);
    p[BJT_IKF] = 0.2;
    p[BJT_IKR] = 0.5;
    p[BJT_VAF] = 60;
    p[BJT_VAR] = 0;
    p[BJT_TF] = 1e-9;
    p[BJT_CJE] = 20e-12;
    p[BJT_VJE] = 0.7;
    p[BJT_MJE] = 0.35;
    p[BJT_CJC] = 8e-12;
    p[BJT_VJC] = 0.6;
    p[BJT_MJC] = 0.4;
    const double vt = 0.025864186;
    struct row {
        double ic, vce, ft;
    } rows[] = {{1e-3, 10, 82487502.40807779}, {0.05, 10, 149217760.08834743}, {0.2, 2, 48606060.83541285}};
    for (const row& r : rows) EXPECT_NEAR(bjtFt(r.ic, r.vce, vt, p.data()), r.ft, 1e-6 * r.ft) << r.ic;
    for (int i : {BJT_IKF, BJT_IKR, BJT_VAF, BJT_XTF, BJT_ITF, BJT_VTF, BJT_CJE, BJT_CJC, BJT_TR}) p[i] = 0;
    EXPECT_NEAR(bjtFt(1e-3, 10, vt, p.data()), 159154943.0873615, 1.0);
    EXPECT_EQ(bjtFt(0, 10, vt, p.data()), 0);
}

// The output admittance, storage time and gain bandwidth steps on points of
// a known part: hoe = Ic/(Vce - 0.7 + 60) worked by hand gives VAF 60; ts
// points of TR 30 ns give TR back; one fT point moves TF alone (2 ns back,
// ITF, XTF and VTF unchanged); several fT points are met by the part's own
// trace within 1 %.
TEST(BjtExtraction, TheAdmittanceStorageAndBandwidthStepsRecoverTheirValues) {
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    const std::vector<double> ic{1e-3, 3e-3, 1e-2, 3e-2, 0.1};
    {
        bjt q("Q1");
        std::vector<double> hoe;
        for (double i : ic) hoe.push_back(i / (1 - 0.7 + 60));
        q.specs->setPoints(BJT_CURVE_OA, ic.data(), hoe.data(), 5);
        q.extract();
        EXPECT_NEAR(q.params[BJT_VAF].value, 60, 60e-4);
    }
    struct row {
        int curve, points, param;
        double truth;
    } rows[] = {{BJT_CURVE_ST, 5, BJT_TR, 3e-8}, {BJT_CURVE_GB, 1, BJT_TF, 2e-9}, {BJT_CURVE_GB, 5, BJT_TF, 2e-9}};
    for (const row& r : rows) {
        bjt q("Q1");
        // Knee currents inside their bounds, so that no pass-end move
        // separates the part from the one the points were made with.
        q.params[BJT_IKF].value = q.params[BJT_IKR].value = 1;
        std::vector<double> p = values(q), y(5), back(5);
        p[r.param] = r.truth;
        const double test = q.specs->curves[r.curve].values[0].value;
        bjtTraceValues(r.curve, 300.15, p.data(), 1, test, ic.data(), y.data(), r.points);
        for (int k = 0; k < r.points; ++k) ASSERT_GT(y[k], 0) << r.curve;
        q.specs->setPoints(r.curve, ic.data(), y.data(), r.points);
        const std::vector<double> before = values(q);
        EXPECT_GE(q.extract(), 1);
        const std::vector<double> got = values(q);
        if (r.points == 1 || r.curve == BJT_CURVE_ST) {
            EXPECT_NEAR(got[r.param], r.truth, 1e-3 * r.truth) << r.curve << " " << r.points;
            for (int i = 0; i < BJT_PARAM_COUNT; ++i)
                if (i != r.param) EXPECT_EQ(got[i], before[i]) << q.params[i].name;
        }
        bjtTraceValues(r.curve, 300.15, got.data(), 1, test, ic.data(), back.data(), r.points);
        for (int k = 0; k < r.points; ++k) EXPECT_NEAR(back[k], y[k], 0.01 * y[k]) << r.curve << " " << ic[k];
    }
    useTracePlotWindows(nullptr);
}

// The road through the tools: NPN and PNP part files holding the depletion
// formula's capacitances (CJ (1 + V/VJ)^-M worked here, the PNP's voltages
// negative) are extracted by `kstv-parttool extract`, keep their type and
// the known CJC, VJC, MJC, CJE, VJE, MJE within 1 %, are saved into a
// library and listed from it by `kstv-schtool modlib` with kind 2 and type
// codes 2 and 3.
TEST(BjtExtraction, ThePartToolExtractsAndSavesPartsTheLibraryListerReads) {
    kt::TestDir dir;
    const double cjc = 8e-12, vjc = 0.6, mjc = 0.4, cje = 20e-12, vje = 0.7, mje = 0.35;
    const std::vector<double> vcb{0.5, 1, 2, 5, 10, 20}, veb{0.1, 0.3, 0.5, 1, 2, 4};
    dir.write("work/q.lib", "");
    for (int pol : {1, -1}) {
        const std::string name = pol > 0 ? "QN" : "QP";
        {
            bjt q(name.c_str());
            if (pol < 0) q.setKind(kKindBipolar, -1, 0);
            std::vector<double> x, y;
            for (double v : vcb) {
                x.push_back(pol * v);
                y.push_back(cjc * std::pow(1 + v / vjc, -mjc));
            }
            q.specs->setPoints(BJT_CURVE_CB, x.data(), y.data(), 6);
            x.clear();
            y.clear();
            for (double v : veb) {
                x.push_back(pol * v);
                y.push_back(cje * std::pow(1 + v / vje, -mje));
            }
            q.specs->setPoints(BJT_CURVE_EB, x.data(), y.data(), 6);
            dir.write("work/" + name + ".mod", q.writeModel(nullptr));
        }
        std::string out;
        ASSERT_EQ(kt::RunCapture({kt::BinaryDir() + "/bin/kstv-parttool", "extract", dir.host("work/" + name + ".mod"),
                                  dir.host("work/" + name + "-out.mod")},
                                 &out, true, 60000),
                  0)
            << out;
        EXPECT_NE(out.find("Extraction completed in "), std::string::npos) << out;
        const std::string saved = dir.read("work/" + name + "-out.mod");
        EXPECT_NE(saved.find(".MODEL " + name + (pol > 0 ? " NPN\n" : " PNP\n")), std::string::npos) << saved;
        bjt back(name.c_str());
        ASSERT_EQ(back.readModel(saved.c_str()), nullptr) << saved;
        const struct {
            int param;
            double known;
        } recovered[] = {{BJT_CJC, cjc}, {BJT_VJC, vjc}, {BJT_MJC, mjc}, {BJT_CJE, cje}, {BJT_VJE, vje}, {BJT_MJE, mje}};
        for (const auto& r : recovered)
            EXPECT_NEAR(back.params[r.param].value / r.known, 1, 0.01) << back.params[r.param].name << "\n" << saved;
        ASSERT_EQ(kt::RunCapture({kt::BinaryDir() + "/bin/kstv-parttool", "save", dir.host("work/" + name + "-out.mod"),
                                  dir.host("work/q.lib")},
                                 &out, true, 60000),
                  0)
            << out;
    }
    std::string listed;
    ASSERT_EQ(kt::RunCapture({kt::BinaryDir() + "/bin/kstv-schtool", "modlib", dir.host("work/q.lib")}, &listed), 0);
    EXPECT_NE(listed.find("QN\tQ\t2\t2\t"), std::string::npos) << listed;
    EXPECT_NE(listed.find("QP\tQ\t2\t3\t"), std::string::npos) << listed;
}

// The Vbe(sat) trace computes with the values it is given, so a family over
// the emitter resistance moves it: the junctions carry the same forced
// currents, so the terminal voltage rises by (Ic + Ib) RE, 1.1 Ic x 2 ohm
// at Ic/Ib 10 (worked by hand).
TEST(BjtTraces, TheVbeSatTraceRisesByTheEmitterResistanceDrop) {
    bjt q("Q1");
    std::vector<double> p = values(q);
    p[BJT_IKF] = p[BJT_IKR] = 0.5;
    const std::vector<double> ic{1e-3, 1e-2, 0.1};
    std::vector<double> without(3), with(3);
    bjtTraceValues(BJT_CURVE_JV, 300.15, p.data(), 1, 10, ic.data(), without.data(), 3);
    p[BJT_RE] = 2;
    bjtTraceValues(BJT_CURVE_JV, 300.15, p.data(), 1, 10, ic.data(), with.data(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(with[k] - without[k], 1.1 * ic[k] * 2, 1e-6) << ic[k];
}
