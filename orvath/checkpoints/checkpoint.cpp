// CheckPoint: one checkpoint directory: binding, numbering, creation,
// removal, restoring, and the attribute file with its creation time and
// description.
#include "orvath/checkpoints/checkpoint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "orvath/items/callback.h"
#include "orvath/library/library_state.h"
#include "orvath/operations/copy_operation.h"
#include "orvath/paths/pathstring.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/file_times.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/handles.h"

namespace {

// Ties a checkpoint directory, numbered and lying in a folder named after the design, to the
// design file beside that folder. Binding a path splits it into the directory name, its parent
// folder and the design path, and the attribute file's location is rebuilt from these three, so
// they must be set before a time or description is read or written. Creation picks the next free
// number, makes the directory and copies the workspace in; restoring runs the same copy towards
// the design's own folder. Fixed name parts and keywords are loaded from string resources.
constexpr unsigned kStemID = 531, kAttributeExtID = 532, kSchematicExtID = 533;
constexpr unsigned kAttributesID = 404, kCreationTimeID = 405;
constexpr size_t kMaxDescription = 4999;

// Built on first call, so it does not depend on the initialisation order of statics in other
// source files; the returned reference stays valid afterwards.
const DME_fileCategoryEnum& CheckPointCategory() {
  static const DME_fileCategoryEnum c(DME_fileCategoryEnum::TornvikCheckpointsSecond);
  return c;
}
const DME_fileTypeEnum& CheckPointType() {
  static const DME_fileTypeEnum t(DME_fileTypeEnum::CHKPT);
  return t;
}
// The workspace's selected files (and what they depend on, by the mode)
// copied into the directory; no checkpoints of checkpoints, no output files.
void CopyWorkspace(callBack& cb, const char* destination, const DME_localizeEnum& mode, workspace* ws) {
  operationOptions options;
  options.localize = mode;
  IFOcopy copy(cb, destination, options, ws);
  copy.run();
}

const DME_Locality& CheckPointLocality() {
  static const DME_Locality l(DME_Locality::invalid);
  return l;
}

// The leading decimal number of a text (0 when none).
long LeadingNumber(const char* text) {
  long n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    n = n * 10 + (*text - '0');
    // Stops before a 32-bit long can overflow: n is at most 100000000 when another digit is taken,
    // so the largest result is 1000000009.
    if (n > 100000000) break;
  }
  return n;
}

bool IsDirectory(const WIN32_FIND_DATA& d) { return (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

}  // namespace

// The buffer starts zeroed, so a string that cannot be loaded comes back empty; longer texts are
// cut to 63 characters.
std::string CheckPointText(unsigned id) {
  char text[64] = {};
  LoadString(OrvathModuleHandle(), id, text, sizeof text);
  return text;
}

CheckPoint::CheckPoint(const char* checkpointPath) { open(checkpointPath, nullptr); }

const DME_fileCategoryEnum& CheckPoint::getCategory() { return CheckPointCategory(); }
const DME_fileTypeEnum& CheckPoint::getFileType() { return CheckPointType(); }
const DME_Locality& CheckPoint::getLocality() const { return CheckPointLocality(); }

int CheckPoint::isCheckPointName(const char* directoryName) {
  if (!directoryName) return 0;
  pathstring entry(directoryName);
  const std::string stem = entry.getRoot();
  const std::string ext = entry.getExtNoDot();
  // Only the checkpoint stem: other directories with a number for an
  // extension are none of ours.
  if (lstrcmpi(stem.c_str(), CheckPointText(kStemID).c_str()) != 0) return 0;
  // The extension needs three characters and a leading number of at least 1: "003" passes, "12"
  // and "000" do not.
  return ext.size() >= 3 && LeadingNumber(ext.c_str()) >= 1 ? 1 : 0;
}

// For a directory X\board\stem.003, root becomes X\board, name stem.003, and designPath X\board
// plus the schematic extension. A null path is bound as an empty one.
void CheckPoint::bindTo(const char* checkpointPath) {
  pathstring p(checkpointPath ? checkpointPath : "");
  p.tidyUp(0);
  path = p;
  name = p.getBase();
  root = p.getPathNoSlash();
  designPath = root + "." + CheckPointText(kSchematicExtID);
}

// Succeeds without checking that the directory exists; the second argument is ignored.
int CheckPoint::open(const char* checkpointPath, const char*) {
  bindTo(checkpointPath);
  description.clear();
  refreshCreationTime();
  selected = 0;
  return 0;
}

int CheckPoint::getNumber() {
  const std::string ext = pathstring(name.c_str()).getExtNoDot();
  return static_cast<int>(LeadingNumber(ext.c_str()));
}

// Returns one more than the largest number in use, so gaps are not refilled: with 001 and 003
// present the result is 4. The folder searched is the design path without its extension.
int CheckPoint::nextCheckPointNumber(const char* design) {
  pathstring rootPath(design ? design : "");
  rootPath = pathstring(std::string(rootPath.getNameNoExt()));
  if (rootPath.empty() || !rootPath.existsDirectory()) return CheckPointDirectoryNotFound;
  pathstring pattern = rootPath;
  pattern.appendComponent(CheckPointText(kStemID) + ".*");
  WIN32_FIND_DATA entry;
  HANDLE h = FindFirstFile(pattern.c_str(), &entry);
  long largest = 0;
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // No match at all means this will be the first checkpoint; other errors are reported as a
    // failed read.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? 1 : CheckPointReadDirectoryError;
  }
  do {
    // In a do-while loop, continue still evaluates the condition, so the search moves on to the
    // next entry.
    if (!IsDirectory(entry)) continue;
    const long n = LeadingNumber(pathstring(entry.cFileName).getExtNoDot().c_str());
    if (n > largest) largest = n;
  } while (FindNextFile(h, &entry));
  // Taken before FindClose, which could overwrite the last error; it tells a finished listing from
  // one that broke off.
  const DWORD error = GetLastError();
  FindClose(h);
  if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND) return CheckPointReadDirectoryError;
  return static_cast<int>(largest + 1);
}

int CheckPoint::create(const char* design, workspace* ws, callBack* cb, DME_localizeEnum* mode) {
  pathstring tidied(design ? design : "");
  tidied.tidyUp(0);
  designPath = tidied;
  root = tidied.getNameNoExt();
  int number = nextCheckPointNumber(designPath.c_str());
  if (number == CheckPointDirectoryNotFound) {
    // The design has no checkpoint folder yet. CreateDirectory makes one level only, so the
    // folder's parent must already exist.
    if (root.empty() || !CreateDirectory(root.c_str(), nullptr)) return CheckPointCannotCreate;
    number = 1;
  }
  // Keeps the suffix at exactly three digits (7 gives ".007"), the form isCheckPointName accepts,
  // and within the eight-byte buffer.
  if (number < 1 || number > 999) return CheckPointCannotCreate;
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".%03d", number);
  name = CheckPointText(kStemID) + suffix;
  path = root + "\\" + name;
  // Fails if the directory has appeared since the numbers were scanned, so an existing checkpoint
  // is not reused.
  if (!CreateDirectory(path.c_str(), nullptr)) return CheckPointCannotCreate;
  if (ws && cb && mode) CopyWorkspace(*cb, path.c_str(), *mode, ws);
  refreshCreationTime();
  return 0;
}

int CheckPoint::remove(const char* checkpointPath, DirectoryRemovalConfirmation confirm) {
  pathstring p(checkpointPath ? checkpointPath : "");
  p.tidyUp(0);
  path = p;
  name = p.getBase();
  root = p.getPathNoSlash();
  return remove(confirm);
}

int CheckPoint::remove(DirectoryRemovalConfirmation confirm) {
  // Checked before anything is deleted, so a path whose last component is not a checkpoint name
  // never reaches the tree removal.
  if (!isCheckPointName(name.c_str())) return CheckPointInvalidName;
  if (!pathstring(path.c_str()).existsDirectory()) return CheckPointDirectoryNotFound;
  return removeDirectoryTree(pathstring(path.c_str()), confirm);
}

int CheckPoint::restore(const char* checkpointPath, workspace* ws, callBack* cb, DME_localizeEnum* mode) {
  pathstring p(checkpointPath ? checkpointPath : "");
  p.tidyUp(0);
  name = p.getBase();
  root = p.getPathNoSlash();
  designPath = root + "." + CheckPointText(kSchematicExtID);
  // The folder that holds the design file, one level above root.
  const std::string destination = pathstring(designPath.c_str()).getPathNoSlash();
  if (ws && cb && mode) CopyWorkspace(*cb, destination.c_str(), *mode, ws);
  return 0;
}

// The file lies inside the checkpoint directory and carries the design's base name with the
// attribute extension.
std::string CheckPoint::attributeFilePath() const {
  pathstring file(root.c_str());
  file.appendComponent(name);
  pathstring design(designPath.c_str());
  pathstring base(std::string(design.getBase()));
  pathstring ext(CheckPointText(kAttributeExtID).c_str());
  ext.tidyUp(0);
  base.changeExt(ext);
  file.appendComponent(base);
  return file;
}

// Returns 0 only when both halves of the time were read, low half first as setDescription writes
// them. Attribute lines without the time key are passed over; a key with unreadable numbers clears
// the time and ends the search with 1.
int CheckPoint::readCreationTime() {
  FILE* f = kfopen(attributeFilePath().c_str(), "r");
  if (!f) return 1;
  const std::string attributes = CheckPointText(kAttributesID), key = CheckPointText(kCreationTimeID);
  char line[1024];
  int result = 1;
  while (std::fgets(line, sizeof line, f)) {
    if (strncasecmp(line, attributes.c_str(), attributes.size()) != 0) continue;
    const char* at = std::strstr(line, key.c_str());
    if (!at) continue;
    unsigned long low = 0, high = 0;
    if (std::sscanf(at + key.size(), "%lu %lu", &low, &high) == 2) {
      creationTime.dwLowDateTime = static_cast<DWORD>(low);
      creationTime.dwHighDateTime = static_cast<DWORD>(high);
      result = 0;
    } else {
      creationTime = FILETIME{};
    }
    break;
  }
  std::fclose(f);
  return result;
}

// The time stored in the attribute file wins; otherwise the directory's own creation time is used,
// converted to local time. If the directory is not found either, creationTime keeps what
// readCreationTime left in it.
void CheckPoint::refreshCreationTime() {
  if (readCreationTime() == 0) return;
  WIN32_FIND_DATA entry;
  HANDLE h = path.empty() ? INVALID_HANDLE_VALUE : FindFirstFile(path.c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return;
  FindClose(h);
  FileTimeToLocalFileTime(&entry.ftCreationTime, &creationTime);
}

void CheckPoint::readDescription(FILE* f) const {
  const std::string attributes = CheckPointText(kAttributesID);
  description.clear();
  char piece[1024];
  while (description.size() < kMaxDescription && std::fgets(piece, sizeof piece, f)) {
    if (strncasecmp(piece, attributes.c_str(), attributes.size()) == 0) continue;
    // Trims the last piece to the limit: after four full pieces of 1023 characters, 4092 are held
    // and at most 907 more are added.
    description.append(piece, std::min(std::strlen(piece), kMaxDescription - description.size()));
  }
}

// Rereads the file on each call and falls back to the text in memory if it cannot be opened. The
// returned pointer is good only until description next changes.
const char* CheckPoint::getDescription() const {
  if (FILE* f = kfopen(attributeFilePath().c_str(), "r")) {
    readDescription(f);
    std::fclose(f);
  }
  return description.c_str();
}

void CheckPoint::setDescription(const char* text) {
  description = text ? text : "";
  // Must come before the file is opened for writing, which empties it and would lose the stored
  // creation time.
  refreshCreationTime();
  written = 0;
  FILE* f = kfopen(attributeFilePath().c_str(), "w");
  if (!f) return;
  std::fprintf(f, "%s %s %lu %lu\n", CheckPointText(kAttributesID).c_str(), CheckPointText(kCreationTimeID).c_str(),
               static_cast<unsigned long>(creationTime.dwLowDateTime),
               static_cast<unsigned long>(creationTime.dwHighDateTime));
  std::fputs(description.c_str(), f);
  const bool ok = !std::ferror(f);
  // fclose comes first in the test so that the file is closed even after a write error; it also
  // flushes, so a late write failure shows here.
  written = std::fclose(f) == 0 && ok ? 1 : 0;
}
