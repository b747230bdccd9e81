// The IGBT kind: its fresh part's model text, the worked numbers of the
// fall-time step, every fitted trace through its data point, the P type as
// the mirror of the N type, fixed parameters through the steps, and the
// data the steps refuse. No free circuit simulator carries this device's
// model, so the expected values are worked by hand from its formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/igbt.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/window/testdriver.h"

namespace igbt_test {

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

std::vector<double> values(const igbt& g) {
    std::vector<double> v;
    for (int i = 0; i < g.paramCount; ++i) v.push_back(g.params[i].value);
    return v;
}

double& named(igbt& g, int curve, const char* name) {
    specCurve& c = g.specs->curves[static_cast<std::size_t>(curve)];
    for (int i = 0; i < c.valueCount; ++i)
        if (std::strcmp(c.values[i].name, name) == 0) return c.values[i].value;
    static double none = 0;
    ADD_FAILURE() << name;
    return none;
}

// The model value of trace index at x for the part as it stands (27 degC).
double traceAt(const igbt& g, int index, double x) {
    const std::vector<double> p = values(g);
    double y = 0;
    igbtTraceValues(index, 300.15, p.data(), g.polarity, &x, &y, 1, g.specs->curves.data());
    return y;
}

// A transfer point (Vge 8 V, Ic 20 A at Vce 10 V) and a saturation point
// (Ic 20 A, Vce 1.5 V at Vge 15 V), on the side of zero of the polarity.
void enterOnePointCurves(igbt& g) {
    const double s = g.polarity;
    const double sx[1] = {8 * s}, sy[1] = {20 * s}, lx[1] = {20 * s}, ly[1] = {1.5 * s};
    g.specs->setPoints(IGBT_CURVE_ST, sx, sy, 1);
    g.specs->setPoints(IGBT_CURVE_LN, lx, ly, 1);
}

class IgbtTest : public ::testing::Test {
protected:
    void SetUp() override {
        kstv::testdriver::ClearMessageBoxLog();
        useTracePlotWindows(&windows);
    }
    void TearDown() override {
        useTracePlotWindows(nullptr);
        kstv::testdriver::ClearMessageBoxLog();
    }
    plotRecordWindows windows;
};

// A fresh part writes VT=2 and VTD=-5, the two start values away from the
// simulator's defaults, under "NIGBT"; its P twin the same under "PIGBT"
// with its signed test values negated.
TEST_F(IgbtTest, AFreshPartListsVtAndVtdUnderItsPolaritysType) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    igbt n("G1");
    igbt p("G2");
    p.setKind(kKindIgbt, -1, 0);
    const std::string nText = n.writeModel(nullptr), pText = p.writeModel(nullptr);
    setModelTextClock(nullptr);
    EXPECT_EQ(n.kind, 6);
    EXPECT_EQ(n.deviceCode, 9);
    EXPECT_EQ(n.paramCount, 17);
    std::string nType, pType;
    const std::vector<std::string> two{"VT", "VTD"};
    EXPECT_EQ(modelNames(nText, &nType), two) << nText;
    EXPECT_EQ(modelNames(pText, &pType), two) << pText;
    EXPECT_EQ(nType, "NIGBT");
    EXPECT_EQ(pType, "PIGBT");
    EXPECT_NE(nText.find("+ VT=2\n+ VTD=-5\n"), std::string::npos) << nText;
    EXPECT_EQ(named(p, IGBT_CURVE_TF, "Ic,cont."), -150);
    EXPECT_EQ(named(p, IGBT_CURVE_TF, "BVces"), 600);
    EXPECT_EQ(named(p, IGBT_CURVE_CP, "Vcc"), -300);
    EXPECT_EQ(named(p, IGBT_CURVE_CP, "Qg"), 4.5e-7);
}

// The default data extracted at once: Ic,cont. 150 A gives AREA 150 x 5e-7
// = 7.5e-5 and AGD 0.4 x AREA = 3e-5; BVces 600 is not above 600, so WB is
// 9e-5, while 600.001 gives 1.17e-4. Without points the transfer and
// saturation steps leave VT, KP and KF alone. The lifetime solver's root
// makes t ln((A + I1 J t) / (10 (I1/Ic) A + I1 J t)) + tf zero, which is the
// fall trace I1 e / (1 + (1 - e) I1 J TAU / A) (e = exp(-t/TAU)) solved for
// a tenth of Ic at t = tf: the fitted fall trace passes through (tf, 15 A).
TEST_F(IgbtTest, DefaultDataGiveTheWorkedAreaOverlapBaseWidthAndFallPoint) {
    struct row {
        double bvces, wb;
    };
    for (const row r : {row{600, 9e-5}, row{600.001, 1.17e-4}}) {
        for (int pol : {1, -1}) {
            igbt g("G1");
            if (pol < 0) g.setKind(kKindIgbt, -1, 0);
            named(g, IGBT_CURVE_TF, "BVces") = r.bvces;
            const double tau0 = g.params[IGBT_TAU].value;
            g.extract();
            SCOPED_TRACE(testing::Message() << "BVces " << r.bvces << " polarity " << pol);
            EXPECT_DOUBLE_EQ(g.params[IGBT_AREA].value, 7.5e-5);
            EXPECT_DOUBLE_EQ(g.params[IGBT_AGD].value, 3e-5);
            EXPECT_DOUBLE_EQ(g.params[IGBT_WB].value, r.wb);
            EXPECT_DOUBLE_EQ(g.params[IGBT_VT].value, 2.0);
            EXPECT_DOUBLE_EQ(g.params[IGBT_KP].value, 0.38);
            EXPECT_DOUBLE_EQ(g.params[IGBT_KF].value, 1.0);
            EXPECT_DOUBLE_EQ(g.params[IGBT_VTD].value, -5.0);
            EXPECT_NE(g.params[IGBT_TAU].value, tau0);
            EXPECT_EQ(g.specs->curves[IGBT_CURVE_TF].fitted, 1);
            EXPECT_EQ(g.specs->curves[IGBT_CURVE_ST].fitted, 0);
            EXPECT_NEAR(traceAt(g, IGBT_CURVE_TF, 3e-7), pol * 15.0, 15.0 * 1e-3);
            EXPECT_EQ(traceAt(g, IGBT_CURVE_TF, 0), pol * 150.0);
            // The trace's x range reaches the next whole microsecond past
            // twice tf: -1 us .. 1 us.
            EXPECT_EQ(g.specs->traces[IGBT_CURVE_TF].xMax, 1e-6);
        }
    }
}

// One point per curve: the transfer fit moves VT only and KP takes its
// first estimate 2 x 0.65 x 20 (1 + 0.02 x 6) / 6^2 = 0.80889 (Vge 8 less
// VT 2); the transfer and saturation traces then pass through their points
// (the channel equations are solved back for the entered current). A P
// part's fit gives the same values and traces mirrored through zero.
TEST_F(IgbtTest, EveryFittedTracePassesThroughItsDataPointAndAPPartMirrorsIt) {
    std::vector<double> nValues;
    for (int pol : {1, -1}) {
        SCOPED_TRACE(pol);
        igbt g("G1");
        if (pol < 0) g.setKind(kKindIgbt, -1, 0);
        enterOnePointCurves(g);
        g.extract();
        EXPECT_NEAR(g.params[IGBT_KP].value, 2 * 0.65 * 20 * 1.12 / 36, 1e-12);
        EXPECT_NE(g.params[IGBT_VT].value, 2.0);
        EXPECT_NE(g.params[IGBT_KF].value, 1.0);
        EXPECT_NEAR(traceAt(g, IGBT_CURVE_ST, pol * 8.0), pol * 20.0, 20 * 1e-3);
        EXPECT_NEAR(traceAt(g, IGBT_CURVE_LN, pol * 20.0), pol * 1.5, 1.5 * 1e-3);
        EXPECT_NEAR(traceAt(g, IGBT_CURVE_TF, 3e-7), pol * 15.0, 15.0 * 1e-3);
        EXPECT_EQ(traceAt(g, IGBT_CURVE_ST, pol * 1.0), 0.0);  // below the threshold
        if (pol > 0) nValues = values(g);
        else EXPECT_EQ(values(g), nValues);
        // Every trace is drawn with its 101 points; the transfer and
        // saturation traces lie on the part's side of zero.
        for (const char* title : {"Fall Time", "Transfer Characteristics", "Saturation Characteristics", "Gate Charge"})
            EXPECT_EQ(g.getTraceData(title), 101) << title;
        EXPECT_EQ(g.specs->traces[IGBT_CURVE_ST].xMax * pol >= 0 && g.specs->traces[IGBT_CURVE_ST].xMin * pol >= 0,
                  true);
        EXPECT_EQ(std::fabs(g.specs->traces[IGBT_CURVE_ST].xMax + g.specs->traces[IGBT_CURVE_ST].xMin), 8.0);
        EXPECT_EQ(std::fabs(g.specs->traces[IGBT_CURVE_LN].xMax + g.specs->traces[IGBT_CURVE_LN].xMin), 20.001);
    }
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// Twenty-point transfer and saturation curves made by the collector-current
// and on-voltage solvers of a known part (VT 4.5 V, KP 2 A/V^2, KF 3, its
// other values those the default fall-time and gate-charge blocks give) are
// fitted back to that part, and every trace point meets its data point.
// The transfer step inverts the collector-current solver's quadratic (the
// hole-current root for the total current against the total current for
// the channel's), so the known values are the expected ones; curves made
// with other values of AREA or TAU than the fall-time block sets belong to
// another device and do not fit back.
TEST_F(IgbtTest, TwentyPointCurvesOfAKnownPartAreFittedBackToIt) {
    igbt known("G0");
    known.extract();
    std::vector<double> p = values(known);
    p[IGBT_VT] = 4.5;
    p[IGBT_KP] = 2;
    p[IGBT_KF] = 3;
    std::vector<double> vge, ic, current, vce;
    for (int k = 0; k < 20; ++k) {
        int err = 0;
        vge.push_back(5 + 7.0 * k / 19);
        ic.push_back(igbtCollectorCurrent(p.data(), vge.back(), 10, &err));
        EXPECT_EQ(err, 0);
        current.push_back(std::pow(100.0, k / 19.0));
        vce.push_back(igbtOnVoltage(p.data(), current.back(), 15, 1, &err));
        EXPECT_EQ(err, 0);
    }
    for (int pol : {1, -1}) {
        SCOPED_TRACE(pol);
        igbt g("G1");
        if (pol < 0) g.setKind(kKindIgbt, -1, 0);
        std::vector<double> sx, sy, lx, ly;
        for (int k = 0; k < 20; ++k) {
            sx.push_back(pol * vge[k]);
            sy.push_back(pol * ic[k]);
            lx.push_back(pol * current[k]);
            ly.push_back(pol * vce[k]);
        }
        g.specs->setPoints(IGBT_CURVE_ST, sx.data(), sy.data(), 20);
        g.specs->setPoints(IGBT_CURVE_LN, lx.data(), ly.data(), 20);
        g.extract();
        EXPECT_NEAR(g.params[IGBT_VT].value, 4.5, 4.5e-4);
        EXPECT_NEAR(g.params[IGBT_KP].value, 2.0, 2e-4);
        EXPECT_NEAR(g.params[IGBT_KF].value, 3.0, 3e-4);
        EXPECT_DOUBLE_EQ(g.params[IGBT_AREA].value, p[IGBT_AREA]);
        EXPECT_DOUBLE_EQ(g.params[IGBT_TAU].value, p[IGBT_TAU]);
        for (int k = 0; k < 20; ++k) {
            EXPECT_NEAR(traceAt(g, IGBT_CURVE_ST, sx[k]), sy[k], std::fabs(sy[k]) * 1e-3) << k;
            EXPECT_NEAR(traceAt(g, IGBT_CURVE_LN, lx[k]), ly[k], std::fabs(ly[k]) * 1e-3) << k;
        }
    }
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// The gate-charge step makes AGD Cox + Cgs = (Qg - Qge - Qgc) / (Vg - Vgp)
// (its two formulas added up by hand), so above the Miller plateau the
// trace climbs at (Vg - Vgp) / (Qg - Qge - Qgc) with Vgp the plateau the
// step solved at Vcc: here (15 - Vgp) / 1e-7. The trace starts at 0 and
// reaches about Vgp at Qge.
TEST_F(IgbtTest, TheGateChargeTraceClimbsAtTheSlopeItsStepSet) {
    for (int pol : {1, -1}) {
        SCOPED_TRACE(pol);
        igbt g("G1");
        if (pol < 0) g.setKind(kKindIgbt, -1, 0);
        enterOnePointCurves(g);
        named(g, IGBT_CURVE_CP, "Ic") = 20 * pol;
        g.extract();
        EXPECT_EQ(g.specs->curves[IGBT_CURVE_CP].fitted, 1);
        const std::vector<double> p = values(g);
        const double vgp = igbtGateVoltage(p.data(), 300, 20);
        EXPECT_GT(vgp, g.params[IGBT_VT].value);
        const double slope = (traceAt(g, IGBT_CURVE_CP, 5e-7) - traceAt(g, IGBT_CURVE_CP, 4.5e-7)) / 5e-8;
        EXPECT_NEAR(slope, pol * (15 - vgp) / 1e-7, std::fabs(slope) * 1e-6);
        EXPECT_EQ(traceAt(g, IGBT_CURVE_CP, 0), 0.0);
        EXPECT_NEAR(traceAt(g, IGBT_CURVE_CP, 7.5e-8), pol * vgp, 0.1);
        // x range: 0 .. ceil(Qg x 1e8) x 2e-8 = 45 x 2e-8.
        EXPECT_DOUBLE_EQ(g.specs->traces[IGBT_CURVE_CP].xMax, 9e-7);
    }
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// A gate-charge block with a zero test current draws its trace without a
// warning: the plateau search meets the current at once, so the plateau is
// VT + 0.05 = 2.05 V. By hand, the gate-source phase ends near Q1 = 2.05 x
// (Cgs 6.2e-10 + overlap 1.2e-11 F) = 1.3 nC and the Miller phase takes at
// least 300 V / (56 pC / 12 pF) = 64 steps of 56 pC, past 3.6 nC: 2 nC lies
// on the plateau.
TEST_F(IgbtTest, AZeroGateChargeCurrentPutsThePlateauAtTheThreshold) {
    igbt g("G1");
    named(g, IGBT_CURVE_CP, "Ic") = 0;
    EXPECT_EQ(g.getTraceData("Gate Charge"), 101);
    EXPECT_EQ(traceAt(g, IGBT_CURVE_CP, 2e-9), 2.05);
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// Fixed parameters keep their values through every step, and later
// formulas use them: AGD is 0.4 of the fixed AREA, the saturation fit
// works from the fixed VT.
TEST_F(IgbtTest, FixedParametersKeepTheirValuesAndLaterStepsUseThem) {
    igbt g("G1");
    enterOnePointCurves(g);
    struct fix {
        int param;
        double value;
    };
    for (const fix f : {fix{IGBT_AREA, 2e-5}, fix{IGBT_VT, 3.0}, fix{IGBT_TAU, 1e-6}, fix{IGBT_CGS, 2e-8}}) {
        g.params[f.param].value = f.value;
        g.params[f.param].fixed = 1;
    }
    g.extract();
    EXPECT_EQ(g.params[IGBT_AREA].value, 2e-5);
    EXPECT_EQ(g.params[IGBT_VT].value, 3.0);
    EXPECT_EQ(g.params[IGBT_TAU].value, 1e-6);
    EXPECT_EQ(g.params[IGBT_CGS].value, 2e-8);
    EXPECT_DOUBLE_EQ(g.params[IGBT_AGD].value, 8e-6);
    // With VT held the one-point transfer fit has nothing left to move: KP
    // keeps its estimate from Vge 8 less the fixed VT 3.
    EXPECT_NEAR(g.params[IGBT_KP].value, 2 * 0.65 * 20 * 1.1 / 25, 1e-12);
    EXPECT_NEAR(traceAt(g, IGBT_CURVE_LN, 20.0), 1.5, 1.5e-3);
}

// Data a step cannot use: a gate-charge block with Qgc 0 sets VTD only and
// leaves the curve unfitted; a zero tf leaves TAU as it was while AREA, AGD
// and WB are still set; a one-point curve whose gate voltage is at the
// threshold keeps KP.
TEST_F(IgbtTest, UnusableDataChangeOnlyWhatTheirStepsMaySet) {
    {
        igbt g("G1");
        named(g, IGBT_CURVE_CP, "Qgc") = 0;
        g.params[IGBT_VTD].value = 1.0;
        const double cgs = g.params[IGBT_CGS].value, coxd = g.params[IGBT_COXD].value;
        g.extract();
        EXPECT_EQ(g.params[IGBT_VTD].value, -5.0);
        EXPECT_EQ(g.params[IGBT_CGS].value, cgs);
        EXPECT_EQ(g.params[IGBT_COXD].value, coxd);
        EXPECT_EQ(g.specs->curves[IGBT_CURVE_CP].fitted, 0);
    }
    for (const char* zero : {"tf", "Ic", "Vce"}) {
        SCOPED_TRACE(zero);
        igbt g("G1");
        named(g, IGBT_CURVE_TF, zero) = 0;
        g.extract();
        EXPECT_EQ(g.params[IGBT_TAU].value, 7.1e-6);
        EXPECT_DOUBLE_EQ(g.params[IGBT_AREA].value, 7.5e-5);
        EXPECT_DOUBLE_EQ(g.params[IGBT_AGD].value, 3e-5);
    }
    // The first estimate 2 x 0.65 Ic (1 + THETA Vg0) / Vg0^2 (Vg0 = Vge - VT,
    // VT 2) has no value at the threshold; a point below it still gives one:
    // 1.3 x 1 x (1 - 0.01) / 0.25 = 5.148 at Vge 1.5 V, Ic 1 A.
    struct firstPoint {
        double vge, ic, kp;
    };
    for (const firstPoint f : {firstPoint{2.0, 20, 0.38}, firstPoint{1.5, 1, 5.148}}) {
        SCOPED_TRACE(f.vge);
        igbt g("G1");
        g.specs->setPoints(IGBT_CURVE_ST, &f.vge, &f.ic, 1);
        g.extract();
        EXPECT_NEAR(g.params[IGBT_KP].value, f.kp, 1e-12);
    }
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// A curve whose named values are not the step's count is refused with
// 12071 and its step changes nothing.
TEST_F(IgbtTest, ANamedValueCountThatIsNotTheStepsIsRefused) {
    igbt g("G1");
    g.specs->curves[IGBT_CURVE_TF].valueCount = 4;
    g.extract();
    EXPECT_EQ(g.params[IGBT_AREA].value, 1e-5);
    EXPECT_EQ(g.params[IGBT_TAU].value, 7.1e-6);
    EXPECT_EQ(g.specs->curves[IGBT_CURVE_TF].fitted, 0);
    const auto& log = kstv::testdriver::MessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("INTERNAL ERROR: unmatch numspdata detected"), std::string::npos) << log[0];
}

// The lifetime solver refuses a start outside 0 .. 10 s with its message
// and hands the start back unchanged.
TEST_F(IgbtTest, TheLifetimeSolverRefusesAStartOutsideItsRange) {
    igbt g("G1");
    const std::vector<double> p = values(g);
    for (double tau : {-1e-6, 10.5}) {
        kstv::testdriver::ClearMessageBoxLog();
        EXPECT_EQ(igbtTauSolve(p.data(), 20, tau, 0.2, 3e-7), tau);
        const auto& log = kstv::testdriver::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u) << tau;
        EXPECT_NE(log[0].find("INTERNAL ERROR: TAU out of range"), std::string::npos) << log[0];
    }
}

}  // namespace igbt_test
