// How the board editor's library commands take a package library out of
// the program's shared ones for editing and give it back: the edited
// library is an object of its own, and a configured library of the same
// file reads the file again once the edit is over.
#pragma once

class CPackageLibrary;

class CLibraryDefaults {
 public:
  // A fresh package library of path for editing, owned by the caller. A
  // configured library of that path first gives up its open file. The file
  // is read when it exists (*code: the reader's code; the caller deletes
  // the library then); a missing file gives an empty library when the path
  // was configured, else null with *code 805 ("Cannot open file: ").
  static CPackageLibrary* OpenPackageLibrary(const char* path, int* code);
  // Ends the edit of library: a configured library of its path reads the
  // file again in its place; library is deleted.
  static void ClosePackageLibrary(CPackageLibrary* library);
};
