// Checkpoints: numbered snapshots of a schematic design. A checkpoint is a
// directory "chkpoint.NNN" (001 to 999) below the checkpoint root (the
// design's path without its extension) holding a copy of the design's
// workspace and an attribute file (the design's name with extension "dsc":
// a line with the creation time, then the description). CheckPoint is one
// such directory, seen both as a file item and through ICheckPoint, the
// interface of the checkpoint dialog library. The free functions list a
// design's checkpoints, test for them, hand out new objects and write the
// journal of all of them.
#pragma once

#include <cstdio>
#include <string>

#include "orvath/files/directory_tree.h"
#include "orvath/items/file_item.h"
#include "platform/kernel/wintypes.h"

class workspace;
class callBack;

// Results of the checkpoint operations (plain ints; 0 is success).
constexpr int CheckPointReadDirectoryError = 0x00640004;
constexpr int CheckPointOutOfMemory = 0x00640005;
constexpr int CheckPointInvalidName = 0x0064000A;
constexpr int CheckPointDirectoryNotFound = 0x0064000C;
constexpr int CheckPointCannotCreate = 0x0064000D;

class ICheckPoint {
 public:
  ICheckPoint() = default;
  ICheckPoint(const ICheckPoint&) = default;
  ICheckPoint& operator=(const ICheckPoint&) { return *this; }
  virtual ~ICheckPoint() = default;
  // Binds the object to an existing checkpoint directory. 0.
  virtual int open(const char* path, const char* text) = 0;
  // The number of the directory's name; 0 when unbound.
  virtual int getNumber() = 0;
  // Makes the design's next checkpoint and has the workspace copy its
  // files into it. 0 or a status.
  virtual int create(const char* designPath, workspace* ws, callBack* cb, DME_localizeEnum* mode) = 0;
  virtual int remove(const char* path, DirectoryRemovalConfirmation confirm) = 0;
  virtual int remove(DirectoryRemovalConfirmation confirm) = 0;
  // Has the workspace (one on the checkpoint directory) copy its files back
  // into the design's directory. 0.
  virtual int restore(const char* path, workspace* ws, callBack* cb, DME_localizeEnum* mode) = 0;
};

class CheckPoint : public fileItem, public ICheckPoint {
 public:
  CheckPoint() = default;
  // Bound to the checkpoint directory, as open does.
  explicit CheckPoint(const char* path);

  int open(const char* path, const char* text) override;
  int getNumber() override;
  int create(const char* designPath, workspace* ws, callBack* cb, DME_localizeEnum* mode) override;
  int remove(const char* path, DirectoryRemovalConfirmation confirm) override;
  int remove(DirectoryRemovalConfirmation confirm) override;
  int restore(const char* path, workspace* ws, callBack* cb, DME_localizeEnum* mode) override;

  const char* getPath() const override { return path.c_str(); }
  const char* getName() const override { return name.c_str(); }
  const DME_fileCategoryEnum& getCategory() override;
  const DME_fileTypeEnum& getFileType() override;
  int hasDependencies(int, callBack*) override { return 0; }
  List<fileItem*>* getAllDependencies(callBack*, int) override { return nullptr; }
  List<fileItem*>* getDependencies(callBack*, int) override { return nullptr; }
  long long getSize() const override { return 0; }
  const FILETIME* getLastWriteTime() const override { return &creationTime; }
  // Read afresh from the attribute file when it opens.
  const char* getDescription() const override;
  // Stores the description and writes the attribute file anew;
  // descriptionWritten() tells whether that worked.
  void setDescription(const char* text) override;
  void select() override { selected = 1; }
  void selectWithLocalDependencies(int) override { selected = 1; }
  void selectWithAllDependencies(int) override { selected = 1; }
  void deselect() override { selected = 0; }
  int isSelected() const override { return selected; }
  int exists() const override { return 1; }
  int isLocal() const override { return 0; }
  int isInSubdirectory() const override { return 0; }
  int isExternal() const override { return 0; }
  int isInSystemDirectory() const override { return 0; }
  int isSystemLibrary() override { return 0; }
  int isSubCategory() const override { return 0; }
  int isTopLevel() override { return 0; }
  int isReferenceList() const override { return 0; }
  const DME_Locality& getLocality() const override;
  List<fileItem*>* getSystemFileSubCategories() override { return nullptr; }
  int isSystemFileSubCategory(const DME_fileCategoryEnum&) override { return 0; }
  List<fileItem*>* getOutputSubCategories() override { return nullptr; }
  int isOutputSubCategory(const DME_fileCategoryEnum&) override { return 0; }

  int descriptionWritten() const { return written; }
  const std::string& getDesignPath() const { return designPath; }

  // The next number of the design's checkpoints, or a status.
  static int nextCheckPointNumber(const char* designPath);
  // A checkpoint directory's name: "chkpoint", a dot and an extension of
  // at least 3 characters that reads as a number of at least 1.
  static int isCheckPointName(const char* directoryName);

 private:
  // From the tidied checkpoint path: name, root and design path.
  void bindTo(const char* checkpointPath);
  std::string attributeFilePath() const;
  // 0 when the attribute file gave the creation time, 1 otherwise.
  int readCreationTime();
  // The attribute file's time, else the directory's creation time (local).
  void refreshCreationTime();
  void readDescription(FILE* f) const;

  std::string name;
  std::string designPath;
  std::string root;
  std::string path;
  mutable std::string description;
  FILETIME creationTime{};
  int selected = 0;
  int written = 0;
};

// Appends a CheckPoint per checkpoint directory of the design, in listing
// order. 0, CheckPointOutOfMemory or CheckPointReadDirectoryError.
int getCheckPoints(const char* designPath, List<fileItem*>* list);
// 1 when the schematic has at least one checkpoint.
unsigned char hasCheckPoints(const char* designPath);
// A new, empty checkpoint (the caller's), or null with CheckPointOutOfMemory.
int createCheckPoint(ICheckPoint** checkPoint);
// Writes the journal of the design's checkpoints: 0, -1 for a null
// argument or a journal that cannot be made, or CheckPointReadDirectoryError.
int createJournal(const char* designPath, const char* journalPath);

// The engine's texts of the checkpoint layout (string table entries).
std::string CheckPointText(unsigned id);
