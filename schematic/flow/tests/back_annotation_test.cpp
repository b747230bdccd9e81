// Layout back-annotation on a design read from its file, with a change-order
// file and an applier that the test scripts: which items count as taken
// over, when the user is asked whether schematic and layout are in step,
// the design saved first and netlisted again after changes, and the busy
// counter back at 0 on every way out. The expected records follow from the
// item numbers and states the test gives the file (states 2 and 3 are
// processed items).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/app/app.h"
#include "schematic/design/design_status.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/design/viewer_records.h"
#include "schematic/flow/back_annotation.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace back_annotation_test {

namespace td = kstv::testdriver;

// What the board editor's file holds: (item number, state) pairs, the last
// number it states and the time of its layout netlist.
struct FileContents {
  std::vector<std::pair<int, int>> items;
  int last = 0;
  std::time_t netlistTime = 0;
  int readCode = 0;
};

class ScriptedFile : public IChangeOrderFile {
 public:
  ScriptedFile(const FileContents& contents, std::vector<std::string>* log) : m_contents(contents), m_log(log) {}
  int ReadSection(int after) override {
    m_log->push_back("read after " + std::to_string(after));
    for (auto [number, state] : m_contents.items)
      if (number > after) m_read.emplace_back(number, state);
    // A reader reports what it could not read.
    if (m_contents.readCode)
      SchDiagReporter().ReportId(static_cast<UINT>(m_contents.readCode), 0, "read", nullptr, -1, 0, 0, 0, 0, nullptr,
                                 0, nullptr);
    return m_contents.readCode;
  }
  int ItemCount() const override { return static_cast<int>(m_read.size()); }
  int PendingCount() const override {
    int pending = 0;
    for (auto [number, state] : m_read) pending += state != 2 && state != 3;
    return pending;
  }
  int LastItemNumber() const override { return m_contents.last; }
  std::time_t LayoutNetlistTime() const override { return m_contents.netlistTime; }
  void SetPreviewNote(int textId) override { m_log->push_back("note " + std::to_string(textId)); }

 private:
  FileContents m_contents;
  std::vector<std::pair<int, int>> m_read;
  std::vector<std::string>* m_log;
};

struct ScriptedTools : IBackAnnotationTools {
  int OpenChangeOrders(const char* path, std::unique_ptr<IChangeOrderFile>* out) override {
    log.push_back(std::string("open ") + path);
    if (openCode) return openCode;
    *out = std::make_unique<ScriptedFile>(contents, &log);
    return 0;
  }
  int Apply(CSchematic*, IChangeOrderFile* file, const char* tool, int* changes) override {
    log.push_back(std::string("apply ") + tool + " pending " + std::to_string(file->PendingCount()) + " busy " +
                  std::to_string(BackAnnotationBusyCount()));
    *changes = applyChanges;
    return applyResult;
  }
  void ReportSuccess(CSchematic*, const char* tool) override { log.push_back(std::string("success ") + tool); }
  int Renetlist(CSchematic*, const CToolInterface* row) override {
    log.push_back("netlist " + row->name);
    return 0;
  }
  int PostToSelf(const char* design, const char* tool, const char* file) override {
    log.push_back(std::string("post ") + design + " " + tool + " " + file);
    return postResult;
  }
  FileContents contents;
  int openCode = 0, applyResult = 0, applyChanges = 0, postResult = 0;
  std::vector<std::string> log;
};

class BackAnnotation : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    dir.write("windows/kstv.ini", "[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nODDLAYOUT=ECOEXT:.eco\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    BuildToolTables();
    dir.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50));
    ASSERT_EQ(GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    previous = SetBackAnnotationTools(&tools);
  }
  void TearDown() override {
    SetBackAnnotationTools(previous);
    SaveToolTables();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  int Annotate(const char* tool = "TRAZELON") { return app.OnBackAnnotate(path.c_str(), tool, bco.c_str()); }
  // The design's back-annotation record for the board editor: its item
  // number, -1 without one.
  int RecordedNumber() {
    CStatusRecord* r = design->statusRecords.Find('b', "TRAZELON");
    return r ? r->number : -1;
  }
  std::vector<std::string> Applied() const {
    std::vector<std::string> out;
    for (const std::string& l : tools.log)
      if (l.rfind("apply", 0) == 0 || l.rfind("netlist", 0) == 0 || l.rfind("note", 0) == 0 ||
          l.rfind("success", 0) == 0)
        out.push_back(l);
    return out;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  std::string path = dir.win("work/d.sch"), bco = dir.win("work/d.bco");
  CSchematic* design = nullptr;
  ScriptedTools tools;
  IBackAnnotationTools* previous = nullptr;
};

// A file of processed items only brings the record up to the file's last
// number and changes nothing else; the items appended later are the only
// ones read and applied, after the user agreed to preview them.
TEST_F(BackAnnotation, ProcessedItemsAreRecordedAndOnlyLaterItemsApply) {
  tools.contents = {{{1, 2}, {2, 3}, {3, 2}}, 3};
  EXPECT_FALSE(design->NeedsSave());
  EXPECT_EQ(Annotate(), 0);
  EXPECT_EQ(RecordedNumber(), 3);
  EXPECT_TRUE(design->NeedsSave()) << "the new record is to be saved";
  EXPECT_TRUE(Applied().empty());
  EXPECT_EQ(BackAnnotationBusyCount(), 0);

  // Two items appended; there is no layout netlist, so the user is asked
  // (OK by default) and the applier's report carries why.
  tools.contents = {{{1, 2}, {2, 3}, {3, 2}, {4, 0}, {5, 1}}, 5};
  tools.applyChanges = 2;
  design->SetFlags(design->GetFlags() & ~DESIGN_FILE_MODIFIED);
  EXPECT_EQ(Annotate(), 29453);
  EXPECT_EQ(tools.log[tools.log.size() - 4], "read after 3") << "only the items after the recorded one";
  EXPECT_EQ(Applied(), (std::vector<std::string>{"note 29162", "apply TRAZELON pending 2 busy 2",
                                                 "netlist TRAZELON"}))
      << "no window: no success report";
  EXPECT_TRUE(td::MessageBoxLog().size() >= 1);
  EXPECT_NE(td::MessageBoxLog().back().find("may not include"), std::string::npos) << td::MessageBoxLog().back();
  EXPECT_EQ(BackAnnotationBusyCount(), 0);
}

// Cancel in either question leaves design and record as they were; with
// the netlist current, only items older than it ask (the second question).
TEST_F(BackAnnotation, CancelInASyncQuestionChangesNothing) {
  tools.contents = {{{1, 0}}, 1};
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Annotate(), 0);
  EXPECT_TRUE(Applied().empty());
  EXPECT_EQ(RecordedNumber(), -1);
  EXPECT_FALSE(design->NeedsSave());
  EXPECT_EQ(BackAnnotationBusyCount(), 0);

  // A current netlist for the tool made after the file's layout netlist.
  auto* netlist = new CStatusRecord;
  netlist->Set(2000000000, nullptr, "i", 0, "TRAZELON", 0);
  design->statusRecords.AddTail(netlist);
  design->changeTime = 1000;
  tools.contents.netlistTime = 1500000000;
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Annotate(), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("does not include"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_TRUE(Applied().empty());
  // A file newer than the netlist asks nothing.
  tools.contents.netlistTime = 2100000000;
  td::ClearMessageBoxLog();
  EXPECT_EQ(Annotate(), 29453);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Applied(), std::vector<std::string>{"apply TRAZELON pending 1 busy 2"}) << "no changes: no netlist";
}

// Every way out leaves the counter at 0, so that back-annotation is
// queued again: a read error, a file already taken over, a missing file.
TEST_F(BackAnnotation, EveryWayOutLetsTheNextOneBeQueued) {
  tools.contents = {{{1, 0}}, 1, 0, 2002};
  // The reader's messages reach the design's viewer whichever client the
  // reporter had before, which it has again afterwards.
  SchToolRecordingClient viewer(path.c_str()), other(path.c_str());
  CMessageViewerClient* designViewer = design->diagRecord;
  design->diagRecord = &viewer;
  CMessageViewerClient* previous = SchDiagReporter().SetViewerClient(&other);
  EXPECT_EQ(Annotate(), 2002);
  EXPECT_EQ(SchDiagReporter().SetViewerClient(previous), &other);
  design->diagRecord = designViewer;
  auto items = [](const SchToolRecordingClient& c) {
    std::vector<std::string> out;
    for (const std::string& r : c.records)
      if (SchToolRecordField(r, "CMD") == MwWordText(MW_DISPLAY)) out.push_back(SchToolRecordField(r, "TXT"));
    return out;
  };
  EXPECT_EQ(items(viewer), std::vector<std::string>{"ECO File Syntax Error:  read"});
  EXPECT_TRUE(items(other).empty());
  EXPECT_EQ(BackAnnotationBusyCount(), 0);
  auto* taken = new CStatusRecord;
  taken->Set(0, nullptr, "b", 9, "TRAZELON", 0);
  design->statusRecords.AddTail(taken);
  tools.contents = {{{10, 0}}, 9};
  EXPECT_EQ(Annotate(), 0) << "the record is not below the file's last number";
  EXPECT_TRUE(Applied().empty());
  tools.openCode = 805;
  EXPECT_EQ(Annotate(), 0) << "no file: nothing to do, silently";
  EXPECT_EQ(BackAnnotationBusyCount(), 0);
  EXPECT_EQ(app.OnBackAnnotate(dir.win("work/other.sch").c_str(), "TRAZELON", bco.c_str()), 2636);
  EXPECT_EQ(BackAnnotationBusyCount(), 0);
  EXPECT_EQ(app.OnBackAnnotate(path.c_str(), "", bco.c_str()), 1);
  // Applied directly, a file that cannot be opened answers 805.
  EXPECT_EQ(app.ApplyBackAnnotation(path.c_str(), "ODDLAYOUT", bco.c_str(), nullptr), 805);
  EXPECT_EQ(BackAnnotationBusyCount(), 0);
}

// Other tools go to the application directly: the synthesis tool's edits
// need no save first, any other tool's ask to save an unsaved design (No:
// 2669, nothing applied).
TEST_F(BackAnnotation, OtherToolsApplyDirectlyAndAskToSaveFirst) {
  tools.openCode = 0;
  tools.contents = {{{1, 0}}, 1};
  design->MarkNeedsSave();
  tools.applyChanges = 1;
  EXPECT_EQ(Annotate("KAVRO"), 0);
  EXPECT_TRUE(td::MessageBoxLog().size() >= 1) << "the missing interface row is warned about";
  EXPECT_NE(td::MessageBoxLog().back().find("Undefined layout format chosen: "), std::string::npos);
  EXPECT_EQ(Applied(), std::vector<std::string>{"apply KAVRO pending 0 busy 1"});
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Annotate("ODDLAYOUT"), 2669);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("All changes will be saved.  Continue?"), std::string::npos);
  EXPECT_EQ(Applied().size(), 1u) << "nothing applied after No";
  EXPECT_EQ(BackAnnotationBusyCount(), 0);
}

// Before another tool's items apply, the open sub-designs below the design
// are offered for saving with one question: No ends the run with 2624 and
// applies nothing; Yes saves them and the items apply.
TEST_F(BackAnnotation, OpenSubDesignsAreSavedFirstOrTheRunEnds) {
  dir.write("work/c.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50));
  CSchematic* child = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir.win("work/c.sch").c_str(), design, "X1", nullptr, &child, 0), 0);
  ASSERT_NE(child, nullptr);
  child->MarkNeedsSave();
  tools.contents = {{{1, 0}}, 1};
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Annotate("ODDLAYOUT"), 2624);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Changes to all subschematics will be saved"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_TRUE(Applied().empty()) << "nothing applied after No";
  EXPECT_EQ(BackAnnotationBusyCount(), 0);
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Annotate("ODDLAYOUT"), 0);
  EXPECT_FALSE(child->NeedsSave());
  EXPECT_EQ(Applied(), std::vector<std::string>{"apply ODDLAYOUT pending 0 busy 1"});
  GetSchematicList()->Release(&child, 0);
}

// The queue posts the request to the program itself once; while it is
// pending no second one is queued; its arrival sets the counter back. A
// post that did not go out leaves nothing pending.
TEST_F(BackAnnotation, QueueingPostsOnceWhileBusy) {
  EXPECT_EQ(app.QueueLayoutBackAnnotation(), 1) << "no active window";
  HWND host = MakeHeadlessHostWindow(dir.host("desktop"), "BackAnnotationTest", WS_POPUP | WS_VISIBLE, 300, 200);
  ASSERT_NE(host, nullptr);
  {
    CScriptedEditWindow window(kEditWindowSchematicPage, new CViewRecordingDevice, host);
    auto* controller = new CSchEditController(&window);
    window.SetController(controller);
    controller->GetPageContext()->shownSchematic = design;
    app.GetContents()->activeWindow = &window;
    EXPECT_EQ(app.QueueLayoutBackAnnotation(), 0);
    EXPECT_EQ(tools.log, std::vector<std::string>{"post " + path + " TRAZELON " + bco});
    EXPECT_EQ(BackAnnotationBusyCount(), 1);
    EXPECT_EQ(app.QueueLayoutBackAnnotation(), 1) << "one is pending";
    tools.contents = {{{1, 2}}, 1};
    EXPECT_EQ(Annotate(), 0);
    EXPECT_EQ(BackAnnotationBusyCount(), 0);
    tools.postResult = 1;
    EXPECT_EQ(app.QueueLayoutBackAnnotation(), 1);
    EXPECT_EQ(BackAnnotationBusyCount(), 0) << "nothing will come back to lower it";
    // Another layout format looks for nothing.
    const std::string format = g_layoutFormat.m_value;
    std::snprintf(g_layoutFormat.m_value, sizeof g_layoutFormat.m_value, "%s", "PADS");
    tools.log.clear();
    EXPECT_EQ(app.QueueLayoutBackAnnotation(), 1);
    EXPECT_TRUE(tools.log.empty());
    std::snprintf(g_layoutFormat.m_value, sizeof g_layoutFormat.m_value, "%s", format.c_str());
    app.GetContents()->activeWindow = nullptr;
    controller->GetPageContext()->shownSchematic = nullptr;
  }
  DestroyWindow(host);
  DesktopReset();
}

}  // namespace back_annotation_test
}  // namespace
