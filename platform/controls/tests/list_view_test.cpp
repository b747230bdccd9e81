// The report list view: sorted insertion, clicks that select and notify,
// header clicks and divider drags, item states, hit tests and scrolling by
// rows, owner-drawn rows, and image overlays as they reach the pixels of a
// PNG capture (read back with Python's PIL).
#include <cstdio>
#include <sstream>

#include "platform/controls/tests/fixture.h"
#include "platform/testing/tools.h"

namespace {
namespace list_view_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

// The list view notifications the host saw, with their records.
struct ListNote {
  UINT code;
  int item;
  int sub;
  UINT newState, oldState;
};

class ListViewTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    H().answer = [this](UINT msg, WPARAM, LPARAM l) -> LRESULT {
      if (msg != WM_NOTIFY) return 0;
      const auto* hdr = reinterpret_cast<const NMHDR*>(l);
      if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
        const auto* a = reinterpret_cast<const NMITEMACTIVATE*>(l);
        notes_.push_back({hdr->code, a->iItem, a->iSubItem, 0, 0});
      } else {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(l);
        notes_.push_back({hdr->code, nm->iItem, nm->iSubItem, nm->uNewState, nm->uOldState});
      }
      return 0;
    };
  }

  HWND MakeReport(DWORD extra = 0) {
    HWND lv = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | extra, 10, 10, 300,
                   200, 5);
    const char* titles[] = {"CheckPoints", "Creation Date, Time", "Description"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMN col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      col.fmt = LVCFMT_LEFT;
      col.cx = 80;
      col.pszText = const_cast<char*>(titles[c]);
      EXPECT_EQ(SendMessage(lv, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)), c);
    }
    return lv;
  }
  static int Insert(HWND lv, const char* text, int at = 0, LPARAM param = 0) {
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = const_cast<char*>(text);
    it.lParam = param;
    return static_cast<int>(SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
  }
  static void SetSub(HWND lv, int i, int sub, const char* text) {
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = const_cast<char*>(text);
    SendMessage(lv, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
  static std::string ItemText(HWND lv, int i, int sub = 0) {
    char buf[128] = "";
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessage(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  static RECT ItemRect(HWND lv, int i, int code) {
    RECT r{code, 0, 0, 0};
    EXPECT_TRUE(SendMessage(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const ListNote& n : notes_) out.push_back(n.code);
    return out;
  }
  const ListNote* Find(UINT code) const {
    for (const ListNote& n : notes_)
      if (n.code == code) return &n;
    return nullptr;
  }
  std::vector<ListNote> notes_;
};

TEST_F(ListViewTest, SortedReportOrdersRowsByFirstText) {
  HWND lv = MakeReport(LVS_SORTASCENDING);
  // Numbers written "%3d" (blank-padded) sort in number order as texts.
  char text[8];
  for (int n : {120, 7, 45}) {
    std::snprintf(text, sizeof text, "%3d", n);
    int at = Insert(lv, text, 0, n);
    SetSub(lv, at, 2, (std::string("CheckPoint ") + std::to_string(n)).c_str());
  }
  ASSERT_EQ(SendMessage(lv, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ItemText(lv, 0), "  7");
  EXPECT_EQ(ItemText(lv, 1), " 45");
  EXPECT_EQ(ItemText(lv, 2), "120");
  // The insertion answered the sorted place, so the row's other texts went
  // with it.
  EXPECT_EQ(ItemText(lv, 0, 2), "CheckPoint 7");
  EXPECT_EQ(ItemText(lv, 2, 2), "CheckPoint 120");
  // Letters sort without regard to case; equal texts keep their order.
  HWND words = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SORTASCENDING, 10, 220, 200, 60, 6);
  for (const char* w : {"beta", "Alpha", "alpha", "Gamma"}) Insert(words, w);
  EXPECT_EQ(ItemText(words, 0), "Alpha");
  EXPECT_EQ(ItemText(words, 1), "alpha");
  EXPECT_EQ(ItemText(words, 2), "beta");
  EXPECT_EQ(ItemText(words, 3), "Gamma");
  // Without a sort style the index given is kept (past the end appends).
  HWND plain = Make(WC_LISTVIEW, "", LVS_REPORT, 220, 220, 100, 60, 7);
  EXPECT_EQ(Insert(plain, "b", 0), 0);
  EXPECT_EQ(Insert(plain, "a", 9), 1);
  EXPECT_EQ(Insert(plain, "c", 0), 0);
  EXPECT_EQ(ItemText(plain, 1), "b");
}

TEST_F(ListViewTest, AClickSelectsOneRowAndNotifies) {
  HWND lv = MakeReport(LVS_SORTASCENDING);
  for (const char* t : {"  1", "  2", "  3"}) Insert(lv, t);
  UpdateAll();
  RECT r1 = ItemRect(lv, 1, LVIR_LABEL);
  notes_.clear();
  kstv::testdriver::Click(lv, r1.left + 4, (r1.top + r1.bottom) / 2);
  UpdateAll();
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
  ASSERT_NE(Find(NM_CLICK), nullptr);
  EXPECT_EQ(Find(NM_CLICK)->item, 1);
  EXPECT_EQ(Find(LVN_ITEMCHANGED)->newState, LVIS_SELECTED | LVIS_FOCUSED);
  // Single selection: a click on row 2 takes the selection from row 1.
  RECT r2 = ItemRect(lv, 2, LVIR_LABEL);
  kstv::testdriver::Click(lv, r2.left + 4, r2.top + 2);
  UpdateAll();
  EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
  // A click below the rows clears the selection and says so (item -1).
  notes_.clear();
  kstv::testdriver::Click(lv, 20, 180);
  UpdateAll();
  EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  ASSERT_NE(Find(NM_CLICK), nullptr);
  EXPECT_EQ(Find(NM_CLICK)->item, -1);
  // A parent that answers LVN_ITEMCHANGING with TRUE keeps the state.
  H().answer = [](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    return msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == LVN_ITEMCHANGING;
  };
  LVITEM st{};
  st.state = LVIS_SELECTED;
  st.stateMask = LVIS_SELECTED;
  SendMessage(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
}

TEST_F(ListViewTest, HeaderClickNotifiesAndDividerDragResizes) {
  HWND lv = MakeReport();
  Insert(lv, "row");
  UpdateAll();
  // The header is one text line plus a margin high; column 1 spans 80..160.
  notes_.clear();
  kstv::testdriver::Click(lv, 120, 5);
  UpdateAll();
  ASSERT_NE(Find(LVN_COLUMNCLICK), nullptr);
  EXPECT_EQ(Find(LVN_COLUMNCLICK)->sub, 1);
  EXPECT_EQ(Find(LVN_COLUMNCLICK)->item, -1);
  // Dragging the divider between columns 0 and 1 (at x 80) by 25 pixels.
  notes_.clear();
  kstv::testdriver::MouseDown(lv, kstv::testdriver::MouseButton::Left, 80, 5);
  UpdateAll();
  kstv::testdriver::MouseMove(lv, 105, 5, MK_LBUTTON);
  kstv::testdriver::MouseUp(lv, kstv::testdriver::MouseButton::Left, 105, 5);
  UpdateAll();
  EXPECT_EQ(SendMessage(lv, LVM_GETCOLUMNWIDTH, 0, 0), 105);
  EXPECT_EQ(SendMessage(lv, LVM_GETCOLUMNWIDTH, 1, 0), 80);
  EXPECT_EQ(Find(LVN_COLUMNCLICK), nullptr);  // a drag is not a click
  // With LVS_NOSORTHEADER the header does not act as buttons.
  HWND quiet = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_NOSORTHEADER, 10, 220, 200, 60, 6);
  LVCOLUMN col{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<char*>("A"), 0, 0};
  SendMessage(quiet, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  kstv::testdriver::Click(quiet, 40, 5);
  UpdateAll();
  EXPECT_EQ(Find(LVN_COLUMNCLICK), nullptr);
}

TEST_F(ListViewTest, RowsPagesHitTestsAndScrolling) {
  HWND lv = MakeReport();
  for (int i = 0; i < 40; ++i) Insert(lv, std::to_string(i).c_str(), i, i * 10);
  RECT r0 = ItemRect(lv, 0, LVIR_BOUNDS);
  RECT r1 = ItemRect(lv, 1, LVIR_BOUNDS);
  int rowH = r1.top - r0.top;
  ASSERT_GT(rowH, 8);
  EXPECT_EQ(r0.left, 0);
  EXPECT_EQ(r0.right, 240);  // three columns of 80
  RECT client{};
  GetClientRect(lv, &client);
  // A page is the rows that fit whole below the header.
  int per = static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  EXPECT_EQ(per, (client.bottom - r0.top) / rowH);
  // Hit tests: the label of row 3; column 2 of it (subitem test); nothing
  // to the right of column 0 without full-row selection.
  LVHITTESTINFO ht{};
  ht.pt = POINT{10, r0.top + 3 * rowH + 2};
  EXPECT_EQ(SendMessage(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 3);
  EXPECT_EQ(ht.flags, LVHT_ONITEMLABEL);
  ht.pt.x = 200;
  EXPECT_EQ(SendMessage(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1);
  EXPECT_EQ(ht.flags, LVHT_NOWHERE);
  SendMessage(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  EXPECT_EQ(SendMessage(lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 3);
  EXPECT_EQ(ht.iSubItem, 2);
  ht.pt = POINT{10, 2};
  EXPECT_EQ(SendMessage(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1);
  EXPECT_EQ(ht.flags, LVHT_ABOVE);
  // Making row 30 visible scrolls it to the bottom of the page.
  EXPECT_TRUE(SendMessage(lv, LVM_ENSUREVISIBLE, 30, FALSE));
  EXPECT_EQ(SendMessage(lv, LVM_GETTOPINDEX, 0, 0), 30 - per + 1);
  RECT r30 = ItemRect(lv, 30, LVIR_BOUNDS);
  EXPECT_EQ(r30.top, r0.top + (per - 1) * rowH);
  SendMessage(lv, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(lv, LVM_GETTOPINDEX, 0, 0), 0);
  SendMessage(lv, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessage(lv, LVM_GETTOPINDEX, 0, 0), 40 - per);
  // Finding and deleting rows.
  LVFINDINFO fi{LVFI_PARAM, nullptr, 250, {0, 0}, 0};
  EXPECT_EQ(SendMessage(lv, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 25);
  fi = LVFINDINFO{LVFI_STRING, "7", 0, {0, 0}, 0};
  EXPECT_EQ(SendMessage(lv, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 7);
  fi = LVFINDINFO{LVFI_PARTIAL | LVFI_WRAP, "3", 0, {0, 0}, 0};
  EXPECT_EQ(SendMessage(lv, LVM_FINDITEM, 35, reinterpret_cast<LPARAM>(&fi)), 36);
  EXPECT_EQ(SendMessage(lv, LVM_FINDITEM, 39, reinterpret_cast<LPARAM>(&fi)), 3);
  notes_.clear();
  EXPECT_TRUE(SendMessage(lv, LVM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessage(lv, LVM_DELETEITEM, 39, 0));
  EXPECT_EQ(ItemText(lv, 0), "1");
  ASSERT_NE(Find(LVN_DELETEITEM), nullptr);
  EXPECT_EQ(Find(LVN_DELETEITEM)->item, 0);
  EXPECT_TRUE(SendMessage(lv, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMCOUNT, 0, 0), 0);
  // Bad indexes are refused, not used.
  char buf[8] = "x";
  LVITEM it{LVIF_TEXT, 5, 0, 0, 0, buf, 8, 0, 0, 0};
  EXPECT_FALSE(SendMessage(lv, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(SendMessage(lv, LVM_GETITEMSTATE, 3, LVIS_SELECTED), 0);
}

TEST_F(ListViewTest, OwnerDrawnRowsAskTheParentForEachVisibleRow) {
  HWND lv = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_OWNERDRAWFIXED, 10, 10, 200, 100, 8);
  LVCOLUMN col{LVCF_WIDTH, 0, 150, nullptr, 0, 0};
  SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  H().measureHeight = 30;  // the parent's row height
  for (int i = 0; i < 10; ++i) Insert(lv, "r", i, 100 + i);
  UpdateAll();
  H().draws.clear();
  InvalidateRect(lv, nullptr, TRUE);
  UpdateAll();
  // 100 pixels less the header leave room for two whole rows and a part.
  ASSERT_GE(H().draws.size(), 3u);
  const DRAWITEMSTRUCT& d = H().draws[1];
  EXPECT_EQ(d.CtlType, ODT_LISTVIEW);
  EXPECT_EQ(d.CtlID, 8u);
  EXPECT_EQ(d.itemID, 1u);
  EXPECT_EQ(d.itemData, 101u);
  EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 30);
  EXPECT_LE(H().draws.size(), 4u);
}

// A bitmap strip of solid squares of the given colours, size x size each.
HBITMAP Strip(const std::vector<COLORREF>& colors, int size) {
  std::vector<std::uint32_t> bits(colors.size() * static_cast<std::size_t>(size * size));
  int w = static_cast<int>(colors.size()) * size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = colors[static_cast<std::size_t>(x / size)];
      bits[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint32_t>(GetBValue(c)) |
                                                  (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
                                                  (static_cast<std::uint32_t>(GetRValue(c)) << 16);
    }
  return CreateBitmap(w, size, 1, 32, bits.data());
}

TEST_F(ListViewTest, ImageListsCountCutAndRefuseBadHandles) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1);
  ASSERT_NE(il, nullptr);
  HBITMAP strip = Strip({RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 255)}, 16);
  EXPECT_EQ(ImageList_AddMasked(il, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(il), 3);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_TRUE(ImageList_SetOverlayImage(il, 1, 1));
  EXPECT_FALSE(ImageList_SetOverlayImage(il, 1, 16));  // overlays are 1 to 15
  EXPECT_TRUE(ImageList_Remove(il, 0));
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  // Drawn into a memory bitmap: the masked (magenta) image leaves the
  // background alone, the green one covers it.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = Strip({RGB(10, 20, 30)}, 16);
  HGDIOBJ old = SelectObject(dc, target);
  EXPECT_TRUE(ImageList_Draw(il, 1, dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(10, 20, 30));
  EXPECT_TRUE(ImageList_Draw(il, 0, dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 255, 0));
  EXPECT_FALSE(ImageList_Draw(il, 2, dc, 0, 0, ILD_NORMAL));
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  DeleteObject(strip);
  EXPECT_TRUE(ImageList_Destroy(il));
  // A destroyed or made-up handle is refused.
  EXPECT_FALSE(ImageList_Destroy(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  EXPECT_EQ(ImageList_Create(0, 16, 0, 1, 1), nullptr);
}

TEST_F(ListViewTest, OverlayImagesReachThePixelsOfTheCapture) {
  const std::string python = "/usr/bin/python3";
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  // Image 0 red with a magenta (transparent) border; image 1 the overlay:
  // transparent but for a blue 4 x 4 corner at the bottom left.
  HIMAGELIST il = ImageList_Create(16, 16, ILC_MASK, 2, 1);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), magenta = RGB(255, 0, 255);
  std::vector<std::uint32_t> bits(32 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      COLORREF c = magenta;
      if (x < 16 && x >= 2 && x < 14 && y >= 2 && y < 14) c = red;
      if (x >= 16 && x < 20 && y >= 12) c = blue;
      bits[static_cast<std::size_t>(y * 32 + x)] = static_cast<std::uint32_t>(GetBValue(c)) |
                                                   (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
                                                   (static_cast<std::uint32_t>(GetRValue(c)) << 16);
    }
  HBITMAP strip = CreateBitmap(32, 16, 1, 32, bits.data());
  ASSERT_EQ(ImageList_AddMasked(il, strip, magenta), 0);
  ASSERT_TRUE(ImageList_SetOverlayImage(il, 1, 1));
  HWND lv = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_NOCOLUMNHEADER, 20, 30, 200, 100, 9);
  SendMessage(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
  LVCOLUMN col{LVCF_WIDTH, 0, 150, nullptr, 0, 0};
  SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  LVITEM it{LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, 0, 0, INDEXTOOVERLAYMASK(1), LVIS_OVERLAYMASK,
            const_cast<char*>("with overlay"), 0, 0, 0, 0};
  SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  it = LVITEM{LVIF_TEXT | LVIF_IMAGE, 1, 0, 0, 0, const_cast<char*>("plain"), 0, 0, 0, 0};
  SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  UpdateAll();
  RECT icon0 = ItemRect(lv, 0, LVIR_ICON), icon1 = ItemRect(lv, 1, LVIR_ICON);
  // The icon of row r is drawn one pixel below the row's top; the list's
  // client area starts inside its window at (20, 30) of the host.
  auto hostPoint = [&](const RECT& icon, int x, int y) {
    POINT p{icon.left + x, icon.top + 1 + y};
    ClientToScreen(lv, &p);
    ScreenToClient(host_, &p);
    return p;
  };
  struct Probe {
    POINT at;
    COLORREF want;
    const char* what;
  } probes[] = {
      {hostPoint(icon0, 8, 8), red, "image centre"},
      {hostPoint(icon0, 3, 13), blue, "overlay corner over the image"},
      {hostPoint(icon0, 1, 15), blue, "overlay corner over the transparent border"},
      {hostPoint(icon0, 15, 15), RGB(255, 255, 255), "transparent corner shows the list"},
      {hostPoint(icon1, 3, 13), red, "no overlay on the second row"},
  };
  std::string png = dir_.host("work/overlay.png");
  ASSERT_TRUE(SaveWindowPng(host_, png.c_str()));
  std::string script = "from PIL import Image\nimport sys\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                       "for a in sys.argv[2:]:\n  x, y = map(int, a.split(','))\n  print('%d %d %d' % im.getpixel((x, y)))\n";
  std::vector<std::string> argv{python, "-c", script, png};
  for (const Probe& p : probes) argv.push_back(std::to_string(p.at.x) + "," + std::to_string(p.at.y));
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture(argv, &out), 0) << out;
  std::istringstream in(out);
  for (const Probe& p : probes) {
    int r = -1, g = -1, b = -1;
    in >> r >> g >> b;
    EXPECT_EQ(RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)), p.want) << p.what;
  }
  DestroyWindow(lv);
  ImageList_Destroy(il);
  DeleteObject(strip);
}

}  // namespace list_view_test
}  // namespace
