// Data files from the application manager, and the live-update handshake.
//
// The simulator holds a file it writes for writing. A viewer that wants
// such a file asks the simulator for live updates and waits (pumping its
// messages, so that the answer can arrive) until the simulator confirms
// with "file auto_update"; without an answer it takes the request back.
#include "zovad/app/hub_requests.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "common/ipcclient.h"
#include "platform/kernel/clock.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "zovad/app/viewer_document.h"
#include "zovad/live/live_update.h"

namespace {

constexpr int kReadMode = 1;
constexpr int kWriteMode = 2;
constexpr int kProgramNameSize = 32;
// The optimizer's name is asked for with room for 30 characters.
constexpr int kOptimizerNameSize = 30;
constexpr char kOptimizerPrefix[] = "Devuzerev";
constexpr UINT kAnswerPollMs = 250;  // the wait looks at the clock at least this often
constexpr char kAutoUpdateAnswer[] = "file auto_update";
constexpr size_t kAutoUpdateMessageMax = 1000;
constexpr char kLimitRowsFormat[] = "Limit Rows: Analog = %d Digital = %d DigTime = %le";
constexpr char kLockedText[] = "The requested file \"%s\" is already locked by \"%s\".";

// The live-update answer an open waits for.
struct AnswerWait {
  bool waiting = false;
  DWORD from = 0;
  bool arrived = false;
  bool stopped = false;  // the answer was the last update: the run is over
};
AnswerWait g_wait;

// Whether a line of the text after its first is exactly "stop".
bool EndsTheRun(const char* text) {
  for (const char* line = std::strchr(text, '\n'); line; line = std::strchr(line, '\n')) {
    ++line;
    const size_t length = std::strcspn(line, "\r\n");
    if (length == 4 && std::strncmp(line, "stop", 4) == 0) return true;
  }
  return false;
}

// Pumps messages until the awaited answer arrives or the time is up; 0
// without an answer, 1 for an answer, 2 for an answer that ends the run.
int WaitForAnswer(DWORD from) {
  g_wait = AnswerWait{true, from, false, false};
  const DWORD start = GetTickCount();
  const std::uintptr_t timer = SetTimer(nullptr, 0, kAnswerPollMs, nullptr);
  MSG msg;
  while (!g_wait.arrived && GetTickCount() - start < kAutoUpdateAnswerMs) {
    if (GetMessage(&msg, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(nullptr, timer);
  const int answer = g_wait.arrived ? (g_wait.stopped ? 2 : 1) : 0;
  g_wait = AnswerWait{};
  return answer;
}

void ShowLocked(const char* path, const std::string& holder) {
  std::string text(std::strlen(kLockedText) + std::strlen(path) + holder.size() + 1, '\0');
  std::snprintf(text.data(), text.size(), kLockedText, path, holder.c_str());
  ShowMessage(text.c_str());
}

// The simulator writes the file: ask it for live updates.
// The simulator becomes the target of the later requests (kind 0 sends
// nothing). The simulator's answer as WaitForAnswer gives it: an answer
// that ends the run (the run ended before the request came) leaves a
// finished file, which is no live one.
int NegotiateLiveUpdate(DWORD simulator, const LiveUpdateMode& mode) {
  SendAutoUpdateRequest(0, simulator);
  IpcNotify(kIpcCmdAppText, AutoUpdateRequestText(mode).c_str(), HwndFromId(simulator));
  const int answer = WaitForAnswer(simulator);
  if (answer == 0) SendAutoUpdateRequest(kAutoUpdateRequestStop, 0);
  return answer;
}

}  // namespace

std::string AutoUpdateRequestText(const LiveUpdateMode& mode) {
  char text[64];
  switch (mode.kind) {
    case LiveUpdateMode::kSeconds:
      std::snprintf(text, sizeof text, ".AutoUpdate. %s %d", "SECONDS", mode.amount);
      break;
    case LiveUpdateMode::kPercent:
      std::snprintf(text, sizeof text, ".AutoUpdate. %s %d", "PERCENT", mode.amount);
      break;
    case LiveUpdateMode::kAuto:
      std::snprintf(text, sizeof text, ".AutoUpdate. %s", "AUTO");
      break;
  }
  return text;
}

std::string AutoUpdateStopText() { return ".AutoUpdate. STOP"; }

int HubAppTextReceived(DWORD sender, const char* text) {
  if (!g_wait.waiting || g_wait.arrived || sender != g_wait.from || !text) return 0;
  if (std::strncmp(text, kAutoUpdateAnswer, std::strlen(kAutoUpdateAnswer)) != 0) return 0;
  g_wait.arrived = true;
  g_wait.stopped = EndsTheRun(text);
  return 1;
}

AutoUpdateMessage AutoUpdateStep(const char* text) {
  AutoUpdateMessage m;
  const std::string message(text ? text : "", text ? strnlen(text, kAutoUpdateMessageMax) : 0);
  // The lines after the answer word.
  size_t at = message.rfind(kAutoUpdateAnswer, 0) == 0 ? std::strlen(kAutoUpdateAnswer) : 0;
  while (at < message.size()) {
    while (at < message.size() && (message[at] == '\r' || message[at] == '\n')) ++at;
    const size_t end = std::min(message.find('\n', at), message.size());
    const std::string line = message.substr(at, end - at);
    if (line.rfind("stop", 0) == 0) m.stop = true;
    if (line.rfind("Limit Rows", 0) == 0)
      m.limits = std::sscanf(line.c_str(), kLimitRowsFormat, &m.analogRows, &m.digitalRows, &m.digitalTime) == 3;
    at = end;
  }
  if (PlotWindowData* data = CurrentPlotData())
    data->runEndX = m.limits && m.digitalRows >= 1 && m.digitalTime > 0 ? m.digitalTime : 0;
  return m;
}

std::string HubProgramName(DWORD id, int capacity) {
  assert(capacity > 0 && capacity <= kProgramNameSize);
  char name[kProgramNameSize + 1] = "";
  int size = capacity;
  if (!IpcGetProgramName(id, name, &size)) return "";
  name[size > 0 && size <= capacity ? size : capacity] = '\0';
  return name;
}

bool IsOptimizerProgram(DWORD id) {
  const std::string name = HubProgramName(id, kOptimizerNameSize);
  return name.size() >= std::strlen(kOptimizerPrefix) &&
         strncasecmp(name.c_str(), kOptimizerPrefix, std::strlen(kOptimizerPrefix)) == 0;
}

bool IsSimulatorProgram(const std::string& name) {
  const std::string registered = name.substr(0, name.find(';'));
  return registered.rfind("Sorvan", 0) == 0 || registered == "Mirtel";
}

bool DataFileObtain(const char* path, const LiveUpdateMode& mode, int* autoUpdate) {
  if (autoUpdate) *autoUpdate = 0;
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path, kReadMode, &granted, &holder);
  if (granted) {
    BOOL nobodyWrites = FALSE;
    DWORD writer = 0;
    IpcQueryFileHolder(path, kWriteMode, &nobodyWrites, &writer);
    if (nobodyWrites) return true;
    holder = writer;
    const int answer = IsSimulatorProgram(HubProgramName(writer)) ? NegotiateLiveUpdate(writer, mode) : 0;
    if (answer != 0) {
      if (autoUpdate) *autoUpdate = answer == 1 ? 1 : 0;
      return true;
    }
    IpcReleaseFile(path, kReadMode);
  }
  ShowLocked(path, HubProgramName(holder));
  return false;
}

void DataFileGiveBack(const char* path) { IpcReleaseFile(path, kReadMode); }
