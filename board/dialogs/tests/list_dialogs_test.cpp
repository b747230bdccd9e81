// The reannotation and net selection dialogs run headless from their own
// templates: the lines they open with, the select buttons that follow the
// list, and what OK and Cancel leave in the caller's list, flags and the
// reannotation options.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/reannotate_dialog.h"
#include "board/dialogs/select_nets_dialog.h"
#include "board/dialogs/update_dialogs.h"
#include "board/model/net.h"
#include "board/model/pcb_item_list.h"
#include "board/model/update_dialog_records.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace list_dialogs_test {

namespace td = kstv::testdriver;

constexpr int kList = 401;
constexpr int kSelectAll = 501;
constexpr int kUnselectAll = 502;

// Runs script in the dialog once it is open; the dialog's answer.
int RunDialog(CDlgBase& dialog, const std::function<void(HWND)>& script) {
  bool ran = false;
  td::QueueDialogScript([&](HWND window) {
    ran = true;
    script(window);
  });
  const int answer = dialog.DoModal(nullptr);
  EXPECT_TRUE(ran) << "the template was not found";
  return answer;
}

void Press(HWND window, int id) { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The list's lines and which of them are selected.
struct Lines {
  std::vector<std::string> text;
  std::vector<int> selected;
};

Lines Read(HWND window) {
  Lines lines;
  const int n = static_cast<int>(SendDlgItemMessage(window, kList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[128] = "";
    SendDlgItemMessage(window, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    lines.text.push_back(buf);
    lines.selected.push_back(SendDlgItemMessage(window, kList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? 1 : 0);
  }
  return lines;
}

// Whether 501 and 502 are enabled.
std::pair<bool, bool> Buttons(HWND window) {
  return {IsWindowEnabled(GetDlgItem(window, kSelectAll)) != FALSE,
          IsWindowEnabled(GetDlgItem(window, kUnselectAll)) != FALSE};
}

// Selects line (or, with on false, unselects it) as a click would, the
// list telling its dialog.
void SetLine(HWND window, int line, bool on) {
  SendDlgItemMessage(window, kList, LB_SETSEL, on ? TRUE : FALSE, line);
  SendMessage(window, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(window, kList)));
}

bool Checked(HWND window, int id) { return SendDlgItemMessage(window, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Three nets named as the design would hold them.
struct Nets {
  Nets() {
    for (const char* name : {"GND", "VCC", "CLK"}) {
      owned.push_back(std::make_unique<PCBNet>());
      owned.back()->SetName(name);
      list.AddTail(static_cast<PCBItem*>(owned.back().get()));
    }
  }
  std::vector<std::unique_ptr<PCBNet>> owned;
  PCBItemList list;
};

TEST(SelectNetsDialog, OpensWithTheFlaggedNetsAndKeepsTheChoiceOnOkOnly) {
  Nets nets;
  std::int32_t flags[3] = {0, 0, 0};
  {
    // All flags 0: nothing selected, only "Select All" to press.
    SelectNetsDialog dialog(&nets.list, flags, nullptr);
    const int answer = RunDialog(dialog, [&](HWND window) {
      char caption[64] = "";
      GetWindowText(window, caption, sizeof caption);
      EXPECT_STREQ(caption, "Select Nets");
      const Lines lines = Read(window);
      EXPECT_EQ(lines.text, (std::vector<std::string>{"GND", "VCC", "CLK"}));
      EXPECT_EQ(lines.selected, (std::vector<int>{0, 0, 0}));
      EXPECT_EQ(Buttons(window), std::make_pair(true, false));
      Press(window, kSelectAll);
      EXPECT_EQ(Read(window).selected, (std::vector<int>{1, 1, 1}));
      EXPECT_EQ(Buttons(window), std::make_pair(false, true));
      SetLine(window, 1, false);
      EXPECT_EQ(Buttons(window), std::make_pair(true, true));
      Press(window, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(std::vector<std::int32_t>(flags, flags + 3), (std::vector<std::int32_t>{1, 0, 1}));
  }
  {
    // Opened as left; Cancel leaves the flags, whatever the list shows.
    flags[0] = 7;  // any non-zero flag selects its line
    SelectNetsDialog dialog(&nets.list, flags, "Highlight Nets");
    const int answer = RunDialog(dialog, [&](HWND window) {
      char caption[64] = "";
      GetWindowText(window, caption, sizeof caption);
      EXPECT_STREQ(caption, "Highlight Nets");
      EXPECT_EQ(Read(window).selected, (std::vector<int>{1, 0, 1}));
      Press(window, kUnselectAll);
      EXPECT_EQ(Buttons(window), std::make_pair(true, false));
      Press(window, IDCANCEL);
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(std::vector<std::int32_t>(flags, flags + 3), (std::vector<std::int32_t>{7, 0, 1}));
  }
  {
    // OK writes 0 or 1 for every net.
    SelectNetsDialog dialog(&nets.list, flags, nullptr);
    RunDialog(dialog, [&](HWND window) {
      SetLine(window, 0, false);
      SetLine(window, 1, true);
      Press(window, IDOK);
    });
    EXPECT_EQ(std::vector<std::int32_t>(flags, flags + 3), (std::vector<std::int32_t>{0, 1, 1}));
  }
  {
    // No nets: both select buttons off.
    PCBItemList none;
    SelectNetsDialog dialog(&none, nullptr, nullptr);
    RunDialog(dialog, [&](HWND window) {
      EXPECT_EQ(Buttons(window), std::make_pair(false, false));
      Press(window, IDOK);
    });
  }
}

TEST(ReannotateDialog, SelectedFamiliesLeaveTheListAndTheOptionsStay) {
  ReannotateOptions::Current() = ReannotateOptions{};
  std::vector<std::string> families = {"C", "J", "R", "U"};
  {
    ReannotateDialog dialog(&families);
    const int answer = RunDialog(dialog, [&](HWND window) {
      char caption[64] = "";
      GetWindowText(window, caption, sizeof caption);
      EXPECT_STREQ(caption, "Reannotate");
      // The first use: lower left, rows, every family selected.
      const std::vector<int> corners = {101, 102, 103, 104};
      for (int id : corners) EXPECT_EQ(Checked(window, id), id == 101) << id;
      EXPECT_TRUE(Checked(window, 105));
      EXPECT_FALSE(Checked(window, 106));
      const Lines lines = Read(window);
      EXPECT_EQ(lines.text, families);
      EXPECT_EQ(lines.selected, (std::vector<int>{1, 1, 1, 1}));
      EXPECT_EQ(Buttons(window), std::make_pair(false, true));
      // A corner button unchecks the other three, a sequence button the other.
      Press(window, 104);
      for (int id : corners) EXPECT_EQ(Checked(window, id), id == 104) << id;
      Press(window, 106);
      EXPECT_FALSE(Checked(window, 105));
      EXPECT_TRUE(Checked(window, 106));
      // J is left alone.
      SetLine(window, 1, false);
      EXPECT_EQ(Buttons(window), std::make_pair(true, true));
      Press(window, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(families, (std::vector<std::string>{"J"}));
    EXPECT_EQ(ReannotateOptions::Current().corner, ReannotateOptions::UpperRight);
    EXPECT_FALSE(ReannotateOptions::Current().byRows);
  }
  {
    // The next run opens as the last OK left it; Cancel keeps list and options.
    families = {"C", "R"};
    ReannotateDialog dialog(&families);
    const int answer = RunDialog(dialog, [&](HWND window) {
      EXPECT_TRUE(Checked(window, 104));
      EXPECT_FALSE(Checked(window, 101));
      EXPECT_TRUE(Checked(window, 106));
      Press(window, 102);
      Press(window, 105);
      Press(window, kUnselectAll);
      EXPECT_EQ(Buttons(window), std::make_pair(true, false));
      Press(window, IDCANCEL);
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(families, (std::vector<std::string>{"C", "R"}));
    EXPECT_EQ(ReannotateOptions::Current().corner, ReannotateOptions::UpperRight);
    EXPECT_FALSE(ReannotateOptions::Current().byRows);
  }
  {
    // No families: both select buttons off; OK takes the options.
    std::vector<std::string> none;
    ReannotateDialog dialog(&none);
    RunDialog(dialog, [&](HWND window) {
      EXPECT_EQ(Buttons(window), std::make_pair(false, false));
      Press(window, 103);
      Press(window, 105);
      Press(window, IDOK);
    });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(ReannotateOptions::Current().corner, ReannotateOptions::UpperLeft);
    EXPECT_TRUE(ReannotateOptions::Current().byRows);
  }
  ReannotateOptions::Current() = ReannotateOptions{};
}

// Clicked as a user clicks them, the corner buttons and the sequence
// buttons are two sets: choosing a sequence keeps the chosen corner.
TEST(ReannotateDialog, ClickedCornerAndSequenceStayApart) {
  ReannotateOptions::Current() = ReannotateOptions{};
  std::vector<std::string> families = {"R"};
  ReannotateDialog dialog(&families);
  RunDialog(dialog, [&](HWND window) {
    SendMessage(GetDlgItem(window, 102), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(window, 106), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(window, 102));
    EXPECT_TRUE(Checked(window, 106));
    EXPECT_FALSE(Checked(window, 105));
    SendMessage(GetDlgItem(window, 103), BM_CLICK, 0, 0);
    EXPECT_FALSE(Checked(window, 102));
    EXPECT_TRUE(Checked(window, 106));
    Press(window, IDOK);
  });
  EXPECT_EQ(ReannotateOptions::Current().corner, ReannotateOptions::UpperLeft);
  EXPECT_FALSE(ReannotateOptions::Current().byRows);
  ReannotateOptions::Current() = ReannotateOptions{};
}

TEST(UpdateListDialog, OkHandsOverTheSelectedPositionsAndLeavesThemWithoutASelection) {
  PCBUpdateListRecord record;
  record.titleId = 64801;  // "Square" (test_dialogs.kres): the caption is the title id's text
  record.names = {"DIP14", "DIP4", "AXIAL", "SO8"};
  {
    UpdateListDialog dialog(&record);
    const int answer = RunDialog(dialog, [&](HWND window) {
      char caption[64] = "";
      GetWindowText(window, caption, sizeof caption);
      EXPECT_STREQ(caption, "Square");
      const Lines lines = Read(window);
      EXPECT_EQ(lines.text, record.names);
      EXPECT_EQ(lines.selected, (std::vector<int>{0, 0, 0, 0}));
      EXPECT_EQ(Buttons(window), std::make_pair(true, false));
      Press(window, kSelectAll);
      EXPECT_EQ(Buttons(window), std::make_pair(false, true));
      Press(window, kUnselectAll);
      EXPECT_EQ(Buttons(window), std::make_pair(true, false));
      SetLine(window, 3, true);
      SetLine(window, 1, true);
      EXPECT_EQ(Buttons(window), std::make_pair(true, true));
      Press(window, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(record.chosen, (std::vector<int>{1, 3}));
  }
  for (int button : {IDOK, IDCANCEL}) {
    // Nothing selected: OK and Cancel both leave the earlier choice.
    UpdateListDialog dialog(&record);
    EXPECT_EQ(RunDialog(dialog, [&](HWND window) { Press(window, button); }), button);
    EXPECT_EQ(record.chosen, (std::vector<int>{1, 3})) << button;
  }
  {
    // Cancel drops what was selected in the list.
    UpdateListDialog dialog(&record);
    RunDialog(dialog, [&](HWND window) {
      SetLine(window, 0, true);
      Press(window, IDCANCEL);
    });
    EXPECT_EQ(record.chosen, (std::vector<int>{1, 3}));
  }
  {
    PCBUpdateListRecord none;
    UpdateListDialog dialog(&none);
    RunDialog(dialog, [&](HWND window) {
      EXPECT_EQ(Buttons(window), std::make_pair(false, false));
      Press(window, IDOK);
    });
    EXPECT_TRUE(none.chosen.empty());
  }
}

TEST(YesNoAllDialog, ShowsItsCaptionAndTextAndAnswersByButton) {
  const struct {
    int button;
    int answer;
  } cases[] = {{IDOK, PCB_ANSWER_OK}, {IDCANCEL, PCB_ANSWER_NO}, {YesNoAllDialog::kOkToAllId, PCB_ANSWER_OK_TO_ALL}};
  for (const auto& c : cases) {
    YesNoAllDialog dialog("New Footprint Available", "New footprint SO8W is available");
    const int answer = RunDialog(dialog, [&](HWND window) {
      char text[128] = "";
      GetWindowText(window, text, sizeof text);
      EXPECT_STREQ(text, "New Footprint Available");
      GetDlgItemText(window, YesNoAllDialog::kMessageId, text, sizeof text);
      EXPECT_STREQ(text, "New footprint SO8W is available");
      Press(window, c.button);
    });
    EXPECT_EQ(answer, c.answer) << c.button;
  }
}

}  // namespace list_dialogs_test
}  // namespace
