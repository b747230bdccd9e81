// The board editor's lookups: the main frame, the active board window with
// its document and view, and the open board of a file path, found,
// activated or opened.
#pragma once

#include <vector>

#include "board/commands/file_commands.h"
#include "board/model/footprint_save.h"

class CDocTemplate;
class CDocument;
class FPChild;
class FPDoc;
class FPView;
class PCBChild;
class PCBDoc;
class PCBMain;
class PCBView;

// The main window when it is the board editor's frame.
PCBMain* GetMainFrame();
// The main frame's active document window when it is a board window, its
// active document when that is a board, its active view when that is a
// board view; each null when there is none of the kind.
PCBChild* GetActiveBoardChild();
PCBDoc* GetActiveBoardDoc();
PCBView* GetActiveBoardView();

// 1 when the path ends in ".tza", ".nlf" or ".flb", letter case aside.
int IsSupportedFileType(const char* path);
// The open board whose design's file is path (both made full, letter
// case aside); the first in template and document order.
PCBDoc* FindBoardDoc(const char* path);
// The first view of the board of path, its window made the active one,
// the main frame brought forward; null when no board of path is open.
PCBView* ActivateBoardView(const char* path);
// The active document window when it is a footprint library's, its active
// document and view; each null when there is none of the kind.
FPChild* GetActiveFootprintChild();
FPDoc* GetActiveFootprintDoc();
FPView* GetActiveFootprintView();
// The open footprint library whose design's file is path (as FindBoardDoc
// compares); boards are not footprint libraries, nor the other way round.
FPDoc* FindFootprintDoc(const char* path);
// The first view of the footprint library of path, activated as
// ActivateBoardView activates a board's; null when none is open.
FPView* ActivateFootprintView(const char* path);
// The footprint library of path activated, or opened from the path with
// the extension ".flb"; null when it is not open and no such file exists
// (or opening fails).
FPDoc* FindOrOpenFootprintLibrary(const char* path);
// The document that has the library of path open, else the library file
// of path opened when it exists; null otherwise.
FPDoc* OpenFootprintLibrary(const char* path);
// The program's document type of the extension (".tza", ".flb"), case
// aside; null without one.
CDocTemplate* TemplateOfExtension(const char* wanted);
// The board of path activated, or opened from its board file (".tza") or
// else its netlist (".nlf"); null when neither exists or opening fails.
PCBDoc* FindOrOpenBoard(const char* path);
// The document an open request of path names that is already open: the
// board of path, else the footprint library of path, else the board of
// path with its extension ".tza".
CDocument* FindOpenDocument(const char* path);

// The open boards as the board commands ask for them (Save As refuses the
// name of another open board): FindBoardDoc; and as a stored footprint
// tells them that their libraries changed: the design of every open board
// document (a footprint library's document is none). The program installs
// one.
class PCBOpenBoards : public PCBBoardDocuments, public PCBOpenBoardDesigns {
 public:
  const void* FindBoardDocument(const char* path, const PCBDesign* own) override;
  void ForgetBoardPath(const char* path, const PCBDesign* own) override;
  std::vector<PCBDesign*> ListBoardDesigns() override;
};
