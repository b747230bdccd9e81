// Back annotation from the layout tools other than the board editor: the job
// picks the reader by the format name and brackets it with the design's
// cross reference; each reader renames and swaps through it and reports
// the rest. The design is bound to a file with a cross reference written
// here (a 7400 in U1 and U3, gates A and B; resistors R1 and R5); the
// expected occurrence records follow from those lines: a rename sets PKGREF
// on every instance path of the old designator, a swap the records
// described in design/occurrences.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tests/occurrence_fixtures.h"
#include "schematic/design/viewer_records.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/flow/tests/layout_change_fuzz.h"

namespace {
namespace layout_change_readers_test {

namespace td = kstv::testdriver;

const char kXrf[] =
    "1;10;\tU1:A\t7400\tDIP14\n"
    "1;11;\tU1:B\t7400\tDIP14\n"
    "1;12;\tR5:\tRES\t\n"
    "1;13;\tR1:\tRES\t\n"
    "1;14;\tU3:A\t7400\tDIP14\n"
    "1;15;\tU3:B\t7400\tDIP14\n";

// The design whose back annotation is run, and what the run left: the
// occurrence records as "path name=value", the messages as "code text"
// (a file-line item also " @line").
struct Job {
  Job() {
    td::ClearMessageBoxLog();
    dir.write("work/d.sch", "x\n");
    dir.write("work/d.xrf", kXrf);
    design.file = new CManagedFile(CPathName(dir.win("work/d.sch").c_str()), "r");
    design.pinResolver = &packages;
    design.diagRecord = &client;
  }
  ~Job() { design.diagRecord = nullptr; }

  int Run(const char* format, const std::string& text) {
    dir.write("work/change.eco", text);
    CManagedFile input(CPathName(dir.win("work/change.eco").c_str()), "rt");
    CBackAnnotation job(&design, &input, format, nullptr);
    fully = -1;
    return job.Run(&fully);
  }
  std::vector<std::string> Records() { return OccurrenceRecords(design.targets); }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const std::string& r : client.records) {
      // The text runs to the extension line (it may hold line ends).
      const std::size_t from = r.find("\nTXT~="), to = r.find("\nEXT~=");
      if (from == std::string::npos || to == std::string::npos) continue;
      const std::string text = r.substr(from + 6, to - from - 6);
      std::string line = std::to_string(std::strtol(SchToolRecordField(r, "HID").c_str(), nullptr, 16)) + " " + text;
      const std::string action = SchToolRecordField(r, "EXT");
      const std::size_t go = action.find(" goto ");
      if (go != std::string::npos) line += " @" + std::to_string(std::atoi(action.c_str() + go + 6));
      out.push_back(line);
    }
    return out;
  }

  kstv::testing::TestDir dir;
  DualGatePackages packages;
  SchToolRecordingClient client{"d.sch"};
  CSchematic design;
  int fully = -1;
};

using Records = std::vector<std::string>;

// Tango and Protel name old and new designator per line; a line of one
// word is passed over, a refused rename reported while the next lines
// still go in. The cross reference is written back: awk, split at tabs,
// finds U10 on both gates of U1 and R6 for R5.
TEST(LayoutChangeReaders, TangoRenamesLineByLine) {
  Job job;
  EXPECT_EQ(job.Run("TANGO", "U1 U10\r\nR5 R6\nR1\n# U3 U4\n"), 0);
  EXPECT_EQ(job.fully, 0);
  EXPECT_EQ(job.Records(), (Records{"1;10; pkgref=U10", "1;11; pkgref=U10", "1;12; pkgref=R6"}));
  EXPECT_TRUE(job.Messages().empty());
  const std::string awk = kstv::testing::FindTool("awk");
  KSTV_REQUIRE_TOOL(!awk.empty(), "awk");
  std::string fields;
  ASSERT_EQ(kstv::testing::RunCapture({awk, "-F\t", "{ print $1 \"=\" $2 }", job.dir.host("work/d.xrf")}, &fields), 0);
  EXPECT_NE(fields.find("1;10;=U10:A\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("1;11;=U10:B\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("1;12;=R6:\n"), std::string::npos) << fields;

  Job protel;
  EXPECT_EQ(protel.Run("protel", "U9 U2\nR1 R2\n"), 2005);
  EXPECT_EQ(protel.Records(), (Records{"1;13; pkgref=R2"}));
  EXPECT_EQ(protel.Messages(), (Records{"2005 Back Annotation Error:  Renaming part U9 to U2"}));
}

// CADSTAR: a rename block stops at a word beginning with '.'; a pin swap
// within one gate records SWAP, across gates it is refused with the cross
// reference's code and 29417 and gives 2002; gate swaps between parts and
// within one part exchange the instances' gates.
TEST(LayoutChangeReaders, CadstarBlocks) {
  Job renames;
  EXPECT_EQ(renames.Run("CADSTAR", ".REN_COM\nU1 U2 R1 R2 .X U3 U4\n"), 0);
  EXPECT_EQ(renames.Records(), (Records{"1;10; pkgref=U2", "1;11; pkgref=U2", "1;13; pkgref=R2"}));

  Job pins;
  EXPECT_EQ(pins.Run("CADSTAR", ".swa_pin U3 1 2\n.swa_pin U3 1 4\n"), 2002);
  EXPECT_EQ(pins.Records(), (Records{"1;14; SWAP=P1 P2"}));
  EXPECT_EQ(pins.Messages(), (Records{"2891 Only pins in the same gate may be swapped",
                                      "2005 Back Annotation Error:  Pins 1 and 4 on part U3 not swapped"}));

  // The pair lines end at the next '.' line, which is read again: its
  // rename goes in too. Only the first pair of a block is used.
  Job gates;
  EXPECT_EQ(gates.Run("CADSTAR", ".swa_gat U1 U3\n1 4\n2 5\n.ren_com\nR5 R7\n.SWA_GAT U3 U3\n4 1\n"), 0);
  // After the first swap U3B is path 1;10; (its GATE record is set again)
  // and U3A still 1;14;.
  EXPECT_EQ(gates.Records(), (Records{"1;10; PKGREF=U3", "1;10; GATE=A", "1;15; PKGREF=U1", "1;15; GATE=A",
                                      "1;12; pkgref=R7", "1;14; GATE=B"}));
}

// SciCards: "R1 old new" renames; a line whose word begins with one of
// X S P N F D C is reported as unsupported without changing the result.
TEST(LayoutChangeReaders, ScicardsRenamesAndReports) {
  Job job;
  EXPECT_EQ(job.Run("SCICARDS", "r1 U1 U7\nN net1 x\nZ other\nR1 U3\n  \t \n"), 0);
  EXPECT_EQ(job.Records(), (Records{"1;10; pkgref=U7", "1;11; pkgref=U7"}));
  EXPECT_EQ(job.Messages(), (Records{"2001 Unsupported Back Annotation function:  N"}));
}

// PADS: renames and swaps go in; the other statements are reported as
// changes to make by hand (2001), each against its own values.
TEST(LayoutChangeReaders, PadsStatements) {
  Job rename;
  EXPECT_EQ(rename.Run("PADS", "*PADS-ECO*\n*RENPART*\nU1 U5\n*END*\n"), 0);
  EXPECT_EQ(rename.Records(), (Records{"1;10; pkgref=U5", "1;11; pkgref=U5"}));
  EXPECT_TRUE(rename.Messages().empty());

  Job swaps;
  EXPECT_EQ(swaps.Run("PADS", "*SWPPINS*\nU3 1.2 4.5\n*SWPGATES*\nU1.A U3.B\n*END*\n"), 0);
  EXPECT_EQ(swaps.Records(), (Records{"1;14; SWAP=P1 P2", "1;15; SWAP=P4 P5", "1;10; PKGREF=U3", "1;10; GATE=B",
                                      "1;15; PKGREF=U1", "1;15; GATE=A"}));

  Job manual;
  const char kText[] =
      "*PADS-ECO*\n"
      "*NET*\n*SIGNAL* N1 0\nU1.1 U1.2\n*REMARK* a note *SIGNAL* N9\n"
      "*NET*\n*SIGNAL* N1 0\nU1.1\n*SIGNAL* N2 0\nR1.1\n"
      "*JOINNETS*\nN1 N2\n*DELPIN*\nU1.3 N4\n*RENNET*\nN4 N5\n"
      "*PART*\nITEMS\n7400 U8\n*DELPART*\nU2 U4\n*CHGPART*\nU3 7400 7401\n"
      "*SPLITNET*\n*SIGNAL* N1\nA B\n*SIGNAL* N3\nC\n*END*\n";
  EXPECT_EQ(manual.Run("PADS", kText), 2001);
  const std::string u = "2001 Unsupported Back Annotation function:  ";
  EXPECT_EQ(manual.Messages(),
            (Records{u + "Add pin U1.1 to net N1", u + "Add pin U1.2 to net N1", u + "Add pin U1.1 to net N1",
                     u + "Add pin R1.1 to net N2", u + "Short nets N1 and N2", u + "Delete pin U1.3 from net N4",
                     u + "Rename net N4 to N5", u + "Add part type 7400 reference designator U8",
                     u + "Delete part U2", u + "Delete part U4", u + "Change part U3 from type 7400 to type 7401",
                     u + "Splitting net N1: Pin list for new subnet N1:\nB\nA\nPin list for new subnet N3:\nC\n"}));
  EXPECT_TRUE(manual.Records().empty());
}

// A damaged file changes nothing: every fault is reported with the file's
// line (the item opens the file there) and 2002 answered; the design is
// not marked changed.
TEST(LayoutChangeReaders, BadFilesApplyNothing) {
  const std::string longToken(300, 'X'), longLine(1100, 'Y');
  struct Case {
    const char* format;
    std::string text;
    Records messages;
  } cases[] = {
      {"PADS", "*RENPART*\nU1 U5\nR1\n*END*\n",
       {"2002 ECO File Syntax Error:  line 4: Encountered keyword, expecting identifier @4"}},
      {"PADS", "*RENPART*\nU1 U5\n\nR1 " + longToken + "\n",
       {"2002 ECO File Syntax Error:  line 4: Token longer than 255 characters @4"}},
      {"PADS", "*RENPART*\nU1 U5 R1",
       {"2002 ECO File Syntax Error:  line 2: Unexpected end of file, expecting identifier @2"}},
      {"PADS", "*RENPART* U1 U5\n*NET*\nU1.1\n*SWPGATES*\nU1 U3.A\n*SPLITNET*\n*SIGNAL* A\n*SIGNAL* B\n*SIGNAL* C\n",
       {"2002 ECO File Syntax Error:  line 3, A *SIGNAL* header line follows a *NET* statment @3",
        "2002 ECO File Syntax Error:  line 5: Expecting a designator and a gate joined by '.' @5",
        "2002 ECO File Syntax Error:  line 9: Too many *SIGNAL* statements in *SPLITNET* @9"}},
      {"TANGO", "U1 U10\n" + longLine + "\n#" + longLine + "\nR5 R6\n",
       {"2002 ECO File Syntax Error:  line 2: Line longer than 1023 characters @2"}},
      {"SCICARDS", "R1 U1 U7\n" + longLine + "\n", {"2002 ECO File Syntax Error:  line 2: Line longer than 1023 characters @2"}},
      {"CADSTAR", ".ren_com\nU1 U2\n.swa_gat U1\n1 4\n.swa_pin U3 1\n",
       {"2002 ECO File Syntax Error:  Bad .SWA_GAT line:  U1 @3",
        "2002 ECO File Syntax Error:  Bad .SWA_PIN line:  U3 1 @5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Job job;
    EXPECT_EQ(job.Run(c.format, c.text), 2002);
    EXPECT_TRUE(job.Records().empty());
    EXPECT_EQ(job.Messages(), c.messages);
    EXPECT_FALSE(job.design.NeedsSave());
    EXPECT_EQ(job.dir.read("work/d.xrf"), kXrf);
  }
}

// Formats without a change file, and a design whose cross reference is
// missing: 2004 with "(start)" and the box, nothing read.
TEST(LayoutChangeReaders, UnknownFormatsAndMissingCrossReference) {
  Job odd;
  EXPECT_EQ(odd.Run("ODDLAYOUT", "U1 U2\n"), 2623);
  EXPECT_EQ(odd.Messages(), (Records{"2623 Undefined layout format chosen:  Unknown format"}));
  Job pcad;
  EXPECT_EQ(pcad.Run("PCAD", "U1 U2\n"), 2623);
  EXPECT_EQ(pcad.Messages(), (Records{"2623 Undefined layout format chosen:  P-CAD: no ECO available"}));

  Job none;
  ASSERT_EQ(PathDeleteFile(none.dir.win("work/d.xrf").c_str()), 0);
  EXPECT_EQ(none.Run("TANGO", "U1 U2\n"), 2004);
  EXPECT_EQ(none.fully, 0);
  EXPECT_EQ(none.Messages(), (Records{"2004 Could not start back annotation, check cross reference file (start)"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The cross reference file may be unavailable."), std::string::npos);
  EXPECT_TRUE(none.Records().empty());
}

// An emptied cross-reference file is no file to work from either: the job
// refuses to start as for a missing one, and the empty file is deleted.
TEST(LayoutChangeReaders, AnEmptyCrossReferenceRefusesToStart) {
  Job empty;
  empty.dir.write("work/d.xrf", "");
  EXPECT_EQ(empty.Run("TANGO", "U1 U2\n"), 2004);
  EXPECT_EQ(empty.fully, 0);
  EXPECT_EQ(empty.Messages(), (Records{"2004 Could not start back annotation, check cross reference file (start)"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The cross reference file may be unavailable."), std::string::npos);
  EXPECT_TRUE(empty.Records().empty());
  EXPECT_FALSE(empty.design.NeedsSave());
  EXPECT_FALSE(empty.dir.exists("work/d.xrf"));
}

// A "*REMARK*" line after a signal block's pins is passed over while the
// statement looks for its next block: the blocks after it still belong to
// the statement (texts as in PadsStatements: one message per pin of
// "*NET*", one message with both blocks, pins reversed, for "*SPLITNET*").
TEST(LayoutChangeReaders, RemarkLinesBetweenSignalBlocksAreSkipped) {
  const std::string u = "2001 Unsupported Back Annotation function:  ";
  const struct {
    const char* text;
    Records messages;
  } cases[] = {
      {"*PADS-ECO*\n*NET*\n*SIGNAL* N1 x\nU1.1\n*REMARK* note\n*REMARK* more\n*SIGNAL* N2 x\nU2.1\n*END*\n",
       {u + "Add pin U1.1 to net N1", u + "Add pin U2.1 to net N2"}},
      {"*PADS-ECO*\n*SPLITNET*\n*SIGNAL* N1\nA B\n*REMARK* note\n*SIGNAL* N3\nC\n*END*\n",
       {u + "Splitting net N1: Pin list for new subnet N1:\nB\nA\nPin list for new subnet N3:\nC\n"}},
  };
  for (const auto& c : cases) {
    Job job;
    EXPECT_EQ(job.Run("PADS", c.text), 2001) << c.text;
    EXPECT_EQ(job.Messages(), c.messages) << c.text;
  }
}

TEST(LayoutChangeFuzz, SeedCorporaRunThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/flow/tests/pads_change_corpus", 3, PadsChangeFuzzOne);
  kstv::testing::ReplayFuzzCorpus("schematic/flow/tests/cadstar_change_corpus", 3, CadstarChangeFuzzOne);
  kstv::testing::ReplayFuzzCorpus("schematic/flow/tests/tango_change_corpus", 2, TangoChangeFuzzOne);
  kstv::testing::ReplayFuzzCorpus("schematic/flow/tests/scicards_change_corpus", 2, ScicardsChangeFuzzOne);
}

}  // namespace layout_change_readers_test
}  // namespace
