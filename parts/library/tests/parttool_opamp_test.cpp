// kstv-parttool on an operational amplifier part file: the kind factory
// builds the part, and a stored part keeps the input stage and
// compensation of its device line through extraction and export.
#include <gtest/gtest.h>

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
}

}  // namespace parttool_opamp_test
}  // namespace
