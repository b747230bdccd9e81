// The checkpoint functions of the engine's interface: the list of a
// design's checkpoints, the test for any, a new empty checkpoint, and the
// journal of all checkpoints of a design.
#include <cstring>
#include <new>

#include "orvath/checkpoints/checkpoint.h"
#include "orvath/paths/pathstring.h"
#include "platform/kernel/file_times.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/strings.h"

namespace {

// Walks the directories below a design's checkpoint root and answers from what it finds: objects
// for a list, a yes or no, or a text journal. The three walks share one path: RootOf derives and
// tests the root, ListCheckPoints starts the search, and IsCheckPointEntry filters each entry. A
// missing root or a search that finds nothing counts as a design without checkpoints, not as an
// error. Each walk owns its search handle and closes it on every way out.
constexpr unsigned kStemID = 531, kAttributeExtID = 532, kSchematicExtID = 533, kAttributesID = 404,
                   kCreationTimeID = 405;

bool IsDirectory(const WIN32_FIND_DATA& d) { return (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// The checkpoint root of the design, when it is a directory.
bool RootOf(const char* designPath, pathstring& root) {
  root = pathstring(std::string(pathstring(designPath).getNameNoExt()));
  return !root.empty() && root.existsDirectory();
}

// The pattern only narrows the listing: "chkpoint.*" also matches plain files and names such as
// chkpoint.abc, so callers still pass each entry through IsCheckPointEntry. The returned handle is
// the caller's to close.
HANDLE ListCheckPoints(const pathstring& root, WIN32_FIND_DATA& entry) {
  pathstring pattern = root;
  pattern.appendComponent(CheckPointText(kStemID) + ".*");
  return FindFirstFile(pattern.c_str(), &entry);
}

bool IsCheckPointEntry(const WIN32_FIND_DATA& entry) {
  return IsDirectory(entry) && CheckPoint::isCheckPointName(entry.cFileName);
}

}  // namespace

int getCheckPoints(const char* designPath, List<fileItem*>* list) {
  pathstring root;
  if (!designPath || !list || !RootOf(designPath, root)) return 0;
  WIN32_FIND_DATA entry;
  HANDLE h = ListCheckPoints(root, entry);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int result = 0;
  // Objects gather here first, so the caller's list stays untouched when the listing breaks off.
  List<fileItem*> found;
  do {
    // In a do-while loop, continue jumps to the condition, so a skipped entry still advances the
    // search.
    if (!IsCheckPointEntry(entry)) continue;
    pathstring path = root;
    path.appendComponent(entry.cFileName);
    auto* checkPoint = new (std::nothrow) CheckPoint(path.c_str());
    // A failed allocation loses this entry only: the walk goes on, and the checkpoints that were
    // made are still handed over along with the status.
    if (!checkPoint)
      result = CheckPointOutOfMemory;
    else
      found.append(checkPoint);
  } while (FindNextFile(h, &entry));
  // Read before FindClose, which may replace the last error. ERROR_NO_MORE_FILES is the normal end
  // of the walk.
  const DWORD error = GetLastError();
  FindClose(h);
  if (error != ERROR_NO_MORE_FILES) {
    // The caller never sees these: they go here.
    for (fileItem* item : found) delete item;
    return CheckPointReadDirectoryError;
  }
  for (fileItem* item : found) list->append(item);
  return result;
}

unsigned char hasCheckPoints(const char* designPath) {
  if (!designPath) return 0;
  pathstring design(designPath);
  // The comparison ignores case, and a path with another extension is answered without touching
  // the disk.
  if (lstrcmpi(std::string(design.getExtNoDot()).c_str(), CheckPointText(kSchematicExtID).c_str()) != 0) return 0;
  design.tidyUp(0);
  pathstring root;
  if (!RootOf(design.c_str(), root)) return 0;
  WIN32_FIND_DATA entry;
  HANDLE h = ListCheckPoints(root, entry);
  if (h == INVALID_HANDLE_VALUE) return 0;
  unsigned char any = 0;
  do {
    if (IsCheckPointEntry(entry)) {
      any = 1;
      break;
    }
  } while (FindNextFile(h, &entry));
  FindClose(h);
  return any;
}

int createCheckPoint(ICheckPoint** checkPoint) {
  if (!checkPoint) return CheckPointOutOfMemory;
  *checkPoint = nullptr;
  // ICheckPoint is the second base of CheckPoint, so the assignment below converts the pointer.
  // The caller may delete through the interface because its destructor is virtual.
  CheckPoint* made = new (std::nothrow) CheckPoint();
  if (!made) return CheckPointOutOfMemory;
  *checkPoint = made;
  return 0;
}

int createJournal(const char* designPath, const char* journalPath) {
  if (!designPath || !journalPath) return -1;
  pathstring root;
  if (!RootOf(designPath, root)) return 0;
  pathstring attributeName(std::string(pathstring(designPath).getBase()));
  attributeName.changeExt(CheckPointText(kAttributeExtID).c_str());
  WIN32_FIND_DATA entry;
  HANDLE h = ListCheckPoints(root, entry);
  if (h == INVALID_HANDLE_VALUE) return 0;
  const std::string attributes = CheckPointText(kAttributesID), key = CheckPointText(kCreationTimeID);
  FILE* journal = nullptr;
  int result = 0;
  do {
    if (!IsCheckPointEntry(entry)) continue;
    // Opened at the first checkpoint only, so a design without checkpoints answers 0 and leaves
    // journalPath as it was.
    if (!journal && !(journal = kfopen(journalPath, "w"))) {
      FindClose(h);
      return -1;
    }
    std::fprintf(journal, "Checkpoint %s :\n\n", std::string(pathstring(entry.cFileName).getExtNoDot()).c_str());
    pathstring file = root;
    file.appendComponent(entry.cFileName);
    file.appendComponent(attributeName);
    if (FILE* f = kfopen(file.c_str(), "r")) {
      FILETIME created{};
      char line[1024];
      while (std::fgets(line, sizeof line, f)) {
        // The line holding the creation time is read for its two numbers (low half, then high
        // half) and kept out of the journal; other lines are copied as they stand.
        if (strncasecmp(line, attributes.c_str(), attributes.size()) == 0) {
          if (const char* at = std::strstr(line, key.c_str())) {
            unsigned long low = 0, high = 0;
            if (std::sscanf(at + key.size(), "%lu %lu", &low, &high) == 2)
              created = FILETIME{static_cast<DWORD>(low), static_cast<DWORD>(high)};
            else
              created = FILETIME{};
          }
          continue;
        }
        std::fputs(line, journal);
      }
      if (std::ferror(f)) std::fprintf(journal, "<<Error:: could not read %s >>\n", file.c_str());
      std::fclose(f);
      // Without a usable stored time the directory's own creation time stands in, converted to
      // local time first. A stored time is printed without conversion.
      if (created.dwLowDateTime == 0 && created.dwHighDateTime == 0)
        FileTimeToLocalFileTime(&entry.ftCreationTime, &created);
      SYSTEMTIME t{};
      FileTimeToSystemTime(&created, &t);
      std::fprintf(journal, "\n\n Checkpoint created:: %d/%d/%d, %d:", t.wMonth, t.wDay, t.wYear, t.wHour);
      // Pads the minute to two digits: 7 prints as 07, 42 as 42.
      std::fprintf(journal, t.wMinute < 10 ? "0%1d" : "%d", t.wMinute);
      std::fputs("\n\n", journal);
    } else {
      std::fprintf(journal, "<<Error:: Could not open %s >>\n", file.c_str());
    }
    std::fprintf(journal, "\n%s\n", std::string(80, '=').c_str());
  } while (FindNextFile(h, &entry));
  if (GetLastError() != ERROR_NO_MORE_FILES) result = CheckPointReadDirectoryError;
  FindClose(h);
  // Closing flushes the buffered text, so a failed write can first show here; -1 then replaces a
  // directory error.
  if (journal && std::fclose(journal) != 0) result = -1;
  return result;
}
