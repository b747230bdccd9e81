// A library symbol definition: the drawing, pins and attributes that placed
// parts refer to.
//
// Only what the symbol wizard's preview and the placed instances need is
// declared here so far; the symbol model defines it.
#pragma once

class CAttribute;
class CGraphicItem;
class CManagedFile;
class CPtrDList;
class CTextItem;
struct CSchPoint;
struct CSchRect;
struct SchHitRecord;

// One pin of a symbol definition: its name, its letters, its place in the
// symbol's own coordinates and its attributes.
class CSymbolPin {
 public:
  // A pin named name with pin type letter type and an optional package pin
  // number (null: none).
  CSymbolPin(const char* name, char type, const char* number);
  ~CSymbolPin();
  CSymbolPin(const CSymbolPin&) = delete;
  CSymbolPin& operator=(const CSymbolPin&) = delete;

  const char* GetName() const;
  void SetName(const char* name);
  // The pin's attributes (owned by the pin).
  CPtrDList* GetAttributes() const;
  // Restores the pin from a copy: name, letters, position, attributes.
  void AssignFrom(const CSymbolPin& copy);
  // The pin's position on the page for a symbol placed at (x, y).
  void GetPlacedPosition(CSchPoint* out, const CSchPoint* symbolOrigin, int x, int y, int mirror,
                         int rotation) const;
  // The name text item when the name is not empty and its text is hit at p
  // within tolerance; else null.
  CTextItem* HitTestName(const CSchPoint* p, int tolerance, SchHitRecord* hit);
  // Moves the pin and its name text by offset.
  void MoveBy(const CSchPoint& offset);
  // The ERC (well-known index 3) and FLOAT (index 5) attributes.
  void SetErcType(char letter);
  void SetFloat(char letter);
  // Drawing at a placement (the pin's slots 3, 4, 7, 8 and 11).
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int mode, int element);
  int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int element);
  int DrawMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);
  int EraseMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);
  int Invalidate(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);

  // Where the pin lies in the symbol's own coordinates.
  CSchPoint GetLocalPosition() const;
  void SetLocalPosition(const CSchPoint& at);
  // The direction letter (h, d, u, v: the side the pin leaves from) and the
  // shape letter ('l' line, 'n' none, ...).
  char GetDirection() const;
  void SetDirection(char letter);
  char GetShape() const;
  void SetShape(char letter);
  int IsHidden() const;
  // The pin's name text item (text, place and justification).
  CTextItem* GetNameText();

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};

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
  // The symbol's pin at p (symbol coordinates) within tolerance: 1 and the
  // pin in *pin, else 0.
  int FindPinAt(const CSchPoint* p, int tolerance, void** pin) const;
  // Draws (mode 1) or erases (mode 0) the symbol placed at pos; clip may be
  // null.
  int Draw(const CSchPoint* pos, int rotation, int mirror, const CSchRect* clip, int mode);
  // Draws the symbol placed at pos in the highlight colour (on 1) or back
  // in its own colours (on 0), its lines in display element element.
  int DrawHighlighted(const CSchPoint* pos, int rotation, int mirror, int on, int element);
  // Distance from page point p to the nearest drawn line of the symbol
  // placed at pos; 0 inside a filled shape.
  int HitDistance(const CSchPoint* p, const CSchPoint* pos, int rotation, int mirror) const;

  // ---- pins, in the order of the symbol's pin list ----
  int GetPinCount() const;
  CSymbolPin* GetPin(int i) const;
  // Appends pin (the symbol owns it from then on).
  void AddPin(CSymbolPin* pin);
  // Takes pin out of the list (not deleted); its index before, -1 when absent.
  int RemovePin(CSymbolPin* pin);
  int IndexOfPin(const CSymbolPin* pin) const;
  // The first pin of that name (without case); null when none.
  CSymbolPin* FindPin(const char* name) const;
  // Pin i's name, its hidden field and its "ipin(%s)" value; null past the
  // pin count.
  const char* GetPinInfo(int i, int* hidden, const char** ipin) const;
  // The name text of pin i; null past the pin count.
  const char* GetPinLabel(int i) const;
  // The placed position of pin i for a symbol placed at (x, y).
  void GetPinPosition(int i, CSchPoint* out, int x, int y, int mirror, int rotation) const;
  // Makes this symbol a copy of other (a derived symbol's body resolved).
  int AssignResolved(const CSymbol& other, int flags);
  bool IsSameDefinition(const CSymbol* other) const;
  // Removes and deletes every symbol attribute of attr's name, then adds
  // attr.
  void ReplaceAttribute(CAttribute* attr, int offset);
  // The symbol's only graphic item when it is a box; else null.
  CGraphicItem* FindOutlineBox(int flags) const;
  // Takes item out of the graphics list (not deleted).
  void RemoveGraphic(CGraphicItem* item);
  void AddGraphic(CGraphicItem* item);
  int GetWidth() const;
  int GetHeight() const;
  void SetSize(int width, int height);
  // Implementation list: the text for a view, the "DEFAULT" entry; null
  // when none.
  const char* GetImplementation(const char* view) const;
  const char* GetDefaultImplementation() const;
  void SetImplementation(const char* view, const char* text);
  void SetDefaultImplementation(const char* text);
  // The library entry name ("blocksym%lu" for a block's own symbol).
  const char* GetEntryName() const;
  void SetEntryName(const char* name);

  // The implementation list editor: 0 when something was changed.
  int EditImplementations(int flags, const char* title);
  // The pin list dialog: nonzero when something was changed.
  int EditPins(int flags, const char* title);

  // ---- text form of symbol libraries ----
  // Reads a symbol from its "*symbol" line (line) to its last section; the
  // first line after the symbol is answered (null at the end of the file)
  // and *err receives 0 or the reader's error code.
  char* ReadText(CManagedFile* reader, char* line, int size, int* err);
  // Writes the symbol in library text form (library null: the symbol's
  // own); 0 or the file layer's error code.
  int WriteText(CManagedFile* stream, const char* library);

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};
