// A part placed on a page from a library symbol: the pinned symbol instance
// with its package data and the page that holds it.
//
// Only what the drawable objects call is declared here so far; the sheet
// code defines it.
#pragma once

#include "schematic/objects/part_base.h"

class CGraphicItem;
class CPathName;

class CPartInstance : public CPartBase {
 public:
  CPartInstance(const char* name, CSymbol* symbol);
  // The page reader's constructor.
  CPartInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id,
                CSchPage* page);
  ~CPartInstance() override;

  // The instance data of other (part base copy, package data); 0 on success.
  int CopyFrom(CSchPage* page, const CPartInstance& other);
  // Opens (or finds) the child schematic that implements the part for view;
  // 0 when *out was set.
  int OpenChild(CSchematic* schematic, const char* view, CSchematic** out);
  int ReleaseChild(CSchematic** child);
  // The full path of an implementation file named relative to the design.
  void ResolveImplementationFile(const char* name, CPathName* out);
  CSchPage* GetPage() const { return m_page; }

  // ---- overrides ----
  void SetId(unsigned long id, CSchematic* design) override;
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  // 2871 without symbol, 3240 when the part has no implementation.
  int EditImplementation(CString* text, CSchPage* page, CPtrDList** lists, char* out) override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  CSchObject* NewSnapshot(int make) override;
  void* AddToPageList(CSchPage* page) override;

  // ---- added operations, in slot order ----
  virtual CGraphicItem* GetOutlineItem();                                                     // 174
  virtual char* ReadInstanceRecord(CSchPage* page, CManagedFile* file, char* line, int size, int* err);  // 175
  virtual int ProcessChildView(const char* view, char* buffer, int size);                    // 176

 protected:
  void* m_package;
  CPtrDList* m_owned;
  CSchPage* m_page;
};
