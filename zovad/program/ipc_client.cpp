// The viewer's messaging client, its received-text source and queue, and
// the deferred work of the main window.
#include "zovad/program/ipc_client.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/desktop/desktop.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "zovad/app/hub_requests.h"
#include "zovad/commands/command_language.h"
#include "zovad/live/message_summary.h"

namespace {

// Of the three numbers, this one goes out, in Reply; the other two, with kIpcCmdAppText, are what
// OnMessage recognises.
constexpr int kCmdReply = 32;
constexpr int kCmdCloseRequest = 60;
constexpr int kCmdFileRequest = 20;

// Not owned here: SetZovadIpcClient stores it and the client's destructor takes it back.
CZovadIpcClient* g_client = nullptr;
UINT g_probeMessage = 0;
UINT g_deferredMessage = 0;
bool g_closeRequested = false;

// The prefix only has to begin the text, so a registered "tornvik;2" matches "Tornvik". A shorter
// text fails before its characters are read.
bool StartsNoCase(const std::string& text, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Travels to the main window as the lParam of the deferred-work message, so it lives on the heap
// until OnMessage frees it.
struct WorkRecord {
  int code;
  void* pointer;
};

}  // namespace

bool SenderMayDriveViewer(const std::string& name) {
  if (StartsNoCase(name, "Tornvik") || StartsNoCase(name, "Devuzerev")) return true;
  return IsSimulatorProgram(name);
}

CZovadIpcClient::CZovadIpcClient(HWND mainWindow) : CIpcClient("Zovad", mainWindow, nullptr, 0, FALSE) {}

CZovadIpcClient::~CZovadIpcClient() {
  // Cleared only when it still points here, so ending one client cannot drop another that has
  // since been set.
  if (g_client == this) g_client = nullptr;
}

int CZovadIpcClient::OnMessage(int command, IpcRecord* record) {
  switch (command) {
    case kCmdFileRequest:
      return 0;
    case kIpcCmdAppText: {
      const DWORD sender = record->GetSender();
      const char* text = record->Text();
      // The simulator's answer to a live-update request that an open waits for.
      if (HubAppTextReceived(sender, text)) return 0;
      // The queue keeps its own copy of the text, so a text that has to wait does not depend on
      // this record.
      Receive(sender, text);
      return 0;
    }
    case kCmdCloseRequest:
      NoteCloseRequest();
      PostThreadMessage(GetCurrentThreadId(), kCloseRequestMessage, 2, 0);
      return 0;
    default:
      return 1;
  }
}

void CZovadIpcClient::Receive(DWORD sender, const char* text) {
  if (sender != 0) {
    const std::string name = HubProgramName(sender);
    if (!SenderMayDriveViewer(name)) {
      std::fprintf(stderr, "Zovad: a command text from \"%s\" was not played: only the schematic editor, the "
                           "simulator, the optimizer and the application manager drive the viewer\n",
                   name.empty() ? "an unknown program" : name.c_str());
      return;
    }
  }
  // Even a text that can play at once passes through the queue, which keeps arrival order. A null
  // text is kept as an empty one.
  queue_.push_back({sender, text ? text : ""});
  if (!hold && !playing_) RunQueued();
}

void CZovadIpcClient::RunQueued() {
  hold = false;
  while (!queue_.empty() && !playing_) {
    // Taken out of the queue before it plays: texts arriving meanwhile are appended by Receive,
    // which does not start a nested run, and this loop plays them afterwards.
    Held next = std::move(queue_.front());
    queue_.pop_front();
    Play(next);
  }
}

void CZovadIpcClient::Play(const Held& record) {
  playing_ = true;
  // Kept for the length of the playback so that Reply, called from within it, knows which program
  // to answer.
  playingSender_ = record.sender;
  PlayReceivedText(record.text.c_str());
  playing_ = false;
  playingSender_ = 0;
}

int CZovadIpcClient::Reply(const char* text) {
  if (!playing_) return 0;
  return IpcNotify(kCmdReply, text, HwndFromId(playingSender_)) != 0;
}

void NoteCloseRequest() { g_closeRequested = true; }

bool TakeCloseRequest() {
  const bool requested = g_closeRequested;
  g_closeRequested = false;
  return requested;
}

CZovadIpcClient* ZovadIpcClient() { return g_client; }
void SetZovadIpcClient(CZovadIpcClient* client) { g_client = client; }

void CDeferredWork::Post(int code, void* pointer) {
  auto* record = new WorkRecord{code, pointer};
  // Once posted, the record belongs to OnMessage; when posting fails nobody would receive it, so
  // it is freed here.
  if (!PostMessage(Host().MainWindow(), DeferredWorkMessage(), 0, reinterpret_cast<LPARAM>(record))) delete record;
}

void CDeferredWork::OnMessage(LPARAM lParam) {
  auto* record = reinterpret_cast<WorkRecord*>(lParam);
  if (!record) return;
  if (record->code == 0) {
    delete static_cast<CDeferredWork*>(record->pointer);
  } else if (record->code == 1) {
    // The summary may have gone with its last window since the post.
    auto* summary = static_cast<CMsgSummary*>(record->pointer);
    if (MessageSummaryAlive(summary)) summary->PlotMessage(nullptr);
  }
  delete record;
}

void PostDeferredDelete(CDeferredWork* object) { CDeferredWork::Post(0, object); }

UINT ProbeMessage() { return g_probeMessage; }
UINT DeferredWorkMessage() { return g_deferredMessage; }

void RegisterViewerMessages() {
  // Registering the same string gives the same number throughout the desktop session; until this
  // has run both numbers are 0.
  g_probeMessage = RegisterWindowMessage("WM_KSTVPROBE");
  g_deferredMessage = RegisterWindowMessage("WM_KSTVPROBE_MSG");
}
