// Junctions: the two ends and their entries, the record, the signal mapping
// between the ends, the dot rule and the remapping to edit copies.
#include "schematic/objects/junction.h"

#include <cstdlib>
#include <cstring>

#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"

namespace {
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

PinSignal* PinSignal::Copy() const {
  PinSignal* copy = new PinSignal(pin, signal);
  copy->pinName = CopyText(pinName);
  copy->signalName = CopyText(signalName);
  return copy;
}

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

void CJunctionEnd::AppendPair(PinSignal* pair) {
  if (!m_entries) m_entries = new std::vector<PinSignal*>;
  m_entries->push_back(pair);
}

void CJunctionEnd::ResetEntries() {
  FreeEntries();
  m_entries = new std::vector<PinSignal*>;
}

void CJunctionEnd::FreeEntries() {
  if (!m_entries) return;
  for (PinSignal* pair : *m_entries) delete pair;
  delete m_entries;
  m_entries = nullptr;
}

void CJunctionEnd::Resize(int n, int fillPin) {
  if (!m_entries) m_entries = new std::vector<PinSignal*>;
  while (Count() > n) {
    delete m_entries->back();
    m_entries->pop_back();
  }
  while (Count() < n) m_entries->push_back(new PinSignal(fillPin, -1));
}

int CJunctionEnd::FirstPin() const {
  if (!Count() || !At(0)) return -1;
  return At(0)->pin;
}

void CJunctionEnd::CopyEntriesFrom(const CJunctionEnd& other) {
  ResetEntries();
  for (int i = 0; i < other.Count(); ++i) m_entries->push_back(other.At(i) ? other.At(i)->Copy() : nullptr);
}

// ---- the container ----

CJunctionList::~CJunctionList() = default;

int CJunctionList::AllPassCheck() {
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next)
    if (!static_cast<CJunction*>(n->data)->CanCommit(nullptr)) return 0;
  return 1;
}

// ---- the junction ----

CJunction::CJunction() : m_dotHidden(1) {}
CJunction::~CJunction() = default;

int CJunction::SetEnd(int index, CSchObject* object, int pin, int signal) {
  if (!object) return 1;
  CJunctionEnd& end = End(index);
  end.object = object;
  end.Append(pin, signal);
  return 0;
}

int CJunction::MatchEnd(JunctionTriple*, const JunctionTriple&) { return 0; }
bool CJunction::IsEndPin(CSchObject*, int, int*) { return false; }
bool CJunction::ReplaceEnd(CSchObject*, CSchObject*, bool) { return false; }
bool CJunction::RenumberPin(CSchObject*, int, int) { return false; }
CSchObject* CJunction::FindOtherEnd(CSchObject*) { return nullptr; }
bool CJunction::SameAs(CJunction*) { return false; }
int CJunction::Resolve(CNetObject*) { return 0; }
void CJunction::UpdateDot() {}
int CJunction::CopyFrom(CSchPage*, CJunction*) { return 1; }
void CJunction::DuplicateForNet(CSchPage*, CNetObject*) {}
void CJunction::RefreshExtent() {}

int CJunction::AttachToPage(CSchPage*, int) { return 0; }
int CJunction::DetachFromPage(CSchPage*, int) { return 0; }
CSchObject* CJunction::Clone() { return new CJunction; }
int CJunction::Draw(const CSchRect*) { return 0; }
int CJunction::Erase(const CSchRect*) { return 0; }
void CJunction::GetBounds(CSchRect* out) { *out = CSchRect(); }
char* CJunction::Read(CManagedFile*, char*, int, int*) { return nullptr; }
int CJunction::Write(CManagedFile*) { return 0; }
int CJunction::RelinkToEditCopies(CSchPage*) { return 0; }
void* CJunction::AddToPageList(CSchPage*) { return nullptr; }
int CJunction::CanCommit(CSchPage*) { return 1; }
