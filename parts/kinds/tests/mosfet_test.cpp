// The power MOSFET kind: a new part's model text, the closed-form steps
// against numbers worked by hand and the on-resistance trace's flat end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/mosfet.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"

namespace {

// The "+ NAME=value" lines after the model statement, as name=value words.
std::vector<std::string> modelWords(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    bool in = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".MODEL", 0) == 0) { in = true; continue; }
        if (in && line.rfind("+ ", 0) == 0) words.push_back(line.substr(2));
        else if (in) break;
    }
    return words;
}

std::vector<std::string> namesOf(const std::vector<std::string>& words) {
    std::vector<std::string> names;
    for (const std::string& w : words) names.push_back(w.substr(0, w.find('=')));
    return names;
}

std::string freshText(int polarity) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    // As the part operations make a new part: the kind, then its polarity.
    mosfet part("M1");
    part.setKind(kKindMosfet, polarity, 0);
    part.setPChannelDefaults(polarity);
    const std::string text = part.writeModel(nullptr);
    setModelTextClock(nullptr);
    return text;
}

// The starting values that differ from the simulator's defaults, in table
// order; a P channel adds the lower mobility.
TEST(MosfetKind, AFreshPartListsItsStartingValuesAndAPChannelAddsUO) {
    const std::vector<std::string> nNames = {"LEVEL", "L",    "W",    "RS",  "RD", "VTO",   "RDS",  "TOX",
                                             "CGSO",  "CGDO", "CBD",  "RG",  "RB", "GAMMA", "KAPPA"};
    const std::string n = freshText(1);
    EXPECT_NE(n.find(".MODEL M1 NMOS\n"), std::string::npos) << n;
    const std::vector<std::string> nWords = modelWords(n);
    EXPECT_EQ(namesOf(nWords), nNames) << n;
    for (const char* w : {"LEVEL=3", "VTO=3", "GAMMA=0", "KAPPA=0", "RG=5"})
        EXPECT_NE(std::find(nWords.begin(), nWords.end(), w), nWords.end()) << w << "\n" << n;

    const std::string p = freshText(-1);
    EXPECT_NE(p.find(".MODEL M1 PMOS\n"), std::string::npos) << p;
    std::vector<std::string> pNames = nNames;
    pNames.push_back("UO");
    const std::vector<std::string> pWords = modelWords(p);
    EXPECT_EQ(namesOf(pWords), pNames) << p;
    EXPECT_EQ(pWords.back(), "UO=300");
}

double namedValue(const specCurve& c, const char* name) {
    for (int i = 0; i < c.valueCount; ++i)
        if (std::string(c.values[i].name) == name) return c.values[i].value;
    return NAN;
}

void setNamed(specCurve& c, const char* name, double v) {
    for (int i = 0; i < c.valueCount; ++i)
        if (std::string(c.values[i].name) == name) c.values[i].value = v;
}

// Closed-form steps on a fresh N part (KP 2e-5, W 0.5, L 2e-6: k = 2.5 A/V²,
// VTO 3, RS 0.01), worked by hand:
// ZL: 100 V / 1 uA = 1e8 ohm.
// RR: Id 10, Vgs 10: Vx 7, Vy 6.9, D = 47.61 - 4 = 43.61, sqrt 6.603787,
//     Rch = (6.9 - 6.603787)/10 = 0.0296213; RD = 0.1 - 0.01 - Rch = 0.0603787.
TEST(MosfetKind, ClosedFormStepsGiveTheHandWorkedValuesAndFixedOnesStay) {
    mosfet m("M1");
    workCopy().refresh(m.params, m.paramCount);
    specCurve& zl = m.specs->curves[MOS_CURVE_ZL];
    EXPECT_EQ(m.leakageStep(), 0) << "Idss 0 changes nothing";
    EXPECT_DOUBLE_EQ(m.params[MOS_RDS].value, 1e6);
    setNamed(zl, "Idss", 1e-6);
    setNamed(zl, "Vds", 100);
    EXPECT_EQ(m.leakageStep(), 1);
    EXPECT_NEAR(m.params[MOS_RDS].value, 1e8, 1e-4);

    specCurve& rr = m.specs->curves[MOS_CURVE_RR];
    setNamed(rr, "Id", 10);
    setNamed(rr, "Rdson", 0.1);
    EXPECT_EQ(m.onResistanceStep(), 1);
    EXPECT_NEAR(m.params[MOS_RD].value, 0.1 - 0.01 - (6.9 - std::sqrt(43.61)) / 10, 1e-12);

    m.params[MOS_RD].fixed = 1;
    m.params[MOS_RD].value = 0.5;
    setNamed(rr, "Rdson", 0.2);
    m.onResistanceStep();
    EXPECT_DOUBLE_EQ(m.params[MOS_RD].value, 0.5);
    (void)namedValue(rr, "Id");
}

// With k = 2.5, RS 0.01, VTO 3 and Vgs 10 the channel can carry a current
// until D = (7 - 0.01 I)² - I/2.5 turns negative, near I = 115 A; over
// 0 .. 200 A the trace ends flat at its last drawn value.
TEST(MosfetKind, TheOnResistanceTraceGoesFlatFromTheFirstCurrentTheChannelCannotCarry) {
    mosfet m("M1");
    std::vector<double> p(MOS_PARAM_COUNT);
    for (int i = 0; i < MOS_PARAM_COUNT; ++i) p[i] = m.params[i].value;
    std::vector<double> x(101), y(101);
    for (int j = 0; j < 101; ++j) x[j] = 2.0 * j;
    mosfetTraceValues(MOS_CURVE_RR, 300.15, p.data(), 1, x.data(), y.data(), 101, m.specs->curves.data());
    // First point: I = 0, Rch = 1/(2 k 7) = 1/35, plus RD and RS.
    EXPECT_NEAR(y[0], 1.0 / 35 + 0.02, 1e-9);
    int firstFlat = -1;
    for (int j = 1; j < 101; ++j) {
        const double vy = 7 - 0.01 * x[j], d = vy * vy - x[j] / 2.5;
        if (d < 0 || vy - std::sqrt(d) <= 0) { firstFlat = j; break; }
    }
    ASSERT_GT(firstFlat, 1);
    for (int j = firstFlat; j < 101; ++j) EXPECT_DOUBLE_EQ(y[j], y[firstFlat - 1]) << j;
    EXPECT_GT(y[firstFlat - 1], y[1]);
}

}  // namespace
