/*
 * Keeps a symbol placed on a page: its position, rotation, mirroring and attribute list, with
 * drawing, picking, reading and writing built on them. The placed box is cached in m_bounds, which
 * must be recomputed after a change of placement because hit tests, clipping and outlines read it.
 * Attributes flagged as shared belong to the symbol and are cloned before an instance changes
 * them. Drawing goes to the current output device, which DrawWith and EraseWith exchange for one
 * call. When libraries change, RebindSymbol looks the symbol up again and either changes it in
 * place or has ReplaceByNewType put a new object on the page.
 */
#include "schematic/objects/symbol_instance.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/view_options.h"
#include "schematic/sheets/page.h"

namespace {
// "%s   PartName: %s": designator, symbol name.
constexpr int kDescriptionFormat = 28801;

// The rotation a quarter turn gives: +900 unmirrored, -900 mirrored.
int NextRotation(int rotation, int mirror) { return ((rotation - (mirror ? 0 : 1800) + 2700) % 3600 + 3600) % 3600; }

// One reporter serves all instances. It is not deleted here, so whoever sets it must keep it alive
// until another is set.
CDiagReporter* g_reporter = nullptr;

// The symbol types of ports.
bool IsPortType(char type) { return type == 'g' || type == 'h' || type == 'o'; }

}  // namespace

// The previous reporter is returned so that a caller can install its own for a while and then put
// the old one back.
CDiagReporter* CSymbolInstance::SetReporter(CDiagReporter* reporter) {
  CDiagReporter* previous = g_reporter;
  g_reporter = reporter;
  return previous;
}
CDiagReporter* CSymbolInstance::GetReporter() { return g_reporter; }

// Without a reporter the message is dropped silently; callers return their code either way. A
// missing page is reported as page number -1.
void CSymbolInstance::ReportSymbolProblem(unsigned code, CSchematic* design, CSchPage* page, int warning) {
  if (!g_reporter) return;
  char description[1024] = "";
  if (design) design->GetHierDescription(description, sizeof description);
  g_reporter->ReportId(code, 0, m_symbolName, description, page ? page->GetPageNumber() : -1, m_position.x,
                       m_position.y, m_position.x, m_position.y, nullptr, warning, nullptr);
}

// Lower case is unmirrored and upper case mirrored: 900 mirrored gives 'V'. A rotation other than
// 900, 1800 or 2700 is written as 'h', so only quarter turns in the range 0 to 2700 survive a
// write and a read.
char CSymbolInstance::OrientationLetter(int rotation, int mirror) {
  char letter = rotation == 900 ? 'v' : rotation == 1800 ? 'u' : rotation == 2700 ? 'd' : 'h';
  return mirror ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter;
}

// The inverse of OrientationLetter. A null pointer counts as 'h', and an unknown letter gives
// rotation 0, though its case still decides the mirroring. The unsigned char is needed because the
// cctype functions are undefined for negative values.
void CSymbolInstance::ParseOrientation(const char* letter, int* rotation, int* mirror) {
  unsigned char c = letter ? static_cast<unsigned char>(letter[0]) : 'h';
  switch (std::tolower(c)) {
    case 'd': *rotation = 2700; break;
    case 'u': *rotation = 1800; break;
    case 'v': *rotation = 900; break;
    default: *rotation = 0; break;
  }
  *mirror = std::isupper(c) ? 1 : 0;
}

CSymbolInstance::CSymbolInstance(const char* name, CSymbol* symbol)
    : m_symbolName(StrDup(name)), m_symbol(symbol), m_rotation(0), m_mirror(0) {
  m_attributes = new CPtrDList;
  if (symbol) symbol->AddMissingAttributes(m_attributes);
  CAttribute* part = FindAttrById(m_attributes, CAttribute::WK_PART, 0);
  if (name && part) {
    // A name that ends with the symbol's SOURCE value (a package suffix)
    // names the part without it.
    std::string value = name;
    const char* source = GetAttrValueById(m_attributes, CAttribute::WK_SOURCE);
    std::size_t n = std::strlen(name);
    std::size_t s = source ? std::strlen(source) : 0;
    // With the SOURCE value "-DIP", the name "7400-dip" gives the part value "7400". The test n >
    // s keeps a name that is nothing but the suffix whole, so the value is not cut to nothing.
    if (s > 0 && n > s && lstrcmpi(name + n - s, source) == 0) value.resize(n - s);
    // The PART attribute may be the symbol's own, so the value is set on an unshared clone;
    // writing to the original would change it for other instances of the symbol. The clone is made
    // before the original is deleted from the list. If cloning fails the symbol's attribute stays.
    CAttribute* own = part->CloneAttribute();
    if (own) {
      own->SetAttrFlags(own->GetAttrFlags() & ~CAttribute::kSharedMask);
      own->SetValue(value.c_str());
      DeleteObject(m_attributes, part);
      Append(m_attributes, own);
    }
  }
  RecomputeBounds();
}

CSymbolInstance::CSymbolInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y,
                                 unsigned long id)
    : m_symbolName(StrDup(name)), m_symbol(symbol), m_rotation(0), m_mirror(0) {
  m_id = id;
  ParseOrientation(orientation, &m_rotation, &m_mirror);
  // The list starts empty and, unlike in the other constructor, the symbol's attributes are not
  // added here. Read adds them after the instance's own records.
  m_attributes = new CPtrDList;
  m_position = CSchPoint(x, y);
  RecomputeBounds();
}

// The name comes from StrDup and is released with free. The symbol is only referred to and is not
// deleted here.
CSymbolInstance::~CSymbolInstance() { std::free(m_symbolName); }

void CSymbolInstance::SetPlacement(const CSchPoint& position, int rotation, int mirror) {
  m_position = position;
  m_rotation = rotation;
  m_mirror = mirror ? 1 : 0;
  RecomputeBounds();
}

void CSymbolInstance::SetSymbolName(const char* name) {
  if (name == m_symbolName) return;
  // The copy is made before the old name is freed, so name may point into the middle of the old
  // one.
  char* copy = StrDup(name);
  std::free(m_symbolName);
  m_symbolName = copy;
}

// Without a symbol the box stays empty. Any new code that changes position, rotation, mirroring or
// symbol has to call this afterwards.
void CSymbolInstance::RecomputeBounds() {
  m_bounds = CSchRect();
  if (m_symbol) m_symbol->GetPlacedExtent(&m_position, m_rotation, m_mirror, &m_bounds);
}

// Takes placement, name and attributes but leaves m_symbol as it is, unlike CopyFrom, which takes
// the symbol too.
int CSymbolInstance::CopyInstanceFrom(const CSymbolInstance* from) {
  if (!from) return 1;
  m_rotation = from->m_rotation;
  m_mirror = from->m_mirror;
  SetSymbolName(from->m_symbolName);
  if (from != this) {
    m_position = from->m_position;
    m_bounds = from->m_bounds;
  }
  // Stops a copy onto itself here: the next step empties the list, which would then also be the
  // source.
  if (from == this) return 0;
  if (!m_attributes) m_attributes = new CPtrDList;
  DeleteObjects(m_attributes);
  if (!from->m_attributes) return 0;
  std::vector<CAttribute*> shared;
  for (CPtrDListNode* n = from->m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    // Shared attributes are entered by pointer, so both instances refer to the same object; the
    // others are duplicated. A path attribute is duplicated even when it is flagged shared.
    if ((a->GetAttrFlags() & CAttribute::kSharedMask) && !a->IsPathAttribute()) {
      shared.push_back(a);
    } else {
      // An occurrence value becomes a plain value of the copy's own, freed
      // with it: the copy is no occurrence the design keeps records for.
      CAttribute* copy = new CAttribute(*a);
      if (a->IsPathAttribute()) copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kFromSymbol);
      Append(m_attributes, copy);
    }
  }
  // Shared ones go to the front in the order they had.
  for (auto it = shared.rbegin(); it != shared.rend(); ++it) AddFront(m_attributes, *it);
  return 0;
}

// A null page or source answers 1 before anything is changed. The symbol pointer is taken over
// too, so both instances refer to one symbol; the rest is left to the base class, whose answer is
// returned.
int CSymbolInstance::CopyFrom(CSchPage* page, const CSymbolInstance* from) {
  if (!page || !from) return 1;
  SetSymbolName(from->m_symbolName);
  m_symbol = from->m_symbol;
  m_rotation = from->m_rotation;
  m_mirror = from->m_mirror;
  if (from != this) m_bounds = from->m_bounds;
  return CSchObject::CopyFrom(page, from);
}

void CSymbolInstance::DrawWith(COutputDevice* device, const CSchRect* clip) {
  // Draw has no device parameter and uses the current one, so the old device must be put back or
  // later drawing would go to this one.
  COutputDevice* previous = SetCurrentOutputDevice(device);
  Draw(clip);
  SetCurrentOutputDevice(previous);
}

void CSymbolInstance::EraseWith(COutputDevice* device, const CSchRect* clip) {
  COutputDevice* previous = SetCurrentOutputDevice(device);
  Erase(clip);
  SetCurrentOutputDevice(previous);
}

int CSymbolInstance::BoundsVisible(const CSchRect* clip) {
  if (!clip) return 1;
  return CBox::Intersect(m_bounds, *clip, nullptr);
}

int CSymbolInstance::RefitAttributeTexts(int* count) {
  int changed = 0;
  if ((m_rotation != 0 || m_mirror) && m_attributes) {
    std::vector<CAttribute*> all;
    // The attributes are gathered first because the loop below deletes from the list and appends
    // to it; walking the list itself could follow a removed node or meet the new copies.
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) all.push_back(static_cast<CAttribute*>(n->data));
    const int offset[2] = {m_position.x, m_position.y};
    for (CAttribute* a : all) {
      if (a->GetAttrFlags() & CAttribute::kSharedMask) {
        // Try on a copy: the symbol's attribute stays as it is.
        CAttribute* copy = a->CloneAttribute();
        if (!copy) continue;
        // When the fit changes nothing the copy is thrown away and the attribute stays shared, so
        // the instance gets a text of its own only when it needs one.
        if (!copy->FitToTransform(offset, AttributeOrigin(), m_rotation, m_mirror)) {
          delete copy;
          continue;
        }
        copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kSharedMask);
        DeleteObject(m_attributes, a);
        Append(m_attributes, copy);
        ++changed;
      } else if (a->FitToTransform(offset, AttributeOrigin(), m_rotation, m_mirror)) {
        ++changed;
      }
    }
  }
  if (count) *count = changed;
  return 0;
}

// Type 0 and a null list each match anything. An instance without a symbol fails every other type.
int CSymbolInstance::MatchesTypeAndAttributes(int symbolType, CPtrDList* list) {
  if (symbolType != 0 && (!m_symbol || m_symbol->GetType() != symbolType)) return 0;
  return !list || AttributesMatch(list, nullptr) ? 1 : 0;
}

const char* CSymbolInstance::GetDescription(char* buf, int len) {
  if (!buf || len <= 0) return nullptr;
  // The reference designator comes first, then the label, then nothing. The result is cut to len
  // characters, the terminating zero included.
  const char* designator = m_attributes ? GetAttrValueById(m_attributes, CAttribute::WK_REFDES) : nullptr;
  if (!designator && m_attributes) designator = GetAttrValueById(m_attributes, CAttribute::WK_LABEL);
  char format[64] = "";
  LoadString(nullptr, kDescriptionFormat, format, sizeof format);
  std::snprintf(buf, static_cast<std::size_t>(len), format, designator ? designator : "",
                m_symbolName ? m_symbolName : "");
  return buf;
}

int CSymbolInstance::Move(const int delta[2]) {
  m_position.x += delta[0];
  m_position.y += delta[1];
  RecomputeBounds();
  return 0;
}

int CSymbolInstance::MoveOnPage(CSchPage*, const int delta[2], int) {
  Move(delta);
  return 0;
}

// A trial of RotateAbout on copies: the position is turned about the centre, then shifted by
// offset, and the extent is taken at the next rotation. A turn that would put the box left of or
// above 0 is refused. Keep the steps in line with RotateAbout, or the answer will not fit the real
// turn.
int CSymbolInstance::CanRotateAbout(const CSchPoint* centre, const int offset[2]) {
  CSchPoint p = m_position;
  if (centre) p.Transform(centre, 0, 0, 900, 0);
  if (offset) {
    p.x += offset[0];
    p.y += offset[1];
  }
  CSchRect r;
  if (m_symbol) m_symbol->GetPlacedExtent(&p, NextRotation(m_rotation, m_mirror), m_mirror, &r);
  r.Normalize();
  return r.left >= 0 && r.top >= 0 ? 1 : 0;
}

int CSymbolInstance::CanFlipAbout(const CSchPoint* centre, const int offset[2]) {
  CSchPoint p = m_position;
  if (centre) p.Transform(centre, 0, 0, 0, 1);
  if (offset) {
    p.x += offset[0];
    p.y += offset[1];
  }
  CSchRect r;
  if (m_symbol) m_symbol->GetPlacedExtent(&p, m_rotation, m_mirror ? 0 : 1, &r);
  r.Normalize();
  // A flip exchanges left and right, so the test is on the left edge.
  return r.left >= 0 ? 1 : 0;
}

int CSymbolInstance::RotateAbout(const CSchPoint* centre) {
  // Mirroring is applied after the rotation (FindPinAt undoes it first), so turning a mirrored
  // symbol on the page lowers its stored rotation: 0 becomes 2700 when mirrored and 900 when not.
  // The position turns by +900 in both cases. Without a centre the symbol turns about its own
  // position.
  m_rotation = NextRotation(m_rotation, m_mirror);
  if (centre) m_position.Transform(centre, 0, 0, 900, 0);
  RecomputeBounds();
  return 0;
}

int CSymbolInstance::FlipAbout(const CSchPoint* centre) {
  // Only the mirror flag changes. As mirroring comes after the rotation, flipping once more leaves
  // the stored rotation as it is.
  m_mirror = m_mirror ? 0 : 1;
  if (centre) m_position.Transform(centre, 0, 0, 0, 1);
  RecomputeBounds();
  return 0;
}

CSchObject* CSymbolInstance::IsInside(const CSchRect* r, int) {
  if (!r) return nullptr;
  CSchRect area = *r;
  // A rectangle dragged up or to the left has its edges exchanged, so copies of both are put in
  // order first. Both corners must lie inside; a box that only crosses the area is not taken.
  area.Normalize();
  CSchRect b = m_bounds;
  b.Normalize();
  return CBox::Contains(area, b.TopLeft()) && CBox::Contains(area, b.BottomRight()) ? this : nullptr;
}

CSchObject* CSymbolInstance::HitTest(const CSchPoint* p, int, int* out, CPtrDList* hits) {
  if ((m_flags & SCHOBJ_RETIRED) || !p) return nullptr;
  // Only a point on the placed box picks the symbol (edges included); the
  // page's tolerance is for the objects drawn as lines.
  if (!CBox::Contains(m_bounds, *p)) return nullptr;
  if (hits) {
    // The record is allocated here and handed to the list, so whoever empties hits must delete it.
    // A record that compares equal to an earlier one goes in front of it.
    SchHitRecord* record = new SchHitRecord;
    record->object = this;
    MakeHitRecord(record, p);
    // Sorted insert: before the first record that is not nearer.
    CPtrDListCursor cursor;
    cursor.node = hits->GetHead();
    while (cursor.node && CompareHitRecords(static_cast<SchHitRecord*>(cursor.node->data), record) < 0)
      cursor.node = cursor.node->next;
    hits->InsertBefore(record, cursor);
  }
  if (out) *out = 0;
  return this;
}

int CSymbolInstance::DrawAttribute(CAttribute* a, const CSchRect* clip) { return CSchObject::DrawAttribute(a, clip); }
int CSymbolInstance::EraseAttribute(CAttribute* a) { return CSchObject::EraseAttribute(a); }
CAttribute* CSymbolInstance::MoveAttribute(CAttribute* a, int dx, int dy) {
  return CSchObject::MoveAttribute(a, dx, dy);
}
int CSymbolInstance::GetAttributePosition(CAttribute* a, CSchPoint* out) {
  return CSchObject::GetAttributePosition(a, out);
}
void CSymbolInstance::DrawAttributeMoved(const int delta[2], CAttribute* a) {
  CSchObject::DrawAttributeMoved(delta, a);
}
int CSymbolInstance::InvalidateAttribute(CAttribute* a, const CSchRect* region) {
  return CSchObject::InvalidateAttribute(a, region);
}

// The answer tells the caller what now stands in the attribute's place: null when it is gone, the
// same pointer when it was kept, another pointer when something replaced it.
CAttribute* CSymbolInstance::DeleteAttribute(CAttribute* a, CSchPage*, CPtrDList*) {
  if (!m_attributes || !a) return nullptr;
  // A simulation value is not removed but hidden, through a changed clone. This comes before the
  // list check, so it also holds for an attribute that is not in m_attributes.
  if (IsSimulationValueElement(a->GetLastElement())) {
    CAttribute* hidden = a->CloneAttribute();
    if (!hidden) return a;
    HideSimulationValue(hidden);
    ApplyAttributeList(nullptr, hidden, nullptr, nullptr);
    return hidden;
  }
  if (!PtrListHolds(m_attributes, a)) return a;
  if (a->IsPathAttribute() && m_replaced) return CSchObject::DeleteAttribute(a, nullptr, 0);
  // An attribute still shared with the symbol cannot be deleted from a single instance, so it is
  // kept.
  if (a->GetAttrFlags() & CAttribute::kSharedMask) return a;
  if (m_symbol) {
    // Deleting the instance's own value uncovers the symbol's attribute of that name, which
    // returns to the front of the list.
    if (CAttribute* own = m_symbol->FindAttributeNamedLike(a->GetName())) {
      RemoveItem(m_attributes, a);
      AddFront(m_attributes, own);
      return own;
    }
  }
  if (a->GetAttrFlags() & CAttribute::kInstance) {
    RemoveItem(m_attributes, a);
    return nullptr;
  }
  return a;
}

namespace {
// The bounds moved by (dx, dy) as an inverting rectangle: drawn twice it
// leaves the picture as it was.
void DrawBoundsOutline(const CSchRect& bounds, int dx, int dy) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  CSchRect r = bounds;
  r.Offset(dx, dy);
  device->SetDrawMode(DRAWMODE_XOR);
  device->DrawRect(r);
  device->SetDrawMode(DRAWMODE_COPY);
}

bool ViewDrawsOutlinesOnly() { return GetViewOptions()->DrawsOutlinesOnly(); }
}  // namespace

void CSymbolInstance::DrawDragOutline(int dx, int dy, int, int) { DrawBoundsOutline(m_bounds, dx, dy); }

// The same exclusive-or drawing at the same offset removes the outline, so dx and dy must equal
// those of the last DrawDragOutline.
void CSymbolInstance::EraseDragOutline(int dx, int dy, int mode) { DrawDragOutline(dx, dy, mode, 1); }

CAttribute* CSymbolInstance::FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) {
  if (!m_attributes || !m_symbol) return nullptr;
  return CSchObject::FindAttributeAt(p, owner, mode, hit);
}

int CSymbolInstance::DrawHighlightAt(int dx, int dy) {
  const bool outlines = ViewDrawsOutlinesOnly();
  // The image a drag or a placement moves about: drawn by exclusive-or, so
  // that erasing it (the same drawing again) gives back what lay under it.
  if (m_symbol && (!outlines || dx != 0 || dy != 0)) {
    const CSchPoint at(m_position.x + dx, m_position.y + dy);
    m_symbol->DrawXor(&at, m_rotation, m_mirror);
  }
  if (outlines) DrawBoundsOutline(m_bounds, dx, dy);
  return 0;
}

// Showing and hiding are the same drawing, so calls must come in pairs with equal dx and dy; an
// odd one leaves a ghost on the page.
int CSymbolInstance::Highlight(int dx, int dy) { return DrawHighlightAt(dx, dy); }
int CSymbolInstance::Unhighlight(int dx, int dy) { return DrawHighlightAt(dx, dy); }

int CSymbolInstance::ShowHighlight(int on) {
  // Here on has no effect: each call inverts the rectangle, so switching on and off must strictly
  // alternate.
  if (ViewDrawsOutlinesOnly()) {
    DrawBoundsOutline(m_bounds, 0, 0);
    return 0;
  }
  // Selected: the symbol in the selection colour; else back in its class's.
  if (m_symbol) m_symbol->DrawInClass(&m_position, m_rotation, m_mirror, on, DE_SYMBOLS);
  return 0;
}

int CSymbolInstance::Draw(const CSchRect* clip) {
  const CDisplayElement& element = GetDisplayMap().GetItem(DE_SYMBOLS);
  // A nonzero m_print on the symbols' display element puts the texts down first, so the symbol
  // lies over them; otherwise the texts come last.
  bool attributesFirst = element.m_print != 0;
  auto drawAttributes = [&] {
    if (m_attributes)
      DrawAllPlaced(m_attributes, &m_position, AttributeOrigin(), m_rotation, m_mirror, clip, 1);
  };
  if (attributesFirst) drawAttributes();
  // Only the symbol is skipped when its box is outside the clip. The texts can lie beyond
  // m_bounds, so they are passed the clip and drawn regardless.
  if (m_symbol && (!clip || BoundsVisible(clip))) m_symbol->Draw(&m_position, m_rotation, m_mirror, clip, 1);
  if (!attributesFirst) drawAttributes();
  return 0;
}

int CSymbolInstance::Erase(const CSchRect* clip) {
  if (m_symbol && (!clip || BoundsVisible(clip))) m_symbol->Draw(&m_position, m_rotation, m_mirror, clip, 0);
  // The texts are erased without a clip, even when the symbol's box lies outside it and the symbol
  // is skipped.
  if (m_attributes) DrawAllPlaced(m_attributes, &m_position, AttributeOrigin(), m_rotation, m_mirror, nullptr, 0);
  return 0;
}

int CSymbolInstance::Invalidate() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r;
  // The extent includes the attribute texts, and 2 units are added on each side. It covers only
  // where the instance stands now, so a move needs one call before and one after.
  GetExtent(&r);
  r.Inflate(2);
  device->Invalidate(&r, false);
  return 0;
}

void CSymbolInstance::GetPinPosition(CSchPoint* p, void* pin) {
  // The point is left unchanged when the pin or the symbol is missing, so callers should not take
  // it as set. The pin must be a CSymbolPin, since the cast is not checked.
  if (!p || !pin || !m_symbol) return;
  static_cast<const CSymbolPin*>(pin)->GetPlacedPosition(p, m_symbol->GetOrigin(), m_position.x, m_position.y,
                                                          m_mirror, m_rotation);
}

char* CSymbolInstance::Read(CManagedFile* reader, char* line, int size, int* error) {
  if (!m_attributes) m_attributes = new CPtrDList;
  char* next = reader ? reader->ReadLine(line, size) : nullptr;
  if (next) {
    int err = 0;
    next = ReadAttributeRecords(m_attributes, reader, next, size, &err, CAttribute::kInstance);
    if (err) {
      // A malformed record is reported as 2801, other codes unchanged. The attributes read so far
      // stay in the list, and the symbol's are not added.
      if (error) *error = err == CAttribute::kErrBadRecord ? 2801 : err;
      return nullptr;
    }
  }
  // PART loses the instance flag that the reading gave it, so DeleteAttribute does not drop it as
  // a value of the instance's own.
  if (CAttribute* part = FindAttrById(m_attributes, CAttribute::WK_PART, 0))
    part->SetAttrFlags(part->GetAttrFlags() & ~CAttribute::kInstance);
  // Comes after the records so that values from the file win and the symbol fills only the gaps.
  if (m_symbol) m_symbol->AddMissingAttributes(m_attributes);
  return next;
}

int CSymbolInstance::WriteRecordBody(CManagedFile* stream) {
  // An instance with id 12 named R at (100, 200), turned 900 and unmirrored, gives "12 R 100 200
  // v". The first error ends the writing and is returned.
  if (int err = stream->Printf("%lu %s %d %d %c%s", m_id, m_symbolName ? m_symbolName : "", m_position.x,
                               m_position.y, OrientationLetter(m_rotation, m_mirror), "\n"))
    return err;
  if (m_attributes)
    if (int err = WriteAttributes(m_attributes, stream, CAttribute::kSharedMask)) return err;
  // The instance's own values that occurrence values hide are kept in m_replaced; without this
  // step they would be lost on saving.
  if (m_replaced)
    if (int err = WriteAttributes(m_replaced, stream, CAttribute::kSharedMask)) return err;
  return 0;
}

int CSymbolInstance::Write(CManagedFile* stream) {
  // Checked before the keyword is written, so an instance without a symbol leaves no half record
  // in the stream.
  if (!m_symbol) return 2858;
  if (int err = stream->Printf("part ")) return err;
  return WriteRecordBody(stream);
}

const char* CSymbolInstance::GetPinName(int, int*) { return nullptr; }

void CSymbolInstance::GetBounds(CSchRect* out) {
  if (out) *out = m_bounds;
}

int CSymbolInstance::HitDistance(const CSchPoint* p) {
  // Without a symbol there are no shapes to measure against, so the distance to the box is used.
  if (!m_symbol || !p) return BoundsDistance(p);
  return m_symbol->HitDistance(p, &m_position, m_rotation, m_mirror);
}

void CSymbolInstance::GetExtent(CSchRect* out) {
  if (!out) return;
  CSchRect r = m_bounds;
  // The box is put in order before the union so that exchanged edges do not spoil the result.
  // GetBounds gives the box alone, without the texts.
  r.Normalize();
  if (m_attributes) {
    CSchRect texts;
    if (ExtentAll(m_attributes, &m_position, AttributeOrigin(), m_rotation, m_mirror, &texts)) r.Union(&texts);
  }
  *out = r;
}

int CSymbolInstance::FindPinAt(const CSchPoint* p, int tolerance, CSchObject** owner, void** pin, int, int*, int*) {
  if (!m_symbol || !p || !pin) return 0;
  // Undo the placement: mirror back about the position, turn on to a full
  // turn, then move into the symbol's own coordinates.
  CSchPoint q = *p;
  if (m_mirror) q.x = 2 * m_position.x - q.x;
  // Turns on to 3600 in steps of 900: a rotation of 900 takes three turns, 2700 takes one and 0
  // none.
  for (int turned = ((m_rotation % 3600) + 3600) % 3600; turned != 0 && turned < 3600; turned += 900)
    q.Transform(&m_position, 0, 0, 900, 0);
  const CSchPoint* origin = m_symbol->GetOrigin();
  // Maps the instance's position to the symbol's origin: with position (100, 100) and origin (10,
  // 20), the point (105, 100) becomes (15, 20).
  q.x += origin->x - m_position.x;
  q.y += origin->y - m_position.y;
  void* found = nullptr;
  // On a miss neither owner nor pin is written, so callers must look at the answer first.
  if (!m_symbol->FindPinAt(&q, tolerance, &found)) return 0;
  if (owner) *owner = this;
  *pin = found;
  return 1;
}

// A marker symbol the design's libraries lack may come from the program's
// own libraries; other kinds must come with the design.
CSymbol* GlobalMarkerSymbol(CSchematic* design, const char* name) {
  if (!design || !name) return nullptr;
  CLibraryList* list = design->symbolLibraries ? design->symbolLibraries : GetSymbolLibraryRegistry();
  CSymbol* symbol = nullptr;
  // Only type 'e' is accepted; a symbol of another type found under the name counts as not found.
  if (!FindLibraryEntry(list, name, 1, &symbol, nullptr) || !symbol || symbol->GetType() != 'e') return nullptr;
  return symbol;
}

// Answers 0 when the symbol is unchanged, 2907 when it was changed, 2814 when UNKNOWN had to take
// its place and 2823 when that is missing too. Codes from ReplaceByNewType and ChangeSymbol are
// passed on. After 2941 this object is retired and a new one may stand on the page, so the caller
// must not go on using it as placed.
int CSymbolInstance::RebindSymbol(CSchematic* design, CSchPage* page, int report) {
  if (!design) return 0;
  CSymbol* found = design->FindSymbol(m_symbolName);
  if (!found && m_symbolName) found = GlobalMarkerSymbol(design, m_symbolName);
  int result = 0;
  if (!found) {
    result = 2814;
    if (report) ReportSymbolProblem(2814, design, page, 0);
    found = design->FindSymbol("UNKNOWN");
    if (!found) {
      if (report) ReportSymbolProblem(2823, design, page, 0);
      return 2823;
    }
  }
  // An instance already bound to UNKNOWN ends here and still answers 2814, so the problem is told
  // again on each rebind.
  if (found == m_symbol) return result;
  if (m_symbol && found->GetType() != m_symbol->GetType()) {
    // A 0 means that both symbols are of port types; the object can then stay, and the change is
    // made in place below.
    if (int replaced = ReplaceByNewType(found, design, page)) return replaced;
  }
  // The instance's own name is passed even when the symbol found is UNKNOWN.
  if (int changed = ChangeSymbol(page, m_symbolName, found, 1, 0)) return changed;
  return result ? result : 2907;
}

// The values given to the instance itself (its own attributes, also those
// an occurrence value hides) go to the instance that takes its place, as a
// symbol change that keeps the instance's attributes keeps them: copies
// that are the new instance's own, each in place of the new symbol's
// attribute of its name. The occurrence values stay with the design's
// records, which show them on the new instance when they are applied.
static void GiveOwnAttributes(CPtrDList* from, CPtrDList* replaced, CSchObject* to) {
  CPtrDList* list = to->GetAttributes();
  if (!list) return;
  // Both sources go through the same steps in this order, so where both hold a value of one name,
  // the one from replaced is entered last and stays.
  for (CPtrDList* source : {from, replaced}) {
    for (CPtrDListNode* n = source ? source->GetHead() : nullptr; n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      if ((a->GetAttrFlags() & CAttribute::kSharedMask) || a->IsPathAttribute()) continue;
      CAttribute* copy = a->CloneAttribute();
      copy->SetAttrFlags((copy->GetAttrFlags() & ~CAttribute::kSharedMask) | CAttribute::kInstance |
                         CAttribute::kChangeable);
      // The matching attribute goes before the copy is added, otherwise the new instance would
      // list the name twice.
      if (CAttribute* there = FindMatchingAttr(list, copy, 0)) DeleteObject(list, there);
      Append(list, copy);
    }
  }
}

int CSymbolInstance::ReplaceByNewType(CSymbol* newSymbol, CSchematic* design, CSchPage* page) {
  if (!newSymbol) return 0;
  if (m_symbol && IsPortType(m_symbol->GetType()) && IsPortType(newSymbol->GetType())) return 0;
  if (page) {
    // The old instance leaves the page first because the new one is made with the same id.
    DetachFromPage(page, 0);
    if (CSchObject* replacement =
            page->NewInstanceForType(newSymbol, m_symbolName, m_id, m_rotation, m_mirror, CSchPoint())) {
      GiveOwnAttributes(m_attributes, m_replaced, replacement);
      // The replacement is made at a default point and then moved by the whole position, which
      // also sets its bounds, before it is attached to the page.
      const int delta[2] = {m_position.x, m_position.y};
      replacement->Move(delta);
      replacement->AttachToPage(page, 0);
    }
  }
  // The object is flagged, not deleted, as callers still hold it; HitTest passes over it from now
  // on. This happens without a page too, though then nothing takes its place.
  m_flags |= SCHOBJ_RETIRED;
  ReportSymbolProblem(2941, design, page, 0);
  return 2941;
}

int CSymbolInstance::CanCommit(CSchPage*) { return 1; }
