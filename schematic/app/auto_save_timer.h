// What the application asks of the main frame's auto-save window: to run
// its timer for an interval of minutes. The window itself, its ticks and
// the recovery copies it has written belong to the auto-save code; until
// the main frame makes one it has none, and the application only keeps the
// interval.
#pragma once

class CAutoSaveTimer {
 public:
  virtual ~CAutoSaveTimer() = default;
  // Stops a running timer and, for minutes > 0, starts it again with that
  // interval: 0, or 2630 when the system has no timer left.
  virtual int Start(int minutes) = 0;
};
