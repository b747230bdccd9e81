// "Edit Classes" over a rule set of five nets: the classes it lists, Add
// (the name up to its first blank, nothing without selected nets, the two
// refusals), Change (without selected nets the class is gone), Delete,
// choosing a class selects its nets, and the two selection buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/net_class_dialog.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_item_list.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace net_class_dialog_test {

namespace td = kstv::testdriver;
using D = NetClassEditDialog;

class NetClassDialog : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b", "A", "a", "C", "GND"}) {
      nets.push_back(std::make_unique<PCBNet>());
      nets.back()->SetName(name);
      rules.ExportNets().AddTail(static_cast<PCBItem*>(nets.back().get()));
    }
    td::ClearMessageBoxLog();
  }
  void TearDown() override { rules.ExportNets().RemoveAll(); }

  // Runs the dialog with script, then OK.
  void Run(const std::function<void(HWND)>& script) {
    NetClassEditDialog dialog(&rules);
    td::QueueDialogScript([&](HWND hwnd) {
      script(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  std::vector<std::string> Classes() const {
    std::vector<std::string> names;
    for (const auto& c : rules.NetClasses()) names.push_back(c->GetName());
    return names;
  }
  const PCBNetClass* Find(const char* name) const {
    for (const auto& c : rules.NetClasses())
      if (c->GetName() == name) return c.get();
    return nullptr;
  }

  PCBNetRules rules{nullptr};
  std::vector<std::unique_ptr<PCBNet>> nets;
};

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void SelectNets(HWND dialog, std::initializer_list<int> lines) {
  for (int line : lines) SendDlgItemMessage(dialog, D::kNetsId, LB_SETSEL, TRUE, line);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kNetsId, LBN_SELCHANGE), 0);
}
void ChooseClass(HWND dialog, int line) {
  SendDlgItemMessage(dialog, D::kClassesId, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kClassesId, LBN_SELCHANGE), 0);
}
std::vector<int> SelectedNets(HWND dialog) {
  std::vector<int> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, D::kNetsId, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendDlgItemMessage(dialog, D::kNetsId, LB_GETSEL, i, 0) > 0) lines.push_back(i);
  return lines;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  return texts;
}

TEST_F(NetClassDialog, AddMakesAClassOfTheSelectedNetsNamedUpToTheFirstBlank) {
  int classLines = -1;
  std::string caption;
  Run([&](HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    // The nets b, A, a, C: the class keeps A, b, C (a equals A, case aside).
    SelectNets(hwnd, {0, 1, 2, 3});
    SetDlgItemText(hwnd, D::kNameId, "X Y");
    Press(hwnd, D::kAddId);
    classLines = static_cast<int>(SendDlgItemMessage(hwnd, D::kClassesId, LB_GETCOUNT, 0, 0));
  });
  EXPECT_EQ(caption, "Edit Classes");
  ASSERT_EQ(Classes(), (std::vector<std::string>{"X"}));
  EXPECT_EQ(Find("X")->NetNames(), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_EQ(classLines, 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NetClassDialog, AddRefusesOrDoesNothing) {
  rules.AddNetClass(std::make_unique<PCBNetClass>("POWER"));
  struct Case {
    const char* typed;
    bool selectNets;
    std::vector<std::string> boxes;
  } cases[] = {
      {"", true, {"Spaces not allowed for this entry"}},
      {" LEAD", true, {"Spaces not allowed for this entry"}},
      // The name follows the text directly; class names compare without case.
      {"power", true, {"Class already existspower"}},
      {"NEW", false, {}},                               // no net selected: nothing made, nothing said
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    td::ClearMessageBoxLog();
    Run([&](HWND hwnd) {
      if (c.selectNets) SelectNets(hwnd, {4});
      SetDlgItemText(hwnd, D::kNameId, c.typed);
      Press(hwnd, D::kAddId);
    });
    EXPECT_EQ(Classes(), (std::vector<std::string>{"POWER"}));
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

TEST_F(NetClassDialog, ChangeRebuildsTheChosenClassAndDeleteRemovesIt) {
  auto power = std::make_unique<PCBNetClass>("POWER");
  power->AddNetName("GND");
  power->AddNetName("GONE");  // a net the set no longer has
  rules.AddNetClass(std::move(power));
  rules.AddNetClass(std::make_unique<PCBNetClass>("LOGIC"));
  std::vector<int> shown;
  Run([&](HWND hwnd) {
    // Choosing POWER selects only the net still listed.
    ChooseClass(hwnd, 0);
    shown = SelectedNets(hwnd);
    SendDlgItemMessage(hwnd, D::kNetsId, LB_SETSEL, TRUE, 3);  // and C
    Press(hwnd, D::kChangeId);
  });
  EXPECT_EQ(shown, (std::vector<int>{4}));
  EXPECT_EQ(Classes(), (std::vector<std::string>{"LOGIC", "POWER"}));
  EXPECT_EQ(Find("POWER")->NetNames(), (std::vector<std::string>{"C", "GND"}));

  // Change with no net selected: the class is gone.
  Run([&](HWND hwnd) {
    ChooseClass(hwnd, 1);
    Press(hwnd, D::kClearAllId);
    Press(hwnd, D::kChangeId);
  });
  EXPECT_EQ(Classes(), (std::vector<std::string>{"LOGIC"}));

  // Delete without a chosen class does nothing; with one removes it.
  Run([&](HWND hwnd) { Press(hwnd, D::kDeleteId); });
  EXPECT_EQ(Classes(), (std::vector<std::string>{"LOGIC"}));
  Run([&](HWND hwnd) {
    ChooseClass(hwnd, 0);
    Press(hwnd, D::kDeleteId);
  });
  EXPECT_TRUE(Classes().empty());
}

// Names from the board file are not bounded by the 99 characters of the
// name field: a 300-character net goes into a class whole, and a class of a
// 300-character name is found by its line.
TEST_F(NetClassDialog, LongNamesAreReadWhole) {
  const std::string longNet(300, 'N');
  const std::string longClass(300, 'K');
  nets.push_back(std::make_unique<PCBNet>());
  nets.back()->SetName(longNet.c_str());
  rules.ExportNets().AddTail(static_cast<PCBItem*>(nets.back().get()));
  rules.AddNetClass(std::make_unique<PCBNetClass>(longClass.c_str()));
  Run([&](HWND hwnd) {
    SelectNets(hwnd, {5});
    SetDlgItemText(hwnd, D::kNameId, "L");
    Press(hwnd, D::kAddId);
    ChooseClass(hwnd, 0);
    Press(hwnd, D::kDeleteId);
  });
  ASSERT_EQ(Classes(), (std::vector<std::string>{"L"}));
  EXPECT_EQ(Find("L")->NetNames(), (std::vector<std::string>{longNet}));
}

TEST_F(NetClassDialog, SelectButtonsFollowTheNetSelection) {
  struct State {
    bool selectAll, clearAll;
  };
  std::vector<State> states;
  Run([&](HWND hwnd) {
    auto note = [&] { states.push_back({Enabled(hwnd, D::kSelectAllId), Enabled(hwnd, D::kClearAllId)}); };
    note();  // none selected
    SelectNets(hwnd, {1});
    note();  // some
    Press(hwnd, D::kSelectAllId);
    note();  // all
    EXPECT_EQ(SelectedNets(hwnd).size(), 5u);
    Press(hwnd, D::kClearAllId);
    note();
  });
  ASSERT_EQ(states.size(), 4u);
  EXPECT_TRUE(states[0].selectAll && !states[0].clearAll);
  EXPECT_TRUE(states[1].selectAll && states[1].clearAll);
  EXPECT_TRUE(!states[2].selectAll && states[2].clearAll);
  EXPECT_TRUE(states[3].selectAll && !states[3].clearAll);

  // Choosing a class selects its nets from the program's side, which no
  // list notification follows: the buttons are brought in step there too,
  // so Clear All opens for the class's nets and Select All stays open
  // while some nets are left out.
  states.clear();
  Run([&](HWND hwnd) {
    SelectNets(hwnd, {0, 1});
    SetDlgItemText(hwnd, D::kNameId, "PAIR");
    Press(hwnd, D::kAddId);
    Press(hwnd, D::kClearAllId);
    states.push_back({Enabled(hwnd, D::kSelectAllId), Enabled(hwnd, D::kClearAllId)});
    ChooseClass(hwnd, 0);
    EXPECT_EQ(SelectedNets(hwnd), (std::vector<int>{0, 1}));
    states.push_back({Enabled(hwnd, D::kSelectAllId), Enabled(hwnd, D::kClearAllId)});
  });
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(states[0].selectAll && !states[0].clearAll);
  EXPECT_TRUE(states[1].selectAll && states[1].clearAll);

  // No nets at all: both off.
  rules.ExportNets().RemoveAll();
  Run([&](HWND hwnd) { states.push_back({Enabled(hwnd, D::kSelectAllId), Enabled(hwnd, D::kClearAllId)}); });
  EXPECT_TRUE(!states.back().selectAll && !states.back().clearAll);
}

}  // namespace net_class_dialog_test
