// The virtual list box against an owner that answers (or refuses) its
// requests from a model list: which requests it sends, what the page holds,
// the scroll-bar thumb, keyed mode, the string store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace vlist_test {

namespace td = kstv::testdriver;

// The owner's list: item i has the text "item%03d" and the key 1000 + i, so
// that a key is never mistaken for an index.
struct Model {
  int count = 40;
  bool refuseCount = false;
  std::vector<std::string> texts;
  std::vector<UINT> asked;                 // requests, in order
  std::vector<std::pair<UINT, LPARAM>> notices;  // 1724 / 1725 with their item
  void Build() {
    texts.clear();
    for (int i = 0; i < count; ++i) {
      char b[16];
      std::snprintf(b, sizeof b, "item%03d", i);
      texts.push_back(b);
    }
  }
  int IndexOfKey(int key) const { return key - 1000; }
};

Model g_model;

void Give(VListRequest* r, int i) {
  if (i < 0 || i >= g_model.count) {
    r->failed = -1;
    return;
  }
  r->failed = 0;
  r->index = i;
  r->key = 1000 + i;
  r->text = g_model.texts[static_cast<size_t>(i)].c_str();
}

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kVListLineGone || m == kVListEmptied) {
    g_model.notices.emplace_back(m, l);
    return 0;
  }
  if (m >= 1624 && m <= 1636) {
    g_model.asked.push_back(m);
    auto* r = reinterpret_cast<VListRequest*>(l);
    // An owner that keeps no count (keyed mode) knows its items by key.
    int ref = g_model.refuseCount ? g_model.IndexOfKey(r->key) : r->index;
    switch (m) {
      case kVListAskCount:
        if (g_model.refuseCount) {
          r->failed = -1;
        } else {
          r->failed = 0;
          r->index = g_model.count;
        }
        return 0;
      case kVListFirst: Give(r, 0); return 0;
      case kVListLast: Give(r, g_model.count - 1); return 0;
      case kVListNext: Give(r, ref + 1); return 0;
      case kVListPrev: Give(r, ref - 1); return 0;
      case kVListThis: Give(r, ref); return 0;
      case kVListAskText:
        Give(r, ref);
        return 0;
      default:
        r->failed = -1;
        return 0;
    }
  }
  return DefWindowProc(h, m, w, l);
}

class VListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    InitStandardControls();
    g_model = Model{};
    g_model.Build();
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "VListOwner";
    WNDCLASS have{};
    if (!GetClassInfo(nullptr, "VListOwner", &have)) {
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    ASSERT_NE(KstvVList::RegisterClass(nullptr), 0);
    owner_ = CreateWindowEx(0, "VListOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    KstvVList::UnregisterClass();
  }
  HWND Make(DWORD style, int height = 100) {
    HWND c = CreateWindowEx(0, kVListClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 150, height,
                            owner_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(401)), nullptr, nullptr);
    return c;
  }
  static LRESULT S(HWND c, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessage(c, m, w, l); }
  static std::string Line(HWND c, int i) {
    char b[64] = "";
    SendMessage(c, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b));
    return b;
  }
  static int Lines(HWND c) { return static_cast<int>(SendMessage(c, LB_GETCOUNT, 0, 0)); }
  static int Thumb(HWND c) { return GetScrollPos(c, SB_VERT); }
  kstv::testing::TestDir dir;
  HWND owner_ = nullptr;
};

TEST_F(VListTest, ReloadAsksCountThenFillsThePageFromTheFirstItem) {
  HWND c = Make(0);
  ASSERT_NE(c, nullptr);
  int lpp = static_cast<int>(S(c, kVListGetPageLines));
  ASSERT_GE(lpp, 3);
  EXPECT_EQ(S(c, kVListGetCount), -2) << "not initialised yet";
  g_model.asked.clear();
  EXPECT_EQ(S(c, kVListInit), 0);
  EXPECT_EQ(S(c, kVListReload), 0);
  // 1635 at init, 1635 again at reload, first item, then one 1632 per line.
  std::vector<UINT> want = {kVListAskCount, kVListAskCount, kVListFirst};
  for (int i = 1; i < lpp; ++i) want.push_back(kVListNext);
  EXPECT_EQ(g_model.asked, want);
  ASSERT_FALSE(g_model.notices.empty());
  EXPECT_EQ(g_model.notices.front().first, kVListEmptied);
  EXPECT_EQ(S(c, kVListGetCount), 40);
  ASSERT_EQ(Lines(c), lpp);
  for (int i = 0; i < lpp; ++i) EXPECT_EQ(Line(c, i), g_model.texts[static_cast<size_t>(i)]);
  EXPECT_EQ(S(c, LB_GETITEMDATA, 1), 1001) << "the line's data is the item's key";
  EXPECT_EQ(S(c, kVListGetTopItem), 0);
  EXPECT_EQ(S(c, kVListGetCurSel), -1);
  EXPECT_EQ(Thumb(c), 0);
}

TEST_F(VListTest, OwnerRefusingTheCountGivesKeyedMode) {
  g_model.refuseCount = true;
  HWND c = Make(0);
  S(c, kVListInit);
  S(c, kVListReload);
  EXPECT_EQ(S(c, kVListGetCount), -1);
  EXPECT_EQ(Thumb(c), 50);
  int lpp = static_cast<int>(S(c, kVListGetPageLines));
  ASSERT_EQ(Lines(c), lpp);
  // Items are keys now: the top item is the first line's key, and moving
  // to the next item of the last line scrolls one step.
  EXPECT_EQ(S(c, kVListGetTopItem), 1000);
  int lastKey = 1000 + lpp - 1;
  EXPECT_EQ(S(c, kVListSetCurSel, kVListThis, lastKey), 0);
  EXPECT_EQ(S(c, kVListGetCurSel), lastKey);
  g_model.notices.clear();
  EXPECT_EQ(S(c, kVListSetCurSel, kVListNext, lastKey), 0);
  EXPECT_EQ(S(c, kVListGetCurSel), lastKey + 1);
  EXPECT_EQ(S(c, kVListGetTopItem), 1001);
  ASSERT_EQ(g_model.notices.size(), 1u);
  EXPECT_EQ(g_model.notices[0], (std::pair<UINT, LPARAM>{kVListLineGone, 1000}));
  EXPECT_EQ(Thumb(c), 50) << "the thumb stays in the middle";
  // A key far off the page refills from it.
  EXPECT_EQ(S(c, kVListSetCurSel, kVListThis, 1020), 0);
  EXPECT_EQ(S(c, kVListGetCurSel), 1020);
  EXPECT_EQ(Lines(c), lpp);
}

TEST_F(VListTest, MovesScrollThePageAndTheThumbFollowsTop) {
  HWND c = Make(0);
  S(c, kVListInit);
  S(c, kVListReload);
  int lpp = static_cast<int>(S(c, kVListGetPageLines));
  const int total = 40;
  struct Case {
    UINT mode;
    int item;
    int wantCurrent;
    int wantTop;
  };
  // Expected tops: next of the page's last line scrolls one; last shows
  // total - lpp .. total - 1; this of an off-page item refills from it
  // (downward first), first goes back to 0.
  const Case cases[] = {
      {kVListFirst, 0, 0, 0},
      {kVListNext, 0, 1, 0},
      {kVListThis, lpp - 1, lpp - 1, 0},
      {kVListNext, lpp - 1, lpp, 1},
      {kVListPrev, 1, 0, 0},
      {kVListLast, 0, total - 1, total - lpp},
      {kVListThis, 20, 20, 20},
      {kVListPrev, 20, 19, 19},
      {kVListFirst, 0, 0, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(S(c, kVListSetCurSel, k.mode, k.item), 0) << k.mode << " " << k.item;
    EXPECT_EQ(S(c, kVListGetCurSel), k.wantCurrent) << k.mode << " " << k.item;
    EXPECT_EQ(S(c, kVListGetTopItem), k.wantTop) << k.mode << " " << k.item;
    EXPECT_EQ(Line(c, 0), g_model.texts[static_cast<size_t>(k.wantTop)]);
    int top = k.wantTop;
    int thumb = top >= total - lpp ? 100 : top == 0 ? 0 : top * 100 / (total - lpp + 1);
    EXPECT_EQ(Thumb(c), thumb) << "top " << top;
  }
  // Clearing the selection answers -1; a refused item changes nothing.
  EXPECT_EQ(S(c, kVListSetCurSel, kVListThis, -1), -1);
  EXPECT_EQ(S(c, kVListGetCurSel), -1);
  EXPECT_EQ(S(c, kVListSetCurSel, kVListThis, 99), -1);
  EXPECT_EQ(S(c, kVListGetTopItem), 0);
  EXPECT_EQ(S(c, kVListSetCurSel, 7, 3), 0) << "unknown modes do nothing";
}

TEST_F(VListTest, KeysAndTheThumbMoveThePage) {
  HWND c = Make(0);
  S(c, kVListInit);
  S(c, kVListReload);
  int lpp = static_cast<int>(S(c, kVListGetPageLines));
  HWND inner = GetDlgItem(c, kVListInnerId);
  ASSERT_NE(inner, nullptr);
  auto key = [&](UINT vk) { return S(c, WM_VKEYTOITEM, MAKEWPARAM(vk, 0), reinterpret_cast<LPARAM>(inner)); };
  // Without a current item the paging and arrow keys do nothing.
  EXPECT_EQ(key(VK_NEXT), -2);
  EXPECT_EQ(S(c, kVListGetTopItem), 0);
  // Page Down from item 2: the page scrolls until item 2 is the first line,
  // and the last line becomes current.
  S(c, kVListSetCurSel, kVListThis, 2);
  EXPECT_EQ(key(VK_NEXT), -2);
  EXPECT_EQ(S(c, kVListGetTopItem), 2);
  EXPECT_EQ(S(c, kVListGetCurSel), 2 + lpp - 1);
  // Page Up: the old item goes to the last line, line 0 becomes current.
  int old = 2 + lpp - 1;
  EXPECT_EQ(key(VK_PRIOR), -2);
  EXPECT_EQ(S(c, kVListGetTopItem), old - (lpp - 1));
  EXPECT_EQ(S(c, kVListGetCurSel), old - (lpp - 1));
  EXPECT_EQ(key(VK_END), -2);
  EXPECT_EQ(S(c, kVListGetCurSel), 39);
  EXPECT_EQ(key(VK_UP), -2);
  EXPECT_EQ(S(c, kVListGetCurSel), 38);
  EXPECT_EQ(key(VK_HOME), -2);
  EXPECT_EQ(S(c, kVListGetCurSel), 0);
  EXPECT_EQ(key(VK_DOWN), -2);
  EXPECT_EQ(S(c, kVListGetCurSel), 1);
  // Thumb at 50%: the page refills from 50 * (total - lpp + 1) / 100.
  S(c, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
  EXPECT_EQ(S(c, kVListGetTopItem), 50 * (40 - lpp + 1) / 100);
  S(c, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
  EXPECT_EQ(S(c, kVListGetTopItem), 40 - lpp);
  S(c, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(S(c, kVListGetTopItem), 40 - lpp - 1);
  EXPECT_EQ(S(c, kVListPageUp, 0), 1);
  EXPECT_EQ(S(c, kVListGetTopItem), 40 - 2 * lpp - 1);
}

TEST_F(VListTest, TextsOnAndOffThePageAndNullRecords) {
  HWND c = Make(0);
  S(c, kVListInit);
  S(c, kVListReload);
  char buf[64] = "";
  VListRequest r{};
  r.index = 1;
  r.text = buf;
  EXPECT_EQ(S(c, kVListGetText, 0, reinterpret_cast<LPARAM>(&r)), 7);
  EXPECT_STREQ(buf, "item001");
  g_model.asked.clear();
  r.index = 30;
  EXPECT_EQ(S(c, kVListGetText, 0, reinterpret_cast<LPARAM>(&r)), 7);
  EXPECT_STREQ(buf, "item030");
  EXPECT_EQ(g_model.asked, std::vector<UINT>{kVListAskText}) << "an off-page text is asked of the owner";
  r.index = 77;
  EXPECT_EQ(S(c, kVListGetText, 0, reinterpret_cast<LPARAM>(&r)), -1);
  EXPECT_NE(r.failed, 0);
  for (UINT m : {kVListGetText, kVListGetTextLen, kVListGetItemRect, kVListGetItemData, kVListSetItemData})
    EXPECT_EQ(S(c, m, 0, 0), -1) << m;
  r.index = 30;
  EXPECT_EQ(S(c, kVListGetItemRect, 0, reinterpret_cast<LPARAM>(&r)), -1) << "off the page";
}

TEST_F(VListTest, ShortListFillsFromTheFirstItemAndShrinkingAnnouncesLeavingLines) {
  g_model.count = 2;
  g_model.Build();
  HWND c = Make(0);
  S(c, kVListInit);
  S(c, kVListReload);
  EXPECT_EQ(Lines(c), 2);
  EXPECT_EQ(Line(c, 0), "item000");
  EXPECT_FALSE(GetWindowLong(c, GWL_STYLE) & WS_VSCROLL) << "the bar is hidden";

  g_model.count = 40;
  g_model.Build();
  HWND big = Make(kVListNoIntegralHeight, 200);
  S(big, kVListInit);
  S(big, kVListReload);
  int before = Lines(big);
  ASSERT_GE(before, 5);
  g_model.notices.clear();
  RECT r{};
  GetClientRect(big, &r);
  int itemH = static_cast<int>(S(big, kVListGetItemHeight));
  MoveWindow(big, 10, 10, 150, 200 - 3 * itemH, FALSE);
  int after = Lines(big);
  EXPECT_LT(after, before);
  std::vector<std::pair<UINT, LPARAM>> want;
  for (int i = before - 1; i >= after; --i) want.emplace_back(kVListLineGone, i);
  EXPECT_EQ(g_model.notices, want);
}

// The string store answering for a dialog that leaves the requests alone.
class ListDlg : public CDlgBase {
 public:
  ListDlg() : CDlgBase(0) { SetTemplate("VLISTDLG"); }
};

TEST_F(VListTest, StringStoreAnswersAndTypingALetterFindsTheNextItem) {
  static const DlgListEntry entries[] = {{"Apple", 0, 1}, {"banana", 0, 1}, {"Berry", 0, 0},
                                         {"blue", 0, 1},  {"cherry", 0, 1}, {"Bolt", 0, 1}};
  ListDlg dlg;
  td::QueueDialogScript([&](HWND h) {
    ASSERT_EQ(dlg.LoadVListStrings(401, entries, 6, 1), 1);
    EXPECT_EQ(dlg.GetVListCount(401), 5);
    HWND c = GetDlgItem(h, 401);
    EXPECT_EQ(dlg.SelectVListString(401, "CH"), 3);
    char buf[32] = "";
    EXPECT_EQ(dlg.GetVListCurText(401, buf), 0);
    EXPECT_STREQ(buf, "cherry");
    // 'B' searches from the item after the current one ("Bolt"), then
    // wraps to the beginning ("banana").
    HWND inner = GetDlgItem(c, kVListInnerId);
    SendMessage(c, WM_VKEYTOITEM, MAKEWPARAM('B', 0), reinterpret_cast<LPARAM>(inner));
    EXPECT_EQ(SendMessage(c, kVListGetCurSel, 0, 0), 4) << "Bolt";
    SendMessage(c, WM_VKEYTOITEM, MAKEWPARAM('B', 0), reinterpret_cast<LPARAM>(inner));
    EXPECT_EQ(SendMessage(c, kVListGetCurSel, 0, 0), 1) << "banana";
    EXPECT_EQ(dlg.SetVListCurSel(401, 0), 0);
    EXPECT_EQ(SendMessage(c, kVListGetCurSel, 0, 0), 0);
    EXPECT_EQ(dlg.SetVListCurSel(401, -2), -1);
    EXPECT_EQ(dlg.SelectVListString(401, "zz"), -1);
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
}

TEST(VListStringsTest, RequestsOnTheStore) {
  static const DlgListEntry entries[] = {{"a", 0, 1}, {"b", 0, 1}, {"c", 0, 1}, {"d", 0, 1}};
  VListStrings s;
  ASSERT_EQ(s.Load(entries, 4, 0), 0);
  struct Case {
    UINT msg;
    int key;
    int index;
    int wantFailed;
    int wantIndex;
  };
  const Case cases[] = {
      {kVListFirst, 0, 0, 0, 0},    {kVListLast, 0, 0, 0, 3},      {kVListNext, 1, 1, 0, 2},
      {kVListNext, 3, 3, -1, 0},    {kVListPrev, 0, 0, -1, 0},     {kVListThis, 2, 2, 0, 2},
      {kVListThis, 9, 9, -1, 0},    {kVListAskPercent, 0, 0, 0, 0}, {kVListAskPercent, 0, 100, 0, 3},
      {kVListAskPercent, 0, 50, 0, 2}, {kVListAskCount, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    VListRequest r{};
    r.key = c.key;
    r.index = c.index;
    s.Answer(c.msg, &r);
    EXPECT_EQ(r.failed, c.wantFailed) << c.msg << " " << c.key;
    if (!c.wantFailed) {
      EXPECT_EQ(r.index, c.wantIndex) << c.msg << " " << c.key;
    }
  }
  VListStrings empty;
  VListRequest r{};
  empty.Answer(kVListFirst, &r);
  EXPECT_EQ(r.failed, -1);
  EXPECT_EQ(empty.FindPrefix("a", -1), -1);
}

TEST(VListClassTest, RegistrationIsCounted) {
  int base = KstvVList::UseCount();
  ASSERT_NE(KstvVList::RegisterClass(nullptr), 0);
  ASSERT_NE(KstvVList::RegisterClass(nullptr), 0);
  EXPECT_EQ(KstvVList::UseCount(), base + 2);
  KstvVList::UnregisterClass();
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(nullptr, kVListClassName, &wc)) << "still one use";
  KstvVList::UnregisterClass();
  EXPECT_EQ(KstvVList::UseCount(), base);
  if (base == 0) {
    EXPECT_FALSE(GetClassInfo(nullptr, kVListClassName, &wc));
  }
}

}  // namespace vlist_test
}  // namespace
