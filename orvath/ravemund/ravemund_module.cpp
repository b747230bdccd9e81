// The library's shared pieces: texts through its own module handle,
// message boxes, help topics (logged by the suite's help stand-in), the
// wait cursor and the host callback with a null callback allowed.
#include "orvath/ravemund/ravemund_module.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/appenv.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/process.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resgdi.h"
#include "platform/resources/resources.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace ravemund {

HINSTANCE Instance() { return FindResourceModule("kstv_ravemund"); }

CString Text(UINT id) {
  char text[2048];
  LoadString(Instance(), id, text, sizeof text);
  return CString(text);
}

CString Format(UINT id, ...) {
  const CString format = Text(id);
  char text[4096];
  va_list args;
  va_start(args, id);
  std::vsnprintf(text, sizeof text, format.c_str(), args);
  va_end(args);
  return CString(text);
}

int Message(HWND owner, const char* text, UINT type) { return ::MessageBox(owner, text, "Checkpoint", type); }

void ShowHelp(HWND owner, DWORD context) {
  char module[1024];
  const DWORD length = GetModuleFileName(nullptr, module, sizeof module);
  if (length == 0 || length >= sizeof module) return;
  // The help file lies beside the host program's file.
  CWinHelp help(owner, Text(11).c_str());
  help.ShowContext(context);
}

WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
WaitCursor::~WaitCursor() { SetCursor(previous_); }

int AskHost(CheckPointCallBack cb, const char* path, int operation, char* buffer) {
  return cb ? cb(path, operation, buffer) : 0;
}

}  // namespace ravemund
