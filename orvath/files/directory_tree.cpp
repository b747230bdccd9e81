// removeDirectoryTree: a depth-first walk that deletes files as it meets
// them and each directory once it is empty. One answer state is shared by
// the whole walk of one outermost call, so "delete all" spares every later
// question and "delete nothing" or "stop" ends all further deletion.
#include "orvath/files/directory_tree.h"

#include <cstring>

#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"

namespace {

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// A symbolic link (the listing reports it as what it points at, marked as a
// reparse point): deleting it removes the link only.
bool IsLink(const WIN32_FIND_DATA& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int RemoveTree(const std::string& directory, DirectoryRemovalConfirmation confirm, int& answer) {
  if (!confirm)
    answer = RemovalDeleteAll;
  else if (answer == RemovalUndecided)
    answer = confirm(directory);
  if (answer == RemovalDeleteNothing || answer == RemovalStop) return 0;

  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((directory + "\\*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return DirectoryRemovalFailed;

  int result = 0;
  for (;;) {
    if (!IsDotEntry(data.cFileName)) {
      const std::string path = directory + "\\" + data.cFileName;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(data)) {
        result = RemoveTree(path, answer == RemovalDeleteAll ? nullptr : confirm, answer);
      } else {
        if (answer == RemovalUndecided && confirm) answer = confirm(path);
        if ((answer == RemovalUndecided || answer == RemovalDeleteAll) && !DeleteFile(path.c_str()))
          result = DirectoryRemovalFailed;
      }
    }
    if (!FindNextFile(find, &data)) {
      if (result == 0 && GetLastError() != ERROR_NO_MORE_FILES) result = DirectoryRemovalFailed;
      break;
    }
    if (result != 0) break;
    if (answer == RemovalStop) break;
  }
  FindClose(find);

  if (answer == RemovalStop) return result;
  if (result == 0 && !RemoveDirectory(directory.c_str())) result = DirectoryRemovalFailed;
  return result;
}

}  // namespace

int removeDirectoryTree(pathstring directory, DirectoryRemovalConfirmation confirm) {
  // A link given as the directory is removed itself, never walked.
  std::string self = directory;
  while (self.size() > 3 && self.back() == '\\') self.pop_back();
  WIN32_FIND_DATA data;
  HANDLE found = FindFirstFile(self.c_str(), &data);
  if (found != INVALID_HANDLE_VALUE) {
    FindClose(found);
    if (IsLink(data)) {
      int answer = confirm ? confirm(directory) : RemovalDeleteAll;
      if (answer == RemovalStop || answer == RemovalDeleteNothing) return 0;
      return DeleteFile(self.c_str()) ? 0 : DirectoryRemovalFailed;
    }
  }
  int answer = RemovalUndecided;
  return RemoveTree(directory, confirm, answer);
}
