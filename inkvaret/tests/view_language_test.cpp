// The languages in the running editor: which files are DSL or PI, the
// menu entries each language brings, inserting a template, and the help
// keyword under the caret.
#include <algorithm>
#include <cstring>
#include <string>

#include "inkvaret/dialogs/insert_template_dialog.h"
#include "inkvaret/tests/view_test_fixture.h"
#include "inkvaret/view/languages.h"
#include "platform/controls/controls.h"

namespace inkvaret_test {
namespace {

using kstv::testdriver::RunUntilIdle;

// Expected languages are compared by address, so FromPath must return the very records that Dsl()
// and Pi() hand out. Upper and lower case are equal: "logic.DSL" and "parts.NPI" both match. An
// extension must match whole, so ".pin" finds nothing.
TEST(LanguageByExtension, TheTextFromTheLastDotDecides) {
  struct Case {
    const char* path;
    const CLanguageInfo* language;
  } cases[] = {
      {"logic.DSL", &CLanguageInfo::Dsl()},
      {"C:\\work\\logic.dsl", &CLanguageInfo::Dsl()},
      {"logic.dsl.bak", nullptr},
      {"logic", nullptr},
      {"C:\\dir.dsl\\logic", nullptr},  // the dot of a folder is not the file's
      {"parts.pi", &CLanguageInfo::Pi()},
      {"parts.NPI", &CLanguageInfo::Pi()},
      {"parts.pin", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(CLanguageInfo::FromPath(c.path), c.language) << c.path;
  // A null path is accepted and gives no language, just as the empty path in the table does.
  EXPECT_EQ(CLanguageInfo::FromPath(nullptr), nullptr);
}

TEST(LanguageRecords, DslHasTemplatesAndBothHaveAReference) {
  const CLanguageInfo& dsl = CLanguageInfo::Dsl();
  const CLanguageInfo& pi = CLanguageInfo::Pi();
  EXPECT_STREQ(dsl.m_name, "DSL");
  EXPECT_STREQ(pi.m_name, "PI Language");
  // The template dialog's list box is checked against the same count in a later test, so a new
  // template changes both numbers.
  EXPECT_EQ(dsl.m_templateCount, 28);
  EXPECT_FALSE(pi.HasTemplates());
  EXPECT_EQ(dsl.m_referenceHelpContext, 49153u);
  EXPECT_EQ(pi.m_referenceHelpContext, 49154u);
  // Every template ends its last line with CR LF (one with a blank after it).
  for (int i = 0; i < dsl.m_templateCount; ++i) {
    std::string text = dsl.m_templates[i].text;
    EXPECT_TRUE(text.ends_with("\r\n") || text.ends_with("\r\n ")) << dsl.m_templates[i].caption;
  }
}

// Reads the live menu bar of the main frame, so Start() has to run before any of these helpers.
class LanguageMenuTest : public EditorViewTest {
 protected:
  // The command ids of a pop-up of the frame's menu bar, in order.
  std::vector<UINT> Items(int popup) const {
    std::vector<UINT> ids;
    CMenu* bar = app->m_pMainWnd->GetMenu();
    CMenu* sub = bar ? bar->GetSubMenu(popup) : nullptr;
    // A missing bar or pop-up gives an empty list, and Has() then answers false for every id.
    if (!sub) return ids;
    // Separators and nested pop-ups stay in the list with the ids GetMenuItemID reports for them,
    // so an index in the result is also a menu position.
    for (int i = 0; i < sub->GetMenuItemCount(); ++i) ids.push_back(sub->GetMenuItemID(i));
    return ids;
  }
  std::string ItemText(int popup, UINT id) const {
    CString text;
    // The pointers are used unchecked here; call this once Items() has shown that the pop-up
    // exists.
    app->m_pMainWnd->GetMenu()->GetSubMenu(popup)->GetMenuString(id, text, MF_BYCOMMAND);
    return text.str();
  }
  static bool Has(const std::vector<UINT>& ids, UINT id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
};

// Walks through no language, PI, DSL and no language again, so that entries are seen being added,
// replaced and taken away within one running program.
TEST_F(LanguageMenuTest, EachLanguageBringsItsEntries) {
  Start();
  EXPECT_FALSE(Has(Items(kInsertMenuPosition), ID_INSERT_TEMPLATE));
  EXPECT_FALSE(Has(Items(kHelpMenuPosition), ID_LANGUAGE_REFERENCE));

  OpenFile("parts.npi", "x");
  EXPECT_EQ(Doc()->m_pLanguage, &CLanguageInfo::Pi());
  EXPECT_FALSE(Has(Items(kInsertMenuPosition), ID_INSERT_TEMPLATE));
  std::vector<UINT> help = Items(kHelpMenuPosition);
  // Stops the test before help[1] is read from a list that is too short.
  ASSERT_GT(help.size(), 1u);
  EXPECT_EQ(help[1], ID_LANGUAGE_REFERENCE);
  EXPECT_EQ(ItemText(kHelpMenuPosition, ID_LANGUAGE_REFERENCE), "&PI File Reference");

  OpenFile("logic.dsl", "y");
  std::vector<UINT> insert = Items(kInsertMenuPosition);
  ASSERT_FALSE(insert.empty());
  // The template entry is expected at the end of the Insert menu, whereas the reference entry sits
  // at the second position of the Help menu.
  EXPECT_EQ(insert.back(), ID_INSERT_TEMPLATE);
  EXPECT_EQ(ItemText(kInsertMenuPosition, ID_INSERT_TEMPLATE), "DSL &Template...\tCtrl+T");
  help = Items(kHelpMenuPosition);
  EXPECT_EQ(help[1], ID_LANGUAGE_REFERENCE);
  EXPECT_EQ(std::count(help.begin(), help.end(), ID_LANGUAGE_REFERENCE), 1);  // replaced, not added again
  EXPECT_EQ(ItemText(kHelpMenuPosition, ID_LANGUAGE_REFERENCE), "&DSL Reference");

  // With the flag cleared, File New has no unsaved changes to ask about, and no dialog can hold up
  // the test.
  Doc()->SetModifiedFlag(FALSE);
  app->OnFileNew();
  RunUntilIdle();
  EXPECT_EQ(Doc()->m_pLanguage, nullptr);
  EXPECT_FALSE(Has(Items(kInsertMenuPosition), ID_INSERT_TEMPLATE));
  EXPECT_FALSE(Has(Items(kHelpMenuPosition), ID_LANGUAGE_REFERENCE));
}

TEST_F(EditorViewTest, StateMachineReplacesTheSelectionWithCrLfLines) {
  Start();
  OpenFile("logic.dsl", "AxxB");
  // Selects the "xx" of "AxxB", so that A and B show whether the text on both sides of the
  // selection survives.
  Edit().SetSel(1, 3);
  std::string caption;
  // Stays at -1 if the dialog script never runs, which the check for 28 would then report.
  int count = -1;
  // The script must be queued before the command is sent: the dialog is modal, and Command()
  // returns only after it has closed.
  kstv::testdriver::QueueDialogScript([&](HWND dlg) {
    char buf[64] = "";
    ::GetDlgItemText(dlg, IDC_TEMPLATE_CAPTION, buf, sizeof buf);
    caption = buf;
    HWND list = ::GetDlgItem(dlg, IDC_TEMPLATE_LIST);
    count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    // A start index of -1 searches the list from its first entry. Looking the caption up keeps
    // this test independent of the template's position.
    LRESULT at = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>("STATE_MACHINE"));
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  Command(ID_INSERT_TEMPLATE);
  EXPECT_EQ(caption, "&Available DSL templates:");
  EXPECT_EQ(count, 28);

  // The 8 lines of the template as written out by hand, CR LF after each.
  const std::string machine =
      "STATE_MACHINE st_mach_name CLOCKED_BY expr;\r\n"
      "  STATE st_name_1:\r\n"
      "    \"statements here\r\n"
      "    GOTO st_name_n;\r\n"
      "  STATE st_name_2:\r\n"
      "    \"statements here\r\n"
      "    GOTO st_name_n;\r\n"
      "END st_mach_name;\r\n";
  EXPECT_EQ(Text(), "A" + machine + "B");
  // CR LF counts as two positions in the control, so the string's byte length is also the distance
  // the caret moves; the 1 is the leading A.
  EXPECT_EQ(Sel().cpMin, static_cast<LONG>(1 + machine.size()));  // the caret after the template

  // Saved, the file holds those bytes.
  ASSERT_TRUE(Doc()->OnSaveDocument(dir.win("work/logic.dsl").c_str()));
  EXPECT_EQ(dir.read("work/logic.dsl"), "A" + machine + "B");
}

TEST_F(EditorViewTest, TemplateHelpLooksUpTheChosenKeywordAndCancelChangesNothing) {
  Start();
  OpenFile("logic.dsl", "keep");
  // The whole text is selected, so an insertion after Cancel would wipe out "keep" and be noticed.
  Edit().SetSel(0, 4);
  std::string log;
  kstv::testdriver::QueueDialogScript([&](HWND dlg) {
    HWND list = ::GetDlgItem(dlg, IDC_TEMPLATE_LIST);
    ::SendMessage(list, LB_SETCURSEL, 2, 0);  // "D_FLOP (w/reset)"
    ::testing::internal::CaptureStderr();
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_TEMPLATE_HELP, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_TEMPLATE_HELP)));
    // Read inside the script while the dialog is still open, so the log holds just the output of
    // the Help click. The keyword is the caption without its bracketed part.
    log = ::testing::internal::GetCapturedStderr();
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  Command(ID_INSERT_TEMPLATE);
  EXPECT_NE(log.find("kavro.hlp keyword \"D_FLOP\""), std::string::npos) << log;
  EXPECT_EQ(Text(), "keep");

  // A double click on an entry inserts it, as Insert does.
  kstv::testdriver::QueueDialogScript([&](HWND dlg) {
    // No IDOK follows the double click, so the dialog's own handler has to choose the entry and
    // close the dialog.
    HWND list = ::GetDlgItem(dlg, IDC_TEMPLATE_LIST);
    ::SendMessage(list, LB_SETCURSEL, 14, 0);  // "NODE"
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_TEMPLATE_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  });
  Command(ID_INSERT_TEMPLATE);
  // The selection from 0 to 4 outlived the cancelled dialog, which is why the template now
  // replaces "keep" instead of standing beside it.
  EXPECT_EQ(Text(), "NODE name;\r\n");
}

TEST_F(EditorViewTest, InsertTemplateIsOnlyOfferedForDsl) {
  Start();
  struct Probe : CCmdUI {
    // Starts as true so that the first EXPECT_FALSE proves the handler really called Enable.
    bool enabled = true;
    void Enable(BOOL on) override { enabled = on != 0; }
  } probe;
  View()->OnUpdateInsertTemplate(&probe);
  EXPECT_FALSE(probe.enabled);
  OpenFile("parts.pi", "p");
  View()->OnUpdateInsertTemplate(&probe);
  EXPECT_FALSE(probe.enabled);
  OpenFile("logic.dsl", "d");
  View()->OnUpdateInsertTemplate(&probe);
  EXPECT_TRUE(probe.enabled);
}

// KeywordAt needs no window, so plain strings are enough. In "  D_FLOP NODE q;" the first word
// covers indexes 2 to 7: carets 2, 5 and 8 all walk back to 2. Caret 11 walks back to 9, the start
// of NODE.
TEST(HelpKeyword, TheWordAroundTheCaret) {
  struct Case {
    const char* line;
    int caret;
    const char* keyword;
  } cases[] = {
      {"  D_FLOP NODE q;", 5, "D_FLOP"},  // inside the word
      {"  D_FLOP NODE q;", 2, "D_FLOP"},  // at its start
      {"  D_FLOP NODE q;", 8, "D_FLOP"},  // just after it
      {"  D_FLOP NODE q;", 11, "NODE"},
      {"NODE a, b;", 7, "a"},             // just after a comma that ends the word
      {"NODE a,b;", 8, "a"},              // going back a comma is no boundary; going on it is
      {"x\tIF", 4, "x\tIF"},              // a tab is part of the word
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CInkvaretView::KeywordAt(c.line, static_cast<int>(std::strlen(c.line)), c.caret).str(), c.keyword)
        << c.line << " at " << c.caret;
  }
  // A caret past the first 1000 characters counts from the 1000th.
  std::string longLine(1200, 'k');
  EXPECT_EQ(CInkvaretView::KeywordAt(longLine.c_str(), 1200, 1100).GetLength(), 1000);
}

TEST_F(EditorViewTest, F1LooksTheKeywordUpInTheLanguageHelp) {
  Start();
  OpenFile("logic.dsl", "X\r\n  D_FLOP NODE q;\r\n");
  Edit().SetSel(9, 9);  // line 2, inside D_FLOP
  EXPECT_EQ(View()->HelpKeyword().str(), "D_FLOP");
  ::testing::internal::CaptureStderr();
  Command(ID_HELP_KEYWORD);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("kavro.hlp keyword \"D_FLOP\""), std::string::npos) << log;

  // Positions 5 to 12 are D_FLOP, the blank and the N; the blank does not cut the keyword short as
  // it would at a bare caret.
  Edit().SetSel(5, 13);  // a selection is the keyword itself
  EXPECT_EQ(View()->HelpKeyword().str(), "D_FLOP N");

  ::testing::internal::CaptureStderr();
  // The reference opens by its context number, whatever is selected; 49153 is the value in the DSL
  // record.
  Command(ID_LANGUAGE_REFERENCE);
  log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("kavro.hlp context 49153"), std::string::npos) << log;
}

TEST_F(EditorViewTest, F1OutsideTheLanguagesOpensTheProgramsHelpContents) {
  Start();
  OpenFile("notes.txt", "  D_FLOP NODE q;");
  // The caret stands inside a word that would be looked up in a DSL file, so the missing "keyword"
  // in the log is due to the file's extension.
  Edit().SetSel(4, 4);
  ::testing::internal::CaptureStderr();
  Command(ID_HELP_KEYWORD);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("INKVARET.HLP contents"), std::string::npos) << log;
  EXPECT_EQ(log.find("keyword"), std::string::npos) << log;
}

}  // namespace
}  // namespace inkvaret_test
