// The application object's own state, shared by the files that define its
// operations.
#pragma once

#include <string>

#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/app/command_line.h"

class CAbortDlg;
class CAppEnv;
class CAppUiState;
class CAutoPan;
class CCursorSet;
class CMessageViewerClient;
class CEditorLinks;
class CMarkerTraces;
class CLaunchTools;
class IDesignFlow;
class CPartBrowser;
class CSchematicList;
class CWinHelp;

struct CDrevnaApp::Contents {
  CEditWindow* currentWindow = nullptr;  // made current last; null at start
  CPtrDList windowTree;                  // the hierarchy nodes' roots
  bool startupDocument = true;           // the start-up schematic may be replaced
  int autoSaveInterval = 0;
  bool partLibrariesLoaded = false;
  bool importAvailable = true;           // the translator library was found
  CDrevnaCommandLineInfo commandLine;   // as start-up parsed it
  std::string iniFile;                   // the ini file in use
  std::string iniArgument;               // "-i <file>" when one was named
  std::string librarySearchPath;
  CAppEnv* appEnv = nullptr;
  CAutoPan* autoPan = nullptr;
  CWinHelp* help = nullptr;
  CSchematicList* schematicList = nullptr;  // the open designs, asked of the hub
  CLaunchTools* ipcClient = nullptr;     // registered as "Tornvik"
  IDesignFlow* designFlow = nullptr;     // what the links ask of the program
  CEditorLinks* editorLinks = nullptr;   // the editing code's viewer and board links
  CMarkerTraces* markerTraces = nullptr; // the traces the markers stand for
  CCursorSet* cursorSet = nullptr;
  CAppUiState* modelessDialogs = nullptr;  // their keyboard messages go to them first
  CAbortDlg* progress = nullptr;         // the progress dialog over the main window
  CMessageViewerClient* viewerClient = nullptr;  // the reporter's default client
  CPartBrowser* partBrowser = nullptr;   // the recent parts and the part browser
  CPtrDList retiredLibraries;            // CLibraryFile*, owned: replaced or dropped, still held
};
