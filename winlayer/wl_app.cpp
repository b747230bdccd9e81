#include "winlayer/wl_app.h"


#include "platform/desktop/desktop.h"
#include "platform/window/window.h"

namespace {
UINT g_startMessage = 0;
int g_liveApps = 0;
// Captions named by string id hold at most 99 characters.
constexpr int kCaptionSize = 100;
}  // namespace

wlApp::wlApp(HINSTANCE instance, HINSTANCE prevInstance, int showCmd)
    : CAppEnv(instance, prevInstance, showCmd) {
  g_startMessage = RegisterWindowMessage("startMsg");
  ++g_liveApps;
}

wlApp::~wlApp() { --g_liveApps; }

UINT wlApp::startMessage() { return g_startMessage; }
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

int wlApp::askYesNo(const char* caption, const char* text, HWND owner, int kind) {
  return MsgBoxYesNo(caption, text, owner, kind);
}

int wlApp::askYesNoCancel(const char* caption, const char* text, HWND owner, int kind) {
  return AskYesNoCancel(caption, text, owner, kind);
}
