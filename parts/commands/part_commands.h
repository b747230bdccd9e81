// The model editor's Part menu: a new part, a part got from the current
// library, the part saved into it under its own or another name, a part
// imported from or exported to a part file (".mod"), the IBIS translator, a
// part copied from the current or another library under a new name, and the
// part created on request of a command file or another program.
//
// The dispatcher (parts/app/pt_menu.h) writes the log lines of New, Get,
// Import, Export, IBIS, Copy and CreatePart; Save and Save As write their
// own. After each dialog the handler writes its answer word ("OK" or
// "Cancel") while a log is recorded. The part work itself is the device
// manager's (parts/library/device_mgr.h).
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"

class deviceMgr;
class modLib;
class partsFileCommands;
class partsFileFrame;
class ptMenu;

// What the Create New Part dialog answered.
struct partsNewPartChoice {
  std::string name;
  int kind = 0;
  int polarity = 1;
};

// The Part menu's dialogs. Each answers the suite's codes: 1 (OK), 2
// (Cancel); the Copy Part dialog also kCopySelectLibrary
// (parts/dialogs/part_dialogs.h). While a command file plays each reads its
// lines from it; while a log is recorded each writes its value lines (the
// caller writes the answer word).
class partsPartDialogs {
 public:
  virtual ~partsPartDialogs() = default;
  // Create New Part, the name edit preset with initialName (null: empty).
  virtual int newPart(HWND owner, const char* initialName, partsNewPartChoice* choice) = 0;
  // Get Part From Library over the library's parts (null: none open).
  virtual int getPart(HWND owner, modLib* library, std::string* name) = 0;
  // Copy Part into target from source (either may be null).
  virtual int copyPart(HWND owner, modLib* target, modLib* source, std::string* newName,
                       std::string* existingName) = 0;
  // The part's new name, preset with name; this one writes the accepted
  // name and its answer word itself.
  virtual int saveAs(HWND owner, const char* name, std::string* newName) = 0;
};
// The dialogs the handlers use (not owned; null: the program's own,
// parts/dialogs).
void usePartsDialogs(partsPartDialogs* dialogs);

class partsPartCommands {
 public:
  partsPartCommands(partsFileFrame& frame, partsFileCommands& files) : m_frame(frame), m_files(files) {}

  // Runs a Part menu command (2305 to 2312, 2314, not 2313): 1 when command
  // is one of them, else 0.
  int run(UINT command);
  // These handlers registered with the dispatcher, and taken away again
  // (before this object ends).
  void registerWith(ptMenu& menu);
  static void unregisterFrom(ptMenu& menu);

  // New part; with initialName the dialog is preset with it. external: the
  // flag the created part gets (a part asked for by a command file or
  // another program makes no symbol when saved).
  void newPart(const char* initialName, int external);
  // Create part on request: the name lines of the playing command file up
  // to its answer word, then the Create New Part dialog shown with the
  // last of them (the type is the user's choice).
  void createPart();
  // Get part: name given (null: the dialog chooses).
  void getPart(const char* name);
  void savePart();
  void savePartAs();
  // Import and export: path given (null: the file dialog chooses).
  void importPart(const char* path);
  void exportPart(const char* path);
  void ibis();
  void copyPart();

 private:
  partsFileFrame& m_frame;
  partsFileCommands& m_files;
};

// The keyword that names a library part of kind in its text: ".model"
// for kinds 1 to 6 and 12 to 18, else ".subckt".
const char* partKeyword(int kind);
