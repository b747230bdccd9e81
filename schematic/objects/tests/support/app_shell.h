// Test definitions of the application shell: the application object and
// its main status bar record what is asked of them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"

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
  CMainStatusBar statusBar;
  bool hasStatusBar = true;
};

// What the main status bar was asked to show, in order: "prompt id <id>",
// "prompt <text>", "coordinates <x> <y>".
std::vector<std::string>& StatusBarLog();
// The prompt ids alone, in order.
std::vector<int> PromptIds();
