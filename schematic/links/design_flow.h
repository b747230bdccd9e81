// What the schematic editor's tool links ask of the rest of the program:
// the design-flow operations the other programs' messages and texts end in
// (netlist checks, back-annotation, simulation results, jumps to objects),
// the editor's open designs and libraries, and the few window services the
// links show their work with (status texts, the wait cursor, the main
// window brought forward).
//
// The program installs its implementation on the links object; the tests
// install recording ones. Without one, the texts that need it are taken
// and answered 0, and nothing is shown.
#pragma once

#include <string>
#include <vector>

class IDesignFlow {
 public:
  virtual ~IDesignFlow() = default;

  // ---- window services ----
  // Status text id (0: none) in the current edit window's status bar and
  // the wait cursor, while a program is being started; End clears both.
  virtual void BeginLaunchStatus(int textId) = 0;
  virtual void EndLaunchStatus() = 0;
  // A text in the main frame's status bar (nothing without one).
  virtual void ShowMainStatus(const char* text) = 0;
  virtual void BringMainWindowForward() = 0;
  // The wait cursor on (true) or the cursor restored (false).
  virtual void SetWaitCursor(bool wait) = 0;
  virtual void BringMessageViewerToTop() = 0;

  // ---- settings and open designs ----
  // [ZOVAD CHECKPOINT] AutoLoad (non-zero: load the other data files of a
  // design's directory) and PlotOption (1 to 3).
  virtual void GetZovadCheckpointOptions(int* autoLoad, int* plotOption) = 0;
  // The paths of the open schematic files.
  virtual std::vector<std::string> OpenSchematicFiles() = 0;
  virtual bool IsDesignOpen(const char* design) = 0;

  // ---- design flow (each answers 0 or a message code) ----
  virtual int StartZovadFile(const char* design) = 0;
  virtual int OkToAddTraces(const char* design) = 0;
  virtual int CheckNetlist(const char* design, const char* simulator) = 0;
  virtual int BackAnnotate(const char* design, const char* kind, const char* file) = 0;
  virtual int MakeDatabase(const char* file, int option) = 0;
  virtual int SyntaxCheckEnded(const char* file, int number) = 0;
  virtual int SynthesisEnded(int reason) = 0;
  virtual int JobEnded(const char* name, int code) = 0;
  virtual int TakeOptimizerParameters(const char* design) = 0;
  virtual int LoadSimulationResults(const char* file, int code) = 0;
  virtual int TakeSignalIntegrityResults(const char* file, int code) = 0;
  // The running job stops: the progress dialog closes.
  virtual void AbortJob() = 0;
  // Opens the file as a document.
  virtual int OpenDocument(const char* file) = 0;
  // Drops (reloads) a symbol or package library: whether any was affected.
  virtual bool DropLibrary(const char* file) = 0;
  virtual bool ReloadLibrary(const char* file) = 0;
  // Brings the open designs up to date after library changes.
  virtual void UpdateDesignsForLibraries() = 0;
  virtual void ReleaseLibraryCache(const char* file) = 0;
  // Reads the library list again: 0 or the code of its failure.
  virtual int ReloadLibraryList() = 0;
  // hierFile, instance and hierPath are empty when not given.
  virtual int GoTo(const char* design, int x, int y, int page, const char* hierFile, const char* instance,
                   const char* hierPath) = 0;
  virtual int Find(const char* design, const char* kind, const char* file, const char* name,
                   const char* hierPath) = 0;
  // kind "DEVICE" or "PINNODE" (pin given for the latter).
  virtual int Locate(const char* design, const char* kind, const char* name, const char* pin) = 0;
  virtual void ClearSelection(const char* design) = 0;
  // Selects a part (or, with net set, the net at its pin) named by another
  // program: 0 or a message code; *selected the objects selected, pages the
  // page numbers touched.
  virtual int SelectByName(const char* design, const char* name, const char* pin, const char* origin,
                           int* selected, std::vector<int>* pages, bool net) = 0;
  // A selection code reported to the message viewer as a warning.
  virtual void ReportSelectionWarning(int code, const char* text) = 0;
  // The page windows of the design after a selection: tiled when more than
  // one page holds selected objects, the first one focused, each redrawn.
  virtual void ShowSelectedPages(const char* design, const std::vector<int>& pages) = 0;
};
