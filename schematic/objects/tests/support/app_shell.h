// Test definitions of the application shell: the application object, edit
// windows, edit holders and page editing contexts record what is asked of
// them.
#pragma once

#include <string>
#include <vector>

#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"

class CAutoPan;

struct CDrevnaApp::Contents {
  CEditWindow* activeWindow = nullptr;
  CAutoPan* autoPan = nullptr;
  std::vector<CSchematic*> refreshedViews;
  std::vector<int> shownCommands;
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
  // Snapping asked for by the window's page, and the status texts shown.
  bool snapping = false;
  std::vector<int> statusTexts;
};

// The current edit window (null when none was made current).
CEditWindow* CurrentEditWindow();
