// Removal of a whole directory tree: every file, every subdirectory and the
// directory itself, depth first, optionally asking a confirmation function
// before each directory and each file. The checkpoint removal passes the
// confirmation function of its own caller; the archive and restore
// operations pass none and delete without asking.
#pragma once

#include <string>

#include "orvath/paths/pathstring.h"

// Results of removeDirectoryTree (plain ints, not DME_Status values).
constexpr int DirectoryRemovalFailed = 0x00650001;

// Answers of the confirmation function.
enum DirectoryRemovalAnswer {
  RemovalUndecided = 0,   // ask again for the next directory or file
  RemovalDeleteNothing = 1,  // delete nothing more
  RemovalDeleteAll = 2,   // delete everything without asking
  RemovalStop = 3         // stop at once
};

// Receives the full path of the directory or file about to be deleted and
// answers one of DirectoryRemovalAnswer.
using DirectoryRemovalConfirmation = int (*)(std::string path);

// Removes the directory with everything in it. A symbolic link met in the
// tree (or given as the directory) is removed itself; what it points at is
// never entered. Answers 0 when everything asked for was removed and also
// after an answer of RemovalStop (whatever was not yet deleted stays; the
// caller cannot tell a stop from a complete removal), else
// DirectoryRemovalFailed (a listing that cannot be read, a file or a
// directory that cannot be deleted); nothing deleted before a failure is
// restored.
int removeDirectoryTree(pathstring directory, DirectoryRemovalConfirmation confirm);
