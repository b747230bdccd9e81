// Compare to Netlist on examples/boards/tiny.tza (R1 and R2, nets GND and
// NET_0003) against netlists written by hand from that file: in step, the
// dialog without differences and "No differences found."; the automatic
// mode without differences shows nothing and takes the netlist's level;
// R2 renamed R7 in the netlist is offered forward and, accepted, applied
// with its report; an unnamed board says there is no log; a netlist chosen
// from the menu under another name asks, and No keeps the design's name.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/tools/compare_netlist_command.h"
#include "board/dialogs/netlist_compare_dialog.h"
#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/suite_links.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/changeorders/eco_item.h"
#include "schematic/dialogs/eco_list_dialog.h"

namespace compare_netlist_command_test {

namespace td = kstv::testdriver;

// The window: its status texts, and the dialogs it was asked for with
// scripted answers.
class Window : public PCBToolHost, public CCommandDialogs {
 public:
  void SetStatusText(const char* text) override { status.emplace_back(text != nullptr ? text : ""); }
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}

  int RunDialog(const char* templateName, CDialogRecord* record) override {
    opened.emplace_back(templateName != nullptr ? templateName : "");
    if (auto* compare = dynamic_cast<PCBNetlistCompareRecord*>(record)) {
      forwardPending = compare->forwardPending;
      backwardPending = compare->backwardPending;
      int answer = direction;
      if (!directions.empty()) {
        answer = directions.front();
        directions.erase(directions.begin());
      }
      compare->direction = answer;
      return answer == 2 ? IDCANCEL : IDOK;
    }
    if (auto* review = dynamic_cast<CEcoListRun*>(record)) {
      reviewCaption = review->setup.captionId;
      reviewed.push_back(review->records);
      if (cancelReview) {
        review->choice = CEcoListDlg::kChoiceCancel;
        return IDCANCEL;
      }
      review->choice = unselected.empty() ? CEcoListDlg::kChoiceApplyNone : CEcoListDlg::kChoiceApply;
      review->unselected = unselected;
      return IDOK;
    }
    if (auto* file = dynamic_cast<CFileChoiceRecord*>(record)) {
      fileKind = file->kind;
      fileTitle = file->titleId;
      if (chosen.empty()) return IDCANCEL;
      file->path = chosen;
      return IDOK;
    }
    return IDCANCEL;
  }

  std::vector<std::string> status;
  std::vector<std::string> opened;
  // The comparison dialog's answer: 1 forward, 0 backward, 2 Close
  // (directions first, one a dialog, while there are).
  int direction = 2;
  std::vector<int> directions;
  // The review's lines left unselected (none: Apply takes every record),
  // and the records each review showed.
  std::vector<std::size_t> unselected;
  bool cancelReview = false;
  std::vector<std::vector<CEcoListRecord>> reviewed;
  bool forwardPending = false;
  bool backwardPending = false;
  UINT reviewCaption = 0;
  std::string chosen;
  int fileKind = 0;
  int fileTitle = 0;
};

// tiny.tza's parts and nets as a schematic netlist (refdes of the second
// part and the netlist's stamp given).
std::string Netlist(const char* second, int stamp) {
  std::ostringstream text;
  text << "*Trazelon Netlist Version 8.0: Format 1.0\n*timestamp: netlist " << stamp << "\n"
       << "*component RES R0805 R1\n*component RES R0805 " << second << "\n"
       << "*net GND\n+ R1.1\n+ " << second << ".1\n*net NET_0003\n+ R1.2\n+ " << second << ".2\n*End\n";
  return text.str();
}

class CompareNetlistCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/tiny.tza", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    dir.write("b.tza", text.str());
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    {
      CManagedFile board(CPathName(dir.win("b.tza").c_str()), "rb");
      ASSERT_EQ(design.ReadBoardFile(&ctx, &board), 0);
    }
    design.SetName(dir.win("b.tza").c_str());
    design.GetBoardFileState().netlistPath = dir.win("b.nlf");
    canvas = std::make_unique<PCBWindowCanvas>(&design, &window);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    m_previous = PCBEnvironment::SetCurrent(&design.GetEnvironment());
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
  }
  void TearDown() override { PCBEnvironment::SetCurrent(m_previous); }

  void Run(const char* path, int mode) {
    PCBCompareNetlistCommand command(canvas.get(), path, mode);
    command.RunState();
  }
  // Whether the board as saved places a part of that reference.
  bool HasPart(const char* refdes) {
    {
      CManagedFile out(CPathName(dir.win("saved.tza").c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    return dir.read("saved.tza").find(std::string("*component RES R0805 ") + refdes + " ") != std::string::npos;
  }
  std::string LastStatus() const { return window.status.empty() ? "" : window.status.back(); }

  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBItemContext ctx;
  Window window;
  std::unique_ptr<PCBWindowCanvas> canvas;

 private:
  PCBEnvironment* m_previous = nullptr;
};

// In step: mode 0 shows "DLGCOMPARE_SAME" and, closed, ends with "No
// differences found.", the netlist's level taken; mode 1 shows nothing and
// takes the level as well. Each rewrites the layout netlist beside the
// board (an old one there before is gone).
TEST_F(CompareNetlistCommand, InStepTheComparisonSaysSoAndTakesTheNetlistsLevel) {
  struct Case {
    int mode;
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {{PCB_COMPARE_INTERACTIVE, {"DLGCOMPARE_SAME"}}, {PCB_COMPARE_AUTOMATIC, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    design.GetEnvironment().GetEcoLink().GetCommitted().SetNetlistTime(0);
    dir.write("b.nlf", Netlist("R2", 1000));
    dir.write("b.bnl", "old\n");
    window.opened.clear();
    Run(dir.win("b.nlf").c_str(), c.mode);
    EXPECT_EQ(window.opened, c.dialogs);
    EXPECT_EQ(LastStatus(), "No differences found.");
    EXPECT_EQ(design.GetEnvironment().GetEcoLink().InForceNetlistTime(), 1000);
    const std::string layout = dir.read("b.bnl");
    EXPECT_NE(layout, "old\n");
    EXPECT_NE(layout.find("R2"), std::string::npos);
    EXPECT_TRUE(HasPart("R2"));
  }
}

// R2 renamed R7 in a newer netlist: forward pending only, so the dialog
// has its forward verdict; Preview, Apply: the board's part is R7, the
// report beside the board begins with its title, and the board holds the
// netlist's level.
TEST_F(CompareNetlistCommand, ARenameInTheNetlistIsAppliedForwardWithItsReport) {
  dir.write("b.nlf", Netlist("R7", 2000));
  window.direction = 1;
  Run(dir.win("b.nlf").c_str(), PCB_COMPARE_INTERACTIVE);
  ASSERT_GE(window.opened.size(), 2u);
  EXPECT_EQ(window.opened[0], "DLGCOMPARE");
  EXPECT_TRUE(window.forwardPending);
  EXPECT_FALSE(window.backwardPending);
  EXPECT_EQ(window.opened[1], "DLGECOLIST_PCB");
  EXPECT_EQ(window.reviewCaption, 31286u);
  EXPECT_TRUE(HasPart("R7"));
  EXPECT_FALSE(HasPart("R2"));
  EXPECT_EQ(dir.read("b.flg").rfind("*Kestrava Forward ECO Report", 0), 0u);
  EXPECT_EQ(design.GetEnvironment().GetEcoLink().GetCommitted().GetNetlistTime(), 2000);
}

// The preview cancelled: the comparison comes back with the same
// difference (not in step), and closing it applies nothing and leaves the
// board's level where it was.
TEST_F(CompareNetlistCommand, ACancelledPreviewKeepsTheDifferences) {
  design.GetEnvironment().GetEcoLink().GetCommitted().SetNetlistTime(1000);
  dir.write("b.nlf", Netlist("R7", 2000));
  window.directions = {1, 1, 2};
  window.cancelReview = true;
  Run(dir.win("b.nlf").c_str(), PCB_COMPARE_INTERACTIVE);
  EXPECT_EQ(window.opened,
            (std::vector<std::string>{"DLGCOMPARE", "DLGECOLIST_PCB", "DLGCOMPARE", "DLGECOLIST_PCB", "DLGCOMPARE"}));
  ASSERT_EQ(window.reviewed.size(), 2u);
  EXPECT_EQ(window.reviewed[1].size(), window.reviewed[0].size());
  EXPECT_TRUE(window.forwardPending);
  EXPECT_NE(LastStatus(), "No differences found.");
  EXPECT_EQ(design.GetEnvironment().GetEcoLink().InForceNetlistTime(), 1000);
  EXPECT_TRUE(HasPart("R2"));
  EXPECT_FALSE(HasPart("R7"));
}

// In step with a netlist that is not the one beside the board (here the
// design's own netlist name, given as the path): closed, the board's
// applied level stays; the one beside the board takes its level.
TEST_F(CompareNetlistCommand, OnlyTheNetlistBesideTheBoardIsTakenAsApplied) {
  struct Case {
    const char* file;
    int appliedAfter;
  };
  const Case cases[] = {{"elsewhere.nlf", 500}, {"b.nlf", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    design.GetEnvironment().GetEcoLink().GetCommitted().SetNetlistTime(500);
    design.GetBoardFileState().netlistPath = dir.win(c.file);
    dir.write(c.file, Netlist("R2", 1000));
    window.opened.clear();
    Run(dir.win(c.file).c_str(), PCB_COMPARE_INTERACTIVE);
    EXPECT_EQ(window.opened, std::vector<std::string>{"DLGCOMPARE_SAME"});
    EXPECT_EQ(LastStatus(), "No differences found.");
    EXPECT_EQ(design.GetEnvironment().GetEcoLink().InForceNetlistTime(), c.appliedAfter);
  }
}

// An unnamed board: 10744 and no dialog, no layout netlist.
TEST_F(CompareNetlistCommand, AnUnnamedBoardSaysThereIsNoLog) {
  design.SetName("");
  Run(nullptr, PCB_COMPARE_INTERACTIVE);
  EXPECT_TRUE(window.opened.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Error:  No forward ECO log exists."), std::string::npos);
}

// From the menu: the netlist files' dialog (kind 13, "Load Netlist For
// Comparison"); a file of another name asks whether it becomes the
// design's netlist: No keeps the design's name, Yes takes the file's.
// Cancel in the file dialog compares nothing.
TEST_F(CompareNetlistCommand, ANetlistOfAnotherNameIsAskedForAndNoKeepsTheDesignsName) {
  dir.write("other.nlf", Netlist("R2", 1000));
  const std::string own = design.GetBoardFileState().netlistPath;
  struct Case {
    int answer;
    std::string name;
  };
  const Case cases[] = {{MSGBOX_NO, own}, {MSGBOX_YES, dir.win("other.nlf")}};
  for (const Case& c : cases) {
    design.GetBoardFileState().netlistPath = own;
    window.chosen = dir.win("other.nlf");
    window.opened.clear();
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(c.answer);
    Run(nullptr, PCB_COMPARE_INTERACTIVE);
    EXPECT_EQ(window.fileKind, 13);
    EXPECT_EQ(window.fileTitle, 32249);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("Netlist name is different from original.  Use \n\tother.nlf\nas the"),
              std::string::npos)
        << td::MessageBoxLog()[0];
    EXPECT_EQ(design.GetBoardFileState().netlistPath, c.name);
    // The chosen file was compared: it is in step with the board.
    EXPECT_EQ(window.opened.back(), "DLGCOMPARE_SAME");
  }
  window.chosen.clear();
  window.opened.clear();
  dir.write("b.bnl", "old\n");
  Run(nullptr, PCB_COMPARE_INTERACTIVE);
  EXPECT_EQ(window.opened, std::vector<std::string>{"FILECHOICE"});
  EXPECT_EQ(dir.read("b.bnl"), "old\n");
}

// The automatic mode (the design's change check) shows the dialog only
// when the netlist is ahead of the board and differs from it; in step it
// takes the netlist's level as applied even when that level is below the
// board's (nothing pending). Nothing is applied without the dialog.
TEST_F(CompareNetlistCommand, TheAutomaticModeAsksOnlyWhenTheNetlistIsAheadAndDifferent) {
  struct Case {
    const char* second;  // the netlist's second part (the board's is R2)
    int stamp;           // the netlist's level
    int applied;         // the board's applied level before
    std::vector<std::string> dialogs;
    int appliedAfter;
  };
  const Case cases[] = {
      {"R2", 1000, 1500, {}, 1000},
      {"R7", 1000, 1500, {}, 1500},
      {"R7", 2000, 1500, {"DLGCOMPARE"}, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.second) + " " + std::to_string(c.stamp));
    design.GetEnvironment().GetEcoLink().GetCommitted().SetNetlistTime(c.applied);
    dir.write("b.nlf", Netlist(c.second, c.stamp));
    window.opened.clear();
    window.direction = 2;
    Run(dir.win("b.nlf").c_str(), PCB_COMPARE_AUTOMATIC);
    EXPECT_EQ(window.opened, c.dialogs);
    EXPECT_EQ(design.GetEnvironment().GetEcoLink().InForceNetlistTime(), c.appliedAfter);
    EXPECT_TRUE(HasPart("R2"));
    EXPECT_FALSE(HasPart("R7"));
  }
}

// The schematic editor's link: what it was asked to send.
class KeptBackannotation : public PCBSuiteServices {
 public:
  KeptBackannotation() : m_previous(GetSuiteServices()) { SetSuiteServices(this); }
  ~KeptBackannotation() override { SetSuiteServices(m_previous); }
  int RunSchematicEditor(const char*) override { return 0; }
  int SendCheckNetlists(const char*) override { return 0; }
  int SendBackannotate(const char* design, const char* program, const char* file) override {
    sent.push_back(std::string(design) + " " + program + " " + file);
    return 0;
  }
  int SendClearSelection(const char*, int) override { return 0; }
  int AddToSelection(const char*, int) override { return 0; }
  int EditFootprint(const char*, const char*) override { return -1; }
  int StartSuiteProgram(const char*, int, unsigned) override { return 0; }
  int IsSuiteProgramRunning(int) override { return 0; }
  std::vector<std::string> sent;

 private:
  PCBSuiteServices* m_previous;
};

// Back annotation only: no dialog and no preview; the board's R2, which
// the netlist calls R7 (same footprint, same pins), goes to the schematic
// as a rename from R7 to R2 in the backward change-order file beside the
// board, and the schematic editor is asked to read that file. The board
// is not changed.
TEST_F(CompareNetlistCommand, BackAnnotationOnlySendsTheBoardsNamesToTheSchematic) {
  KeptBackannotation suite;
  design.GetEnvironment().GetEcoLink().GetCommitted().SetNetlistTime(1000);
  dir.write("b.nlf", Netlist("R7", 1000));
  Run(dir.win("b.nlf").c_str(), PCB_COMPARE_BACKWARD_ONLY);
  EXPECT_TRUE(window.opened.empty());
  const std::string changes = dir.read("b.bco");
  EXPECT_NE(changes.find("*refrename"), std::string::npos) << changes;
  EXPECT_NE(changes.find("R7 R2"), std::string::npos) << changes;
  ASSERT_EQ(suite.sent.size(), 1u);
  EXPECT_NE(suite.sent[0].find(dir.win("b.bco")), std::string::npos) << suite.sent[0];
  EXPECT_TRUE(HasPart("R2"));
}

// A comparison that warns (the netlist's R8 and R9, renamed from the
// board's R1 and R2, have two nets X and Y on the same pins, so the
// board's GND matches either) asks at the end whether to view its
// warnings; Cancel leaves it there.
TEST_F(CompareNetlistCommand, WarningsOfTheComparisonAreOfferedForViewing) {
  design.GetEnvironment().GetEcoLink().GetCommitted().SetNetlistTime(1000);
  dir.write("b.nlf",
            "*Trazelon Netlist Version 8.0: Format 1.0\n*timestamp: netlist 1000\n"
            "*component RES R0805 R8\n*component RES R0805 R9\n"
            "*net X\n+ R8.1\n+ R9.1\n*net Y\n+ R8.1\n+ R9.1\n*net NET_0003\n+ R8.2\n+ R9.2\n*End\n");
  td::QueueMessageBoxAnswer(MSGBOX_CANCEL);
  Run(dir.win("b.nlf").c_str(), PCB_COMPARE_INTERACTIVE);
  EXPECT_EQ(window.opened, std::vector<std::string>{"DLGCOMPARE"});
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Warnings were generated.  View them?"), std::string::npos)
      << td::MessageBoxLog()[0];
}

// A record left out in the review is still a difference: the report
// says it was not applied, and the comparison runs again with the
// design's netlist (its dialog closed here). The board keeps R2.
TEST_F(CompareNetlistCommand, ARecordLeftOutInTheReviewIsComparedAgain) {
  dir.write("b.nlf", Netlist("R7", 2000));
  window.directions = {1, 2};
  window.unselected = {1};
  Run(dir.win("b.nlf").c_str(), PCB_COMPARE_INTERACTIVE);
  EXPECT_EQ(window.opened, (std::vector<std::string>{"DLGCOMPARE", "DLGECOLIST_PCB", "DLGCOMPARE"}));
  ASSERT_EQ(window.reviewed.size(), 1u);
  ASSERT_GE(window.reviewed[0].size(), 2u);
  EXPECT_EQ(window.reviewed[0][1].kind, kEcoRefRename);
  EXPECT_TRUE(HasPart("R2"));
  EXPECT_FALSE(HasPart("R7"));
  EXPECT_EQ(dir.read("b.flg").rfind("*Kestrava Forward ECO Report", 0), 0u);
}

}  // namespace compare_netlist_command_test
