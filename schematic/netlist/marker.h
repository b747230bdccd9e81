// The simulation marker: a small placed symbol with one pin that asks for a
// signal of the page (node voltage, pin current, voltage difference,
// viewpoint, device). Only the class and its page record so far: colour,
// kind and the MARKERTYPE and PROBEVAR attributes a new marker gets.
#pragma once

#include "schematic/objects/part_base.h"

enum MarkerKindNumber : int {
  MARKER_NODE = 0,
  MARKER_CURRENT = 1,
  MARKER_VOLTAGEDIFF = 2,
  MARKER_VIEWPOINT = 3,
  MARKER_DEVICE = 4,
};

class CMarker : public CPartBase {
 public:
  static constexpr int kNoColour = 0xFFFFFF;

  // A placed marker of that kind: white, MARKERTYPE added with the kind's
  // name when the symbol does not supply one, an empty PROBEVAR when
  // missing.
  CMarker(const char* symbolName, CSymbol* symbol, int kind);
  // From a name and symbol only: the same defaults without MARKERTYPE.
  CMarker(const char* symbolName, CSymbol* symbol);
  // The page reader's constructor: the same defaults without MARKERTYPE
  // (the record supplies it).
  CMarker(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id);
  ~CMarker() override;

  // The kind by MARKERTYPE; 0 when absent or not a kind name.
  int GetKind();
  int GetColour() const { return m_colour; }
  // colour = rgb; COLOR set to name unless it is empty or "None".
  void SetColour(int rgb, const char* name);
  // White again, COLOR removed.
  void ClearColour();

  // The kind's MARKERTYPE name; null outside 0..4.
  static const char* KindName(int kind);

  // ---- overrides ----
  // Joined to what lies under its pin and listed in the page's markers:
  // 2845, 2846 or 2895 as the page answers, else 0.
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  // Same symbol, attributes and colour.
  CSchObject* Clone() override;
  // The edit copy: this marker as it is on the page, colour included.
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
  // A marker snapshot with this marker's id; null when make is 0.
  CSchObject* NewSnapshot(int make) override;
  // The record's attribute lines; a PROBEVAR of the record replaces the
  // empty default the constructor gave.
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;

 protected:
  // The defaults every constructor sets; addType: add a missing MARKERTYPE.
  void InitMarker(int kind, bool addType);

  int m_colour = kNoColour;
  int m_state1 = 1;
  int m_state2 = 0;
};
