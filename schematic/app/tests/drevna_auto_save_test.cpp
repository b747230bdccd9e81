// The auto-save clock of the running program and the offer of a recovery
// copy when a design is opened. The minute ticks are driven by handing the
// auto-save window its timer message directly, so nothing waits on a clock.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/auto_save_window.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_auto_save_test {

namespace td = kstv::testdriver;

constexpr char kLaterAutosave[] = "An autosave file with a later date exists.Replace existing file?    ";

class DrevnaAutoSave : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini",
               "[Tornvik]\nAUTOSAVE=3\n[KESTRAVA]\nBACKUP=" + dir_.win("backup") + "\n");
    dir_.write("backup/keep", "");
    demo_ = drevna_program::ExampleDesignText("demo.sch");
    threePages_ = drevna_program::ExampleDesignText("three_pages.sch");
    ASSERT_FALSE(demo_.empty());
    ASSERT_FALSE(threePages_.empty());
    dir_.write("work/demo.sch", demo_);
    dir_.write("work/three_pages.sch", threePages_);
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    app_ = nullptr;
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  bool Start(const std::vector<std::string>& files = {}) {
    bool started = false;
    std::vector<std::string> words{"/i", dir_.win("windows/kstv.ini")};
    words.insert(words.end(), files.begin(), files.end());
    app_ = drevna_program::StartProgram(words, &started);
    return started;
  }
  CTimerWindow* Timer() const {
    return app_ && app_->mainFrame ? dynamic_cast<CTimerWindow*>(app_->mainFrame->m_autoSaveWindow) : nullptr;
  }
  // One minute as the window system would report it.
  void Tick() { SendMessage(Timer()->hwnd, WM_TIMER, CTimerWindow::kTimerId, 0); }
  CSchematic* Design(const std::string& rel) {
    return GetSchematicList()->FindByName(dir_.win(rel).c_str(), nullptr);
  }
  std::string Read(const std::string& rel) {
    std::ifstream in(dir_.host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& rel) { return PathIsFile(dir_.win(rel).c_str()) == 1; }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  std::string demo_, threePages_;
};

TEST_F(DrevnaAutoSave, TheMainFrameStartsItsWindowWithTheIntervalOfTheIniFile) {
  ASSERT_TRUE(Start());
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->GetInterval(), 3);
  EXPECT_EQ(Timer()->GetTimerId(), CTimerWindow::kTimerId);
  EXPECT_EQ(app_->GetAutoSaveInterval(), 3);
  // Another timer's message is not the auto-save's.
  EXPECT_EQ(Timer()->OnTimer(7), -1);
  EXPECT_EQ(Timer()->GetTickCount(), 0);
}

TEST_F(DrevnaAutoSave, EveryThirdTickWritesTheRecoveryCopyOfTheChangedDesignOnly) {
  ASSERT_TRUE(Start({dir_.win("work/demo.sch")}));
  ASSERT_NE(app_->OpenFileInSchematicWindow(dir_.win("work/three_pages.sch").c_str(), nullptr), nullptr);
  td::RunUntilIdle();
  CSchematic* changed = Design("work/demo.sch");
  CSchematic* unchanged = Design("work/three_pages.sch");
  ASSERT_NE(changed, nullptr);
  ASSERT_NE(unchanged, nullptr);
  changed->MarkNeedsSave();

  Tick();
  Tick();
  EXPECT_FALSE(Exists("work/demo.scv"));
  Tick();  // the third minute
  ASSERT_TRUE(Exists("work/demo.scv"));
  EXPECT_FALSE(Exists("work/three_pages.scv"));
  // The design file itself is untouched and the design still waits for a
  // real save.
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_TRUE(changed->NeedsSave());
  EXPECT_FALSE(unchanged->NeedsSave());
  // The copy is the whole design: opened as a design of its own it has
  // the pages of demo.sch.
  dir_.write("work/copy.sch", Read("work/demo.scv"));
  ASSERT_NE(app_->OpenFileInSchematicWindow(dir_.win("work/copy.sch").c_str(), nullptr), nullptr);
  td::RunUntilIdle();
  ASSERT_NE(Design("work/copy.sch"), nullptr);
  EXPECT_EQ(Design("work/copy.sch")->GetPageCount(), changed->GetPageCount());

  // The next copy comes three ticks later, not before.
  ASSERT_EQ(PathDeleteFile(dir_.win("work/demo.scv").c_str()), 0);
  changed->MarkNeedsSave();
  Tick();
  Tick();
  EXPECT_FALSE(Exists("work/demo.scv"));
  Tick();
  EXPECT_TRUE(Exists("work/demo.scv"));
}

TEST_F(DrevnaAutoSave, IntervalZeroStopsTheTimerAndNoFurtherCopyIsWritten) {
  ASSERT_TRUE(Start({dir_.win("work/demo.sch")}));
  CSchematic* design = Design("work/demo.sch");
  ASSERT_NE(design, nullptr);
  design->MarkNeedsSave();
  Tick();
  EXPECT_EQ(app_->SetAutoSave(0), 0);
  EXPECT_EQ(app_->GetAutoSaveInterval(), 0);
  EXPECT_EQ(Timer()->GetTimerId(), 0u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Timer()->OnTimer(CTimerWindow::kTimerId), -1);
  EXPECT_FALSE(Exists("work/demo.scv"));
  // Started again, the count begins anew.
  EXPECT_EQ(app_->SetAutoSave(1), 0);
  Tick();
  EXPECT_TRUE(Exists("work/demo.scv"));
}

// The recovery copy is three_pages.sch's text, so which file the design
// ends up with is plain from its bytes.
class DrevnaRecovery : public DrevnaAutoSave {
 protected:
  void PutNewerCopy() {
    dir_.write("work/demo.scv", threePages_);
    const long now = PathGetFileTime(dir_.win("work/demo.scv").c_str(), 1);
    ASSERT_EQ(PathSetFileTime(dir_.win("work/demo.sch").c_str(), 1, now - 600), 0);
  }
  CDocument* Open(const std::string& rel) {
    CDocument* doc = app_->OpenFileInSchematicWindow(dir_.win(rel).c_str(), nullptr);
    td::RunUntilIdle();
    return doc;
  }
};

TEST_F(DrevnaRecovery, YesBacksTheDesignUpAndTakesTheNewerCopy) {
  PutNewerCopy();
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDYES);
  Open("work/demo.sch");
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().front(), dir_.win("work/demo.sch") + "|" + kLaterAutosave);
  EXPECT_EQ(Read("work/demo.sch"), threePages_);
  EXPECT_EQ(Read("backup/demo.sch"), demo_);
  EXPECT_FALSE(Exists("work/demo.scv"));
  CSchematic* design = Design("work/demo.sch");
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->GetPageCount(), 3);
}

TEST_F(DrevnaRecovery, NoKeepsTheDesignFileAndDropsTheCopy) {
  PutNewerCopy();
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDNO);
  Open("work/demo.sch");
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_FALSE(Exists("work/demo.scv"));
  EXPECT_FALSE(Exists("backup/demo.sch"));
  EXPECT_NE(Design("work/demo.sch"), nullptr);
}

TEST_F(DrevnaRecovery, CancelStopsTheOpeningAndLeavesBothFiles) {
  PutNewerCopy();
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDCANCEL);
  Open("work/demo.sch");
  EXPECT_EQ(Design("work/demo.sch"), nullptr);
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), threePages_);
}

TEST_F(DrevnaRecovery, ACopyThatCannotBeOpenedIsReportedAndTheDesignStaysAsItWas) {
  PutNewerCopy();
  ASSERT_TRUE(SetFileAttributes(dir_.win("work/demo.scv").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDYES);
  Open("work/demo.sch");
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[1].find("Cannot open file: " + dir_.win("work/demo.scv")), std::string::npos)
      << td::MessageBoxLog()[1];
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), threePages_);
  // The opening stopped.
  EXPECT_EQ(Design("work/demo.sch"), nullptr);
}

TEST_F(DrevnaRecovery, AnOlderCopyIsIgnoredAndLeftOnDisk) {
  dir_.write("work/demo.scv", threePages_);
  const long now = PathGetFileTime(dir_.win("work/demo.sch").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(dir_.win("work/demo.scv").c_str(), 1, now - 600), 0);
  ASSERT_TRUE(Start());
  Open("work/demo.sch");
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), threePages_);
}

TEST_F(DrevnaRecovery, ACopyWithoutItsDesignBecomesTheDesignWithoutABackup) {
  ASSERT_EQ(PathDeleteFile(dir_.win("work/demo.sch").c_str()), 0);
  dir_.write("work/demo.scv", threePages_);
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDYES);
  Open("work/demo.sch");
  EXPECT_EQ(Read("work/demo.sch"), threePages_);
  EXPECT_FALSE(Exists("backup/demo.sch"));
  EXPECT_FALSE(Exists("work/demo.scv"));
}

// A library and its package library with newer recovery copies, offered
// together (the window's own check; the libraries are not open).
TEST_F(DrevnaRecovery, NewerLibraryCopiesAreOfferedTogetherYesTakesBothAndNoDropsBoth) {
  ASSERT_TRUE(Start({dir_.win("work/demo.sch")}));
  CEditWindow* window = app_->GetActiveSchematicView()->GetEditWindow();
  ASSERT_NE(window, nullptr);
  const std::string symbols = dir_.win("work/parts.slb"), packages = dir_.win("work/parts.plb");
  auto put = [&]() {
    dir_.write("work/parts.slb", "old symbols\n");
    dir_.write("work/parts.plb", "old packages\n");
    dir_.write("work/parts.slv", "new symbols\n");
    dir_.write("work/parts.plv", "new packages\n");
    const long now = PathGetFileTime(dir_.win("work/parts.slv").c_str(), 1);
    ASSERT_EQ(PathSetFileTime(symbols.c_str(), 1, now - 600), 0);
    ASSERT_EQ(PathSetFileTime(packages.c_str(), 1, now - 600), 0);
  };
  put();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(window->CheckLibraryAutosave(symbols.c_str(), ".slv", packages.c_str(), ".plv"), 0);
  // One question, with the symbol library as its caption.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], symbols + "|" + kLaterAutosave);
  EXPECT_EQ(Read("work/parts.slb"), "new symbols\n");
  EXPECT_EQ(Read("work/parts.plb"), "new packages\n");
  EXPECT_FALSE(Exists("work/parts.slv"));
  EXPECT_FALSE(Exists("work/parts.plv"));
  EXPECT_EQ(Read("backup/parts.slb"), "old symbols\n");

  put();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(window->CheckLibraryAutosave(symbols.c_str(), ".slv", packages.c_str(), ".plv"), 0);
  EXPECT_EQ(Read("work/parts.slb"), "old symbols\n");
  EXPECT_FALSE(Exists("work/parts.slv"));
  EXPECT_FALSE(Exists("work/parts.plv"));

  put();
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(window->CheckLibraryAutosave(symbols.c_str(), ".slv", packages.c_str(), ".plv"), 1);
  EXPECT_TRUE(Exists("work/parts.slv"));
}

}  // namespace drevna_auto_save_test
}  // namespace
