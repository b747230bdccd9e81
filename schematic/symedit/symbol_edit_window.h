// What the symbol editor's selection and its command bracket ask of the
// window that edits a symbol, of the symbol document shown there and of
// the application that knows the active window. The program's symbol view
// implements the window and the document (app/symbol_documents.h), its
// application the rest (app/symbol_editor_app.cpp); tests give their own.
#pragma once

#include "schematic/objects/geometry.h"

class CAutoPan;
class CLibraryFile;
class CLaunchTools;
class CSchPage;
class CSymbol;
class CSymbolLibrary;

class CSymbolDocument {
 public:
  virtual ~CSymbolDocument() = default;

  // The symbol being edited (null when none is open).
  virtual CSymbol* GetSymbol() = 0;
  // The library the symbol is edited in; null for none.
  virtual CSymbolLibrary* GetLibrary() = 0;
  // Lines the selected items up on reference: letter 'h' on its y, 'v' on
  // its x.
  virtual void AlignItems(const CSchPoint& reference, char letter) = 0;
  // Shows whether library and symbol are modified.
  virtual void RefreshModifiedMark() = 0;
  // Draws the symbol's origin mark again, or displaced by offset while the
  // whole symbol is dragged.
  virtual void RedrawOriginMark() = 0;
  virtual void MoveOriginMark(const CSchPoint& offset) = 0;
  // Enters an editing mode.
  virtual void SetMode(int mode) = 0;
};

class CSymbolEditWindow {
 public:
  virtual ~CSymbolEditWindow() = default;

  // The document while the window edits a symbol; null in any other mode.
  virtual CSymbolDocument* GetSymbolDocument() = 0;
  // The window's origin: symbol items are drawn and hit at their symbol
  // coordinates plus it, and turned or mirrored pins stay right of and
  // below it.
  virtual CSchPoint GetOrigin() = 0;
  // The pin type letter new pins get.
  virtual char GetPinType() = 0;
  // The mouse tool's mode.
  virtual int GetToolMode() = 0;
  // Shows again what the current tool may do.
  virtual void RefreshToolState() = 0;
  // Drops every reference the window keeps to item, which is deleted next.
  virtual void ForgetItem(const void* item) = 0;
  // What the symbol edit mode asks of its window; a window without a frame
  // or a pointer answers as the defaults do (nothing).
  // Sets the title of the frame the window's view lives in.
  virtual void SetFrameTitle(const char* /*title*/) {}
  // Raises the cancel event as a right-button release without Shift at
  // the pointer's position does.
  virtual void CancelAtPointer() {}
  // What the edit actions ask of their window beyond drawing.
  // Moves point onto the grid (the text grid) while the window's
  // stay-on-grid (text stay-on-grid) switch is on.
  virtual void SnapToGrid(CSchPoint* /*point*/) {}
  virtual void SnapToTextGrid(CSchPoint* /*point*/) {}
  // The scroll bars follow the output device's view.
  virtual void UpdateScrollBars() {}
  // The status bar's prompt is cleared.
  virtual void ClearPrompt() {}
  // The status bar's prompt becomes string-table text stringId.
  virtual void ShowPromptId(int /*stringId*/) {}
  // The main status bar's prompt becomes string-table text stringId, or is
  // cleared, whatever the PROMPT setting: a view waiting for a point to
  // zoom or pan about always says so, and the prompt goes when the wait
  // ends.
  virtual void SetStatusPromptId(int /*stringId*/) {}
  virtual void ClearStatusPrompt() {}
  // The pointer's position in the window as a page point: false when the
  // window cannot tell.
  virtual bool GetPointerPagePoint(CSchPoint* /*point*/) { return false; }
  // The whole window drawn again (the symbol, the selection and its frame)
  // with the cursor hidden, then the scroll bars updated.
  virtual void RepaintWindow() {}
  // The selection's property commands a double click runs: Graphics
  // Properties for drawings alone, Change for anything else.
  virtual void RunGraphicsProperties() {}
  virtual void RunChange() {}
  // Whether the window works in metric units (the option dialogs show 'm'
  // instead of 'i').
  virtual bool IsMetric() { return false; }
  // The window's status bar shows the pointer position, or not.
  virtual void ShowCursorPosition(bool /*on*/) {}
};

class CSymbolEditorApp {
 public:
  virtual ~CSymbolEditorApp() = default;

  virtual CSymbolEditWindow* GetActiveEditWindow() = 0;
  // Shows again what the selection allows (menus, tool bar).
  virtual void RefreshSelectionState() = 0;
  virtual void SetMode(int mode) = 0;

  // What the library commands ask of the application; an application that
  // has no such part answers as the defaults do.
  // The recovery offer of the auto-save copies of a library pair before
  // window opens it: nonzero when the user cancelled. The program's
  // application asks through the edit window; the default (no program
  // around the editor) finds nothing to offer.
  virtual int CheckLibraryRecovery(CSymbolEditWindow* /*window*/, const char* /*symbolLibrary*/,
                                   const char* /*packageLibrary*/) {
    return 0;
  }
  virtual void AddToRecentFiles(const char* /*path*/) {}
  // A text in the main status bar.
  virtual void ShowStatusText(const char* /*text*/) {}
  // Redraws the active symbol window.
  virtual void RefreshSymbolWindow() {}
  // Raises the part browser's libraries-changed flag.
  virtual void MarkLibrariesChanged() {}
  // Brings the message viewer to the top after a reader reported errors.
  virtual void ShowMessageViewer() {}
  // After the configured library list changed: the application's library
  // state is built again (0 or a string-table id), and the open views are
  // told.
  virtual int RebuildLibraryState() { return 0; }
  // A loaded library of the program (symbol or package library; either may
  // be null) whose file was written anew: it is read again in place of the
  // loaded one and the open designs take the new symbols. 0 or the
  // reading's code; the default (no program around the editor) has no
  // designs to update.
  virtual int RefreshLibraryUsers(CLibraryFile* /*symbolLibrary*/, CLibraryFile* /*packageLibrary*/) { return 0; }
  // The symbol document that shows library takes the library's path as its
  // path name (after the library was saved under a new name).
  virtual void LibraryPathChanged(CSymbolLibrary* /*library*/) {}
  virtual void LibraryListChanged() {}
  // The handler of every window's auto-pan (null when there is none), and
  // every document's views drawn again.
  virtual CAutoPan* GetAutoPan() { return nullptr; }
  virtual void UpdateAllDocuments() {}
  // Push: a new schematic window on the schematic at path, one hierarchy
  // level named level below the current design; its first page, null when
  // no window was opened.
  virtual CSchPage* OpenPushedSchematic(const char* /*path*/, const char* /*level*/) { return nullptr; }
  // The program's links to the other suite programs (model and stimulus
  // editors); null when it has none.
  virtual CLaunchTools* GetLaunchTools() { return nullptr; }
};

// The application the symbol editor works in; null (the default) when
// there is none. Answers the previous one.
CSymbolEditorApp* SetSymbolEditorApp(CSymbolEditorApp* app);
CSymbolEditorApp* GetSymbolEditorApp();

// The application's active edit window, and its document when the window
// edits a symbol; null when there is none.
CSymbolEditWindow* ActiveEditWindow();
CSymbolDocument* ActiveSymbolDocument();
