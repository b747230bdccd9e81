// Junctions: the two ends and their entries, the record, the signal mapping
// between the ends, the dot rule and the remapping to edit copies.
#include "schematic/objects/junction.h"

#include <cstdlib>
#include <cstring>

#include <cstdio>
#include <string>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/record_io.h"
#include "schematic/sheets/page.h"

namespace {
// A null text stays null, so an entry without a name remains distinct from one with an empty name.
// The block comes from malloc because PinSignal releases its names with std::free.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}
}  // namespace

// ---- entries ----

PinSignal::~PinSignal() {
  std::free(pinName);
  std::free(signalName);
}

// The copy gets its own blocks for both names, since each PinSignal frees its names on
// destruction.
PinSignal* PinSignal::Copy() const {
  PinSignal* copy = new PinSignal(pin, signal);
  copy->pinName = CopyText(pinName);
  copy->signalName = CopyText(signalName);
  return copy;
}

// The old name is released before text is copied, so text must not point into the name this entry
// holds now.
void PinSignal::SetPinName(const char* text) {
  std::free(pinName);
  pinName = CopyText(text);
}

void PinSignal::SetSignalName(const char* text) {
  std::free(signalName);
  signalName = CopyText(text);
}

CJunctionEnd::CJunctionEnd() : m_entries(new std::vector<PinSignal*>) {}
CJunctionEnd::~CJunctionEnd() { FreeEntries(); }

PinSignal* CJunctionEnd::Append(int pin, int signal) {
  PinSignal* pair = new PinSignal(pin, signal);
  AppendPair(pair);
  return pair;
}

// The end takes over the pair: Resize and FreeEntries delete it later, so the caller must not.
void CJunctionEnd::AppendPair(PinSignal* pair) {
  if (!m_entries) m_entries = new std::vector<PinSignal*>;
  m_entries->push_back(pair);
}

void CJunctionEnd::ResetEntries() {
  FreeEntries();
  m_entries = new std::vector<PinSignal*>;
}

// Object, id and kind are left alone, and a second call does nothing because the array pointer is
// already null.
void CJunctionEnd::FreeEntries() {
  if (!m_entries) return;
  for (PinSignal* pair : *m_entries) delete pair;
  delete m_entries;
  m_entries = nullptr;
}

// Afterwards there are exactly n entries and none is null, which Resolve relies on when it writes
// through At(k). Kept entries retain their pin and signal. For example, Resize(3, 5) on an end
// with one entry (5, -1) adds two more entries (5, -1).
void CJunctionEnd::Resize(int n, int fillPin) {
  if (!m_entries) m_entries = new std::vector<PinSignal*>;
  while (Count() > n) {
    delete m_entries->back();
    m_entries->pop_back();
  }
  for (PinSignal*& pair : *m_entries)
    if (!pair) pair = new PinSignal(fillPin, -1);
  while (Count() < n) m_entries->push_back(new PinSignal(fillPin, -1));
}

int CJunctionEnd::FirstPin() const {
  if (!Count() || !At(0)) return -1;
  return At(0)->pin;
}

// The entries held here go first, so other must be a different end. If other has no array at all,
// this end still finishes with an empty one, and HasEntries then differs between the two.
void CJunctionEnd::CopyEntriesFrom(const CJunctionEnd& other) {
  ResetEntries();
  for (int i = 0; i < other.Count(); ++i) m_entries->push_back(other.At(i) ? other.At(i)->Copy() : nullptr);
}

// ---- the container ----

CJunctionList::~CJunctionList() = default;

// Stops at the first junction that fails. An empty list passes.
int CJunctionList::AllPassCheck() {
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next)
    if (!static_cast<CJunction*>(n->data)->CanCommit(nullptr)) return 0;
  return 1;
}

// ---- the junction ----

CJunction::CJunction() : m_dotHidden(1) {}
CJunction::~CJunction() = default;

// Entries already held are kept, so repeated calls with the same object build up an end with
// several entries.
int CJunction::SetEnd(int index, CSchObject* object, int pin, int signal) {
  if (!object) return 1;
  CJunctionEnd& end = End(index);
  end.object = object;
  end.Append(pin, signal);
  return 0;
}

namespace {
// Two nulls do not count as the same object, so an empty end never matches here.
bool SameId(const CSchObject* a, const CSchObject* b) { return a && b && a->GetId() == b->GetId(); }

CDiagReporter* g_junctionReporter = nullptr;

// The name an end's object gives for the pin of its first entry, with its
// signal count (a missing name counts 1 and is answered as null; an empty
// one counts 0 signals, a mismatch) and whether it is a pin name.
struct EndName {
  const char* name = nullptr;
  int count = 1;
  bool isPin = false;
  bool isStar = false;
};

EndName NameOfEnd(CJunctionEnd& end) {
  EndName n;
  if (!end.object) return n;
  int isPin = 0;
  const char* name = end.object->GetPinName(end.FirstPin(), &isPin);
  n.isPin = isPin != 0;
  if (!name) return n;
  const int count = CountSignalsInName(name);
  // A count of -1 is handled like a missing name: name stays null and count stays 1, but isPin is
  // already set and still steers Resolve.
  if (count == -1) return n;
  n.name = name;
  n.count = count;
  n.isStar = n.isPin && IsStarName(name);
  return n;
}

// Both ends reduced to one entry each: their first pin, no signal.
void ReduceToOne(CJunctionEnd& end) {
  // The pin has to be read before ResetEntries, which deletes the entry holding it.
  const int pin = end.FirstPin();
  end.ResetEntries();
  end.Append(pin, -1);
}

// The message is the string-table text of code, a blank and the argument
// (2818 has no table text, so its message starts with the blank).
void Report(unsigned code, const char* argument) {
  if (g_junctionReporter)
    g_junctionReporter->ReportId(code, 0, argument, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
}
void Report(unsigned code, const std::string& argument) { Report(code, argument.c_str()); }

// Both tests also fail on a null line, so the loops in Read stop when no further line arrives. A
// line starting with '+' opens the next end and therefore closes the signal lines of the current
// one.
bool StartsEndLines(const char* line) { return line && line[0] != 'j' && line[0] != '@'; }
bool IsSignalLine(const char* line) { return line && line[0] != '+' && line[0] != '@' && line[0] != 'j'; }
}  // namespace

// The reporter is one pointer shared by all junctions and is not owned here. The returned previous
// value lets a caller put it back.
CDiagReporter* CJunction::SetReporter(CDiagReporter* reporter) {
  CDiagReporter* previous = g_junctionReporter;
  g_junctionReporter = reporter;
  return previous;
}

// Entries correspond by position. With near entries (3, 0), (3, 1) and far entries (-1, 4), (-1,
// 5), a query for pin 3, signal 1 matches position 1 and answers pin -1, signal 5. out is also
// filled when the result is -1, with the far object but no pin or signal, and it stays untouched
// when the result is 0.
int CJunction::MatchEnd(JunctionTriple* out, const JunctionTriple& query) {
  if (!query.object) return 0;
  // A query without pin and signal is decided by the object alone. When both ends name that
  // object, end 0 matches and end 1 is the answer.
  const bool whole = query.pin == -1 && query.signal == -1;
  int matched = -1;
  int position = -1;
  for (int e = 0; e < 2 && matched < 0; ++e) {
    CJunctionEnd& end = End(e);
    if (!SameId(end.object, query.object)) continue;
    if (whole) {
      matched = e;
      break;
    }
    for (int k = 0; k < end.Count(); ++k) {
      const PinSignal* pair = end.At(k);
      if (pair && pair->pin == query.pin && pair->signal == query.signal) {
        matched = e;
        position = k;
        break;
      }
    }
  }
  if (matched < 0) return 0;
  CJunctionEnd& near = End(matched);
  CJunctionEnd& far = End(1 - matched);
  JunctionTriple answer;
  answer.object = far.object;
  int result = 1;
  if (whole) {
    if (far.Count() > 1) result = -1;
    if (far.Count() == 1 && far.At(0)) {
      answer.pin = far.At(0)->pin;
      answer.signal = far.At(0)->signal;
    }
  } else if (near.Count() == 1 && far.Count() == 0) {
    // One entry against none: the whole far object.
  } else if (position >= far.Count()) {
    result = -1;
  } else if (const PinSignal* pair = far.At(position)) {
    answer.pin = pair->pin;
    answer.signal = pair->signal;
  }
  if (out) *out = answer;
  return result;
}

// Compares the object pointers, not the ids, and tests end 0 when both ends hold the object.
// *index is set even if the pin then differs, and is left alone when neither end holds the object.
bool CJunction::IsEndPin(CSchObject* object, int pin, int* index) {
  int e = -1;
  if (object && m_end0.object == object)
    e = 0;
  else if (object && m_end1.object == object)
    e = 1;
  if (e < 0) return false;
  if (index) *index = e;
  CJunctionEnd& end = End(e);
  return end.Count() > 0 && end.At(0) && end.At(0)->pin == pin;
}

bool CJunction::ReplaceEnd(CSchObject* from, CSchObject* to, bool exclusive) {
  if (!from || !to) return false;
  bool changed = false;
  // Taken before the loop, because replacing end 0 would change the answer by the time end 1 is
  // looked at.
  const bool sameIds = SameId(m_end0.object, m_end1.object);
  for (int e = 0; e < 2; ++e) {
    CJunctionEnd& end = End(e);
    CJunctionEnd& other = End(1 - e);
    if (exclusive) {
      if (end.object != from) continue;
      // Keeps an exclusive replacement from joining an object to itself. With ends of ids 7 and 9,
      // replacing the first by an object of id 9 is skipped, unless both ends already shared an id
      // beforehand.
      if (!sameIds && other.object && other.object->GetId() == to->GetId()) continue;
    } else if (!SameId(end.object, from)) {
      continue;
    }
    end.object = to;
    changed = true;
  }
  return changed;
}

// An end may carry the same pin in several entries, one per signal, so all of them are renumbered.
// If the first end naming the object has no entry with oldPin, the other end is tried.
bool CJunction::RenumberPin(CSchObject* object, int oldPin, int newPin) {
  for (int e = 0; e < 2; ++e) {
    CJunctionEnd& end = End(e);
    if (!SameId(end.object, object)) continue;
    bool changed = false;
    for (int k = 0; k < end.Count(); ++k) {
      PinSignal* pair = end.At(k);
      if (pair && pair->pin == oldPin) {
        pair->pin = newPin;
        changed = true;
      }
    }
    if (changed) return true;
  }
  return false;
}

CSchObject* CJunction::FindOtherEnd(CSchObject* object) {
  if (!object) return nullptr;
  if (SameId(m_end0.object, object)) return m_end1.object;
  if (SameId(m_end1.object, object)) return m_end0.object;
  return nullptr;
}

namespace {
// Order counts, a null pair equals only another null pair, and a missing array differs from an
// empty one. The names kept from reading are not compared.
bool SameEntries(const CJunctionEnd& a, const CJunctionEnd& b) {
  if (a.HasEntries() != b.HasEntries() || a.Count() != b.Count()) return false;
  for (int k = 0; k < a.Count(); ++k) {
    const PinSignal* p = a.At(k);
    const PinSignal* q = b.At(k);
    if (!p || !q) {
      if (p != q) return false;
      continue;
    }
    if (p->pin != q->pin || p->signal != q->signal) return false;
  }
  return true;
}
}  // namespace

bool CJunction::SameAs(CJunction* other) {
  if (!other || m_position != other->m_position) return false;
  if (m_end0.object == other->m_end0.object && m_end1.object == other->m_end1.object &&
      SameEntries(m_end0, other->m_end0) && SameEntries(m_end1, other->m_end1))
    return true;
  return m_end0.object == other->m_end1.object && m_end1.object == other->m_end0.object &&
         SameEntries(m_end0, other->m_end1) && SameEntries(m_end1, other->m_end0);
}

int CJunction::Resolve(CNetObject* net) {
  // An end that names net's id through another object is pointed at net itself, so the name
  // lookups below ask the object passed in.
  if (net) {
    for (int e = 0; e < 2; ++e)
      if (SameId(End(e).object, net)) End(e).object = net;
  }
  EndName n0 = NameOfEnd(m_end0);
  EndName n1 = NameOfEnd(m_end1);
  // A star pin takes on the signal count of the other side, so it cannot cause a count mismatch:
  // against a name of 4 signals it gets 4 entries.
  if (n0.isStar)
    n0.count = n1.count;
  else if (n1.isStar)
    n1.count = n0.count;

  int result = 0;
  // A pin of 8 signals against a name of 4 cannot be mapped signal by signal. Both ends fall back
  // to one entry for the whole name, and the result is 1.
  if (((n0.isPin || n1.isPin) && n0.count != n1.count) || n0.count == 0 || n1.count == 0) {
    ReduceToOne(m_end0);
    ReduceToOne(m_end1);
    result = 1;
  } else if (n0.isPin || n1.isPin) {
    // A pin against a net (or a pin): signal i meets signal i.
    const int count = n0.count;
    // For a count of 4 both ends get signals 0 to 3. For a count of 1 the signal is -1, the mark
    // for the whole name.
    m_end0.Resize(count, m_end0.FirstPin());
    m_end1.Resize(count, m_end1.FirstPin());
    for (int k = 0; k < count; ++k) {
      m_end0.At(k)->signal = count == 1 ? -1 : k;
      m_end1.At(k)->signal = count == 1 ? -1 : k;
    }
  } else if (n0.count == 1 && n1.count == 1) {
    ReduceToOne(m_end0);
    ReduceToOne(m_end1);
  } else {
    // The comparison ignores case. The result 2 only informs the caller; the entries are still
    // mapped below.
    if (n0.count == n1.count && n0.name && n1.name && lstrcmpi(n0.name, n1.name) == 0) result = 2;
    const int count = n0.count < n1.count ? n0.count : n1.count;
    m_end0.Resize(count, m_end0.FirstPin());
    m_end1.Resize(count, m_end1.FirstPin());
    // A missing name counts 1, so count is 1 here and Resize has left one entry on each end to
    // clear.
    if (!n0.name || !n1.name) {
      m_end0.At(0)->pin = m_end0.At(0)->signal = -1;
      m_end1.At(0)->pin = m_end1.At(0)->signal = -1;
    } else {
      // On equal counts end 1 is taken as the narrower name.
      const bool narrowIs0 = n0.count < n1.count;
      CJunctionEnd& narrow = narrowIs0 ? m_end0 : m_end1;
      CJunctionEnd& wide = narrowIs0 ? m_end1 : m_end0;
      const EndName& nn = narrowIs0 ? n0 : n1;
      const EndName& wn = narrowIs0 ? n1 : n0;
      for (int k = 0; k < count; ++k) {
        char signal[101];
        const int found = GetSignalInName(nn.name, k, signal, 100) ? FindSignalInName(wn.name, signal) : -1;
        // Each signal of the narrower name is looked up in the wider one. If its second signal (k
        // = 1) is found at 3, entry 1 becomes signal 1 on the narrow end and 3 on the wide end. A
        // signal that is not found puts -1 on both ends. A narrow name of one signal also keeps -1
        // on its own side, while the wide side still gets the position found.
        narrow.At(k)->signal = found < 0 || nn.count == 1 ? -1 : k;
        wide.At(k)->signal = found < 0 || wn.count == 1 ? -1 : found;
      }
    }
  }
  UpdateDot();
  return result;
}

// Branches of both ends are added up, so 1 and 2 show the dot while 1 and 1 hide it. Objects must
// be set on the ends beforehand, as an empty end adds nothing.
void CJunction::UpdateDot() {
  m_dotHidden = 1;
  int branches = 0;
  for (int e = 0; e < 2; ++e)
    if (CSchObject* o = End(e).object) branches += o->CountBranchesAt(this, &m_position);
  if (branches > 2) m_dotHidden = 0;
}

// The entries are duplicated, but the ends refer to the same objects as other's.
int CJunction::CopyFrom(CSchPage* page, CJunction* other) {
  if (!other || !page) return 1;
  for (int e = 0; e < 2; ++e) {
    End(e).object = other->End(e).object;
    End(e).CopyEntriesFrom(other->End(e));
  }
  m_dotHidden = other->m_dotHidden;
  return CSchObject::CopyFrom(page, other);
}

void CJunction::DuplicateForNet(CSchPage* page, CNetObject* net) {
  if (!page || !net) return;
  for (int e = 0; e < 2; ++e) {
    CSchObject* object = End(e).object;
    if (!object || net->HasJunctionTo(object, page, m_position)) continue;
    CJunction* copy = new CJunction;
    copy->CopyFrom(page, this);
    if (CSchObject* far = End(1 - e).object) copy->ReplaceEnd(far, net, false);
    const int stamp = object->GetEditStamp();
    // The object belongs to an earlier edit level, so it has to be opened for editing before its
    // connections change. With page level 3, stamp 2 leads to BeginEdit, while stamps 3 and 0 are
    // used as they are. The copy must then name the object BeginEdit returned.
    if (stamp > 0 && stamp < page->GetEditLevel()) {
      if (CSchObject* current = object->BeginEdit(page)) {
        copy->End(e).object = current;
        object = current;
      }
    }
    // Both objects receive the copy before Resolve and AttachToPage, since each of these runs
    // UpdateDot, which asks the two objects for their branches.
    net->AddConnection(copy);
    object->AddConnection(copy);
    copy->Resolve(net);
    copy->AttachToPage(page, 0);
  }
}

void CJunction::RefreshExtent() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !GetDisplayMap().GetItem(DE_JUNCTION).IsVisible()) return;
  CSchRect bounds;
  GetBounds(&bounds);
  if (!bounds.IsEmpty()) device->Invalidate(&bounds, false);
}

// ---- root operations ----

int CJunction::AttachToPage(CSchPage* page, int) {
  UpdateDot();
  return page ? page->AddJunction(this) : 0;
}

int CJunction::DetachFromPage(CSchPage* page, int) {
  // When both ends hold one object, this call is skipped and the next one updates it, so it is
  // told once.
  if (m_end0.object && m_end0.object != m_end1.object) m_end0.object->UpdateConnections(this, 0, page);
  if (m_end1.object) m_end1.object->UpdateConnections(this, 0, page);
  return page ? page->RemoveJunction(this) : 0;
}

// Returns a blank junction; ends and entries arrive through CopyFrom.
CSchObject* CJunction::Clone() { return new CJunction; }

namespace {
// Whether the dot is to be drawn or erased at all for this clip.
bool DotApplies(int hidden, const CSchPoint& at, const CSchRect* clip) {
  // The clip test looks at the centre point alone, and a null clip means no restriction.
  if (hidden) return false;
  if (clip && !CBox::Contains(*clip, at)) return false;
  return GetDisplayMap().GetItem(DE_JUNCTION).IsVisible() != 0;
}
constexpr int kDotSize = 2;
}  // namespace

int CJunction::Draw(const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !DotApplies(m_dotHidden, m_position, clip)) return 0;
  const CDisplayAttrs& attrs = GetDisplayMap().GetItem(DE_JUNCTION).m_attrs;
  // Mode and line colour belong to the shared output device, so the previous values are kept and
  // restored after the dot is drawn.
  const int mode = device->SetDrawMode(DRAWMODE_COPY);
  const COLORREF line = device->SetLineColor(attrs.m_lineColor);
  const COLORREF fill = attrs.m_lineColor;
  device->FillCircle(m_position, kDotSize, &fill);
  device->SetLineColor(line);
  device->SetDrawMode(mode);
  return 0;
}

// Works from the present flag and position, so a visible dot must be erased before either is
// changed.
int CJunction::Erase(const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !DotApplies(m_dotHidden, m_position, clip)) return 0;
  device->EraseFilledCircle(m_position, kDotSize);
  return 0;
}

// At (10, 20) a shown dot covers (8, 18) to (12, 22).
void CJunction::GetBounds(CSchRect* out) {
  if (m_dotHidden)
    *out = CSchRect();
  else
    *out = CSchRect(m_position.x - kDotSize, m_position.y - kDotSize, m_position.x + kDotSize,
                    m_position.y + kDotSize);
}

// Fills the ends with names and ids as written; pin and signal stay -1 until they are resolved.
// Returns the line following the record, already fetched, for the caller to go on with, or null
// after a malformed line.
char* CJunction::Read(CManagedFile* file, char* line, int size, int* error) {
  int x = 0;
  int y = 0;
  if (std::sscanf(line, "%*s %d %d", &x, &y) < 2) {
    if (error) *error = 2818;
    Report(2818, std::string("line:\n\t") + line);
    return nullptr;
  }
  m_position = CSchPoint(x, y);
  char* current = NextRecordLine(file, line, size);
  int ends = 0;
  for (; ends < 2 && StartsEndLines(current); ++ends) {
    CJunctionEnd& end = End(ends);
    end.ResetEntries();
    char kind[101] = "";
    char idText[101] = "";
    char third[101] = "";
    const int fields = std::sscanf(current, "%*s %100s %100s %100s", kind, idText, third);
    if (fields < 2) {
      if (error) *error = 2818;
      Report(2818, std::string("line:\n\t") + current);
      return nullptr;
    }
    end.kind = kind[0];
    // Kind n carries a name in the id field, so no number is converted, and the text is stored as
    // the pin name further down.
    end.id = end.kind == 'n' ? static_cast<unsigned long>(-1) : std::strtoul(idText, nullptr, 10);
    const char* pinName = fields >= 3 ? third : nullptr;
    switch (end.kind) {
      case 'P':
      case 'S':
      case 'b': {
        const bool named = end.kind == 'P';
        // One entry exists even if no signal line follows. The first signal line fills this entry
        // and later ones append their own, so three signal lines give three entries.
        PinSignal* first = end.Append(-1, -1);
        if (named) first->SetPinName(pinName);
        bool firstSignal = true;
        for (current = NextRecordLine(file, line, size); IsSignalLine(current);
             current = NextRecordLine(file, line, size)) {
          char signal[101] = "";
          if (std::sscanf(current, "%100s", signal) < 1) {
            if (error) *error = 2818;
            Report(2818, std::string("line:\n\t") + current);
            return nullptr;
          }
          if (firstSignal) {
            first->SetSignalName(signal);
            firstSignal = false;
            continue;
          }
          PinSignal* pair = end.Append(-1, -1);
          if (named) pair->SetPinName(pinName);
          pair->SetSignalName(signal);
        }
        break;
      }
      case 'i':
      case 'p':
        end.Append(-1, -1)->SetPinName(pinName);
        current = NextRecordLine(file, line, size);
        break;
      case 'n':
        end.Append(-1, -1)->SetPinName(idText);
        current = NextRecordLine(file, line, size);
        break;
      case 's':
      case 'w':
        end.Append(-1, -1);
        current = NextRecordLine(file, line, size);
        break;
      default: {
        if (error) *error = 2818;
        Report(2818, std::string("junction specification, line = ") + current + "\n");
        return nullptr;
      }
    }
  }
  // Unlike a malformed line, a missing end does not return null: the error is set, but the caller
  // still gets the current line. Freeing the array makes HasEntries false for end 0, which sets it
  // apart from an end with no entries.
  if (ends < 2) {
    m_end0.FreeEntries();
    Report(2806, current);
    if (error) *error = 2806;
  }
  return current;
}

// End 0 is written before end 1 because Read assigns the groups in that order. An end without
// object writes nothing, and the first nonzero code stops the writing.
int CJunction::Write(CManagedFile* file) {
  int code = file->Printf("j %d %d%s", m_position.x, m_position.y, "\n");
  for (int e = 0; e < 2 && !code; ++e)
    if (CSchObject* o = End(e).object) code = o->WriteConnections(file, &End(e));
  return code;
}

int CJunction::RelinkToEditCopies(CSchPage* page) {
  if (!page) return 1;
  CSchObject* const former[2] = {m_end0.object, m_end1.object};
  bool restarted = false;
  for (int e = 0; e < 2; ++e) {
    CJunctionEnd& end = End(e);
    CSchObject* object = end.object;
    if (!object) continue;
    const int stamp = object->GetEditStamp();
    // With page level 3, objects stamped 3, 0 or below are followed to their link; one stamped 2
    // stays as it is.
    if (!(stamp == page->GetEditLevel() || stamp < 1) || !object->HasLink()) continue;
    CNetObject* net = dynamic_cast<CNetObject*>(object->GetOwnerNet());
    if (!net) {
      end.object = object->GetLink();
      continue;
    }
    CSchObject* other = End(1 - e).object;
    // For end 1 this already sees the replacement made at end 0. The id is 0 when both ends name
    // the same id or the other end is empty.
    const unsigned long avoid = SameId(m_end0.object, m_end1.object) ? 0 : (other ? other->GetId() : 0);
    if (CNetObject* holder = net->FindLinkedHolding(this, avoid)) {
      end.object = holder;
    } else if (e == 1 && !restarted) {
      // No holder was found for end 1, so both ends are restored and the loop starts over, with -1
      // raised to 0 by ++e. The flag permits this once; without it the loop could run forever. On
      // the second pass end 1 falls back to the plain link.
      m_end0.object = former[0];
      m_end1.object = former[1];
      restarted = true;
      e = -1;
    } else {
      end.object = object->GetLink();
    }
  }
  return 0;
}

// Adds nothing: a junction enters the page's list through AttachToPage.
void* CJunction::AddToPageList(CSchPage*) { return nullptr; }

int CJunction::CanCommit(CSchPage* page) {
  if (!CSchObject::CanCommit(page)) return 0;
  // The qualified call runs just the root check on the end's object, bypassing its override. An
  // override that checked its own junctions through AllPassCheck would otherwise lead back here.
  for (int e = 0; e < 2; ++e)
    if (CSchObject* o = End(e).object)
      if (!o->CSchObject::CanCommit(page)) return 0;
  return 1;
}
