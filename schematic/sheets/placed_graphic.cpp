/*
 * Makes a single drawing shape behave as a page object by passing geometry, hit tests, drawing and
 * records through to the item it holds. Items come in as clones of the caller's, or are built by
 * Read from the kind letter in the record. The position exists twice: turning, flipping or
 * replacing the item ends with TakeItemPosition copying the item's position into m_position, while
 * Move goes the other way and pushes m_position into the item. The methods at the end make edit
 * copies and snapshots and mark superseded or retired versions through flags, one of which HitTest
 * respects.
 */
#include "schematic/sheets/placed_graphic.h"

#include <cstdio>
#include <cstring>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/picture_item.h"

namespace {

// The origin and offset the item's operations are given: the item holds
// page coordinates itself.
const CSchPoint kZeroPoint(0, 0);

// An empty item of the record's kind letter; null for an unknown letter.
CGraphicItem* NewItemForKind(char kind, const char* line) {
  switch (kind) {
    case 'a':
      return new CArcItem(DE_ANN_GRAPHICS);
    case 'c':
      return new CCircleItem(DE_ANN_GRAPHICS);
    case 'r':
      return new CBoxItem(DE_ANN_GRAPHICS);
    // Starts as an empty text in a zero rectangle; CPlacedGraphic::Read calls the item's own Read
    // on the record next.
    case 't': {
      const int rect[4] = {0, 0, 0, 0};
      return new CTextBoxItem(std::string(), rect, DE_ANN_GRAPHICS);
    }
    case 'v':
      return new CPolylineItem(DE_ANN_GRAPHICS);
    case 'i':
      // Every image record is a picture, whatever its kind letter: reading
      // one as a box would fail and lose the page.
      return NewPictureForRecord(line, DE_ANN_GRAPHICS);
    default:
      return nullptr;
  }
}

}  // namespace

CPlacedGraphic::CPlacedGraphic() = default;

CPlacedGraphic::CPlacedGraphic(CGraphicItem* item) {
  if (item) {
    m_item = item->Clone();
    TakeItemPosition();
  }
}

CPlacedGraphic::~CPlacedGraphic() { delete m_item; }

// An item whose GetPosition gives null leaves m_position at its last value.
void CPlacedGraphic::TakeItemPosition() {
  if (m_item)
    if (CSchPoint* p = m_item->GetPosition()) m_position = *p;
}

CGraphicItem* CPlacedGraphic::CopyItem() const { return m_item ? m_item->Clone() : nullptr; }

int CPlacedGraphic::SetItem(CGraphicItem* item) {
  // Passing the current item back in must do nothing: it would be deleted first and then cloned
  // from freed memory. A null item empties the object, which keeps its last position.
  if (item != m_item) {
    delete m_item;
    m_item = item ? item->Clone() : nullptr;
    TakeItemPosition();
  }
  return 1;
}

CPlacedGraphic* CPlacedGraphic::ReplaceItem(CGraphicItem* item) {
  SetItem(item);
  return this;
}

int CPlacedGraphic::SetDisplayElement(int element) {
  if (m_item) m_item->GetAttrRef().SetDefaults(&GetDisplayMap().GetItem(element).m_attrs);
  return 0;
}

void CPlacedGraphic::SetPosition(const CSchPoint& p) {
  if (m_item) {
    m_item->MoveTo(p);
    TakeItemPosition();
  } else {
    m_position = p;
  }
}

int CPlacedGraphic::AttachToPage(CSchPage* page, int) {
  if (!page) return 0;
  // An object that already has an id, for instance from its record, keeps it; so does one with an
  // m_link, even when its id is 0.
  if (m_id == 0 && !m_link) m_id = page->NextObjectId();
  return page->AddGraphic(this);
}

int CPlacedGraphic::DetachFromPage(CSchPage* page, int) {
  if (page) page->RemoveGraphic(this);
  return 0;
}

CSchObject* CPlacedGraphic::Clone() {
  auto* copy = new CPlacedGraphic(m_item);
  // Copied separately because an empty source has no item to take a position from. The id is not
  // carried over.
  copy->m_position = m_position;
  return copy;
}

int CPlacedGraphic::IsInShapeEditArea(const CSchPoint* p) { return m_item && p ? m_item->IsInEditArea(*p) : 0; }
int CPlacedGraphic::BeginShapeEdit() { return m_item ? m_item->BeginEdit() : 0; }
int CPlacedGraphic::EndShapeEdit() { return m_item ? m_item->EndEdit() : 0; }
int CPlacedGraphic::GetShapeHandles(CSchPoint** points, int** codes) {
  return m_item ? m_item->GetHandles(points, codes) : 0;
}
int CPlacedGraphic::SetShapeFromItem(CGraphicItem* item, int) { return SetItem(item); }

int CPlacedGraphic::Move(const int delta[2]) {
  // m_position is the starting point, so it has to match the item before the call: at (10, 20) a
  // delta of (5, -5) sends the item to (15, 15).
  m_position.x += delta[0];
  m_position.y += delta[1];
  if (m_item) m_item->MoveTo(m_position);
  return 0;
}

int CPlacedGraphic::CanRotate() { return m_item ? m_item->CanRotate() : 0; }
int CPlacedGraphic::CanFlip() { return m_item ? m_item->CanFlip() : 0; }

int CPlacedGraphic::RotateAbout(const CSchPoint* centre) {
  if (!m_item) return 0;
  // Without a centre the item turns about its own position. The position is fetched again
  // afterwards, since turning about another point can move the item.
  const int result = m_item->Rotate(centre ? *centre : m_position, nullptr);
  TakeItemPosition();
  return result;
}

int CPlacedGraphic::FlipAbout(const CSchPoint* centre) {
  if (!m_item) return 0;
  m_item->Flip(centre ? *centre : m_position, nullptr);
  TakeItemPosition();
  return 0;
}

CSchObject* CPlacedGraphic::IsInside(const CSchRect* r, int) {
  if (!m_item || !r) return nullptr;
  int left = 0, top = 0, right = 0, bottom = 0;
  m_item->GetBounds(&left, &top, &right, &bottom);
  CSchRect box = *r;
  // A rectangle given from (50, 50) to (0, 0) has its corners put in order first. All four corners
  // of the item must then lie in it: an item reaching from 40 to 60 is only crossed and gives
  // null.
  box.Normalize();
  for (const CSchPoint& corner :
       {CSchPoint(left, top), CSchPoint(right, top), CSchPoint(left, bottom), CSchPoint(right, bottom)})
    if (!CBox::Contains(box, corner)) return nullptr;
  return this;
}

CSchObject* CPlacedGraphic::HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) {
  if (!m_item || !p || (m_flags & SCHOBJ_RETIRED)) return nullptr;
  CHitInfo info;
  if (!m_item->HitTest(*p, tolerance, &info)) return nullptr;
  if (out) *out = info.hitDistance;
  if (hits) {
    SchHitRecord* record = new SchHitRecord;
    record->object = this;
    MakeHitRecord(record, p);
    hits->AddTail(record);
  }
  return this;
}

int CPlacedGraphic::EditProperties(CSchematic*, CSchPage* page, int* out1, int* out2) {
  // In an instance view out1 and out2 keep their values; otherwise they become 1 and 0. The return
  // value is 0 both times and does not tell the cases apart.
  if (page && page->IsInstanceView()) {
    MsgBoxWarningId(kPlacedGraphicInstanceEdit, nullptr);
    return 0;
  }
  if (out1) *out1 = 1;
  if (out2) *out2 = 0;
  return 0;
}

int CPlacedGraphic::ShowHighlight(int on) {
  if (!m_item) return 0;
  return on ? m_item->DrawSelected(&kZeroPoint, nullptr) : m_item->DrawPlain(&kZeroPoint, nullptr);
}

int CPlacedGraphic::Draw(const CSchRect* clip) {
  if (m_item) m_item->DrawPlain(&kZeroPoint, clip);
  return 0;
}

int CPlacedGraphic::Erase(const CSchRect*) {
  if (m_item) m_item->Erase(&kZeroPoint, nullptr, 0, 0);
  return 0;
}

// The item's own area covers its wide lines and arrow heads; around it the
// object always frees two units more than its bounds, so that a thin
// shape's outer edge is redrawn too.
int CPlacedGraphic::Invalidate() {
  if (!m_item) return 0;
  m_item->Invalidate(&kZeroPoint);
  if (COutputDevice* device = GetCurrentOutputDevice()) {
    CSchRect r;
    GetExtent(&r);
    r.Inflate(2);
    device->Invalidate(&r, false);
  }
  return 0;
}

char* CPlacedGraphic::Read(CManagedFile* reader, char* line, int size, int* error) {
  char kind = 0, again = 0;
  unsigned long id = 0;
  // The kind letter stands twice, once for the wrapper and once at the start of the item's record.
  // Fewer than three fields or two different letters, as in "r 12 c", drop the present item and
  // skip the line.
  if (std::sscanf(line, "%c %lu %c", &kind, &id, &again) < 3 || kind != again) {
    delete m_item;
    m_item = nullptr;
    return NextRecordLine(reader, line, size);
  }
  // A picture's class depends on the letter after its own 'i', so the factory gets the line from
  // there: of "i 7 i b 0 0 40 30" it sees " i b 0 0 40 30".
  CGraphicItem* item = NewItemForKind(kind, std::strstr(line, " i ") ? std::strstr(line, " i ") : line);
  if (!item) return NextRecordLine(reader, line, size);
  m_id = id;
  // Blank the wrapper's fields so that the item sees its own record.
  char* second = std::strchr(line + 1, kind);
  // In "r 12 r 0 0 0 10 10" the first five characters are blanked. Only digits and spaces stand
  // between the two letters, so the first match after line[0] is the item's own.
  for (char* p = line; p < second; ++p) *p = ' ';
  char* next = item->Read(reader, line, size, error);
  // The new item replaces the old one whatever its Read has put in error, so callers have to look
  // there.
  delete m_item;
  m_item = item;
  TakeItemPosition();
  return next;
}

int CPlacedGraphic::Write(CManagedFile* stream) {
  if (!m_item) return 0;
  // This letter must equal the one that opens the item's record, or Read will skip the line. If
  // the prefix fails, the item's record is not started.
  int code = stream->Printf("%c %lu ", m_item->GetKindLetter(), m_id);
  if (!code) code = m_item->Write(stream);
  return code;
}

void CPlacedGraphic::GetBounds(CSchRect* out) { GetExtent(out); }

void CPlacedGraphic::GetExtent(CSchRect* out) {
  if (!out) return;
  *out = CSchRect();
  if (!m_item) return;
  int left = 0, top = 0, right = 0, bottom = 0;
  m_item->GetBounds(&left, &top, &right, &bottom);
  *out = CSchRect(left, top, right, bottom);
}

CSchObject* CPlacedGraphic::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  auto* copy = new CPlacedGraphic(m_item);
  copy->CopyFrom(page, this);
  // The new version must start out live whatever CopyFrom brings over: with SCHOBJ_RETIRED set,
  // for one, HitTest would pass over it.
  copy->m_flags &= ~std::uint32_t(SCHOBJ_SUPERSEDED | SCHOBJ_SNAPSHOT | SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED);
  copy->SetEditStamp(0);
  return copy;
}

CSchObject* CPlacedGraphic::NewSnapshot(int make) {
  if (!make) return nullptr;
  CPlacedGraphicSnapshot* snapshot = new CPlacedGraphicSnapshot;
  snapshot->SetIdFrom(this);
  snapshot->AddFlags(SCHOBJ_SNAPSHOT);
  return snapshot;
}

void* CPlacedGraphic::AddToPageList(CSchPage* page) {
  if (!page) return nullptr;
  page->GetGraphicList()->AddTail(this);
  return this;
}

int CPlacedGraphic::DiscardEditCopy(CSchPage* page) {
  // Both versions change state: the one behind m_link no longer counts as superseded, and this one
  // is retired, which hides it from HitTest even where something still points to it.
  if (m_link) m_link->ClearFlags(SCHOBJ_SUPERSEDED);
  m_flags |= SCHOBJ_RETIRED;
  if (page) page->RemoveGraphic(this);
  return CSchObject::DiscardEditCopy(page);
}
