// "Choose Net" run headless from its own template: the candidate list is
// sorted by name without case in the caller's own list, the line that opens
// selected, and where the caller's cursor ends for each way out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/choose_net_dialog.h"
#include "board/model/item_iter.h"
#include "board/model/net.h"
#include "board/model/pcb_item_list.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace choose_net_dialog_test {

namespace td = kstv::testdriver;

constexpr int kList = 401;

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

std::vector<std::string> Lines(HWND window) {
  std::vector<std::string> text;
  const int n = static_cast<int>(SendDlgItemMessage(window, kList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[128] = "";
    SendDlgItemMessage(window, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    text.push_back(buf);
  }
  return text;
}

int Selected(HWND window) { return static_cast<int>(SendDlgItemMessage(window, kList, LB_GETCURSEL, 0, 0)); }

// The centre of a line of the list, in the list's client coordinates.
POINT LineCentre(HWND window, int line) {
  RECT rc{};
  SendDlgItemMessage(window, kList, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&rc));
  return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A click on a line as the mouse gives it; with twice, the list's double
// click follows.
void ClickLine(HWND window, int line, bool twice) {
  HWND list = GetDlgItem(window, kList);
  const POINT p = LineCentre(window, line);
  td::Click(list, p.x, p.y);
  td::RunUntilIdle();
  if (twice) SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void Close(HWND window) { SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

std::vector<std::string> NamesOf(PCBItemList& list) {
  std::vector<std::string> names;
  for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next)
    names.push_back(static_cast<PCBNet*>(static_cast<PCBItem*>(n->data))->GetNameText());
  return names;
}

struct Nets {
  explicit Nets(const std::vector<const char*>& names) {
    for (const char* name : names) {
      owned.push_back(std::make_unique<PCBNet>());
      owned.back()->SetName(name);
      list.AddTail(static_cast<PCBItem*>(owned.back().get()));
    }
  }
  PCBItem* Named(const std::string& name) {
    for (auto& net : owned)
      if (name == net->GetNameText()) return net.get();
    return nullptr;
  }
  std::vector<std::unique_ptr<PCBNet>> owned;
  PCBItemList list;
};

// What the caller's cursor stands on: the net's name, "" for none.
std::string Chosen(const ItemIter& cursor) {
  CPtrDListNode* node = cursor.GetCursor();
  return node != nullptr ? static_cast<PCBNet*>(static_cast<PCBItem*>(node->data))->GetNameText() : "";
}

TEST(ChooseNetDialog, ListsTheCandidatesSortedWithoutCaseInTheCallersList) {
  // Letters fold to lower case before they are compared: "Data" between
  // "clk" and "GND", and '_' (0x5F) ahead of every lower-case letter.
  Nets nets({"vcc", "GND", "clk", "Data", "_x"});
  const std::vector<std::string> sorted{"_x", "clk", "Data", "GND", "vcc"};
  ItemIter cursor(&nets.list);
  ChooseNetDialog dialog(&cursor, nullptr);
  const int answer = RunDialog(dialog, [&](HWND window) {
    char text[64] = "";
    GetWindowText(window, text, sizeof text);
    EXPECT_STREQ(text, "Choose Net");
    GetWindowText(GetDlgItem(window, IDOK), text, sizeof text);
    EXPECT_STREQ(text, "&Close");
    EXPECT_EQ(GetDlgItem(window, IDCANCEL), nullptr);
    EXPECT_EQ(Lines(window), sorted);
    EXPECT_EQ(Selected(window), 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, kList));
    Close(window);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(NamesOf(nets.list), sorted);
  EXPECT_EQ(Chosen(cursor), "_x");
}

TEST(ChooseNetDialog, TheCursorEndsOnTheNetOfTheLineTheUserLeaves) {
  enum class Way { Close, ClickThenClose, DoubleClick, Escape };
  struct Case {
    const char* preselect;  // null: none given
    Way way;
    int line;  // the line clicked
    int opensOn;
    int answer;
    const char* chosen;  // null: the cursor is not looked at
  };
  const Case cases[] = {
      {"GND", Way::Close, 0, 2, IDOK, "GND"},
      {"gnd", Way::Close, 0, 2, IDOK, "GND"},  // another net, its name without case
      {"NOT_HERE", Way::Close, 0, 0, IDOK, "clk"},     // not a candidate: the first line
      {nullptr, Way::ClickThenClose, 3, 0, IDOK, "vcc"},
      {"vcc", Way::DoubleClick, 1, 3, IDOK, "Data"},  // confirms without "&Close"
      {"GND", Way::Escape, 1, 2, IDCANCEL, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.preselect != nullptr ? c.preselect : "(none)") + " way " +
                 std::to_string(static_cast<int>(c.way)));
    Nets nets({"vcc", "GND", "clk", "Data"});
    // A preselection that is not a candidate is a net of its own.
    PCBNet outsider;
    PCBItem* preselect = nullptr;
    if (c.preselect != nullptr) {
      preselect = nets.Named(c.preselect);
      if (preselect == nullptr) {
        outsider.SetName(c.preselect);
        preselect = &outsider;
      }
    }
    ItemIter cursor(&nets.list);
    ChooseNetDialog dialog(&cursor, preselect);
    bool listEnded = false;
    const int answer = RunDialog(dialog, [&](HWND window) {
      EXPECT_EQ(Selected(window), c.opensOn);
      switch (c.way) {
        case Way::Close: Close(window); break;
        case Way::ClickThenClose:
          ClickLine(window, c.line, false);
          EXPECT_EQ(Selected(window), c.line);
          Close(window);
          break;
        case Way::DoubleClick:
          ClickLine(window, c.line, true);
          listEnded = true;
          break;
        // The key is queued: the dialog's own loop takes it.
        case Way::Escape: td::SendKey(window, VK_ESCAPE, 27); break;
      }
    });
    EXPECT_EQ(answer, c.answer);
    if (c.way == Way::DoubleClick) EXPECT_TRUE(listEnded);
    if (c.chosen != nullptr) EXPECT_EQ(Chosen(cursor), c.chosen);
  }
}

TEST(ChooseNetDialog, AnEmptyListSelectsNothingAndCloseLeavesNoNet) {
  PCBItemList none;
  ItemIter cursor(&none);
  ChooseNetDialog dialog(&cursor, nullptr);
  const int answer = RunDialog(dialog, [&](HWND window) {
    EXPECT_TRUE(Lines(window).empty());
    EXPECT_EQ(Selected(window), LB_ERR);
    Close(window);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(cursor.GetCursor(), nullptr);
}

}  // namespace choose_net_dialog_test
}  // namespace
