// The column list over a real list box: natural order, cut cells, where
// unsorted rows go, deletion and search, and rows far longer than any fixed
// line buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/columnlist.h"
#include "common/dlgbase.h"
#include "common/ptrlist.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace {
namespace columnlist_test {

constexpr int kList = 501;

class ColumnDlg : public CDlgBase {
 public:
  ColumnDlg() : CDlgBase(1) { SetTemplate("COLUMNDLG"); }
};

class ColumnLists : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    dlg.Run(nullptr);
    ASSERT_NE(dlg.m_hWnd, nullptr);
  }
  void TearDown() override {
    if (IsWindow(dlg.m_hWnd)) DestroyWindow(dlg.m_hWnd);
  }
  // Adds a row of texts; the list holds pointers to the test's strings.
  static int Add(CColumnList& list, std::vector<const char*> cells) {
    CPtrDList texts;
    for (const char* c : cells) texts.AddTail(const_cast<char*>(c));
    return list.AddRow(texts);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    int n = static_cast<int>(dlg.GetListCount(kList));
    for (int i = 0; i < n; ++i) {
      std::vector<char> buf(static_cast<size_t>(SendDlgItemMessage(dlg.m_hWnd, kList, LB_GETTEXTLEN, i, 0)) + 1);
      dlg.GetListText(kList, buf.data(), i);
      lines.emplace_back(buf.data());
    }
    return lines;
  }

  kstv::testing::TestDir dir;
  ColumnDlg dlg;
};

TEST_F(ColumnLists, SortedRowsFollowNaturalOrderOfTheSortColumn) {
  CColumnList list(kList, &dlg, 2, 0);
  ASSERT_EQ(list.SetColumn(0, 10, 40, 8), 0);
  ASSERT_EQ(list.SetColumn(1, 50, 80, 8), 0);
  EXPECT_EQ(Add(list, {"R9", "a"}), 0);
  EXPECT_EQ(Add(list, {"R10", "b"}), 1);  // after R9: 10 > 9 by value
  EXPECT_EQ(Add(list, {"r2", "c"}), 0);   // lower case 2 before upper case 9 and 10
  EXPECT_EQ(Add(list, {"R9", "d"}), 2);   // an equal text goes after
  EXPECT_EQ(Lines(), (std::vector<std::string>{"\tr2\t\tc\t", "\tR9\t\ta\t", "\tR9\t\td\t", "\tR10\t\tb\t"}));
  EXPECT_STREQ(list.GetCell(3, 1), "b");
}

TEST_F(ColumnLists, ALongCellShowsOneCharacterLessThanItsMaximumAndAStar) {
  CColumnList list(kList, &dlg, 2, -1);
  list.SetColumn(0, 10, 40, 8);
  list.SetColumn(1, 50, 80, 3);
  Add(list, {"ABCDEFGHIJ", "xyz"});   // 10 > 8: 7 characters and a star; 3 fits exactly
  Add(list, {"ABCDEFGH", "wxyz"});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"\tABCDEFGH\t\twx*\t", "\tABCDEFG*\t\txyz\t"}));
  EXPECT_STREQ(list.GetCell(1, 0), "ABCDEFGHIJ");  // the stored text stays whole
}

TEST_F(ColumnLists, UnsortedRowsGoToTheTopOrBelowTheSingleSelectedRow) {
  CColumnList list(kList, &dlg, 1, -1);
  list.SetColumn(0, 10, 40, 20);
  Add(list, {"a"});
  EXPECT_EQ(Add(list, {"b"}), 0);  // nothing selected: top
  int one[] = {1};
  list.SetSelection(one, 1);
  EXPECT_EQ(list.GetSingleSel(), 1);
  EXPECT_EQ(Add(list, {"c"}), 2);  // right below the selected row
  int two[] = {0, 2};
  list.SetSelection(two, 2);
  EXPECT_EQ(list.GetSingleSel(), -1);
  EXPECT_EQ(Add(list, {"d"}), 0);  // two selected: top again
  EXPECT_EQ(Lines(), (std::vector<std::string>{"\td\t", "\tb\t", "\ta\t", "\tc\t"}));
}

TEST_F(ColumnLists, ColumnAndRowIndexesOutOfRangeAreRefused) {
  CColumnList list(kList, &dlg, 2, 7);  // sort column out of range: sorted by column 0
  EXPECT_EQ(list.SetColumn(0, 10, 40, 8), 0);
  EXPECT_EQ(list.SetColumn(1, 50, 80, 8), 0);
  Add(list, {"U2", "x"});
  EXPECT_EQ(list.SetColumn(2, 1, 2, 3), -1);  // equal to the count: nothing changes
  EXPECT_EQ(list.SetColumn(-1, 1, 2, 3), -1);
  EXPECT_STREQ(list.GetCell(0, 1), "x");
  EXPECT_EQ(Add(list, {"U1", "y"}), 0);
  EXPECT_EQ(list.GetCell(2, 0), nullptr);
  EXPECT_EQ(list.GetCell(0, 2), nullptr);
  EXPECT_EQ(list.DeleteRow(2), -1);
  EXPECT_EQ(list.DeleteRow(-1), -1);
  EXPECT_EQ(list.FindInColumn("u2", 2, 0), -1);
}

TEST_F(ColumnLists, DeletingSearchingAndClearing) {
  CColumnList list(kList, &dlg, 2, -1);
  list.SetColumn(0, 10, 40, 20);
  list.SetColumn(1, 50, 80, 20);
  for (const char* name : {"C1", "B1", "A1"}) Add(list, {name, "v"});  // each at the top: A1, B1, C1
  Add(list, {"a1", "w"});  // top: a1, A1, B1, C1
  // Case is ignored; the search wraps from the start row round to the top.
  EXPECT_EQ(list.FindInColumn("A1", 0, 0), 0);
  EXPECT_EQ(list.FindInColumn("A1", 0, 2), 0);
  EXPECT_EQ(list.FindInColumn("a1", 0, 1), 1);
  EXPECT_EQ(list.FindInColumn("c1", 0, 99), 3);  // start out of range: from 0
  EXPECT_EQ(list.FindInColumn("D1", 0, 0), -1);
  EXPECT_EQ(list.DeleteRow(1), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"\ta1\t\tw\t", "\tB1\t\tv\t", "\tC1\t\tv\t"}));
  EXPECT_STREQ(list.GetCell(1, 0), "B1");
  list.ClearColumns();
  EXPECT_EQ(list.GetCell(0, 0), nullptr);
  EXPECT_EQ(dlg.GetListCount(kList), 3);  // the list box keeps its lines
}

TEST_F(ColumnLists, ARowLongerThanAnyFixedBufferIsNeitherCutNorOverrun) {
  // Three columns of up to 500 characters: a row of 3 * 502 = 1506 characters.
  CColumnList list(kList, &dlg, 3, -1);
  for (int c = 0; c < 3; ++c) list.SetColumn(c, 10 + 100 * c, 90 + 100 * c, 500);
  std::string a(500, 'a'), b(500, 'b'), c(700, 'c');
  Add(list, {a.c_str(), b.c_str(), c.c_str()});
  std::string expected = "\t" + a + "\t\t" + b + "\t\t" + std::string(499, 'c') + "*\t";
  ASSERT_EQ(expected.size(), 1506u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{expected}));
  EXPECT_EQ(list.RowText(0), expected);
  EXPECT_EQ(std::string(list.GetCell(0, 2)), c);
}

}  // namespace columnlist_test
}  // namespace
