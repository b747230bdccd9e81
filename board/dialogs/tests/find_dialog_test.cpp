// "Find" driven by scripts: Add (upper-cased names, keys of the key table,
// the refusals), OK with typed fields (offered again by the next Find),
// OK refused with a value but no name, Delete and the choices.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/find_dialog.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/pcb_attribute.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace find_dialog_test {

namespace td = kstv::testdriver;
using D = FindDialog;

// Plays a user's typing and clicks into the Find dialog and checks the criteria it leaves. Run
// lends the dialog the fixture's list and two flags, lets the script act, then posts OK and
// Cancel, so its result tells whether OK was accepted. The list lasts through a test, so a second
// Run opens on what the first one left. The typed text travels between dialogs in FindPendingName
// and FindPendingValue, which are not part of the fixture, so SetUp empties them.
void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void Type(HWND dialog, const char* name, const char* value) {
  SetDlgItemText(dialog, D::kNameId, name);
  SetDlgItemText(dialog, D::kValueId, value);
}
std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  // Keeps what follows the first '|'. Without one, find gives npos, npos + 1 wraps to 0 and the
  // whole entry is kept.
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  return texts;
}

class FindDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    FindPendingName().clear();
    FindPendingValue().clear();
    td::ClearMessageBoxLog();
  }
  // Runs the dialog over the criteria with script, then OK, then Cancel in
  // case OK was refused.
  int Run(const std::function<void(HWND)>& script) {
    FindDialog dialog(&criteria, &selectAll, &clearSelection);
    td::QueueDialogScript([&](HWND hwnd) {
      script(hwnd);
      // Posted messages arrive in order, after the script. An accepted OK ends the dialog with
      // IDOK; after a refused one it is still open and Cancel ends it with IDCANCEL.
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    return dialog.DoModal(nullptr);
  }
  std::vector<std::string> Criteria() {
    std::vector<std::string> lines;
    AttributeIter walk(&criteria);
    for (PCBAttribute* a = walk.First(); a != nullptr; a = walk.Next())
      lines.push_back(std::string(a->GetName()) + "=" + a->GetValue());
    return lines;
  }

  PCBAttributeList criteria;
  int selectAll = 0;
  int clearSelection = 0;
};

TEST_F(FindDialogTest, AddUpperCasesTakesKeysAndRefuses) {
  std::vector<std::string> listLines;
  EXPECT_EQ(Run([&](HWND h) {
    Type(h, "value", "10k");
    Press(h, D::kAddId);
    Type(h, "mine", "x");
    Press(h, D::kAddId);
    Type(h, "VALUE", "22k");  // the same name again
    Press(h, D::kAddId);
    Type(h, "", "1");
    Press(h, D::kAddId);
    Type(h, "OTHER", "");
    Press(h, D::kAddId);
    Type(h, "twentycharactername1", "y");  // listed cut to 18 characters
    Press(h, D::kAddId);
    for (int i = 1; i < 3; ++i) {
      char line[128] = "";
      SendDlgItemMessage(h, D::kListId, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      listLines.push_back(line);
    }
  }), IDOK);
  // The 18 character cut affects only the listed line; the criterion keeps all 20.
  EXPECT_EQ(Criteria(), (std::vector<std::string>{"VALUE=10k", "MINE=x", "TWENTYCHARACTERNAME1=y"}));
  AttributeIter walk(&criteria);
  EXPECT_EQ(walk.First()->GetKey(), KeyByName("VALUE"));
  EXPECT_NE(walk.First()->GetKey(), 0);
  // MINE is not in the key table, so its key is 0 and the name alone identifies it.
  EXPECT_EQ(walk.Next()->GetKey(), 0);
  EXPECT_EQ(listLines, (std::vector<std::string>{"MINE\t=\tx", "TWENTYCHARACTERNAM\t=\ty"}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"attribute \"VALUE\" already exists", "No attribute name specified",
                                               "No attribute value specified"}));
}

TEST_F(FindDialogTest, TypedFieldsAtOkFindAndComeBackAsFieldText) {
  ASSERT_EQ(Run([&](HWND h) {
    Type(h, "refdes", "U1");
    Press(h, D::kSelectAllId);
    // BM_SETCHECK changes the box without notifying the dialog, so the click is sent separately.
    SendDlgItemMessage(h, D::kClearSelectionId, BM_SETCHECK, BST_CHECKED, 0);
    Press(h, D::kClearSelectionId);
  }), IDOK);
  EXPECT_EQ(Criteria(), (std::vector<std::string>{"REFDES=U1"}));
  EXPECT_EQ(selectAll, 1);
  EXPECT_EQ(clearSelection, 1);
  // The next Find takes the criterion off the list and shows it typed.
  std::string name, value;
  int lines = -1;
  ASSERT_EQ(Run([&](HWND h) {
    name = Field(h, D::kNameId);
    value = Field(h, D::kValueId);
    lines = static_cast<int>(SendDlgItemMessage(h, D::kListId, LB_GETCOUNT, 0, 0));
  }), IDOK);
  // Comes back as typed, in lower case, though the criterion is stored as REFDES.
  EXPECT_EQ(name, "refdes");
  EXPECT_EQ(value, "U1");
  EXPECT_EQ(lines, 0);
  // The second OK puts the criterion back from the fields, once and not doubled.
  EXPECT_EQ(Criteria(), (std::vector<std::string>{"REFDES=U1"}));
}

TEST_F(FindDialogTest, OkWithAValueButNoNameIsRefusedAndKeepsTheDialog) {
  // The script does not press OK; the one Run posts is refused, and the Cancel behind it gives
  // this result.
  EXPECT_EQ(Run([&](HWND h) { Type(h, "", "5"); }), IDCANCEL);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"No attribute name specified"}));
  EXPECT_TRUE(Criteria().empty());
}

TEST_F(FindDialogTest, DeleteAndChangeWorkOnTheSelectedLine) {
  bool changeBefore = true, changeAfter = false;
  ASSERT_EQ(Run([&](HWND h) {
    Type(h, "A", "1");
    Press(h, D::kAddId);
    Type(h, "B", "2");
    Press(h, D::kAddId);
    Type(h, "C", "3");
    Press(h, D::kAddId);
    changeBefore = IsWindowEnabled(GetDlgItem(h, D::kChangeId)) != FALSE;
    SendDlgItemMessage(h, D::kListId, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, and the dialog enables Change on that notification.
    SendMessage(h, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
    changeAfter = IsWindowEnabled(GetDlgItem(h, D::kChangeId)) != FALSE;
    Press(h, D::kDeleteId);  // A goes
    SendDlgItemMessage(h, D::kListId, LB_SETCURSEL, 0, 0);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
    Type(h, "C", "9");  // an existing name: the chosen B takes the value
    Press(h, D::kChangeId);
    SendDlgItemMessage(h, D::kListId, LB_SETCURSEL, 1, 0);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
    Type(h, "d", "4");  // a new name: C is replaced by D at the end
    Press(h, D::kChangeId);
  }), IDOK);
  EXPECT_FALSE(changeBefore);
  EXPECT_TRUE(changeAfter);
  // From B=2, C=3 the first Change gives B=9 and leaves C=3, although "C" was typed; the second
  // turns C=3 into D=4.
  EXPECT_EQ(Criteria(), (std::vector<std::string>{"B=9", "D=4"}));
}

}  // namespace find_dialog_test
