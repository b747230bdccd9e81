// fileItem: the interface of everything the design manager shows in a
// workspace tree (a design file, a library, a checkpoint, a subcategory
// node that groups a design's files). The design manager program and the
// checkpoint dialog library reach items only through these operations, so
// their declaration order is part of the binary interface between the
// engine and those programs: new operations go after the last one, never
// between.
//
// Lists that the queries answer are new and belong to the caller; the items
// in them stay owned by their workspace.
#pragma once

#include "orvath/enums/file_kind_enums.h"
#include "orvath/enums/workspace_enums.h"
#include "orvath/items/list.h"
#include "platform/kernel/wintypes.h"

class callBack;

class fileItem {
 public:
  virtual ~fileItem() = default;                                         // 0

  virtual const char* getPath() const = 0;                               // 1: the full path
  virtual const char* getName() const = 0;                               // 2: name with extension
  virtual const DME_fileCategoryEnum& getCategory() = 0;                 // 3
  virtual const DME_fileTypeEnum& getFileType() = 0;                     // 4

  // Slots 5 to 7 answer at once (0, or an empty list) when suppress is
  // non-zero. cb receives the notices of a scan; it may be null.
  virtual int hasDependencies(int suppress, callBack* cb) = 0;           // 5
  virtual List<fileItem*>* getAllDependencies(callBack* cb, int suppress) = 0;  // 6
  virtual List<fileItem*>* getDependencies(callBack* cb, int suppress) = 0;     // 7

  virtual long long getSize() const = 0;                                 // 8
  virtual const FILETIME* getLastWriteTime() const = 0;                  // 9
  virtual const char* getDescription() const = 0;                        // 10
  virtual void setDescription(const char* text) = 0;                     // 11

  virtual void select() = 0;                                             // 12
  virtual void selectWithLocalDependencies(int withSubCategories) = 0;   // 13
  virtual void selectWithAllDependencies(int withSubCategories) = 0;     // 14
  virtual void deselect() = 0;                                           // 15
  virtual int isSelected() const = 0;                                    // 16

  virtual int exists() const = 0;                                        // 17
  virtual int isLocal() const = 0;                                       // 18: Local or Local_subdir
  virtual int isInSubdirectory() const = 0;                              // 19: Local_subdir
  virtual int isExternal() const = 0;                                    // 20
  virtual int isInSystemDirectory() const = 0;                           // 21
  virtual int isSystemLibrary() = 0;                                     // 22
  virtual int isSubCategory() const = 0;                                 // 23
  // 0 when the workspace lists the item under another one rather than
  // directly under its category.
  virtual int isTopLevel() = 0;                                          // 24
  // 1 for a subcategory node that lists referenced files.
  virtual int isReferenceList() const = 0;                               // 25
  virtual const DME_Locality& getLocality() const = 0;                   // 26

  virtual List<fileItem*>* getSystemFileSubCategories() = 0;             // 27
  virtual int isSystemFileSubCategory(const DME_fileCategoryEnum& category) = 0;  // 28
  virtual List<fileItem*>* getOutputSubCategories() = 0;                 // 29
  virtual int isOutputSubCategory(const DME_fileCategoryEnum& category) = 0;      // 30
};
