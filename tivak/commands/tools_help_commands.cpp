/*
 * Connects the Tools and Help menu commands to their dialogs and help files. One handler serves
 * every command in the table: it runs the dialogs itself and passes the rest to the help routine,
 * which picks one of the program's two help files. The program object is looked up anew for each
 * command, so no pointer to it is kept between commands. Installing and uninstalling walk the same
 * table, which keeps the two matched.
 */
#include "tivak/commands/tools_help_commands.h"

#include <string>

#include "common/msgbox.h"
#include "tivak/app/tivak_program.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/file_commands.h"
#include "tivak/dialogs/about_dialog.h"
#include "tivak/dialogs/options_dialog.h"
#include "tivak/dialogs/parameters_dialog.h"
#include "tivak/dialogs/text_entry_dialog.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"
#include "winlayer/wl_app.h"

namespace {

constexpr unsigned kTextAboutCaption = 8001;
constexpr unsigned kTextProgramName = 8002;
constexpr unsigned kTextNoHelpFile = 12870;

constexpr int kKeyboardTopic = 87;
constexpr int kUsersGuidesTopic = 1;
constexpr int kTechSupportTopic = 100;

// A command added here also needs a case in runCommand or runHelp; without one it falls through
// both defaults and opens the help on using help.
constexpr unsigned kHandled[] = {kTvToolsParameters, kTvToolsOptions,  kTvHelpSearch,    kTvHelpKeyboard,
                                 kTvHelpUsersGuides, kTvHelpTechSupport, kTvHelpUsingHelp, kTvHelpAbout};

// Null without a program object; the dialogs and warning boxes are then given no owner window.
HWND mainWindow() {
  tvProgram* program = tivakProgram();
  return program ? program->mainWindow() : nullptr;
}

HelpFile* helpFile(bool simulator) {
  tvProgram* program = tivakProgram();
  if (!program) return nullptr;
  return simulator ? program->simulatorHelp() : program->editorHelp();
}

void runHelp(UINT command) {
  // These two commands read the simulator's help file, all others the editor's.
  const bool simulator = command == kTvHelpUsersGuides || command == kTvHelpTechSupport;
  HelpFile* help = helpFile(simulator);
  if (!help) {
    MsgBoxWarning(stimText(kTextNoHelpFile), mainWindow());
    return;
  }
  switch (command) {
    case kTvHelpSearch: help->search(""); break;
    case kTvHelpKeyboard: help->context(kKeyboardTopic); break;
    case kTvHelpUsersGuides: help->context(kUsersGuidesTopic); break;
    case kTvHelpTechSupport: help->context(kTechSupportTopic); break;
    default: help->helpOnHelp(); break;
  }
}

void runCommand(tvCommandCall& call) {
  switch (call.command) {
    case kTvToolsParameters: {
      // The parameters of the current window's library; the menu greys the
      // item without one, a command file may still name it.
      stimWindowState* state = stimWindowState::current();
      // A state may exist without a library, as after its last window was closed, so both are
      // checked before the dialog takes a reference.
      if (!state || !state->library()) break;
      stimParamDialog dialog(*state->library());
      dialog.DoModal(mainWindow());
      break;
    }
    case kTvToolsOptions: {
      optionsDialog dialog;
      dialog.DoModal(mainWindow());
      break;
    }
    case kTvHelpAbout: {
      // One text buffer serves every lookup: the name is copied first.
      const std::string name = stimText(kTextProgramName);
      aboutDialog box(name.c_str(), stimText(kTextAboutCaption), "APPICON");
      box.DoModal(mainWindow());
      break;
    }
    default: runHelp(call.command); break;
  }
}

}  // namespace

void installToolsHelpCommands(tvMenu& menu) {
  for (UINT command : kHandled) menu.setHandler(command, runCommand);
  useTitleEntry(&askWindowTitle);
}

void uninstallToolsHelpCommands(tvMenu& menu) {
  // An empty handler takes the place of runCommand for each command.
  for (UINT command : kHandled) menu.setHandler(command, tvHandler());
  useTitleEntry(nullptr);
}
