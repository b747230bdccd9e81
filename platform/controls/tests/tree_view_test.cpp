// The tree view: children filled by the parent when a node is first
// opened, selection by click with its notifications, navigation, hit
// tests, collapsing around the selection, and deletion.
#include "platform/controls/tests/fixture.h"

namespace {
namespace tree_view_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

struct TreeNote {
  UINT code;
  UINT action;
  HTREEITEM oldItem, newItem;
};

class TreeViewTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    H().answer = [this](UINT msg, WPARAM, LPARAM l) -> LRESULT {
      if (msg != WM_NOTIFY) return 0;
      const auto* hdr = reinterpret_cast<const NMHDR*>(l);
      if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK || hdr->code == TVN_KEYDOWN) {
        notes_.push_back({hdr->code, 0, nullptr, nullptr});
        return 0;
      }
      const auto* nm = reinterpret_cast<const NMTREEVIEW*>(l);
      notes_.push_back({hdr->code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem});
      if (hdr->code == TVN_ITEMEXPANDING && onExpanding_) return onExpanding_(nm);
      if (hdr->code == TVN_SELCHANGING) return refuseSelection_;
      return 0;
    };
  }
  static HTREEITEM Add(HWND tv, HTREEITEM parent, const char* text, LPARAM param = 0, int children = -2,
                       HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCT is{};
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = TVIF_TEXT | TVIF_PARAM | (children != -2 ? TVIF_CHILDREN : 0);
    is.item.pszText = const_cast<char*>(text);
    is.item.lParam = param;
    is.item.cChildren = children;
    return reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  }
  static HTREEITEM Next(HWND tv, UINT code, HTREEITEM from = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
  }
  static std::string TextOf(HWND tv, HTREEITEM item) {
    char buf[64] = "";
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  static RECT Rect(HWND tv, HTREEITEM item, bool textOnly) {
    RECT r{};
    std::memcpy(&r, &item, sizeof item);
    EXPECT_TRUE(SendMessage(tv, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  int Count(UINT code) const {
    int n = 0;
    for (const TreeNote& t : notes_) n += t.code == code ? 1 : 0;
    return n;
  }
  // Clicks the button of an item: half an indent left of its content.
  void ClickButton(HWND tv, HTREEITEM item) {
    RECT text = Rect(tv, item, true);
    int indent = static_cast<int>(SendMessage(tv, TVM_GETINDENT, 0, 0));
    TVHITTESTINFO ht{};
    ht.pt = POINT{text.left - indent / 2, (text.top + text.bottom) / 2};
    SendMessage(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht));
    EXPECT_EQ(ht.flags, TVHT_ONITEMBUTTON);
    EXPECT_EQ(ht.hItem, item);
    kstv::testdriver::Click(tv, ht.pt.x, ht.pt.y);
    UpdateAll();
  }

  std::vector<TreeNote> notes_;
  std::function<LRESULT(const NMTREEVIEW*)> onExpanding_;
  LRESULT refuseSelection_ = 0;
};

TEST_F(TreeViewTest, ANodeGetsItsChildrenWhenFirstOpened) {
  HWND tv = Make(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 10, 10, 250, 200, 4);
  // The workspace node says it has children but holds none yet.
  HTREEITEM ws = Add(tv, TVI_ROOT, "amp", 1, 1);
  HTREEITEM empty = Add(tv, TVI_ROOT, "empty", 2, 1);
  int fills = 0;
  onExpanding_ = [&](const NMTREEVIEW* nm) -> LRESULT {
    if (nm->action != TVE_EXPAND || nm->itemNew.lParam != 1) return 0;
    if (Next(tv, TVGN_CHILD, nm->itemNew.hItem)) return 0;  // filled before
    ++fills;
    Add(tv, nm->itemNew.hItem, "amp.sch", 10);
    Add(tv, nm->itemNew.hItem, "amp.net", 11);
    return 0;
  };
  UpdateAll();
  EXPECT_EQ(Next(tv, TVGN_CHILD, ws), nullptr);
  ClickButton(tv, ws);
  EXPECT_EQ(fills, 1);
  ASSERT_NE(Next(tv, TVGN_CHILD, ws), nullptr);
  EXPECT_EQ(TextOf(tv, Next(tv, TVGN_CHILD, ws)), "amp.sch");
  EXPECT_EQ(SendMessage(tv, TVM_GETCOUNT, 0, 0), 4);
  TVITEM it{TVIF_STATE, ws, 0, TVIS_EXPANDED | TVIS_EXPANDEDONCE, nullptr, 0, 0, 0, 0, 0};
  SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.state, TVIS_EXPANDED | TVIS_EXPANDEDONCE);
  EXPECT_EQ(Count(TVN_ITEMEXPANDING), 1);
  EXPECT_EQ(Count(TVN_ITEMEXPANDED), 1);
  // The children show below their node, the next root after them.
  EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, ws), Next(tv, TVGN_CHILD, ws));
  RECT wsRect = Rect(tv, ws, false), childRect = Rect(tv, Next(tv, TVGN_CHILD, ws), true);
  EXPECT_EQ(childRect.top, wsRect.bottom);
  EXPECT_GT(childRect.left, Rect(tv, ws, true).left);
  // Closed and opened again by message: an item opened once is not asked
  // again; the user's click always asks, and the parent sees it is filled.
  notes_.clear();
  EXPECT_TRUE(SendMessage(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(ws)));
  EXPECT_TRUE(SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(ws)));
  EXPECT_EQ(Count(TVN_ITEMEXPANDING), 0);
  ClickButton(tv, ws);  // closes
  ClickButton(tv, ws);  // opens
  EXPECT_EQ(Count(TVN_ITEMEXPANDING), 2);
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(SendMessage(tv, TVM_GETCOUNT, 0, 0), 4);
  // A node whose parent gives nothing loses its button.
  EXPECT_FALSE(SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(empty)));
  it = TVITEM{TVIF_CHILDREN, empty, 0, 0, nullptr, 0, 0, 0, 7, 0};
  SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.cChildren, 0);
  // A parent that refuses the expansion keeps the node closed.
  HTREEITEM locked = Add(tv, TVI_ROOT, "locked", 3, 1);
  onExpanding_ = [](const NMTREEVIEW*) -> LRESULT { return TRUE; };
  EXPECT_FALSE(SendMessage(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(locked)));
  it = TVITEM{TVIF_STATE, locked, 0, TVIS_EXPANDED, nullptr, 0, 0, 0, 0, 0};
  SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.state, 0u);
}

TEST_F(TreeViewTest, AClickSelectsAndNotifiesByMouse) {
  HWND tv = Make(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 10, 10, 250, 200, 4);
  HTREEITEM a = Add(tv, TVI_ROOT, "a");
  HTREEITEM b = Add(tv, TVI_ROOT, "b");
  UpdateAll();
  RECT rb = Rect(tv, b, true);
  kstv::testdriver::Click(tv, rb.left + 2, rb.top + 2);
  UpdateAll();
  EXPECT_EQ(Next(tv, TVGN_CARET), b);
  ASSERT_EQ(Count(TVN_SELCHANGED), 1);
  for (const TreeNote& n : notes_)
    if (n.code == TVN_SELCHANGED) {
      EXPECT_EQ(n.action, TVC_BYMOUSE);
      EXPECT_EQ(n.oldItem, nullptr);
      EXPECT_EQ(n.newItem, b);
    }
  EXPECT_EQ(Count(NM_CLICK), 1);
  // The keyboard moves the selection, and a refusing parent keeps it.
  kstv::testdriver::SendKey(tv, VK_UP, 0);
  UpdateAll();
  EXPECT_EQ(Next(tv, TVGN_CARET), a);
  refuseSelection_ = TRUE;
  EXPECT_FALSE(SendMessage(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b)));
  EXPECT_EQ(Next(tv, TVGN_CARET), a);
  // A click to the right of the rows' texts but on a row still selects it;
  // below the rows nothing is hit.
  TVHITTESTINFO ht{};
  ht.pt = POINT{200, rb.top + 2};
  SendMessage(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht));
  EXPECT_EQ(ht.flags, TVHT_ONITEMRIGHT);
  ht.pt = POINT{10, 150};
  EXPECT_EQ(SendMessage(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 0);
  EXPECT_EQ(ht.flags, TVHT_NOWHERE);
}

TEST_F(TreeViewTest, NavigationItemDataCollapseAndDelete) {
  HWND tv = Make(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_HASLINES, 10, 10, 250, 200, 4);
  HTREEITEM root = Add(tv, TVI_ROOT, "design");
  HTREEITEM c = Add(tv, root, "c", 30, -2, TVI_SORT);
  HTREEITEM a = Add(tv, root, "A", 10, -2, TVI_SORT);
  HTREEITEM b = Add(tv, root, "b", 20, -2, TVI_SORT);
  HTREEITEM first = Add(tv, root, "first", 0, -2, TVI_FIRST);
  // Sorted insertion ignores case; TVI_FIRST goes in front.
  EXPECT_EQ(Next(tv, TVGN_CHILD, root), first);
  EXPECT_EQ(Next(tv, TVGN_NEXT, first), a);
  EXPECT_EQ(Next(tv, TVGN_NEXT, a), b);
  EXPECT_EQ(Next(tv, TVGN_NEXT, b), c);
  EXPECT_EQ(Next(tv, TVGN_NEXT, c), nullptr);
  EXPECT_EQ(Next(tv, TVGN_PREVIOUS, a), first);
  EXPECT_EQ(Next(tv, TVGN_PARENT, a), root);
  EXPECT_EQ(Next(tv, TVGN_PARENT, root), nullptr);
  EXPECT_EQ(Next(tv, TVGN_ROOT), root);
  // Item data and bold text kept as set.
  TVITEM set{TVIF_STATE | TVIF_PARAM, b, TVIS_BOLD, TVIS_BOLD, nullptr, 0, 0, 0, 0, 99};
  EXPECT_TRUE(SendMessage(tv, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set)));
  TVITEM got{TVIF_STATE | TVIF_PARAM, b, 0, 0xFFFF, nullptr, 0, 0, 0, 0, 0};
  SendMessage(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.state & TVIS_BOLD, TVIS_BOLD);
  EXPECT_EQ(got.lParam, 99);
  // Selecting a hidden child opens its parent; closing the parent moves
  // the selection up to it.
  EXPECT_TRUE(SendMessage(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b)));
  EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, root), first);
  EXPECT_TRUE(SendMessage(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root)));
  EXPECT_EQ(Next(tv, TVGN_CARET), root);
  EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, root), nullptr);
  // Deleting a node deletes and reports its children; its handles are
  // refused afterwards.
  notes_.clear();
  EXPECT_TRUE(SendMessage(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root)));
  EXPECT_EQ(Count(TVN_DELETEITEM), 5);
  EXPECT_EQ(SendMessage(tv, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Next(tv, TVGN_CARET), nullptr);
  EXPECT_FALSE(SendMessage(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  EXPECT_FALSE(SendMessage(tv, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set)));
  EXPECT_EQ(Next(tv, TVGN_CHILD, a), nullptr);
}

}  // namespace tree_view_test
}  // namespace

namespace {
namespace tree_view_test {

// Images, overlays and bold labels as drawn: the overlay's corner over the
// item's image, the selected image for the selected item, and a bold label
// whose rectangle is as wide as its drawn text.
TEST_F(TreeViewTest, ImagesOverlaysAndBoldLabelsAsDrawn) {
  HWND tv = Make(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 10, 10, 250, 150, 4);
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 200, 0), blue = RGB(0, 0, 255), magenta = RGB(255, 0, 255);
  // Three 16 x 16 images: red, green, and an overlay with a blue 4 x 4
  // bottom-left corner on a transparent (magenta) ground.
  std::vector<std::uint32_t> bits(48 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x) {
      COLORREF c = x < 16 ? red : x < 32 ? green : (x < 36 && y >= 12 ? blue : magenta);
      bits[static_cast<std::size_t>(y * 48 + x)] = static_cast<std::uint32_t>(GetBValue(c)) |
                                                   (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
                                                   (static_cast<std::uint32_t>(GetRValue(c)) << 16);
    }
  HBITMAP strip = CreateBitmap(48, 16, 1, 32, bits.data());
  HIMAGELIST il = ImageList_Create(16, 16, ILC_MASK, 3, 1);
  ASSERT_EQ(ImageList_AddMasked(il, strip, magenta), 0);
  ASSERT_TRUE(ImageList_SetOverlayImage(il, 2, 1));
  SendMessage(tv, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(il));
  TVINSERTSTRUCT is{};
  is.hParent = TVI_ROOT;
  is.hInsertAfter = TVI_LAST;
  is.item = TVITEM{TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE, nullptr, INDEXTOOVERLAYMASK(1) | TVIS_BOLD,
                   TVIS_OVERLAYMASK | TVIS_BOLD, const_cast<char*>("Overlaid and bold"), 0, 0, 1, 0, 0};
  HTREEITEM a = reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  is.item = TVITEM{TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, 0, 0, const_cast<char*>("Overlaid and bold"), 0, 0, 1, 0, 0};
  HTREEITEM b = reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  SendMessage(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b));
  UpdateAll();
  RECT ra = Rect(tv, a, true), rb = Rect(tv, b, true);
  // The image sits just left of the label (16 pixels and a gap of 3), one
  // pixel below the row's top.
  int imageLeft = ra.left - 3 - 16;
  HDC dc = GetDC(tv);
  EXPECT_EQ(GetPixel(dc, imageLeft + 8, ra.top + 1 + 4), red);            // item a: its image
  EXPECT_EQ(GetPixel(dc, imageLeft + 1, ra.top + 1 + 14), blue);          // with the overlay's corner
  EXPECT_EQ(GetPixel(dc, imageLeft + 8, rb.top + 1 + 4), green);          // item b selected: its selected image
  EXPECT_EQ(GetPixel(dc, imageLeft + 1, rb.top + 1 + 14), green);         // and no overlay
  // Bold text is wider, and so is its label rectangle; its last text pixel
  // lies inside it.
  EXPECT_GT(ra.right - ra.left, rb.right - rb.left);
  int lastInk = -1;
  for (int x = ra.left; x < ra.right + 20; ++x)
    for (int y = ra.top; y < ra.bottom; ++y)
      if (GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT)) lastInk = x;
  ReleaseDC(tv, dc);
  EXPECT_GT(lastInk, 0);
  EXPECT_LT(lastInk, ra.right);
  DestroyWindow(tv);
  ImageList_Destroy(il);
  DeleteObject(strip);
}

}  // namespace tree_view_test
}  // namespace
