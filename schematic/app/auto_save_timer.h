// What the application asks of the main frame's auto-save window
// (auto_save_window.h): to run its timer for an interval of minutes. A frame
// without one (before it is created) leaves the application only keeping
// the interval.
#pragma once

class CAutoSaveTimer {
 public:
  virtual ~CAutoSaveTimer() = default;
  // Stops a running timer and, for minutes > 0, starts it again with that
  // interval: 0, or 2630 when the system has no timer left.
  virtual int Start(int minutes) = 0;
};
