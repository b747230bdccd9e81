// The page's multi-level undo history. Every object carries the level at
// which it was made and a link to the version it replaces; an edit makes new
// versions instead of changing objects in place, so undo and redo only move
// the page's level and swap which version is visible and connected.
#include "schematic/sheets/edit_levels.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_hit_index.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/selection.h"
#include "schematic/sheets/wire.h"

namespace {

bool InList(const CPtrDList* list, const void* object) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    if (n->data == object) return true;
  return false;
}

int TakeOut(CPtrDList* list, void* object) {
  CPtrDListNode* node = nullptr;
  if (!list->Find(object, node)) return 0;
  CPtrDListCursor c{node};
  list->RemoveAt(c);
  return 1;
}

void* TakeTail(CPtrDList* list) {
  CPtrDListNode* tail = list->GetTail();
  if (!tail) return nullptr;
  void* data = tail->data;
  CPtrDListCursor c{tail};
  list->RemoveAt(c);
  return data;
}

// The companion whose stamp follows the object's: the net owning a segment.
CSchObject* CompanionOf(CSchObject* object) { return object->GetOwnerNet(); }

// The design whose modification state the page's edits touch.
CSchematic* TouchedDesign(CSchematic* s) {
  if (!s) return nullptr;
  CSchematic* parent = s->GetParent();
  return parent ? parent : s;
}

}  // namespace

// ---- the edit scope ----

CPageEditScope::CPageEditScope(CSchPage* page) : m_page(page) {
  if (!m_page) return;
  m_page->m_openScopes.push_back(this);
  ++m_page->m_editDepth;
  m_page->m_editOpen = 1;
}

CPageEditScope::~CPageEditScope() { Close(); }

void CPageEditScope::BeginLevel() {
  if (!m_page || (m_state & CLOSED)) return;
  if (m_page->m_editOpen && !m_page->m_levelStarted) m_page->StartEditLevel();
}

void CPageEditScope::Close() {
  if (!m_page || (m_state & CLOSED)) return;
  m_state |= CLOSED;
  std::erase(m_page->m_openScopes, this);
  // A scope opened inside another (a command calling a command) leaves the
  // decision to the outermost one: closing it must not end the open edit.
  if (m_page->m_editDepth > 1) {
    --m_page->m_editDepth;
    return;
  }
  m_page->m_editDepth = 0;
  // The edit copies changed in place while the edit was open.
  m_page->ContentsChanged();
  if (m_state & ACCEPTED) {
    if (m_page->m_levelStarted) m_page->ReleaseWorkSet();
    m_page->m_junctionsAtLevelStart.clear();
    m_page->m_levelStarted = 0;
    m_page->m_editOpen = 0;
  } else {
    m_page->CancelEdit();
  }
}

// ---- levels and the work set ----

void CSchPage::StartEditLevel() {
  DiscardRedo();
  NextLevel();
  m_levelStarted = 1;
  // A junction on the page or kept for undo was made at an earlier level
  // and is never destroyed while the edit is open, so these stay valid
  // until the edit ends.
  m_junctionsAtLevelStart.clear();
  for (CPageObjList* list : {&m_junctions, &m_removedJunctions})
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      auto* j = static_cast<CJunction*>(n->data);
      m_junctionsAtLevelStart.push_back({j, {j->End(0).object, j->End(1).object}});
    }
}

void CSchPage::NextLevel() {
  ++m_level;
  if (m_maxLevel < m_level) m_maxLevel = m_level;
}

int CSchPage::RemoveFromWorkSet(CSchObject* object) { return TakeOut(&m_workSet, object); }

CSchObject* CSchPage::GetEditCopy(CSchObject* object) {
  if (!object || m_joiningShownVersions) return nullptr;
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
    CSchObject* c = static_cast<CSchObject*>(n->data);
    // A variant copy stands for the object's removal, not for an edit of it.
    if (c->GetFlags() & (SCHOBJ_COPY_DISCARDED | SCHOBJ_SNAPSHOT)) continue;
    // A version stamped at an earlier level is history, whatever list
    // still holds it: changing it would change what undo brings back.
    if (IsOfEarlierLevel(c, this)) continue;
    if (object->GetId() ? c->GetId() == object->GetId() : c->GetLink() == object) return c;
  }
  if (m_editOpen && !m_levelStarted) StartEditLevel();
  CSchObject* copy = object->NewEditCopy(this);
  if (copy) m_workSet.AddTail(copy);
  return copy;
}

CSchObject* CSchPage::GetSnapshot(CSchObject* object) {
  if (!object) return nullptr;
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
    CSchObject* c = static_cast<CSchObject*>(n->data);
    if ((c->GetFlags() & SCHOBJ_SNAPSHOT) && c->GetId() == object->GetId()) return c;
  }
  CSchObject* snap = object->NewSnapshot(1);
  if (!snap) return nullptr;
  m_workSet.AddTail(snap);
  snap->AddToPageList(this);
  SetCurrentLevel(snap);
  snap->SetLink(object);
  return snap;
}

int CSchPage::TransferConnections(CSchObject* old, CSchObject* replacement, int mode) {
  int result = 0;
  if (mode == 1 && old) result = old->Disconnect(this, 0);
  if (result == 0 && old && replacement) old->TakeOverConnections(this, replacement);
  return result;
}

// A part dropped from the history first gives back the occurrence records
// the page keeps for it.
static void PruneBeforeDestroy(CSchPage* page, CSchObject* object) {
  if (auto* part = dynamic_cast<CPartInstance*>(object)) part->PruneOccurrenceAttributes(page);
}

// Takes object off every list of the page before it is destroyed, so that
// no list keeps a pointer to it whatever its own withdraw operation did.
static void UnlinkFromPage(CSchPage* page, CSchObject* object) {
  for (CPtrDList* list :
       {static_cast<CPtrDList*>(page->GetJunctionList()), static_cast<CPtrDList*>(page->GetPartList()),
        static_cast<CPtrDList*>(page->GetPortList()), static_cast<CPtrDList*>(page->GetWireList()),
        static_cast<CPtrDList*>(page->GetGraphicList()), static_cast<CPtrDList*>(page->GetBusList()),
        static_cast<CPtrDList*>(page->GetViewpointList()), static_cast<CPtrDList*>(page->GetTitleBlockList()),
        static_cast<CPtrDList*>(page->GetMarkerList()), static_cast<CPtrDList*>(page->GetRemovedList()),
        page->GetEditCopyList()})
    while (TakeOut(list, object)) {
    }
}

// A retired edit copy stood in for the versions it replaced in the
// junctions they keep for undo; before it is destroyed those junctions name
// the kept versions again, so that an undo finds them as they were. A
// version on the going list is destroyed with the copy and gets nothing.
static void GiveJunctionsBackToKeptVersions(CSchObject* retired, const CPtrDList* going = nullptr) {
  std::vector<CSchObject*> kept;
  if (CSchObject* link = retired->GetLink()) kept.push_back(link);
  if (auto* net = dynamic_cast<CNetObject*>(retired); net && net->GetLinked())
    for (CPtrDListNode* n = net->GetLinked()->GetHead(); n; n = n->next)
      kept.push_back(static_cast<CSchObject*>(n->data));
  for (CSchObject* version : kept) {
    if (version == retired || (going && InList(going, version)) || !version->GetConnectionList()) continue;
    for (CPtrDListNode* n = version->GetConnectionList()->GetHead(); n; n = n->next) {
      auto* j = static_cast<CJunction*>(n->data);
      for (int e = 0; e < 2; ++e)
        if (j->End(e).object == retired) j->End(e).object = version;
    }
  }
}

int CSchPage::ReleaseWorkSet() {
  ContentsChanged();
  if (const int keep = LevelKeepingRetiredVersions()) DiscardLevelsAbove(keep);
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
    CSchObject* o = static_cast<CSchObject*>(n->data);
    if (o->GetFlags() & SCHOBJ_RETIRED) GiveJunctionsBackToKeptVersions(o);
  }
  std::unordered_set<const void*> destroyed;
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next)
    if (static_cast<CSchObject*>(n->data)->GetFlags() & SCHOBJ_RETIRED) destroyed.insert(n->data);
  // An end an earlier release of a level recorded can name a version that
  // a later change of that level (a join outside an edit) took off the
  // page: it is destroyed here, and a redo would set the end to it again.
  // Its junction names a kept version again (above), and the change goes.
  std::erase_if(m_junctionEndChanges, [&destroyed](const JunctionEndChange& c) {
    return destroyed.count(c.before) || destroyed.count(c.after);
  });
  if (m_levelStarted) {
    // The ends of the junctions made before the level that the edit
    // changed, for undo and redo to set back and again; none names an
    // object destroyed here.
    std::vector<JunctionEndChange> made;
    for (const KeptJunctionEnds& kept : m_junctionsAtLevelStart)
      for (int e = 0; e < 2; ++e) {
        CSchObject* now = kept.junction->End(e).object;
        if (now != kept.ends[e] && !destroyed.count(now) && !destroyed.count(kept.ends[e]))
          made.push_back({m_level, kept.junction, e, kept.ends[e], now});
      }
    // A work set released twice in one level records each end once.
    const int level = m_level;
    const bool again = std::any_of(m_junctionEndChanges.begin(), m_junctionEndChanges.end(),
                                   [level](const JunctionEndChange& x) { return x.level == level; });
    for (const JunctionEndChange& c : made) {
      if (!again) {
        m_junctionEndChanges.push_back(c);
        continue;
      }
      auto same = std::find_if(m_junctionEndChanges.begin(), m_junctionEndChanges.end(), [&c](const JunctionEndChange& x) {
        return x.level == c.level && x.junction == c.junction && x.end == c.end;
      });
      if (same != m_junctionEndChanges.end())
        same->after = c.after;
      else
        m_junctionEndChanges.push_back(c);
    }
  }
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
    CSchObject* o = static_cast<CSchObject*>(n->data);
    if (!(o->GetFlags() & SCHOBJ_RETIRED)) continue;
    auto* net = dynamic_cast<CNetObject*>(CompanionOf(o));
    if (!net || static_cast<CSchObject*>(net) == o) continue;
    TakeOut(net->GetSegments(), o);
    // The net may go before the segment in the loop below.
    if (auto* s = dynamic_cast<CConnPoint*>(o)) s->SetNet(nullptr);
  }
  while (CSchObject* o = static_cast<CSchObject*>(TakeTail(&m_workSet))) {
    if (!(o->GetFlags() & SCHOBJ_RETIRED)) continue;
    UnlinkFromPage(this, o);
    delete o;
  }
  return 0;
}

void CSchPage::CancelEdit() {
  ContentsChanged();
  if (m_levelStarted) {
    for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      if (o->GetFlags() & SCHOBJ_COPY_DISCARDED) continue;
      o->DiscardEditCopy(this);
    }
    // The versions the edit replaced become visible again even where an
    // object's own withdraw has nothing to give back.
    for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      CSchObject* previous = o->GetLink();
      if (previous && !InList(&m_workSet, previous)) previous->ClearFlags(SCHOBJ_SUPERSEDED);
    }
    // A join inside the edit can have taken a junction off a copy, which
    // then has nothing to give back for it: the junctions the replaced
    // versions keep stop naming the copies before these are destroyed.
    for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next)
      GiveJunctionsBackToKeptVersions(static_cast<CSchObject*>(n->data), &m_workSet);
    // A join of two copies gives both halves of a junction between them to
    // the survivor, which can give them back to one version only: every
    // junction that was there before the edit names again the objects it
    // named then.
    std::unordered_set<const void*> going;
    for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) going.insert(n->data);
    for (const KeptJunctionEnds& kept : m_junctionsAtLevelStart)
      for (int e = 0; e < 2; ++e) {
        CSchObject*& now = kept.junction->End(e).object;
        if (now != kept.ends[e] && going.count(now) && !going.count(kept.ends[e])) now = kept.ends[e];
      }
    m_junctionsAtLevelStart.clear();
    // A net destroys the segments it owns: the segments the work set holds
    // are let go by their nets first, so that each object is destroyed
    // once, by this loop, and none is read after it was.
    for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
      auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
      CNetObject* net = s ? s->GetNet() : nullptr;
      if (!net || !InList(&m_workSet, net)) continue;
      TakeOut(net->GetSegments(), s);
      s->SetNet(nullptr);
    }
    while (CSchObject* o = static_cast<CSchObject*>(TakeTail(&m_workSet))) {
      UnlinkFromPage(this, o);
      delete o;
    }
    if (m_level > 1) --m_level;
    DiscardRedo();
  }
  m_levelStarted = 0;
  m_editOpen = 0;
  m_editDepth = 0;
}

int CSchPage::Reconnect(int reconnect) {
  std::vector<SchConnectionPoint> points;
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
    CSchObject* q = static_cast<CSchObject*>(n->data);
    if (q->GetFlags() & SCHOBJ_RETIRED) continue;
    // An object of a level above the page's is undone (a change without a
    // level of its own can have left it in the work set): its junctions
    // stay off the page, or one would outlive it once that level is
    // discarded, and nothing is joined to it. A variant copy stands for a
    // removal: it meets nothing.
    const bool shown = q->GetEditStamp() <= m_level;
    if (shown && !(q->GetFlags() & (SCHOBJ_SUPERSEDED | SCHOBJ_SNAPSHOT))) q->CollectConnectionPoints(&points);
    if (reconnect && shown) q->Reconnect(this);
    CSchObject* companion = CompanionOf(q);
    if (!companion || companion == q) {
      if (CSchObject* previous = q->GetLink()) previous->Invalidate();
      q->Invalidate();
    }
  }
  // What the shown versions' kept junctions do not tie where they meet
  // others is joined now, each point once; then the nets met check their
  // junctions (dots), once each. This changes the shown versions in place,
  // which is done only when no level above can be redone: those levels
  // were made from the versions as they stand and replay them so, and one
  // that hides one end of a junction made now would leave the other end,
  // still shown, holding it.
  if (m_level < m_maxLevel) return 0;
  m_joiningShownVersions = true;
  // The objects at each point come from a grid of the page's boxes, built
  // once for the pass: an undo or redo of a large edit visits thousands of
  // points, and a walk of every list at each would take seconds. The joins
  // only add junctions and split segments inside their nets, which leaves
  // every box as it was.
  CPageHitIndex index;
  if (!points.empty()) index.Build(this, m_contentsGeneration, 0);
  std::set<std::pair<int, int>> visited;
  std::vector<CNetObject*> nets;
  for (const SchConnectionPoint& point : points) {
    if (visited.insert({point.at.x, point.at.y}).second) JoinAtConnectionPoint(point.at, &index);
    auto* net = dynamic_cast<CNetObject*>(point.object);
    if (net && std::find(nets.begin(), nets.end(), net) == nets.end()) nets.push_back(net);
  }
  for (CNetObject* net : nets)
    if (!(net->GetFlags() & SCHOBJ_RETIRED) && !IsOfEarlierLevel(net, this)) net->CleanJunctions(this);
  m_joiningShownVersions = false;
  return 0;
}

namespace {

// The pins of part join other: a part's coinciding pins, or a net lying on
// them (the join a placed part makes, without the merges that may follow a
// split). True when a junction was made.
bool ConnectWith(CSchPage* page, CPartBase* part, CSchObject* other) {
  if (auto* them = dynamic_cast<CPartBase*>(other)) return part->ConnectPinsTo(them, page) != 0;
  auto* net = dynamic_cast<CNetObject*>(other);
  if (!net) return false;
  const int joined = dynamic_cast<CBusSeg*>(net) ? part->ConnectBusSegment(net, page, nullptr)
                                                 : part->ConnectNetSegment(net, page, nullptr);
  return (joined & 1) != 0;
}

}  // namespace

void CSchPage::JoinAtConnectionPoint(const CSchPoint& at, CPageHitIndex* index) {
  // A version of an earlier level stays as that level left it: the others
  // at the point join among themselves.
  std::vector<CSchObject*> meeting;
  for (CSchObject* o : ObjectsMeetingAt(at, index))
    if (!IsOfEarlierLevel(o, this) && !(o->GetFlags() & SCHOBJ_RETIRED)) meeting.push_back(o);
  // As placing joins them: a marker's pin joins parts, ports and nets, and
  // never another marker or a viewpoint.
  auto isMarker = [&](CSchObject* o) { return PtrListHolds(&m_markers, o); };
  auto mayJoin = [&](CSchObject* a, CSchObject* b) {
    if (isMarker(a)) return !isMarker(b) && !PtrListHolds(&m_viewpoints, b);
    if (isMarker(b)) return !PtrListHolds(&m_viewpoints, a);
    return true;
  };
  // They need joining where a pin has no junction to another object there.
  bool needed = false;
  for (CSchObject* o : meeting) {
    auto* part = dynamic_cast<CPartBase*>(o);
    if (!part) continue;
    for (CSchObject* other : meeting)
      if (other != o && mayJoin(o, other) && !part->HasJunctionTo(other, at)) needed = true;
  }
  if (!needed) return;
  // The first listed joins each of the others; one it may not join joins
  // those listed after it itself. Pins are listed before nets, so a net
  // never has a pin after it to join.
  for (std::size_t i = 0; i < meeting.size(); ++i) {
    auto* part = dynamic_cast<CPartBase*>(meeting[i]);
    if (!part || (i > 0 && mayJoin(meeting.front(), part))) continue;
    for (std::size_t k = i + 1; k < meeting.size(); ++k)
      if (!(meeting[k]->GetFlags() & SCHOBJ_RETIRED) && mayJoin(part, meeting[k]))
        ConnectWith(this, part, meeting[k]);
  }
}

// ---- undo and redo ----

namespace {

// An undone net and its segments were copied from the versions that show
// again, sharing their attributes (the group in front of each list). Those
// versions are the level's to change in place now and delete what they
// own; the undone copies take private copies of what they shared, so that
// a redo finds them whole.
void OwnSharedAttributes(CSchObject* undone) {
  auto* net = dynamic_cast<CNetObject*>(undone);
  if (!net) return;
  PrivatizeShared(net->GetAttributes());
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next)
    PrivatizeShared(static_cast<CSchObject*>(n->data)->GetAttributes());
}

enum ListKind { LK_PARTS, LK_PORTS, LK_WIRES, LK_GRAPHICS, LK_BUSES, LK_VIEWPOINTS, LK_TITLEBLOCKS, LK_MARKERS };

struct HistoryList {
  CPageObjList* list;
  ListKind kind;
};

// The eight lists that hold history, in the order undo and redo walk them.
void HistoryLists(CSchPage* page, HistoryList out[8]) {
  out[0] = {page->GetPartList(), LK_PARTS};
  out[1] = {page->GetPortList(), LK_PORTS};
  out[2] = {page->GetWireList(), LK_WIRES};
  out[3] = {page->GetGraphicList(), LK_GRAPHICS};
  out[4] = {page->GetBusList(), LK_BUSES};
  out[5] = {page->GetViewpointList(), LK_VIEWPOINTS};
  out[6] = {page->GetTitleBlockList(), LK_TITLEBLOCKS};
  out[7] = {page->GetMarkerList(), LK_MARKERS};
}

bool IsConnectedKind(ListKind k) { return k != LK_GRAPHICS && k != LK_TITLEBLOCKS; }
bool TouchesDesign(ListKind k) { return k == LK_PARTS || k == LK_PORTS || k == LK_WIRES || k == LK_BUSES; }

void AddOnce(CPtrDList* list, void* object) {
  if (!InList(list, object)) list->AddTail(object);
}

}  // namespace

int CSchPage::Undo(const CHierPath* path) {
  HistoryList lists[8];
  HistoryLists(this, lists);
  bool undone = false;
  while (m_level > 1 && !undone) {
    const int level = m_level;
    const std::vector<CSchObject*> ends = JunctionEndsOfLevel(level);
    for (const HistoryList& h : lists) {
      for (CPtrDListNode* n = h.list->GetTail(); n; n = n->prev) {
        CSchObject* r = static_cast<CSchObject*>(n->data);
        if ((r->GetFlags() & SCHOBJ_SUPERSEDED) || r->GetEditStamp() > m_level) continue;
        if (r->GetEditStamp() != m_level) break;
        undone = true;
        OwnSharedAttributes(r);
        // A net that stands for several earlier nets undoes itself.
        if (r->RelinkToEditCopies(this)) {
          GiveJunctionsBackToKeptVersions(r);
          continue;
        }
        CSchObject* p = r->GetLink();
        if (IsConnectedKind(h.kind)) {
          r->Erase(nullptr);
          r->EraseConnections(nullptr);
          r->Invalidate();
          if (p) AddOnce(&m_workSet, p);
          // The undone copy shares the attributes of the version it
          // replaced: it takes its own before its probe text changes.
          if (path && h.kind == LK_MARKERS) {
            PrivatizeShared(r->GetAttributes());
            r->SetMarkerPath(this, path);
          }
          if (r->Disconnect(this, 0) == 0 && p) r->TakeOverConnections(this, p);
          // Junctions a join took off r stay with the version it replaced.
          GiveJunctionsBackToKeptVersions(r);
          if (TouchesDesign(h.kind))
            if (CSchematic* s = TouchedDesign(m_schematic)) s->Touch();
        } else {
          if (p) AddOnce(&m_workSet, p);
          r->Erase(nullptr);
          r->Invalidate();
        }
      }
    }
    ReplayJunctionEnds(level, true, ends);
    if (m_level > 1) --m_level;
  }
  if (!undone) return 0;
  m_flags |= PAGE_VIEWS_STALE;
  ContentsChanged();
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next)
    static_cast<CSchObject*>(n->data)->ClearFlags(SCHOBJ_SUPERSEDED);
  Reconnect(1);
  return 1;
}

int CSchPage::Redo(const CHierPath* path) {
  // A level that names a version the work set is to destroy can no longer
  // be replayed (see ReleaseWorkSet): it goes before it would show again.
  if (const int keep = LevelKeepingRetiredVersions()) DiscardLevelsAbove(keep);
  HistoryList lists[8];
  HistoryLists(this, lists);
  bool redone = false;
  while (m_level < m_maxLevel && !redone) {
    const int next = m_level + 1;
    const std::vector<CSchObject*> ends = JunctionEndsOfLevel(next);
    for (const HistoryList& h : lists) {
      for (CPtrDListNode* n = h.list->GetHead(); n; n = n->next) {
        CSchObject* o = static_cast<CSchObject*>(n->data);
        if (o->GetEditStamp() > next) break;
        if ((o->GetFlags() & SCHOBJ_SUPERSEDED) || o->GetEditStamp() != next) continue;
        redone = true;
        if (o->SupersedeLinked(this)) continue;
        CSchObject* p = o->GetLink();
        if (p) {
          p->AddFlags(SCHOBJ_SUPERSEDED);
          p->Erase(nullptr);
          if (IsConnectedKind(h.kind)) {
            p->EraseConnections(nullptr);
            p->Invalidate();
            // o shares p's attributes: it takes its own first, so that p's
            // new probe text stays p's.
            if (path && h.kind == LK_MARKERS) {
              PrivatizeShared(o->GetAttributes());
              p->SetMarkerPath(this, path);
            }
            if (p->Disconnect(this, 0) == 0) p->TakeOverConnections(this, o);
          } else {
            p->Invalidate();
          }
        }
        AddOnce(&m_workSet, o);
      }
    }
    ReplayJunctionEnds(next, false, ends);
    NextLevel();
  }
  if (!redone) return 0;
  m_flags |= PAGE_VIEWS_STALE;
  ContentsChanged();
  Reconnect(1);
  return 1;
}

std::vector<CSchObject*> CSchPage::JunctionEndsOfLevel(int level) const {
  std::vector<CSchObject*> out;
  for (const JunctionEndChange& c : m_junctionEndChanges)
    if (c.level == level) out.push_back(c.junction->End(c.end).object);
  return out;
}

void CSchPage::ReplayJunctionEnds(int level, bool undo, const std::vector<CSchObject*>& from) {
  std::size_t i = 0;
  for (const JunctionEndChange& c : m_junctionEndChanges) {
    if (c.level != level) continue;
    if (i < from.size() && from[i] == (undo ? c.after : c.before))
      c.junction->End(c.end).object = undo ? c.before : c.after;
    ++i;
  }
}

// A change without a level of its own after an undo (a merge outside an
// edit) can take off the page a version that a level above still names as
// the one it replaced; the work set destroys it. Those levels can no longer
// be replayed and would read it: they go first, as the redo history goes
// for a new edit after an undo. The answer is the highest level that can
// stay, 0 when every one can.
int CSchPage::LevelKeepingRetiredVersions() {
  if (m_maxLevel <= m_level) return 0;
  std::unordered_set<const void*> going;
  for (CPtrDListNode* n = m_workSet.GetHead(); n; n = n->next) {
    CSchObject* o = static_cast<CSchObject*>(n->data);
    if (o->GetFlags() & SCHOBJ_RETIRED) going.insert(o);
  }
  if (going.empty()) return 0;
  int keep = 0;
  auto names = [&](CSchObject* later, const void* version) {
    if (!going.count(version)) return;
    const CSchObject* retired = static_cast<const CSchObject*>(version);
    // A version of the same level is the level's own.
    if (retired->GetEditStamp() >= later->GetEditStamp()) return;
    const int level = std::max(retired->GetEditStamp(), m_level);
    if (keep == 0 || level < keep) keep = level;
  };
  HistoryList lists[8];
  HistoryLists(this, lists);
  for (const HistoryList& h : lists)
    for (CPtrDListNode* n = h.list->GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      if (o->GetEditStamp() <= m_level) continue;
      names(o, o->GetLink());
      if (auto* net = dynamic_cast<CNetObject*>(o); net && net->GetLinked())
        for (CPtrDListNode* k = net->GetLinked()->GetHead(); k; k = k->next) names(o, k->data);
    }
  return keep;
}

int CSchPage::DiscardRedo() { return DiscardLevelsAbove(m_level); }

int CSchPage::DiscardLevelsAbove(int level) {
  std::erase_if(m_junctionEndChanges, [level](const JunctionEndChange& c) { return c.level > level; });
  HistoryList lists[8];
  HistoryLists(this, lists);
  // Every object of a discarded level goes, not only those at the tail: a
  // change made after an undo without a level of its own (a merge outside an
  // edit) appends its objects behind them, and one left in the list would
  // keep the junctions destroyed above and show again at the next level.
  std::vector<CSchObject*> discarded;
  for (const HistoryList& h : lists)
    for (CPtrDListNode* n = h.list->GetTail(); n; n = n->prev) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      if (o->GetEditStamp() > level) discarded.push_back(o);
    }
  // The junctions the versions that stay keep name those versions again,
  // never a discarded object; the latest versions first, so that a
  // junction passed down to a version discarded too travels on to the one
  // that stays.
  std::vector<CSchObject*> latestFirst = discarded;
  std::stable_sort(latestFirst.begin(), latestFirst.end(),
                   [](CSchObject* x, CSchObject* y) { return x->GetEditStamp() > y->GetEditStamp(); });
  for (CSchObject* o : latestFirst) GiveJunctionsBackToKeptVersions(o);
  for (CPtrDListNode* n = m_removedJunctions.GetHead(); n;) {
    CSchObject* j = static_cast<CSchObject*>(n->data);
    n = n->next;
    if (j->GetEditStamp() <= level) continue;
    TakeOut(&m_removedJunctions, j);
    delete j;
  }
  for (CSchObject* o : discarded) {
    PruneBeforeDestroy(this, o);
    UnlinkFromPage(this, o);
    delete o;
  }
  m_maxLevel = level;
  ContentsChanged();
  return 0;
}

namespace {

CSchPage::VersionsFreedNotice g_versionsFreedNotice = nullptr;

}  // namespace

CSchPage::VersionsFreedNotice CSchPage::SetVersionsFreedNotice(VersionsFreedNotice notice) {
  const VersionsFreedNotice before = g_versionsFreedNotice;
  g_versionsFreedNotice = notice;
  return before;
}

int CSchPage::FlattenHistory() {
  if (g_versionsFreedNotice) g_versionsFreedNotice(this);
  ContentsChanged();
  m_junctionsAtLevelStart.clear();
  m_junctionEndChanges.clear();
  HistoryList lists[8];
  HistoryLists(this, lists);
  for (const HistoryList& h : lists) {
    for (CPtrDListNode* n = h.list->GetTail(); n;) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      n = n->prev;
      if ((o->GetFlags() & SCHOBJ_SUPERSEDED) || o->GetEditStamp() > m_level) {
        PruneBeforeDestroy(this, o);
        UnlinkFromPage(this, o);
        delete o;
      } else {
        o->ReleaseLink();
      }
    }
  }
  m_level = 1;
  m_maxLevel = 1;
  while (CSchObject* j = static_cast<CSchObject*>(TakeTail(&m_removedJunctions))) delete j;
  for (CPtrDListNode* n = m_junctions.GetHead(); n; n = n->next)
    SetCurrentLevel(static_cast<CSchObject*>(n->data));
  for (const HistoryList& h : lists)
    for (CPtrDListNode* n = h.list->GetHead(); n; n = n->next) SetCurrentLevel(static_cast<CSchObject*>(n->data));

  // The occurrence records of this page are in step with the page again.
  CSchematic* top = TouchedDesign(m_schematic);
  if (top && top->targets) {
    // The keys of this page's objects begin with the schematic's
    // occurrence path: its position and its own name.
    char title[CPathAttribute::kMaxPath + 1] = "";
    if (m_schematic) m_schematic->GetTitleText(title, sizeof title);
    const std::string occurrence = title;
    for (CPtrDListNode* n = top->targets->GetHead(); n; n = n->next) {
      auto* t = static_cast<CTarget*>(n->data);
      if (!t->path || strncasecmp(t->path, occurrence.c_str(), occurrence.size()) != 0) continue;
      const char* rest = t->path + occurrence.size();
      char* end = nullptr;
      const long page = std::strtol(rest, &end, 10);
      if (end == rest || *end != ';' || page != GetPageNumber()) continue;
      t->flags &= ~std::uint32_t(0x400);
    }
  }
  return 0;
}

// ---- committed drags ----

CSchObject* CSchPage::MakeNetEndSegment(CDraggedNetEnd* end, CPtrDList* list) {
  if (!end || !end->HasSegmentToMake()) return nullptr;
  if (!end->IsNetLine()) {
    end->ConnectThroughOwner(this, list);
    return nullptr;
  }
  const CSchPoint first = end->FirstPoint();
  CConnPoint* segment = nullptr;
  if (end->BelongsToBus()) {
    auto* named = new CNamedConnPoint(&first);
    if (const char* label = end->LabelText()) named->SetStoredName(label);
    segment = named;
  } else {
    segment = new CWireSegment(&first);
  }
  segment->SetEnd(end->SecondPoint());
  ContentsChanged();
  if (m_editOpen && !m_levelStarted) StartEditLevel();
  segment->SetId(NextObjectId(), m_schematic);
  m_workSet.AddTail(segment);
  if (list) list->AddTail(segment);
  segment->Invalidate();
  return segment;
}

// ---- removed junctions, withdrawn records, saved state ----

int CSchPage::RetargetSelection(CSelection* selection) {
  if (!selection) return 0;
  std::vector<CSelRecord*> taken;
  while (auto* record = static_cast<CSelRecord*>(TakeTail(&selection->records))) taken.insert(taken.begin(), record);
  for (CSelRecord*& record : taken) {
    CSchObject* owner = record->FindOwner(this);
    if (!owner || CompanionOf(owner)) continue;
    CSchObject* copy = owner->BeginEdit(this);
    if (!copy || copy == record->owner) continue;
    if (record->Retarget(copy)) {
      delete record;
      record = nullptr;
    }
  }
  for (CSelRecord* record : taken) {
    if (!record) continue;
    // Two records that now designate one item of one copy are one.
    bool twice = false;
    for (CPtrDListNode* n = selection->records.GetHead(); n && !twice; n = n->next) {
      auto* filed = static_cast<CSelRecord*>(n->data);
      twice = record->pin ? filed->MatchesPin(record->owner, record->pin)
                          : filed->Matches(record->owner, record->attribute, record->subItem);
    }
    if (twice)
      delete record;
    else
      selection->records.AddTail(record);
  }
  return 0;
}

int CSchPage::AddWithdrawnTarget(CTarget* record) {
  if (!record || !m_withdrawnTargets) return 1;
  AddOnce(m_withdrawnTargets, record);
  return 0;
}

int CSchPage::RemoveWithdrawnTarget(CTarget* record) {
  if (!record || !m_withdrawnTargets) return 1;
  return TakeOut(m_withdrawnTargets, record);
}

void CSchPage::SaveState(SavedState* record) const {
  record->pageFlags = m_flags;
  record->hasDesignState = 0;
  if (!m_schematic) return;
  CDesignModState s;
  m_schematic->GetModState(&s);
  record->hasDesignState = 1;
  record->netlistStale = s.netlistStale;
  record->changeTime = s.changeTime;
  record->fileState = s.fileState;
  record->autosaveDirty = s.autosaveDirty;
}

void CSchPage::RestoreState(const SavedState& record) {
  m_flags = record.pageFlags;
  if (!m_schematic || !record.hasDesignState) return;
  CDesignModState s;
  s.netlistStale = record.netlistStale;
  s.changeTime = record.changeTime;
  s.fileState = record.fileState;
  s.autosaveDirty = record.autosaveDirty;
  m_schematic->SetModState(s);
}
