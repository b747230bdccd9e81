// The page's searches and whole-sheet queries: attribute-filter matching
// with cycling through stacked objects, markers by label and node, the net
// on a part pin for cross-probing, the files the hierarchical parts use for
// a view, the step of the design-wide search that descends into child
// schematics, the viewpoints of a bias display, bus label passes and the
// page's title text.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/diagreport.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/viewpoint.h"

namespace {

constexpr int kNoViewForPart = 2924;  // "There is no view %s for part %s"
constexpr int kUnableToOpenFile = 2803;

bool SameText(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

// Moves every entry of from to the tail of to (to may be null: dropped).
void HandOver(CPtrDList* from, CPtrDList* to) {
  // Entries keep their order, and from ends empty, so the same pointers are not left on two lists.
  for (CPtrDListNode* n = from->GetHead(); n; n = n->next)
    if (to) to->AddTail(n->data);
  from->RemoveAll();
}

// Compares full paths without regard to case, so two spellings of one path that differ in case
// count as one file.
bool HoldsFile(CPtrDList* names, const CPathName& file) {
  for (CPtrDListNode* n = names->GetHead(); n; n = n->next)
    if (lstrcmpi(static_cast<CPathName*>(n->data)->GetFullPath(), file.GetFullPath()) == 0) return true;
  return false;
}

}  // namespace

// With countAll the result is the sum of the match counts over the six lists, details gathers the
// entries of every match, and current is not used. Otherwise the first match after *current is
// taken and its own count is returned.
int CSchPage::FindMatches(CPtrDList* query, CPtrDList* details, CSchObject** current, int countAll) {
  CPageObjList* const lists[] = {&m_parts, &m_ports, &m_wires, &m_titleBlocks, &m_viewpoints, &m_markers};
  if (countAll) {
    int total = 0;
    for (CPageObjList* list : lists) {
      CObjFilterIter it(list, 1);
      for (CSchObject* o = it.First(); o; o = it.Next()) total += o->AttributesMatch(query, details);
    }
    return total;
  }
  if (!current) return 0;
  // A match is taken when nothing is current yet, or when the match seen
  // last before it was the current object: repeated calls step through
  // objects stacked under one query.
  CSchObject* lastSeen = nullptr;
  for (CPageObjList* list : lists) {
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      // Matches are gathered in a local list first, so details receives only those of the object
      // taken, not those of objects passed over.
      CPtrDList found;
      const int n = o->AttributesMatch(query, &found);
      // With matches A, B and C, a null *current takes A. The next call passes A, which becomes
      // lastSeen, and takes B, then C. After C the answer is 0 and *current stays C, so the caller
      // must set it to null to start over.
      if (n > 0 && (!*current || *current == lastSeen)) {
        HandOver(&found, details);
        *current = o;
        return n;
      }
      found.RemoveAll();
      // The current object is remembered even when it no longer matches the query, so stepping can
      // go on from its place.
      if (n > 0 || o == *current) lastSeen = o;
    }
  }
  return 0;
}

// A marker that lacks either attribute is never found. A null argument is compared as empty text,
// so it can match an attribute whose value is empty.
CSchObject* CSchPage::FindMarker(const char* label, const char* node) {
  CObjFilterIter it(&m_markers, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    const char* ownLabel = GetAttrValueById(o->GetAttributes(), CAttribute::WK_LABEL);
    const char* ownNode = GetAttrValueById(o->GetAttributes(), CAttribute::WK_NODE);
    if (ownLabel && ownNode && SameText(ownLabel, label) && SameText(ownNode, node)) return o;
  }
  return nullptr;
}

CNetObject* CSchPage::FindPartPin(const char* packageReference, const char* pinNumber) {
  CPtrDList query;
  CAttribute reference(CAttribute::WK_PKGREF, packageReference ? packageReference : "", 13);
  CAttribute number("PINNO", pinNumber ? pinNumber : "");
  query.AddTail(&reference);
  query.AddTail(&number);
  CNetObject* net = nullptr;
  CObjFilterIter it(&m_parts, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    if (!o->AttributesMatch(&query, nullptr)) continue;
    auto* part = dynamic_cast<CPartInstance*>(o);
    CSchObject* connected = nullptr;
    // FindPinConnection answers 0 when it succeeds. The object it gives may be a net itself, else
    // its owner net is tried; if neither is a CNetObject the answer stays null.
    if (part && part->FindPinConnection(pinNumber, &connected) == 0 && connected) {
      net = dynamic_cast<CNetObject*>(connected);
      if (!net) net = dynamic_cast<CNetObject*>(connected->GetOwnerNet());
    }
    // The first matching part ends the search, whether or not a net was found on its pin.
    break;
  }
  // The query holds addresses of two local attributes, which are destroyed before the list is, so
  // it is emptied first.
  query.RemoveAll();
  return net;
}

// Walks the visible parts and goes on after a problem. The result is the code of the last problem
// met, or 0: a missing view (2924) followed by an unresolved file (2803) answers 2803. The report
// argument governs the messages only, not the result.
int CSchPage::CollectViewFiles(const char* view, CPtrDList* names, int report, int useDefault, CPtrDList* titles,
                               CPtrDList* paths, int allParts) {
  if (!view || !names) return 0;
  int result = 0;
  char description[1024] = "";
  if (m_schematic) m_schematic->GetHierDescription(description, sizeof description);
  const int pageNumber = m_pageLoc ? GetPageNumber() : -1;
  CMessageViewerClient* client = m_schematic ? m_schematic->Top()->diagRecord : nullptr;
  CDiagReporter* reporter = CSymbolInstance::GetReporter();

  CObjFilterIter it(&m_parts, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* part = dynamic_cast<CPartInstance*>(o);
    if (!part) continue;
    CSymbol* symbol = part->GetSymbol();
    const bool hasDefault = (symbol && symbol->GetDefaultImplementation()) || part->IsBlock();
    const char* text = part->GetImplementation(view);
    if (!text && useDefault) text = part->GetImplementation("DEFAULT");
    // Without allParts, a part that is no block and whose symbol has a default implementation is
    // left out, with no message even if it lacks the view. A '*' text gets past this test but is
    // dropped further down.
    if (!allParts && symbol && symbol->GetDefaultImplementation() && !part->IsBlock() && !(text && text[0] == '*'))
      continue;
    const CSchPoint& at = *part->GetPosition();
    if (!text) {
      // A missing view is a problem only for a block or a part whose symbol has a default
      // implementation; other parts are passed over silently.
      if (!hasDefault) continue;
      result = kNoViewForPart;
      if (report && reporter) {
        const char* refdes = GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES);
        char format[256] = "";
        LoadString(nullptr, kNoViewForPart, format, sizeof format);
        char message[512];
        // The string-table text must take two strings in this order: the view, then the reference
        // designator or, without one, the symbol name.
        std::snprintf(message, sizeof message, format, view, refdes ? refdes : part->GetSymbolName());
        reporter->Report(kNoViewForPart, message, description, pageNumber, at.x, at.y, at.x, at.y, client, 0,
                         nullptr);
      }
      continue;
    }
    if (text[0] == '*') continue;
    CPathName file;
    part->ResolveImplementationFile(text, &file);
    // An empty full path is how a failed resolve shows here.
    if (file.GetFullPath().IsEmpty()) {
      result = kUnableToOpenFile;
      if (report && reporter)
        reporter->ReportId(kUnableToOpenFile, 0, text, description, pageNumber, at.x, at.y, at.x, at.y, client, 0,
                           nullptr);
      continue;
    }
    // Three parts that share one file give one entry, with the title and path of the first of
    // them. Skipping before the additions below keeps names, titles and paths in step, so equal
    // positions belong to the same part if the lists started out level.
    if (HoldsFile(names, file)) continue;
    // The path, title and occurrence path objects are allocated here and not freed here; they pass
    // to the caller with the lists.
    names->AddTail(new CPathName(file));
    if (titles) {
      char title[1024] = "";
      part->GetOccurrenceKey(title, sizeof title);
      titles->AddTail(StrDup(title));
    }
    if (paths) {
      auto* path = new CHierPath;
      part->BuildOccurrencePath(m_schematic, path);
      paths->AddTail(path);
    }
  }
  return result;
}

// Opens the child schematic of each visible part, searches it with the same query and options, and
// releases it. The count covers the children only, and the result is the first nonzero code,
// though later parts are still searched.
int CSchPage::SearchChildren(const char* view, CPtrDList* query, CPtrDList* results, int* count, int withAll,
                             int descend) {
  int total = 0;
  int result = 0;
  CObjFilterIter it(&m_parts, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* part = dynamic_cast<CPartInstance*>(o);
    if (!part) continue;
    // A primitive ('*') is implemented by no schematic and is never opened.
    const char* text = part->GetImplementation(view);
    if (!text || text[0] == '*') continue;
    CSchematic* child = nullptr;
    int code = part->OpenChild(m_schematic, view, &child);
    // A part whose child does not open is skipped, and its code does not reach the result.
    if (!child) continue;
    // A child that has an IMPL attribute is searched only with withAll, or when descending with a
    // view named.
    if ((descend && view) || withAll || !child->GetAttrValue("IMPL")) {
      int found = 0;
      // The search code replaces the open code; the open code counts only for a child that was not
      // searched.
      code = child->FindMatches(query, results, &found, view, withAll, descend);
      total += found;
    }
    if (!result) result = code;
    // Runs for every child opened, searched or not, so each open is paired with one release.
    part->ReleaseChild(&child);
  }
  if (count) *count = total;
  return result;
}

// Walks the list itself rather than a CObjFilterIter, so hidden versions and variant copies lose
// their values too. The stored pointer is first cast to CSchObject, because dynamic_cast cannot
// start from an untyped one.
void CSchPage::ClearViewpointValues() {
  if (!HasViewpoints()) return;
  // A viewpoint without a value shows nothing and is left as it is, so
  // that a page read and written back is the page that was read.
  for (CPtrDListNode* n = m_viewpoints.GetTail(); n; n = n->prev)
    if (auto* vp = dynamic_cast<CViewpoint*>(static_cast<CSchObject*>(n->data)))
      if (vp->GetBiasValue()) vp->SetBiasValue("");
}

int CSchPage::UpdateViewpoints(CBiasPointFile* solution) {
  if (!HasViewpoints()) return 0;
  // Clearing comes first because the walk below fills only visible viewpoints; a hidden one would
  // otherwise keep the value of an earlier solution.
  ClearViewpointValues();
  CObjFilterIter it(&m_viewpoints, 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (auto* vp = dynamic_cast<CViewpoint*>(o)) ShowBiasValue(vp, solution);
  return 0;
}

void CSchPage::PropagateBusLabels(int all) {
  CObjFilterIter it(&m_buses, 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (auto* bus = dynamic_cast<CNetObject*>(o)) bus->StoreNameInSegments(all != 0);
}

void CSchPage::RefreshBusLabels() {
  CObjFilterIter it(&m_buses, 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (auto* bus = dynamic_cast<CNetObject*>(o)) bus->ClearStoredNames();
}

// Only clears the dirty flag on the visible junctions; nothing is drawn here.
void CSchPage::ShowJunctions() {
  CObjFilterIter it(&m_junctions, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) o->ClearFlags(SCHOBJ_CONNECTIONS_DIRTY);
}

char* CSchPage::GetTitleText(char* buffer, int size) {
  if (!buffer || size <= 0) return buffer;
  buffer[0] = '\0';
  if (!m_schematic) return buffer;
  m_schematic->GetTitleText(buffer, size);
  const std::size_t used = std::strlen(buffer);
  // Page 3 adds "3;" to the design's text. The space left bounds the write: with size 8 and six
  // characters used, only "3" and the terminator fit and the ';' is cut.
  std::snprintf(buffer + used, static_cast<std::size_t>(size) - used, "%d%c", GetPageNumber(), ';');
  return buffer;
}

// Both strings are only emptied; the answer is the returned path. It is that of the direct parent
// schematic when there is one, else of the page's own, and null without a schematic.
const char* CSchPage::GetSchematicPath(CString* first, CString* second) {
  if (first) first->Empty();
  if (second) second->Empty();
  if (!m_schematic) return nullptr;
  const CSchematic* owner = m_schematic->GetParent() ? m_schematic->GetParent() : m_schematic;
  return owner->GetPathName().GetFullPath();
}
