// What the program defines of the edit window (activation and the
// autosave offers), for the tests that run without the program: each call
// is written down and the offers answer what the test set. The program
// (and its own tests) have the real operations.
#include <string>

#include "schematic/objects/tests/support/edit_window_shell.h"

CWndHandler* CEditWindow::Activate() {
  EditWindowCalls().push_back({this, "activate"});
  return MakeCurrent();
}

int CEditWindow::CopyAutosave(const char* path, const char* extension, int) {
  EditWindowCalls().push_back({this, std::string("autosave ") + path + " " + extension});
  return g_autosaveAnswer ? g_autosaveAnswer(path, extension) : 0;
}

int CEditWindow::CheckLibraryAutosave(const char* symbols, const char*, const char* packages, const char*) {
  EditWindowCalls().push_back(
      {this, std::string("library autosave ") + (symbols ? symbols : "") + " " + (packages ? packages : "")});
  return g_libraryAutosaveAnswer ? g_libraryAutosaveAnswer(symbols, packages) : 0;
}
