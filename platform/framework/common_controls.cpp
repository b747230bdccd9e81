// CImageList, CListCtrl, CTreeCtrl, CRichEditCtrl and CCheckListBox:
// message calls on the controls, and the check list's rows, drawing and
// clicks.
#include "platform/framework/common_controls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/gdiobj.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"

namespace {

// Maps native image list handles to the CImageList objects that hold them. Attach adds a pair and
// Detach removes it, which lets a raw handle returned by a control be turned back into its object.
// As a function-local static the map is built on first use, whatever the order in which static
// objects start.
std::map<HIMAGELIST, CImageList*>& ImageListObjects() {
  static std::map<HIMAGELIST, CImageList*> objects;
  return objects;
}

// Gives null for a null handle too, since Attach does not let one into the map.
CImageList* ObjectOf(LRESULT handle) { return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(handle)); }

// A null CBitmap becomes a null handle, which is how Add passes on that there is no mask.
HBITMAP BitmapOf(CBitmap* b) { return b ? static_cast<HBITMAP>(b->GetSafeHandle()) : nullptr; }

}  // namespace

// --- CImageList ---

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  auto it = ImageListObjects().find(list);
  return it == ImageListObjects().end() ? nullptr : it->second;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

// The bitmap is a strip cut into images cx wide, so its width sets their number: 64 pixels with cx
// 16 gives 4 images. Pixels of the colour mask become transparent.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  return Attach(ImageList_LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(bitmapId), cx, grow, mask));
}

// Takes ownership: the destructor or DeleteImageList destroys the list unless Detach is called
// before. A null handle is refused, and so is a second list while this object still holds one.
BOOL CImageList::Attach(HIMAGELIST list) {
  if (!list || m_hImageList) return FALSE;
  m_hImageList = list;
  ImageListObjects()[list] = this;
  return TRUE;
}

// Hands the list to the caller, who then has to destroy it. The map entry goes too, so FromHandle
// cannot return an object that no longer holds the list.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  if (list) ImageListObjects().erase(list);
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::DeleteImageList() {
  // Detaching first clears both the map entry and the member, so a later call, or the destructor,
  // finds null and does not destroy the list twice.
  HIMAGELIST list = Detach();
  return list ? ImageList_Destroy(list) : FALSE;
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
int CImageList::Add(CBitmap* image, CBitmap* mask) { return ImageList_Add(m_hImageList, BitmapOf(image), BitmapOf(mask)); }
int CImageList::Add(CBitmap* image, COLORREF mask) { return ImageList_AddMasked(m_hImageList, BitmapOf(image), mask); }
int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
int CImageList::Replace(int i, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, i, icon); }
// Later images move down by one, so image numbers stored in items beyond i have to be adjusted. An
// index of -1 removes the whole set.
BOOL CImageList::Remove(int i) { return ImageList_Remove(m_hImageList, i); }
BOOL CImageList::SetOverlayImage(int image, int overlay) { return ImageList_SetOverlayImage(m_hImageList, image, overlay); }
COLORREF CImageList::SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
BOOL CImageList::Draw(CDC* dc, int i, POINT pt, UINT style) {
  return dc ? ImageList_Draw(m_hImageList, i, dc->m_hDC, pt.x, pt.y, style) : FALSE;
}

// --- CListCtrl ---

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The control's window class must be registered before a window of it can be created.
  InitCommonControls();
  return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
}

// The control answers with the handle of the list it used before, and the result is the object
// holding that handle, or null. A CImageList destroys its handle when it goes, so list must
// outlive its use by the control.
CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
  return ObjectOf(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which),
                              reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
}
CImageList* CListCtrl::GetImageList(int which) const { return ObjectOf(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which))); }

int CListCtrl::InsertColumn(int col, const LVCOLUMN* column) {
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
// A width or subItem of -1 means "not given": its mask bit stays clear and the control ignores the
// field. With width 80 and subItem -1, the heading, format and width are sent and the sub-item is
// left out.
int CListCtrl::InsertColumn(int col, const char* heading, int format, int width, int subItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.fmt = format;
  c.pszText = const_cast<char*>(heading);
  if (width != -1) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem != -1) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return InsertColumn(col, &c);
}
BOOL CListCtrl::DeleteColumn(int col) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(col))); }
BOOL CListCtrl::GetColumn(int col, LVCOLUMN* column) const {
  return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
BOOL CListCtrl::SetColumn(int col, const LVCOLUMN* column) {
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
int CListCtrl::GetColumnWidth(int col) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col))); }
BOOL CListCtrl::SetColumnWidth(int col, int width) {
  // The width travels in the low word, so a negative special value goes out as its 16-bit pattern:
  // LVSCW_AUTOSIZE, -1, becomes 0xFFFF.
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), MAKELPARAM(static_cast<WORD>(width), 0)));
}

int CListCtrl::InsertItem(const LVITEM* item) { return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item))); }
int CListCtrl::InsertItem(int i, const char* text) { return InsertItem(LVIF_TEXT, i, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int i, const char* text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, i, text, 0, 0, image, 0);
}
// The mask tells the control which of the arguments to look at; the shorter overloads pass zeros
// for the fields whose bits they leave out. In a sorted list the row can land somewhere other than
// i, so later calls should use the returned index.
int CListCtrl::InsertItem(UINT mask, int i, const char* text, UINT state, UINT stateMask, int image, LPARAM param) {
  LVITEM it{mask, i, 0, state, stateMask, const_cast<char*>(text), 0, image, param, 0};
  return InsertItem(&it);
}
BOOL CListCtrl::DeleteItem(int i) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(i))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::GetItem(LVITEM* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CListCtrl::SetItem(const LVITEM* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CListCtrl::SetItem(int i, int sub, UINT mask, const char* text, int image, UINT state, UINT stateMask, LPARAM param) {
  LVITEM it{mask, i, sub, state, stateMask, const_cast<char*>(text), 0, image, param, 0};
  return SetItem(&it);
}
// LVM_SETITEMTEXT takes the row from wParam and reads just the sub-item and the text from the
// structure, which is why neither mask nor iItem is filled in.
BOOL CListCtrl::SetItemText(int i, int sub, const char* text) {
  LVITEM it{};
  it.iSubItem = sub;
  it.pszText = const_cast<char*>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
}
// The length includes room for the terminating zero, while the returned count leaves it out.
int CListCtrl::GetItemText(int i, int sub, char* buffer, int length) const {
  LVITEM it{};
  it.iSubItem = sub;
  it.pszText = buffer;
  it.cchTextMax = length;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
}
CString CListCtrl::GetItemText(int i, int sub) const {
  // Grows the buffer until the text fits.
  for (int room = 256;; room *= 4) {
    std::string buf(static_cast<std::size_t>(room), '\0');
    int n = GetItemText(i, sub, buf.data(), room);
    // A count of room - 1 may mean that the text was cut, so it is read again with four times the
    // room: 300 characters fill 255 of the first 256 bytes and then fit in 1024. Once room is past
    // 1 << 24 the text is returned as far as it was read, which bounds the loop.
    if (n < room - 1 || room > (1 << 24)) return CString(buf.substr(0, static_cast<std::size_t>(n)).c_str());
  }
}
BOOL CListCtrl::SetItemData(int i, std::uintptr_t data) {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = i;
  it.lParam = static_cast<LPARAM>(data);
  return SetItem(&it);
}
// A result of 0 can mean a failed read or a stored 0; a caller who must tell them apart has to
// check the index first.
std::uintptr_t CListCtrl::GetItemData(int i) const {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = i;
  return GetItem(&it) ? static_cast<std::uintptr_t>(it.lParam) : 0;
}
// The mask picks the bits to change and state gives their new values: LVIS_SELECTED in the mask
// with a state of 0 deselects the row and leaves its focus alone. An index of -1 applies the
// change to all rows.
BOOL CListCtrl::SetItemState(int i, UINT state, UINT mask) {
  LVITEM it{};
  it.state = state;
  it.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
}
UINT CListCtrl::GetItemState(int i, UINT mask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(i), mask)); }
// The row at start is not examined itself, and -1 begins at the first row. To walk the selected
// rows, pass LVNI_SELECTED and feed each result back in until -1 is returned.
int CListCtrl::GetNextItem(int start, int flags) const {
  return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
BOOL CListCtrl::GetItemRect(int i, RECT* rect, UINT code) const {
  if (!rect) return FALSE;
  // The rectangle is input as well as output: the control reads from left which part of the row is
  // wanted, then overwrites the rectangle with the answer.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(rect)));
}
BOOL CListCtrl::GetSubItemRect(int i, int sub, int code, RECT* rect) const {
  if (!rect) return FALSE;
  // The request goes in through the rectangle here too, with the sub-item index in top and the
  // part code in left.
  rect->top = sub;
  rect->left = code;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(rect)));
}
int CListCtrl::HitTest(POINT pt, UINT* flags) const {
  // The row starts as -1, meaning none; the control fills in the flags, which say where the point
  // lies, such as on the icon, on the label or outside.
  LVHITTESTINFO info{pt, 0, -1, 0};
  int i = HitTest(&info);
  if (flags) *flags = info.flags;
  return i;
}
int CListCtrl::HitTest(LVHITTESTINFO* info) const { return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
  return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
BOOL CListCtrl::EnsureVisible(int i, BOOL partialOk) {
  return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), partialOk));
}
// The search begins after start, so -1 covers the list from its first row. A result of -1 means
// that nothing matched.
int CListCtrl::FindItem(LVFINDINFO* info, int start) const {
  return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
}
// The compare function receives the lParam values of two rows, as stored by SetItemData, and not
// their indexes; data is passed on as its third argument. Rows without distinct item data
// therefore cannot be told apart by it.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, std::uintptr_t data) {
  return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
}
BOOL CListCtrl::Scroll(SIZE size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }
BOOL CListCtrl::RedrawItems(int first, int last) { return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last)); }
BOOL CListCtrl::Update(int i) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(i))); }
// A wParam of 0 means that no mask is given, so style replaces the whole extended style. To add
// one flag, combine it with GetExtendedStyle first. The previous style is returned.
DWORD CListCtrl::SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style))); }
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
BOOL CListCtrl::SetBkColor(COLORREF color) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color))); }
BOOL CListCtrl::SetTextColor(COLORREF color) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color))); }
BOOL CListCtrl::SetTextBkColor(COLORREF color) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(color))); }
int CListCtrl::GetStringWidth(const char* text) const { return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text))); }

// --- CTreeCtrl ---

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
  return ObjectOf(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which),
                              reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
}
CImageList* CTreeCtrl::GetImageList(int which) const { return ObjectOf(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(which))); }

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* insert) {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
}
HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}
// The shorter text overloads come through here with zeros for the fields their mask leaves out.
// The state and param arguments take effect when mask holds TVIF_STATE and TVIF_PARAM. A null
// result means that the insertion failed.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT is{};
  is.hParent = parent;
  is.hInsertAfter = after;
  is.item = TVITEM{mask, nullptr, state, stateMask, const_cast<char*>(text), 0, image, selectedImage, 0, param};
  return InsertItem(&is);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
// TVI_ROOT is a reserved handle for the invisible root above the top-level items, so deleting it
// empties the tree.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item))); }
// The named walking methods below are this call with a fixed code. Null means that there is no
// such item and ends a walk: GetChildItem gives the first child, and GetNextSiblingItem, repeated
// until it returns null, gives the others.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item))); }
// Moves the drop highlight shown during a drag and leaves the selection as it is. A null item
// removes the highlight, which is needed when the drag ends.
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CTreeCtrl::SetItem(const TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  for (int room = 256;; room *= 4) {
    std::string buf(static_cast<std::size_t>(room), '\0');
    TVITEM it{TVIF_TEXT, item, 0, 0, buf.data(), room, 0, 0, 0, 0};
    if (!GetItem(&it)) return CString();
    // TVM_GETITEM reports success but no length, so the length is measured up to the zero in the
    // buffer. As in the list control's GetItemText, a text that fills room - 1 characters may be
    // cut and is read again with four times the room.
    std::size_t n = std::char_traits<char>::length(buf.c_str());
    if (static_cast<int>(n) < room - 1 || room > (1 << 24)) return CString(buf.c_str());
  }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  TVITEM it{TVIF_TEXT, item, 0, 0, const_cast<char*>(text), 0, 0, 0, 0, 0};
  return SetItem(&it);
}
std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM it{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
  return GetItem(&it) ? static_cast<std::uintptr_t>(it.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data) {
  TVITEM it{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
  return SetItem(&it);
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  TVITEM it{TVIF_STATE, item, 0, mask, nullptr, 0, 0, 0, 0, 0};
  // The control may report state bits beyond those asked for, so the others are cut off here. A
  // failed read looks the same as having none of the bits set.
  return GetItem(&it) ? (it.state & mask) : 0;
}
// Bits outside the mask keep their value, so a caller can change one, such as TVIS_BOLD, without
// reading the state first.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  TVITEM it{TVIF_STATE, item, state, mask, nullptr, 0, 0, 0, 0, 0};
  return SetItem(&it);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEM it{TVIF_IMAGE | TVIF_SELECTEDIMAGE, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
  // On failure both output arguments keep the values the caller had in them.
  if (!GetItem(&it)) return FALSE;
  image = it.iImage;
  selectedImage = it.iSelectedImage;
  return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  TVITEM it{TVIF_IMAGE | TVIF_SELECTEDIMAGE, item, 0, 0, nullptr, 0, image, selectedImage, 0, 0};
  return SetItem(&it);
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  TVITEM it{TVIF_CHILDREN, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
  // The cChildren field is a flag for the control's expand button and not a number of children, so
  // it answers whether there are some but not how many.
  return GetItem(&it) && it.cChildren != 0;
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
HTREEITEM CTreeCtrl::HitTest(POINT pt, UINT* flags) const {
  TVHITTESTINFO info{pt, 0, nullptr};
  HTREEITEM item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CTreeCtrl::SortChildren(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  static_assert(sizeof(HTREEITEM) <= sizeof(RECT), "the item handle goes in the rectangle");
  // TVM_GETITEMRECT reads the item's handle from the start of the rectangle it then fills. The
  // bytes are copied because a handle can be wider than the left field: with 8-byte handles it
  // covers left and top.
  std::memcpy(rect, &item, sizeof item);
  // The result is FALSE for an item that is not visible, for instance inside a collapsed parent,
  // and the rectangle then holds no usable coordinates.
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}
int CTreeCtrl::SetItemHeight(int height) { return static_cast<int>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height))); }
int CTreeCtrl::GetItemHeight() const { return static_cast<int>(SendMessage(TVM_GETITEMHEIGHT)); }

// --- CRichEditCtrl ---

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(RICHEDIT_CLASS, nullptr, style, rect, parent, id);
}

int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
int CRichEditCtrl::LineIndex(int line) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
// The index goes in lParam at full width, so positions beyond 65535 work. An index of -1 asks for
// the line where the selection starts.
int CRichEditCtrl::LineFromChar(long index) const { return static_cast<int>(SendMessage(EM_EXLINEFROMCHAR, 0, index)); }
int CRichEditCtrl::LineLength(int index) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index))); }
// The arguments change places: EM_LINESCROLL takes the horizontal count in wParam and the lines in
// lParam. Both are relative to the current scroll position.
void CRichEditCtrl::LineScroll(int lines, int chars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
int CRichEditCtrl::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
void CRichEditCtrl::GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
// The end is the position after the last selected character, so equal values mean a bare caret
// with nothing selected.
void CRichEditCtrl::GetSel(long& start, long& end) const {
  CHARRANGE r{};
  GetSel(r);
  start = r.cpMin;
  end = r.cpMax;
}
void CRichEditCtrl::SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
// A start of 0 with an end of -1 selects the whole text.
void CRichEditCtrl::SetSel(long start, long end) {
  CHARRANGE r{static_cast<LONG>(start), static_cast<LONG>(end)};
  SetSel(r);
}
// With nothing selected the text is inserted at the caret. With canUndo FALSE the user cannot take
// the change back.
void CRichEditCtrl::ReplaceSel(const char* text, BOOL canUndo) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
CString CRichEditCtrl::GetSelText() const {
  CHARRANGE r{};
  GetSel(r);
  // EM_GETSELTEXT is not told how much room there is, so the buffer has to be sized from the
  // selection first: positions 5 to 9 need 4 characters plus one for the zero. The lower bound of
  // 0 keeps a negative difference from turning into a huge unsigned size.
  std::string buf(static_cast<std::size_t>(std::max<LONG>(0, r.cpMax - r.cpMin)) + 1, '\0');
  SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf.data()));
  return CString(buf.c_str());
}
int CRichEditCtrl::GetTextRange(int first, int last, CString& text) const {
  long length = GetTextLength();
  // Both ends are brought inside the text before the buffer is sized, because EM_GETTEXTRANGE is
  // not told the room either. In a text of 10 characters, (4, -1) reads from 4 to 10, while (8, 3)
  // has its end raised to 8 and gives an empty string.
  int a = std::clamp<int>(first, 0, static_cast<int>(length));
  int b = last < 0 ? static_cast<int>(length) : std::clamp<int>(last, a, static_cast<int>(length));
  std::string buf(static_cast<std::size_t>(b - a) + 1, '\0');
  TEXTRANGE tr{{a, b}, buf.data()};
  int n = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
  text = CString(buf.c_str());
  return n;
}
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
void CRichEditCtrl::LimitText(long limit) { SendMessage(EM_EXLIMITTEXT, 0, limit); }
long CRichEditCtrl::GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& format) {
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}
// With nothing selected but the caret inside a word, SCF_WORD makes the format apply to that word.
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& format) {
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) const {
  // The control tells the versions of the structure apart by cbSize, so it must be set before the
  // message is sent.
  format.cbSize = sizeof format;
  return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}
// After a read, dwMask marks the attributes that are the same throughout the selection. Check a
// field's bit there before relying on the field, because a mixed selection has no single value for
// it.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& format) const {
  format.cbSize = sizeof format;
  return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& format) {
  return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& format) const {
  format.cbSize = sizeof format;
  return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}
// Replaces the whole mask and returns the old one, so a caller can silence notifications for a
// while and then restore them. The mask starts out empty: EN_CHANGE, for example, is not sent
// until ENM_CHANGE is set.
DWORD CRichEditCtrl::SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
// When systemColor is nonzero the control uses the system's window background and ignores color.
// The previous colour is returned.
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL systemColor, COLORREF color) {
  return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, systemColor, static_cast<LPARAM>(color)));
}
BOOL CRichEditCtrl::SetTargetDevice(HDC dc, long lineWidth) {
  return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(dc), lineWidth));
}
// The search stays within find->chrg and the range of the match is written to find->chrgText. The
// result is the position of the match, or -1.
long CRichEditCtrl::FindText(DWORD flags, FINDTEXTEX* find) const {
  return static_cast<long>(SendMessage(EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(find)));
}
// The control calls the stream's callback repeatedly for the data before this call returns. The
// stream is passed by non-const reference so that the caller can read an error from its dwError
// field afterwards.
long CRichEditCtrl::StreamIn(int format, EDITSTREAM& stream) {
  return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
}
long CRichEditCtrl::StreamOut(int format, EDITSTREAM& stream) {
  return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
}
BOOL CRichEditCtrl::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
BOOL CRichEditCtrl::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CRichEditCtrl::SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, modified); }
BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
CPoint CRichEditCtrl::GetCharPos(long index) const {
  POINTL p{0, 0};
  // The rich edit form of this message takes the point's address in wParam and the character index
  // in lParam, and answers through the point instead of packing it into the result.
  SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), index);
  return CPoint(p.x, p.y);
}
int CRichEditCtrl::CharFromPos(CPoint pt) const {
  // The message wants the address of a POINTL, so the point is copied into one; the rich edit
  // control returns the character index unpacked.
  POINTL p{pt.x, pt.y};
  return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)));
}
void CRichEditCtrl::GetRect(RECT* rect) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
// EM_GETLINE does not end the text with a zero, so a caller must go by the returned count and add
// its own terminator if it needs one.
int CRichEditCtrl::GetLine(int line, char* buffer, int maxLength) const {
  if (!buffer || maxLength <= 0) return 0;
  // The room goes in the buffer's first word, as EM_GETLINE reads it.
  WORD room = static_cast<WORD>(std::min(maxLength, 0xFFFF));
  // The room takes two bytes, which a one-byte buffer cannot hold. The call then goes through a
  // temporary of that size, and at most one character is copied out.
  if (maxLength < static_cast<int>(sizeof room)) {
    std::string tmp(sizeof room, '\0');
    std::memcpy(tmp.data(), &room, sizeof room);
    int n = static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(tmp.data())));
    std::memcpy(buffer, tmp.data(), static_cast<std::size_t>(std::min(n, maxLength)));
    return std::min(n, maxLength);
  }
  std::memcpy(buffer, &room, sizeof room);
  return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}
// With display TRUE the text is drawn on the device and with FALSE it is just measured. The result
// is the position after the last character that fitted, where the next page starts. A null fr
// releases what the control cached, which is needed after the last page.
long CRichEditCtrl::FormatRange(FORMATRANGE* fr, BOOL display) {
  return static_cast<long>(SendMessage(EM_FORMATRANGE, display, reinterpret_cast<LPARAM>(fr)));
}
void CRichEditCtrl::PasteSpecial(UINT format) { SendMessage(EM_PASTESPECIAL, format); }
BOOL CRichEditCtrl::CanPaste(UINT format) const { return SendMessage(EM_CANPASTE, format) != 0; }
UINT CRichEditCtrl::SetOptions(WORD operation, DWORD flags) {
  return static_cast<UINT>(SendMessage(EM_SETOPTIONS, operation, static_cast<LPARAM>(flags)));
}
UINT CRichEditCtrl::GetOptions() const { return static_cast<UINT>(SendMessage(EM_GETOPTIONS)); }
BOOL CRichEditCtrl::SetOLECallback(IRichEditOleCallback* callback) {
  return static_cast<BOOL>(SendMessage(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(callback)));
}

// --- CCheckListBox ---

// What the list box keeps as a row's item data: the check state, whether
// the row takes clicks, and the caller's own data.
struct CCheckListBox::Row {
  // 0 is unchecked, 1 checked and 2 indeterminate; SetCheck accepts 2 under the three-state
  // styles.
  int check = 0;
  BOOL enabled = TRUE;
  // The caller's value has to live here because the list box's own item data holds the pointer to
  // this record.
  std::uintptr_t data = 0;
};

namespace {
constexpr int kCheckBox = 13;  // the check box's size, as the "Button" class draws it
constexpr int kCheckGap = 3;   // room left of the box and between box and text
}  // namespace

BEGIN_MESSAGE_MAP(CCheckListBox, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCheckListBox::~CCheckListBox() {
  // The rows go with this object; the list box, destroyed by the base,
  // finds no records left to hand back.
  FreeRows();
}

BOOL CCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The parent has to ask for drawing, and DrawItem reads the text back from the list box, so both
  // an owner-draw style and LBS_HASSTRINGS are required. Without LBS_HASSTRINGS an owner-draw list
  // box would keep the text pointer as item data, in the slot needed for the Row.
  if (!(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || !(style & LBS_HASSTRINGS)) return FALSE;
  InitCommonControls();
  if (!CWnd::Create("ListBox", nullptr, style, rect, parent, id)) return FALSE;
  // For LBS_OWNERDRAWFIXED this one height applies to all rows. With variable heights the list box
  // asks for each row as it is added, and MeasureItem answers.
  SendMessage(LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(CalcMinimumItemHeight()));
  return TRUE;
}

// Puts the caller's own value back into each slot before deleting the record, so no slot is left
// pointing at freed memory. Without a live window there are no slots to visit and nothing is done.
void CCheckListBox::FreeRows() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    Row* row = RowOf(i);
    if (row) {
      ::SendMessage(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(row->data));
      delete row;
    }
  }
}

// A slot of 0 means that no record was made yet, and readers then answer with the defaults. Other
// values are taken to be Row pointers, so item data must go through SetItemData: a plain number
// sent directly with LB_SETITEMDATA would be used as an address.
CCheckListBox::Row* CCheckListBox::RowOf(int i) const {
  LRESULT d = SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i));
  if (d == LB_ERR || d == 0) return nullptr;
  return reinterpret_cast<Row*>(d);
}

// Methods that change a row use this, while readers use RowOf, so a record is made on the first
// change and untouched rows need none. The result is null for an index outside the list, which
// makes SetCheck and Enable do nothing there.
CCheckListBox::Row* CCheckListBox::MakeRow(int i) {
  if (i < 0 || i >= GetCount()) return nullptr;
  if (Row* row = RowOf(i)) return row;
  auto* row = new Row;
  if (SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row)) == LB_ERR) {
    // The list box did not take the pointer, so nothing else would free the record.
    delete row;
    return nullptr;
  }
  return row;
}

// Other styles are ignored and the old one stays. Rows are not converted: one with state 2 keeps
// it after a change to a two-state style.
void CCheckListBox::SetCheckStyle(UINT style) {
  if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_3STATE || style == BS_AUTO3STATE) checkStyle_ = style;
}

void CCheckListBox::SetCheck(int i, int check) {
  // State 2 needs one of the three-state styles; under the others the call is dropped and the row
  // keeps its old state.
  if (check < 0 || check > 2 || (check == 2 && checkStyle_ != BS_3STATE && checkStyle_ != BS_AUTO3STATE)) return;
  if (Row* row = MakeRow(i)) {
    row->check = check;
    InvalidateCheck(i);
  }
}

// A bad index gives -1, while a valid row without a record counts as unchecked.
int CCheckListBox::GetCheck(int i) const {
  if (i < 0 || i >= GetCount()) return -1;
  Row* row = RowOf(i);
  return row ? row->check : 0;
}

// Disabling a row stops the user's clicks and the space key and greys the row, but SetCheck still
// changes it from code.
void CCheckListBox::Enable(int i, BOOL enabled) {
  if (Row* row = MakeRow(i)) {
    row->enabled = enabled;
    InvalidateCheck(i);
  }
}

BOOL CCheckListBox::IsEnabled(int i) const {
  Row* row = (i >= 0 && i < GetCount()) ? RowOf(i) : nullptr;
  return row ? row->enabled : TRUE;
}

UINT CCheckListBox::CalcMinimumItemHeight() {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HDC dc = CreateCompatibleDC(nullptr);
  // Text height depends on the font, so the control's font, or the default one if none was set, is
  // selected into a memory device context for measuring. The old object is put back below because
  // a font must not stay selected when its context is deleted.
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The row must hold the box with a pixel above and below it, so the minimum is 13 + 2 = 15: a
  // font 12 high gives 15 and one 20 high gives 20.
  return static_cast<UINT>(std::max<LONG>(tm.tmHeight, kCheckBox + 2));
}

int CCheckListBox::AddString(const char* text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CCheckListBox::InsertString(int i, const char* text) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text)));
}
// The record is not deleted here: the list box sends WM_DELETEITEM for the row, and OnChildNotify
// frees it. ResetContent relies on the same message.
int CCheckListBox::DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i)); }
void CCheckListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CCheckListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CCheckListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CCheckListBox::SetCurSel(int i) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i))); }
int CCheckListBox::GetText(int i, char* buffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)));
}
void CCheckListBox::GetText(int i, CString& text) const {
  // LB_GETTEXT copies without being told the room, so the length is asked for first. A bad index
  // gives LB_ERR, which is negative, and the text comes out empty.
  int n = GetTextLen(i);
  if (n < 0) {
    text = CString();
    return;
  }
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
  GetText(i, buf.data());
  text = CString(buf.c_str());
}
int CCheckListBox::GetTextLen(int i) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(i))); }
std::uintptr_t CCheckListBox::GetItemData(int i) const {
  Row* row = (i >= 0 && i < GetCount()) ? RowOf(i) : nullptr;
  return row ? row->data : 0;
}
// Makes a record even when data is 0, and returns LB_ERR for an index outside the list.
int CCheckListBox::SetItemData(int i, std::uintptr_t data) {
  Row* row = MakeRow(i);
  if (!row) return LB_ERR;
  row->data = data;
  return 0;
}
void CCheckListBox::SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
int CCheckListBox::GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }
int CCheckListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CCheckListBox::SetTopIndex(int i) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(i))); }
int CCheckListBox::GetItemRect(int i, RECT* rect) const {
  return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(rect)));
}
int CCheckListBox::GetItemHeight(int i) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(i))); }
int CCheckListBox::SetItemHeight(int i, UINT height) {
  return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(i), static_cast<LPARAM>(height)));
}
UINT CCheckListBox::ItemFromPoint(CPoint pt, BOOL& outside) const {
  LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  // The answer is packed: the low word holds the nearest row and the high word is nonzero when the
  // point lies outside the client area. Check outside before using the index.
  outside = HIWORD(static_cast<std::uintptr_t>(r)) != 0;
  return LOWORD(static_cast<std::uintptr_t>(r));
}
int CCheckListBox::FindString(int start, const char* text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
int CCheckListBox::FindStringExact(int start, const char* text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
int CCheckListBox::SelectString(int start, const char* text) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}

namespace {
// The box of a row whose rectangle is r.
RECT CheckBoxOf(const RECT& r) {
  // The box is centred in the row's height: a row from 0 to 17 has it from 2 to 15, and with a
  // left edge of 0 it spans 3 to 16. Drawing and hit testing share this calculation, so a click
  // lands where the box is seen.
  int top = r.top + (r.bottom - r.top - kCheckBox) / 2;
  return RECT{r.left + kCheckGap, top, r.left + kCheckGap + kCheckBox, top + kCheckBox};
}
}  // namespace

void CCheckListBox::DrawItem(DRAWITEMSTRUCT* draw) {
  // A list box with no items sends an itemID of -1 when it has the focus. The field is unsigned,
  // so the cast is what makes that value recognisable.
  if (!draw || static_cast<int>(draw->itemID) < 0) return;
  HDC dc = static_cast<HDC>(draw->hDC);
  int i = static_cast<int>(draw->itemID);
  RECT r = draw->rcItem;
  bool enabled = IsEnabled(i) && IsWindowEnabled();
  bool selected = (draw->itemState & ODS_SELECTED) != 0;
  RECT box = CheckBoxOf(r);
  RECT text{box.right + kCheckGap, r.top, r.right, r.bottom};
  HBRUSH back = GetSysColorBrush(COLOR_WINDOW);
  FillRect(dc, &r, back);
  // The row was filled with the window colour first, and the highlight covers just the part right
  // of the box, so the box keeps a plain background.
  if (selected) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
  int check = GetCheck(i);
  // State 2 sets the checked and three-state bits together, which gives the indeterminate look,
  // while state 1 sets the checked bit alone.
  UINT state = DFCS_BUTTONCHECK | (check ? DFCS_CHECKED : 0) | (check == 2 ? DFCS_BUTTON3STATE : 0) | (enabled ? 0 : DFCS_INACTIVE);
  DrawFrameControl(dc, &box, DFC_BUTTON, state);
  CString s;
  GetText(i, s);
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT tr = text;
  tr.left += 2;
  // DT_NOPREFIX shows an ampersand in the text as it is, instead of underlining the letter after
  // it.
  DrawText(dc, s, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (draw->itemState & ODS_FOCUS) DrawFocusRect(dc, &text);
}

void CCheckListBox::MeasureItem(MEASUREITEMSTRUCT* measure) {
  if (measure) measure->itemHeight = CalcMinimumItemHeight();
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT ignored = 0;
  // A caller may pass no result; the local takes its place so that the cases below can write
  // without checking, and the base gets a valid pointer.
  if (!result) result = &ignored;
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_DELETEITEM: {
      auto* del = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
      // This frees a row's record when the list box drops the row. Item data of 0 belongs to a row
      // that was never given one.
      if (del && del->itemData) delete reinterpret_cast<Row*>(del->itemData);
      *result = TRUE;
      return TRUE;
    }
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// Returns the row under the point or -1, and sets inCheck when the point counts as being on the
// box. The test is wider than the drawn box, taking the full row height and one more pixel on the
// right: with a left edge of 0, x from 3 to 16 counts.
int CCheckListBox::CheckFromPoint(CPoint pt, BOOL& inCheck) const {
  inCheck = FALSE;
  BOOL outside = FALSE;
  int i = static_cast<int>(ItemFromPoint(pt, outside));
  if (outside || i < 0 || i >= GetCount()) return -1;
  RECT r{};
  GetItemRect(i, &r);
  RECT box = CheckBoxOf(r);
  inCheck = pt.x >= box.left && pt.x < box.right + 1 && pt.y >= r.top && pt.y < r.bottom;
  return i;
}

void CCheckListBox::InvalidateCheck(int i) {
  RECT r{};
  // The whole row is marked, without erasing, because DrawItem fills the background itself and an
  // extra erase would flicker. A row the list box does not know gives LB_ERR and is skipped.
  if (GetItemRect(i, &r) != LB_ERR) ::InvalidateRect(m_hWnd, &r, FALSE);
}

// The automatic styles step the state here: 0 and 1 alternate, or 0, 1, 2 and back to 0 with three
// states. Under BS_CHECKBOX and BS_3STATE the state stays as it is and the parent, told in the
// same way, can call SetCheck. A SetCheck made from code sends no such notice.
void CCheckListBox::ToggleByUser(int i) {
  int check = GetCheck(i);
  if (checkStyle_ == BS_AUTOCHECKBOX) SetCheck(i, check ? 0 : 1);
  else if (checkStyle_ == BS_AUTO3STATE) SetCheck(i, (check + 1) % 3);
  CWnd* parent = GetParent();
  if (parent)
    ::SendMessage(parent->m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), CLBN_CHKCHANGE),
                  reinterpret_cast<LPARAM>(m_hWnd));
}

void CCheckListBox::OnLButtonDown(UINT, CPoint pt) {
  SetFocus();
  BOOL inCheck = FALSE;
  int i = CheckFromPoint(pt, inCheck);
  if (i >= 0 && !IsEnabled(i)) return;  // a disabled row takes no click at all
  // The toggle and its notice to the parent come before Default, so a parent's handler runs before
  // the list box has processed this click, and GetCurSel may still give the earlier row.
  if (i >= 0 && inCheck) ToggleByUser(i);
  Default();
}

// The second press of a quick pair arrives as a double click; treating it as a plain press makes
// two fast clicks toggle twice.
void CCheckListBox::OnLButtonDblClk(UINT flags, CPoint pt) { OnLButtonDown(flags, pt); }

void CCheckListBox::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_SPACE) {
    // GetCurSel gives -1 when no row is selected. The space key ends here even then, or when the
    // row is disabled, and does not reach the list box's default handling.
    int i = GetCurSel();
    if (i >= 0 && IsEnabled(i)) ToggleByUser(i);
    return;
  }
  Default();
}
