// The stimulus editor's part in the suite's messaging: its client "Tivak",
// bound to the main frame. The schematic editor (and any other suite
// program) drives the editor by sending it command text (command 30): each
// text is run through the command interpreter as a text from another
// program (quiet: no questions), after the one that runs, and only when the
// hub has registered its sender. Command 60 asks the program to end.
#pragma once

#include "common/ipcclient.h"
#include "winlayer/wl_received_texts.h"

class tvMenu;

class TivakIpcClient : public CIpcClient {
 public:
  // Registers as "Tivak" with mainWindow; play runs one received text.
  TivakIpcClient(HWND mainWindow, wlReceivedTexts::Player play);
  // The program's client: each text played through menu (playText).
  TivakIpcClient(HWND mainWindow, tvMenu& menu);
  ~TivakIpcClient() override;

  int Hook(int, int) override { return 0; }
  // 20: 0; 30: the text is run (or dropped), 0; 60: the main window is
  // asked to close (its own checks run), 0; any other command: 1 (not
  // handled).
  int OnMessage(int command, IpcRecord* record) override;

  void runText(DWORD sender, const char* text) { m_received.receive(sender, text); }
  bool running() const { return m_received.running(); }
  DWORD runningSender() const { return m_received.runningSender(); }

  // Plays text through the command table on menu as a text from another
  // program: its commands are quiet, and the command source that played
  // before (a command file whose command waits) is put back afterwards.
  static void playText(const char* text, tvMenu& menu);

 private:
  HWND m_mainWindow;
  wlReceivedTexts m_received;
};
