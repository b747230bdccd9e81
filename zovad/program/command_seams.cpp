// The program's calls of the command language and the file question.
#include "zovad/program/command_seams.h"

#include "platform/framework/commondlg.h"
#include "platform/kernel/strings.h"
#include "plot/commands/command_file.h"
#include "zovad/program/resource_ids.h"

void ViewerPlaySource(CommandSource* source) { source->Play(kViewerMenuTable); }

int ViewerRunCommandFile(const char* path) { return RunCommandFile(path, kViewerMenuTable); }

bool ViewerStartCommandLog(const char* path) {
  CommandLogFile* log = CommandLogFile::Start(path, kZovadVersion);
  if (!log) return false;
  delete g_playback.commandLog;
  g_playback.commandLog = log;
  return true;
}

bool ViewerAskDataFile(std::string* path) {
  char filters[256] = "";
  LoadString(nullptr, kStrDataFileFilters, filters, sizeof filters);
  CFileDialog dialog(TRUE, "dat", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filters);
  dialog.m_ofn.lpstrTitle = "Open";
  if (dialog.DoModal() != IDOK) return false;
  *path = static_cast<const char*>(dialog.GetPathName());
  return true;
}
