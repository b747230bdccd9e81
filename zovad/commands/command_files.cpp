// Recording a command log and running command files: File/Log Commands,
// File/Run Commands and the options -l and -c.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/strings.h"
#include "plot/model/plot_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/definitions/replacement_file.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/dialogs/log_file_dialog.h"

namespace {

constexpr char kRunTitle[] = "Run Command File";

// Ends the log in hand (when there is one) and makes log the log; false
// when the ended log's file did not take every line, which is said.
bool SetLog(TextOutFile* log) {
  TextOutFile* old = g_playback.commandLog;
  g_playback.commandLog = log;
  if (!old) return true;
  const std::string path = static_cast<const char*>(old->file.m_path.GetFullPath());
  const bool written = old->Finish() == 0;
  delete old;
  if (!written) SayFileNotWrittenWhole(path.c_str());
  return written;
}

// The text of a string number ("" when the table has none).
std::string StringText(unsigned id) {
  char text[256] = "";
  if (LoadString(nullptr, id, text, sizeof text) <= 0) text[0] = '\0';
  return text;
}

}  // namespace

int StartCommandLog(const char* path) {
  CommandLogFile* log = CommandLogFile::Open(path, kViewerVersion);
  if (!log) return 0;
  SetLog(log);
  return 1;
}

bool StopCommandLog() { return SetLog(nullptr); }

void OnLogCommands() {
  if (g_playback.commandLog) {
    StopCommandLog();
    return;
  }
  CLogFileDlg question(StringText(kTextLogFileTitle).c_str(), "", kFilterCommandFiles, "cmd");
  if (question.Ask() != 1) return;
  // A file that cannot be written leaves recording off without a word.
  if (CommandLogFile* log = CommandLogFile::Start(question.name, kViewerVersion)) SetLog(log);
}

void OnRunCommands() {
  if (g_playback.running) return;
  std::string path;
  {
    // The question is no part of the recording.
    TextOutFile* log = g_playback.commandLog;
    g_playback.commandLog = nullptr;
    CFileSelectDialog question(".cmd", nullptr, kRunTitle, kFilterCommandFiles, 1);
    if (question.DoModal(nullptr) == 1) {
      const CPathName chosen = question.GetPathName();
      path = static_cast<const char*>(chosen.GetFullPath());
    }
    g_playback.commandLog = log;
  }
  if (!path.empty()) RunCommandFile(path.c_str());
}

int RunCommandFile(const char* path) {
  auto* file = new CommandFile(path);
  CommandSource* previousActive = g_playback.active;
  CommandSource* previousRunning = g_playback.running;
  g_playback.active = g_playback.running = file;
  const int answer = file->Play(kViewerMenuTable);
  delete file;
  g_playback.active = previousActive;
  g_playback.running = previousRunning;
  return answer;
}
