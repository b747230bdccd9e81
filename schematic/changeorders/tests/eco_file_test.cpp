// Reading a change-order file: the first line, the stamp threshold, group
// headers, synchronization marks, errors reported with the file's path and
// line (and nothing read after them), bad input of every kind; the discard
// operations; the report with its title, time line, sections and wrapped
// lines; the fuzz corpus. Expected texts are worked out by hand from the
// file format and the report layout; the report's date is Python's
// time.asctime of the same time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/tests/eco_fuzz.h"
#include "schematic/changeorders/tests/eco_test_files.h"

namespace {
namespace eco_file_test {

using eco_test_files::AscTime;
using eco_test_files::ReadFile;
using eco_test_files::Shown;
using kstv::testing::TestDir;

class KeepingClient : public CMessageViewerClient {
 public:
  KeepingClient() : CMessageViewerClient(nullptr, "t.hlp", nullptr) {}
  int SendRecord(const char* record) override {
    records.push_back(record);
    return 1;
  }
  std::vector<std::string> records;
};

// A reader of body whose errors go to a client that keeps them.
struct ReportedRead {
  ReportedRead(TestDir& dir, const std::string& body) {
    dir.write("work/d.bco", "*Kestrava backwardECO\n" + body);
    path = dir.win("work/d.bco");
    reader.SetReporter(&reporter, &client);
    if (reader.Open(path.c_str(), "rt") == 0) result = reader.Read("backwardECO", 0);
  }
  CDiagReporter reporter{"Drevna", 0};
  KeepingClient client;
  CEcoFileReader reader;
  std::string path;
  int result = -1;
};

TEST(EcoFile, FirstLineAndThreshold) {
  TestDir dir;
  // The first line in capitals with more words is the backward one.
  ReadFile upper(dir, "*refrename 1\nU1 U2\n", 0, "work/a.bco", "*KESTRAVA BACKWARDECO 2.0 board\n");
  EXPECT_EQ(upper.result, 0);
  EXPECT_EQ(upper.reader.mainList.GetCount(), 1);
  // A forward file read as backward: 1, its records still read.
  ReadFile forward(dir, "*refrename 1\nU1 U2\n", 0, "work/f.eco", "*Kestrava forwardECO\n");
  EXPECT_EQ(forward.result, 1);
  EXPECT_EQ(forward.reader.mainList.GetCount(), 1);
  CEcoFileReader none;
  EXPECT_EQ(none.Read("backwardECO", 0), 1);
  EXPECT_EQ(none.Open(dir.win("work/missing.bco").c_str(), "rt"), 805);

  // Threshold 100: the record of stamp 100 is skipped with its payload, the
  // one of 101 read; a group header is read whatever its stamp.
  ReadFile f(dir, "\n*ECOgroupheader 5\n7\n*refrename 100\nU1 U2\n*refrename 101\nU3 U4\n", 100);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(Shown(f.reader.mainList), (std::vector<std::string>{"*refrename 101: Rename component with ref U3 to U4."}));
  EXPECT_EQ(f.reader.GroupHeaders().GetCount(), 1);
  EXPECT_EQ(f.reader.GetHighestStamp(), 101u);
  EXPECT_EQ(f.reader.GetHighestGroupNumber(), 7u);
  ReadFile headerOnly(dir, "\n*ECOgroupheader 5\n7\n", 100);
  EXPECT_EQ(headerOnly.reader.GetHighestStamp(), 5u);
  EXPECT_EQ(headerOnly.reader.mainList.GetCount(), 0);
}

TEST(EcoFile, SynchronizedAndDiscards) {
  TestDir dir;
  ReadFile f(dir,
             "*refrename 10\nU1 U2\n*addnet 60\nN1\n*delcomp 40\nR1\n*synchronized 50\n \n*addnet 70\nN2\n"
             "*pinswap 80\nU1.1 U1.2\n");
  ASSERT_EQ(f.result, 0);
  // Everything read before the mark up to its stamp is on the board.
  EXPECT_EQ(Shown(f.reader.discardedList),
            (std::vector<std::string>{"*refrename 10: Rename component with ref U1 to U2.",
                                      "*delcomp 40: Delete component with ref R1."}));
  EXPECT_EQ(f.reader.mainList.GetCount(), 4);
  EXPECT_EQ(f.reader.CountChanges(), 3);
  // Up to 70: the mark itself goes for good.
  f.reader.DiscardUpTo(70);
  EXPECT_EQ(f.reader.discardedList.GetCount(), 4);
  EXPECT_EQ(Shown(f.reader.mainList), (std::vector<std::string>{"*pinswap 80: Swap pin U1.1 and U1.2."}));
  CPtrDList chosen;
  chosen.AddTail(f.reader.mainList.GetHead()->data);
  chosen.AddTail(f.reader.discardedList.GetHead()->data);  // not in the main list: stays where it is
  f.reader.DiscardItems(&chosen);
  EXPECT_EQ(f.reader.mainList.GetCount(), 0);
  EXPECT_EQ(f.reader.discardedList.GetCount(), 5);
}

// A faulty record: its code, the text 31301 with the line number, the path
// and the line, an action that opens the file at the line; nothing after it
// is read.
TEST(EcoFile, AnErrorIsReportedWithItsLine) {
  TestDir dir;
  ReportedRead r(dir, "\n*refrename 3\nU1\n*addnet 4\nN1\n");
  EXPECT_EQ(r.result, 1086);
  ASSERT_EQ(r.client.records.size(), 1u);
  const std::string& record = r.client.records[0];
  const std::string text =
      "Error processing ECO file: no new reference designator. Line #4 in " + r.path + ":  U1";
  EXPECT_NE(record.find(text), std::string::npos) << record;
  EXPECT_NE(record.find("file open \"" + r.path + "\" goto 4"), std::string::npos) << record;
  EXPECT_EQ(r.reader.mainList.GetCount(), 1) << "the faulty record is kept, the next one not read";
  EXPECT_EQ(r.reader.GetLineCount(), 4);
}

TEST(EcoFile, BadInputIsReportedAndStopsTheReading) {
  struct Case {
    const char* name;
    std::string body;
    int code;
    int line;
  };
  const std::string longToken(1023, 'A');
  const Case cases[] = {
      {"unknown keyword", "*refrename 1\nU1 U2\n*movecomp 2\nU1\n", 1066, 4},
      {"no stamp", "*addnet\nN1\n", 1084, 2},
      {"missing token", "*compchange 1\nU1 7400\n", 1093, 3},
      {"line over 1023 characters", "*addnet 1\n" + longToken + "B\n", 1098, 3},
      {"second line over 1023 characters", longToken + "B\n*addnet 1\nN1\n", 1098, 2},
  };
  for (const Case& c : cases) {
    TestDir dir;
    ReportedRead r(dir, c.body);
    EXPECT_EQ(r.result, c.code) << c.name;
    EXPECT_EQ(r.reader.GetLineCount(), c.line) << c.name;
    ASSERT_EQ(r.client.records.size(), 1u) << c.name;
    EXPECT_NE(r.client.records[0].find("goto " + std::to_string(c.line)), std::string::npos) << c.name;
  }
  // A line of exactly 1023 characters is whole; its token keeps 99.
  TestDir dir;
  ReportedRead whole(dir, "*addnet 1\n" + longToken + "\r\n*addnet 2\nN2\n");
  EXPECT_EQ(whole.result, 0);
  ASSERT_EQ(whole.reader.mainList.GetCount(), 2);
  EXPECT_EQ(std::string(static_cast<CEcoItem*>(whole.reader.mainList.GetHead()->data)->GetNet()),
            std::string(99, 'A'));
}

TEST(EcoFile, WrappedLines) {
  // Level 1: eight blanks and up to 72 characters; a comma at index 60
  // breaks the first line after 61 characters, the rest at sixteen blanks.
  const std::string text = std::string(60, 'a') + "," + std::string(39, 'b');
  EXPECT_EQ(WrapEcoReportText(text, 1),
            (std::vector<std::string>{std::string(8, ' ') + std::string(60, 'a') + ",",
                                      std::string(16, ' ') + std::string(39, 'b')}));
  // No separator: 73 characters, then 65 at the deeper indent.
  EXPECT_EQ(WrapEcoReportText(std::string(200, 'c'), 1),
            (std::vector<std::string>{std::string(8, ' ') + std::string(73, 'c'),
                                      std::string(16, ' ') + std::string(65, 'c'),
                                      std::string(16, ' ') + std::string(62, 'c')}));
  TestDir dir;
  CManagedFile out(CPathName(dir.win("work/w.txt").c_str()), "w");
  EXPECT_EQ(CEcoFileReader::WriteWrapped(&out, text.c_str(), 1), 0);
  EXPECT_EQ(CEcoFileReader::WriteWrapped(&out, nullptr, 1), 1);
  EXPECT_EQ(CEcoFileReader::WriteWrapped(nullptr, "x", 1), 1);
  out.Close();
  EXPECT_EQ(dir.read("work/w.txt"), std::string(8, ' ') + std::string(60, 'a') + ",\n" + std::string(16, ' ') +
                                        std::string(39, 'b') + "\n");
}

TEST(EcoFile, TheReportHasOneTitleAndATimeLinePerRun) {
  TestDir dir;
  const long when = 869000000;
  const std::string date = AscTime(when);
  KSTV_REQUIRE_TOOL(!date.empty(), "python3");
  ASSERT_EQ(date.size(), 24u);
  ReadFile f(dir, "*refrename 1\nU1 U2\n*pinswap 2\nU1.1 U3.2\n*addnet 3\nN1\n");
  ASSERT_EQ(f.result, 0);
  // The caller's sorting: the rename applied, the swap by hand, the net
  // refused.
  CPtrDListNode* n = f.reader.mainList.GetHead();
  f.reader.automaticList.AddTail(n->data);
  f.reader.manualList.AddTail(n->next->data);
  CPtrDList refused;
  refused.AddTail(n->next->next->data);
  f.reader.DiscardItems(&refused);
  const std::string blg = dir.win("work/d.blg");
  ASSERT_EQ(f.reader.WriteReport(blg.c_str(), kEcoBackwardReportTitle, kEcoBackwardReportTime,
                                 kEcoBackwardManualNote, when),
            0);
  // The second run: nothing applied, the rename found invalid.
  f.reader.automaticList.RemoveAll();
  f.reader.manualList.RemoveAll();
  f.reader.invalidList.AddTail(n->data);
  ASSERT_EQ(f.reader.WriteReport(blg.c_str(), kEcoBackwardReportTitle, kEcoBackwardReportTime,
                                 kEcoBackwardManualNote, when + 60),
            0);
  const std::string second = AscTime(when + 60);
  const std::string eight(8, ' ');
  EXPECT_EQ(dir.read("work/d.blg"),
            "*Kestrava Backward ECO Report\n"
            "\nBackward ECO's incorporated: " + date + "\n\n"
            "Beginning of discarded changes.\n" + eight + "Add a net N1.\nEnd of discarded changes.\n\n"
            "Beginning of automatic changes.\n" + eight + "Rename component with ref U1 to U2.\n"
            "End of automatic changes.\n\n"
            "Beginning of manual changes required.\n"
            "Please make these changes, save the schematic and generate a layout netlist.\n" +
            eight + "Swap pin U1.1 and U3.2.\nEnd of manual changes.\n\n"
            "\nBackward ECO's incorporated: " + second + "\n\n"
            "Beginning of discarded changes.\n" + eight + "Add a net N1.\nEnd of discarded changes.\n\n"
            "Beginning of invalid changes.\n"
            "Please make these changes, save the schematic and generate a layout netlist.\n" +
            eight + "Rename component with ref U1 to U2.\nEnd of invalid changes.\n\n");
  EXPECT_EQ(f.reader.WriteReport("", kEcoBackwardReportTitle, kEcoBackwardReportTime, kEcoBackwardManualNote, when),
            1);
  EXPECT_EQ(f.reader.WriteReport(dir.win("work/no/such/dir/d.blg").c_str(), kEcoBackwardReportTitle,
                                 kEcoBackwardReportTime, kEcoBackwardManualNote, when),
            1);
}

// Pin-list lines are taken as they stand (trailing white space removed,
// upper case), whatever they hold: the lines of a net record up to the
// next '*' line joined with ','. Expected lists from that joining rule.
TEST(EcoFile, PinLinesAreTakenAsWritten) {
  const struct {
    const char* body;
    const char* pins;
  } cases[] = {
      {"*addpintonet 1\nN1 U1.1\nU1.1\nu2  \n*addnet 2\nN2\n", "U1.1,U2"},
      {"*delpinfromnet 1\nN1 U1.1\n.3\nU4.\n", ".3,U4."},
  };
  for (const auto& c : cases) {
    TestDir dir;
    ReportedRead r(dir, c.body);
    EXPECT_EQ(r.result, 0) << c.body;
    EXPECT_TRUE(r.client.records.empty()) << c.body;
    ASSERT_GE(r.reader.mainList.GetCount(), 1) << c.body;
    const char* pins = static_cast<CEcoItem*>(r.reader.mainList.GetHead()->data)->GetPinList();
    EXPECT_STREQ(pins ? pins : "(none)", c.pins) << c.body;
  }
}

// Merging takes over what the target lacks and drops the rest, also from
// the lists of the file it came from that referred to it.
TEST(EcoFile, AMergeMovesWhatIsNewAndForgetsWhatItDropped) {
  auto rename = [](const char* from, const char* to) {
    auto* item = new CEcoRefRename();
    item->stamp = 5;
    item->SetRef(from, 5);
    item->SetNewRef(to);
    return item;
  };
  CEcoFile target;
  target.mainList.AddTail(rename("R1", "R2"));
  CEcoFile other;
  CEcoItem* same = rename("R1", "R2");
  CEcoItem* fresh = rename("R3", "R4");
  other.mainList.AddTail(same);
  other.mainList.AddTail(fresh);
  other.automaticList.AddTail(same);
  other.automaticList.AddTail(fresh);
  EXPECT_EQ(target.MergeFrom(other), 1);
  EXPECT_EQ(target.mainList.GetCount(), 2);
  EXPECT_EQ(target.mainList.GetTail()->data, fresh);
  EXPECT_EQ(other.mainList.GetCount(), 0);
  // The dropped duplicate is gone from the list that named it; the moved
  // one is still named there.
  ASSERT_EQ(other.automaticList.GetCount(), 1);
  EXPECT_EQ(other.automaticList.GetHead()->data, fresh);
  other.automaticList.RemoveAll();
}

// A record that cannot be described (a component deletion without its
// designator) has no line in the report; the report is still whole and
// written (layout as in TheReportHasOneTitleAndATimeLinePerRun).
TEST(EcoFile, ARecordWithoutADescriptionHasNoReportLine) {
  const long when = 869000000;
  const std::string date = AscTime(when);
  KSTV_REQUIRE_TOOL(!date.empty(), "python3");
  TestDir dir;
  CEcoFileReader reader;
  CEcoItem scratch;
  scratch.kind = kEcoDelComp;
  scratch.stamp = 1;
  CEcoItem* bare = MakeEcoItem(kEcoDelComp, scratch);
  reader.mainList.AddTail(bare);
  reader.automaticList.AddTail(bare);
  const std::string blg = dir.win("work/d.blg");
  ASSERT_EQ(reader.WriteReport(blg.c_str(), kEcoBackwardReportTitle, kEcoBackwardReportTime, kEcoBackwardManualNote,
                               when),
            0);
  EXPECT_EQ(dir.read("work/d.blg"), "*Kestrava Backward ECO Report\n\nBackward ECO's incorporated: " + date +
                                        "\n\nBeginning of automatic changes.\nEnd of automatic changes.\n\n");
}

TEST(EcoFileFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/changeorders/tests/eco_corpus", 5, EcoFileFuzzOne);
}

}  // namespace eco_file_test
}  // namespace
