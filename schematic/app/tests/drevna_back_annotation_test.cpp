// Back annotation in the running program: the "BackAnnotate" text the
// program receives (as the layout flow posts it to itself) goes through
// the application's back annotation to the job of the tool's format. The
// demo design gets a cross reference written here; the expected record is
// worked out by hand: the Tango line renames U1 (path 1;23:, whose PKGREF
// the demo design already holds) to U10.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tests/occurrence_fixtures.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"
#include "schematic/sheets/part_instance.h"

namespace {
namespace drevna_back_annotation_test {

class DrevnaBackAnnotation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    dir.write("windows/kstv.ini", "[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nTANGO=EXT:.net ECOEXT:.was\n");
    dir.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    dir.write("work/local.slb", drevna_program::ExampleDesignText("local.slb"));
    dir.write("work/demo.xrf", "1;23:\tU1:A\t7400\tDIP14\n");
  }
  void TearDown() override {
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  kstv::testing::TestDir dir;
};

// The board editor names the design by its board file or its netlist: the
// schematic of the same name takes the changes as well.
TEST_F(DrevnaBackAnnotation, AReceivedBackAnnotateRunsTheJobOfTheToolsFormat) {
  for (const char* named : {"work/demo.sch", "work/demo.tza", "work/demo.nlf"}) {
    SCOPED_TRACE(named);
    dir.write("work/demo.xrf", "1;23:\tU1:A\t7400\tDIP14\n");
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), "demo.sch"}, &started);
    ASSERT_TRUE(started);
    CLaunchTools* tools = app->GetContents()->ipcClient;
    ASSERT_NE(tools, nullptr);
    dir.write("work/demo.was", "U1 U10\n");
    const std::string text = "BackAnnotate \"" + dir.win(named) + "\" TANGO \"" + dir.win("work/demo.was") + "\"";
    std::vector<unsigned char> bytes(kIpcHeaderSize + 600, 0);
    IpcSlot slot(bytes.data());
    slot.SetSender(static_cast<DWORD>(IpcOwnId()));
    slot.SetText(text.c_str());
    EXPECT_EQ(tools->Dispatch(kIpcCmdAppText, slot), 0);
    kstv::testdriver::RunUntilIdle();
    CSchematic* design = GetSchematicList()->FindByFileName(dir.win("work/demo.sch").c_str());
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(OccurrenceRecords(design->targets), std::vector<std::string>{"1;23: PKGREF=U10"});
    EXPECT_EQ(dir.read("work/demo.xrf"), "1;23:\tU10:A\t7400\tDIP14\n");
    drevna_program::StopProgram(app);
  }
}

// Opening a design whose board editor change orders hold a record not yet
// taken over applies it: the preview (answered OK) renames U1 to U10
// through the cross reference, as the Tango case above works out, and the
// run's log goes to the text editor. A board editor row that cannot name
// the change-order file is warned of instead, and nothing is applied. A
// suite with no board editor row at all opens the design without a word
// and applies nothing.
TEST_F(DrevnaBackAnnotation, OpeningADesignAppliesItsPendingChangeOrders) {
  dir.write("work/editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + dir.host("work/editor.txt") + "\"\n");
  chmod(dir.host("work/editor.sh").c_str(), 0755);
  // The demo design holds the record "1;23: PKGREF=U1" itself.
  struct Case {
    const char* row;
    std::vector<std::string> records;
    std::string xrf;
    std::string box;  // a part of the one message box expected; empty: none
    bool applied;     // the preview ran and the log was shown
  } cases[] = {
      {"TRAZELON=EXT:.pcb ECOEXT:.bco", {"1;23: PKGREF=U10"}, "1;23:\tU10:A\t7400\tDIP14\n", "", true},
      {"TRAZELON=EXT:.pcb", {"1;23: PKGREF=U1"}, "1;23:\tU1:A\t7400\tDIP14\n", "Undefined layout format chosen: TRAZELON",
       false},
      {"TANGO=EXT:.net ECOEXT:.was", {"1;23: PKGREF=U1"}, "1;23:\tU1:A\t7400\tDIP14\n", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    DesktopReset();
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::ClearDialogScripts();
    dir.write("windows/kstv.ini", std::string("[KESTRAVA]\nINKVARETCMD=") + dir.win("work/editor.sh") +
                                      "\n[INTERFACES]\n" + c.row + "\n");
    dir.write("work/demo.xrf", "1;23:\tU1:A\t7400\tDIP14\n");
    dir.write("work/demo.bco", "*Kestrava backwardECO\n*refrename 1\nU1 U10\n");
    std::remove(dir.host("work/editor.txt").c_str());
    std::remove(dir.host("work/demo.blg").c_str());
    bool previewed = false;
    kstv::testdriver::QueueDialogScript([&](HWND h) {
      previewed = true;
      SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), dir.win("work/demo.sch")}, &started);
    ASSERT_TRUE(started);
    CSchematic* design = GetSchematicList()->FindByFileName(dir.win("work/demo.sch").c_str());
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(OccurrenceRecords(design->targets), c.records);
    EXPECT_EQ(dir.read("work/demo.xrf"), c.xrf);
    EXPECT_EQ(previewed, c.applied);
    std::string boxes;
    for (const std::string& box : kstv::testdriver::MessageBoxLog()) boxes += box + "\n";
    if (c.applied) {
      // The script makes the file before printf writes into it: wait for the
      // whole line, not for the name.
      kstv::testdriver::WaitUntil(
          [&] {
            const std::string text = dir.exists("work/editor.txt") ? dir.read("work/editor.txt") : "";
            return !text.empty() && text.back() == '\n';
          },
          20000);
      EXPECT_EQ(dir.exists("work/editor.txt") ? dir.read("work/editor.txt") : "", dir.win("work/demo.blg") + "\n")
          << "the run's log was not shown";
    } else if (c.box.empty()) {
      EXPECT_EQ(boxes, "");
      EXPECT_FALSE(dir.exists("work/demo.blg")) << "nothing was applied";
    } else {
      EXPECT_NE(boxes.find(c.box), std::string::npos) << boxes;
    }
    kstv::testdriver::ClearDialogScripts();
    drevna_program::StopProgram(app);
  }
}

// A back annotation received while the design's page is loaded and shown:
// the part the cross reference names (page 1, part 5 of the demo design)
// shows the new designator at once, and saving the design afterwards
// writes the new value, never the one the page held before. The expected
// record follows from the rename line and the cross reference written
// here, as in the case above.
TEST_F(DrevnaBackAnnotation, ALoadedPageShowsTheBackAnnotatedValueAndASaveKeepsIt) {
  // Part 5 lies on page 1 (the page the window shows), part 11 on page 2
  // (loaded, not shown).
  dir.write("work/demo.xrf", "1;5:\tU1:A\t7400\tDIP14\n2;11:\tU2:A\t7400\tDIP14\n");
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), "demo.sch"}, &started);
  ASSERT_TRUE(started);
  CSchematic* design = GetSchematicList()->FindByFileName(dir.win("work/demo.sch").c_str());
  ASSERT_NE(design, nullptr);
  CSchPage* second = nullptr;
  ASSERT_EQ(design->GetPage(2, &second, 0), 0);
  ASSERT_NE(second, nullptr);
  auto pkgref = [](CSchPage* page, unsigned long id) -> std::string {
    auto* part = dynamic_cast<CPartInstance*>(page->FindObjectById(id));
    CAttribute* a = part && part->GetAttributes() ? FindAttrById(part->GetAttributes(), CAttribute::WK_PKGREF, 0) : nullptr;
    return a && a->GetValue() ? a->GetValue() : "";
  };
  dir.write("work/demo.was", "U1 U10\nU2 U20\n");
  CLaunchTools* tools = app->GetContents()->ipcClient;
  ASSERT_NE(tools, nullptr);
  const std::string text = "BackAnnotate \"" + dir.win("work/demo.sch") + "\" TANGO \"" + dir.win("work/demo.was") + "\"";
  std::vector<unsigned char> bytes(kIpcHeaderSize + 600, 0);
  IpcSlot slot(bytes.data());
  slot.SetSender(static_cast<DWORD>(IpcOwnId()));
  slot.SetText(text.c_str());
  EXPECT_EQ(tools->Dispatch(kIpcCmdAppText, slot), 0);
  kstv::testdriver::RunUntilIdle();
  // The job names the attributes it adds in lower case.
  EXPECT_EQ(OccurrenceRecords(design->targets),
            (std::vector<std::string>{"1;23: PKGREF=U1", "1;5: pkgref=U10", "2;11: pkgref=U20"}));
  // The page the window shows, not one read afresh.
  CPageEditContext* shown = app->GetActiveSchematicView() ? app->GetActiveSchematicView()->GetPageContext() : nullptr;
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->currentPage, nullptr);
  EXPECT_EQ(shown->currentPage->GetPageNumber(), 1);
  EXPECT_EQ(pkgref(shown->currentPage, 5), "U10") << "the shown page shows the new designator";
  // The other loaded page, as the design holds it now (still loaded).
  ASSERT_EQ(design->FindLoadedPage(2, &second), 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pkgref(second, 11), "U20") << "the loaded page shows the new designator";

  // Saved: the design file's records of parts 5 and 11 hold the new
  // values (written under the attribute's well-known name), never U1 or
  // U2 again.
  app->mainFrame->SendMessage(WM_COMMAND, 57603, 0);
  kstv::testdriver::RunUntilIdle();
  const std::string saved = dir.read("work/demo.sch");
  const std::size_t first = saved.find("\nt 1;5: "), other = saved.find("\nt 2;11: ");
  ASSERT_NE(first, std::string::npos) << saved;
  ASSERT_NE(other, std::string::npos) << saved;
  EXPECT_EQ(saved.substr(saved.find('=', first), 5), "=U10\n") << saved;
  EXPECT_EQ(saved.substr(saved.find('=', other), 5), "=U20\n") << saved;
  drevna_program::StopProgram(app);
}


// The untouched start-up window that takes a file in place checks that
// file as File > Open does: with a board editor row that cannot name the
// change-order file, the check's warning comes (the same text as the case
// above).
TEST_F(DrevnaBackAnnotation, AFileOpenedIntoTheStartUpWindowIsCheckedToo) {
  kstv::testdriver::ClearMessageBoxLog();
  dir.write("windows/kstv.ini", "[INTERFACES]\nTRAZELON=EXT:.pcb\n");
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini")}, &started);
  ASSERT_TRUE(started);
  CEditWindow* window = app->GetActiveViewEditWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(app->OpenDesignWindow(nullptr, nullptr, dir.win("work/demo.sch").c_str()), window);
  kstv::testdriver::RunUntilIdle();
  ASSERT_NE(GetSchematicList()->FindByFileName(dir.win("work/demo.sch").c_str()), nullptr);
  std::string boxes;
  for (const std::string& box : kstv::testdriver::MessageBoxLog()) boxes += box + "\n";
  EXPECT_NE(boxes.find("Undefined layout format chosen: TRAZELON"), std::string::npos) << boxes;
  drevna_program::StopProgram(app);
}
}  // namespace drevna_back_annotation_test
}  // namespace
