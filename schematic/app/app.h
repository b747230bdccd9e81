// The schematic editor's application object: its windows, the status bar
// and the program-wide helpers it creates at start-up.
//
// Only what the drawable objects call is declared here so far; the
// application shell defines it.
#pragma once

#include <string>

class CAutoPan;
class CCmdUI;
class CDrevnaDoc;
class CEditWindow;
class CMainStatusBar;
class CPageEditContext;
class CPtrDList;
class CSchematic;
class CSchPage;
class CSymbolLibraryList;

class CDrevnaApp {
 public:
  CDrevnaApp();
  ~CDrevnaApp();
  CDrevnaApp(const CDrevnaApp&) = delete;
  CDrevnaApp& operator=(const CDrevnaApp&) = delete;

  // The running application; null before it is made (and in programs that
  // have none).
  static CDrevnaApp* Get();

  // The active edit window, or null.
  CEditWindow* GetActiveEditWindow();
  // Redraws every view of the schematic.
  void RefreshDesignViews(CSchematic* schematic);
  // Shows the name of a command in the status bar.
  void ShowCommandName(int commandId);
  // The main frame's status bar; null without a main frame.
  CMainStatusBar* GetStatusBar();
  // The program's one edge auto-pan object.
  CAutoPan* GetAutoPan();
  // The number of views showing the design (with a page number, those
  // showing that page).
  int CountViews(CSchematic* design, int pageNumber = 0);
  // The roots of the hierarchy navigation nodes (CHierNode*).
  CPtrDList* GetHierRoots();
  // The library search path: ';'-separated directories, entries may be
  // quoted.
  const char* GetLibrarySearchPath();
  // The name the message viewer knows the design by.
  void GetDesignName(CSchematic* design, char* out, int size);
  // The name of the program that holds the file (asked of the application
  // manager): 1 and the name when another program holds it, else 0.
  int GetFileHolderName(const char* path, char* out, int size);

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
  CDrevnaDoc* FindDesignDocument(CSchematic* design);
  CEditWindow* FindEditWindow(CSchematic* design, CSchPage* page);
  void ActivateEditWindow(CEditWindow* window);
  CEditWindow* OpenDesignInNewWindow(const char* path);
  void CloseDesignDocument(CEditWindow* window, CSchematic* design);
  std::string DefaultDesignName(CSchematic* design);
  const char* GetIniFile() const;
  CPageEditContext* FindChangedContext(CSchematic* design);
  void SetDocumentPathName(CSchematic* design, const char* path);
  void AddToRecentFileList(const char* path);

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};
