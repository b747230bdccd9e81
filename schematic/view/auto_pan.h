// Edge auto-pan: while the user drags in an edit window, a pointer held in
// a band along an edge scrolls the window that way on a timer and takes an
// arrow shape pointing the way. One object serves the whole program; the
// edit window feeds it every mouse move and every timer event.
#pragma once

#include <cstdint>

class CWndHandler;

// Scroll codes of the window's scroll request.
constexpr int kPanScrollNone = -1;
constexpr int kPanScrollBack = 2;     // one coarse step towards the left or top
constexpr int kPanScrollForward = 3;  // one coarse step towards the right or bottom

class CAutoPan {
 public:
  // hotZonePercent is clamped to at most 5 and the margin taken from the
  // screen size now; delay is clamped to 0..5000 ms. stopOutside 1: a
  // pointer leaving the window during a drag ends panning; 0: each mouse
  // move outside scrolls once.
  CAutoPan(unsigned hotZonePercent, int delay, unsigned timerId, int stopOutside);
  CAutoPan(const CAutoPan&) = delete;
  CAutoPan& operator=(const CAutoPan&) = delete;

  // The band width in pixels for a screen of that size:
  // max(width, height) * percent / 200 (percent clamped to 5).
  static int MarginFor(unsigned percent, int screenWidth, int screenHeight);

  // The zone 0..8 of a client point of the stored window (1 top, then
  // clockwise to 8 top left); *outside (may be null) is 1 when the zone is
  // a hot one, a drag is on and the point is off the window.
  int GetZone(int x, int y, int* outside) const;
  // A mouse move of window; answers the zone in force afterwards. The fifth
  // argument is not read.
  int Track(CWndHandler* window, int x, int y, int dragging, int reserved);
  // A timer event of the edit window: -1 when it is not this object's timer,
  // else 0 (after one scroll step).
  int Step(std::uintptr_t timerEvent);
  // Ends panning: no timer, no window, no drag, zone 0, cursor restored.
  void Stop();
  void SetHotZonePercent(unsigned percent);
  void SetDelay(int ms);
  // Shows the arrow of the zone, or for zone 0 gives back the shape saved
  // when panning began (unless somebody else changed the shape meanwhile).
  void UpdateCursor();

  unsigned GetHotZonePercent() const { return m_hotZonePercent; }
  int GetMargin() const { return m_margin; }
  int GetDelay() const { return m_delay; }
  int GetCurrentZone() const { return m_zone; }
  CWndHandler* GetWindow() const { return m_window; }
  // Set while a scroll step runs for a pointer outside the window; the edit
  // window's scroll request reads it.
  bool IsOutsideStep() const { return m_outsideStep != 0; }
  bool IsBusy() const { return m_busy != 0; }
  std::uintptr_t GetTimer() const { return m_timer; }
  int GetSavedCursor() const { return m_savedCursor; }

 private:
  void KillTimer();
  void StartTimer(int interval);

  std::uint32_t m_hotZonePercent;
  std::int32_t m_margin;
  std::int32_t m_delay;
  std::int32_t m_enabled = 1;
  std::int32_t m_zone = 0;
  CWndHandler* m_window = nullptr;
  std::int32_t m_dragging = 0;
  std::int32_t m_outsideStep = 0;
  std::int32_t m_busy = 0;
  std::int32_t m_stopOutside;
  std::uintptr_t m_timer = 0;
  std::uint32_t m_timerId;
  std::int32_t m_savedCursor = -1;
};
