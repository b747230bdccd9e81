// Run queue: the circuit files waiting to be simulated, ordered by falling
// priority (equal priorities in the order queued), each with the full paths
// of its output, waveform data and text data files. The run loop takes the
// first pending request and points gCurrentRun at it.
#include "simulator/program/run_queue.h"

#include <cstring>

#include "common/pathname.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "simulator/program/info_dialogs.h"
#include "simulator/program/run_record.h"

RunRequest* gCurrentRun = nullptr;

namespace {

RunRequest* gQueueHead = nullptr;

constexpr int kPatternShownChars = 50;  // the unmatched name in the dialog
constexpr const char kUnableToOpen[] = "\033rUnable to open file";

// Full Windows-form path of a name (relative to the current directory);
// the name itself when the system cannot make one.
std::string FullPath(const char* name) {
  char buf[MAX_PATH];
  const DWORD n = GetFullPathName(name, sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return name;
  return buf;
}

// Position of the last separator of a path, or npos.
std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/:"); }

// Position of the extension's dot in the file name, or npos.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t sep = LastSeparator(path);
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return std::string::npos;
  return dot;
}

// The path with its extension replaced by ext (given without a dot).
std::string WithExtension(const std::string& path, const std::string& ext) {
  const std::size_t dot = ExtensionDot(path);
  return (dot == std::string::npos ? path : path.substr(0, dot)) + "." + ext;
}

// The extension a setting names: its value without a leading '.'; the
// default when the setting is absent or empty.
std::string SettingExtension(const char* value, const char* fallback) {
  if (!value || !*value) return fallback;
  if (*value == '.') ++value;
  return *value ? value : fallback;
}

// The derived file name of a run, or the name given, as a full path
// relative to the circuit's directory (current while QueueRun runs).
std::string RunFileName(const char* given, const std::string& circuit, const std::string& ext) {
  if (given && *given) return FullPath(given);
  return WithExtension(circuit, ext);
}

}  // namespace

std::string CurrentDirPath() {
  char buf[MAX_PATH];
  const DWORD n = GetCurrentDirectory(sizeof buf, buf);
  std::string dir = (n > 0 && n < sizeof buf) ? buf : "";
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

int SetCurrentDirToPath(const char* path) {
  if (!path || !*path) return 0;
  std::string full = FullPath(path);
  const std::size_t sep = full.rfind('\\');
  if (sep == std::string::npos) return 0;
  // Keep the separator of a drive root ("C:\"), drop any other.
  std::string dir = full.substr(0, sep);
  if (dir.empty() || dir.back() == ':') dir += '\\';
  return SetCurrentDirectory(dir.c_str());
}

int QueueRun(const char* circuit, const char* output, const char* data, const char* textData,
             int priority, DWORD requester) {
  if (!circuit || !*circuit) return 0;
  auto* r = new RunRequest();
  r->circuitPath = FullPath(circuit);

  // The other names are relative to the circuit's directory.
  const std::string before = CurrentDirPath();
  SetCurrentDirToPath(r->circuitPath.c_str());

  r->outputPath = RunFileName(output, r->circuitPath, SettingExtension(GetSimEnv("out"), "out"));
  r->dataPath = RunFileName(data, r->circuitPath, SettingExtension(GetSimEnv("dat"), "dat"));
  // csd names the text data file's extension; txt stands in only when csd
  // is not given at all.
  const char* csd = GetSimEnv("csd");
  r->textDataPath = RunFileName(textData, r->circuitPath, SettingExtension(csd ? csd : GetSimEnv("txt"), "csd"));

  r->priority = priority;
  r->requester = requester;
  r->status = 0;
  r->dataReady = 0;

  RunRequest** link = &gQueueHead;
  while (*link && (*link)->priority >= priority) link = &(*link)->next;
  r->next = *link;
  *link = r;

  SetCurrentDirectory(before.c_str());
  return 1;
}

int QueueCircuitFiles(const char* filePattern, int priority) {
  if (!filePattern || !*filePattern) return 0;
  std::string pattern = filePattern;
  if (ExtensionDot(pattern) == std::string::npos) pattern += ".cir";
  pattern = FullPath(pattern.c_str());
  const std::size_t sep = pattern.rfind('\\');
  const std::string dir = sep == std::string::npos ? std::string() : pattern.substr(0, sep + 1);

  int queued = 0;
  WIN32_FIND_DATA found;
  HANDLE h = FindFirstFile(pattern.c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // "." and ".." too
      const std::string match = dir + found.cFileName;
      queued += QueueRun(match.c_str(), nullptr, nullptr, nullptr, priority, 0);
    } while (FindNextFile(h, &found));
    FindClose(h);
  }
  if (queued == 0) {
    const CString shown = PathAbbreviate(filePattern, kPatternShownChars, nullptr);
    ShowInfoDialog1(kUnableToOpen, shown, "", "", "OK");
    return 0;
  }
  return 1;
}

RunRequest* QueueNextPending() {
  for (RunRequest* r = gQueueHead; r; r = r->next)
    if (r->status == 0) return r;
  return nullptr;
}

void QueueResetAll() {
  for (RunRequest* r = gQueueHead; r; r = r->next) r->status = 0;
}

void FreeRunQueue() {
  while (gQueueHead) {
    RunRequest* next = gQueueHead->next;
    delete gQueueHead;
    gQueueHead = next;
  }
  gCurrentRun = nullptr;
}

RunRequest* QueueHead() { return gQueueHead; }

void MarkDataReady(int flag) {
  if (flag && gCurrentRun) gCurrentRun->dataReady = 1;
}
