// The pins and the outline of a hierarchical block: pins added where a wire
// or a pin lands on the outline, laid out from the ports of the lower level,
// deleted; the outline resized with its pins following their edges; the
// block's answers to the connection slots and its outline check.
//
// Every block pin lies on the outline box (0, 0)-(w, h) of the block's own
// symbol; the placed block maps it through its position, rotation and
// mirror.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/settings.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/text_item.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/sheets/page.h"

namespace {

// Block pins built for analog simulation float as "r", else "n".
CBoolSetting g_blockPinAnalog("BLKPINANALOG", 0, nullptr, 1);

constexpr int kPinNameElement = 2;   // PINNAME
constexpr int kBlockPinElement = 23;
constexpr int kOutlineElement = 10;  // SYMBOLS
// Shortest width and height, in page units, that TrackShapeHandle lets a dragged outline reach.
constexpr int kMinimumSide = 30;
constexpr int kErrBadPin = 2854;
// CheckBlockPins reports each overlay under this number and loads the message text by it; its
// return value is kWarnErc instead.
constexpr int kWarnOverlay = 2942;
constexpr int kWarnErc = 2912;

// Width and height of text at size 100 on the current device; 0 without one.
void MeasureName(const char* text, int* width, int* height) {
  *width = 0;
  *height = 0;
  COutputDevice* device = GetCurrentOutputDevice();
  // The zeros set above stay when there is no device. BuildPinsFromPortList then gets no name
  // widths and makes the outline (0 + 0 + 25) / 10 * 10 = 20 wide.
  if (!device || !text) return;
  int ascent = 0, charWidth = 0;
  device->GetTextExtent(text, 100, 0, height, width, &ascent, &charWidth, nullptr, nullptr, nullptr, nullptr,
                        false);
}

// The end of j that names object (by id), -1 when neither does.
int EndNaming(CJunction* j, const CSchObject* object) {
  // Ids are compared, not pointers, so an end that refers to another copy of the same object still
  // matches. If both ends carry the id, end 0 is the answer.
  for (int k = 0; k < 2; ++k)
    if (j->End(k).object && j->End(k).object->GetId() == object->GetId()) return k;
  return -1;
}

// Whether end k of j holds an entry of pin (any signal).
bool EndHoldsPin(CJunction* j, int k, int pin) {
  // A junction end can hold several entries, one per signal, so looking at the first one alone
  // would miss pins.
  const CJunctionEnd& end = j->End(k);
  for (int e = 0; e < end.Count(); ++e)
    if (end.At(e) && end.At(e)->pin == pin) return true;
  return false;
}

// The largest pin that end k of j names, -1 when none.
int HighestPinOf(CJunction* j, int k) {
  int best = -1;
  const CJunctionEnd& end = j->End(k);
  for (int e = 0; e < end.Count(); ++e)
    if (end.At(e)) best = std::max(best, end.At(e)->pin);
  return best;
}

// Rank of a port type in the layout order: inputs, outputs, bidirectional,
// then the others by letter.
int TypeRank(int type) { return type == 'i' ? 0 : type == 'o' ? 1 : type == 'b' ? 2 : 3; }

}  // namespace

// ---- geometry ----

CSchPoint CBlockInstance::ToLocal(const CSchPoint& p) const {
  // This undoes the placement: the mirror about the position's x goes first, then the rotation is
  // completed to a full circle in quarter turns, then the position is subtracted. A block at 900
  // gets three more turns (900, 1800, 2700), which together reverse its one turn; at 0 the loop
  // does not run.
  CSchPoint q = p;
  if (m_mirror) q.x = 2 * m_position.x - q.x;
  for (int turned = ((m_rotation % 3600) + 3600) % 3600; turned != 0 && turned < 3600; turned += 900)
    q.Transform(&m_position, 0, 0, 900, 0);
  return CSchPoint(q.x - m_position.x, q.y - m_position.y);
}

// The result comes from m_bounds, so the bounds must be up to date before any pin is made or
// classified by its edge.
void CBlockInstance::LocalExtent(int* w, int* h) const {
  CSchRect b = m_bounds;
  b.Normalize();
  // Rotation is in tenths of a degree. The double modulo brings negative values into 0 to 3599, so
  // -900 counts as 2700; at a quarter or three-quarter turn the page height is the symbol's width.
  const int rotation = ((m_rotation % 3600) + 3600) % 3600;
  const bool across = rotation == 900 || rotation == 2700;
  *w = across ? b.bottom - b.top : b.right - b.left;
  *h = across ? b.right - b.left : b.bottom - b.top;
}

// The test reads the page positions kept in the pin table, so x and y are page coordinates, and a
// block without a table has no pins.
bool CBlockInstance::HasPinAt(int x, int y) {
  if (!m_pins) return false;
  for (int i = 0; i < m_pins->GetCount(); ++i)
    if ((*m_pins)[i].x == x && (*m_pins)[i].y == y) return true;
  return false;
}

// Turns a page rectangle into the position and the unrotated size the block needs to cover it. The
// outputs are written only for the four quarter-turn rotations; at any other angle they keep what
// the caller put there, and the answer is 1 either way.
int CBlockInstance::ComputeLocalBox(const CBoxItem& box, CSchPoint* origin, int* width, int* height) {
  CSchRect r = box.GetNormalizedRect();
  const int rotation = ((m_rotation % 3600) + 3600) % 3600;
  int left = r.left, right = r.right;
  // In a mirrored block the symbol's origin sits on the opposite vertical side, so left and right
  // change places before the corner is picked.
  if (m_mirror) std::swap(left, right);
  switch (rotation) {
    case 0: *origin = CSchPoint(left, r.top); break;
    // For example, the box (100, 50)-(200, 90) at 900 without mirror gives origin (100, 90), width
    // 40 and height 100.
    case 900: *origin = CSchPoint(left, r.bottom); break;
    case 1800: *origin = CSchPoint(right, r.bottom); break;
    case 2700: *origin = CSchPoint(right, r.top); break;
    default: return 1;
  }
  const bool across = rotation == 900 || rotation == 2700;
  *width = across ? r.bottom - r.top : r.right - r.left;
  *height = across ? r.right - r.left : r.bottom - r.top;
  return 1;
}

// ---- making pins ----

CSymbolPin* CBlockInstance::MakeBlockPin(int x, int y, const char* name, char type) {
  // x and y are symbol coordinates and are compared with the present extent to find the edge. A
  // caller that changes the outline must therefore update m_bounds first, or pins on the right and
  // bottom edges are taken for something else.
  int w = 0, h = 0;
  LocalExtent(&w, &h);
  CSymbolPin* pin = new CSymbolPin(name, type, nullptr);
  pin->SetLocalPosition(CSchPoint(x, y));
  pin->SetShape('l');
  // The tests run in order, so a pin on a corner takes the letter of the first edge that matches:
  // left, then top, then right, and the remaining case is the bottom.
  pin->SetDirection(x == 0 ? 'h' : y == 0 ? 'd' : x == w ? 'u' : 'v');
  pin->SetErcType(type);
  pin->SetFloat(g_blockPinAnalog.m_value ? 'r' : 'n');

  int textWidth = 0, th = 0;
  MeasureName(name, &textWidth, &th);
  CSchPoint at;
  char hAlign = 'l', vAlign = 'b';
  // The name is placed inside the outline or on its edge: centred on the pin at top and bottom,
  // and beside it on the left and right with a gap of 2 and a shift of half the text height. Here
  // the top edge is tested first.
  if (y == 0) {
    at = CSchPoint(x, 0);
    hAlign = 'c';
    vAlign = 't';
  } else if (x == w) {
    at = CSchPoint(x - 2, y + th / 2);
    hAlign = 'r';
  } else if (y == h) {
    at = CSchPoint(x, h);
    hAlign = 'c';
  } else {
    at = CSchPoint(x + 2, y + th / 2);
  }
  pin->GetNameText()->SetTextProps(kPinNameElement, at.x, at.y, 'h', hAlign, vAlign, 100, name);
  return pin;
}

// The symbol gets the definition and the pin table gets a matching record with page coordinates.
// Other methods use one index for both, so the two must grow together.
void CBlockInstance::AddBlockPin(int x, int y, const char* name, char type) {
  if (!m_symbol) return;
  CSymbolPin* pin = MakeBlockPin(x, y, name, type);
  m_symbol->AddPin(pin);
  CSchPoint placed;
  pin->GetPlacedPosition(&placed, m_symbol->GetOrigin(), m_position.x, m_position.y, m_mirror, m_rotation);
  const int count = m_pins ? m_pins->GetCount() : 0;
  // The table is replaced by one that is a record longer, so pointers or references to the old
  // table or its records are dead after this call.
  CPartPinTable* table = new CPartPinTable(count + 1);
  for (int i = 0; i < count; ++i) (*table)[i] = (*m_pins)[i];
  CPartPin& last = (*table)[count];
  last.SetFromSymbolPin(pin);
  last.x = placed.x;
  last.y = placed.y;
  last.PlaceAttributes(&m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
  delete m_pins;
  m_pins = table;
}

int CBlockInstance::AddBlockPinAt(int x, int y) {
  // A second pin at the same page point is refused silently; the answer is 0 whether or not a pin
  // was added. The point is not tested against the outline, which is left to the caller.
  if (!m_symbol || HasPinAt(x, y)) return 0;
  const CSchPoint local = ToLocal(CSchPoint(x, y));
  char name[32];
  // Numbering starts one past the pin count and moves on while the name is taken: with three pins,
  // one of them called P4, the new pin becomes P5.
  int n = m_symbol->GetPinCount() + 1;
  do {
    std::snprintf(name, sizeof name, "P%d", n++);
  } while (m_symbol->FindPin(name));
  int w = 0, h = 0;
  LocalExtent(&w, &h);
  // A pin on the symbol's right edge becomes an output and one on any other edge an input, judged
  // in symbol coordinates so that turning the block makes no difference.
  AddBlockPin(local.x, local.y, name, local.x == w ? 'o' : 'i');
  Draw(nullptr);
  return 0;
}

void CBlockInstance::BuildPinsFromPortList(CPtrDList* ports) {
  if (!m_symbol || !ports) return;
  // The pointers are copied and sorted here, so the caller's list keeps its order and its
  // ownership of the specs.
  std::vector<CPinSpec*> sorted;
  for (CPtrDListNode* n = ports->GetHead(); n; n = n->next) sorted.push_back(static_cast<CPinSpec*>(n->data));
  // Within one type the names are ordered without regard to case, and the stable sort keeps equal
  // names in list order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const CPinSpec* a, const CPinSpec* b) {
    const int ra = TypeRank(a->GetType()), rb = TypeRank(b->GetType());
    if (ra != rb) return ra < rb;
    if (a->GetType() != b->GetType()) return a->GetType() < b->GetType();
    return lstrcmpi(a->GetName(), b->GetName()) < 0;
  });
  const int ni = CountInputPins(ports), no = CountOutputPins(ports), nb = CountBidirectionalPins(ports);
  const int n = ni + no + nb;
  std::vector<CPinSpec*> left, right;
  int widestLeft = 0, widestRight = 0;
  int k = 1;
  for (CPinSpec* spec : sorted) {
    // Inputs go left when there are any, otherwise outputs do, and the rest goes right. With
    // neither, the first half goes left: for five bidirectional ports n / 2 is 2, so two land on
    // the left and three on the right. k is the port's place in the sorted order, counted from 1.
    const bool toLeft = (ni > 0 && spec->GetType() == 'i') || (ni == 0 && no > 0 && spec->GetType() == 'o') ||
                        (ni == 0 && no == 0 && n / 2 >= k);
    int w = 0, h = 0;
    MeasureName(spec->GetName(), &w, &h);
    if (toLeft) {
      left.push_back(spec);
      widestLeft = std::max(widestLeft, w);
    } else {
      right.push_back(spec);
      widestRight = std::max(widestRight, w);
    }
    ++k;
  }
  // The old picture has to be erased while the outline and bounds still describe it.
  Erase(nullptr);

  int rows = static_cast<int>(std::max(left.size(), right.size()));
  // With all three types present, outputs and bidirectional pins share the right side, and the
  // extra row makes space for the gap left between them below.
  if (ni > 0 && no > 0 && nb > 0) ++rows;
  // The width is cut down to a multiple of 10 after 25 is added: names of 43 and 30 give 98, so
  // 90. Pins stand 20 apart starting at 20, so three rows take y = 20, 40 and 60 in a height of
  // 80.
  const int width = (widestRight + widestLeft + 25) / 10 * 10;
  const int height = rows * 20 + 20;
  if (CGraphicItem* outline = m_symbol->FindBodyBox(0)) {
    // Once removed from the symbol the old box belongs to this method, which deletes it; the new
    // one is handed to the symbol.
    m_symbol->RemoveGraphic(outline);
    delete outline;
    m_symbol->AddGraphic(new CBoxItem(0, 0, width, height, kOutlineElement));
  }
  m_symbol->SetSize(width, height);
  // The block's own turn and mirror: the pins below are placed with them,
  // so the box has to agree.
  m_symbol->GetPlacedExtent(&m_position, m_rotation, m_mirror, &m_bounds);

  int y = 20;
  for (CPinSpec* spec : left) {
    AddBlockPin(0, y, spec->GetName(), static_cast<char>(spec->GetType()));
    y += 20;
  }
  y = 20;
  bool afterOutput = false;
  for (CPinSpec* spec : right) {
    // The gap comes once, before the first bidirectional pin that follows an output. Clearing the
    // flag keeps the next ones at the normal spacing.
    if (spec->GetType() == 'b' && afterOutput) {
      y += 20;
      afterOutput = false;
    }
    if (spec->GetType() == 'o') afterOutput = true;
    AddBlockPin(width, y, spec->GetName(), static_cast<char>(spec->GetType()));
    y += 20;
  }
  Draw(nullptr);
}

// ---- deleting a pin ----

int CBlockInstance::BlockPinOf(CJunction* j) {
  const int k = EndNaming(j, this);
  return k < 0 ? -1 : j->End(k).FirstPin();
}

int CBlockInstance::DeleteBlockPin(void* blockPin, CSchPage* page) {
  CSymbolPin* pin = static_cast<CSymbolPin*>(blockPin);
  const int i = m_symbol && pin ? m_symbol->IndexOfPin(pin) : -1;
  // A null pin, a pin of another symbol or a block without a symbol ends here, before anything has
  // changed.
  if (i < 0) return kErrBadPin;

  // Every junction at pin i goes, whatever signals of the pin's name it
  // carries: one left behind would name the pin that takes index i next.
  std::vector<CJunction*> atPin, above;
  // The junctions are sorted into two lists first because the loops below take them out of the
  // very list being walked. One with entries both at pin i and above it counts as being at pin i
  // and goes entirely.
  CVisibleIter walk(&m_junctions->list, m_junctions->page);
  for (CSchObject* o = walk.FirstVisible(); o; o = walk.NextVisible()) {
    CJunction* j = static_cast<CJunction*>(o);
    const int k = EndNaming(j, this);
    if (k < 0) continue;
    if (EndHoldsPin(j, k, i))
      atPin.push_back(j);
    else if (HighestPinOf(j, k) > i)
      above.push_back(j);
  }
  // As when a part lets go of its junctions: the first one is handed back
  // last, and its far object then recomputes its dots.
  for (std::size_t n = 0; n < atPin.size(); ++n) {
    // The index is shifted by one and wraps: with three junctions the order is 1, 2, 0, and only
    // junction 0 is passed on with last set.
    CJunction* j = atPin[(n + 1) % atPin.size()];
    const int last = n + 1 == atPin.size();
    CPtrDListNode* node = nullptr;
    if (m_junctions->list.Find(j, node)) {
      CPtrDListCursor cursor{node};
      m_junctions->list.RemoveAt(cursor);
    }
    // The far object is told while the junction still exists; after DisposeJunction it must not be
    // used.
    if (CSchObject* other = j->FindOtherEnd(this)) other->UpdateConnections(j, last, page);
    DisposeJunction(page, j);
  }

  // Junctions of the pins above move down with their pins, every signal
  // entry of them.
  for (CJunction* old : above) {
    const int k = EndNaming(old, this);
    // Only entries above i are renumbered; lower ones on the same end keep their pins. Several
    // signals on one pin give duplicates, which are reduced to one call per pin.
    std::vector<int> pins;
    for (int e = 0; e < old->End(k).Count(); ++e)
      if (old->End(k).At(e) && old->End(k).At(e)->pin > i) pins.push_back(old->End(k).At(e)->pin);
    std::sort(pins.begin(), pins.end());
    pins.erase(std::unique(pins.begin(), pins.end()), pins.end());
    CJunction* copy = new CJunction;
    copy->CopyFrom(page, old);
    // The ascending order matters. With pins 4 and 5 and i = 3, 4 becomes 3 and then 5 becomes 4;
    // the other way round, 5 would become 4 and then be moved on to 3 with the original 4.
    for (int p : pins) copy->RenumberPin(this, p, p - 1);
    if (page) copy->AttachToPage(page, 0);
    // Both the block and the far object must exchange the old junction for the copy before the old
    // one is disposed of, or one of them would keep a reference to it.
    ReplaceJunction(old, copy);
    if (CSchObject* other = old->FindOtherEnd(this)) {
      // A far object of an earlier level is changed through the copy BeginEdit returns; if it
      // returns null, the object itself is used.
      if (IsOfEarlierLevel(other, page))
        if (CSchObject* current = other->BeginEdit(page)) other = current;
      other->ReplaceJunction(old, copy);
    }
    DisposeJunction(page, old);
  }

  // The pin goes, and with it its record: the table shrinks by one.
  m_symbol->RemovePin(pin);
  delete pin;
  const int count = m_pins ? m_pins->GetCount() : 0;
  if (count > 0) {
    CPartPinTable* table = new CPartPinTable(count - 1);
    // r reads every old record and w counts those written, so the records above i each move down
    // one place and match the symbol's pin indexes again.
    for (int r = 0, w = 0; r < count; ++r)
      if (r != i) (*table)[w++] = (*m_pins)[r];
    delete m_pins;
    m_pins = table;
  }

  if (page) {
    page->SetModified(1);
  }
  CollectConnected(nullptr);
  return 0;
}

// ---- resizing ----

void CBlockInstance::ResizeTo(const CBoxItem& box, CSchPage* page) {
  // Existing connections belong to the old pin positions, so they are dropped first; ConnectObject
  // at the end makes new ones from the new positions.
  if (m_junctions->list.GetCount() > 0) DetachJunctions(page, m_junctions);
  CSchPoint origin;
  int w = 0, h = 0;
  ComputeLocalBox(box, &origin, &w, &h);
  const CSchRect next = box.GetNormalizedRect();

  CSchRect old = m_bounds;
  old.Normalize();
  // The old position and bounds are saved because the loop still needs them: the pins' local
  // coordinates are old, and only the old position yields where they stood on the page.
  const CSchPoint oldPosition = m_position;
  m_position = origin;
  if (m_symbol) {
    m_symbol->SetSize(w, h);
    if (CBoxItem* outline = dynamic_cast<CBoxItem*>(m_symbol->FindBodyBox(0)))
      outline->SetCorner2(CSchPoint(w, h));
  }
  m_bounds = next;

  if (m_symbol && m_pins) {
    for (int i = 0; i < m_pins->GetCount() && i < m_symbol->GetPinCount(); ++i) {
      CSymbolPin* pin = m_symbol->GetPin(i);
      CSchPoint q;
      pin->GetPlacedPosition(&q, m_symbol->GetOrigin(), oldPosition.x, oldPosition.y, m_mirror, m_rotation);
      // A pin that already lies on the new outline stays where it is on the page, even if that is
      // now a different edge.
      if (!CBox::IsOnEdge(next, q)) {
        // Otherwise the pin follows the edge it was on, left and top being tried before right and
        // bottom. When a block (0, 0)-(40, 100) is widened to 80, the pin at (40, 60) moves to
        // (80, 60).
        if (q.x == old.left)
          q.x = next.left;
        else if (q.y == old.top)
          q.y = next.top;
        else if (q.x == old.right)
          q.x = next.right;
        else if (q.y == old.bottom)
          q.y = next.bottom;
        // The clamp catches pins beyond the end of a shortened edge: y = 60 becomes 50 when the
        // new bottom is 50. It needs low not above high, which the normalized rectangle provides.
        q.x = std::clamp(q.x, next.left, next.right);
        q.y = std::clamp(q.y, next.top, next.bottom);
      }
      // ToLocal works with m_position, so the new position had to be stored before this loop.
      const CSchPoint local = ToLocal(q);
      const CSchPoint was = pin->GetLocalPosition();
      pin->MoveBy(CSchPoint(local.x - was.x, local.y - was.y));
      (*m_pins)[i].x = q.x;
      (*m_pins)[i].y = q.y;
      (*m_pins)[i].PlaceAttributes(&m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
    }
  }
  if (page) {
    CPtrDList none;
    // This comes after all pins have their final page positions, since connections are found by
    // coinciding points.
    page->ConnectObject(this, &none, 1);
  }
}

// Answers whether the tracked box is acceptable, nonzero meaning yes. The box's second corner is
// moved to the pointer even when the answer is 0.
int CBlockInstance::TrackShapeHandle(CSchPoint* corner, void* tracker) {
  CBoxItem* box = static_cast<CBoxItem*>(tracker);
  if (!box || !corner) return 0;
  const CSchPoint fixed = box->GetCorner1();
  box->SetCorner2(*corner);
  const CSchRect tracked = box->GetNormalizedRect();
  CSchRect r;
  // r is the smallest rectangle allowed: 30 by 30, growing from the fixed corner towards the
  // dragged one.
  if (corner->x < fixed.x) {
    r.left = fixed.x - kMinimumSide;
    r.right = fixed.x;
  } else {
    r.left = fixed.x;
    r.right = fixed.x + kMinimumSide;
  }
  if (corner->y < fixed.y) {
    r.top = fixed.y - kMinimumSide;
    r.bottom = fixed.y;
  } else {
    r.top = fixed.y;
    r.bottom = fixed.y + kMinimumSide;
  }
  CSchRect outline = m_bounds;
  outline.Normalize();
  if (m_symbol && m_pins) {
    for (int i = 0; i < m_pins->GetCount(); ++i) {
      CSymbolPin* pin = (*m_pins)[i].symbolPin;
      if (pin && pin->IsHidden()) continue;
      const int x = (*m_pins)[i].x, y = (*m_pins)[i].y;
      // A pin on a vertical edge can travel sideways with it but needs its y inside the box, and
      // one on a horizontal edge needs its x. With the fixed corner at (0, 0) and a pin at (40,
      // 60) on the right edge, dragging to (80, 50) is refused because r reaches down to 60.
      if (x == outline.left || x == outline.right) {
        r.top = std::min(r.top, y);
        r.bottom = std::max(r.bottom, y);
      }
      // A pin on a corner lies on both edges: it holds both directions.
      if (y == outline.top || y == outline.bottom) {
        r.left = std::min(r.left, x);
        r.right = std::max(r.right, x);
      }
    }
  }
  return tracked.left <= r.left && tracked.top <= r.top && tracked.right >= r.right && tracked.bottom >= r.bottom;
}

// ---- pin drawing and queries ----

int CBlockInstance::InvalidateBlockPin(void* blockPin, int) {
  const CSchPoint anchor;
  if (blockPin) static_cast<CSymbolPin*>(blockPin)->Invalidate(&m_position, &anchor, m_rotation, m_mirror);
  return 0;
}

// With a pin, p is output only. Without one, p is also input: it is replaced by the nearest point
// of the outline.
void CBlockInstance::GetPinPosition(CSchPoint* p, void* blockPin) {
  if (!p) return;
  if (blockPin && m_symbol) {
    static_cast<CSymbolPin*>(blockPin)->GetPlacedPosition(p, m_symbol->GetOrigin(), m_position.x, m_position.y,
                                                          m_mirror, m_rotation);
    return;
  }
  CSchRect b = m_bounds;
  b.Normalize();
  CSchPoint nearest;
  b.NearestOutlinePoint(p, &nearest);
  *p = nearest;
}

int CBlockInstance::DrawBlockPin(void* blockPin) {
  const CSchPoint anchor;
  if (blockPin)
    static_cast<CSymbolPin*>(blockPin)->Draw(&m_position, &anchor, m_rotation, m_mirror, 0, kBlockPinElement);
  return 0;
}

int CBlockInstance::EraseBlockPin(void* blockPin) {
  const CSchPoint anchor;
  if (blockPin)
    static_cast<CSymbolPin*>(blockPin)->Erase(&m_position, &anchor, m_rotation, m_mirror, kBlockPinElement);
  return 0;
}

int CBlockInstance::DrawBlockPinMoved(const int*, void* blockPin) {
  const CSchPoint anchor;
  if (blockPin) static_cast<CSymbolPin*>(blockPin)->DrawMoved(&m_position, &anchor, m_rotation, m_mirror);
  return 0;
}

int CBlockInstance::EraseBlockPinMoved(const int*, void* blockPin) {
  const CSchPoint anchor;
  if (blockPin) static_cast<CSymbolPin*>(blockPin)->EraseMoved(&m_position, &anchor, m_rotation, m_mirror);
  return 0;
}

int CBlockInstance::FindPinAt(const CSchPoint* p, int tolerance, CSchObject** owner, void** pin, int exact,
                              int* distance, int* b) {
  if (!p) return 0;
  SchHitRecord* hit = reinterpret_cast<SchHitRecord*>(b);
  CSchRect box = m_bounds;
  box.Normalize();
  const bool inside = CBox::Contains(box, *p);
  // Inside the box the distance is 0 unless exact asks for the distance to the nearest edge;
  // outside it is the distance to the box. Past the tolerance nothing is written to the outputs.
  int d = inside ? 0 : box.DistanceTo(p);
  if (inside && exact)
    d = std::min(std::min(p->x - box.left, box.right - p->x), std::min(p->y - box.top, box.bottom - p->y));
  if (d > tolerance) return 0;

  // The symbol's own answer: its nearest pin within the tolerance. A name
  // text that is hit then takes over, the first in pin order.
  void* found = nullptr;
  SchHitRecord symbolHit, nameHit;
  if (m_symbol) {
    const CSchPoint local = ToLocal(*p);
    for (int i = 0; i < m_symbol->GetPinCount(); ++i) {
      int dp = SchHitRecord::kFar;
      // A negative tolerance never hits, so the rounded distance is always
      // reported.
      m_symbol->GetPin(i)->HitTest(local, nullptr, -1, 0, &dp);
      // The strict comparison keeps the earlier pin when two are equally near.
      if (dp <= tolerance && dp < symbolHit.hitDistance) {
        found = m_symbol->GetPin(i);
        symbolHit.boundsDistance = symbolHit.centreDistance = symbolHit.hitDistance = dp;
      }
    }
    for (int i = 0; i < m_symbol->GetPinCount(); ++i) {
      if (m_symbol->GetPin(i)->HitTestName(&local, tolerance, &nameHit)) {
        found = m_symbol->GetPin(i);
        break;
      }
    }
  }
  // Nearer to the outline than to any pin or name: the block itself is meant.
  if (d < symbolHit.hitDistance && d < nameHit.hitDistance) found = nullptr;
  if (found) {
    if (distance) *distance = 0;
    // The better of the two records is handed out, and a tie goes to the name.
    if (hit) *hit = CompareHitRecords(&nameHit, &symbolHit) <= 0 ? nameHit : symbolHit;
  } else {
    if (distance) *distance = d;
    if (hit) MakeHitRecord(hit, p);
  }
  if (owner) *owner = this;
  if (pin) *pin = found;
  return 1;
}

// mode: 0, or the handle code (4 to 7, as the outline box numbers its
// corners) of the corner being dragged.
void CBlockInstance::AddToSelection(CPtrDList* selection, int mode) {
  if (!selection) return;
  CSchRect b = m_bounds;
  b.Normalize();
  const bool dragging = mode >= 4 && mode <= 7;
  // Codes 4 and 5 are the left corners, 6 and 7 the right ones; 4 and 6 are at the top, 5 and 7 at
  // the bottom.
  const CSchPoint corner(mode == 4 || mode == 5 ? b.left : b.right, mode == 4 || mode == 6 ? b.top : b.bottom);
  const int selected = GetSelectionState() == 1 ? 1 : 0;
  // Trackers with flag bit 0 set go to the front of the list, others to the end. They are
  // allocated here and left to the list's holder.
  auto add = [selection](SchObjectTracker* t) {
    if (t->flags & 1)
      selection->AddHead(t);
    else
      selection->AddTail(t);
  };
  SchObjectTracker* tracker = new SchObjectTracker;
  tracker->bounds = b;
  tracker->object = this;
  tracker->selected = selected;
  tracker->corner = dragging ? mode : 0;
  add(tracker);
  if (!m_symbol || !m_pins) return;
  for (int i = 0; i < m_pins->GetCount(); ++i) {
    CSymbolPin* sp = (*m_pins)[i].symbolPin;
    if (sp && sp->IsHidden()) continue;
    SchPinTracker* pin = new SchPinTracker;
    const int x = (*m_pins)[i].x, y = (*m_pins)[i].y;
    pin->bounds = CSchRect(x, y, x, y);
    pin->object = this;
    // While a corner is dragged, only pins on the two edges that meet there count as selected. For
    // code 7 these are the pins on the right edge or the bottom edge.
    pin->selected = !dragging || x == corner.x || y == corner.y ? selected : 0;
    pin->flags = SchPinTracker::kPinTracker;
    pin->pin = i;
    pin->signals = GetPinSignalCount(i);
    add(pin);
  }
}

// ---- connections ----

bool CBlockInstance::ConnectCoincidentPins(CPartBase* a, CSchObject* b, CSchPage* page) {
  if (!a || !b) return false;
  CPartBase* other = dynamic_cast<CPartBase*>(b);
  if (!other || !a->GetSymbol() || !a->GetPinTable()) return false;
  bool made = false;
  CPartPinTable& pins = *a->GetPinTable();
  // Walks a's visible pins and joins each one that shares its page point with a pin of b, unless a
  // junction to b is already there, so repeated calls add no duplicates.
  for (int i = 0; i < pins.GetCount(); ++i) {
    if (pins[i].symbolPin && pins[i].symbolPin->IsHidden()) continue;
    const CSchPoint at(pins[i].x, pins[i].y);
    if (a->HasJunctionTo(b, at)) continue;
    int j = -1;
    if (!other->FindPinAt(at, &j)) continue;
    // pins refers to a's own table, so when a has to be replaced by its current copy the whole
    // walk starts again on that copy. The test against a ends the recursion if BeginEdit hands
    // back the same object.
    if (IsOfEarlierLevel(a, page)) {
      CPartBase* current = dynamic_cast<CPartBase*>(a->BeginEdit(page));
      return current && current != a ? ConnectCoincidentPins(current, b, page) || made : made;
    }
    // Here the walk can go on, because only the far side changes; j was found in the earlier
    // object and is used as the index in the copy. b follows so that later HasJunctionTo calls ask
    // about the copy.
    if (IsOfEarlierLevel(other, page)) {
      other = dynamic_cast<CPartBase*>(other->BeginEdit(page));
      if (!other) return made;
      b = other;
    }
    CJunction* junction = new CJunction;
    junction->SetPosition(at);
    junction->SetEnd(0, a, i, -1);
    junction->SetEnd(1, other, j, -1);
    // Both parts receive the same junction object, not one each.
    a->AddConnection(junction);
    other->AddConnection(junction);
    if (page) junction->AttachToPage(page, 0);
    made = true;
  }
  return made;
}

int CBlockInstance::ConnectPinsTo(CSchObject* other, CSchPage* page) {
  if (!other || other == this || !m_symbol) return 0;
  CSchRect theirs;
  other->GetBounds(&theirs);
  theirs.Normalize();
  if (!BoundsVisible(&theirs)) return 0;
  CPartBase* part = dynamic_cast<CPartBase*>(other);
  if (!part) return 0;
  CSchObject* block = this;
  // The call may exchange either object for a current copy: named stands in for other from here
  // on, and block for this.
  CSchObject* named = part->AttachTouchingPins(&block, page);
  if (!named) return 0;
  // When the block was exchanged, this object is out of date, and the request is repeated on its
  // successor.
  if (block != this) {
    CPartBase* current = dynamic_cast<CPartBase*>(block);
    return current ? current->ConnectPinsTo(named, page) : 0;
  }
  return ConnectCoincidentPins(this, named, page) ? 1 : 0;
}

// A net whose segment ends on the block's outline gives the block a pin
// there; a net that merely crosses the block's box counts as touching it.
CNetObject* CNetObject::AttachToBlock(CNetObject* net, CSchObject** block, CSchPage* page) {
  // The answer is the net to go on with, possibly a newer copy, or null when nothing touches.
  // *block may likewise be exchanged for the caller.
  if (!net || !block || !*block) return nullptr;
  CSchRect box;
  (*block)->GetBounds(&box);
  box.Normalize();
  bool touching = false;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (s->GetFlags() & SCHOBJ_RETIRED) continue;
    const CSchPoint start = s->GetStart(), end = s->GetEnd();
    const bool startOn = CBox::IsOnEdge(box, start);
    if (startOn || CBox::IsOnEdge(box, end)) {
      // When both ends of a segment lie on the outline, only its start is considered for a new
      // pin.
      const CSchPoint at = startOn ? start : end;
      CBlockInstance* target = dynamic_cast<CBlockInstance*>(*block);
      if (target && !target->HasPinAt(at.x, at.y)) {
        // Block and net must both be current before a pin is added. The block can be exchanged in
        // place, but the segments being walked belong to the old net, so a new net means starting
        // over; pins already added are then skipped by HasPinAt.
        if (IsOfEarlierLevel(*block, page)) {
          *block = (*block)->BeginEdit(page);
          if (!*block) return nullptr;
        }
        if (IsOfEarlierLevel(net, page)) {
          CNetObject* current = dynamic_cast<CNetObject*>(net->BeginEdit(page));
          return current ? AttachToBlock(current, block, page) : nullptr;
        }
        (*block)->AddBlockPinAt(at.x, at.y);
      }
      touching = true;
      continue;
    }
    CSchRect r(start, end);
    r.Normalize();
    if (!touching && CBox::Intersect(r, box, nullptr)) touching = true;
  }
  return touching ? net : nullptr;
}

int CBlockInstance::ConnectNetSegment(CNetObject* net, CSchPage* page, CPtrDList* list) {
  if (!net) return 0;
  CSchRect theirs, mine = m_bounds;
  net->GetBounds(&theirs);
  theirs.Normalize();
  mine.Normalize();
  if (!CBox::Intersect(theirs, mine, nullptr)) return 0;
  CSchObject* block = this;
  CNetObject* answer = CNetObject::AttachToBlock(net, &block, page);
  if (!answer) return 0;
  CPartBase* target = dynamic_cast<CPartBase*>(block);
  if (!target || !target->GetPinTable()) return 0;
  // The pin records are fetched only after AttachToBlock, because adding a pin there replaces the
  // table and would leave an earlier pointer dangling.
  return answer->ConnectPins(target, target->GetPinTable()->GetRecords(), target->GetPinTable()->GetCount(), page,
                             list);
}

int CBlockInstance::ConnectBusSegment(CNetObject* net, CSchPage* page, CPtrDList* list) {
  return ConnectNetSegment(net, page, list);
}

// Works in both directions: this block against the other one when that is a block too, then the
// other part's pins against this block. The return value reports the first direction only.
CSchObject* CBlockInstance::AttachTouchingPins(CSchObject** other, CSchPage* page) {
  if (!other || !*other) return nullptr;
  CSchObject* first = dynamic_cast<CBlockInstance*>(*other) ? CPartBase::AttachTouchingPins(other, page) : nullptr;
  // *other is cast again here because the first call may have exchanged it.
  if (CPartBase* part = dynamic_cast<CPartBase*>(*other)) {
    CSchObject* me = this;
    // The qualified call is essential. A virtual call on another block would enter this method
    // with the roles reversed, and from there come back without end.
    if (part->CPartBase::AttachTouchingPins(&me, page)) {
      if (CPartBase* block = dynamic_cast<CPartBase*>(me)) ConnectCoincidentPins(block, part, page);
    }
  }
  return first;
}

CSchObject* CBlockInstance::AttachFromOther(CSchObject** other, CSchPage* page) {
  if (!other || !*other) return nullptr;
  CPartBase* part = dynamic_cast<CPartBase*>(*other);
  if (!part) return nullptr;
  // The question is put to the other part, with this block as its counterpart. *other is changed
  // only on success, and the block returned may be a newer copy of this one.
  CSchObject* block = this;
  CSchObject* answer = part->AttachTouchingPins(&block, page);
  if (!answer) return nullptr;
  *other = answer;
  return block;
}

// ---- electrical rule check ----

int CBlockInstance::CheckBlockPins(int, void* a) {
  CSchPage* page = static_cast<CSchPage*>(a);
  CSchRect outline = m_bounds;
  outline.Normalize();
  std::vector<CJunction*> junctions;
  CVisibleIter walk(&m_junctions->list, m_junctions->page);
  for (CSchObject* o = walk.FirstVisible(); o; o = walk.NextVisible()) junctions.push_back(static_cast<CJunction*>(o));

  int result = 0;
  for (std::size_t p = 0; p < junctions.size(); ++p) {
    CJunction* j1 = junctions[p];
    CSchObject* o = j1->FindOtherEnd(this);
    if (!o || o->GetId() == m_id) continue;
    // Starting after p looks at each pair once and does not compare a junction with itself.
    for (std::size_t q = p + 1; q < junctions.size(); ++q) {
      CJunction* j2 = junctions[q];
      CSchObject* o2 = j2->FindOtherEnd(this);
      if (!o2 || o2->GetId() != o->GetId()) continue;
      CNetObject* net = dynamic_cast<CNetObject*>(o->GetOwnerNet());
      if (!net) continue;
      const CSchPoint a1 = *j1->GetPosition(), a2 = *j2->GetPosition();
      CConnPoint* last = nullptr;
      if (!net->FindSegmentWithBoth(a1, a2, &last)) continue;
      // Sharing an x is not enough; it must be the outline's left or right side, so a segment that
      // crosses the block between two opposite pins is not reported.
      const bool alongSide = a1.x == a2.x && (a1.x == outline.left || a1.x == outline.right);
      const bool alongTop = a1.y == a2.y && (a1.y == outline.top || a1.y == outline.bottom);
      if (!alongSide && !alongTop) continue;

      auto pinName = [this](CJunction* j) -> const char* {
        const int pin = BlockPinOf(j);
        CSymbolPin* sp = m_symbol ? m_symbol->GetPin(pin) : nullptr;
        return sp ? sp->GetName() : "";
      };
      char format[256] = "";
      LoadString(nullptr, kWarnOverlay, format, sizeof format);
      char text[512];
      // The loaded text is the format itself, so its conversions must fit two strings: the name of
      // the first junction's pin, then the second's.
      std::snprintf(text, sizeof text, format, pinName(j1), pinName(j2));
      // Without a reporter no message goes out, but the result below is still set. Without a page
      // the description stays empty and page number 1 is given.
      if (CDiagReporter* reporter = GetReporter()) {
        char description[1024] = "";
        if (page && page->GetSchematic()) page->GetSchematic()->GetHierDescription(description, sizeof description);
        reporter->Report(kWarnOverlay, text, description, page ? page->GetPageNumber() : 1, a1.x, a1.y, a1.x, a1.y,
                         nullptr, 1, nullptr);
      }
      result = kWarnErc;
    }
  }
  return result;
}
