#include "winlayer/wl_app.h"

#include <set>

#include "platform/window/window.h"
#include "winlayer/wl_heap.h"

namespace {
// Within the application range, which no registered or system message uses.
constexpr UINT kStartMessage = WM_APP + 0x0101;
int g_liveApps = 0;

struct StartCall {
  void (*fn)(void*);
  void* arg;
};
// The records posted and not run yet: only these are ever called.
std::set<LPARAM>& PendingStartCalls() {
  static std::set<LPARAM> pending;
  return pending;
}
// Captions named by string id hold at most 99 characters.
constexpr int kCaptionSize = 100;
}  // namespace

wlApp::wlApp(HINSTANCE instance, HINSTANCE prevInstance, int showCmd)
    : CAppEnv(instance, prevInstance, showCmd) {
  ++g_liveApps;
}

wlApp::~wlApp() { --g_liveApps; }

UINT wlApp::startMessage() { return kStartMessage; }

BOOL wlApp::postStartCall(HWND window, void (*fn)(void*), void* arg) {
  // Only a window's procedure runs the record: a thread message would
  // keep it forever.
  if (!fn || !IsWindow(window))
    return FALSE;
  auto* call = static_cast<StartCall*>(memAlloc(sizeof(StartCall)));
  if (!call)
    return FALSE;
  call->fn = fn;
  call->arg = arg;
  const LPARAM record = reinterpret_cast<LPARAM>(call);
  PendingStartCalls().insert(record);
  if (!PostMessage(window, kStartMessage, 0, record)) {
    PendingStartCalls().erase(record);
    memFree(call);
    return FALSE;
  }
  return TRUE;
}

int wlApp::runStartCall(LPARAM record) {
  // Taken out before the call, so that a record runs once even when the
  // call posts or dispatches further messages.
  if (record == 0 || PendingStartCalls().erase(record) == 0)
    return 0;
  auto* call = reinterpret_cast<StartCall*>(record);
  const StartCall copy = *call;
  memFree(call);
  copy.fn(copy.arg);
  return 1;
}
int wlApp::liveCount() { return g_liveApps; }

void wlApp::redrawWindow(HWND window) { InvalidateRect(window, nullptr, TRUE); }

int wlApp::askOkCancel(const char* caption, const char* text, HWND owner, int kind) {
  return MsgBoxOkCancel(caption, text, owner, kind);
}

void wlApp::showInfo(const char* caption, const char* text, HWND owner) {
  MsgBoxInfo(caption, text, owner);
}

void wlApp::showInfoId(const char* text, UINT captionId, HWND owner) {
  char caption[kCaptionSize] = "Kestrava";
  if (captionId != 0)
    LoadText(captionId, caption, kCaptionSize);
  MsgBoxInfo(caption, text, owner);
}

void wlApp::showWarning(const char* text, HWND owner) { MsgBoxWarning(text, owner); }

void wlApp::warnId(UINT textId, HWND owner) { MsgBoxWarningOwnedId(textId, owner); }

int wlApp::askYesNo(const char* caption, const char* text, HWND owner, int kind) {
  return MsgBoxYesNo(caption, text, owner, kind);
}

int wlApp::askYesNoCancel(const char* caption, const char* text, HWND owner, int kind) {
  return AskYesNoCancel(caption, text, owner, kind);
}
