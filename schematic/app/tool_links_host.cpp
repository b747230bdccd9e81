// What the editor's tool links ask of the program (links/design_flow.h):
// status texts, the wait cursor and the main window, the open designs and
// documents, the progress dialog, and the viewer checkpoint options.
//
// The simulator's reports, the viewer's requests, the netlist check, the
// logic-synthesis replies, the optimizer's parameters, back-annotation, the
// signal-integrity tool's end report, the translator's end, the jumps to
// objects and the selections by name go to the application's design-flow
// operations (flow/). The library texts of other programs (a library
// deleted, rewritten or to be let go, the configured list changed) go to
// the application's library reload (library_reload.cpp).
#include <algorithm>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/diagreport.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/flow/fpga_models.h"
#include "schematic/flow/layout_back_annotation.h"
#include "schematic/flow/package_index.h"
#include "schematic/links/design_flow.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/netlist_run.h"
#include "schematic/objects/tool_output.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/zovad_setup.h"
#include "schematic/view/page_edit_context.h"
#include "schematic/view/zoom_commands.h"

namespace {

// The FPGA models' tools: the translator through the program's launcher
// (its end comes back as a job end), the FPGA netlist through the
// design's netlist run for the XILINX interface, the choice among several
// FPGA schematics in "Select Xilinx Sub Design".
class CProgramFpgaTools : public IFpgaTools {
 public:
  explicit CProgramFpgaTools(CDrevnaApp& app) : m_app(app) { m_previous = SetFpgaTools(this); }
  ~CProgramFpgaTools() override { SetFpgaTools(m_previous); }
  CProgramFpgaTools(const CProgramFpgaTools&) = delete;
  CProgramFpgaTools& operator=(const CProgramFpgaTools&) = delete;

  int StartTranslator(const char* commandLine) override {
    CLaunchTools* tools = m_app.GetContents()->ipcClient;
    m_exitCode = 0;
    return tools ? tools->Launch(commandLine, CLaunchTools::kXnfTranslator, 0, nullptr) : CLaunchTools::kCannotStart;
  }
  void AbortTranslator(const char* path) override {
    if (CLaunchTools* tools = m_app.GetContents()->ipcClient) tools->AbortTranslation(path);
  }
  int TranslatorExitCode() override { return m_exitCode; }
  // Both take the netlist target of the program's XILINX row they are given.
  int WriteFpgaNetlist(CSchematic* design, const CToolInterface* row, int changedOnly) override {
    if (!row) return 1;
    CToolOutput target(row->name.c_str());
    row->FillTarget(&target);
    return design->CreateNetlist(&target, nullptr, 2, nullptr, nullptr, changedOnly == 0);
  }
  bool FpgaSchematicsChanged(CSchematic* design, const CToolInterface* row) override {
    if (!row) return false;
    CToolOutput target(row->name.c_str());
    row->FillTarget(&target);
    CNetlistBlockList blocks;
    return blocks.Build(design, &target) == 0 && blocks.CountOutOfDate() > 0;
  }
  int SelectXilinxDesign(const std::vector<std::string>& designs, std::string* chosen) override {
    CSelectXilinxDesignDlg dialog(designs);
    const int answer = dialog.Run(m_app.GetMainWindowHandle());
    if (answer == IDOK && chosen) *chosen = dialog.GetDesign();
    return answer;
  }
  // The translator's end with its exit code.
  void Ended(int exitCode) { m_exitCode = exitCode; }

 private:
  CDrevnaApp& m_app;
  IFpgaTools* m_previous = nullptr;
  int m_exitCode = 0;
};

class CProgramDesignFlow : public IDesignFlow {
 public:
  explicit CProgramDesignFlow(CDrevnaApp& app) : m_app(app), m_fpga(app) {}

  void BeginLaunchStatus(int textId) override {
    m_launchWindow = m_app.GetActiveEditWindow();
    if (m_launchWindow && textId) m_launchWindow->ShowPromptId(textId);
    m_launchCursor = CCursorSet::SetShape(CURSOR_HOURGLASS);
  }
  void EndLaunchStatus() override {
    if (m_launchWindow && m_app.IsOpenEditWindow(m_launchWindow)) m_launchWindow->ClearPrompt();
    m_launchWindow = nullptr;
    CCursorSet::SetShape(m_launchCursor);
  }
  void ShowMainStatus(const char* text) override {
    if (CMainStatusBar* bar = m_app.GetStatusBar()) bar->SetPrompt(text);
  }
  void BringMainWindowForward() override {
    if (HWND main = m_app.GetMainWindowHandle()) SetForegroundWindow(main);
  }
  void SetWaitCursor(bool wait) override {
    if (wait)
      m_selectionCursor = CCursorSet::SetShape(CURSOR_HOURGLASS);
    else
      CCursorSet::SetShape(m_selectionCursor);
  }
  void BringMessageViewerToTop() override {
    if (CMessageViewerClient* viewer = m_app.GetViewerClient()) viewer->BringToTop();
  }
  void GetZovadCheckpointOptions(int* autoLoad, int* plotOption) override {
    ::GetZovadCheckpointOptions(autoLoad, plotOption);
  }
  std::vector<std::string> OpenSchematicFiles() override {
    std::vector<std::string> files;
    if (CSchematicList* list = GetSchematicList())
      for (CSchematic* design : list->GetDesigns())
        files.push_back(static_cast<const char*>(design->GetPathName().m_fullPath));
    return files;
  }
  bool IsDesignOpen(const char* design) override {
    CSchematicList* list = GetSchematicList();
    return list && design && list->FindByFileName(design) != nullptr;
  }
  void AbortJob() override {
    if (CAbortDlg* progress = m_app.GetContents()->progress) progress->Close();
  }
  int OpenDocument(const char* file) override {
    m_app.OpenDocumentFile(file);
    return 0;
  }

  // The design flow's operations (see the head of the file).
  int StartZovadFile(const char* file) override { return m_app.OnViewerDataFile(file); }
  int OkToAddTraces(const char* design) override { return m_app.OnViewerReady(design); }
  int CheckNetlist(const char* design, const char* simulator) override {
    int rebuild = 0;
    return m_app.OnCheckNetlist(design, simulator, &rebuild);
  }
  int BackAnnotate(const char* design, const char* kind, const char* file) override {
    return m_app.OnBackAnnotate(design, kind, file);
  }
  // The reply ends the wait of the check first.
  int MakeDatabase(const char* file, int status) override {
    AbortJob();
    return m_app.OnPldDatabaseReply(file, status);
  }
  int SyntaxCheckEnded(const char* file, int status) override { return m_app.OnSyntaxCheckReply(file, status); }
  int SynthesisEnded(int) override { return m_app.OnPldToolEnded(); }
  // The translator ended, or another program reported a file.
  int JobEnded(const char*, int code) override {
    m_fpga.Ended(code);
    return m_app.OnTranslatorDone();
  }
  int TakeOptimizerParameters(const char* design) override { return m_app.OnOptimizerParameters(design); }
  int LoadSimulationResults(const char* file, int status) override { return m_app.OnSimulationDone(file, status); }
  int TakeSignalIntegrityResults(const char* file, int code) override {
    return m_app.OnSignalIntegrityDone(file, code);
  }
  // A library another program deleted leaves the program's lists, one it
  // rewrote is read again. The objects they replace are retired: they go
  // once the designs are bound anew and nothing holds their symbols.
  bool DropLibrary(const char* file) override {
    int changed = 0;
    CPtrDList collected;
    m_app.DetachLibraryByPath(file, &changed, &collected);
    return Collect(&collected, changed != 0);
  }
  // A library that cannot be read stays as it was (the reader told the
  // message viewer why).
  bool ReloadLibrary(const char* file) override {
    int changed = 0;
    CPtrDList collected;
    if (const int rc = m_app.ReloadLibraryByPath(file, &changed, &collected)) {
      MsgBoxWarningId(static_cast<UINT>(rc), file);
      return false;
    }
    return Collect(&collected, changed != 0);
  }
  void UpdateDesignsForLibraries() override { m_app.UpdateDesignsWithPrompt(nullptr); }
  // Another program is about to write a library: every library file is
  // let go (reopened on the next use).
  void ReleaseLibraryCache(const char*) override { m_app.ReleaseLibraryFiles(); }
  // OnLibrariesChanged shows its own failures.
  int ReloadLibraryList() override { return m_app.OnLibrariesChanged(); }
  int GoTo(const char* design, int x, int y, int page, const char* hierFile, const char* instance,
           const char* hierPath) override {
    return m_app.GoToLocation(design, x, y, page, hierFile, instance, hierPath);
  }
  // kind is the criterion "NAME=value"; instance the hierarchy path text.
  int Find(const char* design, const char* kind, const char* file, const char* instance,
           const char* hierPath) override {
    return m_app.FindAndSelect(design, kind, file, instance, hierPath);
  }
  // A PINNODE's pin is the last level's ":pin".
  int Locate(const char* design, const char*, const char* name, const char* pin) override {
    const std::string full = pin && *pin ? std::string(name) + ":" + pin : std::string(name);
    return m_app.LocateSimulatorObject(design, full.c_str());
  }
  void ClearSelection(const char* design) override {
    if (CSchematicList* list = GetSchematicList())
      if (CSchematic* shown = list->FindByFileName(design)) m_app.ClearSelectionsOfDesign(shown, nullptr);
  }
  int SelectByName(const char* design, const char* name, const char* pin, const char*, int* selected,
                   std::vector<int>* pages, bool net) override {
    const int code = m_app.SelectByPackageRef(design, name, pin, selected, &m_selectionWindows, net ? 1 : 0,
                                                &m_packageIndex);
    for (CEditWindow* window : m_selectionWindows) {
      CPageEditContext* context = window->GetPageContext();
      const int number = context ? context->pageNumber : 0;
      if (pages && number > 0 && std::find(pages->begin(), pages->end(), number) == pages->end())
        pages->push_back(number);
    }
    return code;
  }
  void ReportSelectionWarning(int code, const char* text) override {
    CDiagReporter* reporter = CSymbolInstance::GetReporter();
    if (reporter) reporter->ReportId(static_cast<UINT>(code), 0, text, nullptr, -1, 0, 0, 0, 0, nullptr, 1, nullptr);
  }
  // The windows of the selection list: the first comes to the top, each
  // shows its selection; the next list starts afresh.
  void ShowSelectedPages(const char*, const std::vector<int>&) override {
    if (!m_selectionWindows.empty()) m_app.ActivateEditWindow(m_selectionWindows.front());
    for (CEditWindow* window : m_selectionWindows)
      if (m_app.IsOpenEditWindow(window)) BringSelectionIntoView(window->GetPageContext());
    m_selectionWindows.clear();
    m_packageIndex.Reset();
  }

 private:
  CDrevnaApp& m_app;
  CEditWindow* m_launchWindow = nullptr;
  int m_launchCursor = CURSOR_ARROW;
  int m_selectionCursor = CURSOR_ARROW;
  // The windows the board editor's current selection list selected in.
  std::vector<CEditWindow*> m_selectionWindows;
  // The parts of its design by package reference, for the names of the
  // current list.
  CPackageRefIndex m_packageIndex;
  CProgramFpgaTools m_fpga;
  CLayoutBackAnnotationTools m_backAnnotation;

  // The objects a drop or reload handed back are retired; when the designs
  // were not affected, those nothing holds go at once (otherwise after the
  // update). Answers affected.
  bool Collect(CPtrDList* collected, bool affected) {
    for (CPtrDListNode* n = collected->GetHead(); n; n = n->next)
      m_app.RetireLibrary(static_cast<CLibraryFile*>(n->data));
    collected->RemoveAll();
    if (!affected) m_app.FreeRetiredLibraries(false);
    return affected;
  }
};

}  // namespace

IDesignFlow* NewProgramDesignFlow(CDrevnaApp& app) { return new CProgramDesignFlow(app); }
