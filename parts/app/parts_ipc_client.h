// The model editor's part in the suite's messaging: its client "Varad",
// bound to the main frame. Other programs drive the editor by sending it
// command text (command 30), played exactly like a command file through the
// program's menu table, and ask it to close (command 60).
//
// A played text can run every menu command (write or export files, start a
// command log, end the program), so only texts whose sender the hub has
// registered are played; any other is dropped with a line on standard
// error. A close request runs File Exit's checks without a question: when
// the part or the library in hand has unsaved changes the program stays
// open and the request is answered 1.
#pragma once

#include "common/ipcclient.h"
#include "winlayer/wl_received_texts.h"

class ptMenuHost;
struct MenuTableRow;

class PartsIpcClient : public CIpcClient {
 public:
  // Registers as "Varad" with mainWindow; host answers the close checks,
  // table names the commands a text may run.
  PartsIpcClient(HWND mainWindow, ptMenuHost& host, const MenuTableRow* table);
  ~PartsIpcClient() override;

  int Hook(int, int) override { return 0; }
  // 20: 0; 30: the text is run (or dropped), 0; 60: closeRequest's answer;
  // any other command: 1 (not handled).
  int OnMessage(int command, IpcRecord* record) override;

  // Runs text from sender: at once when nothing runs, else after the text
  // that runs (a text arriving from a dialog's message loop waits). Texts
  // queued meanwhile run in arrival order.
  void runText(DWORD sender, const char* text);
  // The suite asks the program to end: File Exit's checks without a
  // question; 0 and the quit message posted, or 1 when unsaved work keeps
  // the program open.
  int closeRequest();
  // The checks of a close request over host, without a question: 1 when
  // the program may end (nothing unsaved, or what was unsaved is settled).
  static int mayClose(ptMenuHost& host);
  // Plays text as the playing command file through table, quietly, the
  // previous playing file put back afterwards.
  static void playText(const char* text, const MenuTableRow* table);

  bool running() const { return m_received.running(); }
  // The sender of the text being run, 0 when none.
  DWORD runningSender() const { return m_received.runningSender(); }

 private:
  ptMenuHost& m_host;
  const MenuTableRow* m_table;
  wlReceivedTexts m_received;
};
