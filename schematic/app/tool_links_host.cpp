// What the editor's tool links ask of the program (links/design_flow.h):
// status texts, the wait cursor and the main window, the open designs and
// documents, the progress dialog, and the viewer checkpoint options.
//
// The simulator's reports, the viewer's requests, the netlist check and the
// logic-synthesis replies go to the application's simulate road (flow/).
// The other design-flow operations (back-annotation, jumps to objects,
// library reloads, selections by name) belong to parts of the design flow
// that are not in the program yet: until they are, each answers 0 and
// changes nothing.
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/mvrecord.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/links/design_flow.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/zovad_setup.h"

namespace {

class CProgramDesignFlow : public IDesignFlow {
 public:
  explicit CProgramDesignFlow(CDrevnaApp& app) : m_app(app) {}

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
  int BackAnnotate(const char*, const char*, const char*) override { return 0; }
  // The reply ends the wait of the check first.
  int MakeDatabase(const char* file, int status) override {
    AbortJob();
    return m_app.OnPldDatabaseReply(file, status);
  }
  int SyntaxCheckEnded(const char* file, int status) override { return m_app.OnSyntaxCheckReply(file, status); }
  int SynthesisEnded(int) override { return m_app.OnPldToolEnded(); }
  int JobEnded(const char*, int) override { return 0; }
  int TakeOptimizerParameters(const char*) override { return 0; }
  int LoadSimulationResults(const char* file, int status) override { return m_app.OnSimulationDone(file, status); }
  int TakeSignalIntegrityResults(const char*, int) override { return 0; }
  bool DropLibrary(const char*) override { return false; }
  bool ReloadLibrary(const char*) override { return false; }
  void UpdateDesignsForLibraries() override {}
  void ReleaseLibraryCache(const char*) override {}
  int ReloadLibraryList() override { return 0; }
  int GoTo(const char*, int, int, int, const char*, const char*, const char*) override { return 0; }
  int Find(const char*, const char*, const char*, const char*, const char*) override { return 0; }
  int Locate(const char*, const char*, const char*, const char*) override { return 0; }
  void ClearSelection(const char*) override {}
  int SelectByName(const char*, const char*, const char*, const char*, int* selected, std::vector<int>*,
                   bool) override {
    if (selected) *selected = 0;
    return 0;
  }
  void ReportSelectionWarning(int, const char*) override {}
  void ShowSelectedPages(const char*, const std::vector<int>&) override {}

 private:
  CDrevnaApp& m_app;
  CEditWindow* m_launchWindow = nullptr;
  int m_launchCursor = CURSOR_ARROW;
  int m_selectionCursor = CURSOR_ARROW;
};

}  // namespace

IDesignFlow* NewProgramDesignFlow(CDrevnaApp& app) { return new CProgramDesignFlow(app); }
