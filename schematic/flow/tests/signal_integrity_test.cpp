// The answer to the signal-integrity tool's end report on a design read
// from its file (work/d.sch, reported as work/d.pcb), with a link whose
// options and coupled nets the test gives and which writes down what it is
// asked to write and simulate. The victims expected follow from the
// marking rule: with opmode 0 and mode "all" only the nets named in
// simulatesig, otherwise every net.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/app/app.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/signal_integrity/signal_integrity_link.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace signal_integrity_test {

namespace td = kstv::testdriver;

struct ScriptedLink : ISignalIntegrityLink {
  bool GetOptions(CSchematic*, CSignalIntegrityOptions* out) override {
    if (hasOptions) *out = options;
    return hasOptions;
  }
  void SetVictims(CSchematic*, const std::vector<CVictimNet>& list) override {
    for (const CVictimNet& v : list) victims.push_back(v.name + (v.marked ? " marked" : ""));
  }
  int ReadCoupledNets(const char*, std::vector<std::string>* out) override {
    *out = nets;
    return 0;
  }
  int WriteNetlist(const char* path, CSchematic*, const CSignalIntegrityOptions&, const CToolInterface* layout,
                   const char* attribute) override {
    const std::string p(path);
    log.push_back("write " + p.substr(p.size() - 4) + " " + layout->name + " " + attribute);
    return writeCode;
  }
  int RunSimulation(CSchematic*, const CToolInterface* row) override {
    log.push_back("simulate " + row->name);
    return 0;
  }
  bool hasOptions = true;
  CSignalIntegrityOptions options;
  std::vector<std::string> nets, victims, log;
  int writeCode = 0;
};

class SignalIntegrity : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "SignalIntegrityTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    UseIni("[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\n");
    dir.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50, {}, {{"SORVAN", "fast"}}));
    dir.write("work/d.tln", "coupled nets\n");
    window = std::make_unique<CScriptedEditWindow>(kEditWindowSchematicPage, new CViewRecordingDevice, hwnd);
    window->SetController(new CSchEditController(window.get()));
    previous = SetSignalIntegrityLink(&link);
  }
  void TearDown() override {
    SetSignalIntegrityLink(previous);
    app.GetContents()->activeWindow = nullptr;
    window.reset();
    SaveToolTables();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    DestroyWindow(hwnd);
    DesktopReset();
  }
  void UseIni(const std::string& text) {
    dir.write("windows/kstv.ini", text);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    BuildToolTables();
  }
  // The design opened, with the window active.
  void OpenDesign() {
    ASSERT_EQ(GetSchematicList()->Open(design.c_str(), nullptr, nullptr, nullptr, &opened, 0), 0);
    app.GetContents()->activeWindow = window.get();
  }
  int Report(int status) { return app.OnSignalIntegrityDone(reported.c_str(), status); }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  std::unique_ptr<CScriptedEditWindow> window;
  std::string design = dir.win("work/d.sch"), reported = dir.win("work/d.pcb");
  CSchematic* opened = nullptr;
  ScriptedLink link;
  ISignalIntegrityLink* previous = nullptr;
};

// Status 0: the victims are taken over by the marking rule; then both
// simulations start, the one with the parasitics first. A report with
// another status keeps the victims but still simulates.
TEST_F(SignalIntegrity, VictimsAreMarkedAndBothSimulationsStartWithParasiticsFirst) {
  OpenDesign();
  link.nets = {"N1\tcoupled to N2", "N2", "n3 x"};
  link.options.mode = "ALL";
  link.options.simulatesig = {"n1", "N3"};
  link.options.autowith = link.options.autowithout = 1;
  EXPECT_EQ(Report(0), 0);
  EXPECT_EQ(link.victims, (std::vector<std::string>{"N1\tcoupled to N2 marked", "N2", "n3 x marked"}));
  EXPECT_EQ(link.log, (std::vector<std::string>{"simulate SENDRIK", "simulate SORVAN"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());

  link.victims.clear();
  link.log.clear();
  link.options.mode = "some";
  link.options.autowith = 0;
  EXPECT_EQ(Report(3), 0);
  EXPECT_TRUE(link.victims.empty()) << "no victims from a failed extraction";
  EXPECT_EQ(link.log, std::vector<std::string>{"simulate SORVAN"});
  link.nets = {"A", "B"};
  EXPECT_EQ(Report(0), 0);
  EXPECT_EQ(link.victims, (std::vector<std::string>{"A marked", "B marked"})) << "another mode marks every net";
}

// The external mode writes ".pnt" then ".net" with the layout row and the
// root design's SORVAN attribute; without the layout row it warns and does
// nothing more, and a failed write starts no simulation.
TEST_F(SignalIntegrity, ExternalModeWritesBothNetlistsOrWarnsAboutAMissingRow) {
  OpenDesign();
  link.options.opmode = 1;
  link.options.autowithout = 1;
  EXPECT_EQ(Report(0), 0);
  EXPECT_EQ(link.log, (std::vector<std::string>{"write .pnt TRAZELON fast", "write .net TRAZELON fast",
                                                "simulate SORVAN"}));
  link.log.clear();
  link.writeCode = 51;
  EXPECT_EQ(Report(0), 0);
  EXPECT_EQ(link.log, (std::vector<std::string>{"write .pnt TRAZELON fast", "write .net TRAZELON fast"}));

  SaveToolTables();
  UseIni("[INTERFACES]\n");
  link.log.clear();
  EXPECT_EQ(Report(0), 0);
  EXPECT_TRUE(link.log.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Missing interface description TRAZELON"), std::string::npos)
      << td::MessageBoxLog()[0];
}

// No ".tln": a warning and 2651, nothing else. A design that is not open
// is reloaded when the user agrees; Cancel ignores the report.
TEST_F(SignalIntegrity, AMissingTransmissionLineFileOrAClosedDesign) {
  link.options.autowithout = 1;
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Report(0), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Parasitic extraction complete: Reload schematic?"), std::string::npos);
  EXPECT_TRUE(link.log.empty());

  app.GetContents()->openInNewWindow = [this](const char* path) -> CEditWindow* {
    EXPECT_EQ(std::string(path), design);
    EXPECT_EQ(GetSchematicList()->Open(path, nullptr, nullptr, nullptr, &opened, 0), 0);
    return nullptr;
  };
  td::ClearMessageBoxLog();
  std::remove(dir.host("work/d.tln").c_str());
  EXPECT_EQ(Report(0), 2651) << "OK (the default) reloads it; then the file is missing";
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[1].find("Transmission line file (.tln) missing"), std::string::npos);
  EXPECT_TRUE(link.log.empty());
  EXPECT_EQ(app.OnSignalIntegrityDone("", 0), 0);
}

// Without a link installed (a program that never installed one) the design
// has no options: the report is answered with 0 and no question, nothing is
// written or simulated, and a missing ".tln" is still warned about.
TEST_F(SignalIntegrity, WithoutALinkTheReportIsOnlyCheckedAndAcknowledged) {
  EXPECT_EQ(SetSignalIntegrityLink(nullptr), &link) << "the fixture's link was the one installed";
  EXPECT_EQ(GetSignalIntegrityLink(), nullptr);
  OpenDesign();
  link.options.opmode = 1;
  link.options.autowith = link.options.autowithout = 1;
  link.nets = {"N1"};
  EXPECT_EQ(Report(0), 0);
  EXPECT_TRUE(link.log.empty());
  EXPECT_TRUE(link.victims.empty());
  EXPECT_TRUE(td::MessageBoxLog().empty());

  std::remove(dir.host("work/d.tln").c_str());
  EXPECT_EQ(Report(0), 2651);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Transmission line file (.tln) missing"), std::string::npos);
  EXPECT_TRUE(link.log.empty());
}

}  // namespace signal_integrity_test
}  // namespace
