// FileItemContext: what a design file item needs to know of the workspace
// that made it and of the suite's settings. The workspace fills one and
// keeps it alive as long as its items; an item only reads it.
#pragma once

#include <functional>
#include <vector>

#include "orvath/items/list.h"
#include "orvath/paths/pathstring.h"

class fileItem;

struct FileItemContext {
  // The workspace directory (with or without its trailing separator).
  pathstring directory;
  // The system library directories of the settings (LIBPATH); an item in
  // one of them lies in the system, even inside the workspace
  // (IniFileContext::isLibraryDirectory, the one rule for it).
  std::vector<pathstring> libraryDirectories;
  // The workspace's item of this full path, or null; creates nothing. Null
  // when the workspace has no items to offer.
  std::function<fileItem*(const char* path)> findItem;
  // Sets the visit marks of every item of the workspace to 0. Null: an
  // item then clears the marks of what it can reach itself.
  std::function<void()> clearMarks;
  // The workspace's item of this path, made when there is none; null when
  // the workspace makes no items.
  std::function<fileItem*(const char* path)> getItem;
  // The workspace's library item of this path, made when new; and found
  // only.
  std::function<fileItem*(const char* path)> getLibraryItem;
  std::function<fileItem*(const char* path)> findLibraryItem;
  // A new list (the caller's) of the workspace's items of a file type, any
  // locality; null when the workspace offers none.
  std::function<List<fileItem*>*(int fileType)> itemsOfType;
};
