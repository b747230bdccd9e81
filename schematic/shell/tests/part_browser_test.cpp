// The part browser holder: the order and the limit of the recent list, the
// list read from and written to [Tornvik MRP LIST] (read back by Python's
// configparser), the layout switch, and the browser dialog made, re-made
// and focused through a test dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/shell/part_browser.h"

namespace {
namespace part_browser_test {

using Names = std::vector<std::string>;

// A suite ini file of the test's own, loaded for the program "Tornvik".
class PartBrowserTest : public ::testing::Test {
 protected:
  void Load(const std::string& ini) {
    dir_.write("windows/kstv.ini", ini);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  }
  void TearDown() override {
    g_maxMRPListSize.m_value = 10;
    g_partBrowserAdvanced.m_value = 0;
    g_partBrowserAdvanced.m_changed = 0;
    std::strcpy(g_partBrowserDefaultPlaceButton.m_value, "Place & Close");
    CPartBrowser::SetDialogFactory(nullptr);
  }
  // The ini file's [Tornvik MRP LIST] as Python's own reader sees it.
  std::string ReadBack() {
    dir_.write("work/read.py",
               "import configparser,sys\n"
               "c=configparser.ConfigParser(interpolation=None)\n"
               "c.optionxform=str\n"
               "c.read(sys.argv[1])\n"
               "print(list(c['Tornvik MRP LIST'].items()) if c.has_section('Tornvik MRP LIST') else None)\n"
               "print(sorted(c.sections()))\n");
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), dir_.host("work/read.py"),
                                         dir_.host("windows/kstv.ini")},
                                        &out, true),
              0)
        << out;
    return out;
  }
  kstv::testing::TestDir dir_;
};

TEST_F(PartBrowserTest, TheNewestNameIsLastARepeatedNameMovesAndAFullListDropsItsOldest) {
  // Expected lists worked out by hand from the rules: a name found (in any
  // case) leaves its place and comes last with the new spelling; a full
  // list loses slot 0.
  struct Case {
    int capacity;
    Names added;
    Names expected;
  };
  const Case cases[] = {
      {10, {"A", "B", "C", "B"}, {"A", "C", "B"}},
      {3, {"A", "B", "C", "D"}, {"B", "C", "D"}},
      {3, {"A", "B", "C", "A"}, {"B", "C", "A"}},
      {10, {"r1k", "C1", "R1K"}, {"C1", "R1K"}},
      {1, {"A", "B"}, {"B"}},
      {3, {"A", "", "B"}, {"A", "B"}},
      {0, {"A"}, {}},
  };
  for (const Case& c : cases) {
    // Each case on an empty list (the one before wrote its own at its end).
    Load("[Tornvik]\n");
    g_maxMRPListSize.m_value = c.capacity;
    CPartBrowser browser;
    for (const std::string& name : c.added) EXPECT_EQ(browser.AddRecent(name.c_str()), name.empty() ? 0 : 1);
    EXPECT_EQ(browser.RecentNames(), c.expected) << "capacity " << c.capacity;
  }
}

TEST_F(PartBrowserTest, TheListLoadsUpToAGapOrTheCapacityWithLongNamesCut) {
  const std::string longName(120, 'x');
  Load("[Tornvik MRP LIST]\r\nPART1=R\r\nPART3=C\r\n");
  {
    CPartBrowser browser;
    EXPECT_EQ(browser.Capacity(), 10);
    EXPECT_EQ(browser.RecentNames(), Names{"R"}) << "PART2 is missing: the list ends there";
  }
  Load("[Tornvik MRP LIST]\nMaxMRPListSize=2\nPART1=A\nPART2=" + longName + "\nPART3=C\n");
  CPartBrowser browser;
  EXPECT_EQ(browser.Capacity(), 2);
  EXPECT_EQ(browser.RecentNames(), (Names{"A", std::string(99, 'x')}));
}

TEST_F(PartBrowserTest, SavingKeepsKeysBeyondTheList) {
  Load("[Tornvik MRP LIST]\nPART1=A\nPART2=B\nPART3=C\nPART4=D\n[MRP LIST]\nkeep=1\n");
  {
    g_maxMRPListSize.m_value = 3;
    CPartBrowser browser;
    ASSERT_EQ(browser.RecentNames(), (Names{"A", "B", "C"}));
    browser.AddRecent("a");
    browser.AddRecent("Q1");
  }
  // The bare [MRP LIST] is the one erased; the program's own section gets
  // its three slots written over and keeps PART4 of the earlier run, which
  // a raised capacity reads again.
  EXPECT_EQ(ReadBack(),
            "[('PART1', 'C'), ('PART2', 'a'), ('PART3', 'Q1'), ('PART4', 'D'), ('MaxMRPListSize', '3')]\n"
            "['Tornvik MRP LIST']\n");
  g_maxMRPListSize.m_value = 10;
  CPartBrowser again;
  EXPECT_EQ(again.RecentNames(), (Names{"C", "a", "Q1", "D"}));
}

TEST_F(PartBrowserTest, TheLayoutToggleInvertsTheSettingAndItsChangedMark) {
  Load("[Tornvik]\npartBrowserAdvanced=ON\n");
  ASSERT_EQ(g_partBrowserAdvanced.m_value, 1);
  CPartBrowser browser;
  browser.ToggleAdvanced();
  EXPECT_EQ(g_partBrowserAdvanced.m_value, 0);
  EXPECT_EQ(g_partBrowserAdvanced.m_changed, 1);
  browser.ToggleAdvanced();
  EXPECT_EQ(g_partBrowserAdvanced.m_value, 1);
  EXPECT_EQ(g_partBrowserAdvanced.m_changed, 0) << "two toggles leave nothing to write";
}

// A browser dialog that only records what the holder asks of it.
struct Record {
  std::vector<std::string> calls;
};
Record* g_record = nullptr;

class TestDialog : public IPartBrowserDialog {
 public:
  TestDialog(bool advanced, const char* button, IPartBrowserDialog* takeOver) : m_advanced(advanced) {
    g_record->calls.push_back(std::string("make ") + (advanced ? "advanced" : "basic") + " " + button +
                              (takeOver ? " from old" : ""));
  }
  ~TestDialog() override { g_record->calls.push_back("delete"); }
  HWND GetWindow() const override { return nullptr; }
  bool IsAdvanced() const override { return m_advanced; }
  void SelectSymbol(CSymbolLibrary*, const char* name) override {
    g_record->calls.push_back(std::string("select ") + name);
  }
  bool OpenModeless() override {
    g_record->calls.push_back("open");
    return true;
  }

 private:
  bool m_advanced;
};

IPartBrowserDialog* MakeTestDialog(bool advanced, const char* button, IPartBrowserDialog* takeOver) {
  return new TestDialog(advanced, button, takeOver);
}

TEST_F(PartBrowserTest, TheDialogIsMadeOnceOpenedOnceAndMadeAgainForTheOtherLayout) {
  Load("[Tornvik]\npartBrowserDefaultPlaceButton=Place\n");
  Record record;
  g_record = &record;
  CPartBrowser::SetDialogFactory(MakeTestDialog);
  {
    CPartBrowser browser;
    browser.Show(nullptr, nullptr);
    EXPECT_TRUE(browser.IsShown());
    browser.Show(nullptr, nullptr);  // shown: only the focus moves
    browser.SetShown(false);         // the dialog closed
    browser.ToggleAdvanced();
    browser.Show(reinterpret_cast<CSymbolLibrary*>(&record), "R");
  }
  // The dialog of the other layout goes with the holder (or at the next
  // change): its own closing may be what asked for the new layout.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"make basic Place", "open", "make advanced Place from old",
                                                     "select R", "open", "delete", "delete"}));
  g_record = nullptr;
}

}  // namespace part_browser_test
}  // namespace
