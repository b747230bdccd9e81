// The footprint library index: its entries' block and overflow, the lookups
// by place, the "symloc" lines with pin count and mounting type written
// through the library file's own writer, and the entries' footprints.
// Expected lines are written out by hand from the line layout; whole files
// are checked by the independent reader libread.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/pcb_design.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/libfiles/footprint_list.h"

namespace {
namespace fp_lib_index_test {

class FPLibIndexTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir_.win("work/" + name); }
  void Put(const std::string& name, const std::string& bytes) { dir_.write("work/" + name, bytes); }
  std::string Get(const std::string& name) { return dir_.read("work/" + name); }
  // A library of a header (any stamp: the reader does not check it), the
  // index lines and the bodies.
  static std::string Library(const std::vector<std::string>& lines, const std::string& bodies) {
    std::string text = "*version 8.0 1\n@index\n";
    for (const std::string& line : lines) text += line + "\n";
    return text + bodies;
  }
  // Reads name into library (an FPLibIndex in place of the plain index).
  void Open(CFootprintLibrary* library, const std::string& name) {
    ASSERT_EQ(library->Read(CPathName(Path(name).c_str())), 0) << name;
  }
  // The index lines of a file.
  std::vector<std::string> IndexLines(const std::string& name) {
    std::vector<std::string> lines;
    const std::string text = Get(name);
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.rfind("symloc ", 0) == 0) lines.push_back(line);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  }
  void LibRead(const std::string& name) {
    const std::string python = kstv::testing::FindTool("python3");
    KSTV_REQUIRE_TOOL(!python.empty(), "python3");
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({python, kstv::testing::SourceDir() + "/schematic/library/tests/libread.py",
                                         dir_.host("work/" + name)},
                                        &out, true),
              0)
        << out;
  }

  kstv::testing::TestDir dir_;
};

TEST_F(FPLibIndexTest, EntriesBeyondTheBlockGoToTheOverflowPart) {
  struct Case {
    int count, inBlock, overflow;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{1083, 1083, 0}, Case{1084, 1083, 1}, Case{2000, 1083, 917}}) {
    FPLibIndex index;
    index.AllocateEntries(c.count);
    EXPECT_EQ(index.GetArrayCount(), c.inBlock) << c.count;
    EXPECT_EQ(index.GetLiveCount(), c.inBlock) << c.count;
    EXPECT_EQ(index.GetOverflowCount(), c.overflow) << c.count;
    EXPECT_EQ(index.GetTotal(), c.count) << c.count;
    int seen = 0;
    CLibIndexPos pos;
    for (CLibEntry* e = index.GetFirst(&pos); e != nullptr; e = index.GetNext(&pos), ++seen) {
      auto* entry = dynamic_cast<FPLibEntry*>(e);
      ASSERT_NE(entry, nullptr) << c.count << " entry " << seen;
      EXPECT_EQ(entry->pinCount, 0);
      EXPECT_STREQ(entry->mountType, "THRU");
    }
    EXPECT_EQ(seen, c.count);
  }
  // Allocating again replaces the block and keeps the overflow part's
  // entries (new footprints added meanwhile).
  FPLibIndex index;
  index.AllocateEntries(3);
  index.Add(new FPLibEntry(nullptr, "NEW", 0, 0));
  index.AllocateEntries(2);
  EXPECT_EQ(index.GetTotal(), 3);
  EXPECT_EQ(index.GetArrayCount(), 2);
}

TEST_F(FPLibIndexTest, GetAtSkipsRemovedSlotsWhileIndexOfCountsThem) {
  FPLibIndex index;
  index.AllocateEntries(4);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(index.GetAt(i)->ParseLine(("E" + std::to_string(i) + " 0 10").c_str(), nullptr), 0);
  index.Add(new FPLibEntry(nullptr, "O0", 0, 0));
  index.Add(new FPLibEntry(nullptr, "O1", 0, 0));
  auto at = [&](int i) -> std::string {
    CLibEntry* e = index.GetAt(i);
    return e != nullptr ? e->name : "<none>";
  };
  // No removal: places straight from the table, then the overflow part.
  EXPECT_EQ((std::vector<std::string>{at(-1), at(0), at(3), at(4), at(5), at(6)}),
            (std::vector<std::string>{"<none>", "E0", "E3", "O0", "O1", "<none>"}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(index.IndexOf(index.GetAt(i)), i);

  CLibEntry* removed = index.GetAt(1);
  CLibEntry* third = index.GetAt(2);
  CLibEntry* overflow = index.GetAt(4);
  index.Remove(removed);
  EXPECT_EQ((std::vector<std::string>{at(0), at(1), at(2), at(3), at(4), at(5)}),
            (std::vector<std::string>{"E0", "E2", "E3", "O0", "O1", "<none>"}));
  EXPECT_EQ(index.IndexOf(third), 2);     // GetAt(1) answers it
  EXPECT_EQ(index.IndexOf(removed), 1);   // still in its slot
  EXPECT_EQ(index.IndexOf(overflow), 4);  // counted on from the array size
  FPLibEntry foreign;
  EXPECT_EQ(index.IndexOf(&foreign), -1);
  EXPECT_EQ(index.IndexOf(nullptr), -1);
}

TEST_F(FPLibIndexTest, IndexLinesCarryPinCountAndMountingType) {
  // What each read line is written back as (bodies of 10, 20, ... 60
  // bytes back to back).
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"symloc DIP14 0 10 14 THRU", "symloc DIP14 0 10 14 THRU"},
      {"symloc N,A,B:K 10 20 3 SMT", "symloc N,A,B:K 10 20 3 SMT"},
      {"symloc N2,A,B;T:K 30 30", "symloc N2,A,B;T:K 30 30 0 THRU"},         // three fields: 0, "THRU"
      {"symloc SO8,SOIC8 60 40 8 smt", "symloc SO8,SOIC8 60 40 8 SMT"},       // any case reads "SMT"
      {"symloc SOT23,SOT-23,,TO236 100 50 3 SMT", "symloc SOT23,SOT-23,TO236 100 50 3 SMT"},  // empty alias
      {"symloc X 150 60 2 b", "symloc X 150 60 2 THRU"},                       // no block mark
  };
  std::vector<std::string> lines, expected;
  std::string bodies;
  for (size_t i = 0; i < cases.size(); ++i) {
    lines.push_back(cases[i].first);
    expected.push_back(cases[i].second);
    std::string body = "*footprint F" + std::to_string(i) + "\n";
    body.resize(10 * (i + 1) - 1, 'x');
    bodies += body + "\n";
  }
  Put("in.flb", Library(lines, bodies));
  CFootprintLibrary library(new FPLibIndex);
  Open(&library, "in.flb");
  ASSERT_EQ(library.Write(Path("out.flb").c_str()), 0);
  EXPECT_EQ(IndexLines("out.flb"), expected);
  LibRead("out.flb");

  // Written in this form, the library resaves byte for byte.
  const std::string written = Get("out.flb");
  CFootprintLibrary again(new FPLibIndex);
  Open(&again, "out.flb");
  ASSERT_EQ(again.Write(Path("again.flb").c_str()), 0);
  EXPECT_EQ(Get("again.flb"), written);
}

TEST_F(FPLibIndexTest, TheSmtExampleLibraryResavesWithSmtAndWithoutItsEmptyAlias) {
  std::string text;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/libraries/footprints_smt.flb").c_str(), "rb")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  ASSERT_FALSE(text.empty());
  Put("smt.flb", text);
  CFootprintLibrary library(new FPLibIndex);
  Open(&library, "smt.flb");
  ASSERT_EQ(library.Save(), 0);
  EXPECT_EQ(IndexLines("smt.flb"), (std::vector<std::string>{"symloc SO8,SOIC8 0 31 8 SMT", "symloc dip14 31 43 14 THRU",
                                                              "symloc SOT23,SOT-23,TO236 74 33 3 SMT"}));
  LibRead("smt.flb");
}

TEST_F(FPLibIndexTest, DipFourteenResavesByteForByte) {
  std::string body = "*footprint DIP14\n";
  body.resize(811, 'x');
  body += "\n";
  Put("dip.flb", Library({"symloc DIP14 0 812 14 THRU"}, body));
  CFootprintLibrary first(new FPLibIndex);
  Open(&first, "dip.flb");
  ASSERT_EQ(first.Write(Path("dip1.flb").c_str()), 0);
  EXPECT_EQ(IndexLines("dip1.flb"), std::vector<std::string>{"symloc DIP14 0 812 14 THRU"});
  LibRead("dip1.flb");
  const std::string once = Get("dip1.flb");
  CFootprintLibrary second(new FPLibIndex);
  Open(&second, "dip1.flb");
  ASSERT_EQ(second.Save(), 0);
  EXPECT_EQ(Get("dip1.flb"), once);
}

TEST_F(FPLibIndexTest, WriteIndexRecordAnswersTheNextOffsetOrZero) {
  FPLibEntry entry(nullptr, "N,A,B;T:K", 5, 812);
  const char* emptyFirst[] = {"", "A"};
  FPLibEntry quiet(nullptr, "Q", 0, 4);
  quiet.SetAliases(emptyFirst, 2);
  std::string longName(1100, 'L');
  FPLibEntry tooLong(nullptr, longName.c_str(), 0, 4);

  int code = 0;
  {
    CManagedFile file(CPathName(Path("lines.txt").c_str()), "w", &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(entry.WriteIndexRecord(&file, 100), 912);
    EXPECT_EQ(entry.position, 100);
    EXPECT_EQ(quiet.WriteIndexRecord(&file, 912), 916);  // no aliases: the first has no text
    EXPECT_EQ(tooLong.WriteIndexRecord(&file, 916), 0);   // the readers would refuse it
    EXPECT_EQ(file.Close(), 0);
  }
  EXPECT_EQ(Get("lines.txt"), "symloc N,A,B;T:K 100 812 0 THRU\nsymloc Q 912 4 0 THRU\n");
  EXPECT_EQ(entry.WriteIndexRecord(nullptr, 0), 0);
}

TEST_F(FPLibIndexTest, MountSummaryIsStoredOnlyWhenBothAreGiven) {
  struct Case {
    int pins;
    const char* type;
    int wantPins;
    const char* wantType;
  };
  for (const Case c : {Case{0, "SMT", 14, "THRU"}, Case{8, nullptr, 14, "THRU"}, Case{3, "smt", 3, "SMT"},
                       Case{6, "THRU", 6, "THRU"}, Case{0, nullptr, 14, "THRU"}}) {
    FPLibEntry entry;
    ASSERT_EQ(entry.ParseLine("E 0 10 14 THRU", nullptr), 0);
    entry.SetMountSummary(c.pins, c.type);  // no footprint loaded
    EXPECT_EQ(entry.pinCount, c.wantPins) << c.pins << " " << (c.type ? c.type : "none");
    EXPECT_STREQ(entry.mountType, c.wantType) << c.pins << " " << (c.type ? c.type : "none");
  }
}

// A record of pins pins, the last one through, the others on the top side.
std::string Record(const std::string& name, int pins) {
  std::string text = "*footprint " + name + " " + std::to_string(pins) + " THRU\n@pins\n";
  for (int i = 1; i <= pins; ++i)
    text += "pin " + std::to_string(i) + " " + std::to_string(i) + " 0 0 PAD60 " + (i == pins ? "thru" : "smtTop") + "\n";
  return text;
}

TEST_F(FPLibIndexTest, ALoadedFootprintSpeaksForItsIndexLineAndADamagedOneNever) {
  const std::string dip = Record("DIP14", 14);
  const std::string bad = "*footprint BAD 14 THRU\n@bogus\n@pins\npin 1 0 0 0 P smtTop\n";
  const std::string never = Record("NEVER", 2);
  const long dipLength = static_cast<long>(dip.size()), badLength = static_cast<long>(bad.size());
  Put("lib.flb", Library({"symloc DIP14 0 " + std::to_string(dipLength) + " 0 SMT",
                          "symloc BAD " + std::to_string(dipLength) + " " + std::to_string(badLength) + " 14 THRU",
                          "symloc NEVER " + std::to_string(dipLength + badLength) + " " +
                              std::to_string(never.size()) + " 5 SMT"},
                         dip + bad + never));
  CFootprintLibrary library(new FPLibIndex);
  Open(&library, "lib.flb");
  PCBDesign design;
  auto entry = [&](const char* name) { return dynamic_cast<FPLibEntry*>(library.GetIndex()->FindEntry(name)); };
  ASSERT_NE(entry("DIP14"), nullptr);

  // Made and read on the first call only.
  PCBFootprint* first = nullptr;
  PCBFootprint* again = nullptr;
  int made = -1;
  EXPECT_EQ(entry("DIP14")->LoadFootprint(&design, "DIP14", &library, &first, &made), 0);
  EXPECT_EQ(made, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Pins()->GetCount(), 14);
  EXPECT_EQ(first->library, &library);
  EXPECT_EQ(entry("DIP14")->LoadFootprint(&design, "DIP14", &library, &again, &made), 0);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(again, first);

  // A damaged record: its code on every call, not 0 the second time.
  PCBFootprint* damaged = nullptr;
  EXPECT_EQ(entry("BAD")->LoadFootprint(&design, "BAD", &library, &damaged, &made), 1021);
  EXPECT_EQ(made, 1);
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(entry("BAD")->LoadFootprint(&design, "BAD", &library, &again, &made), 1021);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(again, damaged);
  // Neither asked summary takes the damaged footprint's one pin, "SMT".
  entry("BAD")->SetMountSummary(0, nullptr);
  EXPECT_EQ(entry("BAD")->pinCount, 14);
  EXPECT_STREQ(entry("BAD")->mountType, "THRU");

  // The save: 14 pins, one through, for DIP14 although the file said
  // "0 SMT"; the damaged and the unread entries keep what they read.
  ASSERT_EQ(library.Write(Path("out.flb").c_str()), 0);
  EXPECT_EQ(IndexLines("out.flb"),
            (std::vector<std::string>{"symloc DIP14 0 " + std::to_string(dipLength) + " 14 THRU",
                                      "symloc BAD " + std::to_string(dipLength) + " " + std::to_string(badLength) +
                                          " 14 THRU",
                                      "symloc NEVER " + std::to_string(dipLength + badLength) + " " +
                                          std::to_string(never.size()) + " 5 SMT"}));
  LibRead("out.flb");
}

}  // namespace fp_lib_index_test
}  // namespace
