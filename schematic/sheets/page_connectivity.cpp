// How the objects of a page make up its nets: placed objects joining the
// page, touching wires becoming one wire and touching buses one bus (the
// label rules decide which name survives), names already in use on the
// page, and the names that reach beyond it (global ports, interface ports
// and the nets of hidden pins).
//
// Two different nets touch when their bounding boxes meet and an end of a
// segment of one lies on a segment of the other; discarded segments do not
// count. A net of an earlier edit level is never changed: its editable copy
// at the current level is appended to the list and met later in the walk.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/connectivity_report.h"
#include "schematic/sheets/net_box_index.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/port_instance.h"

namespace {

constexpr int kHiddenPinWithoutNet = 2937;  // "Part '%s' has a hidden pin '%s' that is not assigned to any net"

bool IsDiscarded(const CSchObject* o) { return (o->GetFlags() & SCHOBJ_RETIRED) != 0; }

bool NetsTouch(CNetObject* a, CNetObject* b) {
  if (!CBox::Intersect(a->GetBoundingBox(), b->GetBoundingBox(), nullptr)) return false;
  for (CPtrDListNode* i = a->GetSegments()->GetHead(); i; i = i->next) {
    const CConnPoint* s = static_cast<const CConnPoint*>(i->data);
    if (IsDiscarded(s)) continue;
    for (CPtrDListNode* k = b->GetSegments()->GetHead(); k; k = k->next) {
      const CConnPoint* t = static_cast<const CConnPoint*>(k->data);
      if (!IsDiscarded(t) && (s->TouchesEnd(t) || t->TouchesEnd(s))) return true;
    }
  }
  return false;
}

// What the walk of CollectTouching does with one net of the list.
enum class Verdict { kPass, kTake, kNoCopy };

Verdict Examine(CSchPage* page, CPageObjList* list, CNetObject* net, const CSchRect& box, CNetObject* other) {
  if (other == net || !CBox::Intersect(box, other->GetBoundingBox(), nullptr)) return Verdict::kPass;
  if (!list->IsVisible(other, true) || (other->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED))) return Verdict::kPass;
  if (other->GetId() == net->GetId() || !NetsTouch(net, other)) return Verdict::kPass;
  if (IsOfEarlierLevel(other, page)) return other->CurrentCopy(page) ? Verdict::kPass : Verdict::kNoCopy;
  return Verdict::kTake;
}

// The walk over the nets of list the box index answers for box, in list
// order, asking the index again whenever it changed (a copy appended, a box
// grown): the nets it skips are exactly those whose box misses box, which the
// walk of the list passes at once. False when the index could not follow the
// list; *noCopy when an older net had no copy.
bool WalkIndexed(CSchPage* page, CPageObjList* list, CNetBoxIndex* index, CNetObject* net, const CSchRect& box,
                 std::vector<CNetObject*>* out, std::vector<CPtrDListNode*>* nodes, bool* noCopy) {
  CNetBoxIndex::Walk walk(index);
  std::vector<int> near;
  std::uint64_t asked = 0;
  bool ever = false;
  std::size_t next = 0;
  int last = -1;
  for (;;) {
    if (!index->Follow(list)) return false;
    if (!ever || index->GetVersion() != asked) {
      near = index->Near(box);
      asked = index->GetVersion();
      ever = true;
      next = static_cast<std::size_t>(std::upper_bound(near.begin(), near.end(), last) - near.begin());
    }
    if (next == near.size()) return true;
    last = near[next++];
    CNetObject* other = index->NetAt(last);
    if (!other) continue;
    switch (Examine(page, list, net, box, other)) {
      case Verdict::kNoCopy:
        *noCopy = true;
        return true;
      case Verdict::kTake:
        out->push_back(other);
        if (nodes) nodes->push_back(index->NodeAt(last));
        break;
      case Verdict::kPass:
        break;
    }
  }
}

// The nets of list that touch net, in list order, walking the list as it
// grows: a touching net of an earlier level is replaced by its editable
// copy, which the walk meets further on. False when no copy can be had.
// With index (null: the list is walked) only the nets whose box meets net's
// are visited.
bool CollectTouching(CSchPage* page, CPageObjList* list, CNetBoxIndex* index, CNetObject* net,
                     std::vector<CNetObject*>* out, std::vector<CPtrDListNode*>* nodes = nullptr) {
  const CSchRect box = net->GetBoundingBox();
  if (index && index->Follow(list)) {
    bool noCopy = false;
    if (WalkIndexed(page, list, index, net, box, out, nodes, &noCopy)) return !noCopy;
    // The list changed under the walk in a way the index could not follow.
    // The walk starts again over the list: what the first one did (edit
    // copies of older nets) is what the walk of the list does on its way,
    // and the older nets it replaced are passed now, so the same nets are
    // collected in the same order.
    out->clear();
    if (nodes) nodes->clear();
  }
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    // The wire and bus lists hold nets only.
    switch (Examine(page, list, net, box, static_cast<CNetObject*>(n->data))) {
      case Verdict::kNoCopy:
        return false;
      case Verdict::kTake:
        out->push_back(static_cast<CNetObject*>(n->data));
        if (nodes) nodes->push_back(n);
        break;
      case Verdict::kPass:
        break;
    }
  }
  return true;
}

// The bus carries a name of its own on a segment (or has a label segment).
bool ShowsLabel(CNetObject* bus) {
  if (bus->GetLabelSegment()) return true;
  for (CPtrDListNode* n = bus->GetSegments()->GetHead(); n; n = n->next) {
    const CConnPoint* s = static_cast<const CConnPoint*>(n->data);
    if (!IsDiscarded(s) && s->HasLabelAttribute()) return true;
  }
  return false;
}

// Takes object off list, searching from the tail, where the wire just
// placed or moved stands.
void Unlist(CPtrDList* list, const void* object) {
  for (CPtrDListNode* n = list->GetTail(); n; n = n->prev) {
    if (n->data != object) continue;
    CPtrDListCursor cursor{n};
    list->RemoveAt(cursor);
    return;
  }
}

int g_netBoxIndexUse = 1;

// A snapshot (or an object whose checks are skipped) is only listed: it
// has no pins to join. True when that was all.
bool ListedOnly(CPageObjList* list, CSchObject* object, bool listed, bool skipChecks) {
  if (!skipChecks && !(object->GetFlags() & SCHOBJ_SNAPSHOT)) return false;
  if (!listed) list->AddTail(object);
  return true;
}

void AddNameOnce(std::vector<std::string>* names, const char* name) {
  if (!names || !name) return;
  for (const std::string& known : *names)
    if (strcasecmp(known.c_str(), name) == 0) return;
  names->emplace_back(name);
}

bool HasStimulus(CSchObject* port) {
  const char* value = port->GetAttributes() ? GetAttrValueById(port->GetAttributes(), CAttribute::WK_STIMULUS) : nullptr;
  return value && *value;
}

const char* PortLabel(CSchObject* o) {
  CPortInstance* port = dynamic_cast<CPortInstance*>(o);
  return port ? port->GetLabel() : nullptr;
}

}  // namespace

// ---- placed objects joining and leaving the page ----

int CSchPage::InsertPart(CSchObject* part, int, int skipChecks) {
  const bool listed = PtrListHolds(&m_parts, part);
  if (ListedOnly(&m_parts, part, listed, skipChecks != 0)) return 0;
  return AddPart(part, nullptr, listed ? 1 : 0);
}

int CSchPage::InsertPort(CSchObject* port, int) {
  const bool listed = PtrListHolds(&m_ports, port);
  if (ListedOnly(&m_ports, port, listed, false)) return 0;
  return AddPort(port, nullptr, listed ? 1 : 0);
}

int CSchPage::InsertMarker(CSchObject* marker, int) {
  const bool listed = PtrListHolds(&m_markers, marker);
  if (ListedOnly(&m_markers, marker, listed, false)) return 0;
  return AddMarker(marker, nullptr, listed ? 1 : 0);
}

int CSchPage::InsertWire(CSchObject* wire, int) {
  if (PtrListHolds(&m_wires, wire))
    Stamp(wire);
  else
    AddWire(wire);
  return 0;
}

int CSchPage::RemoveObject(CSchObject* object, int) {
  if (RemovePart(object) == 0) return 0;
  if (RemoveViewpoint(object) == 0) return 0;
  return RemoveTitleBlock(object);
}

int CSchPage::ConnectObject(CSchObject* object, CPtrDList* list, int flag) {
  bool joined = ConnectWithList(object, &m_parts);
  for (CPageObjList* others : {&m_ports, &m_viewpoints, &m_markers})
    if (ConnectWithList(object, others)) joined = true;
  if (OfferToNets(object, list)) joined = true;
  if (!flag) object->AddToPageList(this);
  return joined ? 1 : 0;
}

void CSchPage::TransferJunctions(CSchObject* from, CSchObject* to, int n) {
  if (n == 1 && from->Disconnect(this, 0)) return;
  CPtrDList* list = from->GetConnectionList();
  if (!list) return;
  // The first version takes every end; a later one takes back only the
  // junctions it keeps, never one of another version that shares from's id
  // once the first took it (a junction of that version with itself).
  CPtrDList* kept = n > 1 ? to->GetConnectionList() : nullptr;
  for (CPtrDListNode* node = list->GetHead(); node; node = node->next) {
    if (kept && !PtrListHolds(kept, node->data)) continue;
    static_cast<CJunction*>(node->data)->ReplaceEnd(from, to, false);
  }
}

// ---- merges ----

CNetObject* CSchPage::MergeTouchingNets(CNetObject* net, CPtrDList* undo) {
  if (!net) return nullptr;
  CNetObject* merged = dynamic_cast<CBusSeg*>(net) ? MergeBuses(net, undo) : MergeWires(net, undo);
  // A merge moves segments between nets in place, which the lists' lengths
  // and ends need not show: the search grid is built again.
  if (merged) ContentsChanged();
  return merged;
}

int CSchPage::SetNetBoxIndexUse(int on) {
  const int previous = g_netBoxIndexUse;
  g_netBoxIndexUse = on ? 1 : 0;
  return previous;
}

CNetBoxIndex* CSchPage::NetBoxesOf(CPageObjList* list) {
  if (!g_netBoxIndexUse) return nullptr;
  CNetBoxIndex*& index = list == &m_wires ? m_wireBoxes : m_busBoxes;
  if (!index) index = new CNetBoxIndex;
  return index;
}

void CSchPage::UnlistNet(CPageObjList* list, CNetObject* net, bool fromTail) {
  CNetBoxIndex* index = list == &m_wires ? m_wireBoxes : m_busBoxes;
  CPtrDListNode* node = nullptr;
  if (index && g_netBoxIndexUse && index->Follow(list)) node = index->NodeOf(net);
  if (index) index->Forget(net);
  if (node) {
    CPtrDListCursor cursor{node};
    list->RemoveAt(cursor);
  } else if (fromTail) {
    Unlist(list, net);
  } else {
    PtrListRemove(list, net);
  }
}

CNetObject* CSchPage::MergeWires(CNetObject* wire, CPtrDList* edits) {
  if (!wire) return nullptr;
  std::vector<CNetObject*> wires;
  std::vector<CPtrDListNode*> nodes;  // of the touching wires in the wire list
  if (!CollectTouching(this, &m_wires, NetBoxesOf(&m_wires), wire, &wires, &nodes) || wires.empty()) return nullptr;
  // The given wire comes last, so that a wire moved onto another gives up
  // its label to the one that was there.
  wires.push_back(wire);
  CNetObject* first = wires.front();
  CPtrDList nets, distinct, conflicts;
  for (CNetObject* w : wires) {
    nets.AddTail(w);
    w->CollectAttributeConflicts(&distinct, &conflicts);
  }
  first->MergeLabels(&nets, &conflicts, this, m_schematic, &distinct);
  for (std::size_t i = 1; i + 1 < wires.size(); ++i) wires[i]->ClearAttributes();
  // Each other wire pours its segments and junctions into the first, leaves
  // the page flagged discarded and is kept for undo.
  CPtrDList merged;
  for (std::size_t i = 1; i < wires.size(); ++i) {
    first->Merge(this, wires[i], &merged);
    if (i < nodes.size()) {
      if (m_wireBoxes) m_wireBoxes->Forget(wires[i]);
      CPtrDListCursor cursor{nodes[i]};
      m_wires.RemoveAt(cursor);
    } else {
      UnlistNet(&m_wires, wires[i], true);
    }
    wires[i]->AddFlags(SCHOBJ_RETIRED);
    // The versions a wire taken in stood for come back when the survivor
    // is undone.
    if (CPtrDList* links = wires[i]->GetLinked())
      for (CPtrDListNode* n = links->GetHead(); n; n = n->next) first->SetLink(static_cast<CSchObject*>(n->data));
    merged.AddTail(wires[i]);
  }
  KeepMerged(&merged, edits);
  // The segments that came with the others show the merged name.
  if (CAttribute* label = FindAttrById(first->GetAttributes(), CAttribute::WK_LABEL, 0)) {
    CAttribute shown(*label);
    first->ApplyLabelAttribute(&shown, false);
  }
  return first;
}

CNetObject* CSchPage::MergeBuses(CNetObject* bus, CPtrDList* edits) {
  if (!bus) return nullptr;
  std::vector<CNetObject*> touching;
  if (!CollectTouching(this, &m_buses, NetBoxesOf(&m_buses), bus, &touching)) return nullptr;
  if (touching.empty()) return nullptr;
  // Unlabelled buses go first: they are merged into the labelled ones.
  std::vector<CNetObject*> buses{bus};
  for (CNetObject* other : touching) {
    if (ShowsLabel(other))
      buses.push_back(other);
    else
      buses.insert(buses.begin(), other);
  }
  CPtrDList merged;
  for (std::size_t i = 0; i < buses.size(); ++i) {
    for (std::size_t k = i + 1; k < buses.size(); ++k) {
      if (IsDiscarded(buses[i]) || IsDiscarded(buses[k])) continue;
      CNetObject* made = buses[i]->MeetBus(buses[k], nullptr, this, &merged);
      if (made && std::find(buses.begin(), buses.end(), made) == buses.end()) buses.push_back(made);
    }
  }
  KeepMerged(&merged, edits);
  CNetObject* survivor = IsDiscarded(bus) ? nullptr : bus;
  for (std::size_t i = 0; !survivor && i < buses.size(); ++i)
    if (!IsDiscarded(buses[i])) survivor = buses[i];
  SetModified(1);
  return survivor != bus ? survivor : nullptr;
}

void CSchPage::KeepMerged(CPtrDList* merged, CPtrDList* edits) {
  for (CPtrDListNode* n = merged->GetHead(); n; n = n->next) {
    if (edits)
      edits->AddTail(n->data);
    else
      AddEditCopy(static_cast<CSchObject*>(n->data));
  }
  merged->RemoveAll();
}

// ---- names ----

bool CSchPage::IsNameUsed(CSchObject* object, const char* name) {
  if (!name || !*name) return false;
  for (CPageObjList* list : {&m_ports, &m_buses, &m_wires}) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      if (!list->IsVisible(o, true) || IsDiscarded(o) || (object && o->GetId() == object->GetId())) continue;
      int found = 0;
      const char* carried = o->GetPinName(-1, &found);
      if (carried && *carried && FindSignalInName(carried, name) != -1) return true;
    }
  }
  return false;
}

int CSchPage::CollectPortNames(std::vector<std::string>* globals, CPtrDList* interfacePorts,
                               std::vector<std::string>* hierNames, int includeUnnamed) {
  for (CPtrDListNode* n = m_ports.GetHead(); n; n = n->next) {
    CSchObject* port = static_cast<CSchObject*>(n->data);
    if (!m_ports.IsVisible(port, true) || IsDiscarded(port)) continue;
    CSymbol* symbol = port->GetSymbol();
    const char type = symbol ? symbol->GetType() : 0;
    const char* name = PortLabel(port);
    const bool named = name && *name;
    if (!named && !(includeUnnamed && interfacePorts && type == 'h')) continue;
    if (type == 'h' && interfacePorts) {
      CPtrDListNode* listed = nullptr;
      for (CPtrDListNode* k = named ? interfacePorts->GetHead() : nullptr; k && !listed; k = k->next) {
        const char* other = PortLabel(static_cast<CSchObject*>(k->data));
        if (other && strcasecmp(other, name) == 0) listed = k;
      }
      if (!listed) {
        interfacePorts->AddTail(port->Clone());
      } else if (HasStimulus(port) && !HasStimulus(static_cast<CSchObject*>(listed->data))) {
        delete static_cast<CSchObject*>(listed->data);
        listed->data = port->Clone();
      }
    } else if (type == 'h') {
      AddNameOnce(hierNames, name);
    } else if (type == 'g') {
      AddNameOnce(globals, name);
    }
  }
  if (!globals) return 0;
  int result = 0;
  for (CPtrDListNode* n = m_parts.GetHead(); n; n = n->next) {
    CSchObject* part = static_cast<CSchObject*>(n->data);
    CSymbol* symbol = part->GetSymbol();
    if (!m_parts.IsVisible(part, true) || IsDiscarded(part) || !symbol || symbol->GetType() != 'p') continue;
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
      const char* pin = symbol->GetPinLabel(i);
      if (!pin || !*pin) continue;
      const std::string key = std::string("ipin(") + pin + ")";
      CAttribute* net = part->GetAttributes() ? FindAttrByName(part->GetAttributes(), key.c_str(), 0) : nullptr;
      if (!net) continue;
      if (net->GetValue() && *net->GetValue()) {
        AddNameOnce(globals, net->GetValue());
        continue;
      }
      const char* refdes = GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES);
      ReportOnPage(kHiddenPinWithoutNet, FormatFinding(kHiddenPinWithoutNet, refdes ? refdes : "", pin),
                   *part->GetPosition(), 0);
      result = kHiddenPinWithoutNet;
    }
  }
  return result;
}

// ---- reports ----

std::string FormatFinding(int code, const char* first, const char* second) {
  char format[512] = "";
  LoadString(nullptr, static_cast<unsigned>(code), format, sizeof format);
  if (std::strstr(format, "%s")) {
    char text[1024] = "";
    std::snprintf(text, sizeof text, format, first ? first : "", second ? second : "");
    return text;
  }
  std::string text = format;
  if (first && *first) {
    if (!text.empty() && text.back() != ' ') text += ' ';
    text += first;
  }
  return text;
}

void ReportFinding(int code, const std::string& text, CSchematic* design, int page, const CSchPoint& at,
                   int warning) {
  CDiagReporter* reporter = CSymbolInstance::GetReporter();
  if (!reporter) return;
  const std::string file = design ? design->GetPathName().GetFullPath().c_str() : "";
  // The top-level design's record, else the reporter's own client.
  CMessageViewerClient* client = design ? design->Top()->diagRecord : nullptr;
  reporter->Report(static_cast<UINT>(code), text.c_str(), file.c_str(), page, at.x, at.y, at.x, at.y, client,
                   warning, nullptr);
}

void CSchPage::ReportOnPage(int code, const std::string& text, const CSchPoint& at, int warning) {
  ReportFinding(code, text, m_schematic, GetPageNumber(), at, warning);
}
