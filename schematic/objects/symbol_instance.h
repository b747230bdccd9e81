// An object placed from a library symbol: the common ground of parts, ports,
// hierarchical blocks, markers and annotation, title block and border
// symbols. It keeps the symbol's name, the bound symbol definition, the
// orientation and the box the symbol occupies, and gives the geometry,
// drawing, attribute placement and the "part " record all of them share.
//
// The attribute list starts with the symbol's own attributes, shared (the
// front group); attributes read from the record or added on the instance
// are its own (attribute flag 0x80) and sit behind them.
#pragma once

#include "schematic/objects/sch_object.h"

class CSymbolInstance : public CSchObject {
 public:
  // A new instance of symbol (may be null) named name, at (0, 0) unturned,
  // with the symbol's attributes shared and the PART value taken from name.
  CSymbolInstance(const char* name, CSymbol* symbol);
  // The page reader's constructor: an empty attribute list, the orientation
  // from its record letter.
  CSymbolInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id);
  ~CSymbolInstance() override;

  // The reporter symbol lookups report through (the application sets it);
  // null: nothing is reported. Answers the previous one.
  static class CDiagReporter* SetReporter(class CDiagReporter* reporter);
  static class CDiagReporter* GetReporter();

  // Orientation letter of the record and back.
  static char OrientationLetter(int rotation, int mirror);
  static void ParseOrientation(const char* letter, int* rotation, int* mirror);

  // Puts the instance at position, turned by rotation (tenths of a degree)
  // and mirrored when mirror is set, as the page factory places a new one.
  void SetPlacement(const CSchPoint& position, int rotation, int mirror);

  const char* GetSymbolName() const { return m_symbolName; }
  void SetSymbolPointer(CSymbol* symbol) { m_symbol = symbol; }

  // The copy every Clone makes: orientation, name, position, bounds and the
  // attributes (shared ones shared again, others copied).
  int CopyInstanceFrom(const CSymbolInstance* from);
  // The copy an edit copy starts from: name, symbol, orientation, bounds,
  // then the root copy. 1 when an argument is null.
  int CopyFrom(CSchPage* page, const CSymbolInstance* from);
  void DrawWith(class COutputDevice* device, const CSchRect* clip);
  void EraseWith(class COutputDevice* device, const CSchRect* clip);
  int BoundsVisible(const CSchRect* clip);
  // Refits the attribute texts of a turned or mirrored instance; *count
  // receives the number changed.
  int RefitAttributeTexts(int* count);
  int MatchesTypeAndAttributes(int symbolType, CPtrDList* list);

  // ---- overrides ----
  const char* GetDescription(char* buf, int len) override;
  int Move(const int delta[2]) override;
  int MoveOnPage(CSchPage* page, const int delta[2], int mode) override;
  int CanRotateAbout(const CSchPoint* centre, const int offset[2]) override;
  int CanFlipAbout(const CSchPoint* centre, const int offset[2]) override;
  int RotateAbout(const CSchPoint* centre) override;
  int FlipAbout(const CSchPoint* centre) override;
  int GetRotation() override { return m_rotation; }
  int IsMirrored() override { return m_mirror; }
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
  int Highlight(int dx, int dy) override;
  int Unhighlight(int dx, int dy) override;
  int ShowHighlight(int on) override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  int Invalidate() override;
  int InvalidateAttribute(CAttribute* a, const CSchRect* region) override;
  void GetPinPosition(CSchPoint* p, void* pin) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  const char* GetPinName(int index, int* found) override;
  CSymbol* GetSymbol() override { return m_symbol; }
  void GetBounds(CSchRect* out) override;
  int HitDistance(const CSchPoint* p) override;
  void GetExtent(CSchRect* out) override;
  int FindPinAt(const CSchPoint* p, int tolerance, CSchObject** owner, void** pin, int mode, int* a,
                int* b) override;
  int RebindSymbol(CSchematic* design, CSchPage* page, int report) override;
  int CanCommit(CSchPage* page) override;

  // ---- added operations, in slot order ----
  virtual int ChangeSymbol(CSchPage* page, const char* name, CSymbol* symbol, int keepInstanceAttributes,
                           int mode) = 0;                                           // 165
  virtual int ReplaceByNewType(CSymbol* newSymbol, CSchematic* design, CSchPage* page);  // 166

 protected:
  // The bounds at the current position and orientation.
  void RecomputeBounds();
  // Writes the record body after the keyword: "%lu %s %d %d %c" and the
  // line end, then the instance's own attributes.
  int WriteRecordBody(CManagedFile* stream);
  // Sends code with the symbol name, the design's description, the page
  // number and the position to the reporter.
  void ReportSymbolProblem(unsigned code, CSchematic* design, CSchPage* page, int warning);
  // Replaces the name by a heap copy of name (nothing for the same text).
  void SetSymbolName(const char* name);
  // The drag image at the position moved by (dx, dy), the same drawing for
  // Highlight and Unhighlight (drawn inverted, a second drawing takes the
  // first away): the symbol, and the bounds box while the view draws
  // outlines.
  int DrawHighlightAt(int dx, int dy);

  char* m_symbolName;
  CSymbol* m_symbol;
  int m_rotation;
  int m_mirror;
  CSchRect m_bounds;
};

// A marker symbol (type 'e') of that name, for a symbol the design's
// libraries lack: looked up in the design's list when it has one, then in
// the program's own configured libraries; null for any other kind or none.
CSymbol* GlobalMarkerSymbol(CSchematic* design, const char* name);
