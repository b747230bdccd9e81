// A schematic edit window, its edit context holder and the page editing
// context that links what a command works on; the symbol editing context
// and state of a symbol window; the window's document.
//
// Only what the drawable objects and the opening of designs and libraries
// call is declared here so far; the application shell defines it (the
// opening operations are defined in design/edit_window_open.cpp).
#pragma once

#include <string>

#include "common/wnd_handler.h"
#include "platform/kernel/wintypes.h"

class CEditDocument;
class CEditWindow;
namespace navigation {
class CHierNode;
}
class CHierPath;
class COutputDevice;
class CPackageLibrary;
class CSelection;
struct CSchPoint;
class CSchematic;
class CSchPage;
class CSymbol;
class CSymbolLibrary;

// Editing state of a schematic page window (present in mode 0).
class CEditContextHolder {
 public:
  CEditContextHolder();
  virtual ~CEditContextHolder();
  CEditContextHolder(const CEditContextHolder&) = delete;
  CEditContextHolder& operator=(const CEditContextHolder&) = delete;

  // An editing notice with a code and a page point; code 2 says a command
  // begins.
  virtual void Notify(int code, int x, int y);
  // Shows again what depends on the document's state (read-only, page and
  // design marks).
  virtual void Refresh();
};

// What a command of a page window works on.
class CPageEditContext {
 public:
  CPageEditContext();
  // A context for window (may be null) with nothing chosen yet.
  explicit CPageEditContext(CEditWindow* window);
  virtual ~CPageEditContext();
  CPageEditContext(const CPageEditContext&) = delete;
  CPageEditContext& operator=(const CPageEditContext&) = delete;

  // Takes the state of other: designs, page number and page, title, part
  // name and symbol, view position and grid.
  void CopyState(const CPageEditContext& other);
  // Whether a command starting now may stop edge auto-pan.
  virtual bool AllowsPanStop();

  CSchematic* shownSchematic = nullptr;   // the current design
  CSchematic* secondSchematic = nullptr;  // the top-level design of the hierarchy
  CSchPage* currentPage = nullptr;
  int lastCommand = 0;
  int pageNumber = 0;  // 0: none chosen
  std::string pageTitle;
  std::string partName;  // the part or symbol shown by name
  CSymbol* foundSymbol = nullptr;
  int viewX = 0, viewY = 0;
  int gridOn = 0;

  // ---- what the schematic view's command table reads (defined with the
  // edit window) ----
  // The editing mode of the tools: 1 select, 12 dragging a selection.
  int GetToolMode() const;
  // The selection of the page in this window; null when there is none.
  CSelection* GetSelection();
  // Whether the view history holds an entry to go back to.
  bool HasViewHistory() const;
};

// What a symbol window edits: a symbol library, its package library and the
// symbol shown. The context owns the libraries it opened (not those of
// another document) and a symbol it made new.
class CSymbolEditContext {
 public:
  CSymbolEditContext() = default;
  ~CSymbolEditContext();
  CSymbolEditContext(const CSymbolEditContext&) = delete;
  CSymbolEditContext& operator=(const CSymbolEditContext&) = delete;

  CSymbolLibrary* library = nullptr;   // owned
  CPackageLibrary* packages = nullptr; // owned
  CSymbol* symbol = nullptr;
  bool ownsSymbol = false;
  bool ownsLibraries = true;
};

// The symbol editing state of a symbol window, kept in navigation nodes.
class CSymbolWindowState {
 public:
  explicit CSymbolWindowState(CEditWindow* window);
  CSymbolWindowState(const CSymbolWindowState& other);
  CSymbolWindowState& operator=(const CSymbolWindowState&) = delete;
  virtual ~CSymbolWindowState();

  std::string symbolName;
  int viewX = 0, viewY = 0;
};

// The document of an edit window: it shows a context (with the result of
// opening it), chooses a page when none is set and takes a context back
// when an open is cancelled. A symbol document names the symbol to show and
// the library it edits.
class CEditDocument {
 public:
  virtual ~CEditDocument() = default;
  virtual void ShowContext(CPageEditContext* context, int result) = 0;
  virtual int ChoosePage(CPageEditContext* context) = 0;
  virtual void TakeBackContext(CPageEditContext* context) = 0;
  virtual const char* GetSymbolName() const = 0;
  virtual CSymbolLibrary* GetSymbolLibrary() const = 0;
};

// Window modes.
constexpr int kEditWindowSchematicPage = 0;
constexpr int kEditWindowSymbol = 1;

class CEditWindow : public CWndHandler {
 public:
  CEditWindow(HWND window, int mode, CEditContextHolder* holder, COutputDevice* device);
  ~CEditWindow() override;

  int GetMode() const;
  // The edit context holder; null unless the mode is 0.
  CEditContextHolder* GetEditHolder() const;
  COutputDevice* GetOutputDevice() const;

  // Makes window the current edit window; answers the one before.
  static CEditWindow* MakeCurrent(CEditWindow* window);
  // The current edit window; null when none.
  static CEditWindow* GetCurrent();
  // Tells the window's output device that drawing begins / ends.
  void BeginDrawing();
  void EndDrawing();
  // Whether the window shows placed symbols as their bounding boxes only
  // (the light drawing used while much is on the move).
  bool DrawsOutlinesOnly() const;
  // Whether the window's page asks for snapping.
  bool SnapsToGrid() const;
  // Move point to the nearest grid (text grid) point while snapping is on;
  // with a reference point only the coordinate that moved more is snapped.
  void SnapToGrid(CSchPoint* point, const CSchPoint* reference) const;
  void SnapToTextGrid(CSchPoint* point, const CSchPoint* reference) const;
  // Shows the text of a string id in the status bar.
  void ShowStatusText(int stringId);

  // Scrolls by the codes (2 one coarse step left or up, 3 right or down, -1
  // none); while edge auto-pan steps for a pointer outside the window the
  // pointer stays over the same page point.
  void ScrollRequest(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition) override;

  // ---- what the window keeps (defined with the application shell) ----
  CPageEditContext* GetPageContext() const;
  void SetPageContext(CPageEditContext* context);  // the window owns it
  CSymbolEditContext* GetSymbolContext() const;
  void SetSymbolContext(CSymbolEditContext* context);  // the window owns it
  CEditDocument* GetDocument() const;
  // The window's node of the hierarchy it was pushed into; null.
  navigation::CHierNode* GetHierNode() const;
  void SetHierNode(navigation::CHierNode* node);
  void Deactivate();
  void Activate();
  void UpdateScrollBars();
  void Redraw();
  void ResetView();
  void ShowMessageWindow();
  // The window's hierarchy display.
  void SetHierarchyDisplay(const CHierPath* path);
  // The design the window's schematic view shows.
  void SetViewDesign(CSchematic* design);
  // Offers the autosave copy of path (its extension replaced by extension)
  // when it is newer than the file: 1 when the user cancelled (or the copy
  // failed), else 0.
  int CopyAutosave(const char* path, const char* extension, int quiet);
  // The same for a symbol library and its package library: 1 when
  // cancelled.
  int CheckLibraryAutosave(const char* symbolLibrary, const char* symbolExtension, const char* packageLibrary,
                           const char* packageExtension);

  // ---- opening designs and libraries (design/edit_window_open.cpp) ----
  // Makes a new empty page context in place of the window's: 1 when that
  // failed, else 0.
  int NewContext();
  // Opens path (none: the source context's design) in this window; the
  // source context's state and design are taken over. 0 or an error code.
  int OpenSchematicView(CPageEditContext* source, const char* path, const char* instancePath,
                        const CHierPath* hierarchyPath);
  // Opens the design at path into context: 0, 2649 when an autosave offer
  // was cancelled, or the error that ended the open (the context then shows
  // an untitled design).
  int OpenDesign(CPageEditContext* context, const char* path, const char* instancePath,
                 const CHierPath* hierarchyPath, int keep, int keepDesign);
  // Gives context a design (untitled when it has none) and a page: 0, 2812
  // when no page could be had, or the error of making an untitled design.
  int AttachDesign(CPageEditContext* context, CPageEditContext* other);
  // Opens the symbol library at path (or the source document's) for
  // symbol editing, with its package library, and shows a symbol: 0, an
  // error code, or 2812 when there is no symbol.
  int OpenSymbolLibrary(CEditDocument* document, const char* path, CEditDocument* source, const char* choice);
  // Tells the current design of the window's context its message-viewer
  // name. 0.
  int OpenMessageClient();

  // ---- what the schematic view hands its edit window (defined with the
  // edit window) ----
  // The view's document, to which the opening operations report.
  void SetDocument(CEditDocument* document);
  // The double clicks, keys and timer ticks of the view's window; presses,
  // releases, moves, scrolling and painting go through the window
  // handler's own operations.
  void OnLButtonDblClk(int x, int y, unsigned flags);
  void OnRButtonDblClk(int x, int y, unsigned flags);
  void OnKeyDown(unsigned key, unsigned flags);
  void OnTimer(unsigned id);

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};
