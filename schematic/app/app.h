// The schematic editor's application object: its windows, the status bar
// and the program-wide helpers it creates at start-up.
//
// Only what the drawable objects call is declared here so far; the
// application shell defines it.
#pragma once

class CAutoPan;
class CEditWindow;
class CMainStatusBar;
class CPtrDList;
class CSchematic;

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
  // The number of views showing the design.
  int CountViews(CSchematic* design);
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

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};
