// Test definitions of the application object for the code it serves (the
// drawable objects and the design layer): it records what is asked of it
// and answers what the test sets. The program has the real one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/app/app.h"

class CAutoPan;
class CEditWindow;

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
