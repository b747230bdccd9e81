// Test definitions of the application shell: the application object and
// its main status bar record what is asked of them.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"

class CAbortDlg;
class CAutoPan;
class CLaunchTools;

struct CDrevnaApp::Contents {
  CEditWindow* activeWindow = nullptr;
  CAutoPan* autoPan = nullptr;
  std::vector<CSchematic*> refreshedViews;
  // GetWindowIndex answers (0 for a window not in the map) and the
  // SyncPageWindows calls.
  std::map<const CEditWindow*, int> windowIndexes;
  std::vector<std::pair<CEditWindow*, CSchPage*>> syncedPages;
  std::vector<int> shownCommands;
  std::map<CSchematic*, int> views;       // CountViews answers
  std::map<std::pair<CSchematic*, int>, int> pageViews;  // CountViews answers for a page
  CPtrDList hierRoots;                    // not owned: the test frees its nodes
  std::string librarySearchPath;
  std::map<std::string, std::string> fileHolders;  // path (as given) -> program
  CMainStatusBar statusBar;
  bool hasStatusBar = true;
  // The documents and windows: the designs that have a document, the page
  // context of each document's changed view, each design's window, what
  // opening a file in a new window and closing a document do (nothing and
  // null without), the ini file in use, the name proposed for a new design.
  // calls records "activate", "open <path>", "close", "document <path>"
  // "recent <path>" and "update all" in order; "drop deleted" the request
  // to drop deleted objects from the selections of a page's windows,
  // "resolve selections" the request to bring every window's selection on
  // a page onto its live objects.
  std::set<CSchematic*> documents;
  std::map<CSchematic*, CPageEditContext*> changedContexts;
  std::map<CSchematic*, CEditWindow*> windows;
  std::function<CEditWindow*(const char* path)> openInNewWindow;
  std::function<void(CEditWindow* window, CSchematic* design)> closeDocument;
  std::string iniFile;
  std::string defaultName = "new1";
  std::vector<std::string> calls;
  // The page windows: the window that shows each page number (of any
  // design), what opening a window for a page does (null without), the
  // answer to the question before an irreversible operation. calls
  // records "open page <n>", "to top <n>", "unload <n>", "confirm
  // irreversible", "repaint" and "clear selections" as well.
  std::map<int, CEditWindow*> pageWindows;
  std::function<CEditWindow*(CPageEditContext* context)> openPageWindow;
  int irreversibleAnswer = 1;
  // The messaging client and the progress dialog the Simulate road uses
  // (not owned; null: none).
  CLaunchTools* launchTools = nullptr;
  CAbortDlg* progress = nullptr;
  // The symbol editor: the answer to the question before a library change
  // (calls records "confirm library change"), the path of the library it
  // edits ("" none), and each opening asked of it as "<library>|<symbol>"
  // ("|" alone for none).
  int libraryChangeAnswer = 1;
  std::string editedLibrary;
  std::vector<std::string> symbolEditorOpenings;
};

// What the main status bar was asked to show, in order: "prompt id <id>",
// "prompt <text>", "coordinates <x> <y>".
std::vector<std::string>& StatusBarLog();
// The prompt ids alone, in order.
std::vector<int> PromptIds();
