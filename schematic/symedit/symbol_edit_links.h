// What ties the symbol editor to the rest of the program: the bracket
// around each symbol-editing command that refreshes the window's modified
// marks when the command changed the library or the symbol, and the release
// of a closed symbol library's files in the application manager's registry.
#pragma once

class CSymbolDocument;
class CSymbolEditWindow;
class CSymbolLibrary;

// Whether the library and the symbol were modified when the current
// command began. One for the program, cleared at start-up.
struct CSymbolEditState {
  int libraryWasModified = 0;
  int symbolWasModified = 0;
};
CSymbolEditState& GetSymbolEditState();

// Notes the library's and the symbol's modified states and refreshes the
// window's tool state; with refresh also the application's selection state
// and the active symbol document's origin mark.
void BeginSymbolCommand(CSymbolEditWindow* window, CSymbolDocument* document, int refresh);
// The active symbol document shows its modified mark again when the
// library's or the symbol's state changed during the command; with
// setMode the document and the application take mode. The window's tool
// state is refreshed.
void EndSymbolCommand(CSymbolEditWindow* window, CSymbolDocument* document, int setMode, int mode);

// A closed library's file is given back to the application manager (and a
// package library beside it of the same name with ".plb"), unless it is
// the library of window's own document. 0.
int ReleaseLibraryFiles(CSymbolLibrary* library, CSymbolEditWindow* window);
