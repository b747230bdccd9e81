// The auto-save clock of the schematic editor: a hidden window that gets a
// one-minute timer message and counts the minutes; when the count reaches
// the interval, every open schematic and the symbol libraries being edited
// write their recovery copies (CDrevnaApp::AutoSaveAll). The main frame
// makes one and keeps it; the application starts it with the AUTOSAVE
// interval.
#pragma once

#include <cstdint>

#include "common/wnd_handler.h"
#include "schematic/app/auto_save_timer.h"

class CTimerWindow : public CWndHandler, public CAutoSaveTimer {
 public:
  // The timer id and the period of its messages.
  static constexpr std::uintptr_t kTimerId = 1;
  static constexpr unsigned kPeriodMs = 60000;

  // Makes the hidden window; it becomes the process's timer window.
  CTimerWindow();
  // Kills the timer and destroys the window.
  ~CTimerWindow() override;

  // Kills a running timer; for minutes > 0 the count starts again at 0 and
  // the timer runs with that interval. 0, or 2630 when the system has no
  // timer left (the interval is then 0).
  int Start(int minutes) override;
  // Kills a running timer: 1 when the window no longer exists, else 0.
  int Stop() { return Close(); }
  int Close() override;
  // One minute passed: -1 for another timer or while an auto-save runs;
  // otherwise the count grows and at the interval the designs are saved. 0.
  int OnTimer(std::uintptr_t timerId) override;

  int GetInterval() const { return m_interval; }
  int GetTickCount() const { return m_ticks; }
  std::uintptr_t GetTimerId() const { return m_timerId; }

  // The last timer window made (null when none is left).
  static CTimerWindow* Current();
  // Set while an auto-save runs.
  static bool IsAutoSaving();

 protected:
  // What a full interval does; the auto-save window saves every design.
  virtual void OnInterval() {}

 private:
  void KillRunningTimer();

  std::uintptr_t m_timerId = 0;  // 0: no timer runs
  int m_ticks = 0;               // minutes since the last save
  int m_interval = 0;            // minutes between saves; 0: off
};

class CAutoSaveWindow : public CTimerWindow {
 public:
  explicit CAutoSaveWindow(void* argument = nullptr) : m_argument(argument) {}
  ~CAutoSaveWindow() override;

 protected:
  void OnInterval() override;

 private:
  void* m_argument;            // not owned
  char* m_buffer = nullptr;    // owned
};
