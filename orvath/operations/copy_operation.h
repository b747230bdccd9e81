// IFOcopy: the copy of a workspace's selected files, with what they depend
// on as far as the localize option asks, into a destination directory. Each
// file is placed first (its target computed, clashes with files on disk and
// with other files of the same copy settled with the caller, source and
// target locked through the caller), then the files are copied one by one,
// design files with their references rewritten to where the copy put what
// they name. Every step, problem and question goes to the caller's
// callBack; a Cancel answer to any of them cancels the whole operation, and
// the destructor sends the finished report in every case.
//
// With LocalizeAll the copy also gathers the parts (symbols, packages,
// models) the copied files use from libraries it does not copy whole, and
// writes beside the copies reduced libraries that hold just those parts;
// the copied design files are given library lines that name them.
//
// The archive, move and restore operations derive from it.
#pragma once

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "orvath/items/callback.h"
#include "orvath/library_writers/library_entry.h"
#include "orvath/operations/operation_options.h"
#include "orvath/paths/pathstring.h"
#include "orvath/scanning/function_object.h"

class workspace;
class DesignWorkspace;
class DesignFileItem;
class LibraryFileItem;

// A set of items that keeps the order they joined in.
class OrderedItemSet {
 public:
  bool insert(fileItem* item);
  bool contains(fileItem* item) const { return members.count(item) != 0; }
  // The first item (removed), or null.
  fileItem* takeFront();
  void clear();
  bool empty() const { return order.empty(); }
  int size() const { return static_cast<int>(order.size()); }
  std::deque<fileItem*>::const_iterator begin() const { return order.begin(); }
  std::deque<fileItem*>::const_iterator end() const { return order.end(); }

 private:
  std::deque<fileItem*> order;
  std::unordered_set<fileItem*> members;
};

// One reduced library a LocalizeAll copy writes: where, the parts it holds
// (records owned), and whether the file being copied already names it.
struct localizedLibrary {
  explicit localizedLibrary(const pathstring& target) : path(target) {}
  ~localizedLibrary() { deleteLibraryEntries(usage); }
  localizedLibrary(const localizedLibrary&) = delete;
  localizedLibrary& operator=(const localizedLibrary&) = delete;

  pathstring path;
  LibraryEntryList usage;
  int used = 0;
};

using LocalizedLibraryList = std::list<std::unique_ptr<localizedLibrary>>;

class IFOcopy : public InternalFunctionObject {
 public:
  IFOcopy(callBack& callback, const char* destination, const operationOptions& options, workspace* source);
  ~IFOcopy() override;
  IFOcopy(const IFOcopy&) = delete;
  IFOcopy& operator=(const IFOcopy&) = delete;

  void cancel() override;
  int resolveReference(pathstring& reference, int fromLibrary, int skipModels) override;
  const char* getAuxiliaryPath() override { return auxiliaryPath.c_str(); }
  int isCancelled() override { return cancelled; }
  void setAuxiliaryPath(const char* path) override;
  void issueReport(const DME_callBackAction& action, const char* text, fileItem* other) override;
  int reportLibraryProblem(int action, const char* text, fileItem* library) override;
  // The reduced libraries the file being copied does not name yet, as
  // library lines of a schematic, or null.
  std::unique_ptr<std::vector<std::string>> getLibraryLines() override;
  // The reduced model libraries the file being copied does not name yet,
  // or null.
  std::unique_ptr<std::vector<std::string>> getModelLibraries() override;
  // The whole operation; the outcome is in the reports.
  virtual void run();

 protected:
  enum class Placement { Copy, Keep, Skip };

  // Reports about an item (its target: where the copy maps it), or about
  // nothing; the answer, validated, comes back in answer.
  void report(const DME_callBackAction& action, DME_callBackStatus& answer, fileItem* item,
              fileItem* other = nullptr, const char* text = nullptr);
  // The same with an explicit target path (the locks of a target).
  void reportWithTarget(const DME_callBackAction& action, DME_callBackStatus& answer, fileItem* item,
                        const pathstring& target);
  // A report about a file that is no item (an archive): its name and
  // directory as source and as target, no item.
  void reportAboutFile(const DME_callBackAction& action, DME_callBackStatus& answer, const pathstring& file);
  void setFileNumber(int n);
  void setFileCount(int n);

  // Creates the destination, gathers what to copy and counts it; false
  // when the destination cannot be made (reported; cancelled).
  bool prepareDestination();
  // The next file to copy (made current), or null.
  fileItem* nextItem();
  // Copies the current item: 1 when copied (or when it is a system library,
  // which is not copied whole), 0 when writing failed or the operation was
  // cancelled at its overwrite report.
  int copyItem();
  void unlockAll();
  // Writes the reduced symbol, model and package libraries, in this order
  // (after a cancel: drops them unwritten).
  void writeLocalizedLibraries();
  pathstring targetPathFor(fileItem* item, const pathstring& path) const;
  DesignWorkspace* sourceWorkspace() const;

  pathstring destination;
  callBack* callback;
  workspace* source;
  operationOptions options;
  DME_callBackAction beginAction{DME_callBackAction::BeginningCopy};
  DME_callBackAction globalLibraryAction{DME_callBackAction::CopyingGlobalLibFile};
  DME_callBackAction finishedAction{DME_callBackAction::FinishedCopy};
  std::string destinationText;
  fileItem* currentItem = nullptr;
  pathstring currentTarget;
  pathstring currentTargetDirectory;

 private:
  void makeCurrent(fileItem* item);
  // Cancels when the record holds the answer Cancel, keeping the record.
  void cancelOn(callBackRecord& r);
  void gather();
  Placement settleTarget(fileItem* item, pathstring& target);
  void expand(fileItem* item);
  void add(fileItem* item);
  void progressStep();
  // The item placed at the target whose copy is real (it exists and is no
  // system library), other than item; null when none.
  fileItem* otherAt(const pathstring& target, fileItem* item) const;
  void place(fileItem* item, const pathstring& target);
  // The target a Rename answer gave (the record's text4 and text3).
  pathstring renamedTarget(fileItem* item) const;

  // Adds the members of the item's System Files subcategories, or of its
  // output subcategories.
  void addSubCategoryMembers(fileItem* item, bool output);
  // Whether another item of the source workspace has the item's path
  // without its extension (only then can it have members).
  bool sharesItsName(fileItem* item);

  // --- library localization (LocalizeAll) ---
  // The parts the item uses from libraries other than its own, not met
  // yet; workspace libraries among them are taken along whole.
  void collectUsedParts(fileItem* item);
  // Takes the records of one kind not met yet into the usage index; the
  // workspace libraries that hold them are added to the copy.
  void takeNewParts(DesignFileItem* design, LibraryEntryList* found, LibraryEntryList*& usage,
                    const LibraryEntryList* alsoKnown);
  // Moves the symbols gathered in the last pass into the symbol usage.
  void foldNewSymbolUsage();
  // One reduced library per library the index names, at the library's
  // target; the records move into it.
  void planLocalization(LocalizedLibraryList& libraries, LibraryEntryList* usage);
  // The copied files that no other copied file depends on.
  void markRoots();
  // Whether a root file finds one of the localized system or part library
  // symbols in its own libraries.
  void checkModelReferences();
  void writeLocalizedList(LocalizedLibraryList& libraries);
  // The source workspace's item of a library's file.
  fileItem* libraryFileItem(const LibraryFileItem* library);
  // The target path a reference names after the copy, as resolveReference
  // leaves it.
  pathstring resolvedPath(const pathstring& path);
  // Marks the reduced library the reference names (model libraries only
  // when the reference may name one) as named by the file being copied.
  void noteLocalizedLibrary(const pathstring& reference, int skipModels);
  // Clears those marks before the next file is copied.
  void clearLocalizedLibraryMarks();
  // Frees the usage indexes and their records.
  void releaseLibraryUsage();

  callBackRecord record;
  std::string sourceDirectoryText, sourceNameText, targetNameText, targetDirectoryText, otherNameText,
      otherDirectoryText;
  pathstring auxiliaryPath;
  int cancelled = 0;
  std::string fileNumberText, fileCountText;
  std::unordered_map<fileItem*, pathstring> targetMap;
  // The source's item of each path a reference named (lower-case path).
  std::unordered_map<std::string, fileItem*> referencedItems;
  // The first real item placed at each target (lower-case path).
  std::unordered_map<std::string, fileItem*> placedTargets;
  OrderedItemSet pendingItems, examinedItems, workItems, processedItems;
  std::unordered_set<fileItem*> rootItems;
  // The parts in use: symbols gathered in the current pass, then all
  // symbols, models and packages (records owned; null until needed).
  LibraryEntryList* newSymbolUsage = nullptr;
  LibraryEntryList* symbolUsage = nullptr;
  LibraryEntryList* modelUsage = nullptr;
  LibraryEntryList* packageUsage = nullptr;
  LocalizedLibraryList symbolLibraries, modelLibraries, packageLibraries;
  int modelReferenceFlag = 0;
  // The source's items counted by their path without extension.
  const DesignWorkspace* namedWorkspace = nullptr;
  std::unordered_set<const DesignFileItem*> namedItems;
  std::unordered_map<std::string, int> itemsByName;
};
