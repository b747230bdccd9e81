// The tab control: items inserted, read, changed and deleted with the
// selection kept on its tab; a click asks TCN_SELCHANGING and reports
// TCN_SELCHANGE, TCM_SETCURSEL does not; the display area.
#include "platform/controls/tests/fixture.h"

namespace {
namespace tab_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class TabTest : public ControlTest {
 protected:
  static LRESULT Insert(HWND tab, int at, const char* text, LPARAM param) {
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>(text);
    item.lParam = param;
    return SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  static std::string ItemText(HWND tab, int i) {
    char buf[64] = "";
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return buf;
  }
  static void ClickTab(HWND tab, int i) {
    RECT r{};
    SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    SendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, Pt((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
};

TEST_F(TabTest, ItemsAndTheSelection) {
  HWND tab = Make(WC_TABCONTROL, "", 0, 10, 10, 300, 200, 7);
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(Insert(tab, 0, "General", 10), 0);
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);  // the first tab is selected
  EXPECT_EQ(Insert(tab, 5, "Output", 20), 1);            // past the end: appended
  EXPECT_EQ(Insert(tab, 0, "Analysis", 30), 0);
  EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ItemText(tab, 0), "Analysis");
  EXPECT_EQ(ItemText(tab, 1), "General");
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);  // still on "General"
  TCITEM item{};
  item.mask = TCIF_PARAM;
  SendMessage(tab, TCM_GETITEM, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.lParam, 20);
  // TCM_SETCURSEL answers the previous selection and notifies nobody.
  EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 2, 0), 1);
  EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 3, 0), -1);
  EXPECT_TRUE(H().notifies.empty());
  // Deleting before the selection keeps it on its tab.
  EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(ItemText(tab, 1), "Output");
  EXPECT_FALSE(SendMessage(tab, TCM_DELETEITEM, 5, 0));
  // Tabs side by side along the top.
  RECT r0{}, r1{};
  SendMessage(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
  SendMessage(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
  EXPECT_EQ(r0.top, 0);
  EXPECT_EQ(r0.bottom, kTabHeight);
  EXPECT_EQ(r1.left, r0.right);
  // The display area below the tabs, and back.
  RECT area{0, 0, 300, 200};
  SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  EXPECT_EQ(area.top, kTabHeight + 2);
  EXPECT_EQ(area.left, 2);
  EXPECT_EQ(area.right, 298);
  SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.bottom, 200);
}

TEST_F(TabTest, AClickAsksThenReportsTheChange) {
  HWND tab = Make(WC_TABCONTROL, "", 0, 10, 10, 300, 200, 7);
  Insert(tab, 0, "One", 0);
  Insert(tab, 1, "Two", 0);
  ClickTab(tab, 1);
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
  using N = std::pair<UINT, std::uintptr_t>;
  EXPECT_EQ(H().notifies, (std::vector<N>{{TCN_SELCHANGING, 7}, {TCN_SELCHANGE, 7}}));
  // Refused: the selection stays.
  H().notifies.clear();
  H().answer = [](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    return msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == TCN_SELCHANGING;
  };
  ClickTab(tab, 0);
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(H().notifies, (std::vector<N>{{TCN_SELCHANGING, 7}}));
  // A click on the selected tab says nothing.
  H().notifies.clear();
  ClickTab(tab, 1);
  EXPECT_TRUE(H().notifies.empty());
}

}  // namespace tab_test
}  // namespace
