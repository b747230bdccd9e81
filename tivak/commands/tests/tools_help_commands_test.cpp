// The Tools Options and Help commands run through the menu's dispatcher,
// with the program's two help files (this host has no help viewer: each
// request is written to standard error, which the test reads), and Window
// Title's entry connected.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "tivak/app/tivak_program.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/tools_help_commands.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/stim_document.h"
#include "winlayer/wl_app.h"

namespace {
namespace tools_help_commands_test {

namespace td = kstv::testdriver;

class ToolsHelpCommands : public partdialogtest::DialogLines {
 protected:
  void SetUp() override {
    DialogLines::SetUp();
    options = std::make_unique<stimOptions>();
    setStimEditorOptions(options.get());
    program = std::make_unique<tvProgram>("kstv.ini", *options);
    editor = std::make_unique<HelpFile>(nullptr, "tivak.hlp");
    simulator = std::make_unique<HelpFile>(nullptr, "sorvan.hlp");
    program->setHelpFiles(editor.get(), simulator.get());
    menu = std::make_unique<tvMenu>();
    installToolsHelpCommands(*menu);
  }
  void TearDown() override {
    uninstallToolsHelpCommands(*menu);
    menu.reset();
    program.reset();
    setStimEditorOptions(nullptr);
    options.reset();
    DialogLines::TearDown();
  }
  // What the command asked of the help files.
  std::string HelpRequest(UINT command) {
    testing::internal::CaptureStderr();
    menu->dispatchCommand(command);
    return testing::internal::GetCapturedStderr();
  }

  std::unique_ptr<stimOptions> options;
  std::unique_ptr<tvProgram> program;
  std::unique_ptr<HelpFile> editor, simulator;
  std::unique_ptr<tvMenu> menu;
};

TEST_F(ToolsHelpCommands, EachHelpCommandOpensItsFileAtItsPlace) {
  struct Case {
    UINT command;
    const char* file;
    const char* request;
  };
  const Case cases[] = {
      {kTvHelpSearch, "tivak.hlp", "keyword \"\""},     {kTvHelpKeyboard, "tivak.hlp", "context 87"},
      {kTvHelpUsersGuides, "sorvan.hlp", "context 1\n"}, {kTvHelpTechSupport, "sorvan.hlp", "context 100"},
      {kTvHelpUsingHelp, "tivak.hlp", "help on help"},
  };
  for (const Case& c : cases) {
    const std::string asked = HelpRequest(c.command);
    EXPECT_NE(asked.find(std::string(c.file) + " " + c.request), std::string::npos) << c.command << ": " << asked;
  }
}

// About shows the box with the program's name and caption of the string
// table; Tools Options opens "Tivak Options".
TEST_F(ToolsHelpCommands, AboutAndOptionsShowTheirDialogs) {
  char about[80] = "", optionsCaption[80] = "";
  std::string name;
  td::QueueDialogScript([&](HWND dlg) {
    GetWindowText(dlg, about, sizeof about);
    char text[120] = "";
    GetDlgItemText(dlg, 601, text, sizeof text);
    name = text;
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  menu->dispatchCommand(kTvHelpAbout);
  EXPECT_STREQ(about, "About Windows Stimulus Editor");
  EXPECT_EQ(name, "Kestrava Waveform Stimulus Editor");
  td::QueueDialogScript([&](HWND dlg) {
    GetWindowText(dlg, optionsCaption, sizeof optionsCaption);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  menu->dispatchCommand(kTvToolsOptions);
  EXPECT_STREQ(optionsCaption, "Tivak Options");
}

// Tools Parameters shows the parameters of the current window's library;
// with no window it opens nothing.
TEST_F(ToolsHelpCommands, ParametersShowsTheCurrentLibrarysParameters) {
  bool shownWithout = false;
  td::QueueDialogScript([&](HWND dlg) {
    shownWithout = true;
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  if (!stimWindowState::current()) {
    menu->dispatchCommand(kTvToolsParameters);
    EXPECT_FALSE(shownWithout);
  }
  td::ClearDialogScripts();
  auto library = std::make_shared<stimLibrary>();
  library->parseParameter("A=1", false, nullptr);
  stimWindowState state;
  state.setLibrary(library);
  stimWindowState::activate(&state);
  std::string first;
  td::QueueDialogScript([&](HWND dlg) {
    char line[64] = "";
    SendDlgItemMessage(dlg, 401, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    first = line;
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  menu->dispatchCommand(kTvToolsParameters);
  EXPECT_EQ(first, "A = 1");
}

// Without the program's help files a Help command says so.
TEST_F(ToolsHelpCommands, AHelpCommandWithoutItsFileSaysSo) {
  program->setHelpFiles(nullptr, nullptr);
  menu->dispatchCommand(kTvHelpKeyboard);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("The help file is not available."), std::string::npos) << boxes[0];
}

}  // namespace tools_help_commands_test
}  // namespace
