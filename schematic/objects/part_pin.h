// The pin records of a placed part: one per pin of its symbol definition,
// holding where the pin lies on the page, its package pin number and the
// attributes placed on that pin of this instance.
#pragma once

#include "schematic/objects/geometry.h"

class CAttribute;
class CPtrDList;
class CSchObject;
class CSymbolPin;

class CPartPin {
 public:
  // All zero: no symbol pin, (0, 0), no number, no attribute list.
  CPartPin();
  // Frees the number text and the attributes with their list.
  ~CPartPin();
  CPartPin(const CPartPin&) = delete;
  // Copies symbol pin, position, number text and attributes.
  CPartPin& operator=(const CPartPin& other);

  // Stores pin and copies its attributes other than PIN, ERC and FLOAT
  // into the record's list.
  void SetFromSymbolPin(CSymbolPin* pin);
  // Replaces the package pin number unless it is the same text without case.
  void SetPackagePin(const char* number);
  // The name text of the record's pin; "" without a pin.
  const char* GetPinName() const;
  // The record's attribute of that name (any case); null when none.
  CAttribute* FindAttribute(const char* name) const;

  // Placement arguments: origin is the part's position, symbolOrigin the
  // symbol point placed there, rotation and mirror the part's. The
  // record's attributes are kept in symbol coordinates and drawn at the
  // part's placement.
  //
  // Puts attr's text at the pin's body end, aligned by where that end lies
  // on the page against the record's point (x, y): on the same row, left
  // aligned when the end lies left of the point, else right aligned, on the
  // baseline; in the same column, left aligned, on the baseline when the
  // point lies above the end, else hanging from it.
  void PlaceAttribute(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                      int mirror);
  // PlaceAttribute for every attribute of the record.
  void PlaceAttributes(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror);
  // The attribute of attr's name takes attr's value and loses flag 0x400;
  // without one a copy of attr is placed at the pin and appended. 1.
  int UpdateAttribute(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                      int mirror);
  // Removes and deletes old and appends replacement: 0, or 1 (nothing
  // changed) when old is not the record's.
  int ReplaceAttribute(CAttribute* old, CAttribute* replacement);
  // A simulation value is hidden, never removed; any other attribute of the
  // record is removed and deleted.
  void DeleteAttribute(CAttribute* attr);
  // Deletes every attribute (the list stays).
  void ClearAttributes();
  // Moves attr's text by (dx, dy) and recomputes its extent.
  void MoveAttribute(CAttribute* attr, int dx, int dy);
  // The values of a placed pin's attributes are not edited in place: with
  // answer given, *answer becomes 0 silently; otherwise warning 2893 names
  // the attribute. 0.
  int CheckValueEdit(CAttribute* attr, int* answer);
  // The union of the shown attributes' boxes at the placement.
  CSchRect GetExtent(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror);
  // Draws (DrawAlt: erases) every attribute at the placement. With
  // withValues a shown simulation value is drawn through the scratch
  // element OBSOLETE_SIM_CURRENT, set up as a copy of its own element.
  int Draw(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror, int withValues);
  int DrawAlt(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror, int withValues);
  // One attribute of a record as Draw (mode 1) or DrawAlt (mode 0) draw it.
  static int DrawOne(CAttribute* a, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror,
                     int withValues, int mode);
  // The link between attr and the pin: an arrow along the pin to its body
  // end and a line from the attribute's text to the connection point, in
  // the SELECTION colours (BACKGROUND with erase, the line then erased).
  void DrawLeader(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                  int mirror, int erase);
  // Repaints what DrawLeader covers.
  void InvalidateLeader(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                        int mirror);
  // Empties the values of the simulation values (last element
  // SIM_CURRENTS or SIM_VOLTAGES) and clears their 0x400.
  void ClearSimulationValues();
  // The record's attribute hit at p with its hit record (7 words); null.
  CAttribute* FindAttributeAt(const CSchPoint* p, const CSchPoint* origin, const CSchPoint* symbolOrigin,
                              int rotation, int mirror, int hit[7]);
  // The number of attributes last shown on element; each merges its state
  // into *state: -1 none seen yet, 0 hidden, 1 shown, 2 both seen.
  int QueryAttributesOfElement(int element, int* state);
  // The attributes last shown on element: with show the hidden ones are
  // shown on it again, without it the shown ones are hidden (value and name
  // elements 0). The number changed.
  int ShowAttributesOfElement(int element, int show, int a, int b);
  void RecomputeExtents();
  void Invalidate(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror);
  void ReleaseLink();
  // Whether some attribute of the record was last shown on element.
  bool HasAttributeOnElement(int element) const;

  CSymbolPin* symbolPin;
  // The pin's connection point on the page.
  int x;
  int y;
  char* packagePin;
  CPtrDList* attributes;
};

// The 7-word hit record of the attribute hit tests and its CHitInfo form.
void HitInfoToWords(const struct CHitInfo& info, int hit[7]);
struct CHitInfo HitInfoFromWords(const int hit[7]);

// The pin table: an owned array of records that knows its element count.
class CPartPinTable {
 public:
  explicit CPartPinTable(int count);
  ~CPartPinTable();
  CPartPinTable(const CPartPinTable&) = delete;
  CPartPinTable& operator=(const CPartPinTable&) = delete;

  int GetCount() const { return m_count; }
  CPartPin* GetRecords() { return m_records; }
  CPartPin& operator[](int i) { return m_records[i]; }

 private:
  int m_count;
  CPartPin* m_records;
};
