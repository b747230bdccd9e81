// The program's calls of the command language and the file question.
#include "zovad/program/command_seams.h"

#include "platform/framework/app.h"
#include "platform/framework/wnd.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/file_select_dialog.h"

// Passes the program's requests on to the command language and the file dialog. For the data file
// question, the caller's path is written only after a name was chosen and fetched, so a cancelled
// dialog leaves it unchanged.
void ViewerRunCommandFile(const char* path) { RunCommandFile(path); }

bool ViewerStartCommandLog(const char* path) { return StartCommandLog(path) != 0; }

bool ViewerAskDataFile(std::string* path) {
  CFileSelectDialog dialog(".dat", nullptr, "Open", kFilterDataFiles, 1);
  CWnd* main = AfxGetMainWnd();
  if (dialog.DoModal(main ? main->m_hWnd : nullptr) != 1) return false;
  char chosen[kFilePathRoom] = "";
  if (!dialog.GetPathBuffer(chosen, sizeof chosen)) return false;
  *path = chosen;
  return true;
}
