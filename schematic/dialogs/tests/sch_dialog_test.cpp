// The schematic dialog base over a real template: the default command
// handling as a dialog class sees it, the remembered position, the Help
// button and the filling of lists from name pairs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/containers.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace sch_dialog_test {

namespace td = kstv::testdriver;

using dialog_test_support::Click;
using dialog_test_support::WindowRect;
using SchDialogTest = dialog_test_support::DialogTest;

// Records every OnButton call; OK is refused while refuseOk is set.
class ProbeDlg : public CSchDialog {
 public:
  ProbeDlg() { SetTemplate("SCHTESTDLG"); }
  int OnButton(int id) override {
    asked.push_back(id);
    if (id == IDOK) return refuseOk ? 0 : 1;
    return id == 700 ? -1 : 5;
  }
  std::vector<int> asked;
  bool refuseOk = false;
};

// Each script presses buttons of an open dialog; the dialog's answer, what
// OnButton was asked and whether it was still open after the presses.
TEST_F(SchDialogTest, DefaultCommandHandlingFollowsTheButtons) {
  struct Case {
    const char* what;
    bool busy, refuseOk;
    std::vector<int> presses;  // button ids, in order
    bool openAfter;
    std::vector<int> asked;
  };
  const Case cases[] = {
      {"Cancel never asks OnButton", false, false, {IDCANCEL}, false, {}},
      {"OK asks and closes", false, false, {IDOK}, false, {IDOK}},
      {"a refused OK keeps the dialog open", false, true, {IDOK}, true, {IDOK}},
      {"another button answers and stays", false, false, {650}, true, {650}},
      {"-1 from OnButton closes", false, false, {700}, false, {700}},
      {"while busy OK does nothing", true, false, {IDOK}, true, {4}},
      {"while busy Cancel does nothing", true, false, {IDCANCEL}, true, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeDlg dlg;
    dlg.m_result = 33;
    dlg.refuseOk = c.refuseOk;
    dlg.m_suppressed = c.busy ? 1 : 0;
    // The second script runs only when the dialog is still open after the
    // first one's presses.
    bool open = false;
    td::QueueDialogScript([&](HWND h) {
      for (int id : c.presses) SendMessage(h, WM_COMMAND, static_cast<WPARAM>(id), 0);
    });
    td::QueueDialogScript([&](HWND h) {
      open = true;
      dlg.m_suppressed = 0;
      Click(h, IDCANCEL);
    });
    const int result = dlg.Run(nullptr);
    td::ClearDialogScripts();
    EXPECT_EQ(open, c.openAfter);
    EXPECT_EQ(dlg.asked, c.asked);
    // OK and Cancel set the result; a button of the dialog's own that ends
    // it leaves the result as it was.
    const int last = c.openAfter ? IDCANCEL : c.presses.back();
    EXPECT_EQ(result, last == 700 ? 33 : last);
  }
}

// A dialog that remembers its place in a store of its class.
class PlacedDlg : public CSchDialog {
 public:
  PlacedDlg() { SetTemplate("SCHTESTDLG"); }
  DlgPosition* GetPositionRecord() override { return &s_store; }
  static DlgPosition s_store;
};
DlgPosition PlacedDlg::s_store;

TEST_F(SchDialogTest, AStoreNeverFilledOpensAtTheTemplatesPlaceThenAtTheUsers) {
  HWND plain = CreateDialogParam(nullptr, "SCHTESTDLG", nullptr,
                                 [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(plain, nullptr);
  const RECT templ = WindowRect(plain);
  DestroyWindow(plain);
  const int w = templ.right - templ.left, h = templ.bottom - templ.top;

  PlacedDlg::s_store = DlgPosition{-30000, -30000};
  struct Step {
    int moveLeft, moveTop;  // where the user leaves it
    int openLeft, openTop;  // where it opened
  };
  // Moved far off the screen up and left, it comes back half visible.
  const Step steps[] = {
      {210, 120, static_cast<int>(templ.left), static_cast<int>(templ.top)},
      {-4000, -3000, 210, 120},
      {0, 0, -(w / 2), -(h / 2)},
  };
  for (const Step& s : steps) {
    RECT seen{};
    td::QueueDialogScript([&](HWND d) {
      seen = WindowRect(d);
      MoveWindow(d, s.moveLeft, s.moveTop, w, h, FALSE);
      Click(d, IDCANCEL);
    });
    PlacedDlg dlg;
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_EQ(seen.left, s.openLeft);
    EXPECT_EQ(seen.top, s.openTop);
    EXPECT_EQ(PlacedDlg::s_store.left, s.moveLeft) << "closing stores where the user left it";
  }
}

class HelpDlg : public CSchDialog {
 public:
  explicit HelpDlg(int helpId) {
    SetTemplate("SCHTESTDLG");
    m_helpId = helpId;
  }
};

TEST_F(SchDialogTest, AHelpIdOfZeroDisablesTheHelpButton) {
  CWinHelp help(nullptr, "drevna.hlp");
  SetDlgHelpService(&help);
  for (int helpId : {0, 4242}) {
    HelpDlg dlg(helpId);
    BOOL enabled = FALSE;
    td::QueueDialogScript([&](HWND h) {
      enabled = IsWindowEnabled(GetDlgItem(h, kDlgHelpButtonId));
      Click(h, IDCANCEL);
    });
    dlg.Run(nullptr);
    EXPECT_EQ(enabled != FALSE, helpId != 0) << helpId;
  }
}

TEST_F(SchDialogTest, RunAnswersZeroWithoutATemplateAndAModelessDialogsWindow) {
  CSchDialog missing;
  missing.SetTemplate("NOSUCHTEMPLATE");
  EXPECT_EQ(missing.Run(nullptr), 0);

  CSchDialog modeless(1);
  modeless.SetTemplate("SCHTESTDLG");
  const int answer = modeless.Run(nullptr);
  ASSERT_NE(modeless.m_hWnd, nullptr);
  EXPECT_EQ(answer, static_cast<int>(reinterpret_cast<std::intptr_t>(modeless.m_hWnd)));
  SendMessage(modeless.m_hWnd, WM_CLOSE, 0, 0);
}

// Texts made by the list (alias and derived entries) are freed, a plain
// entry's text is the library's and stays.
TEST_F(SchDialogTest, NamePairsFillListsAndFreeOnlyTheTextsTheyOwn) {
  scalarArray names;
  for (const char* n : {"first", "second", "third"}) names.Add(const_cast<char*>(n), nullptr);
  CSchDialog dlg;
  dlg.SetTemplate("PINTESTDLG");
  CNamePair* pairs = nullptr;
  int count = 0;
  std::vector<std::string> combo;
  td::QueueDialogScript([&](HWND h) {
    count = dlg.FillNamePairs(&names, 0, &pairs, 401, 1);
    // Filling again frees the first array's texts (under the leak check).
    count = dlg.FillNamePairs(&names, count, &pairs, 401, 1);
    const int items = static_cast<int>(SendDlgItemMessage(h, 401, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < items; ++i) {
      char buf[64] = "";
      SendDlgItemMessage(h, 401, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      combo.push_back(buf);
    }
    Click(h, IDCANCEL);
  });
  dlg.Run(nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(combo, (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_NE(pairs, nullptr);
  EXPECT_NE(pairs[0].name, names.ElementAt(0)->first) << "each text is a copy";
  CSchDialog::FreeNamePairs(nullptr, 0);
  for (int i = 0; i < count; ++i) std::free(const_cast<char*>(pairs[i].name));
  delete[] pairs;

  static const char kPlain[] = "R1";
  static char kBase[] = "R1";
  CNamePair* symbols = new CNamePair[3];
  symbols[0].name = kPlain;
  symbols[1].name = StrDup("(RES)");
  symbols[1].flag = 1;
  symbols[2].name = StrDup("RSMD  (AKO R1)");
  symbols[2].text = kBase;
  CSchDialog::FreeNamePairs(symbols, 3);
  EXPECT_STREQ(kPlain, "R1");
}

// The shared dialogs' templates, laid out from their blocks: every control
// inside the dialog and none on another (a drop-down combo box counts with
// its closed height of 12 dialog units).
TEST(SchDialogTemplates, TheSharedDialogsAreLaidOutTidily) {
  for (const char* name : {"DLGEDIT1", "DLGCHECK_2_LINE", "DLGCHECK_4_LINE", "DLGCHECK_6_LINE", "DLGCHECKOK_2_LINE",
                           "DLGCHECKOK_4_LINE", "DLGCHECKOK_6_LINE", "DLGDEL", "DLGDESC"}) {
    SCOPED_TRACE(name);
    const DialogTemplate* d = FindDialogTemplate(nullptr, name);
    ASSERT_NE(d, nullptr);
    auto height = [](const DialogItemTemplate& t) { return std::strcmp(t.className, "ComboBox") == 0 ? 12 : t.cy; };
    for (UINT i = 0; i < d->count; ++i) {
      const DialogItemTemplate& a = d->items[i];
      EXPECT_GE(a.x, 7) << i;
      EXPECT_GE(a.y, 7) << i;
      EXPECT_LE(a.x + a.cx, d->cx - 7) << i;
      EXPECT_LE(a.y + height(a), d->cy - 7) << i;
      for (UINT j = i + 1; j < d->count; ++j) {
        const DialogItemTemplate& b = d->items[j];
        const bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + height(a) <= b.y || b.y + height(b) <= a.y;
        EXPECT_TRUE(apart) << "items " << i << " and " << j;
      }
    }
  }
}

}  // namespace sch_dialog_test
}  // namespace
