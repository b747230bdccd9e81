// The workspace: one design directory seen as a set of file items.
// `workspace` is the interface the engine hands to its callers (who delete
// it through its virtual destructor); `DesignWorkspace` implements it and
// owns its items: the files of its directory, the files elsewhere that they
// depend on (sorted by locality, then by path) and the library items of the
// libraries they use (in order of creation).
//
// The workspace makes, orders and asks its items only through a
// `workspaceItemKind`, which the file item module provides process-wide;
// while none is set a workspace holds no items.
#pragma once

#include <vector>

#include "orvath/paths/pathstring.h"
#include "platform/kernel/find.h"

class fileItem;
class DesignWorkspace;

// What a workspace needs of its file items.
class workspaceItemKind {
 public:
  virtual ~workspaceItemKind() = default;
  // A new item for the file of the find data in the directory (ending in a
  // separator); a library item when library is 1.
  virtual fileItem* create(const WIN32_FIND_DATA& data, const pathstring& directory, DesignWorkspace& owner,
                           int library) = 0;
  virtual void destroy(fileItem* item) = 0;
  virtual const pathstring& fullPath(const fileItem* item) = 0;
  // Copies the find data into the item (when given) and sets its exists flag.
  virtual void update(fileItem* item, const WIN32_FIND_DATA* data, int exists) = 0;
  // Category and type from the file's name and contents.
  virtual void classify(fileItem* item) = 0;
  // Order of the workspace's item list: locality, then path; 0 when equal.
  virtual int compare(const fileItem* a, const fileItem* b) = 0;
  virtual void clearVisitMarks(fileItem* item) = 0;
  // Drops what the item derived from the library settings; with resetScans
  // 1 its dependency scans become stale as well.
  virtual void flushLibraryCaches(fileItem* item, int resetScans) = 0;
};

// The item kind every workspace uses (null: none, the default).
void setWorkspaceItemKind(workspaceItemKind* kind);
workspaceItemKind* getWorkspaceItemKind();

class workspace {
 public:
  virtual ~workspace() = default;
  // Reads the directory again and re-checks every item.
  virtual void refresh() = 0;
  // The directory, ending in a separator ("" when empty).
  virtual const char* getDirectory() = 0;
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
  const pathstring& getDirectoryPathstring() const { return directory; }

  // The item whose full path equals the path (tidied), or null.
  fileItem* findFileItem(const char* path) const;
  // The item of the path, made (from the find data, or from the file's own
  // entry when data is null) and classified when there is none.
  fileItem* getOrCreateFileItem(const char* path, const WIN32_FIND_DATA* data);
  // The same over the library items (appended in order of creation).
  fileItem* getOrCreateLibraryItem(const char* path, const WIN32_FIND_DATA* data);
  fileItem* findLibraryItem(const char* path) const;
  // Puts the item into the ordered item list; answers the item the list
  // keeps (an equal one already there, which the caller's then replaces).
  fileItem* insertFileItem(fileItem* item);
  // Clears the visit marks of every item and library item.
  void clearVisitMarks();
  // After the library settings changed: every item and library item drops
  // what it derived from them.
  void flushLibraryCaches(int resetScans);

  const std::vector<fileItem*>& getItems() const { return items; }
  const std::vector<fileItem*>& getLibraryItems() const { return libraryItems; }

 private:
  fileItem* getOrCreate(bool library, const char* path, const WIN32_FIND_DATA* data);
  fileItem* findIn(const std::vector<fileItem*>& list, const pathstring& path) const;

  std::vector<fileItem*> items;  // by locality, then path; owned
  pathstring directory;
  std::vector<fileItem*> libraryItems;  // in order of creation; owned
  workspaceItemKind* kind;
};
