// The generic dialogs driven through their templates: the one-line text,
// attribute value and load-bias dialogs, the question boxes, the message
// with its do-not-show-again box, the removal of library entries (on a
// copy of examples/libraries, written and read back through the library
// reader) and a symbol's definition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/containers.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/textops.h"
#include "platform/controls/dlgids.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/part_instance.h"

namespace {
namespace generic_dialogs_test {

namespace td = kstv::testdriver;

using dialog_test_support::Click;
using dialog_test_support::Text;
using dialog_test_support::Title;
using GenericDialogTest = dialog_test_support::DialogTest;

// The control id goes alone in WPARAM, so the high word is 0, which is BN_CLICKED, and no control
// handle is passed. SendMessage returns after the dialog procedure has handled the command, so a
// script can read the result on its next line.
void Press(HWND dlg, int id) { SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), 0); }
using dialog_test_support::ListLines;
using dialog_test_support::Notify;

// ---- the message with a do-not-show-again box ----

TEST(CheckMessageTemplates, TheTemplateFollowsTheLengthAndTheLineBreaks) {
  // The breaks overwrite characters at 10, 20, 30 and so on, so the length stays exactly as asked:
  // text(120, 2) is 120 characters with breaks at 10 and 20. Keep breaks * 10 below length, or the
  // index runs past the string.
  auto text = [](int length, int breaks) {
    std::string s(static_cast<size_t>(length), 'a');
    for (int i = 1; i <= breaks; ++i) s[static_cast<size_t>(i * 10)] = '\n';
    return s;
  };
  struct Case {
    std::string text;
    const char* withCancel;
    const char* okOnly;
  };
  // Each limit is tested from both sides. Up to 120 characters and 2 breaks fit the 2-line
  // template; 121 characters or a third break moves to 4 lines. Up to 240 characters and 4 breaks
  // stay there; 241 characters or a fifth break moves to 6 lines. Either measure alone is enough
  // to move up.
  const Case cases[] = {
      {text(120, 2), "DLGCHECK_2_LINE", "DLGCHECKOK_2_LINE"},
      {text(121, 2), "DLGCHECK_4_LINE", "DLGCHECKOK_4_LINE"},
      {text(120, 3), "DLGCHECK_4_LINE", "DLGCHECKOK_4_LINE"},
      {text(119, 2) + "\n", "DLGCHECK_2_LINE", "DLGCHECKOK_2_LINE"},  // a break ending the text is not counted
      {text(240, 4), "DLGCHECK_4_LINE", "DLGCHECKOK_4_LINE"},
      {text(241, 4), "DLGCHECK_6_LINE", "DLGCHECKOK_6_LINE"},
      {text(200, 5), "DLGCHECK_6_LINE", "DLGCHECKOK_6_LINE"},
      {"", "DLGCHECK_2_LINE", "DLGCHECKOK_2_LINE"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(CCheckMessageDlg::TemplateFor(c.text, 1), c.withCancel) << c.text.size();
    EXPECT_STREQ(CCheckMessageDlg::TemplateFor(c.text, 0), c.okOnly) << c.text.size();
  }
}

TEST_F(GenericDialogTest, TheCheckBoxIsKeptWhicheverButtonEndsTheMessage) {
  struct Case {
    int withCancel;
    bool tick;
    int button;
  };
  // The first case ticks the box and then cancels, which shows that the tick is kept even when the
  // message is refused. The last case uses the template without a Cancel button.
  const Case cases[] = {{1, true, IDCANCEL}, {1, false, IDOK}, {0, true, IDOK}};
  for (const Case& c : cases) {
    CCheckMessageDlg dlg(24690, 0, c.withCancel);
    std::string title, message;
    bool hasCancel = false;
    // The script is queued before Run, because Run does not return until the dialog ends. The
    // lambda fills the locals by reference, so they are declared before it and checked after Run.
    td::QueueDialogScript([&](HWND h) {
      title = Title(h);
      message = Text(h, 601);
      hasCancel = GetDlgItem(h, IDCANCEL) != nullptr;
      if (c.tick) Click(h, 201);
      Click(h, c.button);
    });
    EXPECT_EQ(dlg.Run(nullptr), c.button);
    EXPECT_EQ(dlg.m_dontShow, c.tick ? 1 : 0);
    // With 0 as its second constructor argument the dialog takes its title from GetCaptionName;
    // 24690 is the string table number of the message itself.
    EXPECT_EQ(title, GetCaptionName());
    EXPECT_EQ(message, "Packaging cannot be undone.");
    EXPECT_EQ(hasCancel, c.withCancel != 0);
  }
}

// ---- one line of text ----

TEST_F(GenericDialogTest, TheTextDialogTakesAtMostItsRoomAndOnlyOnOk) {
  for (int button : {IDOK, IDCANCEL}) {
    // The 6 is the size of the text buffer with its terminating null, which leaves room for 5
    // typed characters.
    CEditTextDlg dlg("New &name:", "Rename", "old", 6, 1);
    std::string title, prompt, shown;
    td::QueueDialogScript([&](HWND h) {
      title = Title(h);
      prompt = Text(h, 601);
      shown = Text(h, 301);
      // Typed over the selected text: the field takes 5 characters, all of
      // which the 6-byte buffer holds.
      HWND edit = GetDlgItem(h, 301);
      // A letter's virtual key code is its upper case ASCII value, so the key is sent as 'A' while
      // the character stays 'a'.
      for (char ch : std::string("abcdefgh")) td::SendKey(edit, static_cast<UINT>(std::toupper(ch)), ch);
      // Pending messages are run first, so that the field holds the typed text before the button
      // makes the dialog read it.
      td::RunUntilIdle();
      Click(h, button);
    });
    EXPECT_EQ(dlg.Run(nullptr), button);
    EXPECT_EQ(title, "Rename");
    EXPECT_EQ(prompt, "New &name:");
    EXPECT_EQ(shown, "old");
    // Of the eight letters typed, "abcde" and its null fill the 6 bytes. After Cancel the dialog
    // still answers the text it was built with, although the field had been changed.
    EXPECT_STREQ(dlg.GetText(), button == IDOK ? "abcde" : "old");
  }
}

TEST_F(GenericDialogTest, TheLoadBiasDialogRefusesAnEmptyName) {
  CLoadBiasRecord record;
  record.enabled = 1;
  std::snprintf(record.fileName, sizeof record.fileName, "%s", "old.bsp");
  CLoadBiasDlg dlg(record);
  std::string title, prompt, box;
  bool open = false;
  // The first script empties the field and presses OK, which raises the refusal box. LastBox is
  // read here, before the second script goes on.
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    prompt = Text(h, 601);
    SetDlgItemText(h, 301, "");
    Click(h, IDOK);
    box = LastBox();
  });
  // This script gets a dialog to drive only if the refused OK did not end the run, so open stays
  // false when an empty name is accepted.
  td::QueueDialogScript([&](HWND h) {
    open = true;
    SetDlgItemText(h, 301, "bias.sav");
    Click(h, IDOK);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(open);
  EXPECT_EQ(title, "Load Bias Point");
  EXPECT_EQ(prompt, "Enter Load Bias File Name:");
  EXPECT_NE(box.find("Please specify a valid file name"), std::string::npos) << box;
  EXPECT_STREQ(dlg.GetRecord().fileName, "bias.sav");
  EXPECT_EQ(dlg.GetRecord().enabled, 1);
  // The dialog edits a copy of the record. A caller that wants the new name has to take it from
  // GetRecord after OK.
  EXPECT_STREQ(record.fileName, "old.bsp") << "the caller copies it back";
}

// ---- an attribute's value ----

TEST_F(GenericDialogTest, AnAttributeValueTheOwnerRefusesIsUndoneAndASharedOneIsCopied) {
  // The symbol is declared first and so destroyed last: the part created from it uses the symbol's
  // attribute and must not outlive it.
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("LOGIC", 'p', {{"PKGREF", "U1"}}));
  CTestPage page;
  CPartInstance* part = AddTestPart(&page, symbol.get(), 7, 0, 0);
  // The test owns the part, while the page's part list also refers to it. The list is emptied at
  // the end of the test, before this pointer deletes the part.
  std::unique_ptr<CPartInstance> owned(part);
  CAttribute* shared = part->FindAttribute("PKGREF");
  ASSERT_NE(shared, nullptr);
  // Precondition of the test: the part has no PKGREF of its own yet and finds the one shared with
  // its symbol. Without the shared flag there would be nothing to copy.
  ASSERT_TRUE(shared->GetAttrFlags() & CAttribute::kSharedMask);
  CSetAttrValueDlg dlg(shared, part, nullptr, &page);
  std::string title, name, refused;
  CAttribute* afterRefusal = nullptr;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    name = Text(h, 601);
    SetDlgItemText(h, 301, "U 2");
    Click(h, IDOK);
    refused = LastBox();
    // Looked up inside the script, between the refusal and the second OK, because the accepted
    // value replaces the part's attribute afterwards.
    afterRefusal = part->FindAttribute("PKGREF");
  });
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "U2");
    Click(h, IDOK);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(title, "Set Attribute Value");
  EXPECT_EQ(name, "PKGREF");
  EXPECT_NE(refused.find("Reference designators can not have spaces in them"), std::string::npos) << refused;
  EXPECT_EQ(afterRefusal, shared) << "the refused copy is dropped";
  // The pointer is still the symbol's attribute, so its unchanged value shows that neither the
  // refused "U 2" nor the accepted "U2" was written into the shared object.
  EXPECT_STREQ(shared->GetValue(), "U1");
  // The part now holds a copy of its own with the new value; the symbol's
  // value stays.
  CAttribute* own = part->FindAttribute("PKGREF");
  // A different pointer proves that a new attribute was made. The checks that follow expect
  // GetAttribute to answer the new one as well, with the shared and annotated flags clear and the
  // user value flag set.
  ASSERT_NE(own, shared);
  EXPECT_EQ(dlg.GetAttribute(), own);
  EXPECT_STREQ(own->GetValue(), "U2");
  EXPECT_EQ(own->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  EXPECT_TRUE(own->GetAttrFlags() & CAttribute::kUserValue);
  EXPECT_FALSE(own->GetAttrFlags() & CAttribute::kAnnotated);
  EXPECT_STREQ(symbol->FindAttributeNamedLike("PKGREF")->GetValue(), "U1");
  EXPECT_TRUE(dlg.IsChanged());
  // The list must let go of the part before the locals are destroyed. The part goes first and the
  // page after it, so the page would otherwise be left with a pointer to a deleted part.
  page.GetPartList()->RemoveAll();
}

// ---- questions ----

TEST_F(GenericDialogTest, QuestionsAskThroughMessageBoxesAndKeepTheAnswer) {
  struct Case {
    const char* what;
    int answer;  // the box's button
    // Each function builds its own question, since the classes differ in their constructors and in
    // the arguments of Ask. It returns what Ask answered and stores m_result through the pointer,
    // so that both can be compared with one expected value.
    std::function<int(int*)> ask;  // answers the question's answer, the result kept
    int expected;
    const char* box;
  };
  // The yes/no question translates the button: IDYES becomes 701 and IDNO becomes 702. Cancel and
  // OK come back as 2 and 1, the values of IDCANCEL and IDOK. The log holds a box as its caption,
  // a bar and its text, so the last case shows that 24604 is the caption and 24690 the message.
  const Case cases[] = {
      {"yes/no: yes", IDYES, [](int* kept) { CYesNoQuestion q("Continue?", "Packaging", 0); int a = q.Ask(nullptr); *kept = q.m_result; return a; }, 701, "Packaging|Continue?"},
      {"yes/no: no", IDNO, [](int* kept) { CYesNoQuestion q("Continue?", "Packaging", 0); int a = q.Ask(nullptr); *kept = q.m_result; return a; }, 702, "Packaging|Continue?"},
      {"yes/no/cancel: cancel", IDCANCEL, [](int* kept) { CYesNoCancelQuestion q("Save?", "Save", 0); int a = q.Ask(nullptr); *kept = q.m_result; return a; }, 2, "Save|Save?"},
      {"delete page: OK", IDOK, [](int* kept) { CDeletePageQuestion q; int a = q.Ask(); *kept = q.m_result; return a; }, 1, "Delete Page|Delete current schematic page?"},
      {"OK/Cancel from the string table", IDCANCEL, [](int* kept) { COkCancelQuestion q(24604, 24690); int a = q.Ask(nullptr); *kept = q.m_result; return a; }, 2, "Delete Page|Packaging cannot be undone."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is cleared for each case, so that the size of 1 checked below counts this question's
    // box and no earlier one.
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(c.answer);
    int kept = 0;
    EXPECT_EQ(c.ask(&kept), c.expected);
    EXPECT_EQ(kept, c.expected);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_EQ(td::MessageBoxLog()[0], c.box);
  }
}

// ---- removing library entries ----

class RemoveTest : public GenericDialogTest {
 protected:
  // Writes the fixture into the test's own directory and returns its Windows path, so that a test
  // may write the library back without touching the example file.
  std::string CopyFixture(const char* name) {
    dir.write(std::string("work/") + name, package_test_support::Fixture(name));
    return dir.win(std::string("work/") + name);
  }
};

// R1 is the base of RSMD: removing it takes two Deletes in a row, and
// choosing another name in between asks twice again.
TEST_F(RemoveTest, ABasePartGoesOnlyOnTheSecondDeleteInARow) {
  const std::string path = CopyFixture("symbols.slb");
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  CRemovePartDlg dlg(&library, nullptr);
  std::vector<std::string> before, after;
  size_t warnings = 0;
  std::string shownAfter;
  // Three presses are made on R1. The first warns. Choosing CAP, row 3, drops the pending
  // confirmation, so the second press warns again, and the third deletes.
  td::QueueDialogScript([&](HWND h) {
    before = ListLines(h, 401);
    SetDlgItemText(h, 301, "R1");
    Press(h, IDOK);
    // Another name chosen, then R1 again: asked again.
    SendDlgItemMessage(h, 401, LB_SETCURSEL, 3, 0);
    // LB_SETCURSEL moves the selection without sending LBN_SELCHANGE, so the notification is sent
    // by hand. Without it the dialog would not learn that another name was chosen.
    Notify(h, 401, LBN_SELCHANGE);
    SetDlgItemText(h, 301, "R1");
    Press(h, IDOK);
    // Counted before the third press, so that the later check of the whole log can tell whether
    // that press warned once more.
    warnings = td::MessageBoxLog().size();
    Press(h, IDOK);
    after = ListLines(h, 401);
    shownAfter = Text(h, 301);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  // An alias stands in parentheses on a line below its part, and a part with a base names it after
  // AKO. Row numbers count alias lines too, which puts CAP at row 3.
  EXPECT_EQ(before, (std::vector<std::string>{"R1", "(RES)", "(RESISTOR)", "CAP", "(C)", "RSMD  (AKO R1)", "FILTER"}));
  ASSERT_EQ(warnings, 2u);
  // The warning is text 13027 of the string tables.
  char base[128] = "";
  // The text is loaded before the comparison, and a length of 0 stops the test, because finding an
  // empty string in the logged box would succeed whatever the box said.
  ASSERT_GT(LoadString(nullptr, 13027, base, sizeof base), 0);
  EXPECT_STREQ(base, "This is an AKO base part.  Press Delete in dialog to continue");
  EXPECT_NE(td::MessageBoxLog()[0].find(base), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(td::MessageBoxLog().size(), 2u) << "the third Delete went on";
  // The aliases of R1 go with it. RSMD stays and still names R1 as its base, although that part is
  // no longer in the library.
  EXPECT_EQ(after, (std::vector<std::string>{"CAP", "(C)", "RSMD  (AKO R1)", "FILTER"}));
  EXPECT_EQ(shownAfter, "CAP") << "the line now at the deleted one's place";
  EXPECT_EQ(library.GetIndex()->FindEntry("R1"), nullptr);
  EXPECT_EQ(library.modified, 1);
}

TEST_F(RemoveTest, RemovingTheLastPartClosesWithOneAndTheLibraryWrittenListsNone) {
  const std::string path = CopyFixture("symbols.slb");
  {
    // The inner block destroys this library and its dialog before the file is read again, so the
    // second half of the test depends on what was written to disk.
    CSymbolLibrary library;
    ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
    CRemovePartDlg dlg(&library, nullptr);
    std::string notFound, notListed;
    std::vector<std::string> afterDoubleClick;
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, "NOPE");
      Press(h, IDOK);
      notFound = LastBox();
      // A name the list has but the library does not (an alias line).
      SetDlgItemText(h, 301, "(RES)");
      Press(h, IDOK);
      notListed = LastBox();
      // A double click deletes the chosen line's part.
      SendDlgItemMessage(h, 401, LB_SETCURSEL, 3, 0);
      // The double click is given as its two notifications, selection first, because the selection
      // itself was set without one. Row 3 is CAP, after R1 and its two alias lines.
      Notify(h, 401, LBN_SELCHANGE);
      Notify(h, 401, LBN_DBLCLK);
      afterDoubleClick = ListLines(h, 401);
      // RSMD is removed before R1, so that R1 is no longer a base and goes on a single press. With
      // R1 first, that press would raise the warning and leave the list not empty.
      for (const char* name : {"RSMD", "FILTER", "R1"}) {
        SetDlgItemText(h, 301, name);
        Press(h, IDOK);
      }
    });
    // No button is clicked to close the dialog: the delete that empties the list ends it with 1.
    EXPECT_EQ(dlg.Run(nullptr), 1);
    EXPECT_NE(notFound.find("Part not found"), std::string::npos) << notFound;
    // The two refusals differ. For NOPE, which is not in the list, the box gives the bare message;
    // for the alias line (RES), which is, the name is appended.
    EXPECT_EQ(notFound.find("NOPE"), std::string::npos) << "a name the list lacks is not repeated";
    EXPECT_NE(notListed.find("Part not found(RES)"), std::string::npos) << notListed;
    EXPECT_EQ(afterDoubleClick, (std::vector<std::string>{"R1", "(RES)", "(RESISTOR)", "RSMD  (AKO R1)", "FILTER"}));
    // The library goes back to the path it was read from, which the second read below relies on.
    ASSERT_EQ(library.Write(nullptr), 0);
  }
  CSymbolLibrary again;
  ASSERT_EQ(again.Read(CPathName(path.c_str())), 0);
  EXPECT_EQ(again.CountNames(1), 0);
  CNamePair* names = nullptr;
  // Starting at -1 makes the later 0 meaningful: ListNames has to set the count even when there is
  // nothing to list.
  int count = -1;
  again.ListNames(&names, &count, 0, 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, nullptr);
}

TEST_F(RemoveTest, ThePackageVariantNamesItself) {
  const std::string path = CopyFixture("packages.plb");
  CPackageLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  CRemovePackageDlg dlg(&library, nullptr);
  std::string title, label;
  size_t lines = 0;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    label = Text(h, 601);
    lines = ListLines(h, 401).size();
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(title, "Remove Package Definition");
  EXPECT_EQ(label, "Pkg Name:");
  // The list should have one line for each name counted, so the check follows the fixture and not
  // a fixed number.
  EXPECT_EQ(static_cast<int>(lines), library.CountNames(1));
}

// ---- a symbol's definition ----

std::vector<std::string> Aliases(const CSymbolDefinition& record) {
  // A record without aliases has a null list, not an empty one, so the loop tests the pointer
  // first and the answer is then an empty vector.
  std::vector<std::string> out;
  for (int i = 0; record.aliases && i < record.aliases->GetCount(); ++i)
    out.push_back(static_cast<const char*>(record.aliases->ElementAt(i)->first));
  return out;
}

TEST_F(GenericDialogTest, TheDefinitionDialogChecksNamesAndEditsTheAliasesInPlace) {
  CSymbolDefinition record;
  record.name = "R1";
  record.description = "Resistor";
  record.akoName = "BASE";
  record.type = 'k';
  record.hidden = 1;
  // The list and its strings are allocated on the heap because the dialog works on this very list
  // and disposes of it when the last alias is deleted.
  record.aliases = new scalarStringArray();
  record.aliases->Add(StrDup("RES"), nullptr);
  CSymbolDefinitionDlg dlg(&record);
  std::string typeShown, akoShown;
  bool hiddenShown = false, deleteAtStart = false, deleteAtEnd = true;
  std::vector<std::string> boxes;
  std::vector<std::string> aliasesAfterAdd;
  std::string selectedAfterAdd;
  td::QueueDialogScript([&](HWND h) {
    char buf[128] = "";
    dlg.GetComboSelText(402, buf);
    typeShown = buf;
    akoShown = Text(h, 303);
    hiddenShown = dlg.IsItemChecked(201) == BST_CHECKED;
    deleteAtStart = IsWindowEnabled(GetDlgItem(h, 502)) != FALSE;
    // The name with a space is refused and leaves the list alone, so the next add makes RESISTOR
    // the second alias, after RES.
    SetDlgItemText(h, 401, "TWO WORDS");
    Press(h, 501);
    SetDlgItemText(h, 401, "RESISTOR");
    Press(h, 501);
    // Read from the record while the dialog is still open: an added alias is there at once,
    // without waiting for OK.
    aliasesAfterAdd = Aliases(record);
    dlg.GetComboSelText(401, buf);
    selectedAfterAdd = buf;
    // Deletes RESISTOR, the alias just added. RES is selected next and goes with the second press,
    // which leaves the Delete button disabled.
    Press(h, 502);  // the last one: the one above is selected
    Press(h, 502);
    deleteAtEnd = IsWindowEnabled(GetDlgItem(h, 502)) != FALSE;
    // An AKO name like the part name, then an empty name, are refused.
    SetDlgItemText(h, 303, "r1");
    Press(h, IDOK);
    // Both fields are emptied, but the box complains about the missing part name alone; an empty
    // AKO name is allowed and means no base.
    SetDlgItemText(h, 303, "");
    SetDlgItemText(h, 302, "");
    Press(h, IDOK);
    // The log is copied before the final OK, so the count of three covers the refusals: the spaced
    // alias, the equal AKO name and the empty part name. The valid adds and deletes raised no box.
    for (const std::string& b : td::MessageBoxLog()) boxes.push_back(b);
    SetDlgItemText(h, 302, "R2");
    SetDlgItemText(h, 301, "Two terminals");
    // Row 0 is "component", stored as 'p'. No notification follows, so OK has to read the combo's
    // current row.
    SendDlgItemMessage(h, 402, CB_SETCURSEL, 0, 0);
    // The record came in hidden and the box is checked, so this click clears it and OK stores 0.
    Click(h, 201);
    Press(h, IDOK);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(typeShown, "titleblock");
  EXPECT_EQ(akoShown, "BASE");
  EXPECT_TRUE(hiddenShown);
  EXPECT_TRUE(deleteAtStart);
  EXPECT_EQ(aliasesAfterAdd, (std::vector<std::string>{"RES", "RESISTOR"}));
  EXPECT_EQ(selectedAfterAdd, "RESISTOR");
  EXPECT_FALSE(deleteAtEnd);
  EXPECT_EQ(record.aliases, nullptr) << "the last alias takes the list with it";
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("Spaces are not allowed in symbol or package names"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("The AKO name cannot be the same as the part name"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[2].find("No name specified"), std::string::npos) << boxes[2];
  EXPECT_EQ(record.name, "R2");
  EXPECT_EQ(record.description, "Two terminals");
  EXPECT_EQ(record.akoName, "") << "clearing the field removes the base";
  EXPECT_EQ(record.type, 'p');
  EXPECT_EQ(record.hidden, 0);
}

TEST_F(GenericDialogTest, AnUnknownTypeLetterShowsTheFirstType) {
  CSymbolDefinition record;
  record.name = "X";
  // 'z' matches no type. The combo falls back to its first row for display, and the record keeps
  // the letter as long as OK is not pressed.
  record.type = 'z';
  CSymbolDefinitionDlg dlg(&record);
  std::string typeShown;
  bool deleteEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    char buf[128] = "";
    dlg.GetComboSelText(402, buf);
    typeShown = buf;
    deleteEnabled = IsWindowEnabled(GetDlgItem(h, 502)) != FALSE;
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(typeShown, "component");
  EXPECT_FALSE(deleteEnabled) << "no aliases";
  EXPECT_EQ(record.type, 'z') << "Cancel changes nothing";
}

TEST(CompareNamesLoosely, QuotesBlanksAndCaseDoNotCount) {
  // Without quotes and blanks and in one case, both sides become c:\lib\myparts.slb.
  EXPECT_EQ(CompareNamesLoosely("\"C:\\Lib\\My Parts.slb\"", "c:\\lib\\myparts.SLB"), 0);
  EXPECT_NE(CompareNamesLoosely("a.slb", "b.slb"), 0);
  // A name made of nothing but quotes and blanks counts as empty, so it equals the empty string.
  EXPECT_EQ(CompareNamesLoosely("", " \" \""), 0);
}

// ---- the Save As question ----

// The save dialog proposes the initial path's folder and name under the
// given title, or "Save As"; the chosen name takes the default extension;
// Cancel answers 2 and chooses nothing.
TEST_F(GenericDialogTest, SaveAsProposesTheInitialPathAndAnswersTheChosenOne) {
  dir.write("work/old.bom", "x");
  const std::string folder = dir.win("work");
  // In interactive mode the common dialog is opened and driven by the queued script. The mode is
  // switched off again below, so that the second question takes its prepared answer instead.
  td::SetCommonDialogsInteractive(true);
  std::string title, name, shownFolder;
  td::QueueDialogScript([&](HWND dlg) {
    title = Title(dlg);
    name = Text(dlg, KSTV_CD_EDIT1);
    shownFolder = Text(dlg, KSTV_CD_LABEL1);
    // Typed without an extension on purpose: ".bom" from the constructor is added, giving
    // report.bom in the proposed folder.
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "report");
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  // The second argument, the title, is null here, which gives "Save As". The second question
  // passes "Save Report" and keeps it.
  CSaveAsDlg ask("Report file", nullptr, (folder + "\\old.bom").c_str(), 0, ".bom");
  ASSERT_EQ(ask.Run(nullptr), 1);
  td::SetCommonDialogsInteractive(false);
  EXPECT_EQ(title, "Save As");
  EXPECT_EQ(name, "old.bom");
  EXPECT_EQ(shownFolder, folder);
  EXPECT_EQ(ask.GetPath(), folder + "\\report.bom");

  // The cancelled question starts with an empty path, so its empty answer also shows that nothing
  // is made up from the default extension.
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  CSaveAsDlg again("Report file", "Save Report", "", 0, ".bom");
  EXPECT_EQ(again.GetTitle(), "Save Report");
  EXPECT_EQ(again.Run(nullptr), 2);
  EXPECT_EQ(again.GetPath(), "");
}

// The symbol type names stand at their own text numbers, and the type
// combo of the Definition dialog lists all fourteen in that order.
TEST_F(GenericDialogTest, TheSymbolTypeNamesStandAtTheirNumbers) {
  // The numbers are not one unbroken run: they jump from 23846 to 23906 and from 23907 to 23932. A
  // row's text number therefore cannot be had by adding the row to the first number. The order
  // here is the order of the combo's rows.
  const std::vector<std::pair<UINT, std::string>> names = {
      {23836, "component"},   {23837, "annotation"}, {23838, "hier port"},     {23839, "global port"},
      {23840, "offpage"},     {23841, "titleblock"}, {23842, "border"},        {23843, "marker"},
      {23844, "viewpoint"},   {23845, "current zovad"}, {23846, "optimizer parameters"},
      {23906, "stimulus"},    {23907, "simulation control"}, {23932, "No Connect"},
  };
  std::vector<std::string> expected;
  for (const auto& [id, text] : names) {
    char buf[64] = "";
    LoadString(nullptr, id, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), text) << id;
    expected.push_back(text);
  }
  CSymbolDefinition record;
  record.name = "X";
  record.type = 'p';
  CSymbolDefinitionDlg dlg(&record);
  std::vector<std::string> listed;
  td::QueueDialogScript([&](HWND h) {
    const int count = static_cast<int>(SendDlgItemMessage(h, 402, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char buf[64] = "";
      // CB_GETLBTEXT copies the whole text and takes no buffer size, so buf has to be longer than
      // the longest type name.
      SendDlgItemMessage(h, 402, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      listed.push_back(buf);
    }
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  // Comparing whole vectors checks the count, the texts and their order together.
  EXPECT_EQ(listed, expected);
}

}  // namespace generic_dialogs_test
}  // namespace
