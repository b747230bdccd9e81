// The start-up probe for a running copy of a program.
#include "common/single_instance.h"

#include "platform/window/window.h"

namespace {

struct Probe {
  UINT message;
  UINT timeoutMs;
  int found;
};

BOOL ProbeWindow(HWND window, LPARAM lParam) {
  auto* probe = reinterpret_cast<Probe*>(lParam);
  LRESULT answer = 0;
  // A window that does not answer within the bound is passed over: it is
  // not a running copy that could come forward anyway.
  if (SendMessageTimeout(window, probe->message, 0, 0, SMTO_ABORTIFHUNG, probe->timeoutMs, &answer) &&
      static_cast<UINT>(answer) == probe->message) {
    probe->found = 1;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int FindRunningCopy(UINT message, UINT timeoutMs) {
  if (message == 0) return 0;
  Probe probe{message, timeoutMs, 0};
  EnumWindows(ProbeWindow, reinterpret_cast<LPARAM>(&probe));
  return probe.found;
}
