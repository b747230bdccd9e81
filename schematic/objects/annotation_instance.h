// Symbols without electrical meaning placed on a page: annotation symbols
// (type 'a'), title blocks ('k') and borders ('b'). Title blocks receive the
// page's attributes (size, title, number and count) so that their texts show
// them. Their inert stand-in kept for undo, CAnnotationSnapshot, is with the
// other snapshots (snapshots.h).
#pragma once

#include "schematic/objects/symbol_instance.h"

class CAnnotationInstance : public CSymbolInstance {
 public:
  CAnnotationInstance(const char* name, CSymbol* symbol);
  CAnnotationInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id);

  // 0 when the instance has no well-known attribute of that index; else the
  // attribute is replaced by a private copy holding value, and 1.
  int SetAttributeValue(int index, const char* value);

  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  int Invalidate() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  CSchObject* NewSnapshot(int make) override;
  void* AddToPageList(CSchPage* page) override;
  int DiscardEditCopy(CSchPage* page) override;
  int ChangeSymbol(CSchPage* page, const char* name, CSymbol* symbol, int keepInstanceAttributes,
                   int mode) override;

 protected:
  // Title blocks and borders follow the TITLEBLOCK element; others always
  // show.
  bool ShownNow();
};

// The symbol instance without pins, under the name the editing code uses.
using CPlainSymbolInstance = CAnnotationInstance;
