// Net labels and attributes: how a net takes, merges, propagates and drops
// its attributes and its name when segments join and leave it, when nets
// merge and when the user edits them, and how it answers a search.
#include <cstdio>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/busy_indicator.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"

namespace {

// All nets share this one reporter. While it is null MergeLabels still picks a label but reports
// nothing.
CDiagReporter* g_netReporter = nullptr;

bool IsLive(const CSchObject* o) { return o && !(o->GetFlags() & SCHOBJ_RETIRED); }

// Gives -1 for an attribute that is not well known, which callers take to mean that it is compared
// by name.
int WellKnown(const CAttribute* a) {
  int index = -1;
  return a->GetWellKnownIndex(&index) ? index : -1;
}

bool IsLabel(const CAttribute* a) { return WellKnown(a) == CAttribute::WK_LABEL; }

// The attribute of list that stands for a: the same well-known index, else
// the same name without case.
CAttribute* Counterpart(CPtrDList* list, CAttribute* a) {
  if (!list || !a) return nullptr;
  const int index = WellKnown(a);
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CAttribute* b = static_cast<CAttribute*>(n->data);
    // A user attribute never pairs with a well-known one, even if both carry the same name.
    if (index >= 0 ? WellKnown(b) == index : (WellKnown(b) < 0 && lstrcmpi(b->GetName(), a->GetName()) == 0))
      return b;
  }
  return nullptr;
}

// Null equals empty and case is ignored, so changing "clk" to "CLK" counts as no change wherever
// this decides.
bool SameValue(const char* a, const char* b) { return lstrcmpi(a ? a : "", b ? b : "") == 0; }

// The list owns the item: it stands behind the front group (whose items
// are shared with another owner), is not flagged as shared and is not an
// instance-path attribute (those live on, made inactive, when they leave).
bool OwnedBy(CPtrDList* list, CAttribute* item) {
  if ((item->GetAttrFlags() & CAttribute::kSharedMask) || item->IsPathAttribute()) return false;
  // The front group runs from the head up to and including the marked item. In a list a, b, c with
  // the mark on b, a and b are shared and c is owned. Without a mark there is no front group.
  for (CPtrDListNode* n = list->GetHead(); n && list->GetFrontMark(); n = n->next) {
    if (n->data == item) return false;
    if (n->data == list->GetFrontMark()) break;
  }
  return true;
}

// The result is a snapshot, so callers may do things in their loops that change the net's segment
// list.
std::vector<CConnPoint*> LiveSegments(CPtrDList* list) {
  std::vector<CConnPoint*> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (IsLive(s)) out.push_back(s);
  }
  return out;
}

// Only the alignments and the size survive. The shown element is set to the given one and the
// other settings go back to 0.
void ResetDisplay(CAttribute* a, int shown) {
  int element = 0, size = 100;
  char orientation = 0, hAlign = 0, vAlign = 0;
  a->GetDisplayProps(nullptr, &element, &orientation, &hAlign, &vAlign, &size);
  a->SetDisplayProps(shown, 0, 0, hAlign, vAlign, size);
}

}  // namespace

// The previous reporter is returned so that a caller can put it back when done.
CDiagReporter* CNetObject::SetReporter(CDiagReporter* reporter) {
  CDiagReporter* previous = g_netReporter;
  g_netReporter = reporter;
  return previous;
}

// Returns a separate copy for the wire to show, which the caller has to take over, or null when
// there is no name. The net's own label is renewed in both cases and ends up last in the list.
CAttribute* CNetObject::SetLabel(CConnPoint* s, CSchematic*, CSchPage*, const char* name) {
  CAttribute* label = FindAttrById(m_attributes, CAttribute::WK_LABEL, 0);
  if (label) {
    // The copy has to be made first, because DeleteObject gives up the old label.
    CAttribute* copy = new CAttribute(*label);
    DeleteObject(m_attributes, label);
    label = copy;
  } else {
    label = new CAttribute(CAttribute::WK_LABEL, "", 13);
  }
  Append(m_attributes, label);
  if (!name || !*name) return nullptr;
  // A segment that already carries the label keeps that role; s only fills an empty place.
  if (!m_labelSegment) m_labelSegment = s;
  label->SetValue(name);
  CAttribute* shown = new CAttribute(*label);
  ResetDisplay(shown, DE_WIRELABEL);
  return shown;
}

// When both sides have the attribute the net's value wins, but the object is replaced by a copy of
// the segment's, so its other properties come from the segment. Equal values leave the net's
// object in place.
void CNetObject::AdoptSegmentAttributes(CPtrDList* attributes) {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (a->IsProtected()) continue;
    CAttribute* own = Counterpart(m_attributes, a);
    if (!own) {
      Append(m_attributes, new CAttribute(*a));
    } else if (!SameValue(own->GetValue(), a->GetValue())) {
      CAttribute* copy = new CAttribute(*a);
      copy->SetValue(own->GetValue());
      // Ownership is asked before the exchange, because it depends on where own stands in the
      // list.
      const bool owned = OwnedBy(m_attributes, own);
      ReplaceAttributeObject(own, copy);
      if (owned) delete own;
    }
  }
}

// The leaving segment must no longer count as a live segment carrying the attribute; otherwise
// DeleteAttribute finds it there and keeps the net's copy.
void CNetObject::DropSegmentAttributes(CPtrDList* attributes) {
  if (!attributes) return;
  // Collected first and deleted afterwards, so that no list changes while it is walked.
  std::vector<CAttribute*> drop;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    const int index = WellKnown(a);
    if (index != CAttribute::WK_LABEL && index != CAttribute::WK_TAG) continue;
    if (CAttribute* own = Counterpart(m_attributes, a)) drop.push_back(own);
  }
  for (CAttribute* own : drop) {
    // An earlier round may have removed and freed this attribute, so its address is looked up
    // again before it is used.
    if (!PtrListHolds(m_attributes, own)) continue;
    DeleteAttribute(own, nullptr, 0);
  }
}

// Only fills gaps: an attribute the net already has keeps its value, even when the other list has
// a different one.
void CNetObject::CopyAttributesFrom(CPtrDList* attributes) {
  if (!attributes) return;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (a->IsProtected() || Counterpart(m_attributes, a)) continue;
    CAttribute* copy = new CAttribute(*a);
    ResetDisplay(copy, 0);
    Append(m_attributes, copy);
  }
}

void CNetObject::StoreNameInSegments(bool all) {
  const char* name = GetLabel();
  if (!FindAttrById(m_attributes, CAttribute::WK_LABEL, 0)) return;
  const std::string value = name ? name : "";
  std::vector<CConnPoint*> named;
  std::vector<CConnPoint*> waiting;
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    // These segments get the name at once and are the starting points. The others, in selection
    // state 1 and without a name, get it only if they touch a named one.
    if (all || s->GetSelectionState() != 1 || s->HasName())
      named.push_back(s);
    else
      waiting.push_back(s);
  }
  for (CConnPoint* s : named) s->SetStoredName(value.c_str());
  bool changed = true;
  // Passes repeat until one adds nothing. If A is named, B touches A and C touches only B, with C
  // waiting before B, the first pass names B and the second names C. Segments never reached keep
  // their stored name unchanged.
  while (changed && !waiting.empty()) {
    changed = false;
    for (auto it = waiting.begin(); it != waiting.end();) {
      bool touches = false;
      for (CConnPoint* t : named) {
        // Both directions are tested, since in a T joint only one of the two segments has an end
        // on the other. Wires that merely cross do not touch.
        if (t->IsOnSegment((*it)->GetStart()) || t->IsOnSegment((*it)->GetEnd()) || (*it)->IsOnSegment(t->GetStart()) ||
            (*it)->IsOnSegment(t->GetEnd())) {
          touches = true;
          break;
        }
      }
      if (touches) {
        (*it)->SetStoredName(value.c_str());
        named.push_back(*it);
        it = waiting.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
  }
}

// Every stored name is removed first. The net's label then survives only if some segment still has
// a name without it.
void CNetObject::ClearStoredNames() {
  CConnPoint* firstCleared = nullptr;
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    const char* stored = s->GetStoredName();
    if (stored && *stored && !firstCleared) firstCleared = s;
    s->SetStoredName(nullptr);
  }
  // Nothing was stored, so the label cannot have depended on it and stays.
  if (!firstCleared) return;
  CConnPoint* carrier = nullptr;
  bool seen = false;
  for (CPtrDListNode* n = m_segments.GetHead(); n && !carrier; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    seen = seen || s == firstCleared;
    // The search starts at the first cleared segment. Those before it are looked at only by the
    // next loop, which decides whether the label stays but does not move m_labelSegment.
    if (seen && s->HasName()) carrier = s;
  }
  bool anyName = carrier != nullptr;
  for (CPtrDListNode* n = m_segments.GetHead(); n && !anyName; n = n->next)
    anyName = static_cast<CConnPoint*>(n->data)->HasName();
  if (carrier) {
    // The label segment moves only when one is set and it no longer has a label attribute of its
    // own.
    if (m_labelSegment && !FindAttrById(m_labelSegment->GetAttributes(), CAttribute::WK_LABEL, 0))
      m_labelSegment = carrier;
  } else if (anyName) {
    // A segment before the first cleared one still carries the name.
  } else if (CAttribute* label = FindAttrById(m_attributes, CAttribute::WK_LABEL, 0)) {
    DeleteAttribute(label, nullptr, 0);
  }
}

// With the same two lists passed for several nets, merged gathers the first filled attribute of
// each name and conflicts the first that disagrees. WIDTH=5, WIDTH=8 and WIDTH=9 leave 5 in merged
// and 8 in conflicts. The lists hold the nets' own objects, not copies, so they must not outlive
// them.
void CNetObject::CollectAttributeConflicts(CPtrDList* merged, CPtrDList* conflicts) {
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (!a->GetValue() || !*a->GetValue()) continue;
    CAttribute* known = merged ? FindAttrByName(merged, a->GetName(), 0) : nullptr;
    if (!known) {
      if (merged) merged->AddTail(a);
    } else if (known->GetValue() && *known->GetValue() && !SameValue(known->GetValue(), a->GetValue()) &&
               conflicts && !FindAttrByName(conflicts, a->GetName(), 0)) {
      conflicts->AddTail(a);
    }
  }
}

void CNetObject::ClearAttributes() {
  // Erasing needs the attribute objects, so it runs for the segments and the net before the net's
  // list is emptied.
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    if (!s->GetAttributes()) continue;
    for (CPtrDListNode* n = s->GetAttributes()->GetHead(); n; n = n->next)
      s->EraseAttribute(static_cast<CAttribute*>(n->data));
  }
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) EraseAttribute(static_cast<CAttribute*>(n->data));
  // The net's own attributes go; those shared with another list (its
  // front group) or with a symbol (0x18) stay with their owners.
  DeleteObjects(m_attributes);
}

bool CNetObject::ApplyLabelAttribute(CAttribute* a, bool create) {
  if (!a) return false;
  bool changed = false;
  if (CAttribute* own = FindAttrByName(m_attributes, a->GetName(), 0)) {
    // The attribute gets a value of its own here, so it no longer counts as taken over.
    own->SetAttrFlags(own->GetAttrFlags() & ~CAttribute::kTakenOver);
    own->SetValue(a->GetValue());
    changed = true;
  } else if (create) {
    CAttribute* copy = new CAttribute(*a);
    ResetDisplay(copy, 0);
    Append(m_attributes, copy);
    changed = true;
  }
  // Records whether any live segment already shows the attribute; if one does, no second display
  // is added below.
  bool shown = false;
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    if (!s->ShowsAttribute(a)) continue;
    s->UpdateAttribute(a);
    shown = true;
  }
  if (!shown && create) {
    CConnPoint* target = m_labelSegment;
    if (!target) {
      long long longest = -1;
      for (CConnPoint* s : LiveSegments(&m_segments)) {
        // The comparison lets the last of several equally long segments win, and the start value
        // of -1 lets even one of zero length be chosen. Without a live segment target stays null
        // and nothing is placed.
        if (s->LengthSquared() >= longest) {
          longest = s->LengthSquared();
          target = s;
        }
      }
    }
    if (target) Append(target->EnsureSegmentAttributes(), new CAttribute(*a));
  }
  // Linked nets are called with create false, so they update what they have and gain no new
  // attribute or display.
  if (m_linked) {
    // A version this net replaced in the history keeps its name: undo
    // shows it again as it was.
    for (CPtrDListNode* n = m_linked->GetHead(); n; n = n->next)
      if (CNetObject* net = dynamic_cast<CNetObject*>(static_cast<CSchObject*>(n->data)))
        if (net != this && !(net->GetFlags() & SCHOBJ_SUPERSEDED)) net->ApplyLabelAttribute(a, false);
  }
  return changed;
}

int CNetObject::MergeLabels(CPtrDList* nets, CPtrDList* merged, CSchPage* page, CSchematic* design,
                            CPtrDList* conflicts) {
  int result = 0;
  // Gives the net an attribute it may write to. One shared with another owner is first replaced by
  // a private copy, or the new value would show up there too.
  auto makePresent = [&](CAttribute* m) -> CAttribute* {
    CAttribute* own = FindAttrByName(m_attributes, m->GetName(), 0);
    if (!own) {
      own = new CAttribute(*m);
      Append(m_attributes, own);
    } else if (own->GetAttrFlags() & CAttribute::kSharedMask) {
      own = PrivateCopyOf(own);
    }
    return own;
  };
  auto valueOf = [](CNetObject* net, const char* name) -> const char* {
    CAttribute* a = FindAttrByName(net->GetAttributes(), name, 0);
    return a ? a->GetValue() : nullptr;
  };
  std::vector<CNetObject*> all;
  if (nets)
    for (CPtrDListNode* n = nets->GetHead(); n; n = n->next) all.push_back(static_cast<CNetObject*>(n->data));

  auto handle = [&](CAttribute* m) {
    CAttribute* own = makePresent(m);
    if (!own) return;
    if (IsLabel(m)) {
      // The order of nets decides: the first one with a filled label wins, and the others are
      // reported as not used.
      CNetObject* winner = nullptr;
      for (CNetObject* net : all) {
        const char* v = net->GetLabel();
        if (v && *v) {
          winner = net;
          break;
        }
      }
      for (CNetObject* net : all) {
        const char* v = net->GetLabel();
        if (!v || !*v) continue;
        // 28818 "Label: %s - selected as resulting label.", 28817 "Label: %s - not used."
        char format[256] = "";
        LoadString(nullptr, net == winner ? 28818u : 28817u, format, sizeof format);
        char text[512];
        std::snprintf(text, sizeof text, format, v);
        // The message points at the spot where the label is shown, or at the net's position if no
        // live segment shows it.
        CSchPoint at = net->m_position;
        for (CConnPoint* s : LiveSegments(&net->m_segments)) {
          CAttribute* shown = s->GetAttributes() ? FindAttrById(s->GetAttributes(), CAttribute::WK_LABEL, 0) : nullptr;
          if (shown) {
            s->GetAttributePosition(shown, &at);
            break;
          }
        }
        if (g_netReporter) {
          const char* pageName = page ? page->GetTitle() : "";
          g_netReporter->ReportId(2940, 0, text, pageName, page ? page->GetPageNumber() : -1, at.x, at.y, at.x,
                                  at.y, nullptr, 1, nullptr);
        }
      }
      // The label is copied first, because the winner may be this net and its text may belong to
      // the very attribute that is set next.
      const std::string value = winner ? winner->GetLabel() : "";
      own->SetValue(value.c_str());
      // The result 1 tells the caller that a label was to be merged but no net has a filled one.
      if (!winner) result = 1;
    } else if (own->IsProtected()) {
      // A protected attribute takes the merged value without a question, and the nets that differ
      // follow.
      own->SetValue(m->GetValue());
      ApplyAttributeList(nullptr, own, page, design);
      for (CNetObject* net : all)
        if (net != this && !SameValue(valueOf(net, own->GetName()), own->GetValue()))
          net->ApplyAttributeList(nullptr, own, page, design);
    } else {
      // Gathers the distinct values without regard to case: "5k", "5K" and "10k" leave two, so the
      // user is asked, while one value or none needs no question.
      std::vector<std::string> values;
      for (CNetObject* net : all) {
        const char* v = valueOf(net, own->GetName());
        if (!v) continue;
        bool known = false;
        for (const std::string& x : values) known = known || SameValue(x.c_str(), v);
        if (!known) values.push_back(v);
      }
      if (values.size() > 1) {
        // The choice is asked under the hourglass, unless one is shown.
        CBusyScope busy(BusyPointer::kHourglassUnlessShown);
        // A cancelled choice leaves only this attribute undecided; the walk goes on with the next
        // one.
        if (GetAttributeDialogs()->ChooseValue(own, values) != 1) return;
      }
      // A net that lacks the attribute compares as empty, so it receives any filled value too.
      for (CNetObject* net : all)
        if (net != this && !SameValue(valueOf(net, own->GetName()), own->GetValue()))
          net->ApplyAttributeList(nullptr, own, page, design);
    }
  };
  if (merged)
    for (CPtrDListNode* n = merged->GetHead(); n; n = n->next) handle(static_cast<CAttribute*>(n->data));
  if (conflicts)
    for (CPtrDListNode* n = conflicts->GetHead(); n; n = n->next) makePresent(static_cast<CAttribute*>(n->data));
  return result;
}

// Brings the net's own copy up to date first, then the segments. An emptied label takes a path of
// its own, because the net may keep the label only while a segment has one.
int CNetObject::PropagateAttributeValue(CAttribute* a, int mode, int extra) {
  if (!a) return 0;
  CAttribute* own = Counterpart(m_attributes, a);
  if (own) {
    if (own->GetAttrFlags() & CAttribute::kSharedMask) own = PrivateCopyOf(own);
    // The caller may pass the net's own object, which already holds the value.
    if (own && own != a) own->SetValue(a->GetValue());
  } else {
    own = new CAttribute(*a);
    Append(m_attributes, own);
  }
  if (IsLabel(a) && (!a->GetValue() || !*a->GetValue())) {
    for (CConnPoint* s : LiveSegments(&m_segments)) {
      if (s->GetAttributes() && FindAttrByName(s->GetAttributes(), a->GetName(), 0)) {
        // The segment just found takes over as label segment if the present one is missing or has
        // lost its label. The net's label attribute stays in its list.
        if (!m_labelSegment || !FindAttrById(m_labelSegment->GetAttributes(), CAttribute::WK_LABEL, 0))
          m_labelSegment = s;
        return 0;
      }
    }
    if (own && PtrListHolds(m_attributes, own)) {
      RemoveItem(m_attributes, own);
      // The caller's object is only taken off the list, never freed, since the caller goes on
      // using it.
      if (own != a) delete own;
    }
    CollectConnected(nullptr);
    return 0;
  }
  for (CConnPoint* s : LiveSegments(&m_segments)) s->PropagateAttributeValue(a, mode, extra);
  return 0;
}

// Returns a when a live segment still carries the attribute and it therefore stays, else null. The
// object passed in may have been freed by then, if it was the net's own.
CAttribute* CNetObject::DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected) {
  if (!a) return nullptr;
  if (a->IsProtected()) {
    // A protected attribute is not removed. A temporary copy with its display reset is applied
    // through the base class instead.
    CAttribute copy(*a);
    ResetDisplay(&copy, 0);
    CSchObject::ApplyAttributeList(nullptr, &copy, page, nullptr);
    return nullptr;
  }
  const bool label = IsLabel(a);
  if (label) {
    for (CConnPoint* s : LiveSegments(&m_segments)) {
      if (s->HasName()) {
        // The name stays on the net, so the net needs a label segment for it if it has none.
        if (!m_labelSegment) m_labelSegment = s;
        Relink(page, affected);
        return a;
      }
    }
  } else {
    for (CConnPoint* s : LiveSegments(&m_segments))
      if (s->GetAttributes() && FindAttrByName(s->GetAttributes(), a->GetName(), 0)) return a;
  }
  // The net's own copy goes; it is deleted unless something else holds it.
  // An edit copy's front group holds the attributes of the version it
  // replaced, which that version still shows after an undo: those leave the
  // list only.
  CAttribute* own = PtrListHolds(m_attributes, a) ? a : Counterpart(m_attributes, a);
  if (own) {
    // Asked before the base class takes the attribute off the list, as its place there decides who
    // owns it.
    const bool owned = OwnedBy(m_attributes, own);
    CSchObject::DeleteAttribute(own, page, affected);
    if (owned && !PtrListHolds(m_attributes, own)) delete own;
  }
  if (label) {
    // No live segment has a name at this point, so the old label segment must be forgotten before
    // the net is linked anew.
    m_labelSegment = nullptr;
    Relink(page, affected);
  }
  return nullptr;
}

// All criteria must hold, and a null list matches every net. The result counts the segments that
// qualify, so 0 can also mean a matching net without one.
int CNetObject::AttributesMatch(CPtrDList* list, CPtrDList* report) {
  if (list) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CAttribute* criterion = static_cast<CAttribute*>(n->data);
      // This criterion is not looked up as an attribute. It asks whether the signal occurs in the
      // net's label, so a bus can be found by one of its signals, and a net without a label fails.
      if (lstrcmpi(criterion->GetName(), "HASSIGNAL") == 0) {
        const char* name = GetLabel();
        if (!name || FindSignalInName(name, criterion->GetValue()) == -1) return 0;
        continue;
      }
      bool found = false;
      for (CPtrDListNode* m = m_attributes->GetHead(); m && !found; m = m->next) {
        CAttribute* own = static_cast<CAttribute*>(m->data);
        found = lstrcmpi(own->GetName(), criterion->GetName()) == 0 &&
                SameValue(own->GetValue(), criterion->GetValue());
      }
      if (!found) return 0;
    }
  }
  int appended = 0;
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    // Segments in selection state 1 count only when the search takes in selected objects.
    if (s->GetSelectionState() == 1 && !CSchPage::GetSearchSelected()) continue;
    if (report) report->AddTail(s);
    ++appended;
  }
  return appended;
}

int CNetObject::ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) {
  CSchPage* page = static_cast<CSchPage*>(context);
  // A new label can join this net with others of that name. If the search sets bit 2, the first
  // net found absorbs the rest one by one.
  auto resolve = [&]() {
    CPtrDList connected;
    if (CollectConnected(&connected) & 2) {
      CNetObject* first = connected.GetHead() ? static_cast<CNetObject*>(connected.GetHead()->data) : nullptr;
      // No list of the caller's comes this far: the page's open edit keeps
      // what the absorbing leaves behind, and ends it with the edit.
      for (CPtrDListNode* n = connected.GetHead() ? connected.GetHead()->next : nullptr; n; n = n->next)
        if (first) first->AbsorbBus(page, static_cast<CNetObject*>(n->data), nullptr);
    }
  };
  if (list) {
    std::vector<CAttribute*> fresh;
    CPtrDList old;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) old.AddTail(n->data);
    // The list is emptied and refilled with the objects that also stand in the new list. The
    // others are deleted unless they are flagged as shared.
    m_attributes->RemoveAll();
    m_attributes->SetFrontMark(nullptr);
    for (CPtrDListNode* n = old.GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (PtrListHolds(list, a))
        m_attributes->AddTail(a);
      else if (!(a->GetAttrFlags() & CAttribute::kSharedMask))
        delete a;
    }
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      // old still holds the addresses of deleted attributes, so it may only be compared with and
      // never followed.
      if (!PtrListHolds(&old, a)) fresh.push_back(a);
    }
    for (CAttribute* a : fresh) {
      // The net copies what it lacks rather than taking the object from list, so the caller still
      // owns the fresh ones.
      PropagateAttributeValue(a, 0, 0);
      if (IsLabel(a)) resolve();
    }
    return 0;
  }
  if (!one) return 0;
  // Only an instance attribute with an emptied value returns 1, and it does so without looking for
  // nets to join.
  if ((!one->GetValue() || !*one->GetValue()) && (one->GetAttrFlags() & CAttribute::kInstance)) {
    PropagateAttributeValue(one, 0, 0);
    return 1;
  }
  PropagateAttributeValue(one, 0, 0);
  if (IsLabel(one)) resolve();
  (void)design;
  return 0;
}

// The root's slot carries no segment: the net's own attributes are edited.
int CNetObject::EditAttributes(CSchematic* design, CSchPage* page, int) {
  // With a null segment the dialog shows and changes only the net's own list.
  return EditAttributes(design, page, static_cast<CConnPoint*>(nullptr));
}

// The dialog shows the net's attributes together with those of segment s (when
// given); on OK s takes the edited list, is relabelled when the label changed,
// and its net takes the list too.
int CNetObject::EditAttributes(CSchematic* design, CSchPage* page, CConnPoint* s) {
  CPtrDList edited;
  auto take = [&](CPtrDList* from) {
    if (!from) return;
    for (CPtrDListNode* n = from->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      // The net's attributes are taken first, so the segment adds only those the net lacks.
      if (Counterpart(&edited, a)) continue;
      CAttribute* copy = new CAttribute(*a);
      copy->SetFilterBits(0);  // the rows start unselected
      ResetDisplay(copy, copy->GetShownElement());
      edited.AddTail(copy);
    }
  };
  take(m_attributes);
  if (s) take(s->GetAttributes());
  char title[100] = "";
  GetDescription(title, sizeof title);
  // On cancel nothing but the copies has been made, so freeing them is enough.
  if (GetAttributeDialogs()->EditAttributeList(this, page, &edited, title) != 1) {
    for (CPtrDListNode* n = edited.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
    return 0;
  }
  if (page) page->SetModified(0);
  if (design) design->SetModified(1);
  CNetObject* owner = this;
  if (s) {
    s->EnsureSegmentAttributes();
    // The segment takes the list before the net does, since the relabelling that follows may put
    // it into another net.
    s->ApplyAttributeList(&edited, nullptr, page, design);
    CAttribute* label = FindAttrById(&edited, CAttribute::WK_LABEL, 0);
    if (label && !SameValue(label->GetValue(), GetLabel()) && s->GetNet())
      s->GetNet()->Relabel(page, s, label->GetValue(), design);
    // The net is read again after the relabelling, so that the list goes to the one the segment
    // belongs to now.
    if (s->GetNet()) owner = s->GetNet();
    owner->ApplyAttributeList(&edited, nullptr, page, design);
    owner->Invalidate();
    // An emptied label goes away, from the segment too.
    if (label && (!label->GetValue() || !*label->GetValue())) {
      // Once off the edited list the label is out of reach of the closing loop, so it is freed
      // here unless one of the nets holds it.
      RemoveItem(&edited, label);
      if (s->GetAttributes()) RemoveItem(s->GetAttributes(), label);
      if (!PtrListHolds(owner->GetAttributes(), label) && !PtrListHolds(m_attributes, label)) delete label;
    }
  } else {
    ApplyAttributeList(&edited, nullptr, page, design);
  }
  // The net and the segment keep what they hold; the rest were only copies.
  for (CPtrDListNode* n = edited.GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    // Both nets are checked, because this net and owner can differ after a relabelling. An object
    // held by either, or by the segment, must not be freed.
    if (PtrListHolds(m_attributes, a) || PtrListHolds(owner->GetAttributes(), a)) continue;
    if (s && PtrListHolds(s->GetAttributes(), a)) continue;
    delete a;
  }
  return 1;
}
