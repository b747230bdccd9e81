// The string list dialog: what it shows when it opens, Add / Change /
// Delete on the caller's list with the list box following, the refusal of
// a text listed already (letter case aside), and the two checks a derived
// dialog refines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/string_list_dialog.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace string_list_dialog_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using D = StringListDialog;

// The list box's lines.
Lines ListLines(HWND dialog) {
  Lines lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, D::kListId, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, D::kListId, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

std::string Field(HWND dialog) {
  char text[256] = "";
  GetDlgItemText(dialog, D::kTextId, text, sizeof text);
  return text;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

int CurSel(HWND dialog) { return static_cast<int>(SendDlgItemMessage(dialog, D::kListId, LB_GETCURSEL, 0, 0)); }

// The user clicks line index of the list box.
void Select(HWND dialog, int index) {
  SendDlgItemMessage(dialog, D::kListId, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, D::kListId)));
}

// The user types text and presses button.
void Press(HWND dialog, const char* text, int button) {
  if (text != nullptr) SetDlgItemText(dialog, D::kTextId, text);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// The message boxes shown since the last call, their texts only.
Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}

TEST(StringListDialog, AddChangeAndDeleteEditTheCallersListAndTheListBoxAlike) {
  td::ClearMessageBoxLog();
  Lines texts = {"alpha", "Beta"};
  D dialog(&texts, "Names:", "Edit Names");
  struct Seen {
    Lines lines, texts;
    std::string field;
    int selected;
    bool change, erase;
    Lines boxes;
  };
  std::vector<Seen> seen;
  std::string title, label;
  td::QueueDialogScript([&](HWND hwnd) {
    auto look = [&] {
      seen.push_back({ListLines(hwnd), texts, Field(hwnd), CurSel(hwnd), Enabled(hwnd, D::kChangeId),
                      Enabled(hwnd, D::kDeleteId), TakeBoxes()});
    };
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    title = text;
    GetDlgItemText(hwnd, D::kLabelId, text, sizeof text);
    label = text;
    look();                           // 0: as opened
    Press(hwnd, "gamma", D::kAddId);  // nothing selected: appended
    look();                           // 1
    Press(hwnd, "BETA", D::kAddId);   // listed already
    look();                           // 2
    Press(hwnd, "", D::kAddId);       // empty: nothing
    look();                           // 3
    Select(hwnd, 1);
    look();                           // 4: Beta's text in the field
    Press(hwnd, "delta", D::kAddId);  // before Beta; the line after it (Beta) selected
    look();                           // 5
    Press(hwnd, "BETA", D::kChangeId);  // its own line, another case: taken
    look();                             // 6
    Press(hwnd, "Alpha", D::kChangeId);  // another line's text: refused
    look();                              // 7
    Press(hwnd, nullptr, D::kDeleteId);  // BETA goes, gamma now selected
    look();                              // 8
    Press(hwnd, nullptr, D::kDeleteId);  // gamma goes: the empty line selected
    look();                              // 9
    Select(hwnd, 2);                     // the empty last line
    look();                              // 10
    Press(hwnd, "omega", D::kAddId);     // appended
    look();                              // 11
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(title, "Edit Names");
  EXPECT_EQ(label, "Names:");
  const std::string listed = "This entry is already in the list";
  const std::vector<Seen> expected = {
      {{"alpha", "Beta", ""}, {"alpha", "Beta"}, "", -1, false, false, {}},
      {{"alpha", "Beta", "gamma", ""}, {"alpha", "Beta", "gamma"}, "", 3, false, false, {}},
      {{"alpha", "Beta", "gamma", ""}, {"alpha", "Beta", "gamma"}, "BETA", 3, false, false, {listed}},
      {{"alpha", "Beta", "gamma", ""}, {"alpha", "Beta", "gamma"}, "", 3, false, false, {}},
      {{"alpha", "Beta", "gamma", ""}, {"alpha", "Beta", "gamma"}, "Beta", 1, true, true, {}},
      {{"alpha", "delta", "Beta", "gamma", ""}, {"alpha", "delta", "Beta", "gamma"}, "", 2, true, true, {}},
      {{"alpha", "delta", "BETA", "gamma", ""}, {"alpha", "delta", "BETA", "gamma"}, "BETA", 2, true, true, {}},
      {{"alpha", "delta", "BETA", "gamma", ""}, {"alpha", "delta", "BETA", "gamma"}, "Alpha", 2, true, true, {listed}},
      {{"alpha", "delta", "gamma", ""}, {"alpha", "delta", "gamma"}, "", 2, true, true, {}},
      {{"alpha", "delta", ""}, {"alpha", "delta"}, "", 2, true, false, {}},
      {{"alpha", "delta", ""}, {"alpha", "delta"}, "", 2, false, false, {}},
      {{"alpha", "delta", "omega", ""}, {"alpha", "delta", "omega"}, "", 3, false, false, {}},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].lines, expected[i].lines);
    EXPECT_EQ(seen[i].texts, expected[i].texts);
    EXPECT_EQ(seen[i].field, expected[i].field);
    EXPECT_EQ(seen[i].selected, expected[i].selected);
    EXPECT_EQ(seen[i].change, expected[i].change);
    EXPECT_EQ(seen[i].erase, expected[i].erase);
    EXPECT_EQ(seen[i].boxes, expected[i].boxes);
  }
  EXPECT_EQ(texts, (Lines{"alpha", "delta", "omega"}));
}

// A derived list: no text beginning with "x" (the warning of its own
// string id), and OK only once two texts are listed.
class CheckedList : public StringListDialog {
 public:
  using StringListDialog::StringListDialog;
  int CheckAll() override {
    ++checks;
    return static_cast<int>(texts->size()) < 2 ? 1 : 0;
  }
  int CheckString(const char* text) override { return text[0] == 'x' ? 64801 : 0; }
  std::vector<std::string>* texts = nullptr;
  int checks = 0;
};

TEST(StringListDialog, ADerivedDialogsChecksRefuseATextAndKeepOkFromClosing) {
  td::ClearMessageBoxLog();
  Lines texts = {"one"};
  CheckedList dialog(&texts, "?", "Edit");
  dialog.texts = &texts;
  Lines afterX, boxesAfterX, afterChange;
  bool openAfterFirstOk = false;
  td::QueueDialogScript([&](HWND hwnd) {
    Press(hwnd, "xray", D::kAddId);
    afterX = texts;
    boxesAfterX = TakeBoxes();
    Select(hwnd, 0);
    Press(hwnd, "xone", D::kChangeId);
    afterChange = texts;
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    openAfterFirstOk = IsWindow(hwnd) && IsWindowVisible(hwnd);
    Press(hwnd, "two", D::kAddId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(afterX, Lines{"one"});
  EXPECT_EQ(boxesAfterX, Lines{"Square"});
  EXPECT_EQ(afterChange, Lines{"one"});
  EXPECT_EQ(TakeBoxes(), Lines{"Square"});
  EXPECT_TRUE(openAfterFirstOk);
  EXPECT_EQ(dialog.checks, 2);
  EXPECT_EQ(texts, (Lines{"two", "one"}));
}

TEST(StringListDialog, CancelAnswersTwoAndTheBaseChecksLetEverythingPass) {
  Lines texts;
  D dialog(&texts, "?", "Edit");
  td::QueueDialogScript([&](HWND hwnd) {
    Press(hwnd, "x1", D::kAddId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(texts, Lines{"x1"});
}

// A caller's text may be longer than any line buffer (a long path in a
// file list): selecting its line shows it whole in the field, and the
// line can still be changed.
TEST(StringListDialog, SelectingALineLongerThanAnyBufferShowsItWhole) {
  const std::string longText = std::string(3000, 'p') + ".flb";
  Lines texts = {"short", longText};
  D dialog(&texts, "Files:", "Edit");
  std::string field;
  td::QueueDialogScript([&](HWND hwnd) {
    Select(hwnd, 1);
    std::vector<char> text(4096, '\0');
    GetDlgItemText(hwnd, D::kTextId, text.data(), static_cast<int>(text.size()));
    field = text.data();
    Press(hwnd, "other.flb", D::kChangeId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(field, longText);
  EXPECT_EQ(texts, (Lines{"short", "other.flb"}));
}

}  // namespace string_list_dialog_test
