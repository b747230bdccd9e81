// Test definitions of the application shell: the application object, edit
// windows, edit holders and page editing contexts record what is asked of
// them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"

class CAutoPan;

struct CDrevnaApp::Contents {
  CEditWindow* activeWindow = nullptr;
  CAutoPan* autoPan = nullptr;
  std::vector<CSchematic*> refreshedViews;
  std::vector<int> shownCommands;
  std::map<CSchematic*, int> views;       // CountViews answers
  CPtrDList hierRoots;                    // not owned: the test frees its nodes
  std::string librarySearchPath;
  std::map<std::string, std::string> fileHolders;  // path (as given) -> program
};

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
  // "autosave <path> <ext>", "library autosave <path> <path>".
  std::vector<std::string> calls;
  // The answers of the autosave offers (unset: 0, nothing to recover).
  std::function<int(const char* path, const char* extension)> autosaveAnswer;
  std::function<int(const char* symbols, const char* packages)> libraryAutosaveAnswer;
};

// The current edit window (null when none was made current).
CEditWindow* CurrentEditWindow();
