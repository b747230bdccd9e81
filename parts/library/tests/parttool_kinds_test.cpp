// kstv-parttool end to end on a part of every kind: a part file with data
// points and named values (tests/kind_fixtures), extracted by the tool,
// saved into one model library and listed again by the schematic editor's
// tool, whose index must find each part with its kind, its type code and
// the bytes the model editor stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace {
namespace parttool_kinds_test {

std::string Tool(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

std::string Fixture(const std::string& file) {
  return kstv::testing::SourceDir() + "/parts/library/tests/kind_fixtures/" + file;
}

// The value of a parameter line "*NAME=value (lower,upper,fixed)" of a
// stored text; NaN when it has none.
double StoredParam(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("\n*" + name + "=");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + 3 + name.size(), nullptr);
}

// The text without its "* created using ..." line (the minute it was
// written).
std::string WithoutDateLine(std::string text) {
  const std::size_t at = text.find("* created using");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
  return text;
}

struct expectedValue {
  const char* name;
  double value;
  double relative;  // tolerance; for a value of 0 the absolute one
};

struct kindCase {
  const char* fixture;
  // The part's line of the library index: name, tag, kind and type code
  // as the kind tables give them (D 1/1, K 5/8, J 3/4 and 3/5, M 4/6 and
  // 4/7, VREF 10/14, VREG 9/13, Q 2/2 and 2/3, Z 6/9, OPAMP 7/10, VCOMP
  // 8/22 with its output ground pin).
  const char* name;
  const char* tag;
  int kind;
  int code;
  std::vector<expectedValue> values;
  // A P part given its N twin's data mirrored: its parameter block is the
  // twin's (null: none).
  const char* twin = nullptr;
};

std::string ParamBlock(const std::string& text) {
  const std::size_t from = text.find("*BeginParam"), to = text.find("*EndParam");
  return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
}

// The fixtures' points and the values they must give, each worked out
// beside its fixture:
// - diode: forward points of IS 20 fA, N 1.6 (V = N Vt ln(I/IS + 1));
//   recovery Trr 10 ns at Ifwd = Irev: TT = Trr / ln 2 = 14.42695 ns.
// - core: ten points of the loop of MS 1e6 A/m, A 25 A/m, C .25, K 40 A/m
//   integrated by scipy (parts/kinds/tests/core_loop_reference.py).
// - JFETs: gFS = 2 sqrt(BETA Id) and Id = BETA (Vgs - VTO)^2 of BETA 1e-3,
//   VTO -2, the P twin mirrored: the same model.
// - MOSFETs: transfer points Vgs = VTO + sqrt(Id/k) + Id RS of k 2.5
//   (KP 2e-5, W .5, L 2e-6), VTO 3, RS .01; the P twin mirrored (VTO -3);
//   Rds(on) .1 at 10 A, Vgs 10: Vy = 6.9, D = 6.9^2 - 10/2.5,
//   RD = .1 - .01 - (Vy - sqrt D)/10 = .0603787; leakage 100 V / 1 uA.
// - reference: Rz = .002/Ir + .8 (NZ, RZ); RBV = 1000 (Vref - NZ ln Ir -
//   RZ Ir) = 1000 (1.25 + .0184207 - .00008) = 1268.3407.
// - regulator: VREF = Vref; N = (Dropout + Vt ln(.02 IOmin/30f)) /
//   (2 Vt ln(IOmin/30f)) = 2.612105; BETA = Iadj / 1 V^2 = 50 uA/V^2.
// - bipolar: Cobo = CJC / (1 + Vcb/VJC)^MJC of CJC 8 pF, VJC .6, MJC .4
//   (the junction formula the simulator uses too) and an hFE curve; the
//   PNP twin's currents and voltages negated.
// - IGBT: the default data sheet, which gives AREA 7.5e-5, AGD 3e-5 and
//   WB 9e-5 by the kind's worked numbers; the P twin's signed values
//   negated.
// - op amp: +SR 1e6, Ibos 2e-8, Vos 1 mV, the rest the start data:
//   RC = 1/(2 pi 1e6 3e-11) = 5305.1648, REE = 200/IEE = 6.62252e6 with
//   IEE = 3.02e-5, RP = 900/(.05 - 30 IC - 15 IEE) = 18331.0589 with IC =
//   1.5e-5, GB = 2e5 RC/(25 1e5) = 424.41318.
// - comparator (output ground on its own pin): the start data, BF1 = 5e-5
//   / 2.5e-8 = 2000, BF5 = 2 2e5 Vt / (1e4 1e-4) = 10345.67, RP = 25 / (.05
//   - 5e-4) = 505.05.
const kindCase kCases[] = {
    {"diode.mod", "D1N4148", "D", 1, 1, {{"IS", 2e-14, 0.01}, {"N", 1.6, 0.01}, {"TT", 1.4426950e-8, 1e-3}}},
    {"core.mod", "K3C90", "K", 5, 8, {{"MS", 1e6, 0.03}, {"A", 25, 0.03}, {"C", 0.25, 0.03}, {"K", 40, 0.03}}},
    {"njf.mod", "J2N5457", "J", 3, 4, {{"VTO", -2, 0.01}, {"BETA", 1e-3, 0.01}, {"RS", 0, 1e-3}}},
    {"pjf.mod", "J2N5460", "J", 3, 5, {{"VTO", -2, 0.01}, {"BETA", 1e-3, 0.01}, {"RS", 0, 1e-3}}},
    {"nmos.mod", "MIRF540", "M", 4, 6, {{"VTO", 3, 0.01}, {"RD", 0.0603787, 1e-3}, {"RDS", 1e8, 1e-4}}},
    {"pmos.mod", "MIRF9540", "M", 4, 7, {{"VTO", -3, 0.01}, {"RD", 0.0603787, 1e-3}, {"RDS", 1e8, 1e-4}}},
    {"vref.mod", "REF385", "VREF", 10, 14, {{"NZ", 0.002, 0.01}, {"RZ", 0.8, 0.01}, {"RBV", 1268.3407, 1e-3}}},
    {"vreg.mod", "REG317", "VREG", 9, 13, {{"VREF", 1.25, 1e-4}, {"N", 2.612105, 5e-3}, {"BETA", 5e-5, 1e-3}}},
    {"npn.mod", "Q2N2222", "Q", 2, 2, {{"CJC", 8e-12, 0.01}, {"VJC", 0.6, 0.01}, {"MJC", 0.4, 0.01}}},
    {"pnp.mod", "Q2N2907", "Q", 2, 3, {{"CJC", 8e-12, 0.01}, {"VJC", 0.6, 0.01}, {"MJC", 0.4, 0.01}}, "Q2N2222"},
    {"nigbt.mod", "ZN600", "Z", 6, 9, {{"AREA", 7.5e-5, 1e-4}, {"AGD", 3e-5, 1e-4}, {"WB", 9e-5, 1e-4}}},
    {"pigbt.mod", "ZP600", "Z", 6, 9, {{"AREA", 7.5e-5, 1e-4}, {"AGD", 3e-5, 1e-4}, {"WB", 9e-5, 1e-4}}, "ZN600"},
    {"opamp.mod", "UA741", "OPAMP", 7, 10,
     {{"RC", 5305.1648, 1e-4}, {"REE", 6.62252e6, 1e-4}, {"RP", 18331.0589, 1e-4}, {"GB", 424.41318, 1e-4}}},
    {"vcomp.mod", "CMP311", "VCOMP", 8, 22, {{"BF1", 2000, 1e-3}, {"BF5", 10345.67, 5e-3}, {"RP", 505.05, 2e-3}}},
};

TEST(PartToolKinds, AnExtractedPartOfEveryKindIsListedFromTheLibraryWithItsStoredText) {
  kstv::testing::TestDir dir;
  dir.write("kinds.lib", "");
  std::string out;
  std::vector<std::string> stored;
  for (const kindCase& c : kCases) {
    const std::string fitted = dir.host(std::string("fit-") + c.fixture);
    ASSERT_EQ(kstv::testing::RunCapture({Tool("kstv-parttool"), "extract", Fixture(c.fixture), fitted}, &out, true), 0)
        << c.fixture << ": " << out;
    // Some step changed a parameter, and no curve was refused.
    EXPECT_NE(out.find("Extraction completed in "), std::string::npos) << c.fixture << ": " << out;
    EXPECT_EQ(out.find("kstv-parttool:"), std::string::npos) << c.fixture << ": " << out;
    ASSERT_EQ(kstv::testing::RunCapture({Tool("kstv-parttool"), "save", fitted, dir.host("kinds.lib")}, &out, true), 0)
        << out;
    EXPECT_EQ(out, std::string("Part ") + c.name + " saved.\n");
    // What the save stores: the part read back from its file and written.
    ASSERT_EQ(kstv::testing::RunCapture({Tool("kstv-parttool"), "text", fitted}, &out), 0) << out;
    stored.push_back(out);
  }

  ASSERT_EQ(kstv::testing::RunCapture({Tool("kstv-schtool"), "modlib", dir.host("kinds.lib")}, &out, true), 0) << out;
  const std::string library = dir.read("kinds.lib");
  std::istringstream rows(out);
  long long next = 0;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const kindCase& c = kCases[i];
    std::string row;
    ASSERT_TRUE(std::getline(rows, row)) << "no line for " << c.name << " in\n" << out;
    std::istringstream fields(row);
    std::string name, tag;
    int kind = 0, code = 0;
    long long offset = -1, length = -1;
    fields >> name >> tag >> kind >> code >> offset >> length;
    EXPECT_EQ(name, c.name) << row;
    EXPECT_EQ(tag, c.tag) << row;
    EXPECT_EQ(kind, c.kind) << row;
    EXPECT_EQ(code, c.code) << row;
    // The parts lie one behind the other from the start of the file, each
    // the text the model editor stores.
    EXPECT_EQ(offset, next) << row;
    ASSERT_GT(length, 0) << row;
    ASSERT_LE(offset + length, static_cast<long long>(library.size())) << row;
    const std::string entry = library.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    EXPECT_EQ(WithoutDateLine(entry), WithoutDateLine(stored[i])) << c.name;
    next = offset + length;
    if (c.twin) {
      std::size_t t = 0;
      while (t < i && std::string(kCases[t].name) != c.twin) ++t;
      ASSERT_LT(t, i) << c.twin;
      EXPECT_EQ(ParamBlock(stored[i]), ParamBlock(stored[t])) << c.name;
    }
    for (const expectedValue& v : c.values) {
      const double got = StoredParam(entry, v.name);
      const double tolerance = v.value == 0 ? v.relative : std::fabs(v.value) * v.relative;
      EXPECT_NEAR(got, v.value, tolerance) << c.name << " " << v.name;
    }
  }
  EXPECT_EQ(next, static_cast<long long>(library.size()));
  std::string extra;
  EXPECT_FALSE(std::getline(rows, extra)) << extra;
}

}  // namespace parttool_kinds_test
}  // namespace
