// Test definitions of the edit windows, edit holders and page editing
// contexts: they record what is asked of them. The application object's
// stand-in is in app_object.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "schematic/app/edit_window.h"
#include "schematic/sheets/selection.h"


struct ScrollRequestCall {
  int horizontalCode, horizontalPosition, verticalCode, verticalPosition;
};

struct CEditWindow::Contents {
  int mode = 0;
  CEditContextHolder* holder = nullptr;
  COutputDevice* device = nullptr;
  // "begin" and "end" in the order the drawing was begun and ended.
  std::vector<std::string> drawing;
  std::vector<ScrollRequestCall> scrolls;
  bool outlinesOnly = false;
  CPageEditContext* pageContext = nullptr;      // owned
  CSymbolEditContext* symbolContext = nullptr;  // owned
  CEditDocument* document = nullptr;
  navigation::CHierNode* hierNode = nullptr;
  CSchematic* viewDesign = nullptr;
  // Snapping asked for by the window's page, and the status texts shown.
  bool snapping = false;
  std::vector<int> statusTexts;
  // What the window was asked to do, in order: "activate", "deactivate",
  // "scroll", "redraw", "reset", "messages",
  // "autosave <path> <ext>", "library autosave <path> <path>",
  // "double click", "right double click", "key <code>", "timer <id>".
  std::vector<std::string> calls;
  // The answers of the autosave offers (unset: 0, nothing to recover).
  std::function<int(const char* path, const char* extension)> autosaveAnswer;
  std::function<int(const char* symbols, const char* packages)> libraryAutosaveAnswer;
};

// The current edit window (null when none was made current).
CEditWindow* CurrentEditWindow();

// What a test sets for a page context: its tools' mode, its selection (made
// on first use) and whether its view history holds an entry.
struct PageContextTestState {
  int toolMode = 1;
  std::unique_ptr<CSelection> selection;
  bool viewHistory = false;
};
PageContextTestState& TestStateOf(const CPageEditContext* context);
