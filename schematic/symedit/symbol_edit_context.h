// The editing context of a symbol edit window (the edit window's symbol
// context): the open symbol library and
// its package library, the symbol and package definition being edited, the
// selection sets, the next pin's proposed name and the window's switches,
// which it answers from the symbol editor's settings so that every symbol
// window follows the same ones. The symbol edit mode of the window owns it;
// the library commands and the edit actions work on it.
#pragma once

#include <string>

#include "schematic/objects/geometry.h"
#include "schematic/symedit/symbol_selection.h"
#include "schematic/view/edit_context.h"

class CPackageDef;
class CPackageLibrary;
class CSymbol;
class CSymbolEditWindow;
class CSymbolLibrary;

class CSymEditContext : public CEditContext {
 public:
  // The modes a grab handle's code leads to.
  static constexpr int kModeSelect = 1;
  static constexpr int kDrawingWords = 12;
  static constexpr int kPinNameSize = 100;
  static constexpr int kPathSize = 101;

  // Mode 1, margin (20, 20), next pin "pin0" with no number, no library,
  // the zoom factor of "symZoomfactor", default pin type 'n'. Sets
  // "TEXTGRIDSIZE" to 2.
  explicit CSymEditContext(CSymbolEditWindow* window);
  // Closes the libraries and deletes whatever is left in it.
  ~CSymEditContext() override;

  // ---- virtual operations ----
  // The editing area: the symbol's size plus the margin plus 40; below 2
  // (or without a symbol) the margin plus 100.
  void GetExtent(int* width, int* height, int* marginX, int* marginY) override;
  int IsSnapToGrid() override;
  int IsStayOnGrid() override;
  int IsTextStayOnGrid() override;
  int IsAutoPan() override;
  int GetCoarsePanStep() override;
  int GetFinePanStep() override;
  int GetPageNumber() override { return 0; }
  // The folder of the open library's path when that folder exists, else
  // the working folder.
  void GetWorkingDirectory(CPathName* out) override;

  // Empties the selection sets and forgets the last placed items; with a
  // library open, its two files are released at the application manager
  // and the symbol, both libraries and the package definition deleted.
  void CloseLibraries();
  // Takes over another window's paths, pin proposal, press point, mode and
  // margin and writes its switches into the settings ("viewfitpercent"
  // kept in 50..100).
  void CopyFrom(const CSymEditContext& other);
  // The mode of a grab handle's code (1 gives 8, 2 10, 3 12, 4 14, any
  // other 1); answers the previous mode.
  int SetModeByCode(int code);
  // Forgets the views to return to.
  void ClearViewHistory() { m_viewHistory.clear(); }

  CSymbolEditWindow* window;
  int mode = kModeSelect;
  CSchPoint margin{20, 20};
  char nextPinName[kPinNameSize] = "pin0";
  char nextPinNumber[kPinNameSize] = "";
  CSymbolLibrary* symbolLibrary = nullptr;  // owned with ownsLibraries
  CSymbol* symbol = nullptr;                // owned with ownsSymbol
  char symbolLibraryPath[kPathSize] = "";
  char packageLibraryPath[kPathSize] = "";
  CPackageLibrary* packageLibrary = nullptr;  // owned with ownsLibraries
  CPackageDef* package = nullptr;             // owned
  CSymbolSelection deletedItems;
  CSymbolSelection lastPlaced;
  CSymbolSelection selection;
  // The items being drawn or reshaped and the last placed graphic and pin
  // (not owned); the last two are words 10 and 11.
  void* drawing[kDrawingWords] = {};
  int zoomFactor;
  // The last repeatable command of the window (0: none), which Repeat runs
  // again.
  int lastCommand = 0;
  int configurationOffered = 0;
  // The text the Text tool asked for last (placed again by Repeat).
  std::string lastText;
  int defaultPinType = 'n';
  int hiddenPinsShown = 0;
  int hiddenPinsPrinted = 0;
  // The package library file beside the open library could not be read:
  // the empty one in its place replaces it only after the user agreed.
  int packageLibraryUnreadable = 0;
  // A window opened on another document's library shows it without owning
  // it, and a symbol shown straight from its library is the library's.
  bool ownsSymbol = false;
  bool ownsLibraries = true;
  // The package library made beside a borrowed symbol library is the
  // context's own all the same.
  bool ownsPackageLibrary = false;

  // The drawing words: the polyline, arc, circle and box being drawn (the
  // box word also holds the bounding-box rectangle and the origin marker),
  // the working copy of a reshaped graphic (all five owned while set), the
  // graphic being reshaped (the symbol's), the last placed graphic and pin.
  static constexpr int kPolyline = 0;
  static constexpr int kArc = 1;
  static constexpr int kCircle = 2;
  static constexpr int kBox = 3;
  static constexpr int kWorkingCopy = 4;
  static constexpr int kReshaped = 5;
  static constexpr int kLastGraphic = 10;
  static constexpr int kLastPin = 11;
  // Deletes the owned drawing words' items and clears every word.
  void DropDrawingItems();
  // Deletes the current symbol when the context owns it (symbol becomes
  // null either way). The library's loaded symbols that its attribute,
  // definition or pin edits made derive from it are first bound to the
  // library's own symbol of that name (released without one): none may
  // keep the deleted one as its base.
  void DeleteOwnedSymbol();

  // While the whole symbol is dragged to a new page position (the origin
  // drag of a press on the symbol's origin).
  bool originDrag = false;
  // The origin marker's last point (page coordinates).
  CSchPoint lastOriginPoint{-1, -1};
};

// The spacer prefix of the symbol wizard's placeholder pins.
inline constexpr const char* kSpacerPrefix = "<space";
