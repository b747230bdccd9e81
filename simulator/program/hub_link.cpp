// The simulator's link to the application manager: registration, the end of
// the link and the report of a requested run's end.
#include "simulator/program/hub_link.h"

#include <cstdio>
#include <cstring>

#include "common/ipcclient.h"
#include "simulator/program/version.h"
#include "simulator/program/run_record.h"

namespace {

constexpr int kInstanceSize = 33;
constexpr int kCmdRunEnd = 50;

constexpr DWORD kHubAppearWaitMs = 30000;

struct IpcLinkState {
  bool registered = false;
  bool pending = false;    // a hub was started; the registration waits for it
  HWND window = nullptr;   // the main window, for a pending registration
  DWORD ownId = 0;
  char instance[kInstanceSize] = {};
};
IpcLinkState g_link;

}  // namespace

bool SimIpcRegister(HWND mainWindow, const char* iniPath) {
  // Library-index runs have no link. The manager, when it has to be started,
  // gets this program's own arguments (which carry the ini file option).
  (void)iniPath;
  if (IsLibIndexRun() || g_link.registered) return g_link.registered;
  int capacity = kInstanceSize;
  g_link.instance[0] = '\0';
  DWORD id = IpcRegister(kProgramName, mainWindow, g_link.instance, &capacity, TRUE);
  if (id == 0) {
    // A failed registration leaves nothing mapped.
    IpcUnregister();
    g_link = IpcLinkState();
    return false;
  }
  g_link.registered = true;
  g_link.ownId = id;
  return true;
}

bool SimIpcBeginRegistration(HWND mainWindow) {
  if (IsLibIndexRun() || g_link.registered || g_link.pending) return true;
  if (IpcFindHubWindow()) return SimIpcRegister(mainWindow, nullptr);
  if (!IpcStartHubNoWait(TRUE)) return false;
  g_link.pending = true;
  g_link.window = mainWindow;
  return true;
}

void SimIpcFinishRegistration() {
  if (!g_link.pending) return;
  g_link.pending = false;
  // A hub that never shows its window is given up: the program goes on
  // without a link, as a run does before the registration.
  if (IpcWaitForHub(kHubAppearWaitMs)) SimIpcRegister(g_link.window, nullptr);
  g_link.window = nullptr;
}

void SimIpcUnregister() {
  if (!g_link.registered) return;
  IpcUnregister();
  g_link = IpcLinkState();
}

bool SimManagerLinked() { return g_link.registered && IpcOwnId() > 0; }

DWORD SimOwnId() { return g_link.registered ? g_link.ownId : 0; }

const char* SimInstanceName() { return g_link.instance; }

void IpcReportRunEnd(DWORD requester, const char* text, int endCode) {
  if (!SimManagerLinked() || requester == 0) return;
  char buf[1100];
  std::snprintf(buf, sizeof buf, "%s %i", text ? text : "", endCode);
  IpcNotify(kCmdRunEnd, buf, HwndFromId(requester));
}
