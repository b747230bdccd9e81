// The control wrappers: the check list box (checks by style, disabled
// rows, its parent told of a user's change, its boxes drawn through the
// reflected owner-draw messages), and the list, tree, rich edit and image
// list wrappers over their controls.
#include <cstring>

#include "platform/framework/common_controls.h"
#include "platform/framework/tests/fixture.h"

namespace {
namespace common_controls_test {

using kstv::fwtest::FrameworkTest;

constexpr UINT kListId = 300;

// A plain framework window that holds the controls and records the check
// list's notices.
class Holder : public CWnd {
 public:
  std::vector<int> changes;  // the current selection at each CLBN_CHKCHANGE
  CCheckListBox* list = nullptr;
  void OnCheckChange() { changes.push_back(list ? list->GetCurSel() : -2); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Holder, CWnd)
  ON_CONTROL(CLBN_CHKCHANGE, kListId, OnCheckChange)
END_MESSAGE_MAP()

class ControlWrappers : public FrameworkTest {
 protected:
  void MakeHolder() {
    Start();
    ASSERT_TRUE(holder.CreateEx(0, AfxRegisterWndClass(0), "holder", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                app->m_pMainWnd->m_hWnd, nullptr));
  }
  Holder holder;
};

TEST_F(ControlWrappers, CheckListBoxChecksByStyleAndTellsItsParent) {
  MakeHolder();
  CCheckListBox list;
  holder.list = &list;
  ASSERT_FALSE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(10, 10, 210, 150), &holder, kListId));  // not owner-drawn
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                          CRect(10, 10, 210, 150), &holder, kListId));
  list.SetCheckStyle(BS_AUTO3STATE);
  for (const char* s : {"Schematics", "Libraries", "Simulation Output"}) list.AddString(s);
  list.SetItemData(0, 1234);
  list.SetCheck(0, 2);
  list.Enable(1, FALSE);
  EXPECT_EQ(list.GetCheck(0), 2);
  EXPECT_EQ(list.GetItemData(0), 1234u);  // the caller's data beside the check
  EXPECT_FALSE(list.IsEnabled(1));
  EXPECT_TRUE(list.IsEnabled(2));
  EXPECT_EQ(list.GetCheck(7), -1);
  EXPECT_GE(list.GetItemHeight(0), 15);  // room for the 13-pixel box
  kstv::testdriver::RunUntilIdle();

  // Drawn: the indeterminate box of row 0 shows its tick in the shadow
  // colour; row 2's empty box shows the window colour there. The tick
  // starts 3 pixels right and 5 down from the box's corner, which sits
  // 3 pixels in from the row's left and is centred in its height.
  auto tickPixel = [&](int row) {
    RECT r{};
    list.GetItemRect(row, &r);
    int top = r.top + (r.bottom - r.top - 13) / 2;
    HDC dc = GetDC(list.m_hWnd);
    COLORREF c = GetPixel(dc, r.left + 3 + 3, top + 5);
    ReleaseDC(list.m_hWnd, dc);
    return c;
  };
  EXPECT_EQ(tickPixel(0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(tickPixel(2), GetSysColor(COLOR_WINDOW));

  // Clicks: in row 0's box the three states go round (2 -> 0) and the
  // parent hears of it with the row already selected; row 1 is disabled
  // and takes nothing; a click on row 2's text selects without checking.
  auto clickRow = [&](int row, int x) {
    RECT r{};
    list.GetItemRect(row, &r);
    kstv::testdriver::Click(list.m_hWnd, x, (r.top + r.bottom) / 2);
    kstv::testdriver::RunUntilIdle();
  };
  clickRow(0, 8);
  EXPECT_EQ(list.GetCheck(0), 0);
  clickRow(0, 8);
  EXPECT_EQ(list.GetCheck(0), 1);
  EXPECT_EQ(tickPixel(0), GetSysColor(COLOR_WINDOWTEXT));
  ASSERT_EQ(holder.changes.size(), 2u);
  clickRow(1, 8);
  EXPECT_EQ(list.GetCheck(1), 0);
  EXPECT_EQ(list.GetCurSel(), 0);
  EXPECT_EQ(holder.changes.size(), 2u);
  clickRow(2, 100);
  EXPECT_EQ(list.GetCheck(2), 0);
  EXPECT_EQ(list.GetCurSel(), 2);
  // Space toggles the selected row.
  kstv::testdriver::SendKey(list.m_hWnd, VK_SPACE, ' ');
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(list.GetCheck(2), 1);
  EXPECT_EQ(holder.changes.size(), 3u);
  // A two-state list takes no indeterminate check.
  list.SetCheckStyle(BS_AUTOCHECKBOX);
  list.SetCheck(2, 2);
  EXPECT_EQ(list.GetCheck(2), 1);
  list.DestroyWindow();
}

TEST_F(ControlWrappers, ListTreeRichEditAndImageListWrappers) {
  MakeHolder();
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_MASK, 1, 1));
  EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), &images);
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SORTASCENDING,
                          CRect(0, 0, 300, 120), &holder, 301));
  EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
  EXPECT_EQ(list.InsertColumn(0, "CheckPoints", LVCFMT_LEFT, 60), 0);
  EXPECT_EQ(list.InsertColumn(1, "Description", LVCFMT_LEFT, 200), 1);
  EXPECT_EQ(list.InsertItem(0, "120", 0), 0);
  EXPECT_EQ(list.InsertItem(0, "  7", 0), 0);
  EXPECT_EQ(list.InsertItem(0, " 45", 0), 1);
  EXPECT_TRUE(list.SetItemText(1, 1, "CheckPoint 45 for C:\\d\\amp.sch"));
  EXPECT_STREQ(list.GetItemText(1, 1), "CheckPoint 45 for C:\\d\\amp.sch");
  EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  RECT r{};
  EXPECT_TRUE(list.GetItemRect(1, &r, LVIR_BOUNDS));
  UINT flags = 0;
  EXPECT_EQ(list.HitTest(CPoint(5, (r.top + r.bottom) / 2), &flags), 1);
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemCount(), 2);

  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 130, 300, 260), &holder, 302));
  HTREEITEM root = tree.InsertItem("amp");
  HTREEITEM child = tree.InsertItem("amp.sch", 0, 1, root);
  EXPECT_TRUE(tree.SetItemData(child, 77));
  EXPECT_EQ(tree.GetChildItem(root), child);
  EXPECT_EQ(tree.GetParentItem(child), root);
  EXPECT_STREQ(tree.GetItemText(child), "amp.sch");
  EXPECT_EQ(tree.GetItemData(child), 77u);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  EXPECT_FALSE(tree.ItemHasChildren(child));
  EXPECT_TRUE(tree.SelectItem(child));
  EXPECT_EQ(tree.GetSelectedItem(), child);
  EXPECT_NE(tree.GetItemState(root, TVIS_EXPANDED), 0u);  // selecting the child opened its parent
  EXPECT_EQ(tree.GetCount(), 2u);

  CRichEditCtrl edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 100), &holder, 303));
  edit.SetWindowText("find the word here");
  FINDTEXTEX ft{{0, -1}, "word", {0, 0}};
  EXPECT_EQ(edit.FindText(FR_DOWN, &ft), 9);
  edit.SetSel(9, 13);
  EXPECT_STREQ(edit.GetSelText(), "word");
  CString range;
  EXPECT_EQ(edit.GetTextRange(0, 4, range), 4);
  EXPECT_STREQ(range, "find");
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_SIZE | CFM_FACE;
  cf.yHeight = 240;
  std::strcpy(cf.szFaceName, "Liberation Sans");
  EXPECT_TRUE(edit.SetDefaultCharFormat(cf));
  CHARFORMAT back{};
  edit.GetDefaultCharFormat(back);
  EXPECT_EQ(back.yHeight, 240);
  CPoint p = edit.GetCharPos(5);
  EXPECT_EQ(edit.CharFromPos(CPoint(p.x + 1, p.y + 1)), 5);
  edit.ReplaceSel("term", TRUE);
  EXPECT_TRUE(edit.CanUndo());
  EXPECT_TRUE(edit.Undo());
  EXPECT_EQ(edit.GetTextLength(), 18);
  list.DestroyWindow();
  tree.DestroyWindow();
  edit.DestroyWindow();
  EXPECT_TRUE(images.DeleteImageList());
  EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), nullptr);
}

}  // namespace common_controls_test
}  // namespace
