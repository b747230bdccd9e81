// The schematic editor's application object: it starts the program as a
// single instance, creates the program-wide services in a fixed order and
// releases them in the reverse order at exit, registers the schematic and
// symbol document types, creates the main frame, acts on the command line
// and answers the application commands. Its further operations save
// designs and ask the close question (design_saving.cpp), find and open
// the windows and documents of designs, pages and files
// (window_lookup.cpp), answer the checkpoint dialog (checkpoint.cpp) and
// load the configured part libraries (part_libraries.cpp).
//
// The drawable objects and the design layer reach the application through
// the few operations they call (Get, GetActiveEditWindow, RefreshDesignViews,
// ShowCommandName, GetAutoPan, CountViews, GetHierRoots,
// GetLibrarySearchPath, GetDesignName, GetFileHolderName); their tests
// define those against a stand-in of their own.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/app.h"

class ISimulationRunner;
class CAbortDlg;
class CAutoPan;
class CDrevnaDoc;
class CLaunchTools;
class CToolInterface;
class CDrevnaView;
class CEditWindow;
class CMainFrame;
class CMainStatusBar;
class CMessageViewerClient;
class CMultiDocTemplate;
class CLibraryFile;
class CPackageRefIndex;
class CPageEditContext;
class CPathName;
class CPtrDList;
class CSchematic;
class CSchematicCommands;
class CSchematicDocTemplate;
class CSchPage;
class CSymbolCommands;
class CSymbolLibrary;
class CSymbolLibraryList;
class CView;
class CWinHelp;
class CHierPath;
namespace navigation {
class CHierNode;
}

// The program's name (its ini section, its name towards the application
// manager and the message viewer, the caption of its boxes) and version.
inline constexpr char kDrevnaProgramName[] = "Tornvik";
inline constexpr char kDrevnaVersion[] = "8.0";

// The class library's part of the application object: the overridden
// operations, the message map, the print set-up, and the templates, the
// command objects and the main frame.
class CDrevnaAppBase : public CWinApp {
 public:
  CDrevnaAppBase();
  ~CDrevnaAppBase() override;

  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  int ExitInstance() override;
  CDocument* OpenDocumentFile(const char* path) override;
  // The class library's print set-up (File > Print Setup).
  virtual void RunPrintSetup();

  // The application commands.
  void OnNewSchematic();
  void OnOpenFile();
  void OnEditLibrary();
  void OnNewSymbolLibrary();
  void OnOpenSymbolLibrary();
  void OnAppAbout();
  // File > Checkpoint...: handed to the application's checkpoint command.
  void OnFileCheckpoint();
  void OnUpdateFileCheckpoint(CCmdUI* ui);
  void OnWindowTileHorizontal();
  void OnWindowNew();
  void OnPrintSetup();

  CSchematicDocTemplate* schematicTemplate = nullptr;
  CMultiDocTemplate* symbolTemplate = nullptr;
  CSchematicCommands* schematicCommands = nullptr;
  CSymbolCommands* symbolCommands = nullptr;
  bool symbolStart = false;
  CMainFrame* mainFrame = nullptr;

  DECLARE_MESSAGE_MAP()
};

class CDrevnaApp : public CDrevnaAppBase {
 public:
  CDrevnaApp();
  ~CDrevnaApp() override;
  CDrevnaApp(const CDrevnaApp&) = delete;
  CDrevnaApp& operator=(const CDrevnaApp&) = delete;

  // The running application; null before it is made (and in programs that
  // have none).
  static CDrevnaApp* Get();

  // ---- start-up and exit (drevna_app.cpp, startup_services.cpp) ----
  // The services made before the main window, in their order: false when
  // one of them failed.
  bool StartUpServices(const char* iniFile);
  // The services that need the main window.
  void StartUpWindowServices();
  // Opens what the command line names, or the empty start-up schematic.
  BOOL ProcessCommandLine();
  void FinishStartUp();
  // Removes File > Import... when the translator library is not found.
  void SetUpMenus();
  // Whether File > Import... stays (the translator library was found).
  bool IsImportAvailable() const;
  // The translator library's file, looked for in the program's directory,
  // the Windows directory and the directories of PATH (never the current
  // directory, which follows the designs opened); "" when none holds it.
  std::string FindTranslatorLibrary() const;
  void ShutDownServices();
  // The program environment goes last, after the command objects.
  void DeleteProgramEnvironment();
  // Offers msg to the open modeless dialogs: 1 when one took it.
  int RouteModelessDialogMessage(MSG* msg);
  // The program's message-viewer client (the reporter's default); null
  // before the main window's services and after exit.
  CMessageViewerClient* GetViewerClient();
  // Starts the main frame's auto-save window with an interval of minutes:
  // 0, or its failure (2630: no timer left), which leaves auto-save off
  // (interval 0). Without the window the interval is only kept.
  int SetAutoSave(int minutes);
  // The auto-save interval in use, in minutes (0: off).
  int GetAutoSaveInterval() const;
  // Every open schematic shown in a window and every symbol window's
  // changed libraries write their recovery copies (auto_save_window.cpp).
  void AutoSaveAll();
  // The ini file in use and the "-i" argument handed to the programs this
  // one starts ("" when no ini file was named).
  const char* GetIniFile() const;
  const char* GetIniArgument() const;
  // The directory of the program's own file, with its separator.
  std::string GetProgramDirectory() const;

  // ---- what the rest of the program asks of the application ----
  CDrevnaView* GetActiveSchematicView();
  // The first view of the first symbol library document that has one
  // (which 1), or of the first such document after the first (which 0).
  CView* GetSymbolView(int which);
  // The main frame's status bar; null without a main frame.
  CMainStatusBar* GetStatusBar();
  HWND GetMainWindowHandle();
  void UpdateAllDocuments();
  // Brings the child frame of the edit window's view to the top.
  void ActivateEditWindow(CEditWindow* window);
  // Shows the menu text of a command in the status bar.
  void ShowCommandName(int commandId);
  // Posts a command to the main window; nothing for 0.
  void PostCommand(int commandId);
  // Opens path (may be null) into view's window, or into a new window when
  // view is null: the view's document. The file goes through the command
  // object's open (a file or folder that is not there is shown); with
  // asNewDesign the window's own load takes it, and a file not there yet
  // is a new design under that name.
  CDocument* OpenFileInSchematicWindow(const char* path, CDrevnaView* view, bool asNewDesign = false);
  // The program's one edge auto-pan object.
  CAutoPan* GetAutoPan();
  // The library search path: LIBPATH (';'-separated directories).
  const char* GetLibrarySearchPath();
  // The name the message viewer knows the design by.
  void GetDesignName(CSchematic* design, char* out, int size);
  // The name of the program that holds the file (asked of the application
  // manager): 1 and the name when a program holds it, else 0.
  int GetFileHolderName(const char* path, char* out, int size);
  // The program's help object (null before the main window exists).
  CWinHelp* GetHelpObject();
  // Whether the start-up document may still be replaced by the first file
  // opened.
  bool IsStartupDocument() const;
  void SetStartupDocument(bool replaceable);

  // ---- windows and documents (window_lookup.cpp) ----
  int SetCurrentEditWindow(CEditWindow* window);
  CEditWindow* GetActiveEditWindow();
  CEditWindow* GetActiveViewEditWindow();
  CEditWindow* FocusActiveEditWindow();
  CDrevnaDoc* FindDesignDocument(CSchematic* design);
  CEditWindow* FindEditWindow(CSchematic* design, CSchPage* page);
  CEditWindow* FindEditWindowForFile(const char* path, int pageNumber);
  CEditWindow* IsOpenEditWindow(CEditWindow* window);
  int CountViews(CSchematic* design, int pageNumber = 0);
  // The page contexts of every schematic window showing design, in
  // document and view order.
  std::vector<CPageEditContext*> DesignPageContexts(CSchematic* design);
  int GetWindowIndex(CEditWindow* window, CSchematic* design, int pageNumber);
  std::string DefaultDesignName(CSchematic* design);
  CEditWindow* OpenPageWindow(CPageEditContext* context, const CPathName* path, const char* fileName,
                              const char* instance);
  CEditWindow* OpenDesignWindow(navigation::CHierNode* node, CPageEditContext* context, const char* path);
  // A symbol level of the hierarchy shown again: the symbol window of the
  // level's library (the one library the symbol editor holds; opened when
  // another or none is open) brought to the top with the level's symbol
  // current (taken from the library unless the window edits it already).
  // 0, or 1 when no symbol window resulted.
  int OpenSymbolLevel(navigation::CHierNode* level);
  // The symbol editor on a library (by its file) and a symbol of it: a
  // symbol window already there comes to the front and, when it holds
  // another library (or an unnamed one), opens the given one for editing
  // after its save questions; without one a window on a new library is
  // made and opens it. Then, unless that open was cancelled or failed, the
  // symbol of that name is loaded. A symbol level node stands for its own
  // library and symbol. Without a library the window is only brought
  // forward (or made). The symbol window's edit window, null when none.
  CEditWindow* OpenSymbolEditorWindow(navigation::CHierNode* node, const char* symbolName, const char* libraryPath);
  CEditWindow* OpenSubDesignWindow(navigation::CHierNode* node, const CPathName* path, CSchematic* parent);
  CEditWindow* OpenNodeWindow(navigation::CHierNode* node, const CPathName* path);
  CEditWindow* OpenDesignInNewWindow(const char* path);
  void CloseDesignDocument(CEditWindow* window, CSchematic* design);
  void CloseHierarchyDocuments(CSchematic* design);
  int CloseChildWindows(CEditWindow* window, int keep);
  // A window that goes gives up its hierarchy node: the node no longer
  // points at it (but at another open window standing on it, if any), and
  // it leaves the window tree (with the nodes below it)
  // once no other open window stands on it or below it; a level above it
  // that then holds no window either goes too.
  void ReleaseWindowNode(CEditWindow* window);
  int CollectChildDesigns(CSchematic* design, CPtrDList* out);
  int CloseSymbolDocuments();
  void UnloadPageIfUnused(CSchematic* design, int pageNumber);
  void BringPageWindowToTop(CPageEditContext* context, int pageNumber);
  void InvalidatePageWindows(CSchematic* design, CSchPage* page);
  void RefreshDesignViews(CSchematic* design);
  void RefreshSymbolViews(CSymbolLibrary* library);
  int SyncPageWindows(CEditWindow* changed, CSchPage* page);
  void InvalidateHierarchyWindows(CSchematic* design);
  int ClearSelectionsOfDesign(CSchematic* design, CSchPage* page);
  int RemoveDeletedFromSelections(CSchematic* design, CSchPage* page);
  // Every window's selection on page, of any design's document, follows
  // the page's live versions or drops what has none; the page calls it
  // before it drops its history (CSchPage::SetVersionsFreedNotice,
  // installed at start-up), as a window may not have been brought in step.
  void ResolveSelectionsOnPage(CSchPage* page);
  int ReseatPageWindows(CSchematic* design);
  // Every window on the design but the one of except takes its page's
  // number again, after pages before it were inserted or deleted.
  void RenumberPageWindows(CSchematic* design, CPageEditContext* except);
  // The window tree: the roots of the hierarchy nodes (CHierNode*).
  CPtrDList* GetHierRoots();
  // The window tree's node of the design's level under the node of the
  // window showing its top design (made for that window when it has none),
  // found or made with the design's directory; for a top design the node
  // of its window. Null without a design.
  navigation::CHierNode* MakeWindowNode(CSchematic* design);

  // ---- design saving, the close question, checkpoints and part libraries ----
  // Saving (design_saving.cpp): SaveDesign writes the changed loaded pages
  // and then the design file under fileName (null: the design's own name,
  // asked for when it has none): 0 or the error's string-table id (2669
  // when no name was chosen). A failed page write stops before the design
  // file; a failed design file write gives the pages their unsaved state
  // back. With clearUndo the pages' undo histories go after a save.
  int SaveDesign(CEditWindow* window, CSchematic* design, const char* fileName, int clearUndo);
  // The file-save dialog for the design's new name: true and the full path.
  bool AskDesignFileName(CSchematic* design, std::string* out);
  // Saves every open sub-design of design (asking first with ask): 0, the
  // first error (shown), or 2624 when the user refused.
  int SaveSubDesigns(CEditWindow* window, CSchematic* design, int ask, int clearUndo);
  // Saves the root, its sub-designs and the current design before a
  // netlist is made: 0, or the error shown (2669 when the user refused).
  int SaveDesignForNetlist(CEditWindow* window, CSchematic* root, CSchematic* current, int clearUndo);
  // The close question of a design's document: 1 to close, 0 to keep.
  int ConfirmCloseDesign(CSchematic* design);
  // The design or one of its loaded pages has unsaved changes.
  bool DesignHasChanges(CSchematic* design);
  // A loaded page with unsaved changes (modified, or never stored).
  static bool PageHasChanges(const CSchPage* page);
  // Whether the design has a file name of its own (an untitled design's
  // file is a bare ".sch"); its path, "" when it has none.
  static bool DesignHasFileName(CSchematic* design);
  static std::string DesignFileName(CSchematic* design);
  // After a save under a new name: the design's document (when it has one)
  // takes the design's path, and the path goes into the recent-file list.
  void SetDesignDocumentPath(CSchematic* design);
  // The same for the symbol library document that edits library.
  void SetSymbolLibraryDocumentPath(CSymbolLibrary* library);
  void AddToRecentFiles(const char* path);
  // The checkpoint dialog: File > Checkpoint... (checkpoint_command.cpp,
  // which runs the dialog of libravemund.so), its enable rule and the
  // dialog's questions to the editor (checkpoint_callback.cpp).
  void OnCheckpoint();
  void OnUpdateCheckpoint(CCmdUI* ui);
  bool CanCheckpoint();
  static int CheckpointCallback(const char* path, int operation, char* out);
  // The configured part libraries and the marker library
  // (part_libraries.cpp): 0, or 1 when a problem was reported.
  int LoadPartLibraries();
  int UnloadPartLibraries();
  // Library reload and the irreversible-operation questions
  // (library_reload.cpp). Replacing a library reads a new object from the
  // old one's path and puts it in the old one's place in the application's
  // lists and in every open design's own lists; the open designs then bind
  // their symbol instances again. Each answers 0 or the first error (a
  // library that cannot be read stays as it was).
  int UpdateDesignsForNewSymbols();
  int UpdateDesignsWithPrompt(CLibraryFile* release);
  int ReloadLibraryPair(CLibraryFile* symbolLibrary, CLibraryFile* packageLibrary, int* changed);
  // Reads the two libraries again and, when that replaced them, updates
  // the designs with the prompt: the reading's answer.
  int ReloadLibrariesAndUpdate(CLibraryFile* symbolLibrary, CLibraryFile* packageLibrary);
  int ReloadLibraryByPath(const char* path, int* changed, CPtrDList* collected);
  // The open library of path among the symbol libraries (package: the
  // package libraries): the configured one, else an opened one; null.
  CLibraryFile* FindOpenLibrary(const char* path, int package);
  int DetachLibraryByPath(const char* path, int* changed, CPtrDList* collected);
  // A library object the program replaced or dropped (null: none) leaves
  // every list at once and lets go of its file; it is freed by
  // FreeRetiredLibraries once nothing of the program holds one of its
  // symbols or packages (with all: every one, at program end).
  // UpdateDesignsWithPrompt retires the library it is given and then frees
  // what nothing holds any more.
  void RetireLibrary(CLibraryFile* library);
  void FreeRetiredLibraries(bool all);
  int ReleaseLibraryFiles();
  int OnLibrariesChanged();
  // 1 to go on with an operation that cannot be undone, 0 to stop; the
  // question's "Don't show this dialog again." box sets its setting.
  int ConfirmIrreversible(CPageEditContext* context);
  int ConfirmLibraryChange();
  // 1 when the symbol library document open for editing edits the library
  // at path (paths compared as the system compares them).
  int IsCurrentSymbolLibrary(const char* path);
  // Tells the design manager that the library path of the ini file in use
  // changed.
  void NotifyLibPathChanged();
  // Every schematic view in schematic mode with a controller resolves its
  // selection against its page again and lets go of what refers to
  // replaced objects (CPageEditContext::PurgeDesignObjects): 0 or the
  // first error.
  int ResolveViewSelections();
  // The set of marker libraries (the Markers menu's symbols).
  CSymbolLibraryList* GetMarkerLibraries();
  // Set once a load of the part libraries ran to its end.
  bool partLibrariesLoaded = false;
  // What the operations above ask of the documents and their windows,
  // defined with them: the design's document (null: none), the edit window
  // showing the design (and page; null: any page), bringing a window to the
  // top, opening a design file in a new window, closing the design's
  // document (its close question applies), the name proposed for a design
  // without one, the ini file in use, the page edit context of the
  // document's first view with unsaved changes (null: none), the path the
  // design's document shows, and the recent-file list.
  CPageEditContext* FindChangedContext(CSchematic* design);
  void SetDocumentPathName(CSchematic* design, const char* path);
  void AddToRecentFileList(const char* path) override;

  // ---- what other programs report and ask of the open designs (flow/) ----
  // The optimizer's "optparam" (flow/optimizer_update.cpp): the design's
  // optimizer parameter part takes the values of the ".opt" file beside the
  // root design, its page loaded for it when it is not (and written back
  // into the design and unloaded again). 0, 2636 when the design is not
  // loaded, or the update's code; a nonzero result is shown as a warning.
  int OnOptimizerParameters(const char* designFile);
  // Cross-probing and location requests (flow/cross_probing.cpp). Each
  // opens the design (in a window when it is not loaded) and, with subFile
  // and hierText given, the sub-design at that hierarchy position.
  // GoToLocation: the page's window is activated and centred on the page
  // point (x, y), the mouse pointer put there. 0.
  int GoToLocation(const char* designFile, int x, int y, int page, const char* subFile, const char* hierText,
                   const char* hierPath);
  // The objects that meet criterion ("NAME=value") on any page are
  // selected in their pages' windows and brought into view: 0, 2659 when
  // nothing matches, 2634 for a criterion without '='.
  int FindAndSelect(const char* designFile, const char* criterion, const char* subFile, const char* hierText,
                    const char* hierPath);
  // The parts of the package reference (and pin number, when given) are
  // selected; with pinFlag the net at that pin instead. *hits (may be
  // null) the objects selected, windows (may be null) each window that
  // selected something, once. 0, 2636 when the design is not loaded or has
  // no window, 2659 when nothing matches. index (may be null): the names
  // of one selection list share it, so that each finds its parts without
  // searching every page again.
  int SelectByPackageRef(const char* designFile, const char* packageRef, const char* pinNumber, int* hits,
                         std::vector<CEditWindow*>* windows, int pinFlag, CPackageRefIndex* index = nullptr);
  // The part (or, for "part:pin", the wires at that pin) behind a
  // simulator's hierarchical name ("X1.X2.R1", '.' or '/' between levels),
  // each level but the last a part whose implementation is descended into.
  // 0, 1 (no SORVAN interface or a search error), 2704 when there is no
  // such object.
  int LocateSimulatorObject(const char* designFile, const char* name);
  // The object behind an FPGA tool's name ("U1/U2/$N_17-3" or a net name
  // after the levels), descending by the view of the root's XILINX
  // attribute: "$N_<id>-..." the object of that id on the loaded pages,
  // otherwise the nets whose HASSIGNAL is the name. 0, 2670 (shown)
  // without a design, 1 or 2704 as LocateSimulatorObject.
  int LocateFpgaObject(CSchematic* design, const char* fpgaPath);
  // The board editor highlights the selection: the cross-zovad text of
  // each object (GetCrossZovadText) in one batch for the root design of
  // what the window shows (after "Clear_Selection"); nothing is sent when
  // no object has a text. *error (may be null): the first reason of an
  // object without one. The number of texts sent.
  int SendSelectionToLayout(CEditWindow* window, CPtrDList* selection, int* error);
  // Layout back-annotation (flow/back_annotation.cpp, over the tools of
  // flow/back_annotation.h). Queue: while none is busy, the active
  // window's top design has its ".bco" looked for by the board editor's
  // format: "backannotate" posted to this program itself; 0 when posted,
  // 1 when nothing was done.
  int QueueLayoutBackAnnotation();
  // The check when the program becomes active: while the layout format is
  // the board editor's and its interface row is configured, change orders
  // beside the root of the design the current edit window shows are
  // offered (QueueLayoutBackAnnotation), unless a check is already
  // running. 1.
  int CheckBackAnnotation();
  // The "BackAnnotate" request: for the board editor the items after the
  // design's recorded number, once the user agreed when schematic and
  // layout may not be in step; other tools go straight to
  // ApplyBackAnnotation. 0 (nothing to do, or declined), 29453 when
  // applied, 2636, 1 without a tool, or the reader's and applier's codes.
  int OnBackAnnotate(const char* designFile, const char* tool, const char* bcoFile);
  // The items applied (the design saved first, except for the
  // logic-synthesis tool) and, after changes, the design netlisted again
  // for the tool. changeOrders: the opened file, or null to open bcoFile.
  // 0 or a code: 805, 2636, 2669, the save's or the applier's.
  int ApplyBackAnnotation(const char* designFile, const char* tool, const char* bcoFile,
                          class IChangeOrderFile* changeOrders);
  // The signal-integrity tool's end report (flow/signal_integrity.cpp, over
  // the link of signal_integrity/signal_integrity_link.h): acknowledged when status is 0;
  // the design of the file (reloaded when the user agrees), its victim
  // list, the annotated netlists of the external mode and the simulations
  // its options ask for. 0, or 2651 when the ".tln" file is missing.
  int OnSignalIntegrityDone(const char* file, int status);
  // FPGA simulation models (flow/fpga_models.cpp, over the tools of
  // flow/fpga_models.h). CreateFpgaModels: a ".sub" model per XILINX
  // record of list made by the XNF translator under the progress dialog:
  // 0, 2667 aborted, 2402 after a missing source or a failure before, -1
  // after a failed merge, 2673 translator errors, or the launcher's code.
  int CreateFpgaModels(CSchematic* design, const std::vector<struct CDesignUnitRequest>& list);
  // XNFMERGE on the XNF file (its ".xff" and ".mrg" log beside it): the
  // number of "ERROR" lines of the log (*errors too), -1 when it could not
  // run, or NetlistForXilinx's result.
  int RunXnfMerge(CSchematic* design, CSchematic* implementation, const char* xnfFile, std::string* log,
                  int* errors);
  // The design's FPGA netlist made current: 0, the driver's result, or 1
  // (no design, window, tool table or XILINX row; not saved; cancelled).
  int NetlistForXilinx(CSchematic* design, int force, int ask);
  // The FPGA implementation schematic of the design, opened with a use for
  // the caller: 0 and *out, or 1.
  int FindXilinxSubdesign(CSchematic** out, CSchematic* design, int ask);
  // Searches the FPGA design for a net named netName: its wires are
  // selected in their windows and brought into view. Nonzero when found.
  int FindNetInFpgaDesign(CSchematic* design, const char* netName);
  // The translator ended (or another program's file report came): the
  // model run's progress dialog closes. 0.
  int OnTranslatorDone();
  // ---- the Simulate road (flow/simulate_road.cpp, flow/simulation_results.cpp) ----
  // The messaging client that starts and reaches the other suite programs
  // (null before the main window's services), and the progress dialog.
  CLaunchTools* GetLaunchTools();
  CAbortDlg* GetProgressDialog();
  // Netlists design for row when its netlist is stale, offers to save the
  // libraries other programs hold unsaved, and hands the simulator its job
  // ("\"<circuit>\" \"<output>\" \"<data>\""), the viewer started first when
  // the run is monitored. 0 when started or stopped after a message; 1
  // without a design or when a save offer stops; else the failed step's
  // code (a netlister result such as 2431).
  int RunSimulation(CSchematic* design, const CToolInterface* row);
  // The simulation runner the signal-integrity link asks
  // (schematic/signal_integrity/simulation_runner.h): RunSimulation of the
  // application in place, 1 while there is none. Installed at start-up.
  static ISimulationRunner& SimulationRunner();
  // One netlist of design for row, its circuit file held from the
  // application manager meanwhile (mode 2): 0 or the netlister's result; 1
  // when the file is held by another program. *rebuild: the netlister's
  // changed indicator; implementations (may be null) gets the FPGA
  // implementations the netlist calls models of. asSubcircuit: the design
  // is netlisted as a subcircuit (its ".sub" file) under the same lock.
  int RunNetlister(CSchematic* design, int layout, const CToolInterface* row, int* rebuild,
                   std::vector<struct CDesignUnitRequest>* implementations = nullptr, bool asSubcircuit = false);
  // The viewer lets go of the data file: 0, or 2617 when it still holds it
  // after 20 seconds.
  int UnloadViewerData(const char* dataFile);
  // Asks to save each library file another program holds with unsaved
  // changes: 0.
  int OfferToSaveLibraries(CSchematic* design);
  // The simulator (or, with the monitor option, the viewer first) started
  // and given the job of design for row: the launcher's result.
  int StartSimulationJob(CSchematic* design, const CToolInterface* row);
  // The simulator's report of a finished job (status 0 or 3: done).
  int OnSimulationDone(const char* file, int status);
  // The bias values of the ".1op" file shown on the loaded pages of the
  // designs of the file; explain shows the one-time explanation first.
  int UpdateBiasDisplay(const char* biasFile, int explain);
  // The ".cat" file holding the signal-integrity run's data and then the
  // plain run's: its path, empty when a file was refused or could not be
  // copied.
  std::string ConcatenateDataFiles(CSchematic* design);
  // The simulator's announcement of its data file: the viewer opens it
  // when the run is monitored. 0 or the launcher's result.
  int OnViewerDataFile(const char* dataFile);
  // The viewer is ready for traces of the design file: what the viewer
  // set-up's start-up choice asks for. 0.
  int OnViewerReady(const char* designFile);
  // One trace batch of every marker of the design: 0.
  int SendAllMarkers(CSchematic* design);
  // Show Selected of every schematic view on the design: 0, 1 without one.
  int SendSelectedMarkers(CSchematic* design);
  // 0 idle, 1 a logic check after a netlist, 2 a logic check before a run.
  int pldCheckState = 0;
  // The logic-synthesis check (flow/logic_check.cpp): 0 at once without
  // logic files; 2638 when the user aborted the wait; the launcher's result.
  int CheckPldDatabase(CSchematic* design, int rebuild);
  int OnPldDatabaseReply(const char* designFile, int status);
  int OnSyntaxCheckReply(const char* file, int status);
  int OnPldToolEnded();
  int OnCheckNetlist(const char* designFile, const char* toolName, int* rebuild);

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};

// The auto-save interval in minutes ("AUTOSAVE" of the program's section).
class CIntSetting;
extern CIntSetting g_autoSaveMinutes;

// Gives the editor configuration dialog the program's services (install),
// or takes them away again (at exit).
void InstallEditorConfigServices(bool install);
