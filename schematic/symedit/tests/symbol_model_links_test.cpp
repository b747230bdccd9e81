// Edit Model and Edit Stimulus of the symbol editor, with listeners
// registered through the real hub as the model editor ("Varad") and the
// stimulus editor ("Tivak"): the texts each receives, written out by hand
// from the script formats; a model found in a configured library, one
// created in the default library after Yes, the missing MODEL warning, a
// MODEL inherited from a kind-of base made the symbol's own; a
// stimulus found nowhere made in user.stl ("New", then "Open" once the
// file exists), and an empty STIMULUS asked for first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/kernel/kernel.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/links/launch_tools.h"
#include "schematic/links/tests/links_hub.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_model_links_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;

class ToolsApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return nullptr; }
  void RefreshSelectionState() override {}
  void SetMode(int) override {}
  CLaunchTools* GetLaunchTools() override { return tools; }
  CLaunchTools* tools = nullptr;
};

std::vector<std::string> Texts(const std::vector<links_hub::Received>& got) {
  std::vector<std::string> out;
  for (const links_hub::Received& r : got) out.push_back(r.text);
  return out;
}

class SymbolModelLinksTest : public links_hub::LinksHubTest {
 protected:
  void SetUp() override {
    links_hub::LinksHubTest::SetUp();
    td::ClearDialogScripts();
    previousDevice_ = SetCurrentOutputDevice(&device_);
    previousApp_ = SetSymbolEditorApp(&app_);
    GetCurrentDirectory(sizeof previousDir_, previousDir_);
    previousLibPath_ = g_libPath.m_value;
  }
  void TearDown() override {
    context_.symbol = nullptr;
    context_.symbolLibrary = nullptr;
    g_libPath.Set(previousLibPath_.c_str());
    SetCurrentDirectory(previousDir_);
    SetSymbolEditorApp(previousApp_);
    SetCurrentOutputDevice(previousDevice_);
    td::ClearDialogScripts();
    links_hub::LinksHubTest::TearDown();
  }
  // The hub, the links and the listener of name; the symbol's library at
  // work/parts.slb, a configured model library lib/models.lib.
  void Start(const std::string& listener) {
    app_.tools = &StartHubAndTools();
    listener_ = StartListener(listener);
    ASSERT_NE(listener_, 0u);
    dir_.write("windows/kstv.ini", "[Tornvik NETLIST]\nLINE1=.lib models.lib\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    dir_.write("lib/models.lib", "* models\n.model QX NPN(BF=100)\n");
    g_libPath.Set(dir_.win("lib").c_str());
    dir_.write("work/parts.slb", "*version 8.0 0\n@index\n");
    ASSERT_EQ(library_.Read(CPathName(dir_.win("work/parts.slb").c_str())), 0);
    SetCurrentDirectory(dir_.win("work").c_str());
    context_.symbolLibrary = &library_;
    context_.symbol = &symbol_;
    context_.ownsSymbol = false;
  }

  ToolsApp app_;
  CSymbolEditorApp* previousApp_ = nullptr;
  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
  char previousDir_[MAX_PATH] = "";
  std::string previousLibPath_;
  DWORD listener_ = 0;
  CSymbolLibrary library_;
  CSymbol symbol_{"Q"};
  CSymEditContext context_{nullptr};
  CSymEditCommands commands_;
};

TEST_F(SymbolModelLinksTest, TheModelEditorOpensTheLibraryThenGetsOrCreatesTheModel) {
  kstv::testing::Watchdog dog(120);
  Start("Varad");
  // Without a MODEL value: the warning, nothing sent.
  EXPECT_EQ(commands_.EditModel(&context_), 0);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("Model attribute name must be specified first"), std::string::npos);

  // Found in the configured library: opened there, then got.
  symbol_.ReplaceAttribute(new CAttribute("MODEL", "QX"), 0);
  td::QueueDialogScript([](HWND h) { Click(h, kEditModelProgramId); });
  EXPECT_EQ(commands_.EditModel(&context_), 0);
  EXPECT_EQ(symbol_.GetState(), CSymbol::kChanged) << "its own MODEL attribute";
  // Not found: Yes creates it in the library beside the symbol library.
  // (The symbol counts as saved, so that no save question comes first.)
  symbol_.ReplaceAttribute(new CAttribute("MODEL", "QNEW"), 0);
  symbol_.SetState(CSymbol::kRead);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  td::QueueDialogScript([](HWND h) { Click(h, kEditModelProgramId); });
  EXPECT_EQ(commands_.EditModel(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Model doesn't exist! Do you want to create one?"), std::string::npos);
  // No: nothing more is sent.
  symbol_.SetState(CSymbol::kRead);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.EditModel(&context_), 0);
  // A MODEL inherited from the kind-of base becomes the symbol's own.
  CSymbol base("B");
  base.ReplaceAttribute(new CAttribute("MODEL", "QX"), 0);
  CSymbol derived("D");
  ASSERT_EQ(derived.SetAkoBase("B", nullptr, &base), 0);
  ASSERT_NE(derived.FindAttributeNamedLike("MODEL"), nullptr);
  ASSERT_NE(derived.FindAttributeNamedLike("MODEL")->GetAttrFlags() & CAttribute::kNotWritten, 0u);
  context_.symbol = &derived;
  td::QueueDialogScript([](HWND h) { Click(h, kEditModelProgramId); });
  EXPECT_EQ(commands_.EditModel(&context_), 0);
  context_.symbol = &symbol_;
  CAttribute* own = derived.FindAttributeNamedLike("MODEL");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetAttrFlags() & CAttribute::kNotWritten, 0u);
  EXPECT_STREQ(own->GetValue(), "QX");
  EXPECT_STREQ(base.FindAttributeNamedLike("MODEL")->GetValue(), "QX") << "the base keeps its own";
  EXPECT_EQ(Texts(AllBefore("Varad", listener_)),
            (std::vector<std::string>{"File OpenLib\n" + dir_.win("lib/models.lib") + "\nOK", "PART GET_PART\nQX\nOK",
                                      "File OpenLib\n" + dir_.win("work/parts.lib") + "\nOK",
                                      "PART CREATE_PART\nQNEW\nOK",
                                      "File OpenLib\n" + dir_.win("lib/models.lib") + "\nOK", "PART GET_PART\nQX\nOK"}));
  // The symbol keeps its own MODEL with the name edited.
  CAttribute* model = symbol_.FindAttributeNamedLike("MODEL");
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(model->GetValue(), "QNEW");
}

TEST_F(SymbolModelLinksTest, AStimulusFoundNowhereIsMadeInUserStl) {
  kstv::testing::Watchdog dog(120);
  Start("Tivak");
  // An empty STIMULUS is asked for first; Cancel starts nothing.
  symbol_.ReplaceAttribute(new CAttribute("STIMULUS", ""), 0);
  std::string caption;
  td::QueueDialogScript([&](HWND h) {
    caption = dialog_test_support::Title(h);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(commands_.EditStimulus(&context_), 0);
  EXPECT_EQ(caption, "Edit Stimulus");
  EXPECT_STREQ(symbol_.FindAttributeNamedLike("STIMULUS")->GetValue(), "");

  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "S1");
    Click(h, IDOK);
  });
  EXPECT_EQ(commands_.EditStimulus(&context_), 0);
  EXPECT_STREQ(symbol_.FindAttributeNamedLike("STIMULUS")->GetValue(), "S1");
  // Once user.stl exists (without S1) it is opened, the stimulus still new.
  dir_.write("work/user.stl", ".stimulus OTHER STIM(1, 0)\n");
  EXPECT_EQ(commands_.EditStimulus(&context_), 0);
  const std::string user = dir_.win("work/user.stl");
  EXPECT_EQ(Texts(AllBefore("Tivak", listener_)),
            (std::vector<std::string>{"File New\n" + user + "\nOK\nStimulus New\nS1 ANALOG\nOK",
                                      "File Open\n" + user + "\nOK\nStimulus New\nS1 ANALOG\nOK"}));
}

}  // namespace symbol_model_links_test
}  // namespace
