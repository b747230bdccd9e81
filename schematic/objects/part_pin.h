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

  // Stores pin and copies its attributes into the record's list.
  void SetFromSymbolPin(CSymbolPin* pin);
  // Replaces the package pin number unless it is the same text without case.
  void SetPackagePin(const char* number);

  // Places the record's attributes for the part's placement.
  void PlaceAttributes(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror);
  // The attribute of attr's name takes attr's value and loses flag 0x400;
  // without one a copy of attr is appended. 1.
  int UpdateAttribute(CAttribute* attr, const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation,
                      int mirror);
  // Empties the values of the protected attributes and clears their 0x400.
  void ClearSimulationValues();
  // The record's attribute hit at p with its hit record (7 words); null.
  CAttribute* FindAttributeAt(const CSchPoint* p, const CSchPoint* origin, const CSchPoint* symbolOrigin,
                              int rotation, int mirror, int hit[7]);
  int QueryAttributesOfElement(int element, int* state);
  int ShowAttributesOfElement(int element, int show, int a, int b);
  void RecomputeExtents();
  void Invalidate(const CSchPoint* origin, const CSchPoint* symbolOrigin, int rotation, int mirror);
  void ReleaseLink();
  // Whether some attribute of the record was last shown on element.
  bool HasAttributeOnElement(int element) const;

  CSymbolPin* symbolPin;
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
