// The progress dialog and the arrow style combo boxes.
#include "common/abortdlg.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

CIntSetting g_smallArrowWidth("SMALL_ARROW_WIDTH", 6, nullptr, 0);
CIntSetting g_mediumArrowWidth("MEDIUM_ARROW_WIDTH", 8, nullptr, 0);
CIntSetting g_largeArrowWidth("LARGE_ARROW_WIDTH", 10, nullptr, 0);
CIntSetting g_smallArrowLength("SMALL_ARROW_LENGTH", 6, nullptr, 0);
CIntSetting g_mediumArrowLength("MEDIUM_ARROW_LENGTH", 8, nullptr, 0);
CIntSetting g_largeArrowLength("LARGE_ARROW_LENGTH", 10, nullptr, 0);

namespace {

constexpr char kTemplateName[] = "DLGABRT";
constexpr char kPercentLabel[] = "Percent Complete:";
// A pump never takes more than this many messages in one call, so that a
// window that never validates its paint cannot hold the operation forever.
constexpr int kPumpLimit = 10000;

// The one progress dialog of the process.
struct AbortState {
  std::string title;
  bool hasTitle = false;
  std::string message;
  HWND owner = nullptr;
  int open = 0;
  HWND window = nullptr;
  int stop = CAbortDlg::kRunning;
  int percent = -1;
  char percentText[16] = {};
  int firstOpen = 1;
  int left = 0, top = 0;
  int holdOwnerPaint = 0;  // the open dialog's: for polls made without it
};

AbortState g_abort;

void FormatPercent(int percent) {
  if (percent >= 0)
    std::snprintf(g_abort.percentText, sizeof g_abort.percentText, " %3d%%", percent);
  else
    g_abort.percentText[0] = '\0';
}

void RememberPosition() {
  RECT r{};
  if (g_abort.window && GetWindowRect(g_abort.window, &r)) {
    g_abort.left = r.left;
    g_abort.top = r.top;
  }
}

void EnableOwner(BOOL enable) {
  if (g_abort.owner && IsWindow(g_abort.owner)) EnableWindow(g_abort.owner, enable);
}

// Closes the window; the caller sets the stop state.
void Shut() {
  if (!g_abort.open) return;
  RememberPosition();
  EnableOwner(TRUE);
  HWND w = g_abort.window;
  g_abort.window = nullptr;
  g_abort.open = 0;
  if (w && IsWindow(w)) DestroyWindow(w);
}

INT_PTR AbortProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      if (g_abort.hasTitle) SetWindowText(dlg, g_abort.title.c_str());
      SetDlgItemText(dlg, kAbortTextId, g_abort.message.c_str());
      SetDlgItemText(dlg, kAbortPercentId, g_abort.percentText);
      SetFocus(dlg);
      return FALSE;
    case WM_COMMAND:
      // The Cancel button, Enter or Escape: the user asks to stop.
      g_abort.stop = CAbortDlg::kUserStopped;
      if (!g_abort.window) g_abort.window = dlg;
      Shut();
      return TRUE;
    default:
      return FALSE;
  }
}

int Pump(int holdOwnerPaint) {
  MSG msg{};
  for (int n = 0; g_abort.stop == CAbortDlg::kRunning && n < kPumpLimit; ++n) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    if (g_abort.open && g_abort.window && IsDialogMessage(g_abort.window, &msg)) continue;
    if (holdOwnerPaint && msg.message == WM_PAINT && g_abort.owner && msg.hwnd == g_abort.owner) {
      DefWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return g_abort.stop;
}

}  // namespace

CAbortDlg::CAbortDlg(const char* title, HWND owner) {
  g_abort.hasTitle = title != nullptr;
  g_abort.title = title ? title : "";
  g_abort.owner = owner;
  g_abort.open = 0;
  g_abort.window = nullptr;
  g_abort.stop = kRunning;
  g_abort.percent = -1;
  g_abort.percentText[0] = '\0';
  g_abort.firstOpen = 1;
}

CAbortDlg::~CAbortDlg() {
  Shut();
  g_abort.title.clear();
  g_abort.message.clear();
}

HWND CAbortDlg::GetWindow() { return g_abort.open ? g_abort.window : nullptr; }
int CAbortDlg::GetStopState() { return g_abort.stop; }

int CAbortDlg::PollAbort() {
  // Without the dialog the main window takes input: pumping then could
  // start a command in the middle of the caller's work.
  if (g_abort.open) Pump(g_abort.holdOwnerPaint);
  return g_abort.stop == kUserStopped ? 1 : 0;
}

int CAbortDlg::Open(const char* message, int percent, int holdOwnerPaint) {
  if (m_quiet || g_abort.open) return 0;
  g_abort.stop = kRunning;
  g_abort.message = message ? message : "";
  g_abort.percent = percent;
  FormatPercent(percent);
  m_holdOwnerPaint = holdOwnerPaint;
  g_abort.holdOwnerPaint = holdOwnerPaint;
  HWND w = CreateDialogParam(nullptr, kTemplateName, g_abort.owner, &AbortProc, 0);
  g_abort.window = w;
  g_abort.open = 1;
  if (!w) {
    EnableOwner(FALSE);
    return 1;
  }
  RECT r{};
  GetWindowRect(w, &r);
  if (g_abort.firstOpen) {
    g_abort.firstOpen = 0;
    g_abort.left = r.left;
    g_abort.top = r.top;
  } else {
    MoveWindow(w, g_abort.left, g_abort.top, r.right - r.left, r.bottom - r.top, FALSE);
  }
  if (percent < 0) SetDlgItemText(w, kAbortLabelId, "");
  EnableOwner(FALSE);
  ShowWindow(w, SW_SHOWNORMAL);
  SetForegroundWindow(w);
  UpdateWindow(w);
  return 0;
}

int CAbortDlg::SetMessage(const char* text) {
  if (!m_quiet) {
    g_abort.message = text ? text : "";
    if (g_abort.open && g_abort.window) SetDlgItemText(g_abort.window, kAbortTextId, g_abort.message.c_str());
  }
  return Pump(m_holdOwnerPaint);
}

int CAbortDlg::SetPercent(int percent) {
  if (!m_quiet) {
    FormatPercent(percent);
    if (g_abort.open && g_abort.window) {
      if (percent >= 0 && g_abort.percent < 0) SetDlgItemText(g_abort.window, kAbortLabelId, kPercentLabel);
      if (percent < 0 && g_abort.percent >= 0) SetDlgItemText(g_abort.window, kAbortLabelId, "");
      SetDlgItemText(g_abort.window, kAbortPercentId, g_abort.percentText);
    }
    g_abort.percent = percent;
  }
  return Pump(m_holdOwnerPaint);
}

int CAbortDlg::PumpMessages() { return Pump(m_holdOwnerPaint); }

int CAbortDlg::Close() {
  Shut();
  g_abort.stop = kClosed;
  return 0;
}

// --- arrowheads -----------------------------------------------------------------------------

int DrawArrowHead(HDC dc, POINT base, POINT tip, int halfWidth, int shape) {
  if (base.x == tip.x && base.y == tip.y) return 1;
  POINT w1{}, w2{};
  if (base.y == tip.y) {  // horizontal: the wings lie above and below
    w1 = POINT{base.x, base.y - halfWidth};
    w2 = POINT{base.x, base.y + halfWidth};
  } else {  // vertical (anything else is treated like it)
    w1 = POINT{base.x - halfWidth, base.y};
    w2 = POINT{base.x + halfWidth, base.y};
  }
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = nullptr;
  POINT tri[3] = {w1, w2, tip};
  switch (shape) {
    case 1:
      oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Polygon(dc, tri, 3);
      break;
    case 2:
      oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
      Polygon(dc, tri, 3);
      MoveToEx(dc, base.x, base.y, nullptr);
      LineTo(dc, tip.x, tip.y);
      break;
    case 3: {
      POINT open[3] = {w1, tip, w2};
      Polyline(dc, open, 3);
      MoveToEx(dc, base.x, base.y, nullptr);
      LineTo(dc, tip.x, tip.y);
      break;
    }
    default:
      oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
      Polygon(dc, tri, 3);
      break;
  }
  if (oldBrush) SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  return 1;
}

// --- the combo boxes --------------------------------------------------------------------------

LRESULT CArrowCombo::Send(UINT msg, WPARAM w, LPARAM l) const { return m_hWnd ? SendMessage(m_hWnd, msg, w, l) : CB_ERR; }

void CArrowCombo::MeasureItem(MEASUREITEMSTRUCT* item) const {
  if (item) item->itemHeight = kArrowItemHeight;
}

void CArrowCombo::DrawItem(const DRAWITEMSTRUCT* item) const {
  if (!item || item->itemID == static_cast<UINT>(-1)) return;
  HDC dc = reinterpret_cast<HDC>(item->hDC);
  if (item->itemAction == ODA_FOCUS) {
    DrawFocusRect(dc, &item->rcItem);
    return;
  }
  FillRect(dc, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
  RECT r = item->rcItem;
  r.left += 3;
  r.top += 3;
  r.right -= 3;
  r.bottom -= 3;
  PaintItem(dc, r, item->itemData);
}

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

int g_sizes[9][2];
bool g_sizesBuilt = false;

}  // namespace

struct CArrowSizeCombo::Items {
  std::vector<Ratio> ratios;
};

CArrowSizeCombo::CArrowSizeCombo() : m_items(std::make_unique<Items>()) {
  if (!g_sizesBuilt) {
    const int widths[3] = {g_smallArrowWidth.m_value, g_mediumArrowWidth.m_value, g_largeArrowWidth.m_value};
    const int lengths[3] = {g_smallArrowLength.m_value, g_mediumArrowLength.m_value, g_largeArrowLength.m_value};
    for (int w = 0; w < 3; ++w)
      for (int l = 0; l < 3; ++l) {
        g_sizes[w * 3 + l][0] = widths[w];
        g_sizes[w * 3 + l][1] = lengths[l];
      }
    g_sizesBuilt = true;
  }
}

CArrowSizeCombo::~CArrowSizeCombo() = default;

const int (*CArrowSizeCombo::SizeTable())[2] { return g_sizes; }

void CArrowSizeCombo::Fill() {
  m_items->ratios.clear();
  Send(CB_RESETCONTENT, 0, 0);
  double largeLength = g_largeArrowLength.m_value ? g_largeArrowLength.m_value : 1;
  double largeWidth = g_largeArrowWidth.m_value ? g_largeArrowWidth.m_value : 1;
  for (int i = 0; i < 9; ++i) {
    m_items->ratios.push_back(Ratio{g_sizes[i][0] / largeLength, g_sizes[i][1] / largeWidth});
    LRESULT at = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    if (at >= 0) Send(CB_SETITEMDATA, static_cast<WPARAM>(at), i);
  }
  Send(CB_SETCURSEL, 0, 0);
}

void CArrowSizeCombo::GetSize(int* width, int* length) const {
  LRESULT sel = Send(CB_GETCURSEL, 0, 0);
  if (sel < 0 || sel > 8) sel = 0;
  if (width) *width = g_sizes[sel][0];
  if (length) *length = g_sizes[sel][1];
}

void CArrowSizeCombo::SetSize(int width, int length) {
  int at = 0;
  for (int i = 0; i < 9; ++i)
    if (g_sizes[i][0] == width && g_sizes[i][1] == length) {
      at = i;
      break;
    }
  Send(CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void CArrowSizeCombo::PaintItem(HDC dc, const RECT& r, std::uintptr_t data) const {
  if (data >= m_items->ratios.size()) return;
  const Ratio& ratio = m_items->ratios[data];
  int h = r.bottom - r.top;
  POINT tip{r.right, r.top + h / 2};
  POINT base{tip.x - static_cast<int>(h * ratio.first), tip.y};
  DrawArrowHead(dc, base, tip, static_cast<int>(h * ratio.second * 0.5), 1);
  Line(dc, r.left, tip.y, base.x, base.y);
}

void CArrowEndCombo::Fill() {
  Send(CB_RESETCONTENT, 0, 0);
  const int codes[4] = {kNone, kStart, kEnd, kBoth};
  for (int c : codes) {
    LRESULT at = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    if (at >= 0) Send(CB_SETITEMDATA, static_cast<WPARAM>(at), c);
  }
  Send(CB_SETCURSEL, 0, 0);
}

int CArrowEndCombo::GetEnds() const {
  LRESULT sel = Send(CB_GETCURSEL, 0, 0);
  return sel <= 0 ? kNone : static_cast<int>(sel);
}

void CArrowEndCombo::SetEnds(int code) { Send(CB_SETCURSEL, static_cast<WPARAM>(code == kNone ? 0 : code), 0); }

void CArrowEndCombo::PaintItem(HDC dc, const RECT& r, std::uintptr_t data) const {
  int h = r.bottom - r.top;
  int w = r.right - r.left;
  int mid = r.top + h / 2;
  Line(dc, r.left, mid, r.right, mid);
  if (data == kEnd || data == kBoth)
    DrawArrowHead(dc, POINT{r.left + w * 2 / 3, mid}, POINT{r.right, mid}, h / 2, 1);
  if (data == kStart || data == kBoth) DrawArrowHead(dc, POINT{r.left + w / 3, mid}, POINT{r.left, mid}, h / 2, 1);
}

void CArrowHeadCombo::Fill() {
  Send(CB_RESETCONTENT, 0, 0);
  for (int c = 1; c <= 4; ++c) {
    LRESULT at = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    if (at >= 0) Send(CB_SETITEMDATA, static_cast<WPARAM>(at), c);
  }
  Send(CB_SETCURSEL, 0, 0);
}

int CArrowHeadCombo::GetHead() const { return static_cast<int>(Send(CB_GETCURSEL, 0, 0)) + 1; }

void CArrowHeadCombo::SetHead(int code) { Send(CB_SETCURSEL, static_cast<WPARAM>(code - 1), 0); }

void CArrowHeadCombo::PaintItem(HDC dc, const RECT& r, std::uintptr_t data) const {
  int h = r.bottom - r.top;
  int w = r.right - r.left;
  int mid = r.top + h / 2;
  POINT base{r.left + w * 2 / 3, mid};
  DrawArrowHead(dc, base, POINT{r.right, mid}, h / 2, static_cast<int>(data));
  Line(dc, r.left, mid, base.x, mid);
}
