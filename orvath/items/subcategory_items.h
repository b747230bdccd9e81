// The subcategory items under a design file: groups of files that belong
// to it (its reports, netlists, outputs, system files, its dependencies in
// and outside the workspace, its checkpoints). Each answers the fileItem
// questions for its group and passes selection on to its members. Members
// of the plain kinds are the workspace's files of the member types beside
// the design file under the same name; the dependency kinds walk the
// design file's dependency lists; the checkpoints kind lists checkpoints.
#pragma once

#include "orvath/items/design_file_item.h"

class subCategoryDesignFileItem : public DesignFileItem {
 public:
  // Actions of visitMembers.
  enum { Probe = 0, Select = 1, Deselect = 2, Collect = 3 };

  subCategoryDesignFileItem(int category, DesignFileItem* parent);

  const char* getPath() const override { return displayName; }
  const char* getName() const override { return displayName; }
  const char* getDescription() const override { return displayName; }
  const DME_fileCategoryEnum& getCategory() override { return subCategory; }
  const DME_fileTypeEnum& getFileType() override { return subCategoryType; }
  int hasDependencies(int suppress, callBack* cb) override;
  List<fileItem*>* getAllDependencies(callBack* cb, int suppress) override;
  List<fileItem*>* getDependencies(callBack* cb, int suppress) override;
  void deselect() override;
  int exists() const override { return 1; }
  int isExternal() const override { return 0; }
  int isSubCategory() const override { return 1; }
  int isTopLevel() override { return 0; }
  int isReferenceList() const override { return 0; }
  // Marks itself and passes the action to its members: mode 0 selects
  // each member alone, any other mode selects it with its dependencies.
  void selectWith(int mode) override;
  // The action on every member; list receives them for Collect (0 at once
  // without a list). 0 when Probe met a member, else 1.
  virtual int visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode);  // 32

  DesignFileItem* getParent() const { return parent; }

 protected:
  // The action on one member.
  static void act(fileItem* member, int action, List<fileItem*>* list, int mode);

 private:
  DesignFileItem* parent;
  DME_fileCategoryEnum subCategory;
  DME_fileTypeEnum subCategoryType;
  char displayName[512] = {};
};

// The dependencies of the design file in the workspace, outside it, and in
// the system directories; the programmable-logic kind lists both lists.
class subCategoryLocalDependencies : public subCategoryDesignFileItem {
 public:
  using subCategoryDesignFileItem::subCategoryDesignFileItem;
  int hasDependencies(int, callBack*) override { return 1; }
  int isReferenceList() const override { return 1; }
  int visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) override;
};

class subCategoryExternalDependencies : public subCategoryDesignFileItem {
 public:
  using subCategoryDesignFileItem::subCategoryDesignFileItem;
  int hasDependencies(int, callBack*) override { return 1; }
  int isReferenceList() const override { return 1; }
  int visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) override;
};

class subCategorySystemDependencies : public subCategoryDesignFileItem {
 public:
  using subCategoryDesignFileItem::subCategoryDesignFileItem;
  int hasDependencies(int, callBack*) override { return 1; }
  int isReferenceList() const override { return 1; }
  int visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) override;
};

class subCategoryKavroDependencies : public subCategoryDesignFileItem {
 public:
  using subCategoryDesignFileItem::subCategoryDesignFileItem;
  int isReferenceList() const override { return 1; }
  int visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) override;
};

// The System Files of model and symbol libraries list referenced files.
class subCategoryModelLibSystemFiles : public subCategoryDesignFileItem {
 public:
  using subCategoryDesignFileItem::subCategoryDesignFileItem;
  int isReferenceList() const override { return 1; }
};

class subCategorySymbolLibSystemFiles : public subCategoryDesignFileItem {
 public:
  using subCategoryDesignFileItem::subCategoryDesignFileItem;
  int isReferenceList() const override { return 1; }
};

// The checkpoints of the design file. Listing them again keeps the items
// already shown and adds the new ones.
class subCategoryCheckpoints : public subCategoryDesignFileItem {
 public:
  using subCategoryDesignFileItem::subCategoryDesignFileItem;
  ~subCategoryCheckpoints() override;
  int hasDependencies(int suppress, callBack* cb) override;
  List<fileItem*>* getDependencies(callBack* cb, int suppress) override;
  void selectWithLocalDependencies(int) override { select(); }
  void selectWithAllDependencies(int) override { select(); }
  void deselect() override { DesignFileItem::deselect(); }

 private:
  List<fileItem*>* checkpoints = nullptr;  // owned, with its items
};

// The kinds that add nothing to the plain subcategory.
#define KSTV_PLAIN_SUBCATEGORY(name)                       \
  class name : public subCategoryDesignFileItem {          \
   public:                                                 \
    using subCategoryDesignFileItem::subCategoryDesignFileItem; \
  };
KSTV_PLAIN_SUBCATEGORY(subCategoryTornvikReports)
KSTV_PLAIN_SUBCATEGORY(subCategorySimulationOutput)
KSTV_PLAIN_SUBCATEGORY(subCategoryNetlistFiles)
KSTV_PLAIN_SUBCATEGORY(subCategoryTornvikSystemFiles)
KSTV_PLAIN_SUBCATEGORY(subCategoryFileSimulationOutput)
KSTV_PLAIN_SUBCATEGORY(subCategoryFileSimulationSystemFiles)
KSTV_PLAIN_SUBCATEGORY(subCategoryTrazelonReports)
KSTV_PLAIN_SUBCATEGORY(subCategoryGerberOutput)
KSTV_PLAIN_SUBCATEGORY(subCategoryDrillOutput)
KSTV_PLAIN_SUBCATEGORY(subCategoryAutorouterControl)
KSTV_PLAIN_SUBCATEGORY(subCategoryTrazelonSystemFiles)
KSTV_PLAIN_SUBCATEGORY(subCategoryKavroReports)
KSTV_PLAIN_SUBCATEGORY(subCategoryDeviceProgrammingOutput)
KSTV_PLAIN_SUBCATEGORY(subCategoryPhysicalImplementation)
KSTV_PLAIN_SUBCATEGORY(subCategoryKavroSystemFiles)
#undef KSTV_PLAIN_SUBCATEGORY
