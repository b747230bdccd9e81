// Command texts other suite programs send a program of the window layer
// (application text, command 30): each is run like a command file, one after
// the other. A text arriving while one runs (from the message loop of a box
// the running text shows) waits, and the waiting texts run in arrival order
// once the running one has ended.
//
// A played text can run every menu command (write or remove files, start a
// command log, end the program), so only texts whose sender the hub has
// registered are run; any other is dropped with a line on standard error.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/kernel/wintypes.h"

class wlReceivedTexts {
 public:
  using Player = std::function<void(const char* text)>;
  // programName names the program in the line of a dropped text; play runs
  // one text.
  wlReceivedTexts(const char* programName, Player play);
  ~wlReceivedTexts();
  wlReceivedTexts(const wlReceivedTexts&) = delete;
  wlReceivedTexts& operator=(const wlReceivedTexts&) = delete;

  // Runs text from sender: at once when nothing runs, else after the texts
  // that run or wait.
  void receive(DWORD sender, const char* text);

  bool running() const { return m_running; }
  // The sender of the text being run, 0 when none.
  DWORD runningSender() const { return m_sender; }

 private:
  struct Received {
    DWORD sender;
    std::string text;
  };
  std::string m_programName;
  Player m_play;
  std::deque<Received> m_queue;
  bool m_running = false;
  DWORD m_sender = 0;
};
