// Design-wide page walks: an operation run over every page of a design, the
// pages that are not loaded being loaded for it and unloaded again, so that
// a walk leaves the loaded pages as it found them (the match of a search
// stays loaded).
#pragma once

#include <memory>
#include <string>

#include "common/pathname.h"
#include "schematic/objects/hierarchy_path.h"

class CPtrDList;
class CSchematic;
class CSchObject;
class CSchPage;

// One object found by a search: the object, its page and its design. The
// record holds a use of the design while it lives.
struct CPageMatch {
  CPageMatch(CSchObject* object, CSchPage* page, CSchematic* design);
  ~CPageMatch();
  CPageMatch(const CPageMatch&) = delete;
  CPageMatch& operator=(const CPageMatch&) = delete;

  // Deletes every record of a list of CPageMatch* and empties it.
  static void FreeList(CPtrDList* list);

  int flag = 0;
  CSchObject* object;
  CSchPage* page;
  CSchematic* design;
};

// The page of number i as a walk uses it: the loaded page as it is, else
// the page loaded now (*loadedHere set; the caller unloads it). The load's
// code (the page may be there with a nonzero code: it stays loaded whatever
// the block reader said).
int WalkPage(CSchematic* design, int i, CSchPage** page, bool* loadedHere);

// The page of number i as a walk over copies uses it: the loaded page as it
// is, else a copy of its parts and ports only, held by *copy (freed with
// it). The copy read's code (0 for a loaded page); *page stays null when no
// page object could be had.
int WalkPageCopy(CSchematic* design, int i, CSchPage** page, std::unique_ptr<CSchPage>* copy);

// One implementation a hierarchy uses (CSchematic::CollectImplementations):
// the implementation's name, the file holding it, the occurrence text of
// the part it implements (for a design implemented as a whole, the design's
// title text) and the hierarchy path.
struct CImplementationEntry {
  std::string name;
  CPathName file;
  std::string occurrence;
  CHierPath path;

  // A new entry with copies of the four (hierPath may be null: none).
  static CImplementationEntry* Make(const char* name, const char* file, const char* occurrence,
                                    const CHierPath* hierPath);
  // Deletes every record of a list of CImplementationEntry* and empties it.
  static void FreeList(CPtrDList* list);
  // FreeList, then deletes the list itself.
  static void DeleteList(CPtrDList* list);
  // The entries whose name is name (any case; null or empty: every entry)
  // and whose file is a schematic file (IsSchematicFileName).
  static int CountSchematicFiles(const CPtrDList* list, const char* name);
};

// Walks the entries of a list whose name is name (any case; empty or null:
// all), in list order.
class CImplementationIter {
 public:
  CImplementationIter(const CPtrDList* list, const char* name) : m_list(list), m_name(name ? name : "") {}
  CImplementationEntry* First();
  CImplementationEntry* Next();

 private:
  CImplementationEntry* From(CPtrDListNode* node);
  const CPtrDList* m_list;
  std::string m_name;
  CPtrDListNode* m_at = nullptr;
};
