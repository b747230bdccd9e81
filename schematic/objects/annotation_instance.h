// Symbols without electrical meaning placed on a page: annotation symbols
// (type 'a'), title blocks ('k') and borders ('b'). Title blocks receive the
// page's attributes (size, title, number and count) so that their texts show
// them. CAnnotationSnapshot is the inert stand-in kept for undo.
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

// The variant: flagged 0x80, made without symbol name or symbol, carrying
// only the id of the instance it stands for. It answers 0 (or does nothing)
// for the editing, drawing and writing operations, is never hit, adds
// nothing to an extent, and enters and leaves the page's list as an
// instance does (leaving answers 0 whether or not it was there).
class CAnnotationSnapshot : public CAnnotationInstance {
 public:
  CAnnotationSnapshot();

  // Takes object's id; 1 (nothing changed) without an object.
  int SetIdFrom(CSchObject* object);

  int DetachFromPage(CSchPage* page, int mode) override;
  // A new variant without id.
  CSchObject* Clone() override;
  // With a page: a new variant with this id; without: none.
  CSchObject* NewEditCopy(CSchPage* page) override;

  const char* GetDescription(char* buf, int len) override;
  int Move(const int delta[2]) override;
  int MoveOnPage(CSchPage* page, const int delta[2], int mode) override;
  int RotateAbout(const CSchPoint* centre) override;
  int FlipAbout(const CSchPoint* centre) override;
  CSchObject* IsInside(const CSchRect* r, int mode) override;
  CSchObject* HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) override;
  int DrawAttribute(CAttribute* a, const CSchRect* clip) override;
  int EraseAttribute(CAttribute* a) override;
  CAttribute* MoveAttribute(CAttribute* a, int dx, int dy) override;
  int GetAttributePosition(CAttribute* a, CSchPoint* out) override;
  CAttribute* DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected) override;
  void DrawAttributeMoved(const int delta[2], CAttribute* a) override;
  void DrawDragOutline(int dx, int dy, int mode, int erasing) override;
  void EraseDragOutline(int dx, int dy, int mode) override;
  CAttribute* FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) override;
  int EditAttributes(CSchematic* design, CSchPage* page, int mode) override;
  int EditProperties(CSchematic* design, CSchPage* page, int* out1, int* out2) override;
  int Highlight(int dx, int dy) override;
  int Unhighlight(int dx, int dy) override;
  int ShowHighlight(int on) override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  int Invalidate() override;
  void GetPinPosition(CSchPoint* p, void* pin) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  const char* GetPinName(int index, int* found) override;
  void GetBounds(CSchRect* out) override;
  void GetExtent(CSchRect* out) override;
  int FindPinAt(const CSchPoint* p, int tolerance, CSchObject** owner, void** pin, int mode, int* a,
                int* b) override;
};
