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
