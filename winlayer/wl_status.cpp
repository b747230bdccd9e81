/*
 * Builds a strip of weighted text panes along the bottom edge of a parent window and routes short
 * texts into them. The static calls go through g_program to the line constructed last; while that
 * pointer is null they go to one process-wide sink state that follows the same help-text rule. The
 * constructor measures the font before it places anything final, because the strip's height and
 * the pane geometry both derive from it; resize repeats only the placement. Each pane window is
 * subclassed to PaneProc, which draws the sunken frame with the pen owned by the current line.
 */
#include "winlayer/wl_status.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "winlayer/wl_status_ids.h"

namespace {

constexpr char kClassName[] = "PROBEstat";

// The line that serves the layer's calls, or null.
wlStatusLine* g_program = nullptr;
// The procedure the pane windows had before their frames were added.
WNDPROC g_panePrevious = nullptr;

// Where the texts go while no status line exists, with the line's rules.
struct SinkState {
  wlStatusLine::sink to;
  std::string shown;
  int hasText = 0;
  int helpShown = 0;
};
SinkState& Sink() {
  static SinkState state;
  return state;
}

// The sunken frame of a pane: shadow along the top and left, white along
// the bottom and right, inside the window's rectangle.
void DrawPaneFrame(HWND pane) {
  // The pen belongs to the line, and the destructor clears g_program before deleting it, so a pane
  // painted during teardown stops here.
  if (!g_program || !g_program->m_shadowPen)
    return;
  RECT r{};
  GetWindowRect(pane, &r);
  // Coordinates in a window DC count from the window's own corner, so only the size matters: a
  // pane 90 wide has its last column at 89.
  const int right = r.right - r.left - 1;
  const int bottom = r.bottom - r.top - 1;
  HDC dc = GetWindowDC(pane);
  if (!dc)
    return;
  HGDIOBJ old = SelectObject(dc, g_program->m_shadowPen);
  // LineTo leaves out its end point. The shadow stroke therefore keeps the top right corner it
  // starts on, while the bottom left corner falls to the white stroke that starts there.
  MoveToEx(dc, right, 0, nullptr);
  LineTo(dc, 0, 0);
  LineTo(dc, 0, bottom);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  LineTo(dc, right, bottom);
  LineTo(dc, right, 0);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
}

LRESULT PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCPAINT) {
    DrawPaneFrame(pane);
    return 0;
  }
  const LRESULT result = g_panePrevious ? CallWindowProc(g_panePrevious, pane, message, wParam, lParam)
                                        : DefWindowProc(pane, message, wParam, lParam);
  // Windows have no border area on this platform: the frame lies on the
  // pane's outer pixels, drawn again after the text was painted.
  if (message == WM_PAINT)
    DrawPaneFrame(pane);
  return result;
}

}  // namespace

int wlStatusLine::registerClass() {
  WNDCLASS known{};
  // Asked first because registering a name twice fails, and a failure below ends the program; a
  // second status line reuses the class.
  if (GetClassInfo(nullptr, kClassName, &known))
    return 1;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.cbWndExtra = kWindowObjectBytes;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kClassName;
  if (!RegisterClass(&wc))
    std::exit(0);
  return 1;
}

wlStatusLine::wlStatusLine(HWND parent, int visible, int paneCount, const int* weights, int defaultPane)
    : m_visible(visible), m_defaultPane(defaultPane) {
  registerClass();
  m_shadowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  RECT client{};
  GetClientRect(parent, &client);
  // Two pixels wider than the client and placed at x = -1, so the outermost column on each side
  // falls outside the parent.
  m_width = client.right - client.left + 2;
  // A provisional height, replaced as soon as the font has been measured in the window's own DC.
  m_height = GetSystemMetrics(SM_CYMENU);
  HWND window = CreateWindow(kClassName, "", WS_CHILD | WS_BORDER | (visible ? WS_VISIBLE : 0), -1,
                             client.bottom - m_height, m_width, m_height, parent, nullptr, nullptr, nullptr);
  // Even without its window this is the program's line: texts then change
  // nothing rather than going elsewhere.
  g_program = this;
  if (!window) {
    MsgBoxWarningOwnedId(IDS_STATUS_CREATE_FAILED, nullptr);
    m_paneCount = 0;
    return;
  }
  subclass(window);
  attach(window);

  // 8 points at the screen's pixels per logical inch.
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen)
    ReleaseDC(nullptr, screen);
  // A negative height asks for the character height without internal leading; at 96 pixels per
  // inch, -8 * 96 / 72 is cut to -10.
  m_font = CreateFont(-8 * dpi / 72, 0, 0, 0, FW_MEDIUM, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                      "MS Sans Serif");
  HDC dc = GetDC(window);
  if (dc) {
    HGDIOBJ old = SelectObject(dc, m_font);
    SIZE zero{};
    GetTextExtentPoint32(dc, "0", 1, &zero);
    SelectObject(dc, old);
    m_charWidth = zero.cx;
    m_charHeight = zero.cy;
    m_numColors = GetDeviceCaps(dc, NUMCOLORS);
    ReleaseDC(window, dc);
  }
  SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
  m_height = m_charHeight + 6;
  MoveWindow(window, -1, client.bottom - m_height, m_width, m_height, TRUE);
  // With the height just set to the character height plus 6, this comes to 2 for any font.
  m_paneTop = (m_height - m_charHeight) / 2 - 1;

  m_paneCount = paneCount > 0 ? paneCount : 0;
  m_panes.assign(static_cast<size_t>(m_paneCount), Pane{});
  // One weight of 0 or less discards the whole list. The equal weights used instead also keep
  // m_weightSum, the divisor in paneGeometry, above zero.
  bool weighted = weights != nullptr;
  for (int i = 0; weighted && i < m_paneCount; ++i)
    weighted = weights[i] > 0;
  m_weightSum = 0;
  for (int i = 0; i < m_paneCount; ++i) {
    m_panes[static_cast<size_t>(i)].weight = weighted ? weights[i] : 1;
    m_weightSum += m_panes[static_cast<size_t>(i)].weight;
  }
  layoutPanes();
  InitStandardControls();
  for (Pane& pane : m_panes) {
    pane.window = CreateWindow("static", pane.text, WS_CHILD | WS_VISIBLE | WS_BORDER, pane.x, m_paneTop,
                               pane.width, m_charHeight, window, nullptr, nullptr, nullptr);
    if (!pane.window)
      continue;
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(pane.window, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(&PaneProc)));
    // All panes are of the same window class, so the procedure saved from the first one serves
    // every pane.
    if (!g_panePrevious)
      g_panePrevious = previous;
    SendMessage(pane.window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
  }
}

wlStatusLine::~wlStatusLine() {
  // A line made later may have taken the pointer over; it then keeps serving the static calls.
  if (g_program == this)
    g_program = nullptr;
  if (m_hwnd && IsWindow(m_hwnd)) {
    // The window must not reach this object once it is gone.
    SetWindowLongPtr(m_hwnd, 0, 0);
    DestroyWindow(m_hwnd);
  }
  if (m_shadowPen)
    DeleteObject(m_shadowPen);
  if (m_font)
    DeleteObject(m_font);
}

void wlStatusLine::paneGeometry(int weight, int weightBefore, int weightSum, int paneCount, int index,
                                int clientWidth, int charWidth, int* x, int* width) {
  // One character width stays free at each end and the rest is shared by weight. Three panes of
  // weight 1 in a client 320 wide with characters 10 wide share 300: each is 100 - 10 = 90 wide,
  // at x = 10, 115 and 220, so the last one ends at 310. weightSum must not be 0.
  const int avail = clientWidth - 2 * charWidth;
  *width = weight * avail / weightSum + charWidth * (1 - paneCount) / 2;
  *x = weightBefore * avail / weightSum + charWidth * index / 2 + charWidth;
}

void wlStatusLine::layoutPanes() {
  RECT client{};
  if (m_hwnd)
    GetClientRect(m_hwnd, &client);
  int before = 0;
  for (int i = 0; i < m_paneCount; ++i) {
    Pane& pane = m_panes[static_cast<size_t>(i)];
    paneGeometry(pane.weight, before, m_weightSum, m_paneCount, i, client.right - client.left, m_charWidth,
                 &pane.x, &pane.width);
    before += pane.weight;
  }
}

void wlStatusLine::resize(int left, int, int right, int bottom) {
  if (!m_hwnd)
    return;
  m_width = right - left + 2;
  MoveWindow(m_hwnd, -1, bottom - m_height, m_width, m_height, TRUE);
  // layoutPanes reads the client rectangle, so the strip has to be moved before it runs.
  layoutPanes();
  for (const Pane& pane : m_panes)
    if (pane.window)
      MoveWindow(pane.window, pane.x, m_paneTop, pane.width, m_charHeight, TRUE);
}

int wlStatusLine::putText(const char* text, int pane, int help) {
  if (helpBlocked(help))
    return 0;
  if (pane < 0) {
    pane = m_defaultPane;
    if (pane < 0)
      return pane;
  }
  if (pane >= m_paneCount)
    return pane;
  Pane& p = m_panes[static_cast<size_t>(pane)];
  if (!p.window || !IsWindow(p.window))
    return 0;
  const char* t = text ? text : "";
  // Recorded before the comparison below: the same words may arrive first as a help text and then
  // as a command text, and helpBlocked has to know which came last.
  m_hasText = *t != '\0';
  m_helpShown = help;
  if (std::strcmp(t, p.text + 1) == 0)
    return 0;
  p.text[0] = ' ';
  // At most 102 characters land in positions 1 to 102; position 103 then gets the terminator that
  // strncpy omits when the text is longer.
  std::strncpy(p.text + 1, t, kPaneTextLimit);
  p.text[kPaneBufferSize - 1] = '\0';
  return SetWindowText(p.window, p.text);
}

int wlStatusLine::setText(const char* text, int pane, int help) {
  if (g_program)
    return g_program->putText(text, pane, help);
  // No line yet: one pane, the default.
  SinkState& s = Sink();
  if (s.hasText && help && !s.helpShown)
    return 0;
  if (pane > 0)
    return pane;
  std::string cut(text ? text : "");
  // Cut before the comparison, so that a long text sent again equals the shown one and does not
  // reach the sink twice.
  if (cut.size() > static_cast<size_t>(kPaneTextLimit))
    cut.resize(kPaneTextLimit);
  s.hasText = !cut.empty();
  s.helpShown = help;
  if (cut == s.shown)
    return 0;
  s.shown = cut;
  if (!s.to)
    return 0;
  s.to(s.shown.c_str());
  return 1;
}

int wlStatusLine::setTextId(UINT id, int pane, int help) {
  if (g_program ? g_program->helpBlocked(help) : (Sink().hasText && help && !Sink().helpShown))
    return 0;
  char text[kPaneBufferSize] = "";
  AppLoadText(id, text, kPaneBufferSize);
  return setText(text, pane, help);
}

void wlStatusLine::setSink(sink to) {
  SinkState& s = Sink();
  s.to = std::move(to);
  // Forgetting the shown text lets a new sink receive a text that the previous one already had.
  s.shown.clear();
  s.hasText = 0;
  s.helpShown = 0;
}

std::string wlStatusLine::text() {
  if (!g_program)
    return Sink().shown;
  const int pane = g_program->m_defaultPane;
  if (pane < 0 || pane >= g_program->m_paneCount)
    return std::string();
  return g_program->m_panes[static_cast<size_t>(pane)].text + 1;
}

void wlStatusLine::paint() {
  // A pending erase is done first: validating alone would leave the class
  // background undrawn here.
  RECT update{};
  GetUpdateRect(m_hwnd, &update, TRUE);
  ValidateRect(m_hwnd, nullptr);
}

int wlStatusLine::closing() {
  for (Pane& pane : m_panes) {
    if (pane.window)
      DestroyWindow(pane.window);
    // putText and resize pass over a pane without a window, so a text that comes after this
    // changes nothing.
    pane.window = nullptr;
  }
  return 1;
}

LRESULT wlStatusLine::ctlColor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_numColors < 5)
    return wlWindow::ctlColor(window, message, wParam, lParam);
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
  SetTextColor(dc, RGB(0, 0, 0));
  return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
}
