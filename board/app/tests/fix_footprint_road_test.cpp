// The footprint problems of an open board resolved the way the suite does
// it: the real hub (quenta), the board editor's application object and a
// peer program (kstv-ipc-peer) registered as the message viewer. The peer
// sends the fix-footprint texts a viewer hands back when the user picks a
// problem's message; each opens the real dialog of its kind, driven by
// the test driver's scripts; the viewer hears the locate-next request
// (MW_LOCATE) after an Accept with "Continue processing footprint errors"
// checked. Expected records and texts are the viewer protocol's layout and
// the dialogs' texts, written out by hand; each kind's dialog is told by
// its template's first line (kind 1's names the missing footprint; 2 and
// 3 differ only there).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "board/app/pcb_app.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/footprint_problem_dialogs.h"
#include "board/dialogs/new_footprint_dialog.h"
#include "board/model/board_settings.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/testing/processes.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "quenta/tests/hub_peer.h"

namespace fix_footprint_road_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using B = FootprintProblemBase;

// The example board with the flag letters of R1, R2 and R3 put in the
// place of "NONE" ("c" no footprint assigned, "s" synthesized, "d" an
// alternate used), and a footprint RES of R0805's pins that package RES
// allows, so that a package-named footprint exists for kind 1.
std::string BoardWith(const char* r1, const char* r2, const char* r3) {
  std::string text = trazelon_program::ExampleBoardText("two-layer.tza");
  auto replace = [&text](const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
  };
  replace("R1 0.5 0.5 0 Component NONE", std::string("R1 0.5 0.5 0 Component ") + r1);
  replace("R2 1.5 0.5 0 Component NONE", std::string("R2 1.5 0.5 0 Component ") + r2);
  replace("R3 1.5 1.5 90 Component NONE", std::string("R3 1.5 1.5 90 Component ") + r3);
  replace("*package RES\n",
          "*footprint RES 2 SMT\n@refdes 4\n@comptype 8\n@graphics\n@pins\n"
          "pin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n*package RES\n");
  replace("p P2 2\n", "p P2 2\nt RES\ng RES\np P1 1\np P2 2\n");
  return text;
}

// What a problem dialog showed when its script ran.
struct Shown {
  std::string title;
  std::string lead;  // the template's first line, which tells the kind
  std::string package;
  Lines components;
  bool accept = false;
  bool checked = false;
  std::string alternate;  // the confirmation's selected footprint
};

Shown Look(HWND dialog) {
  Shown s;
  char text[256] = "";
  GetWindowText(dialog, text, sizeof text);
  s.title = text;
  if (HWND first = GetWindow(dialog, GW_CHILD)) {
    GetWindowText(first, text, sizeof text);
    s.lead = text;
  }
  GetDlgItemText(dialog, B::kPackageId, text, sizeof text);
  s.package = text;
  HWND list = GetDlgItem(dialog, B::kComponentsId);
  const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char line[256] = "";
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    s.components.push_back(line);
  }
  HWND accept = GetDlgItem(dialog, B::kAcceptId);
  s.accept = accept != nullptr && IsWindowVisible(accept) != FALSE;
  s.checked = IsDlgButtonChecked(dialog, B::kContinueId) == BST_CHECKED;
  if (HWND combo = GetDlgItem(dialog, B::kAlternatesId)) {
    GetWindowText(combo, text, sizeof text);
    s.alternate = text;
  }
  return s;
}

void Press(HWND dialog, int id) { PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}

class FixFootprintRoad : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    HubPeerTest::SetUp();
    td::ClearDialogScripts();
    dir_.write("windows/kstv.ini", "");
    savedContinue_ = g_processNextFindInDesign.m_value;
    g_processNextFindInDesign.m_value = 1;
  }
  void TearDown() override {
    g_processNextFindInDesign.m_value = savedContinue_;
    td::ClearDialogScripts();
    trazelon_program::StopProgram(app_);
    HubPeerTest::TearDown();
  }

  // The hub, the viewer peer, then the program on the boards.
  void Start(const std::vector<std::string>& boards) {
    StartHub();
    viewerLog_ = dir_.host("work/viewer.log");
    viewer_ = StartPeerAs(kMessageViewerName, viewerLog_);
    ASSERT_NE(viewer_, 0u);
    bool started = false;
    app_ = trazelon_program::StartProgram(boards, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the program could not register with the hub";
    // The board's problems were told at its opening.
    EXPECT_EQ(TakeBoxes(), (Lines{"The netlist calls for footprints that couldn't be found.\nDetails have been "
                                  "logged to the Message Viewer.\n\nDouble click on an error to resolve the problem."}));
  }

  // The viewer sends "fixFP" for the problem to the program through the
  // hub; answers once done() holds (a dialog script has run, a box was
  // shown) and the program is idle again.
  void ViewerAsksToFix(const std::string& board, int kind, const std::string& name,
                       const std::function<bool()>& done) {
    char steer[64];
    std::snprintf(steer, sizeof steer, "peer:notify %lx %d ", static_cast<unsigned long>(IpcOwnId()), kIpcCmdAppText);
    const std::string whole = steer + std::string("fixFP \"") + board + "\" " + std::to_string(kind) + " \"" + name + "\"";
    IpcNotify(kIpcCmdAppText, whole.c_str(), HwndFromId(viewer_));
    // A text that came while the program was busy waits for its idle
    // time: the wait lets the program get there.
    EXPECT_TRUE(td::WaitUntil(
        [&] {
          td::RunUntilIdle();
          return done();
        },
        10000))
        << "kind " << kind << " came to nothing within 10 s";
    td::RunUntilIdle();
  }

  // The MW_LOCATE records the viewer has received so far (after waiting
  // up to ms for at least n).
  Lines Located(std::size_t n, int ms = 10000) {
    Lines out;
    td::WaitUntil(
        [&] {
          out.clear();
          for (const std::string& record : hub_peer::ReceivedTexts(viewerLog_, kIpcCmdAppText))
            if (record.rfind("CMD~=MW_LOCATE\n", 0) == 0) out.push_back(record);
          return out.size() >= n;
        },
        ms);
    return out;
  }

  PCBDesign* DesignOf(const std::string& board) {
    PCBView* view = ActivateBoardView(board.c_str());
    return view != nullptr && view->GetCanvas() != nullptr ? view->GetCanvas()->design : nullptr;
  }

  PCBApp* app_ = nullptr;
  DWORD viewer_ = 0;
  std::string viewerLog_;
  int savedContinue_ = 1;
};

}  // namespace fix_footprint_road_test

using namespace fix_footprint_road_test;

// Kind 4 (R2 got an alternate) then kind 1 (R1 has no footprint, RES
// exists): each dialog opens on its component; the confirmation offers
// R0805, the package's footprint; Accept with the box checked fixes it
// and, R1's problem remaining, the viewer is asked for the next message
// (one record naming this program's instance, the board and the board
// editor as target). Accept of kind 1 fixes the last problem: "All
// footprint problems have been resolved." and no further request.
TEST_F(FixFootprintRoad, AcceptLocatesTheNextProblemThenSaysAllAreResolved) {
  dir_.write("work/named.tza", BoardWith("c", "d", "NONE"));
  const std::string board = dir_.win("work/named.tza");
  Start({board});
  PCBDesign* design = DesignOf(board);
  ASSERT_NE(design, nullptr);
  ASSERT_NE(design->GetMessageViewerClient(), nullptr) << "a board opened under the hub has no viewer client";

  bool ran = false;
  Shown confirm;
  td::QueueDialogScript([&](HWND dialog) {
    confirm = Look(dialog);
    Press(dialog, B::kAcceptId);
    ran = true;
  });
  ViewerAsksToFix(board, 4, "RES", [&] { return ran; });
  EXPECT_EQ(confirm.title, "Confirm  Footprint");
  EXPECT_EQ(confirm.lead, "The specified footprint could not be found; an alternate footprint was selected");
  EXPECT_EQ(confirm.package, "RES");
  EXPECT_EQ(confirm.components, (Lines{"R2"}));
  EXPECT_TRUE(confirm.checked);
  EXPECT_EQ(confirm.alternate, "R0805");
  EXPECT_EQ(TakeBoxes(), Lines{});
  const Lines first = Located(1);
  ASSERT_EQ(first.size(), 1u);
  const std::string expected = std::string("CMD~=MW_LOCATE\nAPP~=") +
                               design->GetMessageViewerClient()->GetAppName() + "\nDES~=" + design->GetPath() +
                               "\nTXT~=NEXT\nTYPE~=ANY\nTGT~=Trazelon\n";
  EXPECT_EQ(first[0], expected);

  ran = false;
  Shown named;
  td::QueueDialogScript([&](HWND dialog) {
    named = Look(dialog);
    Press(dialog, B::kAcceptId);
    ran = true;
  });
  ViewerAsksToFix(board, 1, "RES", [&] { return ran; });
  EXPECT_EQ(named.title, "Footprint Problem");
  EXPECT_EQ(named.lead, "This package doesn't have a footprint");
  EXPECT_EQ(named.components, (Lines{"R1"}));
  EXPECT_TRUE(named.accept);
  EXPECT_EQ(TakeBoxes(), (Lines{"All footprint problems have been resolved."}));
  auto* r1 = dynamic_cast<PCBComponent*>(DesignOf(board)->FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r1->GetFootprint(), nullptr);
  EXPECT_STREQ(r1->GetFootprint()->GetFootprintName(), "RES");
  // Nothing more was asked of the viewer: a second record would have come
  // by now, as the first did.
  EXPECT_EQ(Located(2, 1000).size(), 1u);
  // A problem already fixed is said so, without a dialog.
  ran = false;
  td::ClearMessageBoxLog();
  ViewerAsksToFix(board, 1, "RES", [] { return !td::MessageBoxLog().empty(); });
  EXPECT_FALSE(ran);
  EXPECT_EQ(TakeBoxes(), (Lines{"This footprint problem has already been fixed."}));
}

// Kinds 2 (R1's footprint R0805 synthesized) and 3 (R3 without footprint,
// synthesized) open their dialogs without Accept. Create records a new
// footprint name and ends the dialog; Create again for the same problem
// asks whether to replace the name entered first (Cancel keeps the dialog
// open, and Next then asks the viewer for the next message).
TEST_F(FixFootprintRoad, EachSynthesizedKindOpensAndCreateTwiceAsksToReplace) {
  dir_.write("work/synth.tza", BoardWith("s", "NONE", "cs"));
  const std::string board = dir_.win("work/synth.tza");
  const std::string library = dir_.win("work/made.flb");
  Start({board});

  bool ran = false;
  Shown synthesized;
  td::QueueDialogScript([&](HWND dialog) {
    synthesized = Look(dialog);
    Press(dialog, B::kCreateId);
  });
  td::QueueDialogScript([&](HWND names) {
    SetDlgItemText(names, NewFootprintDialog::kNameId, "R0805X");
    SetDlgItemText(names, NewFootprintDialog::kLibraryId, library.c_str());
    Press(names, IDOK);
    ran = true;
  });
  ViewerAsksToFix(board, 2, "R0805", [&] { return ran; });
  EXPECT_EQ(synthesized.title, "Footprint Problem");
  EXPECT_EQ(synthesized.lead, "This footprint could not be found and was synthesized");
  EXPECT_EQ(synthesized.package, "R0805");
  EXPECT_EQ(synthesized.components, (Lines{"R1"}));
  EXPECT_FALSE(synthesized.accept);
  EXPECT_EQ(TakeBoxes(), Lines{});
  PCBDesign* design = DesignOf(board);
  ASSERT_NE(design, nullptr);
  ASSERT_NE(design->PendingNewFootprintName(2, "R0805"), nullptr);
  EXPECT_STREQ(design->PendingNewFootprintName(2, "R0805"), "R0805X");

  ran = false;
  td::QueueMessageBoxAnswer(IDCANCEL);
  td::QueueDialogScript([&](HWND dialog) { Press(dialog, B::kCreateId); });
  td::QueueDialogScript([&](HWND dialog) {
    Press(dialog, B::kNextId);
    ran = true;
  });
  ViewerAsksToFix(board, 2, "R0805", [&] { return ran; });
  EXPECT_EQ(TakeBoxes(), (Lines{"There already is a new footprint name 'R0805X' entered for this error.\n"
                                "Do you want to replace it?"}));
  EXPECT_STREQ(design->PendingNewFootprintName(2, "R0805"), "R0805X");
  EXPECT_EQ(Located(1).size(), 1u);

  ran = false;
  Shown none;
  td::QueueDialogScript([&](HWND dialog) {
    none = Look(dialog);
    Press(dialog, IDCANCEL);
    ran = true;
  });
  ViewerAsksToFix(board, 3, "RES", [&] { return ran; });
  EXPECT_EQ(none.title, "Footprint Problem");
  EXPECT_EQ(none.lead, "This package doesn't have a footprint and none of its name exists: one was synthesized");
  EXPECT_EQ(none.package, "RES");
  EXPECT_EQ(none.components, (Lines{"R3"}));
  EXPECT_FALSE(none.accept);
  // Close asks nothing of the viewer.
  EXPECT_EQ(Located(2, 1000).size(), 1u);
}
