// The Edit menu's routines.
#include "zovad/commands/edit_menu_routines.h"

#include <cstdio>
#include <string>

#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_window.h"
#include "zovad/app/trace_remove.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/cmd_dialog.h"

namespace {

constexpr unsigned kTextBadTitleCommand = 46753;
constexpr unsigned kTextTitleCaption = 46754;
// Room the title edit gives beyond the current title.
constexpr int kTitleRoom = 100;

PlotWindow* CurrentWindow() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0 || !w->plots[0]) return nullptr;
  return w->plots[0]->window;
}

}  // namespace

int OnEditDelete() {
  CommandLogPrintf("Edit Delete\n");
  if (!CurrentPlotData()) return 0;
  return DeleteCommand();
}

int OnModifyTitle() {
  CommandLogPrintf("Edit Modify_Title\n");
  PlotWindow* window = CurrentWindow();
  std::string title;
  if (CurrentCmdSource()) {
    char line[kCommandLineRoom];
    if (!ReadArgumentLine(line, sizeof line)) return 0;
    char word[kCommandLineRoom];
    std::snprintf(word, sizeof word, "%s", line);
    if (CmdButtonCode(word) == IDCANCEL) {
      CommandLogPrintf("Cancel\n");
      return 0;
    }
    title = line;
    char ok[kCommandLineRoom];
    if (!ReadArgumentLine(ok, sizeof ok) || CmdButtonCode(ok) != IDOK) {
      Host().MessageBoxWarning(GetErrorText(kTextBadTitleCommand), nullptr);
      return 0;
    }
  } else {
    const std::string current = window && window->titleText ? window->titleText : "";
    if (!Host().EditTextDialog("", GetErrorText(kTextTitleCaption), current.c_str(),
                               static_cast<int>(current.size()) + kTitleRoom, &title)) {
      CommandLogPrintf("Cancel\n");
      return 0;
    }
  }
  if (window) window->SetTitle(title.c_str(), 0);
  CommandLogPrintf("%s\nOK\n", title.c_str());
  return 1;
}
