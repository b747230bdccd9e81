// A library symbol definition: the drawing, pins and attributes that placed
// parts, ports, markers, title blocks and blocks refer to, with its text form
// inside symbol libraries and design files (symbol_text.cpp) and its pins
// (symbol_pin.cpp).
//
// A symbol may be a kind of another symbol of its library (its AKO base): it
// then shares the base's pins, graphics, size and origin and inherits the
// base's attributes and views that it does not define itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/geometry.h"
#include "schematic/objects/text_item.h"

class CAttribute;
class CDiagReporter;
class CGraphicItem;
class CManagedFile;
class CPackageDef;
class CSymbol;
class CSymbolLibrary;
struct CHitInfo;
struct SchHitRecord;

// One pin of a symbol definition: a short line with an optional decoration,
// its connection point at the outer end, a name text and its attributes
// (PIN, ERC, FLOAT and any others).
class CSymbolPin {
 public:
  // Decoration size and the two pin lengths.
  static constexpr int kDecorationSize = 6;
  static constexpr int kShortLength = 10;
  static constexpr int kLongLength = 30;

  // A pin named name with pin type letter type and an optional package pin
  // number (null: none): orientation 'h' at (0, 0), the name text at
  // (length + 2, 2), the number as a PIN attribute at its default place.
  CSymbolPin(const char* name, char type, const char* number);
  virtual ~CSymbolPin();
  CSymbolPin(const CSymbolPin&) = delete;
  CSymbolPin& operator=(const CSymbolPin&) = delete;

  // A new pin equal to this one (attributes copied).
  virtual CSymbolPin* Clone() const;

  const char* GetName() const;
  void SetName(const char* name);
  // The pin's attributes (owned by the pin).
  CPtrDList* GetAttributes() const;
  // Becomes a copy of another pin: name, letters, position, attributes.
  void AssignFrom(const CSymbolPin& copy);
  // The pin's position on the page for a symbol placed at (x, y).
  void GetPlacedPosition(CSchPoint* out, const CSchPoint* symbolOrigin, int x, int y, int mirror,
                         int rotation) const;
  // The name text item when the name is shown and its text is hit at p
  // within tolerance; else null. A hit fills record's bounds, centre and
  // hit distances (record may be null).
  CTextItem* HitTestName(const CSchPoint* p, int tolerance, SchHitRecord* hit);
  // Moves the connection point, the name text and every attribute.
  void MoveBy(const CSchPoint& offset);
  void MoveTo(const CSchPoint& at);

  // ---- PIN, ERC and FLOAT ----
  // The pin's attribute of a well-known index (matched by name); null when
  // it has none.
  CAttribute* FindAttr(int index) const;
  // The PIN value; null when absent or empty.
  const char* GetPinNumber() const;
  // Sets the value, or adds a hidden PIN attribute.
  void SetPinNumber(const char* number);
  // The ERC letter (x when absent or not one of x i o b h c e p).
  char GetErc() const;
  void SetErc(char letter);
  void SetErcType(char letter) { SetErc(letter); }
  // The FLOAT letter (e when absent or not one of e r n u).
  char GetFloat() const;
  void SetFloat(char letter);

  // ---- letters and geometry ----
  char GetType() const { return m_type; }
  // The line length of the pin's type: 0, 10 or 30.
  int GetLength() const;
  static int LengthOfType(char type);
  // True for a pin type letter of the table (b c i k l n o p r s t u z).
  static bool IsPinType(char type);
  // Stores the new type; with adjust and a changed length the name text
  // and the PIN attribute move by the difference of their default places.
  void ChangeType(char type, int adjust);
  // Where the pin lies in the symbol's own coordinates.
  CSchPoint GetLocalPosition() const { return m_at; }
  void SetLocalPosition(const CSchPoint& at) { m_at = at; }
  // The orientation letter: the direction from the connection point to the
  // body, h (+x), u (-x), d (+y), v (-y).
  char GetDirection() const { return m_orientation; }
  void SetDirection(char letter) { m_orientation = letter; }
  // The pin type letter (the drawn figure).
  char GetShape() const { return m_type; }
  void SetShape(char letter) { m_type = letter; }
  // h 0, v 900, u 1800, d 2700.
  int GetAngle() const;
  // The default place of the PIN text for the pin's length and orientation.
  CSchPoint DefaultNumberOffset() const;
  int IsHidden() const { return m_hidden; }
  void SetHidden(int hidden) { m_hidden = hidden; }
  int IsSelected() const { return m_selected; }
  void SetSelected(int selected) { m_selected = selected; }
  // The pin's name text item (text, place and justification).
  CTextItem* GetNameText() { return &m_nameText; }
  const CTextItem* GetNameText() const { return &m_nameText; }

  // The connection point P and the body end E for a placement: offset is
  // added to the pin's point; with a rotation or mirror both turn about
  // anchor (null: (0, 0)) shifted by offset.
  void GetEnds(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, CSchPoint* p,
               CSchPoint* e) const;
  // The figure's box (pin line and decoration) with margins bx, by.
  CSchRect GetBox(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int bx, int by) const;
  // Empty for a hidden pin while HIDDENPINS is off; else the box, the shown
  // attributes and the shown name text.
  CSchRect GetExtent(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror);
  // Euclidean distance from p to the segment P-E (to P alone with
  // pointOnly); a hit when at most tolerance: *distance becomes 0 and hit
  // (when given) is filled from the box of the segment P-E.
  int HitTest(const CSchPoint& p, const CSchPoint* offset, int tolerance, int pointOnly, int* distance,
              CHitInfo* hit = nullptr) const;
  // The smallest distance from p (symbol coordinates) to the pin segment,
  // the shown name text and the pin's attributes.
  int Distance(const CSchPoint& p) const;
  // The distance from p to the name text; -1 for a hidden pin or a name
  // that is not shown.
  int NameDistance(const CSchPoint& p) const;
  // The name text when it is shown and lies in box (null: any box); else
  // null.
  CTextItem* NameInBox(const CSchRect* box);
  // True when the whole pin segment lies inside box.
  bool InBox(const CSchRect& box) const;
  // Recomputes the text extents of every attribute.
  void RefreshAttributeExtents();
  // Copies of the pin's attributes other than PIN, ERC and FLOAT appended
  // to *list (made on the first copy); the number copied.
  int CopyUserAttributes(CPtrDList** list) const;

  // ---- editing in the symbol editor ----
  // A quarter turn about about: orientation d to h, h to v, u to d, v to
  // u; the name text is placed afresh beside the new body end, every
  // attribute turns with the pin and PIN goes to the body end. 1 (nothing
  // changed) when the turned point would leave the coordinate range.
  int Rotate90(const CSchPoint& about);
  // A quarter turn, or a mirror image about the vertical through about,
  // refused (1, nothing changed) when the connection point or the point
  // one unit along the new direction would lie left of or above limit.
  // The name text and the attributes turn (or mirror) with the pin and
  // PIN takes the placement letters of the new orientation. 0 when done.
  int RotateWithin(const CSchPoint& about, const CSchPoint& limit);
  int MirrorWithin(const CSchPoint& about, const CSchPoint& limit);

  // ---- drawing on the current output device ----
  // The whole drawing: decoration, line, mark, name and shown attributes.
  // numberText, when given, is drawn in place of the PIN value. clip may be
  // null. 0, or 1 when the pin lay outside clip.
  int DrawPin(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int displayClass,
              int markMode, int outlineOnly, const char* numberText, const CSchRect* clip);
  // The placed instance's drawing slots.
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int mode, int element);
  int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int element);
  int DrawMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);
  int EraseMoved(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);
  int Invalidate(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);
  // DrawPin's figure through the device's erase operations.
  int DrawAlt(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int displayClass,
              int markMode, int outlineOnly, const char* numberText, const CSchRect* clip);
  // Rubber bands, in the device's inverting mode (drawn twice they are
  // gone). Without anchor the whole pin without name and attributes (class
  // PIN, mark mode 2); with one only the pin line, nothing for a hidden pin
  // or a pin without a line.
  int DrawDrag(const CSchPoint* offset, const CSchPoint* anchor = nullptr, int rotation = 0, int mirror = 0);
  int DrawDragShape(const CSchPoint* offset, const CSchPoint* anchor = nullptr, int rotation = 0, int mirror = 0);
  // The box of the name text inverted, or framed.
  int DrawNameInverted(const CSchPoint* offset);
  int DrawNameFrame(const CSchPoint* offset);
  // The outline of GetBox (no margins).
  int DrawBox(const CSchPoint* offset);
  int DrawBoxAlt(const CSchPoint* offset);

  // ---- the "p" record of the symbol text ----
  // line holds the record; the pin's attribute lines follow. Answers the
  // line after them; *err 0 or 3235.
  char* Read(CManagedFile* file, char* line, int size, int* err);
  virtual int Write(CManagedFile* file) const;

 private:
  void PlaceDefaultName();
  // The figure of DrawPin through the plain (erase false) or the erase
  // operations of the device.
  int DrawFigure(const CSchPoint* offset, const CSchPoint* anchor, int rotation, int mirror, int displayClass,
                 int markMode, int outlineOnly, const char* numberText, const CSchRect* clip, bool erase);
  // The name text turned or mirrored with the pin, its justification kept
  // readable.
  void TurnNameText(const CSchPoint& about, bool mirror);
  // PIN's placement letters for the pin's orientation after a turn or a
  // mirror.
  void PlaceNumberLetters(bool turned);
  // RotateWithin (mirror false) and MirrorWithin.
  int TurnWithin(const CSchPoint& about, const CSchPoint& limit, bool mirror);
  CAttribute* EnsureHiddenAttr(int index);

  CPtrDList m_attributes;  // owned
  std::int32_t m_reserved = 0;
  char m_orientation = 'h';
  std::int32_t m_hidden = 0;
  std::int32_t m_further = 0;
  std::int32_t m_selected = 0;
  char m_type = 'n';
  CSchPoint m_at;
  CTextItem m_nameText;
  std::int32_t m_namePlacement = 0;
};

// The pin arrays of symbols and of the symbol editor's selection: a pin is
// added only when the array does not hold it yet (1 when added, else 0);
// FindPinIndex answers -1 for a pin the array does not hold.
int AddPinOnce(std::vector<CSymbolPin*>* pins, CSymbolPin* pin);
int FindPinIndex(const std::vector<CSymbolPin*>& pins, const CSymbolPin* pin);

// What a symbol read in library mode asks of the library that owns it.
class CSymbolLibraryLink {
 public:
  virtual ~CSymbolLibraryLink() = default;
  // The symbol of that name in the library (loaded when needed), or null.
  virtual CSymbol* FindSymbol(const char* name) = 0;
  // Records the comma-separated aliases of the symbol's header line: 0, or
  // a code that ends the reading.
  virtual int SetAliases(CSymbol* symbol, const char* list) = 0;
  // The library's path for messages.
  virtual const char* GetPath() const = 0;
};

// The function that reports symbol text failures (the code's text with a
// detail and a path); without one (null, the default) they go where the
// library files report theirs (SetLibraryReporter). Answers the previous.
using SymbolReportFunction = int (*)(int code, const char* detail, const char* path);
SymbolReportFunction SetSymbolReportFunction(SymbolReportFunction report);

class CSymbol {
 public:
  // Load states.
  enum State { kNew = 0, kRead = 1, kStored = 2, kChanged = 4 };
  // Bits of the flag word.
  enum Flags { kBlockMark = 1 };
  // Codes of the text reader.
  static constexpr int kErrInvalidFormat = 3201;
  static constexpr int kErrEndOfFile = 3211;
  static constexpr int kErrAkoNotFound = 3225;
  static constexpr int kErrReadIn = 3228;
  static constexpr int kErrInvalidType = 3230;
  static constexpr int kErrTypeSection = 3232;
  static constexpr int kErrGraphicsSection = 3234;
  static constexpr int kErrPinsSection = 3235;
  static constexpr int kErrBlockAko = 3239;
  static constexpr int kErrAkoReadIn = 3261;
  static constexpr int kErrBaseUnreadable = 1001;

  // An empty symbol of that name: type 'p', size 40 by 20, origin (0, 0),
  // graphics element 10, version 0.0, state 0.
  explicit CSymbol(const char* name);
  virtual ~CSymbol();
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  // Makes this symbol a full copy of other (this one must not be derived);
  // 0.
  int AssignFrom(const CSymbol& other);
  // As AssignFrom, but a derived other gives a symbol derived from the same
  // base (library: where the base is looked up; null: other's).
  int AssignResolved(const CSymbol& other, int flags, CSymbolLibraryLink* library = nullptr);
  const char* GetName() const { return m_name.c_str(); }
  void SetName(const char* name) { m_name = name ? name : ""; }

  // ---- the fields ----
  // The type letter ('p' component, 'a' annotation, 'k' title block, ...).
  char GetType() const { return m_type; }
  // Stores the letter ('x' becomes 'g'), sets the graphics element from it
  // and gives every graphic item that element; false (nothing changed) for
  // a letter outside the table.
  bool SetType(char letter);
  // The graphics element of a type letter; -1 for a letter outside the
  // table.
  static int ElementOfType(char letter);
  int GetDisplayElement() const { return m_displayElement; }
  void SetDisplayElement(int element) { m_displayElement = element; }
  const char* GetDescription() const { return m_description.c_str(); }
  void SetDescription(const char* text) { m_description = text ? text : ""; }
  // The point placed instances turn about, in symbol coordinates.
  const CSchPoint* GetOrigin() const { return &m_origin; }
  void SetOrigin(const CSchPoint& origin) { m_origin = origin; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  void SetSize(int width, int height);
  int GetVersionMajor() const { return m_versionMajor; }
  int GetVersionMinor() const { return m_versionMinor; }
  void SetVersion(int major, int minor);
  int GetState() const { return m_state; }
  void SetState(int state) { m_state = state; }
  // State 4: the next write stamps the program's version.
  void SetModified() { m_state = kChanged; }
  int GetFlags() const { return m_flags; }
  bool IsBlock() const { return (m_flags & kBlockMark) != 0; }
  void SetBlock(bool on);
  // The aliases of the header line's name word ("" when none).
  const char* GetAliases() const { return m_aliases.c_str(); }

  // ---- AKO base ----
  CSymbol* GetAkoBase() const { return m_akoBase; }
  // The base's name as read or set ("" when none).
  const char* GetAkoName() const { return m_akoName.c_str(); }
  // Derives this symbol from base (found by name in library when base is
  // null or, with a library given, not its own): 0, or 1001 (reported).
  int SetAkoBase(const char* baseName, CSymbolLibraryLink* library, CSymbol* base);
  // Ends the link: inherited attributes and views dropped, own empty pins
  // and graphics, size 0 by 0; clearName also forgets the base's name. 0.
  int ReleaseAkoBase(bool clearName);

  // ---- attributes and views ----
  // The symbol's attributes (shared with its instances).
  CPtrDList* GetAttributes() const { return &m_attributes; }
  CPtrDList* GetViews() const { return &m_views; }
  // Shares, at the front of list and in the symbol's order, every symbol
  // attribute the list holds no match for (same well-known index, else same
  // name).
  void AddMissingAttributes(CPtrDList* list) const;
  // The symbol's attribute whose name equals name (any case); null when none.
  CAttribute* FindAttributeNamedLike(const char* name) const;
  CAttribute* FindAttributeOfKind(int index) const;
  // Removes and deletes every symbol attribute of attr's name, then adds
  // attr.
  void ReplaceAttribute(CAttribute* attr, int offset);
  // The "ipin(name)" attribute of a pin name; null when none.
  CAttribute* FindIpinAttribute(const char* pinName) const;
  // Implementation list: the text for a view, the "DEFAULT" entry; null
  // when none.
  const char* GetImplementation(const char* view) const;
  const char* GetDefaultImplementation() const;
  void SetImplementation(const char* view, const char* text);
  void SetDefaultImplementation(const char* text);
  // The library entry name ("blocksym%lu" for a block's own symbol).
  const char* GetEntryName() const { return m_entryName.c_str(); }
  void SetEntryName(const char* name) { m_entryName = name ? name : ""; }

  // ---- pins, in the order of the symbol's pin array ----
  int GetPinCount() const;
  CSymbolPin* GetPin(int i) const;
  // Appends pin (the symbol owns it from then on).
  void AddPin(CSymbolPin* pin);
  // Takes pin out of the array (not deleted); its index before, -1 when
  // absent.
  int RemovePin(CSymbolPin* pin);
  int IndexOfPin(const CSymbolPin* pin) const;
  // The first pin of that name (without case); null when none.
  CSymbolPin* FindPin(const char* name) const;
  // Pin i's name, its hidden flag and its "ipin(%s)" value (looked up only
  // when both are asked for; null when none); null past the pin count.
  const char* GetPinInfo(int i, int* hidden, const char** ipin) const;
  // The name text of pin i; null past the pin count.
  const char* GetPinLabel(int i) const;
  // The placed position of pin i for a symbol placed at (x, y): 0, 1 when
  // a coordinate would leave the coordinate range, 2 past the pin count.
  int GetPinPosition(int i, CSchPoint* out, int x, int y, int mirror, int rotation) const;
  // The symbol's pin at p (symbol coordinates) within tolerance: 1 and the
  // pin in *pin, else 0.
  int FindPinAt(const CSchPoint* p, int tolerance, void** pin) const;
  bool SharesPinsWith(const CSymbol* other) const;

  // ---- graphics ----
  int GetGraphicCount() const;
  CGraphicItem* GetGraphic(int i) const;
  // Takes item out of the graphics list (not deleted).
  void RemoveGraphic(CGraphicItem* item);
  void AddGraphic(CGraphicItem* item);
  // anyBox 0: the symbol's only graphic item when it is a box; else the
  // last box of the graphics list. Null when there is none.
  CGraphicItem* FindBodyBox(int anyBox) const;
  bool IsSameDefinition(const CSymbol* other) const { return other == this; }

  // ---- drawing on the current output device ----
  // The box the symbol occupies placed with its origin at pos, turned and
  // mirrored: its graphics and pins, else its body box.
  void GetPlacedExtent(const CSchPoint* pos, int rotation, int mirror, CSchRect* out) const;
  // Draws (mode 1) or erases (mode 0) the symbol placed at pos: its graphic
  // items, then its pins; clip may be null.
  int Draw(const CSchPoint* pos, int rotation, int mirror, const CSchRect* clip, int mode);
  // Draws the symbol placed at pos with the lines of its graphics in the
  // colour of display element element (DE_SYMBOLS: the items' own colours)
  // and, when pinNumbers is given, entry i (unless null) as the number of
  // pin i in place of the pin's own.
  int DrawPlaced(const CSchPoint* pos, int rotation, int mirror, const CSchRect* clip, int element,
                 const std::vector<const char*>* pinNumbers);
  // Distance from page point p to the nearest drawn line of the symbol
  // placed at pos.
  int HitDistance(const CSchPoint* p, const CSchPoint* pos, int rotation, int mirror) const;

  // ---- attributes as the editor changes them ----
  // Removes and deletes the one attribute matching attr (same well-known
  // index, else same name); 0, or 1 when none matched.
  int RemoveAttribute(CAttribute* attr);
  // The attributes a type letter needs, created when missing (flag 0x10);
  // those not inherited get their well-known index and flag 0x2.
  void EnsureTypeAttributes();
  // The hidden pin's "ipin(name)" attribute: removed (remove), given value,
  // or created hidden in display element 0.
  void SetIpinAttribute(const char* pinName, const char* value, bool remove);
  // attributes (and implementations when given) emptied and filled with
  // copies of the symbol's, in order.
  void CopyAttributesTo(CPtrDList* attributes, CPtrDList* implementations) const;
  // The symbol's own attributes deleted; the objects of list move in.
  void SetAttributes(CPtrDList* list);
  // Clones of other's graphic items appended; with selection each clone is
  // also marked selected and appended there. The number appended there.
  int AddGraphicsOf(const CSymbol& other, std::vector<CGraphicItem*>* selection);
  // One implementation: its value (and view name into view, at most
  // viewSize - 1 characters) and 0; none, or only "*": "" and 3240; more
  // than one: the chooser's pick (see SetImplementationChooser), -1 when
  // it is cancelled or there is no chooser.
  int ChooseImplementation(std::string* value, char* view, int viewSize) const;
  // True when some implementation is neither empty nor "*".
  bool HasImplementation() const;
  // Every non-empty implementation resolved from path's folder (null: the
  // current directory); one in the folder of reference becomes its bare
  // file name, any other its full path. The number rewritten.
  int RelocateImplementations(const char* path, const char* reference);
  // The implementations that name schematics (not empty, not starting with
  // '*', not a logic description) added to names unless a name there is
  // the same path. The number added.
  int CollectSchematicNames(std::vector<std::string>* names) const;
  // True for the type letters 'd', 'i' and 'n'.
  bool IsSpecialType() const { return m_type == 'd' || m_type == 'i' || m_type == 'n'; }

  // ---- pins as a whole (symbol_pins.cpp) ----
  // 0 and the index of the pin named name (any case), or 3257.
  int FindPinIndex(const char* name, int* index) const;
  // 0 and the name of the pin whose PIN value is number; 3259 without pins,
  // number or match; 3257 when that pin has no name.
  int GetPinNameByNumber(const char* number, char* out, int size) const;
  // Pin i's PIN value; null when absent, empty or past the pin count.
  const char* GetPinNumber(int i) const;
  bool HasPinNamed(const char* name) const;
  bool HasPinNumber(const char* number) const;
  // Whether a pin other than pin has pin's name, or its PIN value.
  bool HasOtherPinNamed(const CSymbolPin* pin) const;
  bool HasOtherPinNumber(const CSymbolPin* pin) const;
  // Pin i's FLOAT letter (n, r, u; else e) and ERC letter (b c e h i o p;
  // else x, also past the pin count).
  char GetPinFloat(int i) const;
  char GetPinErc(int i) const;
  // list emptied, then copies of pin i's attributes other than PIN, ERC and
  // FLOAT appended: 1, or 0 past the pin count.
  int GetPinAttributes(int i, CPtrDList* list) const;
  // The pin after the one with the highest PIN value: its name and number
  // stepped into the buffers (pin1 and 1 without numbered pins). 0; 1 when
  // a result does not fit; 3257 for a null or empty name buffer.
  int NextPinNames(char* name, int nameSize, char* number, int numberSize) const;
  // pins replaces the pin array; the loaded symbols of library derived
  // from this one are derived again so that they share it. The old pins
  // that pins does not hold are deleted unless the symbol is derived.
  void SetPins(std::vector<CSymbolPin*>* pins, CSymbolLibrary* library);
  // Every pin taken out of the array, none deleted.
  void DetachAllPins();
  // Side numbers: 4 for 'd', 3 for 'u', 2 for 'v', else (and null) 1.
  static int GetPinSide(const CSymbolPin* pin);
  // order 0: by side, then by y (left, right) or x (top, bottom); order 1:
  // counter-clockwise around the body from its top-left corner.
  void SortPins(int order);
  // Lays a body out around the pins on a grid of 10. 0.
  int ArrangePins(int square, int allSides, int separateHidden);
  // The pin check before saving: every problem reported; the bit of the
  // first found in the order 1, 2, 16, 8, 4 (0 when all is well), with
  // the name or number of the last pin reported for it in text.
  int CheckPins(int grid, std::string* text) const;
  // A package definition from the pins' numbers: 0 and *out, or the first
  // error (nothing made) unless keepGoing.
  int MakePackage(CPackageDef** out, const char* name, int keepGoing, int globalHidden, const char* gateType,
                  const char* packageType) const;

  // ---- geometry and picking (symbol_geometry.cpp) ----
  // The size box placed with the origin at (x, y): an unknown rotation is
  // reported (3219) and taken as 0.
  void GetPlacedExtent(int x, int y, int mirror, int rotation, int* left, int* top, int* right,
                       int* bottom) const;
  void GetPlacedBox(int x, int y, int mirror, int rotation, CSchRect* out) const;
  // The box of the graphics (with texts and pins: also the shown attributes
  // and the pins); true when it is empty.
  bool GetGraphicsBounds(int* left, int* top, int* right, int* bottom, bool withTextsAndPins);
  // The nearest pin that is not hidden within tolerance of p (its line, or
  // its connection point with exact); null when none.
  CSymbolPin* HitTestPins(const CSchPoint& p, int tolerance, int exact, int* distance) const;
  // The nearest graphic item within tolerance of p: the symbol's own items,
  // then the pins' name texts (*owner the pin; null for the symbol's own).
  // Null when none; *hit (when given) the winner's hit record.
  CGraphicItem* HitTestGraphics(const CSchPoint& p, int tolerance, CSymbolPin** owner, CHitInfo* hit);
  // The nearest attribute text holding p: the symbol's, then the first pin
  // attribute nearer than that (*owner its pin). Null when none.
  CAttribute* HitTestAttributeTexts(const CSchPoint& p, CSymbolPin** owner, CHitInfo* hit);
  // The smallest distance from p to the graphics, the attributes and the
  // pins; 0 as soon as one is hit.
  int DistanceTo(const CSchPoint& p);
  // Every graphic item deleted, the list emptied.
  void DeleteGraphics();
  // The extents of the symbol's attributes and of every pin's texts
  // measured again.
  void UpdateTextExtents();
  // A new list (the caller's) of one pin description per pin: its name and
  // ERC letter.
  CPtrDList* GetPinSpecs() const;

  // ---- the symbol editor's drawing (symbol_drawing.cpp) ----
  // The data sheet, then (unless the body is hidden, element 0) the box
  // and origin marks, the graphics, the attributes and the pins, all moved
  // by offset (negative coordinates count as 0), for update (null: all).
  void PaintInEditor(const CSchPoint& offset, const CSchRect* update);
  // Takes off what PaintInEditor drew.
  void EraseInEditor(const CSchPoint& offset);
  // The rubber band of the symbol placed at pos, in the device's inverting
  // mode: drawn twice it is gone. DrawXorAlt is the second form (the items'
  // other inverting drawing).
  void DrawXor(const CSchPoint* pos, int rotation, int mirror);
  void DrawXorAlt(const CSchPoint* pos, int rotation, int mirror);
  // The symbol placed at pos with its lines in the colour of a class: 17
  // (SELECTION) when selected, else 12 (PORT) for ports, 28 (MARKER) for
  // markers and viewpoints, else element. When that element is hidden the
  // symbol is taken off the screen instead.
  void DrawInClass(const CSchPoint* pos, int rotation, int mirror, int selected, int element);
  // The two marks of PaintInEditor in the device's erase colour.
  void EraseBoxAndOrigin(const CSchPoint& offset);

  // ---- data sheet (symbol_data_sheet.cpp) ----
  // Appends the sheet's texts (title with libraryPath, null for none;
  // symbol data, attributes, pin table) and gives the sheet's size. Answers
  // the display element to give back to ClearDataSheet.
  int BuildDataSheet(int withDrawing, int withSymbolData, int withAttributes, int withPinData, int* width,
                     int* height, const char* libraryPath);
  void ClearDataSheet(int displayElement);
  CPtrDList* GetDataSheet() const { return m_dataSheet; }

  // ---- dialogs (the editor's, through schematic/sheets/part_dialog_seam.h) ----
  // The implementation list editor: 0 when something was changed. flags
  // kDialogReadOnly shows the list without letting it change.
  int EditImplementations(int flags, const char* title);
  // The pin list dialog: nonzero when something was changed (flags as
  // above).
  int EditPins(int flags, const char* title);
  static constexpr int kDialogReadOnly = 1;

  // ---- text form of symbol libraries (symbol_text.cpp) ----
  // Reads a symbol from its "*symbol" line (line, a buffer of size bytes)
  // to its last section. library null: embedded mode (a block's symbol in a
  // design file, no AKO); else the library the AKO base is looked up in and
  // the aliases are recorded by. Answers the line that ended the symbol
  // (null at the end of the file); *err receives 0, 3228 after a reported
  // failure (in embedded mode the broken symbol's lines are passed over up
  // to the next line beginning with '*'), 3225 or 3261 when the AKO base is
  // missing or cannot be bound (the symbol still counts as read), or the
  // library's code for the aliases.
  char* ReadText(CManagedFile* reader, char* line, int size, int* err, CSymbolLibraryLink* library = nullptr);
  // Writes the symbol in library text form, its header naming it as name
  // (null: the symbol's entry name, else its name); 0 or the file layer's
  // error code.
  int WriteText(CManagedFile* stream, const char* name);
  // The description of a symbol text whose "*symbol" line is line: 0 and
  // the text in buffer (at most length - 1 characters), or 3228.
  static int ReadDescription(CManagedFile* reader, char* line, int size, char* buffer, int length);

 private:
  // Deletes the pins and graphics the symbol owns.
  void FreeOwnedShapes();
  void CopyLists(const CSymbol& other);
  void SortGraphicsByArea();

  std::string m_name;
  std::string m_entryName;
  std::string m_aliases;
  std::string m_akoName;
  CSymbol* m_akoBase = nullptr;
  int m_state = kNew;
  int m_flags = 0;
  int m_displayElement = 10;
  char m_type = 'p';
  std::string m_description;
  CSchPoint m_origin;
  int m_width = 40;
  int m_height = 20;
  mutable CPtrDList m_attributes;  // owned
  mutable CPtrDList m_views;       // owned
  // Owned unless the symbol is derived (then the base's).
  std::vector<CSymbolPin*>* m_pins;
  std::vector<CGraphicItem*>* m_graphics;
  std::int16_t m_versionMajor = 0;
  std::int16_t m_versionMinor = 0;
  CPtrDList* m_dataSheet = nullptr;  // owned text items, or null
};

// What ChooseImplementation asks when a symbol has several implementations:
// the index of the chosen entry of views, or -1. Answers the previous.
using ImplementationChooser = int (*)(const CPtrDList& views);
ImplementationChooser SetImplementationChooser(ImplementationChooser chooser);

// The symbol editor's marks in the colour of SYMBOLS with a dotted pen: a
// small square around origin and the bounding box from corner1 to corner2.
void DrawBoxAndOrigin(const CSchPoint& origin, const CSchPoint& corner1, const CSchPoint& corner2);

// A data sheet text: text at (x, y) in display element 10, size code size
// (100 below 1); *width its width on the current output device (0 without).
CTextItem* MakeDataSheetText(const char* text, int x, int y, int size, int* width);
