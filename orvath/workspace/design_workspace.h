// The workspace: one design directory seen as a set of file items.
// `workspace` is the interface the engine hands to its callers (who delete
// it through its virtual destructor); `DesignWorkspace` implements it and
// owns its items: the files of its directory, the files elsewhere that they
// depend on (sorted by locality, then by path) and the library items of the
// libraries they use (in order of creation).
// Its items see the workspace through one `FileItemContext`: its directory,
// the LIBPATH directories of the settings, item lookup and visit marks.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvath/enums/workspace_enums.h"
#include "orvath/items/design_file_item.h"
#include "orvath/items/item_context.h"
#include "orvath/operations/operation_options.h"
#include "orvath/paths/pathstring.h"
#include "platform/kernel/find.h"

// The operations in their fixed order: the binary interface with the
// design manager program and the checkpoint dialog library. Lists answered
// are new and the caller's; the items in them stay the workspace's. The
// answers of a workspace without items are the defaults here.
class workspace {
 public:
  virtual ~workspace() = default;                                            // 0
  // Reads the directory again and re-checks every item.
  virtual void refresh() = 0;                                                // 1
  // The directory, ending in a separator ("" when empty).
  virtual const char* getDirectory() = 0;                                    // 2
  // The top-level items of the category that lie in the directory itself
  // and exist; for Miscellaneous Files the files of no category that no
  // design file beside them claims.
  virtual List<fileItem*>* getFileItemsOfCategory(const DME_fileCategoryEnum&) { return new List<fileItem*>; }  // 3
  virtual List<fileItem*>* getFileItemsOfType(const DME_fileTypeEnum&) { return new List<fileItem*>; }  // 4
  virtual List<fileItem*>* getLocalFileItems() { return new List<fileItem*>; }          // 5
  virtual List<fileItem*>* getSelectedFileItems() { return new List<fileItem*>; }       // 6
  // Selected and in the workspace (its directory or below).
  virtual List<fileItem*>* getSelectedWorkspaceFileItems() { return new List<fileItem*>; }  // 7
  // The item whose full path equals the path (tidied), or null.
  virtual fileItem* findFileItem(const char*) { return nullptr; }            // 8
  virtual int queryReserved(void*) { return 0; }                             // 9
  // As findFileItem, a relative path taken from the directory and the
  // path compared in its long-name form.
  virtual fileItem* findFileItemRelative(const char*) { return nullptr; }    // 10
  virtual void selectWorkspaceFileItems() {}                                 // 11
  virtual void selectAllFileItems() {}                                       // 12
  virtual void deselectAllFileItems() {}                                     // 13
  // The file operations on the selected items and what the options take
  // along. Each makes the directory the process's current directory (and
  // leaves it so), runs the operation and tells every step, problem and
  // question through the callback, the only way they are told; a
  // workspace without operations does nothing.
  // Copy into the destination directory.
  virtual void copy(callBack&, const char*, operationOptions&) {}            // 14
  // Copy, then delete the copied sources of the workspace when every copy
  // worked.
  virtual void move(callBack&, const char*, operationOptions&) {}            // 15
  // Copy packed into the archive file named.
  virtual void archive(callBack&, const char*, operationOptions&) {}         // 16
  // The archive named unpacked and copied into the directory; the options
  // become: workspace files only, with checkpoints and output files.
  virtual void restore(callBack&, const char*, operationOptions&) {}         // 17
  // Does nothing; it keeps its place in the order.
  virtual void operationReserved(callBack&, const char*, operationOptions&) {}  // 18
};

class DesignWorkspace : public workspace {
 public:
  // On the directory in its long-name form with one trailing separator.
  // Touches neither the disk nor the list of open workspaces.
  explicit DesignWorkspace(const pathstring& directory);
  // Leaves the list of open workspaces (when in it) and destroys the items.
  ~DesignWorkspace() override;
  DesignWorkspace(const DesignWorkspace&) = delete;
  DesignWorkspace& operator=(const DesignWorkspace&) = delete;

  void refresh() override;
  const char* getDirectory() override { return directory.c_str(); }
  List<fileItem*>* getFileItemsOfCategory(const DME_fileCategoryEnum& category) override;
  List<fileItem*>* getFileItemsOfType(const DME_fileTypeEnum& type) override;
  List<fileItem*>* getLocalFileItems() override;
  List<fileItem*>* getSelectedFileItems() override;
  List<fileItem*>* getSelectedWorkspaceFileItems() override;
  fileItem* findFileItem(const char* path) override { return std::as_const(*this).findFileItem(path); }
  int queryReserved(void*) override { return 0; }
  fileItem* findFileItemRelative(const char* path) override;
  void selectWorkspaceFileItems() override;
  void selectAllFileItems() override;
  void deselectAllFileItems() override;
  void copy(callBack& cb, const char* destination, operationOptions& options) override;
  void move(callBack& cb, const char* destination, operationOptions& options) override;
  void archive(callBack& cb, const char* archivePath, operationOptions& options) override;
  void restore(callBack& cb, const char* archivePath, operationOptions& options) override;
  const pathstring& getDirectoryPathstring() const { return directory; }

  // The item whose full path equals the path (tidied), or null.
  fileItem* findFileItem(const char* path) const;
  // The item of the path, made (from the find data, or from the file's own
  // entry when data is null) and classified when there is none.
  fileItem* getOrCreateFileItem(const char* path, const WIN32_FIND_DATA* data);
  // The same over the library items (appended in order of creation).
  fileItem* getOrCreateLibraryItem(const char* path, const WIN32_FIND_DATA* data);
  fileItem* findLibraryItem(const char* path) const;
  // Puts the item (which the workspace then owns) into the ordered item
  // list; answers the item the list keeps: an equal one already there, in
  // which case the caller still owns the item it passed.
  DesignFileItem* insertFileItem(DesignFileItem* item);
  // Clears the visit marks of every item and library item.
  void clearVisitMarks();
  // Appends the selected items to the caller's list: in item order when it
  // is empty, else merged by item order without duplicates.
  void appendSelectedFileItems(List<fileItem*>& list);
  // Deletes the items that no item in the directory reaches through its
  // dependencies and libraries.
  void purgeUnreferencedItems();
  // Every item drops its cached library lookups (and, with one workspace
  // open, the libraries they name re-read their index on the next lookup)
  // and will rescan; with resetScans 1 it also forgets its dependencies.
  // (Items keep the locality they were made with; items made from now on
  // see the new LIBPATH.)
  void flushLibraryCaches(int resetScans);
  // After the settings were read again: the items see the new library
  // directories, drop their library lookups and forget their dependencies;
  // every item's locality is worked out again, the item list ordered anew.
  void settingsChanged();

  const std::vector<DesignFileItem*>& getItems() const { return items; }
  const std::vector<DesignFileItem*>& getLibraryItems() const { return libraryItems; }
  const FileItemContext& getItemContext() const { return context; }

 private:
  // Items by the text their paths compare equal on: letter case folded as
  // the system compares names, '/' read as '\'. Each key leads to the first
  // item of its list with that path.
  using ItemIndex = std::unordered_map<std::string, DesignFileItem*>;
  static std::string indexKey(const std::string& path);
  static DesignFileItem* findIn(const ItemIndex& index, const pathstring& path);
  // Both indexes made again from the lists (after items left them).
  void rebuildIndexes();
  DesignFileItem* getOrCreate(bool library, const char* path, const WIN32_FIND_DATA* data);
  // The LIBPATH directories of the settings reader as they are now (none
  // without one), for the items about to be made.
  void takeLibraryDirectories();

  std::vector<DesignFileItem*> items;  // by locality, then path; owned
  pathstring directory;
  std::vector<DesignFileItem*> libraryItems;  // in order of creation; owned
  FileItemContext context;  // what the items see of the workspace
  ItemIndex itemIndex, libraryIndex;  // kept in step with the two lists
};
