// The viewer's part in the suite's messaging: its client "Zovad", which
// plays the texts received from other programs as command lines (through
// the command language's received-text source), the queue that holds texts
// arriving while another plays or while the program starts, the reply
// channel, and the deferred work posted to the main window as
// "WM_KSTVPROBE_MSG".
//
// Only the suite programs that drive the viewer may play texts in it: the
// schematic editor, the simulator, the optimizer and the application
// manager itself. A text from any other program is dropped with a line on
// standard error, since a played text can run every command of the
// language, file-writing dialogs included.
#pragma once

#include <deque>
#include <string>

#include "common/ipcclient.h"

// True when a program of that registered name (its instance number after
// ';' included or not) may have its texts played: the schematic editor
// ("Tornvik"), the simulator, the optimizer ("Devuzerev"). The manager
// itself sends with id 0 and is taken by the caller.
bool SenderMayDriveViewer(const std::string& name);

class CZovadIpcClient : public CIpcClient {
 public:
  // Registers as "Zovad" with the main window; texts are held until
  // RunQueued is called at the end of start-up.
  explicit CZovadIpcClient(HWND mainWindow);
  ~CZovadIpcClient() override;

  int Hook(int, int) override { return 0; }
  // 20: 0; 30: the text is received; 60: the program ends after the
  // current message; any other command: 1.
  int OnMessage(int command, IpcRecord* record) override;

  // A text from sender: played at once when nothing plays and texts are
  // not held, else queued (a text from a program that may not drive the
  // viewer is dropped).
  void Receive(DWORD sender, const char* text);
  // Lets texts play and plays every queued one in order.
  void RunQueued();
  // Sends text with command 32 to the program whose text is playing; 0
  // when nothing plays or it was not sent.
  int Reply(const char* text);

  // True while a received text plays; its sender (the reply target).
  bool Playing() const { return playing_; }
  DWORD PlayingSender() const { return playingSender_; }

  bool hold = true;

 private:
  struct Held {
    DWORD sender;
    std::string text;
  };
  void Play(const Held& record);
  std::deque<Held> queue_;
  bool playing_ = false;
  DWORD playingSender_ = 0;
};

// The program's client (null before PostStart made it and after the end).
CZovadIpcClient* ZovadIpcClient();
void SetZovadIpcClient(CZovadIpcClient* client);

// The suite's close request reaches the message loop as this thread
// message with first parameter 2.
constexpr UINT kCloseRequestMessage = 9216;
// The request is also noted: a thread message is lost when a nested
// message loop (a dialog, the wait for the simulator's live-update answer)
// takes it, so the main loop also ends the program on its next idle time
// while the note stands. TakeCloseRequest answers it and clears it.
void NoteCloseRequest();
bool TakeCloseRequest();

// Deferred work: posted to the main window as "WM_KSTVPROBE_MSG" and done
// after the current message has been handled.
class CDeferredWork {
 public:
  virtual ~CDeferredWork() = default;
  // Code 0: deletes the object (a modeless dialog that has itself deleted
  // after its own message handling); code 1: plots the selected message of
  // a simulation message summary, which comes with the summary dialog.
  static void Post(int code, void* pointer);
  // Runs one posted record (its lParam) and frees it.
  static void OnMessage(LPARAM record);
};
// Post(0, object).
void PostDeferredDelete(CDeferredWork* object);
// The message numbers, registered at start-up.
UINT ProbeMessage();          // "WM_KSTVPROBE"
UINT DeferredWorkMessage();   // "WM_KSTVPROBE_MSG"
void RegisterViewerMessages();
