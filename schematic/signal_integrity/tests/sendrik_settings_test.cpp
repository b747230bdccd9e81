// The design's signal-integrity settings section: which lines are written
// for which options, how each line is read (a table of lines and what they
// leave), and a written section read back and written again byte for byte.
// The expected texts are worked out by hand from the section's format.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/tests/sendrik_settings_fuzz.h"

namespace {
namespace sendrik_settings_test {

using kstv::testing::TestDir;

std::string Written(CSendrikSettings& settings, int* rc = nullptr) {
  TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("s.txt").c_str()), "wt");
    const int result = settings.Write(&out);
    if (rc != nullptr) *rc = result;
    out.Close();
  }
  return dir.exists("s.txt") ? dir.read("s.txt") : std::string();
}

// Reads text (a section beginning "@sendrik", then "@next") into settings:
// the line that ended the section ("" at the end of the file).
std::string ReadInto(CSendrikSettings* settings, const std::string& text, int* bad,
                     std::string* badText = nullptr) {
  TestDir dir;
  dir.write("s.txt", text);
  CManagedFile in(CPathName(dir.win("s.txt").c_str()), "rt");
  // The design file's line size.
  char line[1024];
  EXPECT_NE(in.ReadLine(line, sizeof line), nullptr);
  const char* next = settings->Read(&in, line, sizeof line, bad, badText);
  std::string answer = next != nullptr ? next : "";
  in.Close();
  return answer;
}

TEST(SendrikSettingsWrite, OnlyTheOptionsOffTheirDefaultsAreWritten) {
  CSendrikSettings defaults;
  EXPECT_EQ(Written(defaults), "") << "a design with default settings has no section";

  CSendrikSettings delay;
  delay.mindelay = "100mils";
  EXPECT_EQ(Written(delay), "@sendrik\nmindelay=100mils\n");
  delay.mindelay = "250MILS";
  EXPECT_EQ(Written(delay), "") << "texts compare without regard to case";

  CSendrikSettings marked;
  marked.SetChanged(true);
  EXPECT_EQ(Written(marked), "@sendrik\n") << "the changed flag alone writes the section line";
  EXPECT_FALSE(marked.IsChanged());

  // Every option off its default, in the section's order; the selection
  // mode is written too (after opmode), so that it survives a save.
  CSendrikSettings all;
  all.autowith = all.autowithout = all.opmode = all.sigselmode = all.sendriksetup = all.combinedata = 1;
  all.coupled = 0;
  all.boardstack = "C:\\b\\stack.bst";
  all.pcbfile = "C:\\b\\board.pcb";
  all.mode = "all";
  all.maxcond = 12;
  all.maxradius = "1mils";
  all.minparlength = "2mils";
  const std::vector<std::string> names = {"A", "B", "C"};
  all.SetExtractSignals(&names);
  all.SetSimulateSignals(3, std::vector<CSendrikSettings::SignalChoice>{{"N1 (2 pins)", 1}, {"N2", 0}, {" N3", 1}}
                                 .data());
  EXPECT_EQ(Written(all),
            "@sendrik\nautowith=1\nautowithout=1\nopmode=1\nsigselmode=1\nboardstack=C:\\b\\stack.bst\n"
            "pcbfile=C:\\b\\board.pcb\nmode=all\nmaxcond=12\nmaxradius=1mils\nminparlength=2mils\n"
            "sendriksetup=1\ncombinedata=YES\ncoupled=NO\nextractsig=A,B,C\nsimulatesig=N1,N3\n");

  // The extract-signal list belongs to the external mode alone.
  all.opmode = 0;
  EXPECT_EQ(Written(all).find("extractsig"), std::string::npos);
  // Only the selection mode off its default still writes a section.
  CSendrikSettings byPin;
  byPin.sigselmode = 1;
  EXPECT_EQ(Written(byPin), "@sendrik\nsigselmode=1\n");
  CSendrikSettings single;
  single.coupled = 0;
  EXPECT_EQ(Written(single), "@sendrik\ncoupled=NO\n") << "so does coupled alone";
}

TEST(SendrikSettingsRead, EachLineAndWhatItLeaves) {
  const struct {
    const char* line;
    int bad;
    const char* expect;  // "field=value" of the settings after the line
  } cases[] = {
      {"maxcond=12", 0, "maxcond=12"},
      {"maxcond=0", 1, "maxcond=8"},
      {"maxcond=-3", 1, "maxcond=8"},
      {"maxcond=12x", 1, "maxcond=8"},
      {"maxcond=99999999999", 1, "maxcond=8"},
      {"autowith 1", 0, "autowith=1"},
      {"autowith=2", 1, "autowith=0"},
      {"autowith=", 1, "autowith=0"},
      {"autowith", 1, "autowith=0"},
      {"autowithout=1", 0, "autowithout=1"},
      {"AUTOWITH=1", 1, "autowith=0"},
      {"aUTOWITH = 1", 0, "autowith=1"},
      {"opmode=1", 0, "opmode=1"},
      {"opmode=x", 1, "opmode=0"},
      {"sigselmode=1", 0, "sigselmode=1"},
      {"sendriksetup=1", 0, "sendriksetup=1"},
      {"pcbfile=", 1, "pcbfile="},
      {"pcbfile=C:\\boards\\b.pcb", 0, "pcbfile=C:\\boards\\b.pcb"},
      {"boardstack=", 0, "boardstack="},
      {"mode=list", 0, "mode=list"},
      {"mode=", 1, "mode=victim"},
      {"mindelay==  300mils", 0, "mindelay=300mils"},
      {"combinedata=Yes", 0, "combinedata=1"},
      {"combinedata=y", 0, "combinedata=0"},
      {"coupled=no", 0, "coupled=0"},
      {"coupled=YESTERDAY", 0, "coupled=1"},
      {"board x.brd", 0, "mode=victim"},  // a known first letter, no key: ignored
      {"zeta=1", 1, "mode=victim"},
      {"1=1", 1, "mode=victim"},
  };
  for (const auto& c : cases) {
    CSendrikSettings s;
    s.SetChanged(true);
    int bad = -1;
    std::string badText;
    EXPECT_EQ(ReadInto(&s, std::string("@sendrik\n") + c.line + "\n@next\n", &bad, &badText), "@next") << c.line;
    EXPECT_EQ(bad, c.bad) << c.line;
    EXPECT_EQ(badText, c.bad ? c.line : "") << c.line;
    EXPECT_FALSE(s.IsChanged()) << c.line;
    const std::string field = std::string(c.expect).substr(0, std::string(c.expect).find('='));
    const std::string value = std::string(c.expect).substr(field.size() + 1);
    std::string got;
    if (field == "maxcond") got = std::to_string(s.maxcond);
    else if (field == "autowith") got = std::to_string(s.autowith);
    else if (field == "autowithout") got = std::to_string(s.autowithout) + (s.autowith ? "!" : "");
    else if (field == "opmode") got = std::to_string(s.opmode);
    else if (field == "sigselmode") got = std::to_string(s.sigselmode);
    else if (field == "sendriksetup") got = std::to_string(s.sendriksetup);
    else if (field == "combinedata") got = std::to_string(s.combinedata);
    else if (field == "coupled") got = std::to_string(s.coupled);
    else if (field == "pcbfile") got = s.pcbfile;
    else if (field == "boardstack") got = s.boardstack;
    else if (field == "mode") got = s.mode;
    else if (field == "mindelay") got = s.mindelay;
    EXPECT_EQ(got, value) << c.line;
  }
}

TEST(SendrikSettingsRead, SignalListsAccumulateAndTheSectionEndsAtTheFileEnd) {
  CSendrikSettings s;
  int bad = -1;
  EXPECT_EQ(ReadInto(&s, "@sendrik\nextractsig=A, B\nsimulatesig=N1\nextractsig=C,,D\nsimulatesig=N2,N3\n", &bad),
            "");
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(s.ExtractSignals(), (std::vector<std::string>{"A", "B", "C", "D"}));
  ASSERT_EQ(s.SimulateSignals().size(), 3U);
  EXPECT_EQ(s.SimulateSignals()[2].name, "N3");
  EXPECT_EQ(s.SimulateSignals()[2].selected, 1);
  std::vector<std::string> copy;
  EXPECT_EQ(s.GetExtractSignals(&copy), 4);
  EXPECT_EQ(copy, s.ExtractSignals());
  // A new board empties the simulate-signal list and marks the settings.
  s.SetPcbFile(CPathName("C:\\b\\new.pcb"));
  EXPECT_TRUE(s.SimulateSignals().empty());
  EXPECT_TRUE(s.IsChanged());
  EXPECT_EQ(s.pcbfile, "C:\\b\\new.pcb");
  s.SetExtractSignals(nullptr);
  EXPECT_EQ(s.GetExtractSignals(&copy), 0);
}

TEST(SendrikSettingsRead, AWrittenSectionReadsBackAndIsWrittenTheSame) {
  const std::string section =
      "@sendrik\nautowithout=1\nopmode=1\nsigselmode=1\npcbfile=C:\\b\\board.pcb\nmindelay=1in\nmode=list\n"
      "maxcond=3\nsendriksetup=1\ncombinedata=YES\ncoupled=NO\nextractsig=A,B\nsimulatesig=X,Y\n";
  CSendrikSettings s;
  int bad = -1;
  EXPECT_EQ(ReadInto(&s, section + "@targets\n", &bad), "@targets");
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(Written(s), section);
  // CRLF line ends read the same.
  std::string crlf;
  for (char ch : section) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  CSendrikSettings t;
  EXPECT_EQ(ReadInto(&t, crlf + "@targets\r\n", &bad), "@targets");
  EXPECT_EQ(Written(t), section);
}

// A list longer than a design file line goes on over further lines of the
// same key, each within the line size, and reads back whole.
TEST(SendrikSettingsRead, LongSignalListsSpanLinesAndReadBackWhole) {
  CSendrikSettings s;
  s.opmode = 1;
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("NET" + std::to_string(1000 + i));  // 7 characters each
  s.SetExtractSignals(&names);
  std::vector<CSendrikSettings::SignalChoice> choices;
  for (const std::string& name : names) choices.push_back({name, 1});
  s.SetSimulateSignals(static_cast<int>(choices.size()), choices.data());
  const std::string text = Written(s);
  // 8 characters a name with its comma: after "extractsig=" (11) or
  // "simulatesig=" (12) 123 names fit in 1000 characters, so 300 take three
  // lines of each key, after the section line and opmode's.
  size_t lines = 0, longest = 0;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
    longest = std::max(longest, end - at);
  EXPECT_EQ(lines, 2U + 3U + 3U);
  EXPECT_LE(longest, 1000U);
  CSendrikSettings back;
  int bad = -1;
  ReadInto(&back, text, &bad);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(back.ExtractSignals(), names);
  ASSERT_EQ(back.SimulateSignals().size(), 300U);
  EXPECT_EQ(back.SimulateSignals()[299].name, "NET1299");
  EXPECT_EQ(Written(back), text);
}

TEST(SendrikSettingsFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/signal_integrity/tests/sendrik_settings_corpus", 3,
                                  SendrikSettingsFuzzOne);
}

// A section that could not be written is still to be written: the changed
// flag outlives the failed write (a file open for reading refuses every
// write), and the next good write puts the section out and clears it.
TEST(SendrikSettingsWrite, AFailedWriteKeepsTheChangedFlag) {
  TestDir dir;
  dir.write("s.txt", "");
  CSendrikSettings settings;
  settings.SetChanged(true);
  {
    CManagedFile readOnly(CPathName(dir.win("s.txt").c_str()), "rt");
    EXPECT_NE(settings.Write(&readOnly), 0);
    readOnly.Close();
  }
  EXPECT_TRUE(settings.IsChanged());
  EXPECT_EQ(Written(settings), "@sendrik\n");
  EXPECT_FALSE(settings.IsChanged());
}

}  // namespace sendrik_settings_test
}  // namespace
