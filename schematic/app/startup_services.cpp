// The program-wide services of the schematic editor: those made before the
// main window (in their fixed order), those that need the main window, and
// their release in the reverse order at exit.
#include <cstring>
#include <string>

#include "common/abortdlg.h"
#include "common/appenv.h"
#include "common/diagreport.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/printer_info.h"
#include "common/settings.h"
#include "common/suiteini.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/combo_toolbars.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/symbol_editor_app.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/commands/find_commands.h"
#include "schematic/commands/layout_commands.h"
#include "schematic/commands/marker_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/editor_dialogs_install.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/dialogs/graphics_properties_dialog.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/dialogs/package_definition_viewer.h"
#include "schematic/dialogs/package_detail_editors.h"
#include "schematic/dialogs/part_browser_dialog.h"
#include "schematic/dialogs/text_properties_dialog.h"
#include "schematic/dialogs/tool_config_dialogs.h"
#include "schematic/dialogs/toolbar_box_dialogs.h"
#include "schematic/dialogs/toolbars_dialog.h"
#include "schematic/dialogs/view_list_dialogs.h"
#include "schematic/dialogs/view_settings_dialogs.h"
#include "schematic/library/symbol_library.h"
#include "schematic/signal_integrity/signal_integrity_link.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/library/symbol.h"
#include "schematic/links/design_flow.h"
#include "schematic/links/editor_links.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/marker.h"
#include "schematic/links/marker_traces.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/busy_indicator.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/hierarchy_tree.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/view_options.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/gdi_device.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection_window.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/signal_integrity/sendrik_link.h"
#include "schematic/signal_integrity/simulation_runner.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_wizard.h"
#include "schematic/wizards/model_library_pages.h"

namespace {

// The help file of the editor's messages, given to the message viewer.
constexpr char kMessageHelpFile[] = "drevnaer.hlp";
constexpr char kHelpFile[] = "drevna.hlp";
// The auto-pan object's timer.
constexpr unsigned kAutoPanTimer = 2;

// The dialogs the Options menu's commands run.
COptionsCommandDialogs& ProgramOptionsDialogs() {
  static COptionsCommandDialogs dialogs;
  return dialogs;
}

// The dialogs of the Edit menu's selection commands.
class CEditDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    if (templateName && std::strcmp(templateName, kGraphicsPropertiesDialog) == 0)
      return RunGraphicsPropertiesDialog(record);
    if (templateName && std::strcmp(templateName, kTextPropertiesDialog) == 0) return RunTextPropertiesDialog(record);
    return IDCANCEL;
  }
};

CEditDialogs& ProgramEditDialogs() {
  static CEditDialogs dialogs;
  return dialogs;
}

// The Windows-form file a profile name stands for: a bare name lives in
// the Windows directory, any other is taken against the current directory.
std::string IniFullPath(const char* name) {
  char buffer[MAX_PATH] = "";
  if (!std::strpbrk(name, "\\/:")) {
    GetWindowsDirectory(buffer, sizeof buffer);
    return std::string(buffer) + "\\" + name;
  }
  // A deep path does not fit the usual buffer; the call tells the room it
  // needs.
  std::string full(MAX_PATH, '\0');
  DWORD n = GetFullPathName(name, static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.assign(n, '\0');
    n = GetFullPathName(name, static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  full.resize(n < full.size() ? n : 0);
  return full;
}

// Whether the ini file exists and the settings can be kept in it; any
// other is named in a warning box, so that the program never runs on its
// defaults unannounced.
bool FindIniFile(const char* name) {
  const std::string full = IniFullPath(name);
  const DWORD attributes = GetFileAttributes(full.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      std::strlen(name) < static_cast<std::size_t>(CSettingRegistry::kPathRoom))
    return true;
  char text[512] = "";
  LoadString(nullptr, IDS_DREVNA_INI_MISSING, text, sizeof text);
  const std::string message = std::string(text) + full;
  MessageBox(nullptr, message.c_str(), kDrevnaProgramName, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  return false;
}

// The Toolbars dialog over the main frame's toolbars.
class CFrameToolbars : public CToolbarHost {
 public:
  explicit CFrameToolbars(CMainFrame* frame) : m_frame(frame) {}
  int IsToolbarShown(int position) const override { return m_frame->IsToolbarShown(position); }
  BOOL ToggleToolbar(int position, BOOL show) override { return m_frame->ToggleToolbar(position, show); }

 private:
  CMainFrame* m_frame;
};

void RunToolbarsDialog(CMainFrame* frame) {
  if (!frame) return;
  CFrameToolbars toolbars(frame);
  CToolbarsDlg dialog(&toolbars, frame);
  dialog.DoModal();
}

// The list of open designs asks the hub for every design file it opens and
// gives it back when it closes; another program holding the file refuses
// the open. Without the hub every file is granted.
class CHubSchematicList : public CSchematicList {
 public:
  int RequestFile(const char* path) override {
    if (IpcOwnId() <= 0) return 0;
    BOOL granted = TRUE;
    DWORD holder = 0;
    IpcRequestFile(path, kDesignFileAccess, &granted, &holder);
    return granted ? 0 : kDrevnaErrFileInUse;
  }
  void ReleaseFile(const char* path) override {
    if (IpcOwnId() > 0) IpcReleaseFile(path, kDesignFileAccess);
  }

 private:
  static constexpr int kDesignFileAccess = 3;
};

// The active edit window, which a selection made for no window in
// particular asks.
ISelectionWindow* ActiveEditWindow() {
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->GetActiveEditWindow() : nullptr;
}

// Before a page drops its history, the windows' selections on it let go
// of the versions it frees.
void ResolvePageSelections(CSchPage* page) {
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->ResolveSelectionsOnPage(page);
}

// The netlister's warning box of a page read with repairs: the
// application's box.
int ApplicationWarningBox(const char* text, unsigned type) { return AfxMessageBox(text, type); }

// What the model asks of the editor through its seams: the dialogs, the
// active window, the windows' selections of a page that drops its
// history, the view's outlines, the busy pointer, the simulation
// runs and the netlister's warning box (on), or none of them again (off).
void InstallModelSeams(bool on) {
  InstallEditorDialogs(on);
  SetNetlistWarningBox(on ? ApplicationWarningBox : nullptr);
  SetActiveSelectionWindowSource(on ? ActiveEditWindow : nullptr);
  CSchPage::SetVersionsFreedNotice(on ? ResolvePageSelections : nullptr);
  SetViewOptions(on ? &CEditWindow::CurrentWindowViewOptions() : nullptr);
  SetBusyIndicator(on ? &CursorSetBusyIndicator() : nullptr);
  SetSimulationRunner(on ? &CDrevnaApp::SimulationRunner() : nullptr);
}

// The object code that reports through the program's reporter.
void InstallReporter(CDiagReporter* reporter) {
  CHierTree::SetReporter(reporter);
  CSymbolInstance::SetReporter(reporter);
  CJunction::SetReporter(reporter);
  CNetObject::SetReporter(reporter);
  CNetlistMessages::SetReporter(reporter);
  SetDesignFileReporter(reporter);
}

}  // namespace

// The program's answers to the links (tool_links_host.cpp).
IDesignFlow* NewProgramDesignFlow(CDrevnaApp& app);

bool CDrevnaApp::StartUpServices(const char* iniFile) {
  Contents& c = *m_contents;
  // The program's name and version.
  SetCaptionName(kDrevnaProgramName);
  // The managed-file table.
  CManagedFileTable::Get();
  // The ini file: a named one when it exists, else the suite's.
  const std::string defaultName = static_cast<const char*>(GetSuiteIniName());
  std::string inUse = defaultName;
  if (iniFile && *iniFile) {
    if (FindIniFile(iniFile))
      inUse = iniFile;
    else
      FindIniFile(defaultName.c_str());
    c.iniArgument = "-i " + inUse;
  } else {
    FindIniFile(defaultName.c_str());
  }
  c.iniFile = inUse;
  // The settings and the display map.
  CSettingRegistry::Get().Load(inUse.c_str(), kDrevnaProgramName, -1, nullptr, nullptr);
  GetDisplayMap().Load(inUse.c_str());
  // The tool interface table and the FPGA tool settings, before any
  // document opens.
  BuildToolTables();
  // The signal-integrity link the tool's end report is answered through.
  SetSignalIntegrityLink(&SendrikLink());
  // The package classes the package dialogs offer.
  GetPackageClasses().Load();
  InstallPackageClassEquivalence();
  // The program environment (with its F1 message filter).
  c.appEnv = new CAppEnv(m_hInstance, nullptr, m_nCmdShow);
  // The diagnostic reporter, which the object code reports through.
  InstallReporter(&SchDiagReporter());
  // The editor behind the model's seams.
  InstallModelSeams(true);
  // What the designs' message-viewer clients are made with.
  SetMessageClientIdentity(inUse.c_str(), nullptr, kMessageHelpFile);
  // The cursor set and the registry of modeless dialogs.
  c.cursorSet = new CCursorSet;
  c.modelessDialogs = new CAppUiState;
  // The library sets; the wait cursor until start-up ends.
  GetSymbolLibraryRegistry();
  GetPackageLibraryRegistry();
  GetMarkerLibraries();
  CCursorSet::SetShape(CURSOR_HOURGLASS);
  // The edge auto-pan object and the rotated-text mode.
  c.autoPan = new CAutoPan(static_cast<unsigned>(g_autoPanSize.m_value), g_autoPanSensitivity.m_value,
                           kAutoPanTimer, 0);
  GetRotatedTextMode();
  // The list of open designs, asking the hub for their files.
  c.schematicList = new CHubSchematicList;
  SetSchematicList(c.schematicList);
  // The part browser holder with the recently placed parts.
  c.partBrowser = new CPartBrowser;
  SetPartBrowser(c.partBrowser);
  CPartBrowserDlg::Install(true);
  // Mark Advanced chooses its marker in the library browser.
  SetMarkerCommandDialogs(GetMarkerDialogs([]() -> const CLibraryList* {
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->GetMarkerLibraries() : nullptr;
  }));
  // The Options menu's dialogs.
  SetOptionsDialogs(&ProgramOptionsDialogs());
  // Find and Global Edit Attributes run the editor's own dialogs.
  SetFindCommandDialogs(GetFindDialogs());
  // Descending into a symbol with several views asks which one.
  SetImplementationChooser(ChooseViewDialog);
  // View Package Definition shows each package in the view-only dialog.
  SetPackageViewer(GetPackageDefinitionViewer());
  // Configure Package Types runs the package classes dialog.
  SetPackageTypesDialog(GetPackageTypesDialog());
  // The Toolbars dialog and the dialogs that stand in for a hidden bar's
  // box.
  CSimToolBar::SetMarkerColorDialog(RunMarkerColorDialog);
  CTraceColorCombo::SetChoiceHandler(CSimToolBar::ColourSelectedMarkers);
  CPartToolBar::SetRecentPartDialog(RunRecentPartDialog);
  // Graphics Properties of the Edit menu.
  SetEditCommandDialogs(&ProgramEditDialogs());
  InstallEditorConfigServices(true);
  CSchematic::SetTranslatorDialog(RunTranslatorsDialog);
  CMainFrame::SetToolbarsDialog(RunToolbarsDialog);
  // What the symbol editor asks of the program.
  SetSymbolEditorApp(&ProgramSymbolEditorApp());
  // Part > Symbol Wizard opens on the wizard's entry page.
  CSymbolWizard::SetFirstPageFactory(MakeSymbolWizardEntryPage);
  return true;
}

void CDrevnaApp::StartUpWindowServices() {
  Contents& c = *m_contents;
  HWND main = GetMainWindowHandle();
  // The messaging client is the links to the other suite programs; the
  // editing code sends its traces and board selections through it.
  c.ipcClient = new CLaunchTools(kDrevnaProgramName, main, 0);
  c.designFlow = NewProgramDesignFlow(*this);
  c.ipcClient->SetDesignFlow(c.designFlow);
  if (!c.iniArgument.empty()) c.ipcClient->SetPrivateIniFile(c.iniFile.c_str());
  c.editorLinks = new CEditorLinks(*c.ipcClient);
  c.editorLinks->Install(true);
  // New markers take the colour chosen in the simulation bar's box.
  c.markerTraces = new CMarkerTraces;
  c.markerTraces->chooser = [this](std::string* name) {
    std::int32_t colour = CMarker::kNoColour;
    if (mainFrame && mainFrame->m_simBar.combo.m_hWnd && mainFrame->m_simBar.combo.GetSelection(&colour, nullptr, 0) >= 0)
      mainFrame->m_simBar.combo.GetSelectedText(name);
    return static_cast<int>(colour);
  };
  c.markerTraces->Install(true);
  if (mainFrame) mainFrame->m_pIpcClient = c.ipcClient;
  // The application's printer, its dialogs owned by the main window.
  AppPrinterInfo();
  c.help = new CWinHelp(main, kHelpFile);
  c.progress = new CAbortDlg(kDrevnaProgramName, main);
  // The program's message-viewer client, the reporter's default: clearing
  // the viewer starts it through the hub when it is not running yet. A
  // program that could not register with the hub has no way to any viewer:
  // a client would only answer each of its messages with the box that the
  // viewer cannot be reached, so it goes without one.
  if (c.ipcClient->InstanceNameLength() > 0) {
    c.viewerClient = new CMessageViewerClient(c.iniFile.c_str(), kMessageHelpFile, nullptr);
    c.viewerClient->Clear();
    SchDiagReporter().SetViewerClient(c.viewerClient);
  }
}

void CDrevnaApp::FinishStartUp() { CCursorSet::SetShape(CURSOR_ARROW); }

CMessageViewerClient* CDrevnaApp::GetViewerClient() { return m_contents->viewerClient; }
CLaunchTools* CDrevnaApp::GetLaunchTools() { return m_contents->ipcClient; }
CAbortDlg* CDrevnaApp::GetProgressDialog() { return m_contents->progress; }

void CDrevnaApp::ShutDownServices() {
  Contents& c = *m_contents;
  // The copies on the program's clipboard go first: they refer to the
  // libraries and settings released below.
  ClearClipboard();
  // Only the settings that changed go back into the ini file.
  if (CSettingRegistry::Get().IsLoaded()) CSettingRegistry::Get().Save(nullptr);
  // The layout formats the user changed go back too.
  SaveToolTables();
  // And the package classes whose sections changed.
  GetPackageClasses().Save();
  // So do the display layers the user marked (Display Preferences).
  GetDisplayMap().Save();
  // The services, in the reverse order of their making.
  SetSchematicList(nullptr);
  delete c.schematicList;
  c.schematicList = nullptr;
  DestroySchematicList();
  if (c.viewerClient) {
    c.viewerClient->EndDesign();
    CMessageViewerClient* current = SchDiagReporter().SetViewerClient(nullptr);
    if (current != c.viewerClient) SchDiagReporter().SetViewerClient(current);
    delete c.viewerClient;
    c.viewerClient = nullptr;
  }
  if (mainFrame) mainFrame->m_pIpcClient = nullptr;
  if (c.markerTraces) c.markerTraces->Install(false);
  delete c.markerTraces;
  c.markerTraces = nullptr;
  if (c.editorLinks) c.editorLinks->Install(false);
  delete c.editorLinks;
  c.editorLinks = nullptr;
  delete c.ipcClient;
  c.ipcClient = nullptr;
  delete c.designFlow;
  c.designFlow = nullptr;
  delete c.help;
  c.help = nullptr;
  delete c.progress;
  c.progress = nullptr;
  SetSymbolEditorApp(nullptr);
  CSymbolWizard::SetFirstPageFactory(nullptr);
  SetOptionsDialogs(nullptr);
  SetFindCommandDialogs(nullptr);
  SetMarkerCommandDialogs(nullptr);
  CPartBrowserDlg::Install(false);
  SetImplementationChooser(nullptr);
  SetPackageViewer(nullptr);
  SetPackageTypesDialog(nullptr);
  CSimToolBar::SetMarkerColorDialog(nullptr);
  CTraceColorCombo::SetChoiceHandler(nullptr);
  CPartToolBar::SetRecentPartDialog(nullptr);
  SetEditCommandDialogs(nullptr);
  // The recent parts go back into the ini file.
  InstallEditorConfigServices(false);
  CSchematic::SetTranslatorDialog(nullptr);
  CMainFrame::SetToolbarsDialog(nullptr);
  SetPartBrowser(nullptr);
  delete c.partBrowser;
  c.partBrowser = nullptr;
  delete c.autoPan;
  c.autoPan = nullptr;
  // The designs are gone: what waited for them goes too.
  FreeRetiredLibraries(true);
  UnloadPartLibraries();
  // Every library the program opened goes with its registry, before the
  // file table that closes the files they read from; each leaves every list
  // that still names it (the marker list among them), so the next run of
  // the program opens its libraries afresh.
  DestroySymbolLibraryRegistry();
  DestroyPackageLibraryRegistry();
  SetCurrentOutputDevice(nullptr);
  InstallModelSeams(false);
  InstallReporter(nullptr);
  delete c.cursorSet;
  c.cursorSet = nullptr;
  delete c.modelessDialogs;
  c.modelessDialogs = nullptr;
  CManagedFileTable::Destroy();
}

void CDrevnaApp::DeleteProgramEnvironment() {
  delete m_contents->appEnv;
  m_contents->appEnv = nullptr;
}

int CDrevnaApp::RouteModelessDialogMessage(MSG* msg) {
  return m_contents->modelessDialogs ? m_contents->modelessDialogs->RouteDialogMessage(msg) : 0;
}
