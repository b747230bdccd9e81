// "Connection" run headless from its own template: the proposed name, the
// refusal of a name a net of the design holds (letter case aside), the
// suppress box that clears the caller's ask flag even when the name is
// refused, and a name cut to the caller's buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/net_name_dialog.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace net_name_dialog_test {

namespace td = kstv::testdriver;

constexpr int kName = 301;
constexpr int kSuppress = 201;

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

bool IsOpen(HWND window) { return IsWindow(window) != FALSE && IsWindowVisible(window) != FALSE; }

// A design holding one net, GND.
struct Board {
  Board() {
    design.BeginEditStep();
    auto* net = new PCBNet;
    net->SetName("GND");
    design.StampItem(net);
    design.AddToHistory(net);
  }
  PCBDesign design;
};

TEST(NetNameDialog, OpensOnTheProposalAndTakesAFreeName) {
  Board board;
  char name[32] = "NET_0001";
  std::int32_t ask = 1;
  NetNameDialog dialog(name, sizeof name, &board.design, &ask);
  const int answer = RunDialog(dialog, [&](HWND window) {
    char text[64] = "";
    GetWindowText(window, text, sizeof text);
    EXPECT_STREQ(text, "Connection");
    GetDlgItemText(window, kName, text, sizeof text);
    EXPECT_STREQ(text, "NET_0001");
    DWORD start = 0, end = 0;
    SendDlgItemMessage(window, kName, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, kName));
    EXPECT_EQ(SendDlgItemMessage(window, kSuppress, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SetDlgItemText(window, kName, "CLK");
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_STREQ(name, "CLK");
  EXPECT_EQ(ask, 1);
}

TEST(NetNameDialog, AUsedOrEmptyNameKeepsItOpenAndTheSuppressBoxStillClearsTheFlag) {
  Board board;
  char name[32] = "NET_0001";
  std::int32_t ask = 1;
  td::ClearMessageBoxLog();
  NetNameDialog dialog(name, sizeof name, &board.design, &ask);
  const int answer = RunDialog(dialog, [&](HWND window) {
    // An empty name: open, no message.
    SetDlgItemText(window, kName, "");
    Press(window, IDOK);
    EXPECT_TRUE(IsOpen(window));
    EXPECT_TRUE(td::MessageBoxLog().empty());
    // The name of GND in other letters: refused, naming it as typed.
    SetDlgItemText(window, kName, "gnd");
    Press(window, IDOK);
    EXPECT_TRUE(IsOpen(window));
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("|gnd already in use. Enter a unique name"), std::string::npos)
        << td::MessageBoxLog()[0];
    EXPECT_EQ(ask, 1);
    // Ticked: refused again, but the flag is cleared.
    SendDlgItemMessage(window, kSuppress, BM_SETCHECK, BST_CHECKED, 0);
    Press(window, IDOK);
    EXPECT_TRUE(IsOpen(window));
    EXPECT_EQ(td::MessageBoxLog().size(), 2u);
    EXPECT_EQ(ask, 0);
    Press(window, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(ask, 0);
}

TEST(NetNameDialog, TheNameIsCutToTheCallersBuffer) {
  Board board;
  char name[5] = "N1";
  NetNameDialog dialog(name, sizeof name, &board.design, nullptr);
  const int answer = RunDialog(dialog, [&](HWND window) {
    SetDlgItemText(window, kName, "ABCDEFG");
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_STREQ(name, "ABCD");
}

}  // namespace net_name_dialog_test
}  // namespace
