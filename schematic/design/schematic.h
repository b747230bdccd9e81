// One schematic of a design (a file of pages): its pages, symbol lookup,
// object numbering, modified state, annotation counters and design status.
//
// Only what the drawable objects call is declared here so far; the design
// code defines it.
#pragma once

#include <cstdint>

class AnnotationContext;
class CHierPath;
class CPathName;
class CPtrDList;
class CToolOutput;
class CSchPage;
class CSymbol;

class CSchematic {
 public:
  CSchematic();
  ~CSchematic();
  CSchematic(const CSchematic&) = delete;
  CSchematic& operator=(const CSchematic&) = delete;

  // The symbol of that name, searched up the hierarchy to the root; null
  // when none.
  CSymbol* FindSymbol(const char* name);
  // The next object id of the design, incremented.
  unsigned long NextObjectId();
  // The id NextObjectId answers next, unchanged.
  unsigned long PeekNextObjectId() const;

  int GetPageCount();
  // 0 and the page when page i is loaded (null when not); 2820 for a bad
  // number.
  int FindLoadedPage(int i, CSchPage** out);
  // Loads page i on demand: 0 or an error code.
  int GetPage(int i, CSchPage** out, int mode);
  void UnloadPage(int i);

  std::uint32_t GetFlags() const;
  void SetFlags(std::uint32_t flags);
  // The dirty switch of this schematic.
  void SetDirty(int dirty);
  // Marks the root schematic of the hierarchy modified.
  void SetModified(int stamp);
  // Quoted file name, title and hierarchy path.
  void GetHierDescription(char* out, int size);

  AnnotationContext* GetAnnotationContext();
  // The schematic's list of CStatusRecord.
  CPtrDList* GetStatusList();

  // ---- hierarchy ----
  // The schematic's file; empty when none.
  const CPathName& GetPathName() const;
  // The value of a named attribute of the root schematic: 1 when found.
  int FindRootAttr(const char* name, char* out, int size);
  // The title text expanded against the schematic's path.
  void GetTitleText(char* out, int size);
  // The schematic's own hierarchy path.
  CHierPath* GetHierPath();
  // The value of the schematic's attribute of that name; null when none.
  const char* GetAttrValue(const char* name);
  // Its hierarchical ports as a new list of CPinSpec* (name, type letter)
  // that the caller frees; null when it has none.
  CPtrDList* GetPortList();
  // The view operation a block hands on to the schematic it stands for.
  int ProcessView(const char* view, char* buffer, int size, int mode);
  // For the blocks of the schematic, in page and object order: the
  // implementation files (new CPathName*), texts (StrDup'ed char*) and
  // hierarchy paths (new CHierPath*) for view; the caller frees them. Its
  // error code.
  int ListChildImplementations(const char* view, CPtrDList* files, int a, int b, CPtrDList* texts,
                               CPtrDList* paths, int c);
  // Checks every page for view: the last nonzero code.
  int CheckPagesForView(const char* view, int mode);

  // Gives every part of the schematic a reference designator from its
  // symbol's template, page by page (schematic/objects/refdes_assignment.cpp).
  // mode 0: only designators still holding '?'; 1: all but user-assigned
  // ones; 2: all. 0, or the first error of loading or writing a page.
  int AssignRefDes(int mode, int start);

  // ---- state a command may change ----
  // 1 when read-only, locked by its document or checked in.
  int IsReadOnly() const;
  // The design status value 0..4; the root schematic of the hierarchy
  // holds it.
  int GetStatusValue() const;
  // The schematic whose block this one implements; null at the top.
  CSchematic* GetParent() const;

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};

// The output file name of a schematic for a tool interface.
CPathName ToolOutputFileName(const CPathName& file, const CToolOutput* tool, CSchematic* top);
