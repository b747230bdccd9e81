// kstv-boardtool psl end to end: a board file's padstack definitions
// exported as a padstack library, the same bytes on each run; a library's
// definitions merged in over a same-named one; a library that gives no
// definition told, and nothing written.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace boardtool_psl_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

const char kHeader[] = "*Trazelon PadStack Library Version 6.2 - Format 1.1\n";
const char kVia[] =
    "@padStack VIA20 0.02 0 0 0.005 1 0 0 1\n"
    "description: \n"
    "template: round 0.04 0.04 0.015 45 0.01\n";
const char kSquare[] =
    "@padStack SQ60 0.035 1.5 -2 0.01 0 0.002 0.001 0\n"
    "description: square, both sides\n"
    "template: square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Component [Top] square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Solder [Bottom] oval 0.06 0.03 0.01 0 0.01\n";
const char kLoaded[] =
    "@padStack sq60 0.04 0 0 0.01 1 0 0 1\n"
    "description: loaded\n"
    "template: round 0.05 0.05 0.01 45 0.01\n"
    "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
    "onLayer: Solder [Bottom] round 0.05 0.05 0.01 45 0.01\n";

TEST(BoardToolPsl, ExportsTheBoardsDefinitionsAndMergesLoadedOnes) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", std::string("*version 1\n*padStacks\n") + kSquare + kVia + "*end\n");
  std::string out;
  for (const char* name : {"work/a.psl", "work/b.psl"})
    EXPECT_EQ(kstv::testing::RunCapture({Tool(), "psl", dir.host("work/in.tza"), dir.host(name)}, &out, true), 0)
        << out;
  const std::string exported = std::string(kHeader) + "*padStacks\n" + kSquare + kVia;
  EXPECT_EQ(dir.read("work/a.psl"), exported);
  EXPECT_EQ(dir.read("work/b.psl"), exported);

  // The loaded sq60 takes the place of SQ60 and comes after the via, as
  // the merge appends it; its pads are those of the board's two copper
  // layers, as it read them.
  dir.write("work/lib.psl", std::string("*Trazelon\n*padStacks\n") + kLoaded);
  EXPECT_EQ(kstv::testing::RunCapture(
                {Tool(), "psl", dir.host("work/in.tza"), dir.host("work/merged.psl"), dir.host("work/lib.psl")}, &out,
                true),
            0)
      << out;
  EXPECT_EQ(dir.read("work/merged.psl"), std::string(kHeader) + "*padStacks\n" + kVia + kLoaded);
}

TEST(BoardToolPsl, ALibraryWithoutDefinitionsIsToldAndNothingWritten) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", std::string("*padStacks\n") + kVia);
  dir.write("work/out.psl", "earlier\n");
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"another first line", std::string("*padstack library\n*padStacks\n") + kLoaded},
      {"no section", kHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("work/lib.psl", c.text);
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(
                  {Tool(), "psl", dir.host("work/in.tza"), dir.host("work/out.psl"), dir.host("work/lib.psl")}, &out,
                  true),
              2);
    EXPECT_NE(out.find("No padstacks in padstack library:  " + dir.host("work/lib.psl")), std::string::npos) << out;
    EXPECT_EQ(dir.read("work/out.psl"), "earlier\n");
  }
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "psl", dir.host("work/in.tza")}, &out, true), 1);
}

}  // namespace boardtool_psl_test
