// The dialog layer: answer words, position memory, the open-dialog table,
// help, the OK/Cancel handling, command-file playback, and the control
// operations: rectangles, combo edits and lines, number boxes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace dlgbase_test {

namespace {

namespace td = kstv::testdriver;

// Help service, playback file and dialog scripts outlive a single test, so they are cleared on
// both sides of it. The desktop is pointed into the test's own directory before it is reset.
class DlgBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    SetDlgHelpService(nullptr);
    SetDlgPlaybackFile(nullptr);
  }
  void TearDown() override {
    // Tests install addresses of their own locals: the help test ends with its CWinHelp still set,
    // and that object is gone by now. Clearing the pointers here keeps the next dialog from using
    // them.
    SetDlgHelpService(nullptr);
    SetDlgPlaybackFile(nullptr);
    td::ClearDialogScripts();
  }
  kstv::testing::TestDir dir;
};

// SendMessage returns after the click has been handled, so a script may look at the dialog's state
// on the very next line.
void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

RECT WindowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// The expected positions in the placement and centring tests are computed from this size, so it
// has to agree with the screen the dialog base clamps to. Without a desktop rectangle of positive
// width it falls back to 1024 by 768.
void Screen(int* w, int* h) {
  RECT r{};
  if (GetWindowRect(GetDesktopWindow(), &r) && r.right > r.left) {
    *w = r.right - r.left;
    *h = r.bottom - r.top;
  } else {
    *w = 1024;
    *h = 768;
  }
}

// A dialog that remembers its place.
class PlacedDlg : public CDlgBase {
 public:
  // The dialogs here that are run with DoModal pass 0 to the base; CountingDlg, which is opened
  // with Run, passes 1.
  PlacedDlg() : CDlgBase(0) { SetTemplate("TESTDLG"); }
  DlgPosition* GetPositionRecord() override { return &s_pos; }
  // Static, so the place outlives the object: a second PlacedDlg opens where the first one was
  // left. A test has to set it before each run it wants to start from a known place.
  static DlgPosition s_pos;
};
DlgPosition PlacedDlg::s_pos;

// The whole trimmed line has to match, without regard to case: "dc " gives 902, while "OK Cancel"
// gives 0 although it begins with an answer word. Blanks inside the line stay, and trimming
// happens even when no word matches.
TEST(LookupAnswerWordTest, WordsAnswerTheirCodesAfterTrimming) {
  struct Case {
    const char* line;
    int code;
    const char* trimmed;
  };
  const Case cases[] = {
      {" cancel \n", 2, "cancel"},
      {"OK", 1, "OK"},
      {"\tyes\r\n", 701, "yes"},
      {"NO", 702, "NO"},
      {"exit", 3, "exit"},
      {"  Skip Inconsistent Sections\r\n", 904, "Skip Inconsistent Sections"},
      {"do not skip sections", 905, "do not skip sections"},
      {"transient", 903, "transient"},
      {"AC", 901, "AC"},
      {"dc ", 902, "dc"},
      {"maybe", 0, "maybe"},
      {"OK Cancel", 0, "OK Cancel"},
      {"   ", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    // The lookup trims the text in place, so it needs a writable copy instead of the literal.
    std::strcpy(buf, c.line);
    EXPECT_EQ(LookupAnswerWord(buf), c.code) << "'" << c.line << "'";
    EXPECT_STREQ(buf, c.trimmed);
  }
  EXPECT_EQ(LookupAnswerWord(nullptr), 0);
}

// A plain dialog made from the same template supplies the expected place and size. PlacedDlg then
// runs once unplaced and once for each remembered place, and the test compares the window seen by
// the script and the stored record with those figures.
TEST_F(DlgBaseTest, NeverPlacedOpensAtTheTemplatePlaceThenRemembersAndKeepsTheCentreOnScreen) {
  // Where the template alone puts the dialog: the same template made by the
  // dialog manager with a procedure of its own.
  HWND plain = CreateDialogParam(nullptr, "TESTDLG", nullptr,
                                 [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(plain, nullptr);
  RECT templ = WindowRect(plain);
  DestroyWindow(plain);
  // The script's MoveWindow passes this size back, so that the move changes the position alone.
  const int w = templ.right - templ.left, h = templ.bottom - templ.top;
  int sw = 0, sh = 0;
  Screen(&sw, &sh);

  // A default record stands for a dialog that was never placed. The static one may still hold a
  // place from an earlier run, which would replace the template's.
  PlacedDlg::s_pos = DlgPosition{};
  RECT seen{};
  // Scripts are queued before DoModal because that call returns only after the dialog has ended;
  // the script is what moves and closes it meanwhile.
  td::QueueDialogScript([&](HWND dlg) {
    seen = WindowRect(dlg);
    MoveWindow(dlg, 200, 150, w, h, FALSE);
    Click(dlg, IDOK);
  });
  PlacedDlg first;
  EXPECT_EQ(first.DoModal(nullptr), IDOK);
  EXPECT_EQ(seen.left, templ.left);
  EXPECT_EQ(seen.top, templ.top);
  EXPECT_EQ(PlacedDlg::s_pos.left, 200);
  EXPECT_EQ(PlacedDlg::s_pos.top, 150);

  // Remembered places, and where the dialog opens for each: its centre
  // (left + w/2, top + h/2) is pulled onto the screen.
  struct Case {
    int left, top;
    int wantLeft, wantTop;
  };
  // With w = 200 on a screen 1024 wide, a remembered left of 1124 puts the centre at 1224; it is
  // pulled back to 1024, so the dialog opens at 924. A left of -500 has its centre at -400, which
  // becomes 0, giving -100. The last case shows that only the exact marker value means unplaced:
  // its neighbour is clamped like other places.
  const Case cases[] = {
      {200, 150, 200, 150},
      {-500, -400, -w / 2, -h / 2},
      {sw + 100, 10, sw - w / 2, 10},
      {100, sh + 50, 100, sh - h / 2},
      {sw - w / 2, sh - h / 2, sw - w / 2, sh - h / 2},  // centre exactly on the corner: kept
      {kDlgNeverPlaced + 1, 40, -w / 2, 40},
  };
  for (const Case& c : cases) {
    PlacedDlg::s_pos = DlgPosition{c.left, c.top};
    td::QueueDialogScript([&](HWND dlg) {
      seen = WindowRect(dlg);
      Click(dlg, IDCANCEL);
    });
    PlacedDlg again;
    EXPECT_EQ(again.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(seen.left, c.wantLeft) << c.left << "," << c.top;
    EXPECT_EQ(seen.top, c.wantTop) << c.left << "," << c.top;
    EXPECT_EQ(seen.right - seen.left, w) << "the size is kept";
    // What is stored is the place after clamping: in the example above the record changes from
    // 1124 to 924, although the user moved nothing.
    EXPECT_EQ(PlacedDlg::s_pos.left, c.wantLeft) << "Cancel stores the last place too";
  }
}

// OK refused once, then accepted; records what the base asked.
class GuardedDlg : public CDlgBase {
 public:
  GuardedDlg() : CDlgBase(0) { SetTemplate("TESTDLG"); }
  // The answer steers the base: for OK, 0 refuses and 1 lets the dialog close with IDOK; -1 from
  // another button closes it too; 5 closes nothing and comes back as the dialog procedure's
  // answer.
  int OnButton(int id) override {
    asked.push_back(id);
    // The counter is compared before it is raised, so the first OK sees 0 and is refused, and the
    // second sees 1 and is accepted.
    if (id == IDOK) return okAnswers++ == 0 ? 0 : 1;
    if (id == 700) return -1;  // closes the dialog
    return 5;
  }
  std::vector<int> asked;
  int okAnswers = 0;
};

// Two dialogs cover the answers of OnButton. The first is refused, asked about an ordinary button
// and then accepted; the second is suppressed for one click and then closed by -1.
TEST_F(DlgBaseTest, OkRefusedKeepsTheDialogOpenAndOtherButtonsAskOnButton) {
  GuardedDlg dlg;
  bool openAfterRefusal = false;
  int resultAfterRefusal = -1;
  LRESULT otherAnswer = 0;
  td::QueueDialogScript([&](HWND h) {
    Click(h, IDOK);
    openAfterRefusal = IsWindowVisible(h) && dlg.m_hWnd == h;
    // Read inside the script, because the second click overwrites the result with IDOK before
    // DoModal returns.
    resultAfterRefusal = dlg.m_result;
    // The procedure is called directly so that its own return value, the 5 from OnButton, can be
    // checked.
    otherAnswer = CDlgBase::DialogProc(h, WM_COMMAND, 650, 0);
    Click(h, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(resultAfterRefusal, 0);
  EXPECT_EQ(otherAnswer, 5);
  EXPECT_EQ(dlg.asked, (std::vector<int>{IDOK, 650, IDOK}));

  // -1 from OnButton ends the dialog with the result untouched; while
  // suppressed every command only asks OnButton(4).
  GuardedDlg closer;
  // A value that no button here produces, so finding it after DoModal proves that closing by -1
  // did not write a result.
  closer.m_result = 77;
  td::QueueDialogScript([&](HWND h) {
    // While this is set, the OK click reaches OnButton as 4, is answered 5 and leaves the dialog
    // open. It has to be cleared before 700 is sent, or that command would be asked as 4 as well
    // and the dialog would not close.
    closer.m_suppressed = 1;
    Click(h, IDOK);
    closer.m_suppressed = 0;
    SendMessage(h, WM_COMMAND, 700, 0);
  });
  EXPECT_EQ(closer.DoModal(nullptr), 77);
  EXPECT_EQ(closer.asked, (std::vector<int>{4, 700}));
}

class CountingDlg : public CDlgBase {
 public:
  CountingDlg() : CDlgBase(1) { SetTemplate("TESTDLG"); }
  int OnButton(int id) override {
    hits.push_back(id);
    return 0;
  }
  std::vector<int> hits;
};

// The entry numbers are checked from 0 up, so the table has to be empty at the start: a dialog
// left open by an earlier test would shift them. The test fills the table, grows it by one, checks
// the routing, then frees and reuses an entry.
TEST_F(DlgBaseTest, OpenDialogTableRoutesEachWindowToItsObjectAlsoBeyondEight) {
  std::vector<CountingDlg*> dlgs;
  for (int i = 0; i < kDlgOpenTableSize; ++i) {
    auto* d = new CountingDlg;
    // Run comes back with the window still open, so no script is needed. The object has to live
    // until its window has closed, since messages are routed to it.
    d->Run(nullptr);
    ASSERT_NE(d->m_hWnd, nullptr) << i;
    // A modeless dialog has no button answer yet; its result holds the low 32 bits of the window
    // handle, hence the narrowing cast.
    EXPECT_EQ(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(d->m_hWnd)), d->m_result);
    EXPECT_EQ(GetOpenDialogWindow(i), d->m_hWnd);
    dlgs.push_back(d);
  }
  // A ninth finds every entry taken: the table grows for it and its window
  // is routed to it like the others.
  CountingDlg ninth;
  ninth.Run(nullptr);
  ASSERT_NE(ninth.m_hWnd, nullptr);
  EXPECT_EQ(GetOpenDialogWindow(kDlgOpenTableSize), ninth.m_hWnd);
  // Growing the table must leave the earlier entries at their numbers.
  for (int i = 0; i < kDlgOpenTableSize; ++i) EXPECT_EQ(GetOpenDialogWindow(i), dlgs[static_cast<size_t>(i)]->m_hWnd);
  SendMessage(ninth.m_hWnd, WM_COMMAND, 642, 0);
  EXPECT_EQ(ninth.hits, std::vector<int>{642});
  SendMessage(ninth.m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(GetOpenDialogWindow(kDlgOpenTableSize), nullptr);

  // Each window reaches its own object.
  SendMessage(dlgs[2]->m_hWnd, WM_COMMAND, 640, 0);
  SendMessage(dlgs[5]->m_hWnd, WM_COMMAND, 641, 0);
  // Different command ids go to the two windows, so a mix-up would show in the lists; the
  // untouched first dialog shows that a command is not passed to all of them.
  EXPECT_EQ(dlgs[2]->hits, std::vector<int>{640});
  EXPECT_EQ(dlgs[5]->hits, std::vector<int>{641});
  EXPECT_TRUE(dlgs[0]->hits.empty());

  // Closing a modeless dialog destroys it and frees its entry, which the
  // next dialog takes.
  HWND third = dlgs[2]->m_hWnd;
  SendMessage(third, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(third));
  // The entry is emptied in place. The ninth dialog has closed as well by now, yet the next one
  // takes entry 2, the lowest free one.
  EXPECT_EQ(GetOpenDialogWindow(2), nullptr);
  CountingDlg late;
  late.Run(nullptr);
  ASSERT_NE(late.m_hWnd, nullptr);
  EXPECT_EQ(GetOpenDialogWindow(2), late.m_hWnd);
  SendMessage(late.m_hWnd, WM_CLOSE, 0, 0);
  for (CountingDlg* d : dlgs) {
    // The third dialog's window is gone already, hence the IsWindow test. The others are closed
    // before their objects are deleted, because closing still sends messages to the object.
    if (IsWindow(d->m_hWnd)) SendMessage(d->m_hWnd, WM_CLOSE, 0, 0);
    delete d;
  }
  for (int i = 0; i < kDlgOpenTableSize; ++i) EXPECT_EQ(GetOpenDialogWindow(i), nullptr);
  EXPECT_EQ(KstvVList::UseCount(), 0) << "every window released its registration once";
}

class HelpDlg : public CDlgBase {
 public:
  explicit HelpDlg(int helpId) : CDlgBase(0) {
    SetTemplate("TESTDLG");
    m_helpId = helpId;
  }
};

// Runs the dialog for the four combinations of service and help id. The button's state and the
// topics opened are gathered inside the script, since the window no longer exists after DoModal.
TEST_F(DlgBaseTest, HelpButtonAndF1NeedBothAHelpServiceAndAHelpId) {
  CWinHelp help(nullptr, "suite.hlp");
  struct Case {
    bool service;
    int helpId;
    bool enabled;
  };
  const Case cases[] = {{false, 0, false}, {false, 42, false}, {true, 0, false}, {true, 42, true}};
  for (const Case& c : cases) {
    SetDlgHelpService(c.service ? &help : nullptr);
    HelpDlg dlg(c.helpId);
    bool enabled = false;
    std::string log;
    td::QueueDialogScript([&](HWND h) {
      enabled = IsWindowEnabled(GetDlgItem(h, kDlgHelpButtonId));
      testing::internal::CaptureStderr();
      // The command goes straight to the dialog instead of through Click, so it arrives even when
      // the button is disabled. The zero count then shows that the handler itself declines, not
      // just the greyed button.
      SendMessage(h, WM_COMMAND, kDlgHelpButtonId, reinterpret_cast<LPARAM>(GetDlgItem(h, kDlgHelpButtonId)));
      SendMessage(h, kDlgHelpKeyMessage, 0, 0);
      log = testing::internal::GetCapturedStderr();
      Click(h, IDCANCEL);
    });
    dlg.DoModal(nullptr);
    EXPECT_EQ(enabled, c.enabled) << c.service << " " << c.helpId;
    // Opening help shows up as this text on the captured error stream, so counting its occurrences
    // counts the topics opened.
    std::string topic = "context 42";
    std::size_t count = 0;
    for (std::size_t at = log.find(topic); at != std::string::npos; at = log.find(topic, at + 1)) ++count;
    // The button and the F1 message each open the topic once when help exists.
    EXPECT_EQ(count, c.enabled ? 2u : 0u) << log;
  }
}

// A dialog replayed from a list of answer lines.
class ReplayDlg : public CDlgBase {
 public:
  ReplayDlg() : CDlgBase(0) { SetTemplate("TESTDLG"); }
  // The playback file is an untyped pointer to the base; here it has to be the address of a vector
  // of strings, as the test sets it. Each dialog consumes the front line, so there must be one
  // line for every dialog replayed. The text is cut to 63 characters before the lookup trims it.
  void LoadFromCommandFile() override {
    auto* lines = static_cast<std::vector<std::string>*>(GetDlgPlaybackFile());
    calls.push_back("load");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", lines->front().c_str());
    lines->erase(lines->begin());
    answer = LookupAnswerWord(buf);
  }
  // Called after the load. The result set here is what DoModal returns, so the line "yes" comes
  // out as 701.
  int ConfirmFromCommandFile() override {
    calls.push_back("confirm");
    m_result = answer;
    return 1;
  }
  // Recorded when a real window is set up, so "shown" missing from the calls proves that playback
  // made none.
  int OnInitDialog() override {
    calls.push_back("shown");
    return 0;
  }
  std::vector<std::string> calls;
  int answer = 0;
};

// Two dialogs take one line each in turn: the first reads "  Cancel" and returns 2, the second
// reads "yes" and returns 701. The same class is then run with playback off to show that it takes
// the ordinary way again.
TEST_F(DlgBaseTest, PlaybackReadsTheAnswersAndShowsNothing) {
  std::vector<std::string> lines = {"  Cancel\r\n", "yes\n"};
  SetDlgPlaybackFile(&lines);
  ReplayDlg a, b;
  EXPECT_EQ(a.DoModal(nullptr), 2);
  EXPECT_EQ(b.DoModal(nullptr), 701);
  EXPECT_EQ(a.calls, (std::vector<std::string>{"load", "confirm"}));
  EXPECT_EQ(a.m_hWnd, nullptr);
  EXPECT_TRUE(lines.empty());

  // Without playback the same dialog is shown and answered by its script.
  SetDlgPlaybackFile(nullptr);
  td::QueueDialogScript([](HWND h) { Click(h, IDOK); });
  ReplayDlg shown;
  EXPECT_EQ(shown.DoModal(nullptr), IDOK);
  EXPECT_EQ(shown.calls, std::vector<std::string>{"shown"});
  EXPECT_EQ(KstvVList::UseCount(), 0) << "each dialog run registers the list class once and its window releases it";
}

// The control operations driven through a live dialog.
class FieldsDlg : public CDlgBase {
 public:
  FieldsDlg() : CDlgBase(0) { SetTemplate("TESTDLG"); }
};

// The operations need a live window, so they run inside the script, and EndOk then lets DoModal
// return.
TEST_F(DlgBaseTest, ControlOperationsFillAndReadTheDialogsControls) {
  const DlgListEntry entries[] = {{"alpha", 1, 1}, {"beta", 2, 0}, {"gamma", 3, 1}};
  FieldsDlg dlg;
  td::QueueDialogScript([&](HWND) {
    ASSERT_EQ(dlg.FillListBox(302, entries, 3, 1), 1);
    EXPECT_EQ(dlg.GetListCount(302), 2);
    EXPECT_EQ(dlg.SelectListString(302, "gam"), 1);
    char buf[32] = "";
    EXPECT_EQ(dlg.GetListSelText(302, buf), 1);
    EXPECT_STREQ(buf, "gamma");
    EXPECT_EQ(dlg.SelectListString(302, "zeta"), -1);
    EXPECT_EQ(dlg.GetListCurSel(302), 1) << "a failed select leaves the selection";
    ASSERT_EQ(dlg.FillComboBox(303, entries, 3), 1);
    // Lines are found by their beginning without regard to case: "gam" found "gamma" above, and
    // "BETA" finds "beta" here.
    EXPECT_EQ(dlg.SelectComboString(303, "BETA"), 1);
    dlg.GetComboSelText(303, buf);
    EXPECT_STREQ(buf, "beta");

    dlg.SetItemText(301, "abcdefgh");
    char small[5] = "zzzz";
    dlg.GetItemText(301, small, sizeof small);
    EXPECT_STREQ(small, "abcd") << "size - 1 characters at most, always terminated";
    dlg.SetEditSel(301, 2, 5);
    int s = 0, e = 0;
    EXPECT_EQ(dlg.GetEditSel(301, &s, &e), 1);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 5);

    // The offsets start at 9 so that the final 0 is seen to be written. Each offset is the
    // distance from the first control's left edge to that of the next control, here 302 and then
    // 303; the last column has no successor and gets 0.
    int offsets[3] = {9, 9, 9}, widths[3] = {};
    EXPECT_EQ(dlg.MeasureColumns(301, 3, offsets, widths), 0);
    RECT r301 = WindowRect(GetDlgItem(dlg.m_hWnd, 301)), r302 = WindowRect(GetDlgItem(dlg.m_hWnd, 302)),
         r303 = WindowRect(GetDlgItem(dlg.m_hWnd, 303));
    EXPECT_EQ(offsets[0], r302.left - r301.left);
    EXPECT_EQ(offsets[1], r303.left - r301.left);
    EXPECT_EQ(offsets[2], 0);
    EXPECT_GT(widths[0], 0);
    // Success is 0 here, unlike in the fill operations: a count of zero and a missing first
    // control both answer 1.
    EXPECT_EQ(dlg.MeasureColumns(301, 0, offsets, widths), 1);
    EXPECT_EQ(dlg.MeasureColumns(900, 1, offsets, widths), 1);
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
}

TEST_F(DlgBaseTest, FillFileListWithoutWildcardListsEverythingOfTheExtension) {
  for (const char* f : {"one.sch", "two.sch", "three.txt"}) {
    std::string p = dir.host(std::string("work/") + f);
    FILE* fp = std::fopen(p.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
  }
  FieldsDlg dlg;
  td::QueueDialogScript([&](HWND) {
    char buf[260];
    EXPECT_EQ(dlg.FillFileList(buf, "", "two", ".sch", 302, 301), 1);
    EXPECT_EQ(dlg.GetListCount(302), 2);
    char text[64] = "";
    dlg.GetItemText(301, text, sizeof text);
    EXPECT_STREQ(text, "two.sch");
    EXPECT_EQ(dlg.FillFileList(buf, "", "t*", ".txt", 302, 301), 1);
    EXPECT_EQ(dlg.GetListCount(302), 1);
    dlg.GetItemText(301, text, sizeof text);
    EXPECT_STREQ(text, "t*.txt");
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
}

}  // namespace

namespace {

TEST_F(DlgBaseTest, ExecProgramWarnsWithTheProgramNameWhenItCannotStart) {
  td::ClearMessageBoxLog();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ExecProgram("kstv_no_such_program --flag value"), 0);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string& box = td::MessageBoxLog()[0];
  EXPECT_NE(box.find("Can't find file: kstv_no_such_program"), std::string::npos) << box;
  EXPECT_EQ(box.find("--flag"), std::string::npos) << "only the program, up to the first blank";
  // Emptied so that the check after the successful start sees just that call's boxes.
  td::ClearMessageBoxLog();
  EXPECT_EQ(ExecProgram("/bin/true"), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A program the user starts does not inherit the starter's standard output
// and error: a caller reading the starter's output through a pipe gets end
// of file when the starter ends, though the program runs on, and sees none
// of the program's writes.
TEST_F(DlgBaseTest, ExecProgramLeavesTheStartersStreamsToTheStarter) {
  // The pid is written under another name and then renamed, so the file's existence means the pid
  // in it is complete. The shell's exec keeps its process number, so that pid is also the sleeping
  // program's. The sleep of 30 seconds outlasts the starter's wait, which is what makes an
  // inherited stream noticeable.
  const std::string pidFile = dir.host("started.pid");
  // The program writes to both streams, then says it has, then runs on.
  const std::string line = "sh -c \"echo leaked; echo leaked >&2; echo $$ > '" + pidFile + ".new'; mv '" +
                           pidFile + ".new' '" + pidFile + "'; exec sleep 30\"";
  bool reachedEnd = false;
  const std::string seen = kstv::testing::StreamsAfterStarter(
      [&] {
        // A failed start leaves no pid file, which the assertion below reports. Otherwise the
        // starter waits for the file in 1000 steps of 10 ms, about 10 seconds at most.
        if (ExecProgram(line.c_str()) != 1) return;
        // The starter ends only once the program has written.
        for (int i = 0; i < 1000 && !dir.exists("started.pid"); ++i) usleep(10 * 1000);
      },
      5000, &reachedEnd);
  ASSERT_TRUE(dir.exists("started.pid")) << "the program did not run";
  const pid_t program = static_cast<pid_t>(std::atol(dir.read("started.pid").c_str()));
  // Done before the expectations so that a failure leaves no program running. Unreadable text
  // gives pid 0, and kill with 0 would signal the test's own process group.
  if (program > 0) kill(program, SIGKILL);
  EXPECT_EQ(seen, "");
  EXPECT_TRUE(reachedEnd) << "the program holds the starter's output open";
}

}  // namespace

namespace {

// In the first case the other window is 201 wide and the dialog 51, so left is 100 + 100 - 25 =
// 175; top is 100 + 50 - 15 = 135. In the third the centre lies on the screen's corner, and left
// moves from sw - 25 to sw - 50. For an oversized dialog the right and bottom limits win over the
// left and top ones, which gives negative positions.
TEST_F(DlgBaseTest, CenterOverClampsToTheScreenEdges) {
  int sw = 0, sh = 0;
  Screen(&sw, &sh);
  CountingDlg dlg;
  dlg.Run(nullptr);
  ASSERT_NE(dlg.m_hWnd, nullptr);
  HWND other = CreateWindowEx(0, kDialogClassName, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  struct Case {
    RECT other;   // the window to centre over
    int w, h;     // the dialog's size
    int wantLeft, wantTop;
  };
  // Centre: other's left + width/2 - w/2 (each half rounded toward zero).
  const Case cases[] = {
      {{100, 100, 301, 201}, 51, 31, 100 + 100 - 25, 100 + 50 - 15},
      {{-300, -300, -100, -100}, 50, 30, 0, 0},
      {{sw - 20, sh - 20, sw + 20, sh + 20}, 50, 30, sw - 50, sh - 30},
      {{0, 0, 100, 100}, sw + 40, sh + 20, -40, -20},  // larger than the screen: right/bottom aligned
  };
  for (const Case& c : cases) {
    MoveWindow(other, c.other.left, c.other.top, c.other.right - c.other.left, c.other.bottom - c.other.top, FALSE);
    // Puts the dialog back to a fixed spot with the case's size, so that a CenterOver that did
    // nothing could not pass on the previous case's position.
    MoveWindow(dlg.m_hWnd, 5, 5, c.w, c.h, FALSE);
    dlg.CenterOver(other);
    RECT r = WindowRect(dlg.m_hWnd);
    EXPECT_EQ(r.left, c.wantLeft) << c.other.left;
    EXPECT_EQ(r.top, c.wantTop) << c.other.top;
    EXPECT_EQ(r.right - r.left, c.w);
  }
  DestroyWindow(other);
  SendMessage(dlg.m_hWnd, WM_CLOSE, 0, 0);
}


class ComboDlg : public CDlgBase {
 public:
  ComboDlg() : CDlgBase(0) { SetTemplate("COMBODLG"); }
};

// The buffer is emptied before each read, so a failed one yields an empty string instead of the
// line before. CB_GETLBTEXT takes no buffer size, so the lines used with this helper have to stay
// below 64 characters.
std::vector<std::string> ComboLines(CDlgBase& dlg, int id) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendDlgItemMessage(dlg.m_hWnd, id, CB_GETCOUNT, 0, 0));
  char buf[64];
  for (int i = 0; i < n; ++i) {
    buf[0] = '\0';
    SendDlgItemMessage(dlg.m_hWnd, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    lines.push_back(buf);
  }
  return lines;
}

// A low bound above the high one gives an empty list, which is what the box is expected to hold
// for 5 to 1.
std::vector<std::string> Numbers(int low, int high) {
  std::vector<std::string> out;
  for (int n = low; n <= high; ++n) out.push_back(std::to_string(n));
  return out;
}

// The combo operations' edges: reading with no selection leaves the
// buffer, an empty table empties the box and answers 1, a text no entry
// starts with answers -1 and keeps the selection, an insert goes where
// asked.
TEST_F(DlgBaseTest, ComboOperationsAtTheirEdges) {
  const DlgListEntry entries[] = {{"alpha", 1, 1}, {"beta", 2, 1}};
  ComboDlg dlg;
  td::QueueDialogScript([&](HWND) {
    ASSERT_EQ(dlg.FillComboBox(303, entries, 2), 1);
    char buf[32] = "untouched";
    dlg.GetComboSelText(303, buf);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(dlg.SelectComboString(303, "b"), 1);
    EXPECT_EQ(dlg.SelectComboString(303, "zeta"), -1);
    EXPECT_EQ(dlg.GetComboCurSel(303), 1);
    // The answer is the index at which the line was put, 0 for the front.
    EXPECT_EQ(dlg.InsertComboString(303, "first", 0), 0);
    EXPECT_EQ(ComboLines(dlg, 303), (std::vector<std::string>{"first", "alpha", "beta"}));
    EXPECT_EQ(dlg.FillComboBox(303, entries, 0), 1);
    EXPECT_TRUE(ComboLines(dlg, 303).empty());
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
}

TEST_F(DlgBaseTest, NumberBoxesHoldTheBoundsAndSelectTheNumberChosen) {
  struct Case {
    const char* what;
    int low, high, number, fallback;
    int answer;
    int selected;
  };
  const Case cases[] = {
      {"out of bounds: the fallback", 1, 5, 7, 2, 2, 1},
      {"within bounds", 1, 5, 4, 2, 4, 3},
      {"the bounds themselves", 1, 5, 5, 2, 5, 4},
      {"the fallback is not checked: nothing selected", 1, 5, 9, 8, 8, -1},
      {"low above high: empty, the fallback", 5, 1, 3, 2, 2, -1},
      {"\"1\" comes before \"10\" to \"12\"", 1, 12, 1, 3, 1, 0},
      {"negative numbers", -2, 2, -1, 0, -1, 1},
  };
  ComboDlg dlg;
  td::QueueDialogScript([&](HWND) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A left-over line ahead of each fill shows that the box is emptied first.
      dlg.AddComboString(303, "stale");
      EXPECT_EQ(dlg.FillNumberCombo(c.low, c.high, c.number, c.fallback, 303), c.answer);
      EXPECT_EQ(ComboLines(dlg, 303), Numbers(c.low, c.high));
      EXPECT_EQ(dlg.GetComboCurSel(303), c.selected);
    }
    // Id 0 answers the number chosen and touches no control.
    dlg.FillNumberCombo(1, 5, 3, 1, 303);
    EXPECT_EQ(dlg.FillNumberCombo(1, 3, 3, 1, 0), 3);
    EXPECT_EQ(dlg.FillNumberCombo(1, 3, 7, 1, 0), 1);
    EXPECT_EQ(ComboLines(dlg, 303), Numbers(1, 5));
    EXPECT_EQ(dlg.GetComboCurSel(303), 2);
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
}

// Reading stops at the first character that does not belong to the number, so "4x5" gives 4. Text
// without a number, an empty line, no selection and id 0 all give 0, so a caller cannot tell them
// from a real zero.
TEST_F(DlgBaseTest, ReadNumberComboTakesTheNumberTheSelectedLineBeginsWith) {
  ComboDlg dlg;
  td::QueueDialogScript([&](HWND) {
    dlg.FillComboBox(303, nullptr, 0);
    // The last line's number begins after its 15th character.
    // Numbers beyond 32 bits give the nearest bound.
    for (const char* line : {"12", "  -7 mm", "+3", "abc", "", "4x5", "              99", "99999999999999",
                             "-99999999999999"})
      dlg.AddComboString(303, line);
    const int expected[] = {12, -7, 3, 0, 0, 4, 9, INT_MAX, INT_MIN};
    for (int i = 0; i < 9; ++i) {
      SCOPED_TRACE(i);
      dlg.SetComboCurSel(303, i);
      EXPECT_EQ(dlg.ReadNumberCombo(303), expected[i]);
    }
    EXPECT_EQ(dlg.ReadNumberCombo(0), 0);
    dlg.SetComboCurSel(303, -1);
    EXPECT_EQ(dlg.ReadNumberCombo(303), 0) << "no line selected";
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
}

// Control rectangles are in client coordinates of the dialog, so they can be compared with the
// mapped template units without adding the window's place on the screen.
TEST_F(DlgBaseTest, ItemRectComboEditTextLinesAndListExtent) {
  ComboDlg dlg;
  td::QueueDialogScript([&](HWND h) {
    // The OK button's template rectangle in dialog units, mapped to
    // pixels: where the dialog's client area holds the control.
    RECT expected{7, 80, 47, 94};
    ASSERT_TRUE(MapDialogRect(h, &expected));
    RECT r{-1, -2, -3, -4};
    EXPECT_EQ(dlg.GetItemRect(IDOK, &r), 0);
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
    RECT untouched{-1, -2, -3, -4};
    // A missing control answers 1 and leaves the caller's rectangle alone; the odd negative values
    // make a write visible.
    EXPECT_EQ(dlg.GetItemRect(999, &untouched), 1);
    EXPECT_EQ(untouched.left, -1);
    EXPECT_EQ(untouched.top, -2);
    EXPECT_EQ(untouched.right, -3);
    EXPECT_EQ(untouched.bottom, -4);

    dlg.ComboSetEditText(304, "12.5 mil");
    char buf[32] = "";
    GetDlgItemText(h, 304, buf, sizeof buf);
    EXPECT_STREQ(buf, "12.5 mil");
    // Both start at 99, a value the eight-character text cannot produce, so the 0 and 8 are known
    // to come from the control.
    DWORD start = 99, end = 99;
    SendDlgItemMessage(h, 304, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u) << "the whole text selected";

    dlg.FillComboBox(303, nullptr, 0);
    dlg.AddComboString(303, "first");
    dlg.AddComboString(303, "second line");
    char line[32] = "";
    // The answer is the length of the text without its terminator, 11 for "second line". Index 2
    // is past the two lines and gives a negative answer.
    EXPECT_EQ(dlg.ComboGetLBText(303, line, 1), 11);
    EXPECT_STREQ(line, "second line");
    EXPECT_LT(dlg.ComboGetLBText(303, line, 2), 0);

    dlg.ListSetHorizontalExtent(302, 345);
    EXPECT_EQ(SendDlgItemMessage(h, 302, LB_GETHORIZONTALEXTENT, 0, 0), 345);
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
}

}  // namespace

}  // namespace dlgbase_test
}  // namespace
