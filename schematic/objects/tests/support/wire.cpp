// Test definitions of the wire and its segment (the sheet code's classes):
// the wire record, its junction end line and the wire's answers to the net
// operations.
#include <cstdio>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

CWireSeg::CWireSeg() = default;
CWireSeg::~CWireSeg() = default;

int CWireSeg::AttachToPage(CSchPage* page, int undo) { return page->InsertWire(this, undo); }
// Answers 1 and leaves the page alone when its list does not hold this wire, otherwise 0 after the
// removal.
int CWireSeg::DetachFromPage(CSchPage* page, int) {
  CPtrDListNode* node = nullptr;
  if (!page->GetWireList()->Find(this, node)) return 1;
  page->RemoveWire(this);
  return 0;
}
int CWireSeg::WriteConnections(CManagedFile* stream, void*) { return stream->Printf("+ w %lu%s", m_id, "\n"); }

// On entry line holds the wire's own record; the same buffer is then refilled record by record.
// The result is the first line that belongs to something else, or null at the end of the input or
// on failure, so the caller tells those two apart by *error, which should be 0 on entry.
char* CWireSeg::Read(CManagedFile* reader, char* line, int size, int* error) {
  if (std::sscanf(line, "%*s %lu", &m_id) < 1) {
    if (error) *error = 2822;
    return nullptr;
  }
  char* next = NextRecordLine(reader, line, size);
  if (next && next[0] == 'a') {
    int err = 0;
    next = ReadAttributeRecords(EnsureAttributes(), reader, line, size, &err, 0x80);
    if (err) {
      if (error) *error = err;
      return nullptr;
    }
  }
  while (next && next[0] == 's') {
    CWireConnPoint* s = new CWireConnPoint;
    s->SetNet(this);
    next = s->ReadSegmentRecord(reader, line, size, error);
    // A null line alone only means the input ended after this segment, which is then kept; the
    // segment is dropped only when an error code came with it.
    if (!next && error && *error) {
      delete s;
      return nullptr;
    }
    AddSegment(s);
  }
  return next;
}

// A wire without segments is refused with 2859 before anything is written. After that the first
// nonzero code ends the writing and is returned, so the stream may hold part of the record.
int CWireSeg::Write(CManagedFile* stream) {
  if (!m_segments.GetHead()) return 2859;
  int code = stream->Printf("w %lu%s", m_id, "\n");
  if (!code && m_attributes) code = WriteAttributes(m_attributes, stream, 0x18);
  for (CPtrDListNode* n = m_segments.GetHead(); n && !code; n = n->next)
    code = static_cast<CConnPoint*>(n->data)->WriteSegmentRecord(stream);
  return code;
}

CSchObject* CWireSeg::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CWireSeg* copy = new CWireSeg;
  if (copy->CopyFromNet(page, this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}
CSchObject* CWireSeg::NewSnapshot(int level) {
  if (!level) return nullptr;
  CWireSnapshot* snapshot = new CWireSnapshot;
  snapshot->SetIdFrom(this);
  return snapshot;
}
void* CWireSeg::AddToPageList(CSchPage* page) { return page->GetWireList()->AddTail(this); }

CConnPoint* CWireSeg::NewSegment(const CSchPoint& point) { return new CWireConnPoint(&point); }
CNetObject* CWireSeg::NewNet() { return new CWireSeg; }

// The merge runs while the wire is still on the page; only then is it detached, flagged as retired
// and, given an undo list, appended there.
CNetObject* CWireSeg::AbsorbWire(CSchPage* page, CNetObject* wire, CPtrDList* undo) {
  MergeFrom(page, wire, undo);
  wire->DetachFromPage(page, 0);
  wire->AddFlags(SCHOBJ_RETIRED);
  if (undo) undo->AddTail(wire);
  return this;
}
// Turns the call round: the other net's class picks the behaviour, and it receives this wire with
// its segments. Between two wires this ends in MeetWire below, which answers null.
CNetObject* CWireSeg::Meet(CNetObject* other, CPtrDList*, CSchPage* page, CPtrDList* undo) {
  return other->MeetWire(this, &m_segments, page, undo);
}
CNetObject* CWireSeg::MeetBus(CNetObject* bus, CPtrDList*, CSchPage* page, CPtrDList* undo) {
  return bus->MeetWire(this, &m_segments, page, undo);
}
CNetObject* CWireSeg::MeetWire(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) { return nullptr; }
// Anything that is not a part is left unconnected and answers 0.
int CWireSeg::ConnectNet(CSchObject* other, CSchPage* page, CPtrDList* undo) {
  CPartBase* part = dynamic_cast<CPartBase*>(other);
  return part ? part->ConnectNetSegment(this, page, undo) : 0;
}
int CWireSeg::PrepareConnect(int n) { return n - 1; }
int CWireSeg::CheckLabel(const char*, CSchPage*) { return 0; }
// Both ends are set before the junction goes onto the page: end 1 is this wire, end 0 the part at
// the given pin.
int CWireSeg::SetJunctionSignals(CSchPage* page, CJunction* j, CSchObject* part, const char*, const char*, int pin) {
  j->SetEnd(1, this, -1, -1);
  j->SetEnd(0, part, pin, -1);
  return j->AttachToPage(page, 0);
}

CWireConnPoint::CWireConnPoint(const CSchPoint* point) : CConnPoint(point) {}
CWireConnPoint::~CWireConnPoint() = default;

int CWireConnPoint::AttachToPage(CSchPage* page, int) {
  // The segment draws its id before Connect draws one for the new wire. A segment that already has
  // an id or a link keeps what it has.
  if (!m_id && !HasLink()) m_id = page->NextObjectId();
  return Connect(page, nullptr);
}
int CWireConnPoint::DetachFromPage(CSchPage*, int) { return 0; }
CSchObject* CWireConnPoint::Clone() {
  CWireConnPoint* copy = new CWireConnPoint(&m_position);
  copy->m_end = m_end;
  return copy;
}
int CWireConnPoint::Draw(const CSchRect*) { return 0; }
int CWireConnPoint::Erase(const CSchRect*) { return 0; }
char* CWireConnPoint::Read(CManagedFile* reader, char* line, int size, int* error) {
  return ReadSegmentRecord(reader, line, size, error);
}
int CWireConnPoint::Write(CManagedFile* stream) { return WriteSegmentRecord(stream); }
void* CWireConnPoint::AddToPageList(CSchPage*) { return nullptr; }

// A placed wire segment starts a wire of its own and lets the page join it
// with what it touches.
int CWireConnPoint::Connect(CSchPage* page, CPtrDList* undo) {
  // A degenerate segment is retired and answers 1 before any wire is made or a wire id is used up.
  if (IsDegenerate()) {
    AddFlags(SCHOBJ_RETIRED);
    return 1;
  }
  CWireSeg* wire = new CWireSeg;
  wire->SetId(page->NextObjectId(), nullptr);
  // The segment must be in the wire before the page takes it and looks for touching nets. Only
  // that merge is given the undo list.
  wire->AddSegment(this);
  page->InsertWire(wire, 0);
  page->MergeTouchingNets(wire, undo);
  return 0;
}
// Unlike Clone, this also carries over the former net; neither copies the id.
CConnPoint* CWireConnPoint::CloneGeometry() {
  CWireConnPoint* copy = new CWireConnPoint(&m_position);
  copy->m_end = m_end;
  copy->m_formerNet = m_formerNet;
  return copy;
}
void CWireConnPoint::DrawRubberBand(int, int, int) {}
CConnPoint* CWireConnPoint::CopyForPage(CSchPage* page) {
  if (!page) return nullptr;
  CWireConnPoint* copy = new CWireConnPoint;
  if (copy->CopyFromSegment(page, this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}
