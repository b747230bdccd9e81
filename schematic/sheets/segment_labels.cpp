// The texts a net shows on its segments: the label (the net's LABEL shown
// on its label segment) and the bias-point values. The net holds the
// attributes; a segment shows copies of them in its own attribute list,
// whose texts stand at page positions. This file places those copies,
// keeps them in step with the net and answers the attribute operations of
// a segment.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/geometry.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"

namespace {

constexpr int kInstanceEdited = 2886;  // "This operation not allowed while editing an instance"

// False for null and for an attribute that is not well-known; index counts only when
// GetWellKnownIndex succeeds.
bool IsLabel(const CAttribute* a) {
  int index = -1;
  return a && a->GetWellKnownIndex(&index) && index == CAttribute::WK_LABEL;
}

// The display properties of an attribute, to change one or two of them.
struct Display {
  int shown = 0, nameElement = 0, size = 100;
  char orientation = 'h', hAlign = 'l', vAlign = 'n';
  // SetDisplayProps takes all six values at once, so all six are read first; a caller changes the
  // fields it wants and ApplyTo writes the others back unchanged.
  explicit Display(CAttribute* a) { a->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &size); }
  void ApplyTo(CAttribute* a) const { a->SetDisplayProps(shown, nameElement, orientation, hAlign, vAlign, size); }
};

const CSchPoint kOrigin(0, 0);

CSchRect TextBox(CAttribute* a) {
  CSchRect box;
  a->GetTextBox(&kOrigin, nullptr, 0, 0, &box);
  return box;
}

// Where the label rule puts a text: its position and horizontal code.
struct Spot {
  CSchPoint at;
  char hAlign;
  bool horizontal;
};
// A segment from (100, 50) to (200, 50) gives (150, 48) with 'c': centred over the middle, two
// units off the line. One from (100, 50) to (100, 150) gives (102, 100) with 'l': beside the
// middle, text running away from the line.
Spot LabelSpot(const CConnPoint* s) {
  const CSchPoint a = s->GetStart(), b = s->GetEnd();
  // At 45 degrees the segment counts as vertical.
  if (std::abs(a.y - b.y) < std::abs(a.x - b.x)) return Spot{CSchPoint((a.x + b.x) / 2, a.y - 2), 'c', true};
  return Spot{CSchPoint(a.x + 2, (a.y + b.y) / 2), 'l', false};
}

// Sums up a run of 0 and 1 answers: -1 nothing seen yet, 0 all hidden, 1 all shown, 2 mixed. From
// -1 the answers 1, 1, 0 give 1, 1, 2, and 2 stays, since no later answer equals it.
void Fold(int shown, int* state) {
  if (*state == -1)
    *state = shown;
  else if (*state != shown)
    *state = 2;
}

}  // namespace

// ---- placement ----

void CConnPoint::PlaceLabel(CAttribute* a) {
  if (!a) return;
  const Spot spot = LabelSpot(this);
  Display d(a);
  d.hAlign = spot.hAlign;
  d.vAlign = 'n';
  d.ApplyTo(a);
  a->SetPosition(spot.at);
  a->UpdateExtent();
  // Clear of a shown text it would overlap: above the last one that does.
  const CSchRect label = TextBox(a);
  bool overlaps = false;
  CSchRect reference;
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next) {
    CAttribute* other = static_cast<CAttribute*>(n->data);
    // The label may already be in the list (AttachLabel appends before it places) or not yet
    // (ApplyAttributeList places first), so it must be kept from colliding with itself.
    if (other == a || !other->IsVisible()) continue;
    const CSchRect box = TextBox(other);
    if (CBox::Intersect(box, label, nullptr)) {
      reference = box;
      overlaps = true;
    } else if (other->GetPosition()->y != 0 && box.top >= other->GetPosition()->y) {
      // A text that does not overlap can still become the reference, when its box starts at or
      // past its own nonzero y. That has an effect only if some other text does overlap, and the
      // last candidate in list order wins.
      reference = box;
    }
  }
  if (!overlaps) return;
  const int height = std::abs(label.bottom - label.top);
  // Only y changes. With a label box from 40 to 50 the height is 10; a reference box from 44 to 54
  // then gives y = 44 - 5 = 39. The smaller of top and bottom is taken, so the order of the two
  // does not matter.
  a->SetPosition(CSchPoint(a->GetPosition()->x, std::min(reference.top, reference.bottom) - height / 2));
  a->UpdateExtent();
}

// A visible label leads: the value takes its horizontal code and stands one unit further in y.
// Without one, or with a hidden one, the label rule decides: (150, 48) becomes (150, 49) on a
// horizontal segment, while the spot beside a vertical one is used as it is.
void CConnPoint::PlaceBiasValue(CAttribute* a) {
  if (!a) return;
  CAttribute* label = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr;
  Display d(a);
  d.vAlign = 't';
  CSchPoint at;
  if (label && label->IsVisible()) {
    d.hAlign = label->GetHAlign();
    at = CSchPoint(label->GetPosition()->x, label->GetPosition()->y + 1);
  } else {
    const Spot spot = LabelSpot(this);
    d.hAlign = spot.hAlign;
    at = CSchPoint(spot.at.x, spot.at.y + (spot.horizontal ? 1 : 0));
  }
  d.ApplyTo(a);
  a->SetPosition(at);
  a->UpdateExtent();
}

// Takes over label in every case. The pointer comes back only when the segment's list adopted it;
// otherwise its value went to the entry already there, label is deleted and null returned, so a
// caller must not touch its own pointer afterwards.
CAttribute* CConnPoint::AttachLabel(CAttribute* label) {
  if (!label) return nullptr;
  EnsureAttributes();
  CAttribute* own = FindMatchingAttr(m_attributes, label, 0);
  if (!own) {
    Append(m_attributes, label);
    PlaceLabel(label);
    return label;
  }
  if (!own->HasSameValue(label)) {
    // The value is set on what PrivateCopyOf answers, not on own itself, so that an entry shared
    // with others keeps its value.
    if (CAttribute* mine = PrivateCopyOf(own)) mine->SetValue(label->GetValue());
  }
  delete label;
  return nullptr;
}

// ---- the label of the net ----

int CConnPoint::RenameNet(const char* name, CSchPage* page, CSchematic* design) {
  if (!m_net || !name) return 0;
  const char* current = m_net->GetLabel();
  // A net without a name, or one whose name differs only in case, is not renamed. The 0 tells
  // ApplyAttributeList to hand the value to SetLabel instead.
  if (!current || !*current || strcasecmp(current, name) == 0) return 0;
  // With an edit stamp of 0 the net is prepared before it is relabelled: it is put on a page list,
  // then it and all its segments are set to the current level, then the connections of the object
  // it links to are taken over.
  if (m_net->GetEditStamp() == 0 && page) {
    // Both lists are searched, so a net already on the page is not listed a second time.
    if (!PtrListHolds(page->GetWireList(), m_net) && !PtrListHolds(page->GetBusList(), m_net))
      m_net->AddToPageList(page);
    page->SetCurrentLevel(m_net);
    for (CPtrDListNode* n = m_net->GetSegments()->GetHead(); n; n = n->next)
      page->SetCurrentLevel(static_cast<CSchObject*>(n->data));
    if (CSchObject* previous = m_net->GetLink()) {
      previous->AddFlags(SCHOBJ_SUPERSEDED);
      page->TransferConnections(previous, m_net, 0);
    }
  }
  // Relabel can leave this segment on another net, so callers have to read m_net again after this
  // call and test it for null.
  return m_net->Relabel(page, this, name, design) ? 1 : 0;
}

// A null result does not mean refusal: it also comes back for an unchanged or emptied text and
// when an existing label took the value. Callers must look at *accepted, which becomes 0 only when
// the dialog is not confirmed.
CAttribute* CConnPoint::EditLabel(CSchematic* design, CSchPage* page, const char* text, int* accepted, int* emptied) {
  if (accepted) *accepted = 1;
  if (emptied) *emptied = 0;
  if (!m_net) return nullptr;
  CNetObject* net = m_net;
  std::string value;
  if (text) {
    value = text;
  } else {
    CAttribute* own = FindAttrById(net->GetAttributes(), CAttribute::WK_LABEL, 0);
    // The dialog works on a copy, so cancelling leaves the net's label as it was. It may also put
    // a different attribute into edited, which is why each way out frees both pointers when they
    // differ.
    CAttribute* copy = own ? new CAttribute(*own) : new CAttribute(CAttribute::WK_LABEL, "", DE_WIRELABEL);
    const std::string before = copy->GetValue() ? copy->GetValue() : "";
    CAttribute* edited = copy;
    if (GetAttributeDialogs()->EditSingleAttribute(&edited) != 1) {
      if (accepted) *accepted = 0;
      if (edited != copy) delete edited;
      delete copy;
      return nullptr;
    }
    value = edited->GetValue() ? edited->GetValue() : "";
    if (edited != copy) delete edited;
    delete copy;
    // An unchanged answer counts as accepted but returns before the page and the design are marked
    // modified.
    if (value == before) return nullptr;
  }
  if (page) page->SetModified(1);
  if (design) design->SetModified(1);
  if (value.empty()) {
    if (emptied) *emptied = 1;
    CAttribute* shown = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr;
    // With a label shown here, DeleteAttribute removes it and the net's matching entry together.
    // Without one, the net is given an empty name directly, and whatever SetLabel hands back is
    // freed because nothing is to be shown.
    if (shown) {
      EraseAttribute(shown);
      CAttribute* gone = DeleteAttribute(shown, page, 0);
      // On a page that shows an instance the label stays in the list.
      if (gone == shown && !(m_attributes && PtrListHolds(m_attributes, shown))) delete shown;
    } else {
      delete net->SetLabel(this, design, page, "");
    }
    return nullptr;
  }
  RenameNet(value.c_str(), page, design);
  CAttribute* attached = nullptr;
  // The rename may have moved the segment to another net.
  if (m_net) {
    // SetLabel may hand back a label meant for this segment; AttachLabel takes it over, so it is
    // not freed here.
    if (CAttribute* label = m_net->SetLabel(this, design, page, value.c_str())) attached = AttachLabel(label);
    if (CAttribute* own = FindAttrById(m_net->GetAttributes(), CAttribute::WK_LABEL, 0))
      m_net->ApplyAttributeList(nullptr, own, page, design);
  }
  return attached;
}

CSchObject* CConnPoint::EditLabel(CSchPage* page, int, const char* text, int* changed, int* done) {
  int accepted = 0, emptied = 0;
  EditLabel(page ? page->GetSchematic() : nullptr, page, text, &accepted, &emptied);
  if (changed) *changed = accepted;
  if (done) *done = accepted;
  // After the edit the segment may be without a net; it is then not offered as the labelled
  // object.
  return accepted && m_net ? this : nullptr;
}

int CConnPoint::LabelCommand(CSchematic* design, CSchPage* page, int* result, int) {
  if (result) *result = 0;
  if (design && design->instanceView) {
    MsgBoxWarningId(kInstanceEdited, nullptr);
    return 0;
  }
  CAttribute* before = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr;
  // Erased before the edit, because the edit can delete this attribute and its old text could then
  // no longer be taken off the display.
  if (before) EraseAttribute(before);
  int accepted = 0, emptied = 0;
  CAttribute* got = EditLabel(design, page, nullptr, &accepted, &emptied);
  if (result) *result = accepted;
  if (before && got && m_attributes && PtrListHolds(m_attributes, got)) {
    EraseAttribute(got);
    RemoveItem(m_attributes, got);
    delete got;
    return 1;
  }
  // Looked up afresh, since before may be gone by now. After a cancelled dialog this brings back
  // the label erased above.
  if (CAttribute* now = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr)
    DrawAttribute(now, nullptr);
  return accepted;
}

// Works in two ways: with a list, the segment's texts are replaced by a filtered copy of it and
// one is ignored; with only one, that attribute is applied, and a LABEL also renames the net.
int CConnPoint::ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) {
  auto* page = static_cast<CSchPage*>(context);
  if (list) {
    CPtrDList* own = EnsureSegmentAttributes();
    // The segment shows texts: of the entries it does not share, only shown
    // ones come onto it, and a LABEL only with a value. One left out stays
    // the caller's (an old entry among them leaves the segment's list
    // undestroyed). Texts never placed go where the label rule puts them.
    CPtrDList taken;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      if (!InFrontGroup(own, a) && !InFrontGroup(list, a)) {
        const bool empty = !a->GetValue() || !*a->GetValue();
        if (a->GetShownElement() == 0 || (IsLabel(a) && empty)) {
          // Taken off the segment's list without being destroyed, so that the base replacement
          // does not free an entry the caller still holds.
          RemoveItem(own, a);
          continue;
        }
        if (a->GetPosition() && a->GetPosition()->x == 0 && a->GetPosition()->y == 0) PlaceLabel(a);
      }
      taken.AddTail(a);
    }
    // The base call sees taken in place of list, so the mark that separates the front group has to
    // go along.
    taken.SetFrontMark(list->GetFrontMark());
    const int result = CSchObject::ApplyAttributeList(&taken, nullptr, context, design);
    // The entries belong to others; taken lets go of them before it goes out of scope.
    taken.RemoveAll();
    return result;
  }
  if (!one) return 0;
  if (IsLabel(one)) {
    CPtrDList* own = EnsureSegmentAttributes();
    // one may itself be the segment's present LABEL, as when it was edited in place. The test old
    // != one keeps it from being deleted just before it is used.
    if (CAttribute* old = FindAttrById(own, CAttribute::WK_LABEL, 0); old && old != one) {
      EraseAttribute(old);
      DeleteObject(own, old);
    }
    if (!PtrListHolds(own, one)) Append(own, one);
    // The text is copied so that it does not depend on one while the net is being relabelled.
    const std::string value = one->GetValue() ? one->GetValue() : "";
    const int renamed = RenameNet(value.c_str(), page, design);
    // Reached, for example, when "clk" becomes "CLK": RenameNet answers 0 for a change of case.
    // The label SetLabel returns is deleted because the segment already shows one.
    if (!renamed && m_net) delete m_net->SetLabel(this, design, page, value.c_str());
    if (page) page->SetModified(1);
    if (design) design->SetModified(1);
    if (m_net)
      if (CAttribute* label = FindAttrById(m_net->GetAttributes(), CAttribute::WK_LABEL, 0))
        m_net->ApplyAttributeList(nullptr, label, page, design);
    return 0;
  }
  EnsureSegmentAttributes();
  const int destroyed = CSchObject::ApplyAttributeList(nullptr, one, context, design);
  // A nonzero answer means one has been destroyed, so it may be read for the net only after a 0.
  if (!destroyed && m_net) m_net->PropagateAttributeValue(one, 0, 0);
  return destroyed;
}

// Two grades of complaint: a malformed name is the result, while a conflict found by the net goes
// to *warning with result 0. The net is asked only once the name itself has passed. Attributes
// other than LABEL always pass.
int CConnPoint::ValidateAttribute(CAttribute* a, CSchPage* page, int* warning) {
  if (warning) *warning = 0;
  if (!IsLabel(a)) return 0;
  const char* value = a->GetValue() ? a->GetValue() : "";
  if (int code = CheckNetName(value)) return code;
  if (m_net && warning) *warning = m_net->CheckLabel(value, page);
  return 0;
}

int CConnPoint::CheckAttributeValue(CAttribute* a, int, int* out) { return ValidateAttribute(a, nullptr, out); }

int CConnPoint::EditAttribute(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page, int mode) {
  if (!a || !IsLabel(*a)) return CSchObject::EditAttribute(a, cancelled, design, page, mode);
  if (cancelled) *cancelled = 0;
  int accepted = 0;
  // A LABEL goes through the command instead of the plain attribute dialog, so that the net is
  // renamed too. In an instance view the command refuses and leaves accepted at 0, which is
  // reported as cancelled.
  LabelCommand(design, page, &accepted, 0);
  if (accepted && m_attributes) {
    // The edit may have replaced the attribute the caller passed in, so the caller's pointer is
    // moved to the present one.
    if (CAttribute* now = FindAttrById(m_attributes, CAttribute::WK_LABEL, 0)) *a = now;
  }
  if (!accepted && cancelled) *cancelled = 1;
  return accepted;
}

// ---- bias values ----

CAttribute* CConnPoint::HasMatchingAttribute(CAttribute* a) {
  return a && m_attributes ? FindMatchingAttr(m_attributes, a, 0) : nullptr;
}

// Entries are matched by name. One already on the segment only takes the new value and keeps its
// place and display settings; otherwise a copy is added. The net's attribute stays with the net.
int CConnPoint::AddBiasValue(CAttribute* netAttribute) {
  if (!netAttribute) return 1;
  EnsureAttributes();
  if (CAttribute* own = FindAttrByName(m_attributes, netAttribute->GetName(), 0)) {
    if ((own = PrivateCopyOf(own))) {
      own->SetAttrFlags(own->GetAttrFlags() & ~CAttribute::kTakenOver);
      own->SetValue(netAttribute->GetValue());
      own->UpdateExtent();
    }
    return 1;
  }
  CAttribute* copy = new CAttribute(*netAttribute);
  Display d(copy);
  // The net's value may be hidden; the copy is shown in the element the value last had.
  d.shown = copy->GetLastElement();
  d.ApplyTo(copy);
  PlaceBiasValue(copy);
  Append(m_attributes, copy);
  return 1;
}

int CConnPoint::ShowAttributesOfElement(int element, int show, int a, int b) {
  const int own = CSchObject::ShowAttributesOfElement(element, show, a, b);
  // The net's values are used only when the segment itself had nothing of this element and the net
  // counts nothing selected.
  if (own || !m_net || m_net->CountSelected()) return own;
  int count = 0;
  for (CPtrDListNode* n = m_net->GetAttributes()->GetHead(); n; n = n->next) {
    CAttribute* value = static_cast<CAttribute*>(n->data);
    // Compared by last element, not shown element, because a hidden value has 0 as its shown
    // element and would never be found again.
    if (value->GetLastElement() != element) continue;
    AddBiasValue(value);
    CAttribute* mine = FindAttrByName(m_attributes, value->GetName(), 0);
    if (!mine) continue;
    Display d(mine);
    if (show) {
      d.shown = mine->GetLastElement();
    } else {
      d.shown = 0;
      d.nameElement = 0;
    }
    d.ApplyTo(mine);
    mine->UpdateExtent();
    ++count;
  }
  return count;
}

int CConnPoint::QueryAttributesOfElement(int element, int* state) {
  const int own = CSchObject::QueryAttributesOfElement(element, state);
  if (own || !m_net || m_net->CountSelected()) return own;
  int count = 0;
  for (CPtrDListNode* n = m_net->GetAttributes()->GetHead(); n; n = n->next) {
    CAttribute* value = static_cast<CAttribute*>(n->data);
    if (value->GetLastElement() != element) continue;
    ++count;
    // Reads the net's values and adds no copies to the segment, unlike ShowAttributesOfElement.
    Fold(value->GetShownElement() != 0 ? 1 : 0, state);
  }
  return count;
}

// ---- the attribute operations at the page origin ----

int CConnPoint::DrawAttribute(CAttribute* a, const CSchRect* clip) {
  if (!a) return 0;
  CSchematic* design = m_net && m_net->GetOwnerPage() ? m_net->GetOwnerPage()->GetSchematic() : nullptr;
  // Only protected values can be out of date; everything else, and any value while the results are
  // current, is drawn with its own settings.
  if (!a->IsProtected() || !design || !design->IsResultStale()) return a->Draw(&kOrigin, nullptr, 0, 0, clip, 1);
  // A value of results that are no longer current: drawn, when its own
  // element is shown, in the obsolete element with the element's font.
  const int element = a->GetShownElement();
  if (!GetDisplayMap().GetItem(element).IsVisible()) return 0;
  CDisplayMap& map = GetDisplayMap();
  const CDisplayAttrs& from = map.GetItem(element).m_attrs;
  CDisplayElement obsolete = map.GetItem(DE_OBSOLETE_SIM_VOLT);
  if (obsolete.m_attrs.m_fontName != from.m_fontName || obsolete.m_attrs.m_fontHeight != from.m_fontHeight) {
    obsolete.m_attrs.m_fontName = from.m_fontName;
    obsolete.m_attrs.m_fontHeight = from.m_fontHeight;
    // obsolete is a copy, so the font reaches the map only through SetItem. It is written back
    // only when the font really differs.
    map.SetItem(DE_OBSOLETE_SIM_VOLT, obsolete);
  }
  Display d(a);
  Display drawn = d;
  drawn.shown = DE_OBSOLETE_SIM_VOLT;
  drawn.ApplyTo(a);
  const int result = a->Draw(&kOrigin, nullptr, 0, 0, clip, 1);
  // The attribute was switched to the obsolete element for this one drawing. Without restoring it,
  // the next call would read that element as the attribute's own.
  d.ApplyTo(a);
  return result;
}

// The same call as for drawing, with the last argument 0 instead of 1 and no clipping.
int CConnPoint::EraseAttribute(CAttribute* a) { return a ? a->Draw(&kOrigin, nullptr, 0, 0, nullptr, 0) : 0; }

void CConnPoint::DrawAttributes(const CSchRect* clip) {
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next)
    DrawAttribute(static_cast<CAttribute*>(n->data), clip);
}

void CConnPoint::DrawBiasValues(const CSchRect* clip) {
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (a->IsProtected()) DrawAttribute(a, clip);
  }
}

// Takes the texts off the display; nothing is drawn again here.
void CConnPoint::RefreshAttributes() {
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next)
    EraseAttribute(static_cast<CAttribute*>(n->data));
}

// Moves the segment's private copy, so a shared attribute stays where it is. The result is null
// after a successful move as well.
CAttribute* CConnPoint::MoveAttribute(CAttribute* a, int dx, int dy) {
  CAttribute* target = a ? PrivateCopyOf(a) : nullptr;
  if (!target) return nullptr;
  target->MoveText(dx, dy, &kOrigin, nullptr, 0, 0);
  target->UpdateExtent();
  return nullptr;
}

CAttribute* CConnPoint::FindAttributeAt(const CSchPoint* p, CSchObject** owner, int, int hit[7]) {
  return FindAttributeFrom(p, &kOrigin, owner, hit);
}

// The offset is passed as the origin: a text at (102, 100) with delta (10, -5) appears at (112,
// 95), while its stored position stays as it is.
void CConnPoint::DrawAttributeMoved(const int delta[2], CAttribute* a) {
  if (!a) return;
  const CSchPoint at(delta[0], delta[1]);
  a->Draw(&at, nullptr, 0, 0, nullptr, 1);
}

// The leader runs from the text's position, shifted by delta if there is one, to the point of the
// segment that Distance finds nearest to it. Without an attribute neither end is set.
bool CConnPoint::LeaderEnds(const int delta[2], CAttribute* a, CSchPoint* text, CSchPoint* nearest) const {
  if (!a) return false;
  a->GetPlacedPosition(text, &kOrigin, nullptr, 0, 0);
  text->x += delta ? delta[0] : 0;
  text->y += delta ? delta[1] : 0;
  Distance(*text, nearest, -1);
  return true;
}

int CConnPoint::InvalidateAttribute(CAttribute* a, const CSchRect* region) {
  COutputDevice* device = GetCurrentOutputDevice();
  CSchPoint text, nearest;
  if (!device || !LeaderEnds(nullptr, a, &text, &nearest)) return 0;
  const CSchRect box = TextBox(a);
  // A text box strictly inside region is left out; the leader below is invalidated in any case.
  if (!box.IsEmpty() && !(region && box.IsStrictlyInside(region))) device->Invalidate(&box, false);
  CSchRect leader(text, nearest);
  // The text can lie on either side of the segment, so the corners are put in order first;
  // inflating an inverted rectangle would shrink it. The wider of the wire and bus lines is the
  // margin, so the full thickness is covered.
  leader.Normalize();
  leader.Inflate(std::max(GetDisplayMap().GetItem(DE_WIRE).m_attrs.m_lineWidth,
                          GetDisplayMap().GetItem(DE_BUS).m_attrs.m_lineWidth));
  device->Invalidate(&leader, false);
  return 0;
}

void CConnPoint::DrawLeaderLine(const int delta[2], CAttribute* a, int erase) {
  COutputDevice* device = GetCurrentOutputDevice();
  CSchPoint text, nearest;
  if (!device || !LeaderEnds(delta, a, &text, &nearest)) return;
  // The segment's drag image is exclusive-or: the second drawing takes it
  // off. It leaves the drawing mode as it found it.
  CallRubberBand(delta[0], delta[1], 1);
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CScopedLineColor colour(device, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
  if (erase)
    device->EraseLine(nearest.x, nearest.y, text.x, text.y);
  else
    device->DrawLine(nearest.x, nearest.y, text.x, text.y);
}

void CConnPoint::DrawLeader(const int delta[2], CAttribute* a) { DrawLeaderLine(delta, a, 0); }
void CConnPoint::DrawLeaderAlt(const int delta[2], CAttribute* a) { DrawLeaderLine(delta, a, 1); }

int CConnPoint::GetAttributePosition(CAttribute* a, CSchPoint* out) {
  if (a) a->GetPlacedPosition(out, &kOrigin, nullptr, 0, 0);
  return 0;
}

// Null means there is nothing for the caller to free. Getting a back does not prove it was
// removed: it is also returned untouched in an instance view or when the segment does not hold it.
// EditLabel therefore checks the list before it deletes.
CAttribute* CConnPoint::DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected) {
  if (!a) return nullptr;
  if (a->IsProtected()) {
    // A protected value is hidden, not deleted: its shown element becomes 0 on the segment's
    // private copy.
    if (CAttribute* mine = m_attributes && PtrListHolds(m_attributes, a) ? PrivateCopyOf(a) : nullptr) {
      Display d(mine);
      d.shown = 0;
      d.ApplyTo(mine);
    }
    return nullptr;
  }
  const bool inherited = (a->GetAttrFlags() & CAttribute::kSharedMask) != 0;
  if (page && page->IsInstanceView() && !inherited) return a;
  if (!m_attributes || !PtrListHolds(m_attributes, a)) return a;
  CAttribute* replacement = CSchObject::DeleteAttribute(a, page, affected);
  if (!m_net) return replacement ? replacement : a;
  // A replacement means another attribute took the place of the deleted one; its value is passed
  // on to the net, and the net's entry is kept.
  if (replacement) {
    m_net->PropagateAttributeValue(replacement, 0, 0);
    return replacement;
  }
  const bool label = IsLabel(a);
  // a is off the segment's list but still exists, and it is needed here to find the net's matching
  // entry.
  if (CAttribute* own = FindMatchingAttr(m_net->GetAttributes(), a, 0)) m_net->DeleteAttribute(own, page, affected);
  // A net left without a name may have been merged with the net it
  // touches, and this segment joined into one of that net's, leaving it
  // without a net.
  if (label && m_net && m_net->GetLabelSegment() == this) m_net->SetLabelSegment(nullptr);
  return a;
}
