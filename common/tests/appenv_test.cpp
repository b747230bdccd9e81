// Message boxes, the application environment, help and the modeless dialog
// table.
#include "common/appenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace appenv_test {

namespace {

// Calls the message boxes, the environment object, the help wrapper and the modeless dialog table,
// and checks them through what the test driver records instead of through visible windows. Strings
// come from a small table registered for each test, and a queued answer or the default button ends
// each box. Caption name, program path and desktop are shared by the whole process, so the fixture
// puts them back after a test. The dialog tests use a window procedure that notes in two global
// lists which window got a message, and they clear a list before relying on it.
const std::string kLongCaption(300, 'c');
// 300 lies between the caption limits of 100 and 1024 bytes, and 1500 lies above the text limit of
// 1024, so the two strings show which limit a box applies.
const std::string kLongText(1500, 't');

// The entries point into the two long strings, which must therefore be defined above this table
// and live as long as it does.
const StringTableEntry kStrings[] = {
    {5001, "Replace the part?"},
    {5002, "Drevna"},
    {5003, kLongCaption.c_str()},
    {5004, kLongText.c_str()},
};

class AppEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    // The test's own strings and the library's are both registered, as boxes such as the duplicate
    // object warning take their text from the latter.
    RegisterStringTable(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));
    RegisterStringTable(kAppEnvStrings, kAppEnvStringCount);
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    // Tests change the caption name and the program path. Without this reset a later test that
    // expects "Kestrava" as its caption would depend on the order in which the tests run.
    SetCaptionName("Kestrava");
    KernelSetModuleFileName(nullptr);
    DesktopReset();
  }
  kstv::testing::TestDir dir;
};

// No queued answer: the box takes its default button.
constexpr int kDefault = 0;

}  // namespace

// Each box's buttons and default button show in the answer it gives when
// nobody answers (the default button) and the answers are mapped to the
// suite's codes; a queued answer stands for the user's click.
TEST_F(AppEnvTest, QuestionBoxesButtonsDefaultsAndAnswers) {
  struct Case {
    const char* what;
    // Held as a function so that the box is shown inside the loop, after its answer was queued,
    // and not while the table is being built.
    std::function<int()> show;
    int queued;  // IDOK, IDYES ... or kDefault
    int expected;
    const char* log;  // caption|text
  };
  // The kind is the number of the default button, counted from 1, and a number past the last
  // button falls back to the first: kind 3 answers Cancel in a box with three buttons but Yes in
  // one with two. An answer a box has no mapping for comes back unchanged, as IDCANCEL does from a
  // Yes/No box.
  const Case cases[] = {
      {"ok/cancel kind 1", [] { return MsgBoxOkCancel("Cap", "Go?", nullptr, 1); }, kDefault,
       MSGBOX_OK, "Cap|Go?"},
      {"ok/cancel kind 2 defaults to Cancel",
       [] { return MsgBoxOkCancel("Cap", "Go?", nullptr, 2); }, kDefault, MSGBOX_CANCEL,
       "Cap|Go?"},
      {"ok/cancel has no third button", [] { return MsgBoxOkCancel("Cap", "Go?", nullptr, 3); },
       kDefault, MSGBOX_OK, "Cap|Go?"},
      {"ok/cancel id, caption name", [] { return MsgBoxOkCancelId(5001, 0, nullptr, 1); },
       IDCANCEL, MSGBOX_CANCEL, "Kestrava|Replace the part?"},
      {"ok/cancel id, caption id", [] { return MsgBoxOkCancelId(5001, 5002, nullptr, 1); }, IDOK,
       MSGBOX_OK, "Drevna|Replace the part?"},
      {"ok/cancel warning kind 2", [] { return MsgBoxOkCancelWarnId(5001, 0, nullptr, 2); },
       kDefault, MSGBOX_CANCEL, "Kestrava|Replace the part?"},
      {"ok/cancel text", [] { return MsgBoxOkCancelText("Sure?", 5002, nullptr, 1); }, kDefault,
       MSGBOX_OK, "Drevna|Sure?"},
      {"info id answers the box's result", [] { return MsgBoxInfoId(5001, 0, nullptr); },
       kDefault, IDOK, "Kestrava|Replace the part?"},
      {"yes/no kind 1", [] { return MsgBoxYesNo("Q", "Save?", nullptr, 1); }, kDefault,
       MSGBOX_YES, "Q|Save?"},
      {"yes/no kind 2 defaults to No", [] { return MsgBoxYesNo("Q", "Save?", nullptr, 2); },
       kDefault, MSGBOX_NO, "Q|Save?"},
      {"yes/no kind 3: no third button", [] { return MsgBoxYesNo("Q", "Save?", nullptr, 3); },
       kDefault, MSGBOX_YES, "Q|Save?"},
      {"yes/no answered Yes", [] { return MsgBoxYesNo("Q", "Save?", nullptr, 2); }, IDYES,
       MSGBOX_YES, "Q|Save?"},
      {"yes/no id answered No", [] { return MsgBoxYesNoId(5001, 5002, nullptr, 1); }, IDNO,
       MSGBOX_NO, "Drevna|Replace the part?"},
      {"yes/no text", [] { return MsgBoxYesNoText("Save?", 0, nullptr, 2); }, kDefault, MSGBOX_NO,
       "Kestrava|Save?"},
      {"yes/no passes other answers", [] { return MsgBoxYesNo("Q", "Save?", nullptr, 1); },
       IDCANCEL, IDCANCEL, "Q|Save?"},
      {"yes/no/cancel kind 1", [] { return AskYesNoCancel("Q", "Save?", nullptr, 1); }, kDefault,
       MSGBOX_YES, "Q|Save?"},
      {"yes/no/cancel kind 2", [] { return AskYesNoCancel("Q", "Save?", nullptr, 2); }, kDefault,
       MSGBOX_NO, "Q|Save?"},
      {"yes/no/cancel kind 3 defaults to Cancel",
       [] { return AskYesNoCancel("Q", "Save?", nullptr, 3); }, kDefault, MSGBOX_CANCEL,
       "Q|Save?"},
      {"yes/no/cancel Escape", [] { return AskYesNoCancel("Q", "Save?", nullptr, 1); }, IDCANCEL,
       MSGBOX_CANCEL, "Q|Save?"},
      {"yes/no/cancel passes other answers",
       [] { return AskYesNoCancel("Q", "Save?", nullptr, 1); }, IDABORT, IDABORT, "Q|Save?"},
      {"yes/no/cancel id", [] { return MsgBoxYesNoCancelId(5001, 5002, nullptr, 3); }, IDNO,
       MSGBOX_NO, "Drevna|Replace the part?"},
      {"yes/no/cancel text", [] { return MsgBoxYesNoCancelText("Save?", 0, nullptr, 3); },
       kDefault, MSGBOX_CANCEL, "Kestrava|Save?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kstv::testdriver::ClearMessageBoxLog();
    // Button ids start at IDOK, which is 1, so 0 cannot be mistaken for an answer.
    if (c.queued != kDefault)
      kstv::testdriver::QueueMessageBoxAnswer(c.queued);
    EXPECT_EQ(c.show(), c.expected);
    // Comparing the whole log also proves that exactly one box was shown.
    EXPECT_EQ(kstv::testdriver::MessageBoxLog(), (std::vector<std::string>{c.log}));
  }
}

TEST_F(AppEnvTest, OkAndWarningBoxes) {
  MsgBoxInfo("Cap", "Done.", nullptr);
  MsgBoxInfoText("Done.", 5002, nullptr);
  // The warning boxes have the system's default caption ("Error").
  MsgBoxWarning("Careful", nullptr);
  MsgBoxWarningOwnedId(5001, nullptr);
  // The second argument is appended to the text as it stands, so the caller supplies the
  // separating blank. Null appends nothing, and with id 0 the argument is the whole text.
  MsgBoxWarningId(5001, " C:\\X.SCH");
  MsgBoxWarningId(5001, nullptr);
  MsgBoxWarningId(0, "only a path");
  EXPECT_EQ(kstv::testdriver::MessageBoxLog(),
            (std::vector<std::string>{"Cap|Done.", "Drevna|Done.", "Error|Careful",
                                      "Error|Replace the part?",
                                      "Error|Replace the part? C:\\X.SCH",
                                      "Error|Replace the part?", "Error|only a path"}));
}

TEST_F(AppEnvTest, CaptionNameAndTextLimits) {
  EXPECT_STREQ(GetCaptionName(), "Kestrava");
  SetCaptionName("Drevna");
  MsgBoxOkCancelId(5001, 0, nullptr, 1);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().back(), "Drevna|Replace the part?");

  // Captions from the string table: 100 bytes in the OK/Cancel and
  // information boxes, 1024 in the Yes/No ones; texts 1024 bytes.
  kstv::testdriver::ClearMessageBoxLog();
  // Each limit counts the terminating zero: 99 characters of the caption and 1023 of the text
  // survive here, while the 300 character caption fits whole in the Yes/No boxes.
  MsgBoxOkCancelId(5004, 5003, nullptr, 1);
  MsgBoxInfoId(5001, 5003, nullptr);
  MsgBoxYesNoId(5001, 5003, nullptr, 1);
  MsgBoxYesNoCancelId(5001, 5003, nullptr, 1);
  const auto& log = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], kLongCaption.substr(0, 99) + "|" + kLongText.substr(0, 1023));
  EXPECT_EQ(log[1], kLongCaption.substr(0, 99) + "|Replace the part?");
  EXPECT_EQ(log[2], kLongCaption + "|Replace the part?");
  EXPECT_EQ(log[3], kLongCaption + "|Replace the part?");
}

TEST(PlatformKind, ThisHostIsNt) { EXPECT_EQ(GetPlatformKind(), 1); }

TEST_F(AppEnvTest, EnvironmentTextsAndDirectory) {
  // The environment object makes itself known while it lives: the lookup answers null before the
  // block, the object inside it and null again once the destructor has run.
  EXPECT_EQ(GetAppEnv(), nullptr);
  {
    CAppEnv env(nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(GetAppEnv(), &env);
    EXPECT_EQ(env.m_showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(env.m_japaneseKeyboard, 0);
    RECT screen;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &screen));
    EXPECT_GT(env.m_screenWidth, 0);
    EXPECT_EQ(env.m_screenWidth, screen.right - screen.left);
    EXPECT_EQ(env.m_screenHeight, screen.bottom - screen.top);

    char buf[64] = "junk";
    EXPECT_STREQ(env.LoadText(5001, buf, sizeof buf), "Replace the part?");
    // The buffer still holds the previous text, so the empty result shows that an unknown id
    // clears the buffer and does not leave it as it was.
    EXPECT_STREQ(env.LoadText(4999, buf, sizeof buf), "");
    // Eight bytes hold seven characters and the terminator, which cuts the text after "Replace".
    EXPECT_STREQ(env.LoadText(5001, buf, 8), "Replace");
    EXPECT_STREQ(AppLoadText(5002, buf, sizeof buf), "Drevna");

    char cwd[1024];
    ASSERT_NE(env.GetCwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), dir.win("work"));
    EXPECT_EQ(env.GetCwd(cwd, 3), nullptr);  // does not fit
    EXPECT_EQ(env.SetCwd(dir.win("tmp").c_str()), 1);
    ASSERT_NE(env.GetCwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), dir.win("tmp"));
    EXPECT_EQ(env.SetCwd(dir.win("no such folder").c_str()), 0);
    EXPECT_EQ(env.SetCwd(nullptr), 0);
    // Neither refused change, to a missing folder or to null, moved the current directory.
    EXPECT_EQ(std::string(env.GetCwd(cwd, sizeof cwd)), dir.win("tmp"));
  }
  EXPECT_EQ(GetAppEnv(), nullptr);
}

TEST_F(AppEnvTest, HelpBesideTheProgramIsLogged) {
  // The help file is looked for beside the program: the path below is this one with the file name
  // exchanged.
  KernelSetModuleFileName("C:\\KSTV\\BIN\\DREVNA.EXE");
  CWinHelp help(nullptr, "drevna.hlp");
  EXPECT_STREQ(help.GetPath(), "C:\\KSTV\\BIN\\drevna.hlp");
  // Help requests are written to the standard error stream here, so capturing it shows them in
  // order. The context 0x1234 appears in decimal, 4660, and a null keyword is logged just like an
  // empty one.
  testing::internal::CaptureStderr();
  EXPECT_EQ(help.ShowContext(0x1234), TRUE);
  EXPECT_EQ(help.SearchKeyword(""), TRUE);
  EXPECT_EQ(help.SearchKeyword("Zoom"), TRUE);
  EXPECT_EQ(help.SearchKeyword(nullptr), TRUE);
  EXPECT_EQ(help.ShowHelpOnHelp(), TRUE);
  help.Quit();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Help: C:\\KSTV\\BIN\\drevna.hlp context 4660\n"
            "Help: C:\\KSTV\\BIN\\drevna.hlp keyword \"\"\n"
            "Help: C:\\KSTV\\BIN\\drevna.hlp keyword \"Zoom\"\n"
            "Help: C:\\KSTV\\BIN\\drevna.hlp keyword \"\"\n"
            "Help: C:\\KSTV\\BIN\\drevna.hlp help on help\n");

  std::string longName(600, 'h');
  CWinHelp cut(nullptr, longName.c_str());
  // The folder part takes 12 characters, so 499 of the 600 letters remain in a path cut to 511.
  EXPECT_EQ(std::string(cut.GetPath()), ("C:\\KSTV\\BIN\\" + longName).substr(0, 511));
}

namespace {

std::vector<HWND> g_received;   // windows whose procedure got a test message
std::vector<HWND> g_cancelled;  // windows told that their Cancel was pressed

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 7)
    g_received.push_back(hwnd);
  // The low word of wParam is the control id. Escape reaches a dialog as this command, which is
  // how the key test below sees that Cancel was pressed.
  if (msg == WM_COMMAND && (wParam & 0xFFFF) == IDCANCEL)
    g_cancelled.push_back(hwnd);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// With a parent it makes a child that stands for a control or a view, without one a popup that
// stands for a dialog or a frame. The static flag registers the class on the first call, since a
// second registration under the same name would fail.
HWND MakeWindow(HWND parent) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "AppEnvTestDialog";
    RegisterClass(&wc);
    registered = true;
  }
  DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
  return CreateWindow("AppEnvTestDialog", "dialog", style, 0, 0, 100, 50, parent, nullptr,
                      nullptr, nullptr);
}

// Sends a private message through the table and answers 1 when a listed dialog took it, 0 when the
// caller has to dispatch it itself.
int Route(CAppUiState& ui, HWND target) {
  MSG msg{};
  msg.hwnd = target;
  msg.message = WM_USER + 7;
  return ui.RouteDialogMessage(&msg);
}

}  // namespace

// AddDialog answers the handle it stored, but the capacity, 10, as a handle when the table is
// full. That value is not null, so success has to be told by comparing the answer with the handle
// passed in.
TEST_F(AppEnvTest, ModelessDialogTableHoldsTen) {
  CAppUiState ui;
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  std::vector<HWND> dialogs;
  for (int i = 0; i < 11; ++i)
    dialogs.push_back(MakeWindow(nullptr));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(ui.AddDialog(dialogs[i]), dialogs[i]);
  // The eleventh is not stored and never routed.
  EXPECT_EQ(ui.AddDialog(dialogs[10]), HwndFromId(CAppUiState::kDialogCapacity));
  g_received.clear();
  EXPECT_EQ(Route(ui, dialogs[10]), 0);
  EXPECT_EQ(Route(ui, dialogs[3]), 1);
  // A message for a control of a listed dialog goes through that dialog.
  HWND control = MakeWindow(dialogs[5]);
  EXPECT_EQ(Route(ui, control), 1);
  // The message goes to the control it was addressed to and not to the dialog that contains it,
  // and the dialog that was refused received nothing.
  EXPECT_EQ(g_received, (std::vector<HWND>{dialogs[3], control}));

  // A dialog that closes frees its entry for one made later.
  ui.RemoveDialog(dialogs[3]);
  DestroyWindow(dialogs[3]);
  EXPECT_EQ(ui.AddDialog(dialogs[10]), dialogs[10]);
  // The new dialog takes the freed entry, so the table does not close up and the other dialogs
  // keep their places.
  EXPECT_EQ(ui.m_dialogs[3], dialogs[10]);
  g_received.clear();
  EXPECT_EQ(Route(ui, dialogs[10]), 1);
  EXPECT_EQ(g_received, (std::vector<HWND>{dialogs[10]}));
  ui.RemoveDialog(HwndFromId(12345));  // not listed: nothing changes
  // The last entry is still routed, so removing an unlisted handle disturbed nothing.
  EXPECT_EQ(Route(ui, dialogs[9]), 1);
}

// An open modeless dialog takes the keys typed into itself or its controls
// (Escape presses its Cancel), never those of another window, such as the
// frame behind it whose accelerators must still see them.
TEST_F(AppEnvTest, ListedDialogTakesOnlyItsOwnKeys) {
  CAppUiState ui;
  HWND dialog = MakeWindow(nullptr);
  HWND control = MakeWindow(dialog);
  HWND frame = MakeWindow(nullptr);
  HWND view = MakeWindow(frame);
  ui.AddDialog(dialog);
  g_cancelled.clear();
  const struct {
    const char* name;
    HWND target;
    int taken;
  } cases[] = {{"frame", frame, 0}, {"view", view, 0}, {"control", control, 1}, {"dialog", dialog, 1}};
  for (const auto& c : cases) {
    MSG msg{};
    msg.hwnd = c.target;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    EXPECT_EQ(ui.RouteDialogMessage(&msg), c.taken) << c.name;
  }
  // Both keys end at the dialog, one typed into its control and one into itself, and those for the
  // frame and its view added no entry.
  EXPECT_EQ(g_cancelled, (std::vector<HWND>{dialog, dialog}));
  // Destroying a parent also destroys its children, so view and control need no call of their own.
  DestroyWindow(frame);
  DestroyWindow(dialog);
}

TEST_F(AppEnvTest, PointerStateAndSingleInstance) {
  CAppUiState ui;
  EXPECT_EQ(ui.m_current, &ui.m_event);
  EXPECT_EQ(ui.IsShiftDown(), 0u);
  ui.m_event.keyState = 0x0004 | 0x0001;  // MK_SHIFT | MK_LBUTTON
  // The answer is the masked bit and not 1: 0x0005 & 0x0004 gives 4. Callers should test it for
  // nonzero.
  EXPECT_EQ(ui.IsShiftDown(), 4u);
  ui.m_event.keyState = 0x0008;  // MK_CONTROL only
  EXPECT_EQ(ui.IsShiftDown(), 0u);

  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  {
    // Made while ui is still alive, so its constructor shows the duplicate warning. The warning is
    // a box and not a failure, and construction goes on after it.
    CAppUiState second;
    EXPECT_EQ(kstv::testdriver::MessageBoxLog(),
              (std::vector<std::string>{"Error|Illegal duplicate object"}));
  }
  // Once the first is gone another may be made.
  kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace appenv_test
}  // namespace
