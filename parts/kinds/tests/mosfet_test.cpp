// The power MOSFET kind: a new part's model text, the closed-form steps
// against numbers worked by hand and the on-resistance trace's flat end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/mosfet.h"
#include "parts/model/model_text.h"
#include "parts/model/spec.h"
#include "platform/testing/testdir.h"

namespace {

namespace kt = kstv::testing;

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

    // A curve read with a value missing is refused (12071) and unchanged.
    zl.valueCount = 1;
    EXPECT_EQ(m.leakageStep(), 0);
    EXPECT_NEAR(m.params[MOS_RDS].value, 1e8, 1e-4);
    zl.valueCount = 2;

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


// Every trace of a P part with VTO -3, on the negated x axis (the gate
// charge's excepted) and with its
// voltage and current test values negated, is the N part's trace with the
// sign of what it draws: currents and the gate voltage negated, gFS,
// resistances, capacitances and times as they are. At the nominal
// temperature the threshold has no shift, so this holds point by point.
TEST(MosfetKind, APChannelTraceMirrorsItsNChannelTwin) {
    const struct {
        int curve;
        int ySign;
        double xStep;
    } cases[] = {{MOS_CURVE_XC, 1, 0.5},  {MOS_CURVE_TC, -1, 0.15}, {MOS_CURVE_RR, 1, 0.5},    {MOS_CURVE_ZL, -1, 0.5},
                 {MOS_CURVE_TO, -1, 1e-9}, {MOS_CURVE_OC, 1, 0.5},  {MOS_CURVE_ST, 1, 0.5},    {MOS_CURVE_RD, -1, 0.032}};
    double traces[2][8][101];
    for (int side = 0; side < 2; ++side) {
        const int p = side == 0 ? 1 : -1;
        mosfet m("M1");
        m.setKind(kKindMosfet, p, 0);
        m.params[MOS_VTO].value = 3 * p;
        auto& c = m.specs->curves;
        setNamed(c[MOS_CURVE_RR], "Vgs", 10 * p);
        setNamed(c[MOS_CURVE_TO], "Vds", 50 * p);
        setNamed(c[MOS_CURVE_TO], "Id", 50 * p);
        setNamed(c[MOS_CURVE_ST], "Vdd", 20 * p);
        std::vector<double> values(MOS_PARAM_COUNT);
        for (int i = 0; i < MOS_PARAM_COUNT; ++i) values[i] = m.params[i].value;
        for (const auto& t : cases) {
            std::vector<double> x(101);
            const double start = t.curve == MOS_CURVE_TC ? -5 : t.curve == MOS_CURVE_RD ? 0.8 : 0;
            // The gate charge is drawn on its positive axis for either channel.
            const int xSign = t.curve == MOS_CURVE_TO ? 1 : p;
            for (int j = 0; j < 101; ++j) x[j] = xSign * (start + t.xStep * j);
            mosfetTraceValues(t.curve, 300.15, values.data(), p, x.data(), traces[side][t.curve], 101, c.data());
        }
    }
    for (const auto& t : cases) {
        SCOPED_TRACE(t.curve);
        // The N trace is not flat zero, so the comparison says something.
        EXPECT_NE(traces[0][t.curve][100], 0);
        for (int j = 0; j < 101; ++j)
            EXPECT_NEAR(traces[1][t.curve][j], t.ySign * traces[0][t.curve][j], 1e-9 * std::fabs(traces[0][t.curve][j]))
                << j;
    }
}

// The model statement of a part's text as an ngspice deck line: the
// channel's L and W are instance values there, so they move onto the
// instance line; names the simulator does not know (RDS, RG, RB) it ignores.
struct deckModel {
    std::string model, instance;
};
deckModel toDeck(const std::string& text, const char* type) {
    deckModel d{std::string(".MODEL MK ") + type + "(", ""};
    for (const std::string& w : modelWords(text)) {
        if (w.rfind("L=", 0) == 0 || w.rfind("W=", 0) == 0) d.instance += " " + w;
        else d.model += " " + w;
    }
    d.model += ")";
    return d;
}

// One ngspice run of a MOSFET MK between d, g and the source: for every
// setup line (an alter), the printed value of what.
std::vector<double> ngspiceRun(const kt::TestDir& dir, const deckModel& m, const std::string& sources,
                               const std::vector<std::string>& setups, const char* what) {
    std::string deck = "mos\n" + sources + "M1 d g 0 0 MK" + m.instance + "\n" + m.model + "\n.control\n";
    for (const std::string& s : setups) deck += s + "\nop\nprint " + what + "\n";
    deck += ".endc\n.end\n";
    dir.write("work/mos.cir", deck);
    std::string out;
    EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/mos.cir")}, &out, false, 60000), 0);
    std::vector<double> values;
    std::istringstream lines(out);
    std::string line;
    const std::string key = std::string(what) + " = ";
    while (std::getline(lines, line)) {
        std::string lower = line;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.rfind(key, 0) == 0) values.push_back(std::strtod(lower.c_str() + key.size(), nullptr));
    }
    EXPECT_EQ(values.size(), setups.size()) << deck << out;
    return values;
}

struct mosData {
    std::vector<double> gateVolts, drainCurrents;  // transfer curve at Vds 20 V
    double rdson;                                  // at Id 10 A, Vgs 10 V
};

const std::vector<double> kGate = {4, 4.5, 5, 5.5, 6, 7};

mosData simulate(const kt::TestDir& dir, const deckModel& m) {
    mosData d;
    d.gateVolts = kGate;
    std::vector<std::string> alters;
    for (double v : kGate) alters.push_back("alter Vg dc = " + std::to_string(v));
    d.drainCurrents = ngspiceRun(dir, m, "Vd d 0 20\nVg g 0 0\n", alters, "-i(vd)");
    const std::vector<double> vds = ngspiceRun(dir, m, "I1 0 d 10\nVg g 0 10\n", {"alter Vg dc = 10"}, "v(d)");
    d.rdson = vds.empty() ? 0 : vds[0] / 10;
    return d;
}

// The known part: k = KP W/(2 L) = 20e-6 * 0.4 / 4e-6 = 2 A/V², VTO 3.5 V,
// RS 0.02, RD 0.03. Its transconductance points are worked by hand from
// gFS = g/(1 + RS g), g = 2 sqrt(k Id); transfer curve and Rds(on) are
// ngspice's. The part extracted from them, written and simulated again by
// ngspice, gives the same currents within 1 % and the same Rds(on) within
// 1 %; a P-channel part given the same data with the signs of a P channel
// comes out with the same magnitudes.
TEST(MosfetExtraction, TheSavedModelSimulatedAgainMatchesTheDataAndAPChannelMirrorsIt) {
    kt::TestDir dir;
    const deckModel known{".MODEL MK NMOS(LEVEL=3 KP=20u VTO=3.5 RS=0.02 RD=0.03 TOX=2u UO=600 GAMMA=0 KAPPA=0)",
                          " L=2u W=0.4"};
    const mosData data = simulate(dir, known);
    ASSERT_EQ(data.drainCurrents.size(), kGate.size());
    std::vector<double> gx = {1, 5, 10, 20}, gy;
    for (double id : gx) {
        const double g = 2 * std::sqrt(2 * id);
        gy.push_back(g / (1 + 0.02 * g));
    }

    std::vector<double> magnitudes[2];
    for (int polarity : {1, -1}) {
        mosfet m("MK");
        m.setKind(kKindMosfet, polarity, 0);
        m.setPChannelDefaults(polarity);
        // The source resistance is the data sheet's; the data fit the rest.
        m.params[MOS_RS].value = 0.02;
        m.params[MOS_RS].fixed = 1;
        m.params[MOS_UO].value = 600;
        std::vector<double> x = gx, y = gy, tx = data.gateVolts, ty = data.drainCurrents;
        for (double& v : x) v *= polarity;
        for (double& v : tx) v *= polarity;
        for (double& v : ty) v *= polarity;
        m.specs->setPoints(MOS_CURVE_XC, x.data(), y.data(), static_cast<int>(x.size()));
        m.specs->setPoints(MOS_CURVE_TC, tx.data(), ty.data(), static_cast<int>(tx.size()));
        specCurve& rr = m.specs->curves[MOS_CURVE_RR];
        setNamed(rr, "Id", polarity * 10.0);
        setNamed(rr, "Vgs", polarity * 10.0);
        setNamed(rr, "Rdson", data.rdson);
        EXPECT_GT(m.extract(), 0);
        for (int i : {MOS_W, MOS_KP, MOS_VTO, MOS_RD}) magnitudes[polarity > 0 ? 0 : 1].push_back(std::fabs(m.params[i].value));
        if (polarity < 0) continue;
        // W is cut to two significant digits: 2 k L TOX/(UO 1e-4 eps) = 7.72.
        EXPECT_DOUBLE_EQ(m.params[MOS_W].value, static_cast<double>(7.7f));
        const std::string text = m.writeModel(nullptr);
        const mosData again = simulate(dir, toDeck(text, "NMOS"));
        ASSERT_EQ(again.drainCurrents.size(), kGate.size()) << text;
        for (size_t i = 0; i < kGate.size(); ++i)
            EXPECT_NEAR(again.drainCurrents[i] / data.drainCurrents[i], 1, 0.01) << text << " at " << kGate[i];
        EXPECT_NEAR(again.rdson / data.rdson, 1, 0.01) << text;
    }
    ASSERT_EQ(magnitudes[0].size(), magnitudes[1].size());
    for (size_t i = 0; i < magnitudes[0].size(); ++i)
        EXPECT_NEAR(magnitudes[1][i] / magnitudes[0][i], 1, 1e-9) << i;
}


// The body diode: ngspice's source-to-drain current of a known part (IS
// 1e-12, its drain resistance 0.01 ohm the new part's own) at 0.55 .. 0.9 V.
// The simulator's MOSFET has no emission coefficient, so the part's N is
// fixed at 1 (a fixed parameter stays); the fit finds IS and the series
// resistance, RB the part beyond RD (near 0 here). The saved model,
// simulated again, gives the same currents within 2 %.
TEST(MosfetExtraction, TheBodyDiodeFitsTheSimulatedReverseDrainCurrent) {
    kt::TestDir dir;
    const std::vector<double> volts = {0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.9};
    std::vector<std::string> alters;
    for (double v : volts) alters.push_back("alter Vs dc = " + std::to_string(v));
    auto run = [&](const std::string& model, const std::string& instance) {
        std::string deck = "body\nVs s 0 0\nM1 0 0 s s MK" + instance + "\n" + model + "\n.control\n";
        for (const std::string& a : alters) deck += a + "\nop\nprint -i(vs)\n";
        deck += ".endc\n.end\n";
        dir.write("work/body.cir", deck);
        std::string out;
        EXPECT_GE(kt::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/body.cir")}, &out, false, 60000), 0);
        std::vector<double> values;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("-i(vs) = ", 0) == 0) values.push_back(std::strtod(line.c_str() + 9, nullptr));
        EXPECT_EQ(values.size(), volts.size()) << deck << out;
        return values;
    };
    const std::vector<double> truth =
        run(".MODEL MK NMOS(LEVEL=3 KP=20u VTO=3.5 RS=0.01 RD=0.01 TOX=2u IS=1e-12 GAMMA=0 KAPPA=0)", " L=2u W=0.5");
    ASSERT_EQ(truth.size(), volts.size());
    mosfet m("MK");
    m.params[MOS_N].fixed = 1;
    std::vector<double> x = volts, y = truth;
    m.specs->setPoints(MOS_CURVE_RD, x.data(), y.data(), static_cast<int>(x.size()));
    EXPECT_GT(m.extract(), 0);
    EXPECT_EQ(m.params[MOS_N].value, 1);
    EXPECT_NEAR(m.params[MOS_IS].value / 1e-12, 1, 0.05);
    EXPECT_LT(m.params[MOS_RB].value, 0.005);
    const std::string text = m.writeModel(nullptr);
    const deckModel saved = toDeck(text, "NMOS");
    const std::vector<double> again = run(saved.model, saved.instance);
    ASSERT_EQ(again.size(), truth.size()) << text;
    for (size_t i = 0; i < truth.size(); ++i) EXPECT_NEAR(again[i] / truth[i], 1, 0.02) << text << " at " << volts[i];
}


// Only the named values of RR, ZL, TO and ST filled: the first pass sets
// RD, RDS, CGDO, CGSO and RG, the second changes nothing, so one changing
// pass. ST worked by hand for the fresh part with the TO results: k = 2.5,
// Vgp = 3 + sqrt(20/2.5) + 20*0.01 = 6.0284271, Cox = eps*0.5*2e-6/2e-6.
// A P part with VTO -3 and every voltage and current negated is the same
// transistor seen from the other side: the same magnitudes, by the same hand
// working (the threshold enters RR, TO and ST on the N side, as 3).
TEST(MosfetExtraction, NamedValuesAloneSetTheirParametersInOnePass) {
    for (int p : {1, -1}) {
        SCOPED_TRACE(p);
        mosfet m("M1");
        m.setKind(kKindMosfet, p, 0);
        m.params[MOS_VTO].value = 3 * p;
        auto& c = m.specs->curves;
        setNamed(c[MOS_CURVE_RR], "Id", 10 * p);
        setNamed(c[MOS_CURVE_RR], "Vgs", 10 * p);
        setNamed(c[MOS_CURVE_RR], "Rdson", 0.1);
        setNamed(c[MOS_CURVE_ZL], "Idss", 1e-6 * p);
        setNamed(c[MOS_CURVE_ZL], "Vds", 100 * p);
        setNamed(c[MOS_CURVE_TO], "Qgd", 20e-9);
        setNamed(c[MOS_CURVE_TO], "Qgs", 10e-9);
        setNamed(c[MOS_CURVE_TO], "Vds", 50 * p);
        setNamed(c[MOS_CURVE_TO], "Id", 50 * p);
        setNamed(c[MOS_CURVE_ST], "tf", 50e-9);
        setNamed(c[MOS_CURVE_ST], "Id", 20 * p);
        setNamed(c[MOS_CURVE_ST], "Vdd", 20 * p);
        setNamed(c[MOS_CURVE_ST], "Zo", 5);
        EXPECT_EQ(m.extract(), 1);
        // RR: Vx 7, Vy 6.9, D = 47.61 - 4, Rch = (6.9 - sqrt(43.61))/10.
        EXPECT_NEAR(m.params[MOS_RD].value, 0.1 - 0.01 - (6.9 - std::sqrt(43.61)) / 10, 1e-12);
        // TO: Vgt = sqrt(2*50*2e-6/(2e-5*0.5)) = sqrt(20); Cgd = 20n/(50 - Vgt + 0.9).
        const double vgt = std::sqrt(20.0), cgd = 20e-9 / (50 - vgt + 0.9);
        const double cox = 3.45314379969e-11 * 0.5 * 2e-6 / 2e-6;
        EXPECT_NEAR(m.params[MOS_CGDO].value, cgd / 0.5, 1e-18);
        EXPECT_NEAR(m.params[MOS_CGSO].value, std::fmax(10e-9 / (3 + vgt) - cox - cgd, 1e-14) / 0.5, 1e-18);
        const double vgp = 3 + std::sqrt(8.0) + 0.2;
        const double q =
            (2.0 / 3 * cox + 0.5 * m.params[MOS_CGSO].value) * (vgp - 3) + 0.5 * m.params[MOS_CGDO].value * (20 - vgp);
        EXPECT_NEAR(m.params[MOS_RG].value, ((vgp + 3) / 2) / (q / 50e-9) - 2.5, 1e-9);
        EXPECT_NEAR(m.params[MOS_RDS].value, 1e8, 1e-4);
        for (int i : {MOS_CURVE_RR, MOS_CURVE_ZL, MOS_CURVE_TO, MOS_CURVE_ST}) EXPECT_EQ(c[i].fitted, 1) << i;
        EXPECT_EQ(c[MOS_CURVE_XC].fitted, 0);
    }
}

// XC with W fixed: W stays and KP = 2 k L / W carries the whole fit.
TEST(MosfetExtraction, TransconductanceWithAFixedWidthChangesOnlyKP) {
    mosfet m("M1");
    m.params[MOS_W].fixed = 1;
    // gFS of k = 2 with RS 0.01 at 1, 5, 10, 20 A.
    std::vector<double> x = {1, 5, 10, 20}, y;
    for (double id : x) {
        const double g = 2 * std::sqrt(2 * id);
        y.push_back(g / (1 + 0.01 * g));
    }
    m.specs->setPoints(MOS_CURVE_XC, x.data(), y.data(), 4);
    workCopy().refresh(m.params, m.paramCount);
    EXPECT_EQ(m.transconductanceStep(), 1);
    EXPECT_EQ(m.params[MOS_W].value, 0.5);
    EXPECT_NEAR(m.params[MOS_KP].value / (2 * 2 * 2e-6 / 0.5), 1, 1e-4);
}

}  // namespace
