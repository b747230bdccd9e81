// The goal-function dialogs driven headless: New opens the editor on the
// template, the name dialog's refusals, copying, editing that renames,
// deleting, and the list dialog replayed from "Load" and path pairs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/tests/test_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/dialogs/goal_function_dialogs.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"

namespace {
namespace goal_function_dialogs_test {

namespace td = kstv::testdriver;

void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
std::string Text(HWND dlg, int id) {
  char text[2100];
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}
std::string Title(HWND dlg) {
  char text[128];
  GetWindowText(dlg, text, sizeof text);
  return text;
}
void Select(HWND dlg, const char* name) {
  SendDlgItemMessage(dlg, 401, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
}

// The definition files as the test sees them: the texts they hold by name,
// and the calls made.
std::map<std::string, std::string> g_texts;
std::vector<std::string> g_calls;
const GoalUtilityFiles kRecordingFiles = [] {
  GoalUtilityFiles f;
  f.findText = [](const char*, const char* name, std::string* text) {
    const auto it = g_texts.find(name);
    if (it == g_texts.end()) return 0;
    *text = it->second;
    return 1;
  };
  f.save = [](const char* path, const char* definition) {
    g_calls.push_back(std::string("save ") + path + " " + definition);
    return 1;
  };
  f.remove = [](const char* path, const char* name) {
    g_calls.push_back(std::string("delete ") + path + " " + name);
    return 1;
  };
  return f;
}();

class GoalDialogs : public ::testing::Test {
 protected:
  GoalDialogs() : w(320, 200, {0, 1, 2}) {
    g_calls.clear();
    g_texts.clear();
    SetGoalUtilityFiles(&kRecordingFiles);
    context.context->localSettingsFile = strdup("C:\\work\\run.prb");
  }
  ~GoalDialogs() override {
    SetGoalUtilityFiles(nullptr);
    td::ClearDialogScripts();
    g_playback.active = nullptr;
    StopCommandLog();
  }
  static void Define(const char* text, const char* file = "C:\\work\\run.prb") {
    int line = 0, replaced = 0;
    ASSERT_EQ(GoalFunctionsRead(nullptr, file, text, &line, &replaced), 0) << text;
  }

  plottest::PlotTestWindow w;
  goaltest::ContextInSlot context;
};

TEST_F(GoalDialogs, NewOpensTheEditorOnTheTemplate) {
  std::string caption, text, file, buttons;
  td::QueueDialogScript([&](HWND dlg) {  // the list
    buttons = IsWindowEnabled(GetDlgItem(dlg, 502)) ? "on" : "off";
    Click(dlg, 501);
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the name
    SetDlgItemText(dlg, 310, "rise");
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the editor
    caption = Title(dlg);
    text = Text(dlg, 301);
    file = Text(dlg, 302);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunGoalFunctionsDialog(), IDOK);
  EXPECT_EQ(buttons, "off");
  EXPECT_EQ(caption, "Edit New Goal Function");
  EXPECT_EQ(text,
            "rise(1) = put_marked_point_expression_here\r\n   {\r\n"
            "      1| search forward put_search_commands_here !1;\r\n   }");
  EXPECT_EQ(file, "C:\\work\\run.prb");
  EXPECT_TRUE(g_calls.empty());  // Cancel in the editor saves nothing
}

TEST_F(GoalDialogs, NameDialogRefusals) {
  Define("peak(1) = y1 {1|sfmax!1}");
  GoalFunction* peak = GoalFunctionFindByName("peak");
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 103);  // other file, left empty
    Click(dlg, IDOK);
    SetDlgItemText(dlg, 310, "peak");
    Click(dlg, 101);
    Click(dlg, IDOK);  // onto itself
    Click(dlg, IDCANCEL);
  });
  CCopyGoalFunctionDlg copy(peak);
  EXPECT_EQ(copy.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(w.host.boxes, (std::vector<std::string>{"|You must specify a name and a file to copy a Goal Function",
                                                    "|You cannot copy a Goal Function to itself"}));
  w.host.boxes.clear();
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {
    caption = Title(dlg);
    Click(dlg, IDOK);
    Click(dlg, IDCANCEL);
  });
  CNewGoalFunctionDlg naming;
  EXPECT_EQ(naming.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(caption, "New Goal Function");
  EXPECT_EQ(w.host.boxes, std::vector<std::string>{"|You must specify a name for the New Goal Function"});
}

TEST_F(GoalDialogs, NameDialogChoicesTextsAndBrowsing) {
  // The three choices read as they are written, without underlined letters.
  // Browsing fills the other-file box and leaves the choice as it was; the
  // file typed there is taken as typed, the name without its blanks (a copy
  // writes it into the definition, which must read back under that name).
  const std::string browsed = w.dir.win("work/picked.prb");
  std::ofstream(w.dir.host("work/picked.prb")) << "[GOAL FUNCTIONS]\n";
  td::CommonDialogAnswer chosen;
  chosen.files = {browsed};
  struct Case {
    int choice;           // radio clicked after browsing, 0 for none
    const char* other;    // typed into 303 after browsing, null to keep the browsed path
    const char* file;     // the file taken
  } cases[] = {
      {0, nullptr, "C:\\work\\run.prb"},
      {103, nullptr, ""},  // the browsed path (filled in below)
      {103, " C:\\work\\spaced.prb ", " C:\\work\\spaced.prb "},
  };
  for (const Case& c : cases) {
    td::QueueCommonDialogAnswer(chosen);
    std::string texts, filled;
    td::QueueDialogScript([&](HWND dlg) {
      texts = Text(dlg, 101) + "|" + Text(dlg, 102) + "|" + Text(dlg, 103);
      SetDlgItemText(dlg, 310, "  rise ");
      Click(dlg, 503);
      filled = Text(dlg, 303);
      if (c.other) SetDlgItemText(dlg, 303, c.other);
      if (c.choice) Click(dlg, c.choice);
      Click(dlg, IDOK);
    });
    CNewGoalFunctionDlg naming;
    ASSERT_EQ(naming.DoModal(nullptr), IDOK);
    EXPECT_EQ(texts, "use local file|use  global file|other file");
    EXPECT_EQ(filled, browsed);
    EXPECT_EQ(naming.file, *c.file ? std::string(c.file) : browsed);
    EXPECT_EQ(naming.name, "rise");
  }
  EXPECT_TRUE(w.host.boxes.empty());
}

TEST_F(GoalDialogs, CopyUnderItsOwnNameMovesTheEntry) {
  Define("peak(1) = y1 {1|sfmax!1}");
  g_texts["peak"] = "* a comment naming peak\r\npeak(1) = y1\r\n\r\n  {1|sfmax!1}";
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {
    caption = Title(dlg);
    SetDlgItemText(dlg, 310, "peak");
    Click(dlg, 103);
    SetDlgItemText(dlg, 303, "C:\\work\\other.prb");
    Click(dlg, IDOK);
  });
  CCopyGoalFunctionDlg copy(GoalFunctionFindByName("peak"));
  ASSERT_EQ(copy.DoModal(nullptr), IDOK);
  EXPECT_EQ(caption, "Copy Goal Function - 'peak'");
  GoalFunction* moved = GoalFunctionFindByName("peak");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved, copy.copy);
  EXPECT_STREQ(moved->sourceFile, "C:\\work\\other.prb");
  // The same text, empty line included, into the other file.
  EXPECT_EQ(g_calls, std::vector<std::string>{"save C:\\work\\other.prb * a comment naming peak\r\npeak(1) = y1"
                                              "\r\n\r\n  {1|sfmax!1}"});

  // Under a new name into the local file: the first line that is no
  // comment gets the new name.
  g_calls.clear();
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 310, "top");
    Click(dlg, IDOK);
  });
  CCopyGoalFunctionDlg renamed(moved);
  ASSERT_EQ(renamed.DoModal(nullptr), IDOK);
  ASSERT_NE(GoalFunctionFindByName("peak"), nullptr);
  ASSERT_NE(GoalFunctionFindByName("top"), nullptr);
  EXPECT_EQ(g_calls, std::vector<std::string>{"save C:\\work\\run.prb * a comment naming peak\r\ntop(1) = y1"
                                              "\r\n\r\n  {1|sfmax!1}"});
  // A source whose text cannot be read writes nothing.
  g_calls.clear();
  g_texts.clear();
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 310, "third");
    Click(dlg, IDOK);
  });
  CCopyGoalFunctionDlg unread(GoalFunctionFindByName("top"));
  ASSERT_EQ(unread.DoModal(nullptr), IDOK);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GoalDialogs, EditingThatRenamesRemovesTheOldName) {
  Define("peak(1) = y1 {1|sfmax!1}");
  td::QueueDialogScript([&](HWND dlg) {  // the list
    Select(dlg, "peak");
    Click(dlg, 504);
    Click(dlg, IDOK);
  });
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {  // the editor
    caption = Title(dlg);
    SetDlgItemText(dlg, 301, "summit(1) = y1\r\n{1|sfmax!1}");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(RunGoalFunctionsDialog(), IDOK);
  EXPECT_EQ(caption, "Edit Goal Function");
  EXPECT_EQ(GoalFunctionFindByName("peak"), nullptr);
  ASSERT_NE(GoalFunctionFindByName("summit"), nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"delete C:\\work\\run.prb peak",
                                               "save C:\\work\\run.prb summit(1) = y1\n{1|sfmax!1}"}));
}

TEST_F(GoalDialogs, DeleteAsksNothingAndLeavesNoSelection) {
  Define("peak(1) = y1 {1|sfmax!1}\nlow(1) = y1 {1|sfmin!1}");
  std::string after;
  td::QueueDialogScript([&](HWND dlg) {
    Select(dlg, "peak");
    after = IsWindowEnabled(GetDlgItem(dlg, 505)) ? "on" : "off";
    Click(dlg, 505);
    after += std::string(" ") + (IsWindowEnabled(GetDlgItem(dlg, 505)) ? "on" : "off") + " " +
             std::to_string(SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0)) + " " +
             std::to_string(SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0));
    Click(dlg, IDOK);
  });
  RunGoalFunctionsDialog();
  EXPECT_EQ(after, "on off -1 1");
  EXPECT_EQ(GoalFunctionFindByName("peak"), nullptr);
  EXPECT_EQ(g_calls, std::vector<std::string>{"delete C:\\work\\run.prb peak"});
  EXPECT_TRUE(w.host.boxes.empty());
}

TEST_F(GoalDialogs, ViewerShowsTheFileTextOrClosesAtOnce) {
  Define("peak(1) = y1 {1|sfmax!1}");
  g_texts["peak"] = "peak(1) = y1\r\n{1|sfmax!1}";
  std::string shown;
  td::QueueDialogScript([&](HWND dlg) {
    shown = Title(dlg) + "|" + Text(dlg, 301) + "|" + Text(dlg, 302);
    Click(dlg, IDCANCEL);
  });
  CViewGoalFunctionDlg viewer(GoalFunctionFindByName("peak"));
  EXPECT_EQ(viewer.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(shown, "View Goal Function|peak(1) = y1\r\n{1|sfmax!1}|C:\\work\\run.prb");
  g_texts.clear();
  td::QueueDialogScript([&](HWND) { shown = "shown"; });
  shown.clear();
  CViewGoalFunctionDlg unread(GoalFunctionFindByName("peak"));
  EXPECT_EQ(unread.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(shown, "");  // closed before anything could look at it
  td::ClearDialogScripts();
}

TEST_F(GoalDialogs, DefinitionsOfNoFileShowTheTextRead) {
  // Comments before the name are not the definition's; those inside are;
  // what follows its "}" on the same line is not.
  Define("* about peak\npeak(1) = y1\n* inside\n   {1|sfmax!1}  low(1) = y1 {1|sfmin!1}", "");
  std::string shown;
  td::QueueDialogScript([&](HWND dlg) {
    shown = Text(dlg, 301);
    Click(dlg, IDCANCEL);
  });
  CViewGoalFunctionDlg viewer(GoalFunctionFindByName("peak"));
  viewer.DoModal(nullptr);
  EXPECT_EQ(shown, "peak(1) = y1\r\n* inside\r\n   {1|sfmax!1}");
  std::string text;
  ASSERT_TRUE(GoalDefinitionText(GoalFunctionFindByName("low"), &text));
  EXPECT_EQ(text, "low(1) = y1 {1|sfmin!1}");
}

TEST_F(GoalDialogs, ReplayedLoadsAndTheLineAfterExit) {
  std::ofstream(w.dir.host("work/more.prb")) << "[GOAL FUNCTIONS]\nmore(1) = y1 {1|sfmax!1}\n";
  ASSERT_EQ(StartCommandLog(w.dir.win("work/rec.cmd").c_str()), 1);
  struct Case {
    std::string lines;
    const char* next;  // the line left for the command reader
  } cases[] = {
      {"Load\n" + w.dir.win("work/more.prb") + "\nView\nmore\nExit\nview fit", "view fit"},
      {"copy\nx\nnot a keyword\nview out", "view out"},  // consumed, not run as a command
  };
  for (const Case& c : cases) {
    auto source = std::make_unique<CIpcTextSource>(c.lines.c_str());
    g_playback.active = source.get();
    EXPECT_EQ(RunGoalFunctionsDialog(), IDOK);
    char line[kCommandLineRoom];
    ASSERT_NE(ReadArgumentLine(line, sizeof line), nullptr);
    EXPECT_STREQ(line, c.next);
  }
  g_playback.active = nullptr;
  StopCommandLog();
  EXPECT_NE(GoalFunctionFindByName("more"), nullptr);
  EXPECT_TRUE(w.host.boxes.empty());
  const std::vector<std::string> lines = kstv::testing::ReadLines(w.dir.host("work/rec.cmd"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"Trace Goal_functions", "Load", w.dir.win("work/more.prb"), "Exit",
                                      "Trace Goal_functions", "Exit"}));
}

TEST_F(GoalDialogs, LoadThatRedefinesTheSelectedEntryKeepsItSelected) {
  // The loaded file defines "rise" again: the entry selected before the load
  // is replaced (its record freed), and the list selects the new "rise".
  Define("peak(1) = y1 {1|sfmax!1}\nrise(1) = y1 {1|sfmin!1}");
  const std::string file = w.dir.win("work/again.prb");
  std::ofstream(w.dir.host("work/again.prb")) << "[GOAL FUNCTIONS]\nrise(1) = y1 {1|sfmax!1}\n";
  td::CommonDialogAnswer chosen;
  chosen.files = {file};
  td::QueueCommonDialogAnswer(chosen);
  std::string after;
  td::QueueDialogScript([&](HWND dlg) {
    Select(dlg, "rise");
    Click(dlg, 507);
    char name[64] = {};
    const LRESULT at = SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0);
    if (at >= 0) SendDlgItemMessage(dlg, 401, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
    after = std::string(name) + " " + (IsWindowEnabled(GetDlgItem(dlg, 504)) ? "on" : "off") + " " +
            std::to_string(SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0));
    Click(dlg, IDOK);
  });
  EXPECT_EQ(RunGoalFunctionsDialog(), IDOK);
  EXPECT_EQ(after, "rise on 2");
  const GoalFunction* rise = GoalFunctionFindByName("rise");
  ASSERT_NE(rise, nullptr);
  ASSERT_NE(rise->sourceFile, nullptr);
  EXPECT_EQ(std::string(rise->sourceFile), file);  // the loaded definition
}

TEST_F(GoalDialogs, NewAndEditSelectTheEntryTheEditorDefined) {
  // Every entry read from a file keeps its read mark, so the first marked
  // entry of the list would be peak whatever was made: the list selects the
  // entry the editor's text defined.
  struct Case {
    int button;            // 501 New, 504 Edit of rise
    const char* typed;     // the editor's text at OK
    const char* selected;  // the list's selection afterwards
  } cases[] = {
      {501, "zeta(1) = x1 {1|sfmax!1}", "zeta"},
      {504, "rise(1) = x1 {1|sfmax!1}", "rise"},
  };
  for (const Case& c : cases) {
    Define("peak(1) = y1 {1|sfmax!1}\nrise(1) = y1 {1|sfmin!1}");
    std::string after;
    td::QueueDialogScript([&](HWND dlg) {  // the list
      if (c.button == 504) Select(dlg, "rise");
      Click(dlg, c.button);
      char name[64] = {};
      const LRESULT at = SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0);
      if (at >= 0) SendDlgItemMessage(dlg, 401, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
      after = std::string(name) + " " + (IsWindowEnabled(GetDlgItem(dlg, 504)) ? "on" : "off");
      Click(dlg, IDOK);
    });
    if (c.button == 501) {
      td::QueueDialogScript([&](HWND dlg) {  // the name
        SetDlgItemText(dlg, 310, "zeta");
        Click(dlg, IDOK);
      });
    }
    td::QueueDialogScript([&](HWND dlg) {  // the editor
      SetDlgItemText(dlg, 301, c.typed);
      Click(dlg, IDOK);
    });
    EXPECT_EQ(RunGoalFunctionsDialog(), IDOK);
    EXPECT_EQ(after, std::string(c.selected) + " on") << c.typed;
    EXPECT_TRUE(w.host.boxes.empty());
  }
}

}  // namespace goal_function_dialogs_test
}  // namespace
