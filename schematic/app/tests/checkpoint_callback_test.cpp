// The checkpoint dialog's questions to the editor and the command's enable
// rule, over real design files of the program's registry; the recording
// application shell stands in for the documents and windows, its close
// asking the real close question.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "orvath/ravemund/checkpoint_dialog.h"
#include "platform/framework/cmdtarget.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/shell/zovad_setup.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace checkpoint_callback_test {

namespace td = kstv::testdriver;
using kstv::testing::TestDir;

class RecordingCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on != FALSE; }
  bool enabled = false;
};

class Checkpoint : public ::testing::Test {
 protected:
  Checkpoint() : window(kEditWindowSchematicPage, nullptr, nullptr, nullptr) {
    SetSchematicList(&registry);
    td::ClearMessageBoxLog();
    auto* contents = app.GetContents();
    // Opening a file in a new window registers its design; closing the
    // document asks the close question and lets the design go on a yes.
    contents->openInNewWindow = [this](const char* path) -> CEditWindow* {
      CSchematic* design = nullptr;
      if (registry.Open(path, nullptr, nullptr, nullptr, &design, 0) != 0 || !design) return nullptr;
      app.GetContents()->windows[design] = &window;
      return &window;
    };
    contents->closeDocument = [this](CEditWindow*, CSchematic* design) {
      app.GetContents()->windows.erase(design);
      registry.Release(&design, 0);
    };
  }
  ~Checkpoint() override {
    CEditWindow::MakeCurrent(nullptr);
    SetSchematicList(nullptr);
  }
  std::string Design(const char* name) {
    dir.write(std::string("work/") + name, DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
    return dir.win(std::string("work/") + name);
  }
  CSchematic* Opened(const std::string& path) {
    CSchematic* design = nullptr;
    registry.Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0);
    app.GetContents()->windows[design] = &window;
    app.GetContents()->documents.insert(design);
    return design;
  }
  static int Call(const std::string& path, int operation, char* out = nullptr) {
    return CDrevnaApp::CheckpointCallback(path.c_str(), operation, out);
  }

  TestDir dir;
  CDrevnaApp app;
  RecordingControllers controllers;
  CSchematicList registry;
  CEditWindow window;
};

TEST_F(Checkpoint, OpeningActivatesAnOpenDesignOrOpensTheFile) {
  const std::string path = Design("d.sch");
  Opened(path);
  EXPECT_EQ(Call(path, CheckPointHostOpen), 0);
  EXPECT_EQ(app.GetContents()->calls, (std::vector<std::string>{"activate"}));

  const std::string other = Design("e.sch");
  EXPECT_EQ(Call(other, CheckPointHostOpen), 0);
  EXPECT_NE(registry.FindByName(other.c_str(), nullptr), nullptr);
  // A missing file cannot be opened.
  EXPECT_EQ(Call(dir.win("work/missing.sch"), CheckPointHostOpen), 2);
}

TEST_F(Checkpoint, TheStateSaysWhetherTheDesignIsOpenAndChanged) {
  const std::string path = Design("d.sch");
  EXPECT_EQ(Call(path, CheckPointHostState), 0);
  CSchematic* design = Opened(path);
  EXPECT_EQ(Call(path, CheckPointHostState), 1);
  design->MarkNeedsSave();
  EXPECT_EQ(Call(path, CheckPointHostState), 3);
}

TEST_F(Checkpoint, CloseAsksTheCloseQuestionAndStepsUpOneDirectory) {
  const std::string path = Design("d.sch");
  CSchematic* design = Opened(path);
  CPageEditContext context(&window);
  context.shownSchematic = design;
  design->GetPage(1, &context.currentPage, 0);
  design->MarkNeedsSave();
  app.GetContents()->changedContexts[design] = &context;
  auto current = [] { return std::filesystem::weakly_canonical(std::filesystem::current_path()).string(); };
  const std::filesystem::path work = std::filesystem::weakly_canonical(dir.host("work"));
  ASSERT_EQ(current(), work.string());

  // Cancel: the design stays open and the current directory with it.
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Call(path, CheckPointHostClose), 4);
  EXPECT_NE(registry.FindByName(path.c_str(), nullptr), nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(current(), work.string());

  // No: closed without saving, and the current directory is the parent.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Call(path, CheckPointHostClose), 0);
  EXPECT_EQ(registry.FindByName(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(current(), work.parent_path().string());
  // A design that is not open closes at once, one more level up.
  EXPECT_EQ(Call(path, CheckPointHostClose), 0);
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(current(), work.parent_path().parent_path().string());
}

TEST_F(Checkpoint, SaveWritesTheOpenDesign) {
  const std::string path = Design("d.sch");
  EXPECT_EQ(Call(path, CheckPointHostSave), 0);  // not open: nothing to do
  CSchematic* design = Opened(path);
  design->NewPage(2, "Added");
  EXPECT_EQ(Call(path, CheckPointHostSave), 0);
  EXPECT_FALSE(app.DesignHasChanges(design));
  // A save that fails answers 5.
  CSchPage* page = design->NewPage(3, "Later");
  ASSERT_NE(page, nullptr);
  // The design file's place is taken by a directory.
  std::filesystem::remove(dir.host("work/d.sch"));
  std::filesystem::create_directory(dir.host("work/d.sch"));
  EXPECT_EQ(Call(path, CheckPointHostSave), 5);
}

TEST_F(Checkpoint, TheSettingsAndUnknownOperations) {
  dir.write("windows/kstv.ini", "[Kestrava]\r\nINKVARETCMD=inkvaret.exe -n\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  char out[1024] = "untouched";
  EXPECT_EQ(Call("", CheckPointHostTextEditor, out), 0);
  EXPECT_STREQ(out, "inkvaret.exe -n");
  app.GetContents()->iniFile = "C:\\suite\\test.ini";
  EXPECT_EQ(Call("", CheckPointHostSettingsFile, out), 0);
  EXPECT_STREQ(out, "C:\\suite\\test.ini");
  // A null buffer is skipped; operations outside 1 to 6 do nothing.
  EXPECT_EQ(Call("", CheckPointHostTextEditor, nullptr), 0);
  EXPECT_EQ(Call("", CheckPointHostSettingsFile, nullptr), 0);
  for (int operation : {0, 7, -1, 1000}) {
    std::snprintf(out, sizeof out, "untouched");
    EXPECT_EQ(Call("x.sch", operation, out), 0) << operation;
    EXPECT_STREQ(out, "untouched");
  }
  EXPECT_TRUE(app.GetContents()->calls.empty());
}

TEST_F(Checkpoint, TheCommandIsOffForADesignNeverSaved) {
  RecordingCmdUI ui;
  app.OnUpdateCheckpoint(&ui);
  EXPECT_FALSE(ui.enabled);  // no window
  window.NewContext();
  CPageEditContext* context = window.GetPageContext();
  ASSERT_NE(context, nullptr);
  app.GetContents()->activeWindow = &window;
  CSchematic* untitled = nullptr;
  registry.CreateUntitled(&untitled);
  context->shownSchematic = untitled;
  app.OnUpdateCheckpoint(&ui);
  EXPECT_FALSE(ui.enabled);
  context->shownSchematic = Opened(Design("d.sch"));
  app.OnUpdateCheckpoint(&ui);
  EXPECT_TRUE(ui.enabled);
  context->shownSchematic = nullptr;
}

// The viewer's checkpoint options as the program reads them: the expected
// values follow from the reading rules (a decimal number, 0 when there is
// none, any other number giving 1; a plot option outside 1 to 3 is 3).
TEST(ZovadCheckpointOptions, AutoLoadIsANumberAndAPlotOptionOutsideOneToThreeReadsAsThree) {
  TestDir dir;
  struct Case {
    const char* section;  // the [ZOVAD CHECKPOINT] lines
    int autoLoad, plotOption;
  };
  const Case cases[] = {
      {"", 0, 3},
      {"AutoLoad=1\r\nPlotOption=2\r\n", 1, 2},
      {"AutoLoad=yes\nPlotOption=0\n", 0, 3},
      {"AutoLoad=7\nPlotOption=4\n", 1, 3},
      {"AutoLoad=\nPlotOption=1\n", 0, 1},
      {"PlotOption=-2\n", 0, 3},
      {"PlotOption=3\n", 0, 3},
  };
  for (const Case& c : cases) {
    dir.write("windows/kstv.ini", std::string("[Tornvik]\n[ZOVAD CHECKPOINT]\n") + c.section);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    int autoLoad = -9, plotOption = -9;
    ReadZovadCheckpointOptions(&autoLoad, &plotOption);
    EXPECT_EQ(autoLoad, c.autoLoad) << c.section;
    EXPECT_EQ(plotOption, c.plotOption) << c.section;
  }
}

TEST(ZovadCheckpointOptions, TheRunKeepsWhatItReadFirstAndSetWritesBothKeysAtOnce) {
  TestDir dir;
  dir.write("windows/kstv.ini", "[Tornvik]\r\n[ZOVAD CHECKPOINT]\r\nAutoLoad=1\r\nPlotOption=1\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  int autoLoad = -9, plotOption = -9;
  GetZovadCheckpointOptions(&autoLoad, &plotOption);
  // A later change of the file is not seen by this run.
  dir.write("windows/kstv.ini", "[Tornvik]\r\n[ZOVAD CHECKPOINT]\r\nAutoLoad=0\r\nPlotOption=2\r\n");
  int again = -9, plotAgain = -9;
  GetZovadCheckpointOptions(&again, &plotAgain);
  EXPECT_EQ(again, autoLoad);
  EXPECT_EQ(plotAgain, plotOption);
  SetZovadCheckpointOptions(0, 3);
  GetZovadCheckpointOptions(&autoLoad, &plotOption);
  EXPECT_EQ(autoLoad, 0);
  EXPECT_EQ(plotOption, 3);
  // The file as Python's own ini reader sees it.
  dir.write("work/read.py",
            "import configparser,sys\n"
            "c=configparser.ConfigParser(interpolation=None)\n"
            "c.optionxform=str\n"
            "c.read(sys.argv[1])\n"
            "print(sorted(c['ZOVAD CHECKPOINT'].items()))\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), dir.host("work/read.py"),
                                       dir.host("windows/kstv.ini")},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out, "[('AutoLoad', '0'), ('PlotOption', '3')]\n");
}

}  // namespace checkpoint_callback_test
}  // namespace
