// kstv-parttool on an operational amplifier part file: the kind factory
// builds the part, and a stored part keeps the input stage and
// compensation of its device line through extraction and export, and the
// schematic side lists the parts saved into a library.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/testing/testdir.h"

namespace {
namespace parttool_opamp_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-parttool"; }

// A P-channel JFET input stage, externally compensated, with its own gain
// data: Av-dc 1e5, f-0db 4 MHz, Cc 10 pF; the large-signal list keeps its
// start values (slew rates 5e5 V/s). Worked by hand: RD = 1 / (2 pi 4e6
// 1e-11) = 3978.9 ohm; each drain current 1e-11 x 5e5 / 2 = 2.5 uA, so ISS
// = 5 uA; BETA = (1/RD)^2 / (2 ISS) = 6.3165e-3; GB = 1e5 RD / (25 x 1e5)
// = 159.15.
TEST(PartToolOpamp, AStoredJfetAmplifierIsExtractedWithItsOwnInputStage) {
  kstv::testing::TestDir dir;
  dir.write("j.mod",
            "*BeginSpec\n"
            "*OG: Cc=1e-11 Ib=3e-11 Av-dc=1e5 f-0db=4e6 CMRR=1e5 Ibos=0 Vos=0\n"
            "*EndSpec\n"
            "*DEVICE=J1,OPAMP,PJF,EXT\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "extract", dir.host("j.mod"), dir.host("out.mod")}, &out, true), 0)
      << out;
  const std::string text = dir.read("out.mod");
  for (const char* line :
       {"\n*BETA=0.0063165 (1e-30,1e+30,0)\n", "\n*RD=3978.9 (1e-30,1e+30,0)\n", "\n*GB=159.15 (1e-30,1e+30,0)\n",
        "\n*DEVICE=J1,OPAMP,PJF,EXT\n", "\n.subckt J1       1 2 3 4 5 6 7\n", "\n  iss   3 10 dc 5.0000E-6\n",
        "\n  rd1   4 11 3.9789E3\n", "\n.model jx1 PJF(Is=15.000E-12 Beta=6.3165E-3 Vto=-1)\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  EXPECT_EQ(text.find("  c2 "), std::string::npos) << text;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "new", "opamp", "a741", dir.host("a.mod")}, &out, true), 0) << out;
  EXPECT_NE(dir.read("a.mod").find("\n*DEVICE=A741,OPAMP,NPN,INT\n"), std::string::npos);

  // Both parts saved into a library behind a diode: the schematic side's
  // index lists them with kind 7 and the device codes of their compensation
  // (11 external, 10 internal), each entry running from the end of the one
  // before to the end of the file (the diode's is its 22 bytes).
  dir.write("x.lib", ".MODEL DX D(IS=1p)\n*$\n");
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "save", dir.host("out.mod"), dir.host("x.lib")}, &out, true), 0) << out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "save", dir.host("a.mod"), dir.host("x.lib")}, &out, true), 0) << out;
  const std::string schtool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  ASSERT_EQ(kstv::testing::RunCapture({schtool, "modlib", dir.host("x.lib")}, &out, true), 0) << out;
  std::istringstream rows(out);
  const struct { const char* name; const char* tag; int kind, code; } expected[] = {
      {"DX", "D", 1, 1}, {"J1", "OPAMP", 7, 11}, {"A741", "OPAMP", 7, 10}};
  long end = 0;
  for (const auto& e : expected) {
    std::string name, tag;
    int kind = 0, code = 0;
    long offset = -1, length = 0;
    ASSERT_TRUE(rows >> name >> tag >> kind >> code >> offset >> length) << out;
    EXPECT_EQ(name, e.name);
    EXPECT_EQ(tag, e.tag);
    EXPECT_EQ(kind, e.kind) << name;
    EXPECT_EQ(code, e.code) << name;
    EXPECT_EQ(offset, end) << name;
    end = offset + length;
  }
  EXPECT_EQ(end, 22 + static_cast<long>(dir.read("out.mod").size() + dir.read("a.mod").size())) << out;
  std::string more;
  EXPECT_FALSE(rows >> more) << out;
}

}  // namespace parttool_opamp_test
}  // namespace
