// Part collection and hierarchy descent of the netlist builder.
#include "schematic/netlist/part_collection.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/containers.h"
#include "common/fsquery.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "platform/kernel/namespace.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"

// Turns the placed parts of a page into netlist part records and extends a part list with the
// parts of the schematics below its blocks. CollectPageParts fills the list; ExpandBlocks walks
// it, opens a block's child through OpenSubschematic, hands it to the builder and puts the
// resulting parts behind the block. Problems are reported as they are met and work goes on, with a
// result code carried to the end. Children are held by reference count, so an opened child needs
// its matching release, and those kept by nlsubsInMemory stay until ReleaseKeptChildren.
CBoolSetting g_nlsubsInMemory("nlsubsInMemory", 0, nullptr, 1);

namespace {

// These codes serve both as message ids and as results, except kOpenedWithWarnings, which is only
// compared with the result of opening a child.
constexpr int kHierarchyLoop = 2463;
constexpr int kDuplicatePart = 2412;
constexpr int kNotAnnotated = 2411;
constexpr int kNoIfPort = 2468;
constexpr int kNoRefDes = 2484;
constexpr int kNoSubschematic = 2500;
constexpr int kBlankSchematicName = 2529;
constexpr int kOpenedWithWarnings = 1027;

bool Blank(const char* text) {
  // Null, empty and text of spaces and tabs alone all count as blank.
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

// The children opened below blocks while nlsubsInMemory keeps them.
std::vector<CSchematic*>& KeptChildren() {
  // Each entry holds a reference of its own, so the pointers stay valid after the callers release
  // theirs.
  static std::vector<CSchematic*> kept;
  return kept;
}

void Report(const CNetlistPart& part, int id, const char* text) {
  NetlistMessages().ReportId(id, text, part.x, part.y, part.page, nullptr, part.identifier.c_str(), 0);
}

}  // namespace

std::string NameKey(const std::string& name) {
  std::string key = name;
  // Reference designators are looked up and stored through this key, so "u1" and "U1" collide. The
  // cast is needed because toupper is undefined for negative char values.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Takes a rejected part's pins out of their nets, so that a part missing from the list does not
// still count as a connection.
void DetachPartPins(CNetlistPart* part) {
  for (auto& group : part->pinGroups)
    for (auto& member : group->members) {
      CNetlistNet* net = member->connection ? member->connection->net : nullptr;
      if (!net) continue;
      net->DropConnection(member->connection);
      // A net left with neither pins nor a name is only flagged, not removed from its list; a
      // named net stays as it is even when empty.
      if (net->pinLinks.empty() && !net->HasAnyName()) net->flags |= CNetlistNet::kMerged;
      member->connection = nullptr;
    }
}

void DeletePartList(CNetlistPartList* list) {
  if (list) list->clear();
}

// Appends to out and returns the first nonzero code met, while later parts are still collected. A
// null refdesSet turns the duplicate check off; passing the same set for several pages extends the
// check across them.
int CollectPageParts(CSchPage* page, int pageNumber, const char* viewName, const CHierPath* path, CNetlistNetList* nets,
                     CRefDesSet* refdesSet, const CNetlistPartContext& context, int runKind, int mode,
                     CNetlistPartList* out) {
  if (!page || !out) return 0;
  char identifier[1024] = "";
  if (CSchematic* design = page->GetSchematic()) design->GetHierDescription(identifier, sizeof identifier);
  int result = 0;
  auto note = [&](int code) {
    if (code && !result) result = code;
  };
  // The page's parts, then its viewpoints and current symbols: one of
  // those that carries a REFDES is checked and netlisted like a part. They
  // take the default view and no parent. The packaging run leaves them out:
  // they are never packaged, and a part record made for one would report it
  // as a part without COMPONENT.
  const CNetlistPartContext none;
  for (CPageObjList* list : {page->GetPartList(), page->GetViewpointList()}) {
    const bool second = list == page->GetViewpointList();
    if (second && runKind == CNetlistPart::kPackagingRun) break;
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      auto* placed = second ? dynamic_cast<CPartBase*>(o) : dynamic_cast<CPartInstance*>(o);
      if (!placed) continue;
      int code = 0;
      // The record is given the nets before it is known whether the part stays, so each rejection
      // below has to go through DetachPartPins.
      auto part = std::make_unique<CNetlistPart>(placed, pageNumber, second ? "" : viewName, path, identifier, nets,
                                                 second ? none : context, runKind, mode, &code);
      note(code);
      bool keep = (part->flags & CNetlistPart::kRefDesChecked) != 0;
      // The packaging run keeps every part of symbol kind 'p', blocks too,
      // so that it reaches the parts below them.
      if (runKind == CNetlistPart::kPackagingRun && !(part->flags & CNetlistPart::kPrimitive))
        keep = placed->GetSymbol() && placed->GetSymbol()->GetType() == 'p';
      if (keep && runKind != CNetlistPart::kPackagingRun) {
        const char* refdes = FindByName(part->attributes, "REFDES");
        // The order of the tests decides the message. A name holding '?' never enters the set, so
        // two parts "U?" both give kNotAnnotated, while "U1" followed by "u1" gives kDuplicatePart
        // for the second, and only the first is kept.
        if (Blank(refdes)) {
          Report(*part, kNoRefDes, nullptr);
          note(kNoRefDes);
          keep = false;
        } else if (refdesSet && refdesSet->count(NameKey(refdes))) {
          Report(*part, kDuplicatePart, refdes);
          note(kDuplicatePart);
          keep = false;
        } else if (std::strchr(refdes, '?')) {
          Report(*part, kNotAnnotated, refdes);
          note(kNotAnnotated);
          keep = false;
        } else if (refdesSet) {
          refdesSet->insert(NameKey(refdes));
        }
      }
      if (!keep) {
        DetachPartPins(part.get());
        continue;
      }
      out->push_back(std::move(part));
    }
  }
  return result;
}

// On return *child may be set along with a nonzero code, as when the file opened with warnings, so
// callers must look at both. A child handed out carries one reference that the caller gives back
// through ReleaseSubschematic.
int OpenSubschematic(const CNetlistPart* block, CSchematic* parentDesign, CSchematic** child) {
  *child = nullptr;
  if (block->schematicName.empty() || Blank(block->schematicName.c_str())) return kBlankSchematicName;
  const char* file = block->schematicName.c_str();
  if (!PathIsFile(file)) return kNoSubschematic;
  if (g_nlsubsInMemory.m_value) {
    for (CSchematic* kept : KeptChildren())
      if (strcasecmp(kept->GetPathName().GetFullPath(), file) == 0) {
        // The added reference is the caller's, leaving the kept one untouched by its release. A
        // hit skips Open, so blocks naming the same file, compared without case, share one object.
        GetSchematicList()->AddRef(kept);
        *child = kept;
        return 0;
      }
  }
  // The block's occurrence below the parent: the key its occurrence
  // records are filed under and the path of its level.
  char title[512] = "";
  if (parentDesign) parentDesign->GetTitleText(title, sizeof title);
  char key[700];
  // With title "MAIN", page 2 and object 57 the key is "MAIN2;57:", which tells apart two blocks
  // that use the same file.
  std::snprintf(key, sizeof key, "%s%d;%lu:", title, block->page, block->objectId);
  CHierPath path;
  path.CopyFrom(&block->path);
  const char* refdes = FindByName(block->attributes, "REFDES");
  path.Append(refdes ? refdes : "");
  CSchematic* top = parentDesign ? parentDesign->Top() : nullptr;
  // Beside the design open for editing: the occurrence is a child of its own.
  const int code = GetSchematicList()->Open(file, top, key, &path, child, 1);
  if (*child && g_nlsubsInMemory.m_value) {
    // A second reference for the kept list; without it the caller's release could free a child
    // that the list still points to.
    GetSchematicList()->AddRef(*child);
    KeptChildren().push_back(*child);
  }
  return code;
}

// The pointer is cleared whatever Release does with it, so a null child or a repeated call does
// nothing.
void ReleaseSubschematic(CSchematic** child) {
  if (child && *child) GetSchematicList()->Release(child, 1);
  if (child) *child = nullptr;
}

void ReleaseKeptChildren() {
  // Release gets the address of the loop's copy, so the vector's entries are left unchanged until
  // the clear.
  for (CSchematic* kept : KeptChildren()) GetSchematicList()->Release(&kept, 1);
  KeptChildren().clear();
}

// Checks in one direction: a block pin without a matching interface port in the child is reported,
// a port without a pin is not.
int CheckBlockPins(const CNetlistPart* block, CSchematic* child) {
  if (!block || !child) return 0;
  CPtrDList ports;
  child->CollectPortNames(nullptr, &ports, nullptr, 0);
  std::vector<std::string> labels;
  for (CPtrDListNode* n = ports.GetHead(); n; n = n->next) {
    auto* port = static_cast<CPortInstance*>(n->data);
    // Labels are copied because the port objects are deleted within this loop.
    if (port->IsInterfacePort() && port->GetLabel()) labels.emplace_back(port->GetLabel());
    delete port;
  }
  int result = 0;
  for (const auto& group : block->pinGroups) {
    // A group without a bus name goes by the name of its first pin.
    const std::string groupName =
        group->busName.empty() && !group->members.empty() ? group->members[0]->name : group->busName;
    for (const auto& member : group->members) {
      bool found = false;
      for (const std::string& label : labels) {
        // One label can name several signals, so each is compared singly with the pin.
        const int count = CountSignalsInName(label.c_str());
        for (int s = 0; s < count && !found; ++s) {
          char signal[1024] = "";
          if (GetSignalInName(label.c_str(), s, signal, sizeof signal))
            found = CompareSignalNames(signal, member->name.c_str()) == 0;
        }
        if (found) break;
      }
      if (found) continue;
      // The attribute is looked up by group, so a nonblank "IPIN(DATA)" silences all the pins of
      // bus DATA.
      const std::string ipin = "IPIN(" + groupName + ")";
      if (block->HasNonBlankAttribute(ipin.c_str())) continue;
      std::string text = groupName;
      // Pin D3 of bus DATA is reported as "DATA (D3)", a lone pin CLK just as "CLK".
      if (strcasecmp(groupName.c_str(), member->name.c_str()) != 0) text += " (" + member->name + ")";
      NetlistMessages().ReportId(kNoIfPort, text.c_str(), group->x, group->y, block->page, nullptr,
                                 block->identifier.c_str(), 0);
      result = kNetlistErrors;
    }
  }
  return result;
}

int ExpandBlocks(CNetlistPartList* parts, CNetlistBuilder* builder, CSchematic* design) {
  if (!parts || !builder) return 0;
  int result = 0;
  CNetlistPartList expanded;
  const bool fpgaDesign = design && IsXilinxName(design->GetAttrValue("IMPL"));
  for (auto& entry : *parts) {
    CNetlistPart* block = entry.get();
    // Moving the entry hands over ownership but leaves the part at its address, so block stays
    // valid while expanded grows.
    expanded.push_back(std::move(entry));
    if (block->flags & CNetlistPart::kPrimitive) continue;
    // After an abort the remaining parts are still carried over, only no longer opened; leaving
    // the loop here would lose them at the swap.
    if (result == kNetlistAborted) continue;
    if ((block->flags & CNetlistPart::kFoundByImpl) && !block->HasLibVer() && !fpgaDesign)
      block->flags |= CNetlistPart::kUnversionedImpl;
    const std::string& name = block->schematicName;
    if (name.empty() || name[0] == '*' || !IsSchematicFileName(name.c_str()) || block->HasLibVer()) continue;

    // The child's level works in its own directory: the names its
    // parts give relative to it (a block's schematic beside the child) are
    // made whole there, whatever directory the run started in.
    char saved[1024] = "";
    const DWORD savedLength = GetCurrentDirectory(sizeof saved, saved);
    // GetCurrentDirectory returns 0 on failure and the needed size when the buffer is too small.
    // The empty string then prevents any change of directory, as there would be no way back.
    if (savedLength == 0 || savedLength >= sizeof saved) saved[0] = '\0';
    CSchematic* child = nullptr;
    const int opened = OpenSubschematic(block, design, &child);
    if (opened != 0 && opened != kOpenedWithWarnings) {
      NetlistMessages().ReportId(opened, name.c_str(), block->x, block->y, block->page, nullptr,
                                 block->identifier.c_str(), 0);
      ReleaseSubschematic(&child);
      // A failed open replaces success or mere warnings but not an earlier error, and the walk
      // goes on with the next part.
      if (result == 0 || result == kNetlistWarningsOnly) result = opened;
      continue;
    }
    if (opened == kOpenedWithWarnings && result == 0) result = kNetlistWarningsOnly;
    if (!child) continue;

    // The child's directory, when it is another, becomes the current one.
    bool moved = false;
    const std::string childFile = static_cast<const char*>(child->GetPathName().GetFullPath());
    if (!childFile.empty() && saved[0]) {
      std::string childDirectory = static_cast<const char*>(PathGetDriveDir(childFile.c_str()));
      // "C:\work\sub\" loses its last separator for the comparison, but "C:\" keeps it, since "C:"
      // alone means the current directory of that drive.
      while (childDirectory.size() > 1 && (childDirectory.back() == '\\' || childDirectory.back() == '/') &&
             childDirectory[childDirectory.size() - 2] != ':')
        childDirectory.pop_back();
      if (PathCompare(childDirectory.c_str(), saved) != 0) moved = SetCurrentDirectory(childDirectory.c_str()) != 0;
    }

    CHierPath childPath;
    childPath.CopyFrom(&block->path);
    const char* refdes = FindByName(block->attributes, "REFDES");
    childPath.Append(refdes ? refdes : "");
    CNetlistPartList childParts;
    // Messages of the child's level name the child.
    CNetlistMessages& messages = NetlistMessages();
    // Copied, not referenced, because the child's name overwrites it. Both values are restored
    // before the loop message below, which is placed at the block in the parent.
    const std::string designName = messages.designName;
    const int page = messages.currentPage;
    messages.designName = static_cast<const char*>(child->GetPathName().GetFullPath());
    const int built = builder->Build(child, true, false, &childPath, block, &childParts);
    messages.designName = designName;
    messages.currentPage = page;
    if (built == kHierarchyLoop)
      NetlistMessages().ReportId(kHierarchyLoop, child->GetPathName().GetFullPath(), block->x, block->y, block->page,
                                 nullptr, block->identifier.c_str(), 0);
    // The child's parts follow their block even when Build reported a problem: A, B with R1 and R2
    // below B becomes A, B, R1, R2.
    for (auto& p : childParts) expanded.push_back(std::move(p));
    // An abort overrides everything and any nonzero code replaces mere warnings; otherwise the
    // first error stays.
    if (result == 0 || built == kNetlistAborted || (result == kNetlistWarningsOnly && built != 0)) result = built;
    // The child is let go and the run's own directory comes back.
    ReleaseSubschematic(&child);
    if (moved) SetCurrentDirectory(saved);
  }
  // Until this swap the entries of parts are emptied one by one, so the loop must not return
  // early.
  parts->swap(expanded);
  return result;
}
