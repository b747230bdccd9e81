// The root of every object placed on a schematic page that takes part in the
// page's object lists: symbol instances (parts, ports, blocks, markers,
// annotation symbols), nets and their segments, junctions and the page
// graphic object that wraps one drawing item.
//
// The root owns the object's id, its position, its attribute list and a
// second list of attributes an instance edit displaced, a word of state flags
// and the link and edit stamp that tie an edit copy (or a snapshot) to the
// object it stands for. Pages, views, tools, file readers and writers,
// netlisters and dialogs handle every kind of object through the virtual
// operations below without knowing its class. Their declaration order is the
// family's fixed slot order: derived classes keep it and add after it. Most
// operations have a harmless default here.
//
// Attributes at the front of the attribute list (its front group) are shared
// with the symbol definition and are never changed in place: an operation
// that would change one takes a private copy, removes the shared one and
// appends the copy.
#pragma once

#include <cstdint>
#include <vector>

#include "schematic/objects/geometry.h"

class CAttribute;
class CGraphicItem;
class CHierPath;
class CJunction;
class CManagedFile;
class CNetObject;
class CPtrDList;
class CSchematic;
class CSchPage;
class CString;
class CSymbol;

// Flag bits of the state word.
enum SchObjectFlag : std::uint32_t {
  SCHOBJ_SELECTION_MASK = 0x00f,  // 0 normal, 1 selected
  SCHOBJ_CONNECTIONS_DIRTY = 0x010,
  SCHOBJ_SUBCLASS_20 = 0x020,
  SCHOBJ_SUPERSEDED = 0x040,  // source of a live edit copy
  SCHOBJ_SNAPSHOT = 0x080,
  SCHOBJ_RETIRED = 0x100,  // taken off its page or replaced by another class
  SCHOBJ_SUBCLASS_200 = 0x200,
  SCHOBJ_RESERVED_400 = 0x400,
  SCHOBJ_COPY_DISCARDED = 0x800,  // edit copy retired
  SCHOBJ_CONSTRUCTOR_CLEARED = 0xfff,
};

// A point where an object meets others on its page: a segment end of a
// net or a pin of a part, with the object it belongs to.
struct SchConnectionPoint {
  CSchPoint at;
  class CSchObject* object = nullptr;
};

// A pick candidate: the object, two words the caller may use, and four
// distances (2147483647 until filled): bounds, centre, hit, spare.
struct SchHitRecord {
  static constexpr std::int32_t kFar = 2147483647;
  class CSchObject* object = nullptr;
  std::int32_t priority = 0;
  std::int32_t reserved = 0;
  std::int32_t boundsDistance = kFar;
  std::int32_t centreDistance = kFar;
  std::int32_t hitDistance = kFar;
  std::int32_t spare = kFar;
};

// What AddToSelection hands to the selection: the object's bounds, the object
// and its selected state. Bit 0 of flags asks for the head of the list.
// corner is the handle code (4 to 7) of the outline corner being dragged,
// 0 when the whole object moves.
struct SchObjectTracker {
  CSchRect bounds;
  class CSchObject* object = nullptr;
  int selected = 0;
  int flags = 0;
  int corner = 0;
};

class CSchObject {
 public:
  CSchObject();
  CSchObject(const CSchObject&) = delete;
  CSchObject& operator=(const CSchObject&) = delete;

  // 1 for a null source or when a list cannot be made; else 0. Copies id,
  // position (unless from is this object), the attribute lists (shared with
  // from's) and the flags word.
  int CopyFrom(CSchPage* page, const CSchObject* from);
  // Swaps old for replacement (front group rules); 1 when old is absent.
  int ReplaceAttributeObject(CAttribute* old, CAttribute* replacement);
  CAttribute* FindAttribute(const char* name);
  CAttribute* FindReplacedAttribute(const char* name);

  unsigned long GetId() const { return m_id; }
  std::uint32_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint32_t flags) { m_flags = flags; }
  void AddFlags(std::uint32_t bits) { m_flags |= bits; }
  void ClearFlags(std::uint32_t bits) { m_flags &= ~bits; }
  int GetSelectionState() const { return static_cast<int>(m_flags & SCHOBJ_SELECTION_MASK); }
  void SetSelectionState(int state) {
    m_flags = (m_flags & ~std::uint32_t(SCHOBJ_SELECTION_MASK)) | (std::uint32_t(state) & SCHOBJ_SELECTION_MASK);
  }
  int GetEditStamp() const { return m_editStamp; }
  void SetEditStamp(int stamp) { m_editStamp = stamp; }
  CPtrDList* GetAttributes() const { return m_attributes; }
  CPtrDList* GetReplacedAttributes() const { return m_replaced; }

  // ---- virtual operations, in slot order ----
  virtual ~CSchObject();                                                       // 0
  virtual CSchPoint* GetPosition();                                            // 1
  virtual void SetPosition(const CSchPoint& p);                                // 2
  virtual const char* GetDescription(char* buf, int len);                      // 3
  virtual void SetId(unsigned long id, CSchematic* design);                    // 4
  virtual int AttachToPage(CSchPage* page, int mode) = 0;                      // 5
  virtual int DetachFromPage(CSchPage* page, int mode) = 0;                    // 6
  virtual CSchObject* Clone() = 0;                                             // 7
  virtual int IsInShapeEditArea(const CSchPoint* p);                           // 8
  virtual int BeginShapeEdit();                                                // 9
  virtual int EndShapeEdit();                                                  // 10
  virtual int GetShapeHandles(CSchPoint** points, int** codes);                // 11
  virtual int HasShapeItem();                                                  // 12
  virtual CGraphicItem* MakeShapeItem();                                       // 13
  virtual CGraphicItem* GetShapeItem();                                        // 14
  virtual int TrackShapeHandle(CSchPoint* corner, void* tracker);              // 15
  virtual int SetShapeFromItem(CGraphicItem* item, int mode);                  // 16
  virtual int Move(const int delta[2]);                                        // 17
  virtual int MoveOnPage(CSchPage* page, const int delta[2], int mode);        // 18
  virtual int CanRotate();                                                     // 19
  virtual int CanFlip();                                                       // 20
  virtual int CanRotateAbout(const CSchPoint* centre, const int offset[2]);    // 21
  virtual int CanFlipAbout(const CSchPoint* centre, const int offset[2]);      // 22
  virtual int RotateAbout(const CSchPoint* centre);                            // 23
  virtual int FlipAbout(const CSchPoint* centre);                              // 24
  virtual int GetRotation();                                                   // 25
  virtual int IsMirrored();                                                    // 26
  virtual CSchObject* IsInside(const CSchRect* r, int mode);                   // 27
  virtual CSchObject* HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits);  // 28
  virtual int DrawAttribute(CAttribute* a, const CSchRect* clip);              // 29
  virtual int EraseAttribute(CAttribute* a);                                   // 30
  virtual CAttribute* MoveAttribute(CAttribute* a, int dx, int dy);            // 31
  virtual int GetAttributePosition(CAttribute* a, CSchPoint* out);             // 32
  // affected (or null): where a removal lists the objects it changed
  // besides this one, such as the buses a net whose name goes is merged with.
  virtual CAttribute* DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected);  // 33
  virtual void DrawAttributeMoved(const int delta[2], CAttribute* a);          // 34
  virtual int EraseAttributeMoved(const int delta[2], CAttribute* a);          // 35
  virtual void DrawDragOutline(int dx, int dy, int mode, int erasing);         // 36
  virtual void EraseDragOutline(int dx, int dy, int mode);                     // 37
  virtual int EditAttributes(CSchematic* design, CSchPage* page, int mode);    // 38
  virtual int EditAttribute(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page, int mode);  // 39
  virtual int PropagateAttributeValue(CAttribute* a, int mode, int extra);     // 40
  virtual int CheckAttributeValue(CAttribute* a, int mode, int* out);          // 41
  virtual int ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design);  // 42
  virtual CAttribute* FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]);  // 43
  virtual void RecomputeAttributeExtents();                                    // 44
  virtual void ClearSimulationValues();                                        // 45
  virtual int ShowAttributesOfElement(int element, int show, int a, int b);    // 46
  virtual int QueryAttributesOfElement(int element, int* state);               // 47
  virtual int IsPortOrSegment();                                               // 48
  virtual CSchObject* EditLabel(CSchPage* page, int mode, const char* text, int* out1, int* out2);  // 49
  virtual int EditProperties(CSchematic* design, CSchPage* page, int* out1, int* out2);  // 50
  virtual int AttributesMatch(CPtrDList* list, CPtrDList* report);             // 51
  virtual int ReplaceAttribute(CAttribute* a);                                 // 52
  virtual int RestoreReplacedAttributes();                                    // 53
  virtual int MarkInstanceAttributes(CSchPage* page);                          // 54
  virtual int CommitReplacedAttributes();                                 // 55
  virtual int ReservedQueryA(int);                                             // 56
  virtual int GetPackageInfo(const char* name, void* out);                     // 57
  virtual int Highlight(int dx, int dy);                                       // 58
  virtual int Unhighlight(int dx, int dy);                                     // 59
  virtual int ShowHighlight(int on);                                           // 60
  virtual int Draw(const CSchRect* clip);                                      // 61
  virtual int Erase(const CSchRect* clip);                                     // 62
  virtual int Invalidate();                                                    // 63
  virtual int InvalidateAttribute(CAttribute* a, const CSchRect* region);      // 64
  virtual int InvalidateBlockPin(void* blockPin, int mode);                    // 65
  virtual int DrawConnections(const CSchRect* clip);                           // 66
  virtual int EraseConnections(const CSchRect* clip);                          // 67
  virtual int IsDegenerateAt(const CSchPoint* p);                              // 68
  virtual CPtrDList* GetConnectionList();                                      // 69
  virtual CPtrDList* GetConnectionList2();                                     // 70
  virtual int ReattachToPage(CSchPage* page, int mode);                        // 71
  virtual int ConnectAt(const CSchPoint* p, int dx, int dy, void* a, void* b, CSchPage* page);  // 72
  virtual int UpdateConnections(CJunction* j, int rejoin, CSchPage* page);     // 73
  virtual int AddConnection(void* c);                                          // 74
  virtual int ReplaceJunction(CJunction* old, CJunction* replacement);         // 75
  virtual int CountBranchesAt(void* a, const CSchPoint* p);                    // 76
  virtual int CollectConnected(CPtrDList* out);                                // 77
  virtual int AddToListOnce(CPtrDList* list);                                  // 78
  virtual int WriteConnections(CManagedFile* stream, void* end);               // 79
  virtual void GetPinPosition(CSchPoint* p, void* pin);                        // 80
  virtual CSchObject* GetOwnerNet2();                                          // 81
  virtual CSchObject* GetOwnerNet();                                           // 82
  virtual int CheckBlockPins(int mode, void* a);                               // 83
  virtual char* Read(CManagedFile* reader, char* line, int size, int* error) = 0;  // 84
  virtual int Write(CManagedFile* stream) = 0;                                 // 85
  virtual const char* GetPinName(int index, int* found);                       // 86
  virtual int HasPinNamed(const char* name);                                   // 87
  virtual const char* GetPinNetName(int index);                                // 88
  virtual CSymbol* GetSymbol();                                                // 89
  virtual CSchPage* GetOwnerPage();                                            // 90
  virtual void GetBounds(CSchRect* out);                                       // 91
  virtual int CentreDistance(const CSchPoint* p);                              // 92
  virtual int BoundsDistance(const CSchPoint* p);                              // 93
  virtual int HitDistance(const CSchPoint* p);                                 // 94
  virtual void MakeHitRecord(SchHitRecord* out, const CSchPoint* p);           // 95
  virtual int CompareHitRecords(const SchHitRecord* a, const SchHitRecord* b);  // 96
  virtual void GetExtent(CSchRect* out);                                       // 97
  virtual int GetStimulusSpec(char* dst, int dstLen, int* out, char* dst2, int dst2Len);  // 98
  virtual int IsBlock();                                                       // 99
  virtual int EditSymbolViews(CSchPage* page);                                 // 100
  virtual int SetBlockImplementation(CSchPage* page);                          // 101
  virtual const char* GetImplementation(const char* name);                     // 102
  virtual int EditImplementation(CString* text, CSchPage* page, CPtrDList** lists, char* out);  // 103
  virtual int HasDefaultImplementation();                                      // 104
  virtual int FindPinAt(const CSchPoint* p, int tolerance, CSchObject** owner, void** pin, int mode, int* a,
                        int* b);                                               // 105
  virtual int EditBlockPin(void* blockPin, int* cancelled);                    // 106
  virtual int AddBlockPinAt(int x, int y);                                     // 107
  virtual int DeleteBlockPin(void* blockPin, CSchPage* page);                  // 108
  virtual int ReservedQueryB(int);                                             // 109
  virtual int DrawBlockPin(void* blockPin);                                    // 110
  virtual int EraseBlockPin(void* blockPin);                                   // 111
  virtual int DrawBlockPinMoved(const int delta[2], void* blockPin);           // 112
  virtual int EraseBlockPinMoved(const int delta[2], void* blockPin);          // 113
  virtual int EditSymbolDialog();                                              // 114
  virtual int ReservedQueryC(int, int);                                        // 115
  virtual int MakeBlockSymbol(void** out);                                     // 116
  virtual const char* GetInstancePath(void* page, char* out, int len);         // 117
  virtual const void* GetNetlistName(void* buf, unsigned len, int* found);     // 118
  virtual int GetZovadExpression(void* a, void* b, void* c, void* d, void* e, void* f, void* g, void* h);  // 119
  virtual CSchObject* GetMarkerTarget(CSchPage* page);                         // 120
  virtual const char* SetMarkerNode(const char* text);                         // 121
  virtual int UpdateZovadVariable(CSchPage* page, void* viewer);               // 122
  virtual int WireQuery(int* a, void* b);                                      // 123
  virtual const char* GetPinDisplayName(int index, char* out, int len);        // 124
  virtual int RebindSymbol(CSchematic* design, CSchPage* page, int report);    // 125
  virtual int RelinkToEditCopies(CSchPage* page);                              // 126
  virtual int SupersedeLinked(CSchPage* page);                                 // 127
  virtual int SetLink(CSchObject* source);                                     // 128
  virtual int HasLink();                                                       // 129
  virtual CSchObject* GetLink();                                               // 130
  virtual CSchObject* NewEditCopy(CSchPage* page);                             // 131
  virtual CSchObject* NewSnapshot(int make);                                   // 132
  virtual CSchObject* BeginEdit(CSchPage* page);                               // 133
  virtual CNetObject* GetFormerNet();                                          // 134
  virtual int IsSegmentOwned();                                                // 135
  virtual int ReleaseLink();                                                   // 136
  virtual void* AddToPageList(CSchPage* page) = 0;                             // 137
  virtual int Disconnect(CSchPage* page, int mode);                            // 138
  virtual int Reconnect(CSchPage* page);                                       // 139
  // Hands the object's connections over: the ends of its junctions that
  // other also holds are re-pointed to other.
  virtual int TakeOverConnections(CSchPage* page, CSchObject* other);          // 140
  virtual int DiscardEditCopy(CSchPage* page);                                 // 141
  virtual void AddToSelection(CPtrDList* selection, int mode);                 // 142
  virtual void GetMarkerInfo(void* out);                                       // 143
  virtual void SplitAt(void* at, CSchPage* page, CPtrDList* out);              // 144
  virtual int SegmentQuery(void* a);                                           // 145
  virtual int HandOverRoles(int mode);                                         // 146
  virtual void MarkConnectionsDirty();                                         // 147
  virtual int CanCommit(CSchPage* page);                                       // 148
  virtual void* GetPinRecord(int index);                                       // 149
  virtual void* FindPinRecord(const char* name);                               // 150
  virtual void* GetPinRecord2(int index);                                      // 151
  virtual void* FindPinRecord2(const char* name);                              // 152
  virtual int ReplacePinAttribute(void* pin, CAttribute* old, CAttribute* replacement);  // 153
  virtual CAttribute* DeletePinAttribute(void* pin, CAttribute* a, CSchPage* page, int mode);  // 154
  virtual int EditPinAttribute(void* pin, CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page,
                               int mode);                                      // 155
  virtual void MovePinAttribute(void* pin, CAttribute* a, int dx, int dy);     // 156
  virtual void GetPinAttributePosition(void* pin, CAttribute* a, CSchPoint* out);  // 157
  virtual void DrawPinAttribute(void* pin, CAttribute* a, const CSchRect* clip);  // 158
  virtual void ErasePinAttribute(void* pin, CAttribute* a);                    // 159
  virtual void DrawPinAttributeMoved(void* pin, const int delta[2], CAttribute* a);  // 160
  virtual void ErasePinAttributeMoved(void* pin, const int delta[2], CAttribute* a);  // 161
  virtual void FindPinAttributeAt(void* pin, void* hit, int a, int b);        // 162
  virtual void PinAttributeQuery(void* pin, void* a, int b, int c);           // 163
  virtual int InvalidatePinAttribute(void* pin, CAttribute* a);               // 164
  // The leader of a selected attribute: the line that ties its text, moved
  // by delta, to what it belongs to; the Alt form takes it off again.
  // Nothing for objects whose texts need none (the base).
  virtual void DrawLeader(const int delta[2], CAttribute* a);
  virtual void DrawLeaderAlt(const int delta[2], CAttribute* a);
  // The same for an attribute of one of the object's pin records (erase:
  // taken off). Nothing in the base.
  virtual void DrawPinAttributeLeader(void* pin, const int delta[2], CAttribute* a, int erase);
  // A marker's probe text made for its place along path on page (undo and
  // redo run it on the version they take out of the view). Nothing for
  // other objects (the base): 0.
  virtual int SetMarkerPath(CSchPage* page, const CHierPath* path);
  // Appends the points where the object meets others (the ends of a net's
  // segments, a part's shown pins) to list, for the page to join what
  // touches there after an undo or redo. Nothing for objects that connect
  // nowhere (the base).
  virtual void CollectConnectionPoints(std::vector<SchConnectionPoint>* list);

 protected:
  // The point attribute texts turn about: the bound symbol's origin, null
  // without a symbol. Rotation and mirror come from GetRotation and
  // IsMirrored.
  const CSchPoint* AttributeOrigin();
  // The attribute hit test with the texts placed relative to position (the
  // object's own position, or the page origin for texts that stand at page
  // positions).
  CAttribute* FindAttributeFrom(const CSchPoint* p, const CSchPoint* position, CSchObject** owner, int hit[7]);
  // Replaces a shared attribute by a private copy appended at the tail and
  // answers the copy; an own attribute is answered unchanged. Null when the
  // copy cannot be made.
  CAttribute* PrivateCopyOf(CAttribute* a);
  // Creates the attribute list when missing.
  CPtrDList* EnsureAttributes();
  // Hides a simulation-value attribute in place.
  static void HideSimulationValue(CAttribute* a);

  unsigned long m_id;
  CSchPoint m_position;
  CPtrDList* m_attributes;
  CPtrDList* m_replaced;
  std::uint32_t m_flags;
  CSchObject* m_link;
  int m_editStamp;
};

// Display elements that hold simulation results: attributes showing them
// are hidden rather than deleted and written without their value.
bool IsSimulationValueElement(int element);

// Stamped by an edit level below page's current one: the history keeps o
// as that level left it, and an edit changes it only through a copy. False
// without an object or a page.
bool IsOfEarlierLevel(const CSchObject* o, const CSchPage* page);
