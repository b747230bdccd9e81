/*
 * Turns pointer positions near a window's edge into timed scroll steps and a matching arrow
 * cursor. Track takes the mouse moves, finds the zone through GetZone and starts, keeps or ends
 * the timer; Step takes the timer event, scrolls once through the window's AutoScroll and sets the
 * next timer. The two share m_zone, m_window and m_timer, and m_busy keeps Track from changing
 * them while a step runs. Stop clears that state and hands the cursor back.
 */
#include "schematic/view/auto_pan.h"

#include <algorithm>

#include "common/wnd_handler.h"
#include "platform/window/window.h"
#include "schematic/render/cursor_set.h"

namespace {

constexpr unsigned kMaxPercent = 5;
constexpr int kMaxDelay = 5000;

// Cursor shape of each zone 0..8 (0: none).
constexpr int kZoneCursor[9] = {0,
                                CURSOR_ARROW_NORTH,
                                CURSOR_ARROW_NORTHEAST,
                                CURSOR_ARROW_EAST,
                                CURSOR_ARROW_SOUTHEAST,
                                CURSOR_ARROW_SOUTH,
                                CURSOR_ARROW_SOUTHWEST,
                                CURSOR_ARROW_WEST,
                                CURSOR_ARROW_NORTHWEST};

// Horizontal and vertical scroll codes of each zone.
struct ZoneScroll {
  int horizontal, vertical;
};
constexpr ZoneScroll kZoneScroll[9] = {
    {kPanScrollNone, kPanScrollNone},    {kPanScrollNone, kPanScrollBack},   {kPanScrollForward, kPanScrollBack},
    {kPanScrollForward, kPanScrollNone}, {kPanScrollForward, kPanScrollForward}, {kPanScrollNone, kPanScrollForward},
    {kPanScrollBack, kPanScrollForward}, {kPanScrollBack, kPanScrollNone},   {kPanScrollBack, kPanScrollBack}};

bool IsArrowShape(int shape) { return shape >= CURSOR_ARROW_NORTH && shape <= CURSOR_ARROW_WEST; }

// The zone of a point by the bands of width d along the edges of a w x h
// area: the column first (left wins over right in a narrow window), then
// the band within it.
int ZoneOf(int x, int y, int w, int h, int d) {
  // 0 top, 1 middle, 2 bottom
  const int row = y < d ? 0 : (y >= h - d ? 2 : 1);
  // With w 800, h 600 and d 48 the point (10, 300) gives 7 and (10, 10) gives 8. With d 0 no point
  // inside the area is hot, but one beyond an edge still gets a zone.
  if (x < d) return row == 0 ? 8 : (row == 1 ? 7 : 6);
  if (x >= w - d) return row == 0 ? 2 : (row == 1 ? 3 : 4);
  return row == 0 ? 1 : (row == 1 ? 0 : 5);
}

}  // namespace

CAutoPan::CAutoPan(unsigned hotZonePercent, int delay, unsigned timerId, int stopOutside)
    : m_hotZonePercent(0), m_margin(0), m_delay(0), m_stopOutside(stopOutside), m_timerId(timerId) {
  SetHotZonePercent(hotZonePercent);
  SetDelay(delay);
}

int CAutoPan::MarginFor(unsigned percent, int screenWidth, int screenHeight) {
  percent = std::min(percent, kMaxPercent);
  const long long side = std::max(screenWidth, screenHeight);
  // A 1920 x 1080 screen at 5 percent gives 1920 * 5 / 200 = 48 pixels.
  return static_cast<int>(side * percent / 200);
}

void CAutoPan::SetHotZonePercent(unsigned percent) {
  m_hotZonePercent = std::min(percent, kMaxPercent);
  m_margin = MarginFor(m_hotZonePercent, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void CAutoPan::SetDelay(int ms) { m_delay = std::clamp(ms, 0, kMaxDelay); }

int CAutoPan::GetZone(int x, int y, int* outside) const {
  RECT client{};
  if (m_window) GetClientRect(m_window->hwnd, &client);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  const bool inWindow = x >= 0 && x < w && y >= 0 && y < h;
  int zone = 0;
  if (m_dragging || inWindow) zone = ZoneOf(x, y, w, h, m_margin);
  bool off;
  // The two modes differ by one pixel: with stopOutside 0, x = 0 counts as off the window and x =
  // w does not.
  if (m_stopOutside)
    off = !inWindow;
  else
    off = !(x > 0 && x <= w && y > 0 && y <= h);
  if (outside) *outside = (zone != 0 && m_dragging && off) ? 1 : 0;
  return zone;
}

void CAutoPan::KillTimer() {
  if (m_timer && m_window) ::KillTimer(m_window->hwnd, m_timer);
  m_timer = 0;
}

void CAutoPan::StartTimer(int interval) {
  // A timer of the same identifier is replaced by the window system.
  m_timer = SetTimer(m_window->hwnd, m_timerId, static_cast<UINT>(interval), nullptr);
}

void CAutoPan::Stop() {
  // The timer goes first, because KillTimer needs the window that the next line forgets;
  // UpdateCursor goes last, because it reads the cleared zone.
  KillTimer();
  m_window = nullptr;
  m_dragging = 0;
  m_zone = 0;
  UpdateCursor();
}

int CAutoPan::Track(CWndHandler* window, int x, int y, int dragging, int) {
  if (!m_enabled) {
    m_zone = 0;
    return 0;
  }
  // A mouse move that arrives while Step scrolls must not restart the timer or change the zone
  // under it.
  if (m_busy) return m_zone;
  if (window != m_window) {
    KillTimer();
    m_window = window;
  }
  if (!m_window || GetFocus() != m_window->hwnd) {
    Stop();
    return 0;
  }
  const int previous = m_zone;
  m_dragging = dragging ? 1 : 0;
  int outside = 0;
  m_zone = GetZone(x, y, &outside);
  if (!outside) {
    if (m_zone == previous) return m_zone;
    // Saved only on the way from zone 0 into a hot zone; between two hot zones the current shape
    // would be an arrow.
    if (previous == 0) m_savedCursor = CCursorSet::GetShape();
    UpdateCursor();
    if (m_zone == 0) {
      KillTimer();
      return 0;
    }
    StartTimer(m_delay);
    return m_zone;
  }
  if (!m_stopOutside) {
    // One step at once, which ends panning; each further move outside the
    // window scrolls again.
    KillTimer();
    // KillTimer has set m_timer to 0, so event 0 passes Step's timer test.
    Step(0);
    return m_zone;
  }
  Stop();
  return 0;
}

int CAutoPan::Step(std::uintptr_t timerEvent) {
  if (timerEvent != m_timer) return -1;
  if (!m_window) return 0;
  m_busy = 1;
  int x = 0, y = 0;
  m_window->GetCursorClientPos(&x, &y);
  int outside = 0;
  // The pointer is read afresh, so one that has left the zone ends panning instead of scrolling
  // the old way.
  if (GetFocus() != m_window->hwnd || GetZone(x, y, &outside) != m_zone) {
    Stop();
    m_busy = 0;
    return 0;
  }
  if (outside) m_outsideStep = 1;
  const ZoneScroll& scroll = kZoneScroll[m_zone];
  m_window->AutoScroll(scroll.horizontal, 0, scroll.vertical, 0);
  if (outside) {
    m_outsideStep = 0;
    Stop();
  } else if (m_window) {
    // Tested again because a Stop during the scroll clears m_window, which StartTimer uses
    // unchecked. Repeats run at half the delay: 300 ms first, then 150 ms.
    StartTimer(m_delay / 2);
  }
  m_busy = 0;
  return 0;
}

void CAutoPan::UpdateCursor() {
  if (m_zone >= 1 && m_zone <= 8) {
    CCursorSet::SetShape(kZoneCursor[m_zone]);
    return;
  }
  if (m_savedCursor != -1 && IsArrowShape(CCursorSet::GetShape())) CCursorSet::SetShape(m_savedCursor);
  m_savedCursor = -1;
}
