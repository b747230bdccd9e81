// The message list of a design window: rows, drawing, selection, column
// widths, sorting, the per-message commands and printing. Find in design
// is in find_in_design.cpp.
#include "platform/kernel/strings.h"
#include "noxlume/view/mwmdi_view.h"
#include "noxlume/model/viewer_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "platform/window/dropfiles.h"  // main_frame.h names HDROP
#include "noxlume/app/main_frame.h"
#include "noxlume/app/mwmdi_app.h"
#include "noxlume/dialogs/additional_info_dialog.h"
#include "noxlume/dialogs/print_setup_dialog.h"
#include "noxlume/model/mwmdi_doc.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/model/viewer_settings.h"

namespace {

constexpr UINT ID_EDIT_COPY_TEXT = 57634;
constexpr UINT IDS_COLUMN_TITLE_FIRST = 61455;  // 61455..61458: the four column titles
constexpr UINT IDS_CLEAR_QUESTION = 61462;
constexpr UINT IDS_CLEAR_CAPTION = 61463;
constexpr UINT IDS_PRINT_HEADER = 61464;
constexpr UINT IDS_PRINT_HEADER_LEAD = 61465;
constexpr UINT IDS_NO_CLIPBOARD = 61466;

constexpr int kDefaultWidths[4] = {100, 90, 80, 1500};  // pixels
constexpr int kBitmapWidth = 16, kBitmapHeight = 15;    // the severity pictures
constexpr UINT kFirstPicture = 147;                     // 147..156: the pictures and their mask
constexpr int kTextGap = 3;      // pixels kept clear at a text's right end
constexpr int kNextText = 12;    // the next column's text starts this far right of that limit
constexpr int kHeaderBand = 16;  // pixels above the first row where a press resizes columns
constexpr int kEdgeGrip = 7;     // how near a column's right edge the pointer must be
constexpr int kMenuTextMax = 30;  // characters of a context menu item
constexpr DWORD kGeneralHelpTopic = 2;
constexpr int kHeaderLines = 5;  // printed above the first message: header, counts, gap, titles, rule

// The lines of an extended text as printed: split at line feeds, a
// carriage return before the feed dropped; a final feed adds no line.
std::vector<std::string> ExtendedLines(const char* text) {
  std::vector<std::string> lines;
  std::string s = text ? text : "";
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t nl = s.find('\n', start);
    std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// The list font of the settings (Options changes it).
LOGFONT SettingsFont() {
  const CViewerSettings& settings = ViewerSettings();
  LOGFONT lf{};
  lf.lfHeight = settings.fontsize;
  lf.lfWidth = settings.fontwidth;
  lf.lfWeight = settings.fontweight;
  lf.lfItalic = static_cast<BYTE>(settings.fontitalic ? 1 : 0);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", settings.fontname.c_str());
  return lf;
}

CMainFrame* ViewerMainFrame() {
  CMwmdiApp* app = MwmdiApp();
  return app ? app->MainFrame() : nullptr;
}

}  // namespace

// --- the list control -------------------------------------------------------------

LRESULT CMessageList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_view && m_view->OnListMessage(message, wParam, lParam)) return 0;
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// --- the view ---------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMwmdiView, CView)

BEGIN_MESSAGE_MAP(CMwmdiView, CView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_COMMAND(ID_MW_OPTIONS, OnOptions)
  ON_UPDATE_COMMAND_UI(ID_MW_OPTIONS, OnUpdateAlways)
  ON_COMMAND(ID_MW_TIMESTAMPS, OnTimeStamps)
  ON_UPDATE_COMMAND_UI(ID_MW_TIMESTAMPS, OnUpdateTimeStamps)
  ON_COMMAND(ID_MW_ADDITIONAL_INFO, OnAdditionalInfo)
  ON_UPDATE_COMMAND_UI(ID_MW_ADDITIONAL_INFO, OnUpdateAdditionalInfo)
  ON_COMMAND(ID_MW_FIND_IN_DESIGN, OnFindInDesign)
  ON_UPDATE_COMMAND_UI(ID_MW_FIND_IN_DESIGN, OnUpdateFindInDesign)
  ON_COMMAND(ID_MW_SEARCH, OnSearch)
  ON_UPDATE_COMMAND_UI(ID_MW_SEARCH, OnUpdateAlways)
  ON_COMMAND(ID_MW_ALWAYS_ON_TOP, OnAlwaysOnTop)
  ON_UPDATE_COMMAND_UI(ID_MW_ALWAYS_ON_TOP, OnUpdateAlwaysOnTop)
  ON_COMMAND(ID_MW_CLEAR, OnClear)
  ON_UPDATE_COMMAND_UI(ID_MW_CLEAR, OnUpdateClear)
  ON_COMMAND(ID_MW_HELP_ON_MESSAGE, OnHelpOnMessage)
  ON_UPDATE_COMMAND_UI(ID_MW_HELP_ON_MESSAGE, OnUpdateHelpOnMessage)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateAlways)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnPrintSetup)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdatePrintSetup)
  ON_COMMAND(ID_EDIT_COPY_TEXT, OnCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY_TEXT, OnUpdateCopy)
END_MESSAGE_MAP()

CMwmdiView::CMwmdiView() { m_list.m_view = this; }

CMwmdiView::~CMwmdiView() {
  m_list.m_view = nullptr;
  if (m_rowFont) ::DeleteObject(m_rowFont);
  for (HBITMAP& b : m_pictures)
    if (b) ::DeleteObject(b);
}

CMwmdiDoc* CMwmdiView::GetDocument() const { return static_cast<CMwmdiDoc*>(m_pDocument); }

int CMwmdiView::OnCreate(CREATESTRUCT* cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  const CViewerSettings& settings = ViewerSettings();
  for (int c = 0; c < 4; ++c) m_colWidth[c] = settings.colwidth[c];
  m_timeStamps = settings.timestamps ? TRUE : FALSE;
  RECT rc{};
  GetClientRect(&rc);
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL, rc, this,
                     IDC_MESSAGE_LIST))
    return -1;
  // A row is hit anywhere across its columns.
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // The list measures its header and its texts with the list font.
  CFont font;
  MakeListFont(&font, settings.fontsize);
  m_list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.Detach()), FALSE);
  for (int c = 0; c < 4; ++c) {
    m_titles[c] = ViewerText(IDS_COLUMN_TITLE_FIRST + static_cast<UINT>(c));
    m_list.InsertColumn(c, m_titles[c], LVCFMT_LEFT, m_colWidth[c]);
  }
  return 0;
}

void CMwmdiView::OnDestroy() {
  // The pending requests refer to messages that may go with this window.
  if (CPendingFindList* pending = GetPendingFindList()) pending->Clear();
  if (HFONT font = reinterpret_cast<HFONT>(m_list.SendMessage(WM_GETFONT))) {
    m_list.SendMessage(WM_SETFONT, 0, FALSE);
    ::DeleteObject(font);
  }
  CView::OnDestroy();
}

void CMwmdiView::OnSize(UINT, int cx, int cy) {
  if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

void CMwmdiView::OnSetFocus(CWnd*) {
  if (m_list.m_hWnd) m_list.SetFocus();
}

void CMwmdiView::OnDraw(CDC*) {}

void CMwmdiView::MakeListFont(CFont* font, int height) const {
  LOGFONT lf = SettingsFont();
  lf.lfHeight = height;
  font->CreateFontIndirect(&lf);
}

// --- first display and updates ---

void CMwmdiView::OnInitialUpdate() {
  CMwmdiDoc* doc = GetDocument();
  if (doc && doc->GetColumnWidth(0) != -1) {
    for (int c = 0; c < 4; ++c) m_colWidth[c] = doc->GetColumnWidth(c);
  } else if (m_colWidth[0] == -1) {
    for (int c = 0; c < 4; ++c) m_colWidth[c] = kDefaultWidths[c];
  }
  ApplyColumnWidths();
  if (doc) AddRows(doc->GetMessageCount());
}

void CMwmdiView::OnUpdate(CView*, LPARAM, CObject*) {
  CMwmdiDoc* doc = GetDocument();
  if (!doc || !m_list.m_hWnd) return;
  int total = doc->GetMessageCount();
  if (total < m_rowsShown) RemoveAllRows();
  if (total > m_rowsShown) AddRows(total);
  else m_list.Invalidate();
}

void CMwmdiView::ApplyColumnWidths() {
  for (int c = 0; c < 4; ++c) m_list.SetColumnWidth(c, c == 2 && !m_timeStamps ? 0 : m_colWidth[c]);
  m_list.Invalidate();
}

int CMwmdiView::GetColumnWidth(int col) const { return m_list.GetColumnWidth(col); }

void CMwmdiView::AddRows(int total) {
  CMwmdiDoc* doc = GetDocument();
  const int top = m_list.GetTopIndex();
  const int perPage = m_list.GetCountPerPage();
  for (int i = m_rowsShown; i < total; ++i) {
    CMessageItem* item = doc->GetMessage(i);
    // The last row was the partly visible one at the bottom: the reader
    // follows the newest messages.
    const bool follow = m_list.GetItemCount() == top + perPage + 1;
    int row = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), item->m_strSeverity, 0, 0, 0,
                                reinterpret_cast<LPARAM>(item));
    m_list.SetItemText(row, 1, item->m_strOriginShort);
    m_list.SetItemText(row, 2, item->m_strTimeStamp);
    m_list.SetItemText(row, 3, item->m_strText);
    int width = TextWidth(item->m_strText);
    if (width > m_list.GetColumnWidth(3)) {
      m_colWidth[3] = static_cast<int>(1.5 * width);
      m_list.SetColumnWidth(3, m_colWidth[3]);
    }
    if (item->m_bSelected && m_selected < 0) {
      m_selected = row;
      m_selectedItem = item;
    }
    if (follow) m_list.EnsureVisible(row, FALSE);
  }
  m_rowsShown = total;
  m_list.Invalidate();
  ShowCounts();
}

void CMwmdiView::RemoveAllRows() {
  m_list.DeleteAllItems();
  m_rowsShown = 0;
  m_selected = -1;
  m_selectedItem = nullptr;
  m_list.Invalidate();
}

void CMwmdiView::ShowCounts() {
  CMwmdiDoc* doc = GetDocument();
  CMainFrame* frame = ViewerMainFrame();
  if (!doc || !frame) return;
  char counts[80] = "";
  doc->FormatCounts(counts);
  frame->ShowStatusText(counts);
}

int CMwmdiView::GetRowCount() const { return m_list.GetItemCount(); }

CMessageItem* CMwmdiView::GetRowMessage(int row) const {
  if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
  return reinterpret_cast<CMessageItem*>(m_list.GetItemData(row));
}

void CMwmdiView::SelectRow(int row) {
  if (row >= m_list.GetItemCount()) row = -1;
  if (m_selectedItem) m_selectedItem->m_bSelected = FALSE;
  if (m_selected >= 0) m_list.RedrawItems(m_selected, m_selected);
  m_selected = row;
  m_selectedItem = GetRowMessage(row);
  if (m_selectedItem) {
    m_selectedItem->m_bSelected = TRUE;
    m_list.RedrawItems(row, row);
    m_list.EnsureVisible(row, FALSE);
    m_helpAvailable = m_selectedItem->m_nHelpId != 0 ? TRUE : FALSE;
  }
}

// --- drawing a row ---

HFONT CMwmdiView::RowFont() const {
  // Made again only when the settings' font changed (Options).
  const LOGFONT lf = SettingsFont();
  if (!m_rowFont || std::memcmp(&lf, &m_rowFontSpec, sizeof lf) != 0) {
    if (m_rowFont) ::DeleteObject(m_rowFont);
    m_rowFont = ::CreateFontIndirect(&lf);
    m_rowFontSpec = lf;
  }
  return m_rowFont;
}

HBITMAP CMwmdiView::Picture(UINT id) const {
  if (id < kFirstPicture || id > IDB_MW_MASK) return nullptr;
  HBITMAP& slot = m_pictures[id - kFirstPicture];
  if (!slot) {
    CBitmap bitmap;
    if (bitmap.LoadBitmap(id)) slot = static_cast<HBITMAP>(bitmap.Detach());
  }
  return slot;
}

int CMwmdiView::TextWidth(const char* text) const {
  // Measured in the font the rows are drawn with.
  CClientDC dc(const_cast<CMessageList*>(&m_list));
  HGDIOBJ old = ::SelectObject(dc.m_hDC, RowFont());
  SIZE size{};
  ::GetTextExtentPoint32(dc.m_hDC, text, static_cast<int>(std::strlen(text)), &size);
  ::SelectObject(dc.m_hDC, old);
  return size.cx;
}

int CMwmdiView::RowHeight() const {
  CClientDC dc(const_cast<CMessageList*>(&m_list));
  HGDIOBJ old = ::SelectObject(dc.m_hDC, RowFont());
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc.m_hDC, &tm);
  ::SelectObject(dc.m_hDC, old);
  return std::max(kBitmapHeight + 1, static_cast<int>(tm.tmHeight) + 2);
}

LRESULT CMwmdiView::OnMeasureItem(WPARAM, LPARAM lParam) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (mi && mi->CtlType == ODT_LISTVIEW) mi->itemHeight = static_cast<UINT>(RowHeight());
  return TRUE;
}

LRESULT CMwmdiView::OnDrawItem(WPARAM, LPARAM lParam) {
  auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (!di || di->CtlType != ODT_LISTVIEW) return FALSE;
  auto* item = reinterpret_cast<CMessageItem*>(di->itemData);
  if (!item) return TRUE;
  HDC hdc = di->hDC;
  const RECT& rc = di->rcItem;
  HGDIOBJ oldFont = ::SelectObject(hdc, RowFont());
  const bool selected = item->m_bSelected != FALSE;
  COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF ink = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  HBRUSH brush = ::CreateSolidBrush(back);
  ::FillRect(hdc, &rc, brush);
  ::DeleteObject(brush);

  // The mask darkens the disc's place, the picture fills it: the disc
  // stands on the row's own background.
  const int picTop = rc.top + std::max(0, static_cast<int>(rc.bottom - rc.top) - kBitmapHeight) / 2;
  HDC mem = ::CreateCompatibleDC(hdc);
  HBITMAP mask = Picture(IDB_MW_MASK);
  HBITMAP picture = Picture(static_cast<UINT>(item->m_nBitmapId));
  if (mem && mask && picture) {
    HGDIOBJ oldBitmap = ::SelectObject(mem, mask);
    ::BitBlt(hdc, rc.left, picTop, kBitmapWidth, kBitmapHeight, mem, 0, 0, SRCAND);
    ::SelectObject(mem, picture);
    ::BitBlt(hdc, rc.left, picTop, kBitmapWidth, kBitmapHeight, mem, 0, 0, SRCPAINT);
    ::SelectObject(mem, oldBitmap);
  }
  if (mem) ::DeleteDC(mem);

  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, ink);
  const char* texts[4] = {item->m_strSeverity, item->m_strOriginShort, item->m_strTimeStamp, item->m_strText};
  int start = rc.left + kBitmapWidth + kTextGap;
  int columnRight = rc.left;
  for (int c = 0; c < 4; ++c) {
    columnRight += m_list.GetColumnWidth(c);
    RECT cell{start, rc.top, columnRight - kTextGap, rc.bottom};
    if (cell.right > cell.left)
      ::DrawText(hdc, texts[c], -1, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    start = columnRight - kTextGap + kNextText;
  }
  ::SelectObject(hdc, oldFont);
  return TRUE;
}

// --- mouse and keys of the list ---

BOOL CMwmdiView::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  switch (message) {
    case WM_LBUTTONDOWN: {
      int first = FirstRowTop();
      if (pt.y < first && pt.y >= first - kHeaderBand) {
        m_dragging = true;
        m_dragX = pt.x;
        // A press near a column's edge is the view's; elsewhere on the
        // header the list sees it too (a click there sorts).
        int right = 0;
        for (int c = 0; c < 4; ++c) {
          right += m_list.GetColumnWidth(c);
          if (std::abs(right - pt.x) <= kEdgeGrip) {
            ::SetCapture(m_list.m_hWnd);
            m_dragCapture = true;
            return TRUE;
          }
        }
        return FALSE;
      }
      if (pt.y < first) return FALSE;
      LeftDown(pt);
      return TRUE;
    }
    case WM_LBUTTONDBLCLK: {
      if (pt.y < FirstRowTop()) return FALSE;
      UINT flags = 0;
      int row = m_list.HitTest(pt, &flags);
      if (row >= 0) {
        if (row != m_selected) SelectRow(row);
        FindInDesign(nullptr);
      }
      return TRUE;
    }
    case WM_RBUTTONDOWN:
      if (pt.y < FirstRowTop()) return FALSE;
      RightDown(pt);
      return TRUE;
    case WM_MOUSEMOVE:
      if (!m_dragging) return FALSE;
      if (!(wParam & MK_LBUTTON)) {
        m_dragging = false;
        return FALSE;
      }
      return HeaderMove(pt);
    case WM_LBUTTONUP:
      // Seen, never taken: the list ends its own header press too.
      m_dragging = false;
      // Only a capture the view took: the list keeps its own header press.
      if (m_dragCapture) {
        m_dragCapture = false;
        if (::GetCapture() == m_list.m_hWnd) ::ReleaseCapture();
      }
      return FALSE;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_TAB:
        case VK_DOWN:
        case VK_UP:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_F1:
        case VK_RETURN:
          KeyDown(static_cast<UINT>(wParam));
          return TRUE;
        default:
          return FALSE;
      }
    case WM_SETFOCUS:
      ShowCounts();
      return FALSE;
    default:
      return FALSE;
  }
}

int CMwmdiView::FirstRowTop() const {
  RECT r{};
  if (m_list.GetItemCount() > 0) {
    r.left = LVIR_BOUNDS;
    if (m_list.GetItemRect(m_list.GetTopIndex(), &r, LVIR_BOUNDS)) return r.top;
  }
  // No rows: the header is as high as the list font's text and its margin.
  CClientDC dc(const_cast<CMessageList*>(&m_list));
  HGDIOBJ old = ::SelectObject(dc.m_hDC, reinterpret_cast<HGDIOBJ>(m_list.SendMessage(WM_GETFONT)));
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc.m_hDC, &tm);
  ::SelectObject(dc.m_hDC, old);
  return static_cast<int>(tm.tmHeight) + 8;
}

void CMwmdiView::LeftDown(CPoint pt) {
  if (::GetFocus() != m_list.m_hWnd) m_list.SetFocus();
  UINT flags = 0;
  int row = m_list.HitTest(pt, &flags);
  SelectRow(row);
}

void CMwmdiView::RightDown(CPoint pt) {
  if (::GetFocus() != m_list.m_hWnd) m_list.SetFocus();
  // The pointer picks a row only while none is selected; the menu then
  // acts on the selected row, wherever the pointer is.
  if (m_selected < 0) {
    UINT flags = 0;
    int row = m_list.HitTest(pt, &flags);
    if (row >= 0) SelectRow(row);
  }
  if (m_selected < 0) return;
  HMENU resource = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MW_CONTEXT_MENU));
  if (!resource) return;
  HMENU source = ::GetSubMenu(resource, 0);
  HMENU popup = ::CreatePopupMenu();
  const int count = source ? ::GetMenuItemCount(source) : 0;
  for (int i = 0; i < count; ++i) {
    UINT id = ::GetMenuItemID(source, i);
    char text[256] = "";
    ::GetMenuString(source, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (id == 0 && text[0] == '\0') {
      ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    text[kMenuTextMax] = '\0';
    ::AppendMenu(popup, MF_STRING, id, text);
  }
  ::DestroyMenu(resource);
  POINT screen = pt;
  ::ClientToScreen(m_list.m_hWnd, &screen);
  // The frame owns the menu: it sets the items' states through the
  // command route, and the chosen command comes back to this view.
  CWnd* owner = GetParentFrame();
  ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                   owner ? owner->m_hWnd : m_hWnd, nullptr);
  ::DestroyMenu(popup);
}

void CMwmdiView::KeyDown(UINT key) {
  const int count = m_list.GetItemCount();
  const int top = m_list.GetTopIndex();
  const int page = std::max(1, m_list.GetCountPerPage());
  switch (key) {
    case VK_TAB:
      if (m_selected < 0 && count > 0) SelectRow(top);
      break;
    case VK_DOWN:
      if (m_selected < 0) {
        if (count > 0) SelectRow(0);
      } else if (m_selected + 1 < count) {
        SelectRow(m_selected + 1);
      }
      break;
    case VK_UP:
      if (m_selected > 0) {
        if (m_selected == top) m_list.Scroll(SIZE{0, -RowHeight()});
        SelectRow(m_selected - 1);
      }
      break;
    case VK_PRIOR:
      if (m_selected < 0) {
        m_list.Scroll(SIZE{0, -page * RowHeight()});
      } else {
        int target = std::max(0, m_selected - page);
        // The new row lands half a page from the top.
        int newTop = std::max(0, target - page / 2);
        m_list.Scroll(SIZE{0, (newTop - top) * RowHeight()});
        SelectRow(target);
      }
      break;
    case VK_NEXT:
      if (count == 0) break;
      if (m_selected < 0) {
        m_list.EnsureVisible(std::min(count - 1, top + 2 * page + 1), FALSE);
      } else {
        SelectRow(std::min(count - 1, m_selected + page));
      }
      break;
    case VK_F1:
      if (m_selectedItem && m_helpAvailable) OnHelpOnMessage();
      break;
    case VK_RETURN:
      if (m_selected >= 0) FindInDesign(nullptr);
      break;
    default:
      break;
  }
}

BOOL CMwmdiView::HeaderMove(CPoint pt) {
  const int first = FirstRowTop();
  if (pt.y >= first || pt.y < first - kHeaderBand) return TRUE;
  const int dx = pt.x - m_dragX;
  int right = 0;
  for (int c = 0; c < 4; ++c) {
    const int width = m_list.GetColumnWidth(c);
    right += width;
    if (std::abs(right - m_dragX) > kEdgeGrip) continue;
    const int newWidth = std::max(0, width + dx);
    m_list.SetColumnWidth(c, newWidth);
    if (!(c == 2 && !m_timeStamps)) m_colWidth[c] = newWidth;
    if (CMwmdiDoc* doc = GetDocument()) doc->SetColumnWidth(c, newWidth);
    ViewerSettings().colwidth[c] = newWidth;
    m_list.Invalidate();
    break;
  }
  m_dragX = pt.x;
  return TRUE;
}

// --- sorting ---

namespace {
int CompareOrigins(LPARAM a, LPARAM b, LPARAM) {
  return lstrcmpi(reinterpret_cast<CMessageItem*>(a)->m_strOrigin, reinterpret_cast<CMessageItem*>(b)->m_strOrigin);
}
int CompareTexts(LPARAM a, LPARAM b, LPARAM) {
  return lstrcmpi(reinterpret_cast<CMessageItem*>(a)->m_strText, reinterpret_cast<CMessageItem*>(b)->m_strText);
}
}  // namespace

BOOL CMwmdiView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr && hdr->idFrom == IDC_MESSAGE_LIST && hdr->code == LVN_COLUMNCLICK) {
    SortBy(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
    if (result) *result = 0;
    return TRUE;
  }
  return CView::OnNotify(wParam, lParam, result);
}

void CMwmdiView::SortBy(int column) {
  if (column == 1) m_list.SortItems(CompareOrigins, 0);
  else if (column == 3) m_list.SortItems(CompareTexts, 0);
  else return;
  // The selected message keeps its selection wherever its row went.
  m_selected = -1;
  for (int i = 0; m_selectedItem && i < m_list.GetItemCount(); ++i)
    if (GetRowMessage(i) == m_selectedItem) m_selected = i;
  m_list.Invalidate();
}

// --- commands ---

void CMwmdiView::OnOptions() {
  if (CMwmdiApp* app = MwmdiApp()) app->RunOptionsDialog(this);
}

void CMwmdiView::OnTimeStamps() {
  m_timeStamps = !m_timeStamps;
  ViewerSettings().timestamps = m_timeStamps ? 1 : 0;
  ApplyColumnWidths();
}

void CMwmdiView::OnUpdateTimeStamps(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_timeStamps ? 1 : 0);
}

void CMwmdiView::OnAdditionalInfo() {
  if (!m_selectedItem || m_selectedItem->m_strExtended.IsEmpty()) return;
  CAdditionalInfoDialog dialog(*m_selectedItem, this);
  dialog.DoModal();
}

void CMwmdiView::OnUpdateAdditionalInfo(CCmdUI* ui) {
  ui->Enable(m_selectedItem && !m_selectedItem->m_strExtended.IsEmpty());
}

void CMwmdiView::OnFindInDesign() { FindInDesign(nullptr); }

void CMwmdiView::OnUpdateFindInDesign(CCmdUI* ui) {
  ui->Enable(m_selectedItem && !m_selectedItem->m_strCommand.IsEmpty());
}

void CMwmdiView::OnAlwaysOnTop() {
  if (CMwmdiApp* app = MwmdiApp()) app->SetAlwaysOnTop(!app->IsAlwaysOnTop());
}

void CMwmdiView::OnUpdateAlwaysOnTop(CCmdUI* ui) {
  CMwmdiApp* app = MwmdiApp();
  ui->Enable(TRUE);
  ui->SetCheck(app && app->IsAlwaysOnTop() ? 1 : 0);
}

void CMwmdiView::OnClear() {
  if (MessageBox(ViewerText(IDS_CLEAR_QUESTION), ViewerText(IDS_CLEAR_CAPTION), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  CMwmdiDoc* doc = GetDocument();
  if (doc) {
    doc->DeleteAllMessages();
    // Every list of the document lets go of the deleted messages.
    doc->UpdateAllViews(nullptr, 0);
  }
  RemoveAllRows();
  ShowCounts();
}

void CMwmdiView::OnUpdateClear(CCmdUI* ui) { ui->Enable(m_list.GetItemCount() > 0); }

void CMwmdiView::OnHelpOnMessage() {
  // The help-available flag enables the command: true at first, then
  // whether the last selected message has a help id. Without a selection
  // the viewer's own help opens at its general topic.
  if (!m_selectedItem) {
    if (CMwmdiApp* app = MwmdiApp()) app->Help().ShowContext(kGeneralHelpTopic);
    return;
  }
  // The message's own help file, as the sender named it.
  CWinHelp help(m_hWnd, "");
  std::snprintf(help.m_path, sizeof help.m_path, "%s", m_selectedItem->m_strHelpFile.c_str());
  help.ShowContext(m_selectedItem->m_nHelpId);
}

void CMwmdiView::OnUpdateHelpOnMessage(CCmdUI* ui) { ui->Enable(m_helpAvailable); }

void CMwmdiView::OnPrintSetup() {
  CPrintSetupDialog dialog(m_printAdditionalInfo, this);
  if (dialog.DoModal() == IDOK) m_printAdditionalInfo = dialog.m_includeAdditionalInfo;
}

void CMwmdiView::OnUpdatePrintSetup(CCmdUI* ui) { ui->Enable(m_list.GetItemCount() > 0); }

void CMwmdiView::OnCopy() {
  if (!m_selectedItem) return;
  const CMessageItem& m = *m_selectedItem;
  CString text;
  text.Format("%s  %s  %s    %s\n%s\n", m.m_strSeverity.c_str(), m.m_strOriginShort.c_str(),
              m.m_strTimeStamp.c_str(), m.m_strText.c_str(), m.m_strExtended.c_str());
  if (!::OpenClipboard(m_hWnd)) {
    MessageBox(ViewerText(IDS_NO_CLIPBOARD), ViewerText(IDS_MESSAGE_VIEWER), MB_OK | MB_ICONQUESTION);
    return;
  }
  ::EmptyClipboard();
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(text.GetLength()) + 1);
  if (block) {
    if (void* p = ::GlobalLock(block)) {
      std::memcpy(p, text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
      ::GlobalUnlock(block);
      if (!::SetClipboardData(CF_TEXT, block)) ::GlobalFree(block);
    } else {
      ::GlobalFree(block);
    }
  }
  ::CloseClipboard();
}

void CMwmdiView::OnUpdateCopy(CCmdUI* ui) { ui->Enable(m_selectedItem != nullptr); }

// --- printing ---

int CMwmdiView::PrintPointSize(int h) {
  static constexpr int kPoints[] = {2, 2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9};  // for h = 1 .. 12
  h = std::abs(h);
  // 0 asks for the font's default size: printed as the largest, like the
  // default screen font (height 13).
  if (h == 0 || h >= 13) return 10;
  return kPoints[h - 1];
}

int CMwmdiView::PrintLinesOf(int index) const {
  const CMessageItem* item = GetRowMessage(index);
  if (!item) return 0;
  int lines = 1;
  if (m_printAdditionalInfo && !item->m_strExtended.IsEmpty())
    lines += static_cast<int>(ExtendedLines(item->m_strExtended).size());
  return lines;
}

std::vector<int> CMwmdiView::PageStarts(int linesPerPage) const {
  // Each entry: the print line (over all messages and their extended
  // lines, 0-based) a page starts at. A message starts a new page when it
  // does not fit on the rest of the current one; a message longer than a
  // whole page goes on over the next pages.
  std::vector<int> starts{0};
  const int per = std::max(1, linesPerPage);
  int line = 0, used = 0;
  for (int i = 0; i < GetRowCount(); ++i) {
    int n = PrintLinesOf(i);
    if (used > 0 && used + n > per) {
      starts.push_back(line);
      used = 0;
    }
    line += n;
    used += n;
    while (used > per) {
      starts.push_back(line - (used - per));
      used -= per;
    }
  }
  return starts;
}

BOOL CMwmdiView::OnPreparePrinting(CPrintInfo* info) {
  info->SetMinPage(1);
  return DoPreparePrinting(info);
}

void CMwmdiView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  HDC attrib = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
  TEXTMETRIC tm{};
  ::GetTextMetrics(attrib, &tm);
  const int lineHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  m_linesPerPage = std::max(1, ::GetDeviceCaps(attrib, VERTRES) / lineHeight - 8);
  // The lines of the print font must fit under the header as well, or the
  // last ones of a page would fall off its bottom.
  const int saved = ::SaveDC(attrib);
  PrintMetrics metrics = SelectPrintFont(attrib);
  const int fits = metrics.pageHeight / metrics.line - kHeaderLines;
  ::RestoreDC(attrib, saved);
  ::DeleteObject(metrics.font);
  m_linesPerPage = std::max(1, std::min(m_linesPerPage, fits));
  m_pageStarts = PageStarts(m_linesPerPage);
  info->SetMaxPage(static_cast<UINT>(m_pageStarts.size()));
  m_printStart = CTime::GetCurrentTime().GetTime();
}

CMwmdiView::PrintMetrics CMwmdiView::SelectPrintFont(HDC hdc) const {
  // Twentieths of a point, y growing upwards: lines go down from 0.
  ::SetMapMode(hdc, MM_TWIPS);
  LOGFONT lf = SettingsFont();
  lf.lfHeight = -PrintPointSize(lf.lfHeight) * 20;
  lf.lfWidth = 0;
  lf.lfCharSet = ANSI_CHARSET;
  PrintMetrics m;
  m.font = ::CreateFontIndirect(&lf);
  ::SelectObject(hdc, m.font);
  TEXTMETRIC tm{};
  ::GetTextMetrics(hdc, &tm);
  m.charWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  m.line = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  POINT size{::GetDeviceCaps(hdc, HORZRES), ::GetDeviceCaps(hdc, VERTRES)};
  ::DPtoLP(hdc, &size, 1);
  m.pageWidth = std::abs(static_cast<int>(size.x));
  m.pageHeight = std::abs(static_cast<int>(size.y));
  return m;
}

void CMwmdiView::OnPrint(CDC* dc, CPrintInfo* info) {
  HDC hdc = dc->m_hDC;
  HDC attrib = dc->m_hAttribDC ? dc->m_hAttribDC : hdc;
  PrintMetrics metrics;
  if (info->m_bPreview && attrib != hdc) {
    // The preview maps the printer's page onto its sheet: the same page in
    // twentieths of a point, measured on the printer.
    const int saved = ::SaveDC(attrib);
    metrics = SelectPrintFont(attrib);
    ::RestoreDC(attrib, saved);
    SIZE page{};
    ::GetWindowExtEx(hdc, &page);
    const int dpiX = std::max(1, ::GetDeviceCaps(attrib, LOGPIXELSX));
    const int dpiY = std::max(1, ::GetDeviceCaps(attrib, LOGPIXELSY));
    ::SetWindowExtEx(hdc, static_cast<int>(page.cx * 1440LL / dpiX), -static_cast<int>(page.cy * 1440LL / dpiY),
                     nullptr);
    ::SelectObject(hdc, metrics.font);
  } else {
    metrics = SelectPrintFont(hdc);
  }
  const int c = metrics.charWidth;
  const int l = metrics.line;
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextAlign(hdc, TA_LEFT | TA_TOP);
  auto out = [&](int x, int line, const char* text) {
    ::TextOut(hdc, x, -line * l, text, static_cast<int>(std::strlen(text)));
  };

  // Header.
  CMwmdiDoc* doc = GetDocument();
  CTime started(m_printStart);
  CString header;
  header.Format(ViewerText(IDS_PRINT_HEADER), ViewerText(IDS_PRINT_HEADER_LEAD).c_str(),
                doc ? doc->GetBaseName().c_str() : "", started.GetHour(), started.GetMinute(), started.GetMonth(),
                started.GetDay(), started.GetYear() % 100);
  out(0, 0, header);
  char counts[80] = "";
  if (doc) doc->FormatCounts(counts);
  out(3 * c, 1, counts);
  const int columnX[4] = {0, 12 * c, 27 * c, 42 * c};
  for (int k = 0; k < 4; ++k) out(columnX[k], 3, m_titles[k]);
  ::MoveToEx(hdc, 0, -4 * l, nullptr);
  ::LineTo(hdc, metrics.pageWidth, -4 * l);

  // The page's lines: messages and their extended lines, from the page's
  // first print line to the next page's.
  const std::size_t page = info->m_nCurPage >= 1 ? info->m_nCurPage - 1 : 0;
  if (page < m_pageStarts.size()) {
    const int first = m_pageStarts[page];
    const int end = page + 1 < m_pageStarts.size() ? m_pageStarts[page + 1] : 0x7FFFFFFF;
    int line = 0;
    int y = kHeaderLines;
    for (int i = 0; i < GetRowCount() && line < end; ++i) {
      const CMessageItem* item = GetRowMessage(i);
      if (line >= first) {
        out(columnX[0], y, item->m_strSeverity);
        out(columnX[1], y, item->m_strOriginShort);
        out(columnX[2], y, item->m_strTimeStamp);
        out(columnX[3], y, item->m_strText);
        ++y;
      }
      ++line;
      if (!m_printAdditionalInfo || item->m_strExtended.IsEmpty()) continue;
      for (const std::string& text : ExtendedLines(item->m_strExtended)) {
        if (line >= end) break;
        if (line >= first) {
          out(columnX[3], y, text.c_str());
          ++y;
        }
        ++line;
      }
    }
  }
  ::SelectObject(hdc, ::GetStockObject(SYSTEM_FONT));
  ::DeleteObject(metrics.font);
}
