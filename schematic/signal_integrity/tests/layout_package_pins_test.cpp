// The package pin counts of a routed board in the PADS ASCII (and CADSTAR),
// P-CAD and Tango layout files. The fixtures are small boards written by
// hand; the expected counts follow from each reader's rules by hand (the
// decal's eighth word, the P lines of a definition, the Tango table).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/signal_integrity/layout_package_pins.h"
#include "schematic/signal_integrity/tests/layout_package_pins_fuzz.h"

namespace {
namespace layout_package_pins_test {

using kstv::testing::TestDir;

// Two decals (DIP14 with one pad stack of three layer lines, SO8 with two),
// a part type with a body of one gate, two alphanumeric pins and two
// signal pins, one naming two decals, one with an unknown decal.
const char kPadsBoard[] =
    "!PADS-POWERPCB-V3.0-MILS!\n"
    "*REMARK* a hand-made board\n"
    "*PARTDECAL*  ITEMS\n"
    "DIP14 I 0 0 2 0 3 14 1\n"
    "OPEN 2 10 0 -1\n"
    "-300 0\n"
    "T0 0 0 0 1\n"
    "PAD 0 3\n"
    "-2 60 R\n"
    "-1 60 R\n"
    "0 60 R\n"
    "\n"
    "SO8 I 0 0 0 0 0 8 2\n"
    "PAD 0 1\n"
    "-2 40 R\n"
    "*REMARK* between the stacks\n"
    "PAD 1 2\n"
    "-2 50 S\n"
    "0 50 S\n"
    "*PARTTYPE*   ITEMS\n"
    "74LS00 DIP14 TTL 1 2 2 0\n"
    "G 0 3\n"
    "1.0.I.A 2.0.I.B\n"
    "3.0.O.Y\n"
    "A1 SO8\n"
    "SIGPIN 7 GND\n"
    "NOTE not a signal pin\n"
    "SIGPIN 14 VCC\n"
    "MULTI DIP14:SO8 TTL 9 9 9\n"
    "OPAMP SO8 LIN 0 0 0\n"
    "GHOST NODECAL TTL 0 0 0\n"
    "*PART*       ITEMS\n"
    "U1 74LS00 1000 2000 0 U N\n"
    "*REMARK* U2 takes its first decal\n"
    "U2 MULTI 0 0 0 U N\n"
    "U3 OPAMP 0 0 0 U N\n";

std::string Entries(const std::vector<CLayoutPinCount>& pins) {
  std::string text;
  for (const CLayoutPinCount& p : pins) text += p.name + ":" + std::to_string(p.pinCount) + (p.flag ? "!" : "") + " ";
  return text;
}

int ReadBoard(const TestDir& dir, const std::string& text, const char* format, std::vector<CLayoutPinCount>* out) {
  dir.write("work/board.txt", text);
  const CToolInterface layout(format, 3);
  return ReadLayoutPackages(dir.win("work/board.txt").c_str(), &layout, out);
}

TEST(LayoutPackagePins, PadsBoards) {
  const struct {
    const char* what;
    std::string extraParts;
    int result;
    const char* entries;
  } cases[] = {
      {"every part", "", 0, "U1:14 U2:14 U3:8 "},
      // The alphanumeric pin line "A1 SO8" is body, not a part type.
      {"a part type that is only a body line", "U5 A1\nU6 OPAMP\n", 1, "U1:14 U2:14 U3:8 "},
      {"a part type whose decal is missing", "U4 GHOST\n", 1, "U1:14 U2:14 U3:8 "},
  };
  for (const char* format : {"PADS", "cadstar"}) {
    for (const auto& c : cases) {
      TestDir dir;
      std::vector<CLayoutPinCount> pins;
      EXPECT_EQ(ReadBoard(dir, kPadsBoard + c.extraParts + "*END*\n", format, &pins), c.result) << c.what;
      EXPECT_EQ(Entries(pins), c.entries) << format << ": " << c.what;
    }
  }
}

TEST(LayoutPackagePins, PadsDecalErrors) {
  const char* bad[] = {
      "*PARTDECAL*\nBAD I 0 0 0 0 0 0 1\n",       // a pin count of 0
      "*PARTDECAL*\nBAD I 0 0 0 0 0 4\n",         // no pad stack count
      "*PARTDECAL*\nBAD I 0 0 0 0 0\n",           // no pin count
      "*PARTDECAL*\nOK I 0 0 0 0 0 4 1\nPAD 0\n", // a PAD line without its layer count
  };
  for (const char* text : bad) {
    TestDir dir;
    std::vector<CLayoutPinCount> pins;
    EXPECT_EQ(ReadBoard(dir, text, "pads", &pins), 1) << text;
    EXPECT_TRUE(pins.empty());
  }
}

TEST(LayoutPackagePins, PcadBoard) {
  // The P lines of each definition are counted (a bracketed "P[1]" too); an
  // instance line takes the count of the definition being read.
  const char board[] =
      "{COMPONENT x.pcb\n"
      " {I IGNORED BEFORE_ANY_DEFINITION}\n"
      " {COMP_DEF 74LS00\n"
      "  {P 1 {PT INPUT}}\n"
      "  {PIN_DEF\n"
      "   {P 1 {PT INPUT}}\n"
      "   {P 2}\n"
      "   {P 3}\n"
      "  }\n"
      "  {I 74LS00 U1 {ORIENT 0}}\n"
      " {COMP_DEF R\n"
      "  {PIN_DEF\n"
      "   {P[1]}\n"
      "   {P 2}\n"
      " }\n"
      " {I R R1 {ORIENT 0}}\n"
      "}\n";
  TestDir dir;
  std::vector<CLayoutPinCount> pins;
  EXPECT_EQ(ReadBoard(dir, board, "PCAD", &pins), 0);
  EXPECT_EQ(Entries(pins), "U1:3 R1:2 ");
}

TEST(LayoutPackagePins, TangoBoards) {
  TestDir dir;
  std::vector<CLayoutPinCount> pins;
  EXPECT_EQ(ReadBoard(dir,
                      ".part U1 74LS00 LCC20\n.PART\tU2\t74LS04\tDIP14\tlater words\n.part U3 x smt8\n"
                      "other line\n",
                      "Tango", &pins),
            0);
  EXPECT_EQ(Entries(pins), "U1:20 U2:14 U3:8 ");
  pins.clear();
  EXPECT_EQ(ReadBoard(dir, ".part U1 x DIP72\n.part U2 x QFP100\n.part U3 x DIP14\n", "tango", &pins), 1);
  EXPECT_EQ(Entries(pins), "U1:72 ") << "the reading stops at an unknown package";
  pins.clear();
  EXPECT_EQ(ReadBoard(dir, ".part U1 x\n", "tango", &pins), 1) << "no package";
  // The package name is the rest of the line up to a tab: a blank after it
  // makes a name the table does not hold.
  pins.clear();
  EXPECT_EQ(ReadBoard(dir, ".part U1 x DIP14\n.part U2 x DIP14 \n.part U3 x DIP14\n", "tango", &pins), 1);
  EXPECT_EQ(Entries(pins), "U1:14 ");
}

TEST(LayoutPackagePins, OtherFormatsAndMissingFilesReadNothing) {
  TestDir dir;
  std::vector<CLayoutPinCount> pins;
  EXPECT_EQ(ReadBoard(dir, ".part U1 x DIP14\n", "PROTEL", &pins), 0);
  const CToolInterface tango("TANGO", 3);
  EXPECT_EQ(ReadLayoutPackages(dir.win("work/none.txt").c_str(), &tango, &pins), 0);
  EXPECT_TRUE(pins.empty());
}

TEST(LayoutPackagePinsFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/signal_integrity/tests/layout_package_pins_corpus", 3,
                                  LayoutPackagePinsFuzzOne);
}

// A part type line that holds ':' anywhere names several decals: only its
// first decal counts and no gate counts are read from it, so no body is
// skipped and the next line is the next part type (DIP14 14 pins, SO8 8,
// from the decal lines).
TEST(LayoutPackagePins, APartTypeLineWithAColonInALaterWordReadsNoCounts) {
  TestDir dir;
  std::vector<CLayoutPinCount> pins;
  EXPECT_EQ(ReadBoard(dir,
                      "*PARTDECAL*\nDIP14 I 0 0 0 0 0 14 1\nPAD 0 1\n-2 60 R\nSO8 I 0 0 0 0 0 8 1\nPAD 0 1\n-2 40 R\n"
                      "*PARTTYPE*\n7400 DIP14 TTL:A 1 0 0\nOPAMP SO8 LIN 0 0 0\n"
                      "*PART*\nU1 7400 0 0 0 U N\nU2 OPAMP 0 0 0 U N\n*END*\n",
                      "pads", &pins),
            0);
  EXPECT_EQ(Entries(pins), "U1:14 U2:8 ");
}

// A section ends at its next '*' line wherever the reader is: inside a
// decal's pad stacks (DIP14 names two, the file gives one) the decal stays
// with its pin count, and inside a part type's body (a gate of three pins
// whose words stop at two) the part type stays; neither is an error, and
// the section whose header ended them is read.
TEST(LayoutPackagePins, ASectionEndInsideADecalOrAPartTypeBodyEndsItWithoutAnError) {
  TestDir dir;
  std::vector<CLayoutPinCount> pins;
  EXPECT_EQ(ReadBoard(dir,
                      "*PARTDECAL*\nDIP14 I 0 0 0 0 0 14 2\nPAD 0 1\n-2 60 R\n"
                      "*PARTTYPE*\n7400 DIP14 TTL 1 0 0\nG 0 3\n1.0.I.A 2.0.I.B\n"
                      "*PART*\nU1 7400 0 0 0 U N\n*END*\n",
                      "pads", &pins),
            0);
  EXPECT_EQ(Entries(pins), "U1:14 ");
}

}  // namespace layout_package_pins_test
}  // namespace
