// StagingDirectory: a directory of one operation's own below the system's
// temporary directory, made exclusively (a name already taken, by a file, a
// directory or a link, is passed over), and removed with what is in it when
// the operation is done. Only the directory this object made is ever
// removed, and links inside it are removed, never followed.
#pragma once

#include "orvath/paths/pathstring.h"

class StagingDirectory {
 public:
  // Makes the directory; path() is empty when none could be made.
  StagingDirectory();
  ~StagingDirectory();
  StagingDirectory(const StagingDirectory&) = delete;
  StagingDirectory& operator=(const StagingDirectory&) = delete;

  // The directory with its trailing separator, or empty.
  const pathstring& path() const { return directory; }
  // Removes the directory with everything in it (once).
  void remove();

 private:
  pathstring directory;
};
