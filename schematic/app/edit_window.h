// The edit window: the editing state of one schematic view (a page of a
// design) or one symbol-editor view (a library symbol). The view hands it
// its window's mouse, key, scroll, size, timer and paint messages; the edit
// window turns them into the editing events of its controller, converts
// window points into page coordinates through the screen device it owns,
// snaps points to the grid, keeps the scroll bars in step with the view and
// shows prompts and the pointer position in the main status bar.
//
// One edit window is the current one at any time: the snapping, the tools'
// drawing and the settings that differ between schematic and symbol
// windows read what making a window current set up, so every entry point
// that draws or edits makes its own window current and puts the previous
// one back. The press point and the double-click flags are shared by all
// windows, which is sound because only one window has the mouse at a time.
//
// Also here: what an edit window asks of its view's document and of its
// view, the symbol editing context of a symbol window and the symbol state
// kept in navigation nodes. The opening of designs and symbol libraries is in
// view/edit_window_open.cpp; repainting, the view reset, deactivation, the
// message viewer, the hierarchy display and the view's design in
// view/edit_window_display.cpp; activation, hierarchy levels and autosave
// recovery are the program's (app/).
#pragma once

#include <cstdint>
#include <string>

#include "common/wnd_handler.h"
#include "platform/kernel/wintypes.h"
#include "schematic/sheets/selection_window.h"
#include "schematic/view/edit_controller.h"
#include "schematic/view/page_edit_context.h"

class CEditDocument;
class IViewOptions;
class CEditWindow;
class CMainStatusBar;
namespace navigation {
class CHierNode;
}
class CHierPath;
class COutputDevice;
class CPackageLibrary;
class CPtrDList;
class CSchObject;
struct CSchPoint;
class CSchematic;
class CSchPage;
class CSymbol;
class CSymbolLibrary;
class CSymEditContext;
class CView;

// The symbol editing state of a symbol window, kept in navigation nodes.
class CSymbolWindowState {
 public:
  explicit CSymbolWindowState(CEditWindow* window);
  CSymbolWindowState(const CSymbolWindowState& other);
  CSymbolWindowState& operator=(const CSymbolWindowState&) = delete;
  virtual ~CSymbolWindowState();

  // Taken from a window in symbol mode: the symbol it edits (empty for one
  // never named) and its library's path (empty for a new library).
  std::string symbolName;
  std::string libraryPath;
  int viewX = 0, viewY = 0;
};

// What an edit window asks of the document its view shows (the view hands
// it over with SetDocument): it shows a context (with the result of opening
// it), chooses a page when none is set and takes a context back when an
// open is cancelled. A symbol document names the symbol to show and the
// library it edits.
class CEditDocument {
 public:
  virtual ~CEditDocument() = default;
  virtual void ShowContext(CPageEditContext* context, int result) = 0;
  virtual int ChoosePage(CPageEditContext* context) = 0;
  virtual void TakeBackContext(CPageEditContext* context) = 0;
  virtual const char* GetSymbolName() const = 0;
  virtual CSymbolLibrary* GetSymbolLibrary() const = 0;
  // A design just opened for the window (its only use) becomes the design
  // the document stands for.
  virtual void TakeDesign(CSchematic* design) = 0;
};

// The view that owns an edit window (the schematic and symbol views
// implement it beside the framework's view): its command routine for what
// the window hands on.
class CEditView {
 public:
  virtual ~CEditView() = default;
  virtual void SetLastCommand(int commandId) = 0;
};

// Window modes.
constexpr int kEditWindowSchematicPage = 0;
constexpr int kEditWindowSymbol = 1;

// A window with the screen device that draws into it.
class CDeviceWindow : public CWndHandler {
 public:
  // Makes the window device for window and gives the window the keyboard
  // focus.
  CDeviceWindow(int mode, HWND window, CView* view);
  // The device stops being the current output device when it is; it is
  // deleted.
  ~CDeviceWindow() override;

  // The auto-pan timer: the program's auto-pan object answers (-1 for a
  // timer that is not its own).
  int OnTimer(std::uintptr_t timerId) override;
  // Destroys the schematic view's frame window: 1 when it did.
  int Close() override;

  int GetMode() const { return m_mode; }
  COutputDevice* GetOutputDevice() const { return m_device; }

 protected:
  // For windows drawing on a device of their own making (owned).
  CDeviceWindow(int mode, HWND window, CView* view, COutputDevice* device);

  int m_mode;              // kEditWindowSchematicPage or kEditWindowSymbol
  COutputDevice* m_device; // owned
};

class CEditWindow : public CDeviceWindow, public ISelectionWindow {
 public:
  // A window of mode (0 schematic page, 1 symbol) for the view's window;
  // no controller yet. node (may be null) is the hierarchy level the window
  // shows; it points back to the window.
  CEditWindow(int mode, HWND window, CView* view, navigation::CHierNode* node);
  // Deletes the controller and the symbol context, lets go of the node and
  // stops being the current window when it is.
  ~CEditWindow() override;

  // ---- current window ----
  // Makes this window current: its device becomes the current output
  // device, the hidden-pin modes of the display map and the grid size in
  // force take the values of its mode. Answers the window current before
  // (null, or this window).
  CEditWindow* MakeCurrent();
  // Makes window current (or none, for null) and answers the one before;
  // how callers put the previous window back.
  static CEditWindow* MakeCurrent(CEditWindow* window);
  // The current edit window; null when none. The application's current
  // edit window is this one.
  static CEditWindow* GetCurrent();

  // ---- the controller and the contexts ----
  // The controller (owned); null until the view installs one.
  CEditController* GetController() const { return m_controller; }
  // Installs controller (owned; the one before is deleted).
  void SetController(CEditController* controller);
  // The controller's page context in a schematic window; null in a symbol
  // window or without a controller.
  CPageEditContext* GetPageContext() const;
  // The page context the window's tools run on, in either mode (a symbol
  // window's tools run on one too); null without a controller.
  CPageEditContext* GetToolContext() const;
  // The window's symbol context (owned); null when none.
  CSymEditContext* GetSymbolContext() const { return m_symbolContext; }
  void SetSymbolContext(CSymEditContext* context);
  // The document of the window's view (not owned); null until the view
  // hands it over.
  CEditDocument* GetDocument() const { return m_document; }
  void SetDocument(CEditDocument* document) { m_document = document; }
  CView* GetView() const { return m_view; }
  // The window's node of the hierarchy; null.
  navigation::CHierNode* GetHierNode() const { return m_hierNode; }
  void SetHierNode(navigation::CHierNode* node);
  // Makes the page controller each new page context comes with (the
  // schematic controller in the program; tests give a recording one);
  // answers the one before. Without one, windows get no new context.
  using PageControllerMaker = CEditController* (*)(CEditWindow* window);
  static PageControllerMaker SetPageControllerMaker(PageControllerMaker maker);

  // ---- drawing ----
  // Opens and closes a drawing pass of the window's device (in window
  // context mode).
  void BeginDrawing();
  void EndDrawing();
  // Paints the part of the window dc's paint asks for: through the
  // controller, or the whole window erased without one.
  void Paint(HDC dc) override;
  // Whether the window shows placed symbols as their bounding boxes only
  // (the light drawing of much on the move); off unless a tool sets it.
  bool DrawsOutlinesOnly() const { return m_outlinesOnly; }
  // What the drawing of placed parts asks of the view
  // (schematic/objects/view_options.h): the current edit window's
  // outlines switch, false while no edit window is current. drevna
  // installs it at start-up.
  static IViewOptions& CurrentWindowViewOptions();
  // The window's size changed (code as the size message gives it): the
  // device takes its extent from the zoom again for codes 0 and 1.
  void OnSize(int code, int width, int height) override;
  void RefreshExtents(int code);

  // ---- snapping and units ----
  // Whether the window's page asks for snapping (its context's grid switch).
  bool SnapsToGrid() const override;
  // Moves point to the nearest point of the grid in force (text grid) while
  // the context's grid (text grid) switch is on; with a reference point the
  // point keeps the reference's coordinate on the axis it moved less along
  // and only the other one is rounded.
  void SnapToGrid(CSchPoint* point, const CSchPoint* reference) const override;
  void SnapToTextGrid(CSchPoint* point, const CSchPoint* reference) const override;
  // The context's hidden-pin snap switch; 0 without a controller.
  int GetHiddenSnap() const;
  // Stores the unit (metric 1: millimetres) and scale; the current output
  // device takes them and the base extent of its page size. 0.
  int SetUnits(int metric, int scale);
  // A page point in display units (hundredths of the unit shown).
  void ToDisplayUnits(const CSchPoint& point, int* x, int* y) const;
  // One drawing-unit value in the display units of a window of these units
  // (metric 1) and scale.
  static int DisplayValue(int metric, int scale, int value);
  // A pair of page-size values in drawing units, in place.
  void ToPageUnits(int* x, int* y) const;
  int GetScale() const { return m_scale; }
  int GetPageFactor() const { return m_pageFactor; }
  int IsMetric() const { return m_metric; }

  // ---- scroll bars, scrolling, caption and prompts ----
  // The scroll bars show the view's position as percent of the page
  // extent; the context takes the view's centre.
  void UpdateScrollBars();
  void OnHScroll(int code, int position) override;
  void OnVScroll(int code, int position) override;
  // Scrolls by the codes per axis (the edge auto-pan's requests); while
  // auto-pan steps, the pointer stays over the same page point.
  void AutoScroll(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition) override;
  // The controller's caption; 0 without a controller.
  int UpdateCaption();
  // Prompts in the status bar, while the PROMPT setting is on.
  void ShowPromptId(int stringId) override;
  void ShowPrompt(const char* text);
  void ClearPrompt();
  // Hands argument to the view's command routine. 1.
  int RunViewCommand(int argument);

  // ---- mouse and keys ----
  void OnLeftButtonDown(int x, int y, unsigned flags) override;
  void OnLeftButtonUp(int x, int y, unsigned flags) override;
  void OnLButtonDblClk(int x, int y, unsigned flags) override;
  void OnRightButtonDown(int x, int y, unsigned flags) override;
  void OnRightButtonUp(int x, int y, unsigned flags) override;
  void OnRButtonDblClk(int x, int y, unsigned flags) override;
  void OnMouseMove(int x, int y, unsigned flags) override;
  void OnKeyDown(int virtualKey, unsigned keyFlags) override;
  // A view's window message as it comes: a mouse message's client point
  // (16 bits each) and key flags to handler; a scroll message's code and
  // position to the scroll handler of its axis, the end-of-scroll code
  // left out.
  void TakeMouseMessage(void (CEditWindow::*handler)(int, int, unsigned), WPARAM wParam, LPARAM lParam);
  void TakeScrollMessage(bool vertical, WPARAM wParam);
  void ProcessKey(int virtualKey);
  // Clears the context's page state. 0.
  int EndPageEdit() override;
  // The key-state flags of the last mouse message of any edit window.
  static unsigned GetMouseFlags();

  // ---- activation, the hierarchy and autosave recovery (the program's,
  // app/) ----
  // This window becomes the active one (page_window_activation.cpp): the
  // window current before is deactivated; this one becomes current, enters
  // its context's folder, draws its selection selected and gives the
  // auto-pan object the AutoPanSize and AutoPanSensitivity settings.
  // Answers the window current before.
  CWndHandler* Activate() override;
  // 1 when the window's page context edits design (as its design or its
  // hierarchy's top); with a page, when it shows that page of the design.
  int ShowsDesign(CSchematic* design) const;
  int ShowsDesignPage(CSchematic* design, CSchPage* page) const;
  // Every selected object not in state 2 or 3 becomes selected (state 1)
  // or not (0), redrawn unless quiet. Null.
  CWndHandler* SetSelectionState(int selected, int quiet);
  // After the page's objects were rebuilt: the selection follows the new
  // objects, drops the vanished ones and is drawn unselected.
  void ResyncSelection(int ignored);
  // The names of the levels from the window's level up to the root
  // (page_window_levels.cpp): a design's file name or "<new>", "<symbol>:
  // " and the symbol's name or "<new>". New strings in a new array (the
  // caller frees both); the number of levels.
  int GetLevelNames(char*** out);
  // The window's level path gets level appended; nothing without a node.
  void AppendHierarchyLevel(const char* level);
  // A new level below the window's own (a level is made for the window
  // first when it has none) for design (may be null: not loaded yet); with
  // the instance pushed through, the level takes its id, its kind and, on
  // the window's page, its full name. The level's folder is the current
  // directory. The new level; null without an application.
  navigation::CHierNode* PushHierarchyLevel(CSchematic* design, CSchObject* instance);
  // Shows level (the window's own or one above or below it) in a window:
  // the level's folder becomes current; for a schematic level the
  // selection is emptied, a level pushed from this window makes this
  // window's design the parent of its own, and the application opens or
  // activates the level's window. 0, 1 when no window results, 2602
  // without a level.
  int OpenHierarchyLevel(navigation::CHierNode* level);
  // path (when not the level's own) gets the window's level path; with a
  // buffer, the text path from the root down to the window's level (each
  // level below the root: its design's name and its instance), cut at
  // length.
  void GetHierarchyPath(CHierPath* path, char* buffer, int length);
  // The page's matches of request and criteria (an attribute list) join
  // the selection (emptied first when the request says so): every match,
  // or the one after the context's last match. The number selected; 0
  // without a context.
  int SelectObjects(const CPageEditContext::FindRequest& request, CPtrDList* criteria);
  // The hierarchy's Pop: closes this window and the intermediate schematic
  // levels up to the root or the level below a symbol level (asking first
  // when there are several) and activates the window of that level. The
  // last close's result; 2602 without a node.
  int CloseHierarchyLevels();
  // 1 when a simulator program holds the file at the application manager.
  int IsFileHeldBySimulator(const char* path);
  // 1 when a sibling window (after this one, then before it) has the title
  // (case ignored, first 100 characters).
  int SiblingWindowHasTitle(const char* title);
  // Offers the autosave copy of path (its extension replaced by extension)
  // when it is newer than the file: 1 when the user cancelled (or the copy
  // failed), else 0.
  int CopyAutosave(const char* path, const char* extension, int quiet);
  // The same for a symbol library and its package library: 1 when
  // cancelled.
  int CheckLibraryAutosave(const char* symbolLibrary, const char* symbolExtension, const char* packageLibrary,
                           const char* packageExtension);

  // ---- what the window shows (view/edit_window_display.cpp) ----
  // Another window becomes the active one: this window's tool ends unless
  // it is the select tool and, in a schematic window, its selection stays
  // recorded but is drawn unselected (the records resolved against the
  // page once). The window current before is current again afterwards.
  // 0 when a schematic window has no context, or no device to draw with,
  // and nothing was drawn; else 1.
  int Deactivate();
  // Repaints the whole window (erased first) at the next paint; nothing
  // for a window without a handle.
  void Redraw();
  // The device's view goes back to the page's top-left corner (no
  // overscroll) at the context's zoom (a page context's zoom, a symbol
  // context's zoom factor; without a context the zoom a new context of the
  // window's mode takes).
  void ResetView();
  // Brings the message viewer of the window's design forward: its root
  // design's, else the program's (a symbol window's too). Nothing when
  // neither has one.
  void ShowMessageWindow();
  // The window's hierarchy display, the path of its schematic level, takes
  // path; nothing without a node or for a symbol level.
  void SetHierarchyDisplay(const CHierPath* path);
  // The document of the window's schematic view takes design as the
  // design it stands for.
  void SetViewDesign(CSchematic* design);

  // ---- opening designs and libraries (view/edit_window_open.cpp) ----
  // Gives the window a new empty page context (with a new controller) in
  // place of the one it had: 1 when that failed, else 0.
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
  // Gives the new design of the window's context the application's default
  // design name (its document's title) as its message-viewer name. 0.
  int NameNewDesign();

 protected:
  // A window drawing on device (owned), for windows that need another
  // device than the screen's.
  CEditWindow(int mode, HWND window, CView* view, navigation::CHierNode* node, COutputDevice* device);

  bool m_outlinesOnly = false;
  int m_firstPaint = 0;  // the next paint paints the background first

 private:
  void Init(navigation::CHierNode* node);
  // A window point in page coordinates (a drawing pass open).
  CSchPoint PagePoint(int x, int y) const;
  // Begin drawing, the window point in page coordinates (with setCursor
  // also the context's cursor), the flags kept, the event to the
  // controller, end drawing.
  void SendEvent(int event, int x, int y, unsigned flags, bool setCursor = false);
  // Both scroll operations: automatic ones (the edge auto-pan's) stop at
  // the extent and let the tool follow the pointer afterwards.
  void Scroll(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition, bool automatic);
  // The shift of a scroll code along one axis.
  int ScrollShift(int code, int position, int origin, int size, int extent, int margin) const;
  void Snap(CSchPoint* point, const CSchPoint* reference, int grid) const;
  void ShowCursorPosition(int x, int y);
  // Every selected object of the page context gets selection state (its
  // other state bits cleared), drawn in one pass; the selection records are
  // resolved against the page once.
  void DrawSelectionAs(int state);

  CView* m_view;                      // not owned
  CEditDocument* m_document = nullptr;  // not owned
  CMainStatusBar* m_statusBar;        // the main frame's; null without one
  int m_leftButtons = 0;              // presses not yet released
  int m_rightButtons = 0;
  CEditController* m_controller = nullptr;  // owned
  int m_scale = 10;
  int m_pageFactor = 10;
  int m_metric = 0;                   // 0 inches ('i'), 1 millimetres ('m')
  navigation::CHierNode* m_hierNode = nullptr;  // not owned
  CSymEditContext* m_symbolContext = nullptr; // owned
};
