// The registry of open designs: every design the editor has open, opened
// once per file and hierarchy position and shared by use count (windows,
// pushed blocks and tools each hold a use). A design is destroyed when its
// last use is released.
//
// The registry also stands between the designs and the application
// manager's bookkeeping of files held by programs: before a design file is
// opened or an autosave copy replaced it asks whether the file may be used
// (RequestFile) and gives it back afterwards (ReleaseFile). The base grants
// every file; the application installs a subclass that asks the manager.
//
// Each registered design keeps its file side (CDesignFile) with the
// registry: the header's own records, the local libraries and the page
// writer that saves go through.
#pragma once

#include <memory>
#include <vector>

#include "common/pathname.h"

class CDesignFile;
class CMessageViewerClient;
class CHierPath;
class CPtrDList;
class CSchematic;

class CSchematicList {
 public:
  CSchematicList();
  // Destroys every registered design.
  virtual ~CSchematicList();
  CSchematicList(const CSchematicList&) = delete;
  CSchematicList& operator=(const CSchematicList&) = delete;

  // 0 when the file at path may be used, else the refusal's code (2610
  // "The file is being used by another application" in the application).
  // The base grants every file.
  virtual int RequestFile(const char* path);
  // Gives the file back; the base does nothing.
  virtual void ReleaseFile(const char* path);

  // The design of path (default extension ".sch") at hierarchy position
  // position (null: on its own), with a use more for the caller: 0 and the
  // design when it was open or is read now (a failed read still registers
  // and hands out the design: the read's code), 2910 and the definition
  // (with a use more) when the file is open for editing and allowBeside is
  // 0, or the refusal of RequestFile (no design). parent and position make
  // a child at that position, taking the parent's occurrence records for
  // it; hierPath (may be null) is copied into the design. A path naming no
  // file of nonzero size makes a new file there.
  int Open(const char* path, CSchematic* parent, const char* position, const CHierPath* hierPath,
           CSchematic** out, int allowBeside);
  // A new untitled design (the file ".sch" in the current directory) with
  // one use: the result of binding it to its file.
  int CreateUntitled(CSchematic** out);
  // One use more: 0, or -1 when design is null or not registered.
  int AddRef(CSchematic* design);
  // One use less; at none the design's occurrence values are taken off its
  // pages, its file is given back, and it is destroyed (*design becomes
  // null); unless freeClient is set its message-viewer client is not freed
  // with it: the list keeps it (the viewer keeps the design's messages
  // shown) until the list itself goes. 0; -1 for a design not registered
  // (nothing done).
  int Release(CSchematic** design, int freeClient);

  // The first design of that path (default extension ".sch") whose
  // instancePath equals position (letter case ignored; null: empty).
  CSchematic* FindByName(const char* path, const char* position) const;
  // The first design of that path, whatever its position.
  CSchematic* FindByFileName(const char* path) const;
  // The first design of that path not shown as a hierarchy occurrence.
  CSchematic* FindDefinition(const char* path) const;
  // The first design whose parasitic-extraction settings name a board file
  // that, with the extension ".sch" in place of its own, is path with that
  // extension; null when none.
  CSchematic* FindByBoardFile(const char* path) const;
  // The number of designs of that path; they are appended to out (CSchematic*)
  // when given.
  int CountByName(const char* path, CPtrDList* out) const;
  // The design of path on its own, appended to out with every design whose
  // parent it is; null (nothing appended) when there is none.
  CSchematic* CollectHierarchy(const char* path, CPtrDList* out) const;
  // The number of designs whose parent is design (appended to out when
  // given).
  int CollectChildren(CSchematic* design, CPtrDList* out) const;
  // 1 when design is registered.
  int Contains(const CSchematic* design) const;
  // Takes the libraries at these paths (either may be null) off the local
  // library lists of every design: the number of paths given when any
  // design is registered, else 0.
  int DetachLibrariesFromAll(const CPathName* symbolLibrary, const CPathName* packageLibrary);
  // After the definition design changed: on every loaded page of it, and of
  // each registered child of it shown as an occurrence (its occurrence
  // records taken again from the design's), the occurrence values are taken
  // off and applied again. 0.
  int RefreshInstances(CSchematic* design);
  // Takes the occurrence values off every loaded page of design and of
  // each registered child of it; each child's occurrence list is emptied
  // (the records stay with their owner). 0.
  int RefreshChildren(CSchematic* design);

  // The file side of a registered design (null when not registered).
  CDesignFile* GetDesignFile(const CSchematic* design) const;
  // After a save under a new name: the design is found by its new path.
  // 0; -1 for a design not registered.
  int TakeNewPath(const CSchematic* design);
  // Every registered design, in registry order.
  std::vector<CSchematic*> GetDesigns() const;
  // The number of registered designs.
  int GetCount() const { return static_cast<int>(m_designs.size()); }

 private:
  struct Entry;
  Entry* FindEntry(const CSchematic* design) const;
  // The registry's form of a requested path: ".sch" added when it has no
  // extension.
  static CPathName Normalised(const char* path);

  std::vector<std::unique_ptr<Entry>> m_designs;  // in registry order
  // The clients of released designs, freed with the list (which goes
  // before the program leaves the hub), so that each one tells the viewer
  // its design has ended.
  std::vector<CMessageViewerClient*> m_keptClients;
};

// The program's registry: the one SetSchematicList installed, else a base
// registry made on first use.
CSchematicList* GetSchematicList();
// Installs the application's registry (not owned; null: back to the base
// one): the previous one.
CSchematicList* SetSchematicList(CSchematicList* registry);
// Destroys the base registry with every design it holds (program end,
// tests).
void DestroySchematicList();
