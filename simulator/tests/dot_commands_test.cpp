// Dot-command dispatch: the command table, exact names before prefixes,
// ambiguous and unknown commands, the commands handled here (END, ENDS,
// ENDALIASES, OP, ERROR) and the stand-ins that keep unread sections quiet.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/dot_commands.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace dot_commands_test {

int Row(const char* name) {
  for (int i = 0; i < kDotCommandCount; ++i)
    if (std::strcmp(kDotCommands[i].name, name) == 0) return i;
  return -100;
}

TEST(DotCommandFind, ExactNamesWinOverPrefixesAndAmbiguityIsReported) {
  struct Case {
    const char* token;
    int expected;  // a row index or kDotUnrecognized / kDotNotUnique
  };
  const Case cases[] = {
      {"OPT", Row("OPTIONS")},        {"O", kDotNotUnique},      // OPTIONS, OP
      {"OP", Row("OP")},              {"op", Row("OP")},
      {"PR", kDotNotUnique},          {"PRINT", Row("PRINT")},   // PRINT, PRINT/DGTLCHG
      {"print/dgtl", Row("PRINT/DGTLCHG")},
      {"INC", Row("INCLUDE")},        {"sub", Row("SUBCKT")},
      {"ST", kDotNotUnique},          // STEP, STIMULUS, STMLIB
      {"TRAN", Row("TRAN")},          {"TRAN/", Row("TRAN/OP")},
      {"ALIASES", Row("ALIASES")},    {"ENDALIAS", Row("ENDALIASES")},
      {"END", Row("END")},            {"ENDS", Row("ENDS")},
      {"E", kDotNotUnique},           {"XYZ", kDotUnrecognized},
      {"OPTIONSX", kDotUnrecognized}, {"Kavro_tv", Row("KAVRO_TV")},
  };
  for (const Case& c : cases) EXPECT_EQ(DotCommandFind(c.token), c.expected) << c.token;
}

TEST(DotCommandTable, HoldsTheFortyFourCommandsInTheirOrder) {
  EXPECT_EQ(Row("ALIASES"), 0);
  EXPECT_EQ(Row("END"), 2);
  EXPECT_EQ(Row("OPTIONS"), 9);
  EXPECT_EQ(Row("SUBCKT"), 19);
  EXPECT_EQ(Row("OP"), 33);
  EXPECT_EQ(Row("ERROR"), 42);
  EXPECT_EQ(Row("VECTOR"), 43);
  // Readers shared by two commands tell them apart by the variant.
  EXPECT_EQ(kDotCommands[Row("TF")].variant, 1);
  EXPECT_EQ(kDotCommands[Row("NOISE")].variant, 0);
  EXPECT_EQ(kDotCommands[Row("TRAN/OP")].reader, kDotCommands[Row("TRAN")].reader);
  for (int i = 0; i < kDotCommandCount; ++i) EXPECT_NE(kDotCommands[i].reader, nullptr) << i;
}

class DotRun : public CircuitRunTest {};

TEST_F(DotRun, UnknownAndAmbiguousCommandsAreCircuitFileErrors) {
  Read("dots\n.O\n  .FOO 1 2\n.opt\n.ENDALIAS\n.ENDS\n.END\n");
  // The caret stands under the first character of the command.
  EXPECT_NE(listing_.find(".O\n$\nERROR -- Not unique\n"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("  .FOO 1 2\n--$\nERROR -- Unrecognizable command\n"), std::string::npos) << listing_;
  EXPECT_EQ(Count("ERROR -- Invalid outside of .ALIASES"), 1);
  EXPECT_EQ(Count("ERROR -- Invalid outside of .SUBCKT"), 1);
  EXPECT_EQ(Count("ERROR --"), 4);  // .opt is OPTIONS, no error
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  EXPECT_TRUE(gReadin.endSeen);
}

TEST_F(DotRun, ErrorCommandMarksTheRunWithoutAMessage) {
  Read("marked\n.ERROR whatever follows\n.OP\n.END\n");
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  EXPECT_EQ(Count("ERROR --"), 0);
  EXPECT_EQ(gDotCard.opRequested, 1);
}

TEST_F(DotRun, UnreadSectionsAndCommandsAreSkippedQuietly) {
  // Sections are read whole by their readers; later statements are read as
  // usual.
  Read("sections\n.SUBCKT OUTER 1 2\nR1 1 2 1\n.ENDS OUTER\n"
       ".ALIASES\nR_R1 R1(1=N1 2=N2)\n_ _(N1=N1)\n.ENDALIASES\n"
       ".MODEL D1N D(IS=1e-14)\n.TRAN 1n 1u\n.PRINT TRAN V(1)\nP1 1 2\n.END\n");
  EXPECT_EQ(Count("ERROR --"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- Invalid device"), 1);  // P1, after the sections
  EXPECT_NE(listing_.find("P1 1 2\n$\nERROR -- Invalid device"), std::string::npos) << listing_;
  EXPECT_TRUE(gReadin.endSeen);
}

TEST_F(DotRun, EndInsideAnOpenSubcircuitStillEndsTheCircuit) {
  Read("open section\n.SUBCKT S 1 2\nR1 1 2 1\n.END\nnext title\n");
  EXPECT_TRUE(gReadin.endSeen);
  EXPECT_EQ(Count("next title"), 0);
  EXPECT_EQ(Count("ERROR -- Missing .ENDS in .SUBCKT"), 1) << listing_;
}

}  // namespace dot_commands_test
}  // namespace
