// The device manager's questions, library marks and library lists, through a
// recording double of its windows. The settings files written are read back
// with crudini, an independent reader; the expected entries were worked by
// hand from the list rules (name in quotes, a blank, the extension in
// brackets; ".lib" and the quoted path).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "platform/testing/testdir.h"
#include "winlayer/wl_status.h"

namespace {
namespace device_mgr_test {

// One key of a settings file as crudini reads it (empty when absent).
std::string Crudini(const std::string& file, const std::string& section, const std::string& key) {
  const std::string command = "crudini --get '" + file + "' '" + section + "' '" + key + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buf[512];
  while (pipe && fgets(buf, sizeof buf, pipe.get()))
    out += buf;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

class DeviceMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { g_partsQuiet = 0; }
  void TearDown() override { g_partsQuiet = 0; }
  std::string Ini() const { return dir.host("parts.ini"); }
  kstv::testing::TestDir dir;
  RecordingWindows windows;
};

TEST_F(DeviceMgrTest, UnsavedPartQuestionsAndQuietModeStopsTheStep) {
  deviceMgr mgr(windows, Ini());
  windows.answer = kAnswerCancel;
  EXPECT_EQ(mgr.askAboutUnsaved(1), kAnswerCancel);
  windows.answer = kAnswerNo;
  EXPECT_EQ(mgr.askAboutUnsaved(0), kAnswerNo);
  EXPECT_EQ(mgr.askQuestion("Varad", "Abort?"), kAnswerNo);
  // While a command file plays nobody is asked: unsaved work stops the step
  // as Cancel would, other questions count as No.
  g_partsQuiet = 1;
  windows.answer = kAnswerYes;
  EXPECT_EQ(mgr.askAboutUnsaved(1), kAnswerCancel);
  EXPECT_EQ(mgr.askQuestion("Varad", "Abort?"), kAnswerNo);
  wlStatusLine::setText("Step 1", -1, 0);  // a kind's progress text
  EXPECT_EQ(windows.log, (std::vector<std::string>{
                             "ask3:Current part has not been saved.  Save to library?",
                             "ask3:Current part has not been saved.  Continue?",
                             "ask3:Abort?",
                             "status:Current part has not been saved: command stopped.",
                             "status:Step 1",
                         }));
}

TEST_F(DeviceMgrTest, PartLibsListsANewLibraryFirstAndComparesWholeNames) {
  dir.write("parts.ini", "[PART LIBS]\nLIB1=\"diodes\" [.lib]\nLIB2=std [.slb]\n");
  deviceMgr mgr(windows, Ini());
  // "diode" is not "diodes": it is listed, first.
  mgr.notifyLibraryChange("C:\\LIB\\diode.lib");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB1"), "\"diode\" [.lib]");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB2"), "\"diodes\" [.lib]");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB3"), "std [.slb]");
  // Listed now (any case): the list stays, the editor hears of the change.
  mgr.notifyLibraryChange("C:\\LIB\\DIODES.LIB");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB4"), "");
  EXPECT_EQ(windows.log, (std::vector<std::string>{
                             "tornvik:LibraryListChanged",
                             "tornvik:CloseFile \"C:\\LIB\\diode.lib\"",
                             "tornvik:LibraryChange \"C:\\LIB\\DIODES.LIB\"",
                             "tornvik:CloseFile \"C:\\LIB\\DIODES.LIB\"",
                         }));
}

TEST_F(DeviceMgrTest, PartLibsEntriesNamedWithTheirExtensionAreListedToo) {
  // The schematic editor also takes a plain file name as an entry.
  dir.write("parts.ini", "[PART LIBS]\nLIB1=diode.slb\n");
  deviceMgr mgr(windows, Ini());
  mgr.notifyLibraryChange("C:\\LIB\\diode.slb");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB1"), "diode.slb");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB2"), "");
  // diodes.slb is another library: listed first.
  mgr.notifyLibraryChange("C:\\LIB\\diodes.slb");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB1"), "\"diodes\" [.slb]");
  EXPECT_EQ(Crudini(Ini(), "PART LIBS", "LIB2"), "diode.slb");
  EXPECT_EQ(windows.log[0], "tornvik:LibraryChange \"C:\\LIB\\diode.slb\"");
  EXPECT_EQ(windows.log[2], "tornvik:LibraryListChanged");
}

TEST_F(DeviceMgrTest, NetlistLibrariesGetTheLibraryFirstOnce) {
  dir.write("parts.ini", "[TORNVIK NETLIST]\nLINE1=.lib \"C:\\LIB\\std.lib\"\nLINE2=.inc x.inc\n");
  deviceMgr mgr(windows, Ini());
  mgr.addToNetlistLibraries("C:\\LIB\\diode.lib");
  mgr.addToNetlistLibraries("c:\\lib\\DIODE.lib");
  mgr.addToNetlistLibraries("C:\\LIB\\std.lib");
  EXPECT_EQ(Crudini(Ini(), "TORNVIK NETLIST", "LINE1"), ".lib \"C:\\LIB\\diode.lib\"");
  EXPECT_EQ(Crudini(Ini(), "TORNVIK NETLIST", "LINE2"), ".lib \"C:\\LIB\\std.lib\"");
  EXPECT_EQ(Crudini(Ini(), "TORNVIK NETLIST", "LINE3"), ".inc x.inc");
  EXPECT_EQ(Crudini(Ini(), "TORNVIK NETLIST", "LINE4"), "");
}

TEST_F(DeviceMgrTest, ImportTakesAt4095CharactersAndRefuses4096) {
  const std::string line(63, 'x');
  std::string text;
  // 64 lines of 63 characters and a line end: 4096 characters; one less
  // is the largest file taken.
  std::string full;
  for (int i = 0; i < 64; ++i)
    full += line + "\n";
  ASSERT_EQ(full.size(), 4096u);
  dir.write("big.mod", full);
  dir.write("fits.mod", full.substr(0, 4095));
  EXPECT_EQ(readImportText(dir.host("fits.mod").c_str(), &text), 0);
  EXPECT_EQ(text, full.substr(0, 4095));
  EXPECT_EQ(readImportText(dir.host("big.mod").c_str(), &text), 12046);
  EXPECT_EQ(text, "");
  EXPECT_EQ(readImportText(dir.host("none.mod").c_str(), &text), 12047);
}

TEST(DeviceKinds, NamesTakeTheKindsLetterWhenTheyDoNotBeginWithOne) {
  struct Row {
    const char* name;
    int kind;
    const char* stored;
  };
  for (Row r : {Row{"1N4148", 1, "D1N4148"}, Row{"2n2222", 2, "Q2N2222"}, Row{"j1", 3, "J1"},
                Row{"_m", 4, "M_M"}, Row{"3c90", 5, "K3C90"}, Row{"1", 6, "Z1"},
                Row{"741", 7, "741"}, Row{"", 1, "D"}})
    EXPECT_EQ(nameForKind(r.name, r.kind), r.stored) << r.name;
}

device* BuildNothing(const char*, int) { return nullptr; }

TEST(DeviceKinds, ARegisteredKindIsFoundByItsCode) {
  EXPECT_EQ(findDeviceKind(99), nullptr);
  registerDeviceKind(99, BuildNothing);
  EXPECT_EQ(findDeviceKind(99), &BuildNothing);
}

}  // namespace device_mgr_test
}  // namespace
