// A library symbol definition: the drawing, pins and attributes that placed
// parts refer to.
//
// Only what the symbol wizard's preview and the placed instances need is
// declared here so far; the symbol model defines it.
#pragma once

class CAttribute;
class CPtrDList;
struct CSchPoint;
struct CSchRect;

class CSymbol {
 public:
  // An empty symbol of that name.
  explicit CSymbol(const char* name);
  virtual ~CSymbol();
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  // Makes this symbol a copy of other; 0 on success.
  int AssignFrom(const CSymbol& other);
  const char* GetName() const;

  // The type letter ('p' component, 'a' annotation, 'k' title block, ...).
  char GetType() const;
  // The point placed instances turn about, in symbol coordinates.
  const CSchPoint* GetOrigin() const;
  // The symbol's attributes (shared with its instances, flags 0x18).
  CPtrDList* GetAttributes() const;
  // Shares, at the front of list and in the symbol's order, every symbol
  // attribute the list holds no match for (same well-known index, else same
  // name).
  void ShareAttributesInto(CPtrDList* list) const;
  // The symbol's attribute whose name equals name (any case); null when none.
  CAttribute* FindAttributeNamedLike(const char* name) const;
  // The box the symbol occupies placed with its origin at pos, turned and
  // mirrored.
  void GetPlacedExtent(const CSchPoint* pos, int rotation, int mirror, CSchRect* out) const;
  // Draws (mode 1) or erases (mode 0) the symbol placed at pos; clip may be
  // null.
  int Draw(const CSchPoint* pos, int rotation, int mirror, const CSchRect* clip, int mode);

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};
