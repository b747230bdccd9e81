// The wrappers of the list, tree, check-list and rich edit controls and of
// image lists: CImageList, CListCtrl, CTreeCtrl, CCheckListBox and
// CRichEditCtrl, thin calls on the controls' messages (commctrl.h).
//
// CCheckListBox is an owner-drawn list box (LBS_OWNERDRAWFIXED with
// LBS_HASSTRINGS) that draws a check box before each row and keeps each
// row's check state and whether it is enabled; its parent reflects the
// owner-draw messages to it. A click in a row's box changes the check by
// the check style and sends CLBN_CHKCHANGE to the parent.
#pragma once

#include "platform/controls/commctrl.h"
#include "platform/framework/wnd.h"

class CBitmap;
class CDC;

class CImageList : public CObject {
 public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // The object that holds the list (made by Create or Attach), or null.
  static CImageList* FromHandle(HIMAGELIST list);

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // A bitmap resource of the program cut into images cx wide; pixels of
  // colour mask are transparent.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  int GetImageCount() const;
  BOOL GetIconSize(int* cx, int* cy) const;
  int Add(CBitmap* image, CBitmap* mask);
  int Add(CBitmap* image, COLORREF mask);
  int Add(HICON icon);
  int Replace(int i, HICON icon);
  BOOL Remove(int i);
  BOOL SetOverlayImage(int image, int overlay);
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  BOOL Draw(CDC* dc, int i, POINT pt, UINT style);
};

class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  CImageList* SetImageList(CImageList* list, int which);  // the list held before (null when none or not an object)
  CImageList* GetImageList(int which) const;

  int InsertColumn(int col, const LVCOLUMN* column);
  int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int col);
  BOOL GetColumn(int col, LVCOLUMN* column) const;
  BOOL SetColumn(int col, const LVCOLUMN* column);
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int width);

  int InsertItem(const LVITEM* item);
  int InsertItem(int i, const char* text);
  int InsertItem(int i, const char* text, int image);
  int InsertItem(UINT mask, int i, const char* text, UINT state, UINT stateMask, int image, LPARAM param);
  BOOL DeleteItem(int i);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL GetItem(LVITEM* item) const;
  BOOL SetItem(const LVITEM* item);
  BOOL SetItem(int i, int sub, UINT mask, const char* text, int image, UINT state, UINT stateMask, LPARAM param);
  BOOL SetItemText(int i, int sub, const char* text);
  CString GetItemText(int i, int sub) const;
  int GetItemText(int i, int sub, char* buffer, int length) const;
  BOOL SetItemData(int i, std::uintptr_t data);
  std::uintptr_t GetItemData(int i) const;
  BOOL SetItemState(int i, UINT state, UINT mask);
  UINT GetItemState(int i, UINT mask) const;
  int GetNextItem(int start, int flags) const;
  UINT GetSelectedCount() const;
  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL GetItemRect(int i, RECT* rect, UINT code) const;
  BOOL GetSubItemRect(int i, int sub, int code, RECT* rect) const;
  int HitTest(POINT pt, UINT* flags = nullptr) const;
  int HitTest(LVHITTESTINFO* info) const;
  int SubItemHitTest(LVHITTESTINFO* info) const;
  BOOL EnsureVisible(int i, BOOL partialOk);
  int FindItem(LVFINDINFO* info, int start = -1) const;
  BOOL SortItems(PFNLVCOMPARE compare, std::uintptr_t data);
  BOOL Scroll(SIZE size);
  BOOL RedrawItems(int first, int last);
  BOOL Update(int i);
  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const;
  BOOL SetBkColor(COLORREF color);
  BOOL SetTextColor(COLORREF color);
  BOOL SetTextBkColor(COLORREF color);
  int GetStringWidth(const char* text) const;
};

class CTreeCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which) const;

  HTREEITEM InsertItem(const TVINSERTSTRUCT* insert);
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM param, HTREEITEM parent, HTREEITEM after);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM item, UINT code);
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  HTREEITEM GetDropHilightItem() const;
  BOOL SelectItem(HTREEITEM item);
  BOOL SelectDropTarget(HTREEITEM item);
  BOOL SelectSetFirstVisible(HTREEITEM item);
  BOOL GetItem(TVITEM* item) const;
  BOOL SetItem(const TVITEM* item);
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  std::uintptr_t GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  BOOL ItemHasChildren(HTREEITEM item) const;
  UINT GetCount() const;
  UINT GetIndent() const;
  void SetIndent(UINT indent);
  UINT GetVisibleCount() const;
  HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const;
  BOOL EnsureVisible(HTREEITEM item);
  BOOL SortChildren(HTREEITEM item);
  BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
  int SetItemHeight(int height);
  int GetItemHeight() const;
};

class CRichEditCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetLineCount() const;
  int LineIndex(int line = -1) const;
  int LineFromChar(long index) const;
  int LineLength(int index = -1) const;
  void LineScroll(int lines, int chars = 0);
  int GetFirstVisibleLine() const;
  void GetSel(CHARRANGE& range) const;
  void GetSel(long& start, long& end) const;
  void SetSel(CHARRANGE& range);
  void SetSel(long start, long end);
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  CString GetSelText() const;
  int GetTextRange(int first, int last, CString& text) const;
  long GetTextLength() const;
  void LimitText(long limit = 0);
  long GetLimitText() const;
  BOOL SetDefaultCharFormat(CHARFORMAT& format);
  BOOL SetSelectionCharFormat(CHARFORMAT& format);
  BOOL SetWordCharFormat(CHARFORMAT& format);
  DWORD GetDefaultCharFormat(CHARFORMAT& format) const;
  DWORD GetSelectionCharFormat(CHARFORMAT& format) const;
  BOOL SetParaFormat(PARAFORMAT& format);
  DWORD GetParaFormat(PARAFORMAT& format) const;
  DWORD SetEventMask(DWORD mask);
  DWORD GetEventMask() const;
  COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color);
  BOOL SetTargetDevice(HDC dc, long lineWidth);
  long FindText(DWORD flags, FINDTEXTEX* find) const;
  long StreamIn(int format, EDITSTREAM& stream);
  long StreamOut(int format, EDITSTREAM& stream);
  BOOL CanUndo() const;
  BOOL Undo();
  void EmptyUndoBuffer();
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  CPoint GetCharPos(long index) const;
  int CharFromPos(CPoint pt) const;
  void GetRect(RECT* rect) const;
  void Copy();
  void Cut();
  void Paste();
  void Clear();
  // Copies line (0-based) into buffer, at most maxLength characters, no
  // terminating zero added; answers how many were copied.
  int GetLine(int line, char* buffer, int maxLength) const;
  // EM_FORMATRANGE: lays fr's range out on its device (and draws it with
  // display); null frees what the control kept.
  long FormatRange(FORMATRANGE* fr, BOOL display = TRUE);
  // EM_PASTESPECIAL and EM_CANPASTE with a clipboard format (0: the control's choice).
  void PasteSpecial(UINT format);
  BOOL CanPaste(UINT format = 0) const;
  UINT SetOptions(WORD operation, DWORD flags);
  UINT GetOptions() const;
  BOOL SetOLECallback(IRichEditOleCallback* callback);
};

// CLBN_CHKCHANGE: a row's check changed by the user (WM_COMMAND code).
constexpr WORD CLBN_CHKCHANGE = 40;

class CCheckListBox : public CWnd {
 public:
  CCheckListBox() = default;
  ~CCheckListBox() override;

  // style needs LBS_OWNERDRAWFIXED and LBS_HASSTRINGS.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // BS_CHECKBOX, BS_AUTOCHECKBOX, BS_AUTO3STATE or BS_3STATE.
  void SetCheckStyle(UINT style);
  UINT GetCheckStyle() const { return checkStyle_; }
  void SetCheck(int i, int check);  // 0, 1 or 2 (indeterminate)
  int GetCheck(int i) const;
  void Enable(int i, BOOL enabled = TRUE);
  BOOL IsEnabled(int i) const;
  // The height a row needs for its box and text.
  UINT CalcMinimumItemHeight();

  // --- the list box ---
  int AddString(const char* text);
  int InsertString(int i, const char* text);
  int DeleteString(UINT i);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int i);
  int GetText(int i, char* buffer) const;
  void GetText(int i, CString& text) const;
  int GetTextLen(int i) const;
  // The caller's own data of a row (the check state is kept beside it).
  std::uintptr_t GetItemData(int i) const;
  int SetItemData(int i, std::uintptr_t data);
  void SetHorizontalExtent(int extent);
  int GetHorizontalExtent() const;
  int GetTopIndex() const;
  int SetTopIndex(int i);
  int GetItemRect(int i, RECT* rect) const;
  int GetItemHeight(int i) const;
  int SetItemHeight(int i, UINT height);
  // The row at a client point; outside TRUE when the point is below the rows.
  UINT ItemFromPoint(CPoint pt, BOOL& outside) const;
  int FindString(int start, const char* text) const;
  int FindStringExact(int start, const char* text) const;
  int SelectString(int start, const char* text);

  // Draws a row: its box, then its text (greyed when disabled).
  virtual void DrawItem(DRAWITEMSTRUCT* draw);
  virtual void MeasureItem(MEASUREITEMSTRUCT* measure);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // A click in a row's box changes its check (enabled rows only) and tells
  // the parent; then the list box selects as usual. Space does the same
  // for the selected row.
  void OnLButtonDown(UINT flags, CPoint pt);
  void OnLButtonDblClk(UINT flags, CPoint pt);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);

 protected:
  // The row under pt and whether pt lies in its box (-1 when no row).
  int CheckFromPoint(CPoint pt, BOOL& inCheck) const;
  void InvalidateCheck(int i);
  // Applies the check style to a user's toggle of row i and notifies.
  void ToggleByUser(int i);

  DECLARE_MESSAGE_MAP()

 private:
  struct Row;
  Row* RowOf(int i) const;
  Row* MakeRow(int i);
  void FreeRows();
  UINT checkStyle_ = BS_AUTOCHECKBOX;
};
