// The netlist builder: the page walk of one schematic level, the ports and
// the connections of each page, the joining of nets through labels, the
// duplicate-name check and the zovad markers; the descent below the blocks
// is part_collection.cpp's, the pin and net checks pin_checks.cpp's.
//
// A page's connectivity is already resolved by the page itself: touching
// wires are one wire object, touching buses one bus object, and each
// junction ties two objects with (pin, signal) entries that pair the
// signals of both ends. The walk traces each net from its first pin (or a
// port member no pin reached) along those junctions (net_trace.cpp).
#include "schematic/netlist/netlist_builder.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "common/abortdlg.h"
#include "common/containers.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/window/window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/page_index.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/marker.h"
#include "schematic/netlist/net_trace.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/netlist/part_collection.h"
#include "schematic/netlist/pin_checks.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tool_output.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/wire.h"

CBoolSetting g_nlTopSchConnViaWireLabel("nlTopSchConnViaWireLabel", 0, nullptr, 1);
CStringSetting g_pcbHierPathSep("PCBHierPathSep", "_", nullptr, 1);

namespace {

constexpr int kHierarchyLoop = 2463;
constexpr int kDuplicateSignal = 2488;
constexpr int kReadWarnings = 2429;
constexpr int kInvalidPage = 2530;
constexpr int kPageReadRepaired = 2809;
constexpr int kPageCheckErrors = 2911;
constexpr int kPageCheckWarnings = 2912;
constexpr int kSkippingPage = 29455;
// Progress texts: the kind-0 text is the one before.
constexpr int kPageProgress = 29439;
constexpr int kConnectivityProgress = 29445;
constexpr int kNamesProgress = 29443;
constexpr int kHierarchyProgress = 29441;
constexpr int kSignalRoom = 1024;

std::string LoadText(int id) { return NetlistText(id, {}); }

// The text of id with its "%d" given number and its "%s" text.
std::string FormatText(int id, int number, const char* text) {
  std::string out = NetlistText(id, {text ? text : ""});
  const std::size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(number));
  return out;
}

// The file paths of the schematic levels being built, outermost first.
std::vector<std::string>& NetlistingStack() {
  static std::vector<std::string> stack;
  return stack;
}

// The installed warning box of a page read with repairs; null: the
// default.
NetlistWarningBox g_warningBox = nullptr;

// Equal ignoring case, '/' taken as '\'.
bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
    const char y = b[i] == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
    if (x != y) return false;
  }
  return true;
}

bool Aborted(CNetlistBuilder* builder, const std::string& text) {
  return builder->progress && builder->progress->SetMessage(text.c_str()) == CAbortDlg::kUserStopped;
}

std::string PathTextOf(const CHierPath* path) {
  CString text;
  if (path) path->Format(&text);
  return text.c_str();
}

// Where the nets of the level begin: the position after its sentinel.
std::size_t LevelStart(const CNetlistNetList* nets, const CNetlistNet* sentinel) {
  for (std::size_t i = 0; i < nets->Size(); ++i)
    if (nets->At(i) == sentinel) return i + 1;
  return nets->Size();
}


// Page pageNo of schematic in memory for a walk: *wasLoaded tells whether
// it was before. A page read with invalid connections removed (2809) is
// shown in a warning box and walked; any other failure is reported as
// "Skipping page %d" with its code, merged into *result, and false
// answered (the page is not left loaded).
bool LoadPageForWalk(CSchematic* schematic, int pageNo, CSchPage** page, bool* wasLoaded, int* result) {
  *page = nullptr;
  schematic->FindLoadedPage(pageNo, page);
  *wasLoaded = *page != nullptr;
  if (*page) return true;
  const int loaded = schematic->GetPage(pageNo, page, 0);
  if (loaded == kPageReadRepaired && *page) {
    const std::string text = LoadText(kReadWarnings) + std::to_string(pageNo);
    if (g_warningBox)
      g_warningBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    else
      MessageBox(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return true;
  }
  if (loaded == 0 && *page) return true;
  const int code = loaded ? loaded : kNetlistErrors;
  NetlistMessages().ReportId(code, FormatText(kSkippingPage, pageNo, nullptr).c_str(), -1, -1, pageNo, nullptr, nullptr,
                             0);
  *result = MergeNetlistResult(*result, code);
  if (*page) schematic->UnloadPage(pageNo);
  *page = nullptr;
  return false;
}

// ---- one page ----

// The page's ports into the run's port list (global ports, and interface
// ports of a subcircuit) or the level's page-port list.
int CollectPagePorts(CNetlistBuilder* builder, CSchPage* page, int pageNo, bool asSubcircuit, const CHierPath* path,
                     CNetlistPortList* pagePorts, CNetTrace* walk) {
  int result = 0;
  CObjFilterIter it(page->GetPortList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    int code = 0;
    auto port = std::make_unique<CNetlistPort>(o, pageNo, path, builder->netList, &code, ++builder->portSequence);
    result = MergeNetlistResult(result, code);
    if (code) {
      port->DetachFromNets();
      continue;
    }
    walk->ports[o->GetId()] = port.get();
    // The port's attributes go with its connections into the net's.
    if (port->attributes)
      for (auto& member : port->pinGroup.members)
        if (member->connection) member->connection->CopyAttributes(*port->attributes);
    // The port's label names its nets where the walk meets them.
    if (auto* placed = dynamic_cast<CPortInstance*>(o)) {
      if (const char* label = placed->GetLabel()) {
        for (int m = 0; m < static_cast<int>(port->pinGroup.members.size()); ++m) {
          char signal[kSignalRoom] = "";
          CNetlistNet* net = nullptr;
          if (!GetSignalInName(label, m, signal, sizeof signal)) continue;
          const bool throughBlock = port->kind == 'h' && !asSubcircuit;
          CNetlistPin* member = port->pinGroup.members[static_cast<std::size_t>(m)].get();
          if (throughBlock && walk->parent) {
            // Only the block pin is looked up here; ConnectMember reports
            // a miss when the walk reaches the port.
            for (auto& group : walk->parent->pinGroups)
              for (auto& pin : group->members)
                if (!net && strcasecmp(pin->name.c_str(), member->name.c_str()) == 0 && pin->connection)
                  net = pin->connection->net;
          } else if (member->connection) {
            net = member->connection->net;
          }
          if (net) net->AddLabelName(walk->LabelName(signal).c_str());
        }
      }
    }
    if (port->kind == 'g' || (port->kind == 'h' && asSubcircuit))
      builder->portList->push_back(std::move(port));
    else
      pagePorts->push_back(std::move(port));
  }
  return result;
}

// Nets of the level that share a label name become one (a net also takes
// an earlier net's label among its primary names unless labels are local);
// then each labelled net takes in the page's connector nets whose primary
// name is its label (with local labels, the label less its page suffix).
// A net that meets two earlier nets through two names joins both, so that
// the nets are the connected pieces whatever order the names came in. The
// nets of the block above (outer: the nets of its pins, which the level's
// interface ports lead to) come first: a label of the level that one of
// them carries joins it.
void JoinNetsByLabel(CNetlistNetList* nets, std::size_t levelStart, CNetlistPortList* pagePorts, int pageNo,
                     bool localLabels, const CNetlistPart* outer) {
  const char separator = g_pcbHierPathSep.m_value[0] ? g_pcbHierPathSep.m_value[0] : '_';
  std::unordered_map<std::string, CNetlistNet*> owners;
  if (outer)
    for (const auto& group : outer->pinGroups)
      for (const auto& pin : group->members)
        if (CNetlistNet* net = pin->connection ? pin->connection->net : nullptr)
          for (const std::string& name : net->labelNames) owners.emplace(NameKey(name), net);
  std::unordered_map<CNetlistNet*, CNetlistNet*> absorbedInto;
  auto live = [&](CNetlistNet* net) {
    for (auto at = absorbedInto.find(net); at != absorbedInto.end(); at = absorbedInto.find(net)) net = at->second;
    return net;
  };
  for (std::size_t i = levelStart; i < nets->Size(); ++i) {
    CNetlistNet* net = nets->At(i);
    if (!net->IsLive() || (net->labelNames.empty() && (localLabels || net->primaryNames.empty()))) continue;
    const std::vector<std::string> labels = net->labelNames;
    std::vector<std::string> lookups = labels;
    if (!localLabels) lookups.insert(lookups.end(), net->primaryNames.begin(), net->primaryNames.end());
    CNetlistNet* target = nullptr;
    for (const std::string& name : lookups) {
      auto at = owners.find(NameKey(name));
      if (at == owners.end()) continue;
      CNetlistNet* owner = live(at->second);
      if (owner == net || owner == target) continue;
      if (!target) {
        target = owner;
      } else {
        target->Absorb(owner);
        absorbedInto[owner] = target;
      }
    }
    if (target) {
      target->Absorb(net);
      absorbedInto[net] = target;
    }
    for (const std::string& name : labels) owners.emplace(NameKey(name), target ? target : net);
  }
  bool portsHere = false;
  for (auto& port : *pagePorts) portsHere = portsHere || port->page == pageNo;
  if (!portsHere) return;
  for (std::size_t i = levelStart; i < nets->Size(); ++i) {
    CNetlistNet* net = nets->At(i);
    if (!net->IsLive() || net->labelNames.empty()) continue;
    const std::vector<std::string> labels = net->labelNames;
    for (std::string text : labels) {
      if (localLabels) {
        const std::size_t cut = text.rfind(separator);
        if (cut != std::string::npos) text.erase(cut);
      }
      for (auto& port : *pagePorts) {
        if (port->page != pageNo) continue;
        for (auto& member : port->pinGroup.members) {
          CNetlistNet* other = member->connection ? member->connection->net : nullptr;
          if (other && other != net && other->IsLive() && other->HasName(text.c_str())) net->Absorb(other);
        }
      }
    }
  }
}

// The leading hierarchy path of name taken off (when the schematic is part
// of a hierarchy), the find command that leads to the signal, and the
// report 2488. 2402.
int ReportDuplicateSignalName(const std::string& fullName, CSchematic* schematic, const std::string& pathText) {
  std::string name = fullName;
  if (!pathText.empty() && name.compare(0, pathText.size(), pathText) == 0) name.erase(0, pathText.size());
  char description[1024] = "";
  schematic->GetHierDescription(description, sizeof description);
  std::string file = static_cast<const char*>(schematic->GetPathName().GetFullPath());
  std::string command = "FIND \"" + file + "\" NET WITH HASSIGNAL=" + name + " ";
  if (*description) command += description;
  // The find item needs the design's message viewer; without one the
  // error is still told, as a plain item.
  if (NetlistMessages().GetDocument())
    NetlistMessages().ReportFind(kDuplicateSignal, fullName.c_str(), command.c_str(), 0);
  else
    NetlistMessages().ReportId(kDuplicateSignal, fullName.c_str(), -1, -1, -1, nullptr, nullptr, 0);
  return kNetlistErrors;
}

// No name may stand for two different nets of the level.
int CheckDuplicateSignalNames(CNetlistNetList* nets, std::size_t levelStart, CSchematic* schematic,
                              const std::string& pathText) {
  // Every pair of nets is told about, the earlier one's names that the
  // later one holds too, each once per time the earlier one lists it. An
  // index by name finds the pairs without comparing every net with every
  // other; the reports then go in the order of the earlier net, the later
  // net and the name's place among the earlier net's names.
  struct Holder {
    std::size_t net;
    std::vector<std::pair<std::size_t, const std::string*>> names;  // place among the net's names, the name
  };
  std::unordered_map<std::string, std::vector<Holder>> holders;
  struct Duplicate {
    std::size_t first, later, place;
    const std::string* name;
  };
  std::vector<Duplicate> duplicates;
  for (std::size_t i = levelStart; i < nets->Size(); ++i) {
    CNetlistNet* net = nets->At(i);
    if (!net->IsLive()) continue;
    std::unordered_map<std::string, Holder> own;
    std::size_t place = 0;
    for (const auto* names : {&net->primaryNames, &net->labelNames})
      for (const std::string& name : *names) {
        Holder& h = own[NameKey(name)];
        h.net = i;
        h.names.emplace_back(place++, &name);
      }
    for (auto& [key, holder] : own) {
      std::vector<Holder>& earlier = holders[key];
      for (const Holder& e : earlier)
        for (const auto& [at, name] : e.names) duplicates.push_back({e.net, i, at, name});
      earlier.push_back(std::move(holder));
    }
  }
  std::sort(duplicates.begin(), duplicates.end(), [](const Duplicate& a, const Duplicate& b) {
    return std::tie(a.first, a.later, a.place) < std::tie(b.first, b.later, b.place);
  });
  for (const Duplicate& d : duplicates) ReportDuplicateSignalName(*d.name, schematic, pathText);
  return duplicates.empty() ? 0 : kNetlistErrors;
}

}  // namespace

NetlistWarningBox SetNetlistWarningBox(NetlistWarningBox box) {
  NetlistWarningBox previous = g_warningBox;
  g_warningBox = box;
  return previous;
}

int CollectPageMarkers(CSchPage* page, int /*pageNo*/, const CHierPath* hierPath, CZovadMarkerList* markers,
                       const char* tool) {
  if (!page || !markers) return 0;
  const char* wanted = tool && *tool ? tool : nullptr;
  CObjFilterIter it(page->GetMarkerList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* marker = dynamic_cast<CMarker*>(o);
    if (!marker || !marker->MatchesTool(wanted)) continue;
    const char* node = GetAttrValueById(o->GetAttributes(), CAttribute::WK_NODE);
    if (node && std::strcmp(node, "-") == 0) continue;
    std::string expression;
    if (marker->Expression(page, hierPath, &expression, wanted == nullptr) != 0 || expression.empty()) continue;
    auto record = std::make_unique<CZovadMarkerRecord>();
    record->expression = expression.substr(0, CMarker::kExpressionRoom);
    const char* colour = GetAttrValueById(o->GetAttributes(), CAttribute::WK_COLOR);
    record->colour = colour ? colour : "";
    record->path.CopyFrom(hierPath);
    markers->push_back(std::move(record));
  }
  return 0;
}

int CNetlistBuilder::Build(CSchematic* schematic, bool expandHierarchy, bool asSubcircuit, const CHierPath* hierPath,
                           CNetlistPart* parentParts, CNetlistPartList* parts) {
  if (!schematic || !netList || !parts || !portList) return 0;
  // 1. A schematic already being built above this one would never end.
  const std::string file = static_cast<const char*>(schematic->GetPathName().GetFullPath());
  std::vector<std::string>& stack = NetlistingStack();
  if (!file.empty()) {
    for (const std::string& entry : stack)
      if (SamePath(entry, file)) {
        NetlistMessages().ReportId(kHierarchyLoop, entry.c_str(), -1, -1, -1, nullptr, nullptr, 0);
        return kHierarchyLoop;
      }
    stack.push_back(file);
  }
  // 2. The board editor's writer lists every library of the hierarchy.
  if (libraryList && schematic->libraryNames) {
    for (CPtrDListNode* n = schematic->libraryNames->GetHead(); n; n = n->next) {
      const char* name = static_cast<const char*>(n->data);
      // A copy that outlives the schematic (children are released before
      // the writer reads the list).
      if (std::find(libraryList->begin(), libraryList->end(), name) == libraryList->end())
        libraryList->emplace_back(name);
    }
  }
  // 3. This level's nets start after its sentinel.
  netList->AppendMarkerNet();
  CNetlistNet* sentinel = netList->At(netList->Size() - 1);
  CSchematic* top = schematic->Top();
  const CSchematic* labelSource = g_nlTopSchConnViaWireLabel.m_value ? top : schematic;
  const bool connectLabels = (labelSource->setupFlags & SETUP_CONNECT_VIA_LABEL) != 0;
  const bool localLabels = (labelSource->setupFlags & SETUP_CONNECT_VIA_LOCAL_LABELS) != 0;
  const bool unconnectedWarnings = (top->setupFlags & SETUP_UNCONNECTED_PINS) != 0;
  const std::string pathText = PathTextOf(hierPath);
  CNetlistPortList pagePorts;
  CNetlistPartList levelParts;
  CRefDesSet refdesSet;
  CNetlistPartContext context;
  context.parent = parentParts;
  context.designName = file;

  int result = 0;
  bool aborted = false;
  const int textShift = kind == CNetlistPart::kPackagingRun ? 1 : 0;
  const int pageCount = schematic->GetPageCount();
  for (int pageNo = 1; pageNo <= pageCount && !aborted; ++pageNo) {
    // 4.1, 4.2
    if (Aborted(this, FormatText(kPageProgress - textShift, pageNo, file.c_str()))) {
      aborted = true;
      break;
    }
    NetlistMessages().currentPage = pageNo;
    // 4.3 The page in memory for the walk.
    CSchPage* page = nullptr;
    bool wasLoaded = false;
    if (!LoadPageForWalk(schematic, pageNo, &page, &wasLoaded, &result)) continue;
    auto unload = [&]() {
      if (!wasLoaded && !g_nlsubsInMemory.m_value) schematic->UnloadPage(pageNo);
    };
    // 4.4 A page with missing symbols was never made whole.
    if (wasLoaded && (page->GetFlags() & PAGE_HAS_ERRORS)) {
      NetlistMessages().Report(kInvalidPage, FormatText(kInvalidPage, pageNo, nullptr).c_str(), -1, -1, pageNo, nullptr,
                               nullptr, 0);
      result = MergeNetlistResult(result, kInvalidPage);
      continue;
    }
    // 4.5 Layout netlists leave simulation-only pages out.
    if ((kind == 3 || kind == 4) && page->IsSimulationOnly()) {
      unload();
      continue;
    }
    // 4.6 The page's own check.
    const int checked = page->CheckConnectivity();
    result = MergeNetlistResult(result, checked == kPageCheckWarnings ? kNetlistWarningsOnly : checked);
    // 4.7 Bias viewpoints ask for an operating point.
    if (opRequest && page->GetViewpointList()->GetCount() > 0) *opRequest = 1;
    // 4.8 Parts.
    CNetlistPartList pageParts;
    result = MergeNetlistResult(result, CollectPageParts(page, pageNo, viewName.c_str(), hierPath, netList, &refdesSet,
                                                         context, kind, collectMode, &pageParts));
    CNetTrace walk;
    walk.builder = this;
    walk.page = page;
    walk.pageNo = pageNo;
    walk.path = hierPath;
    walk.pathText = pathText;
    walk.parent = parentParts;
    walk.asSubcircuit = asSubcircuit;
    if (connectLabels && localLabels) walk.labelSuffix = g_pcbHierPathSep.m_value + std::to_string(pageNo);
    for (auto& part : pageParts) walk.parts[part->objectId] = part.get();
    // 4.9 Ports; 4.10 markers.
    result =
        MergeNetlistResult(result, CollectPagePorts(this, page, pageNo, asSubcircuit, hierPath, &pagePorts, &walk));
    if (markerList) CollectPageMarkers(page, pageNo, hierPath, markerList, nullptr);
    // 4.11 - 4.14 The connections of the page.
    if (Aborted(this, LoadText(kConnectivityProgress - textShift))) {
      aborted = true;
    } else {
      walk.Build();
      // 4.13 The page's pins, each net traced from its first pin.
      result = MergeNetlistResult(result, ConnectRemainingPins(&walk, &pageParts, progress));
      if (result == kNetlistAborted) {
        aborted = true;
      } else {
        // 4.14 The ports no pin's trace reached: those of the level's pages,
        // then the run's.
        result = MergeNetlistResult(result, ConnectPortMembers(&walk, &pagePorts));
        result = MergeNetlistResult(result, ConnectPortMembers(&walk, portList));
      }
      if (progress) progress->SetPercent(0);
    }
    // 4.15 The page may be unloaded next.
    for (auto& port : *portList) port->object = nullptr;
    for (auto& port : pagePorts) port->object = nullptr;
    // 4.16
    if (!asSubcircuit || checkOnly) netList->Purge();
    // 4.17
    if (!aborted && connectLabels)
      JoinNetsByLabel(netList, LevelStart(netList, sentinel), &pagePorts, pageNo, localLabels, parentParts);
    // 4.18, 4.19
    unload();
    for (auto& part : pageParts) part->object = nullptr;
    for (auto& part : pageParts) levelParts.push_back(std::move(part));
  }
  if (result == kNetlistAborted) aborted = true;
  // 6. The block's pins against this schematic's interface ports.
  if (!aborted && parentParts) result = MergeNetlistResult(result, CheckBlockPins(parentParts, schematic));
  // 7.
  if (!asSubcircuit)
    for (auto& port : pagePorts) port->DropDanglingInterfacePins();
  // 8.1 Stop pressed here skips the checks and the descent.
  if (!aborted && Aborted(this, LoadText(kNamesProgress - textShift))) aborted = true;
  if (!aborted) {
    // 8.2 - 8.4
    const std::size_t levelStart = LevelStart(netList, sentinel);
    if (!asSubcircuit && IsXilinxName(schematic->GetAttrValue("IMPL"))) {
      for (std::size_t i = levelStart; i < netList->Size(); ++i) {
        CNetlistNet* net = netList->At(i);
        if (!net->IsLive() || net->HasAnyName() || net->pinLinks.empty()) continue;
        net->path.CopyFrom(hierPath);
        net->AddName(net->pinLinks.front()->FallbackName().c_str());
      }
    }
    if (!(connectLabels && !localLabels))
      result = MergeNetlistResult(result, CheckDuplicateSignalNames(netList, levelStart, schematic, pathText));
    result = MergeNetlistResult(result, CheckFloatingPins(&levelParts, kind, unconnectedWarnings, connectLabels));
    // 8.5 The schematics below the blocks.
    if (expandHierarchy) {
      if (Aborted(this, LoadText(kHierarchyProgress - textShift))) {
        result = MergeNetlistResult(result, kNetlistAborted);
      } else {
        result = MergeNetlistResult(result, ExpandBlocks(&levelParts, this, schematic));
      }
    }
  }
  // 8.6
  for (auto& part : levelParts) parts->push_back(std::move(part));
  // 8.7 The top level's interface ports are the design's external ports.
  for (auto& port : pagePorts) {
    if (!port) continue;
    if (!parentParts && port->kind == 'h') {
      portList->push_back(std::move(port));
    } else {
      port->DetachFromNets();
    }
  }
  pagePorts.clear();
  // 9.
  if (aborted) result = kNetlistAborted;
  if (!file.empty() && !stack.empty()) stack.pop_back();
  return result;
}

int CollectToolMarkers(CSchematic* schematic, CZovadMarkerList* markers, CPtrDList* targets, bool recurse,
                       const char* tool) {
  if (!schematic || !markers) return 0;
  return WalkToolPages(schematic, targets, recurse, [&](CSchPage* page, CSchematic* owner) {
    CollectPageMarkers(page, page->GetPageNumber(), owner->GetHierPath(), markers, tool);
    return true;
  });
}

namespace {

// The walk below WalkToolPages; *stopped is set once visit ended it.
int WalkToolPagesOf(CSchematic* schematic, CPtrDList* targets, bool recurse, const CToolPageVisit& visit,
                    bool* stopped) {
  int result = 0;
  bool layoutTarget = false;
  for (CPtrDListNode* n = targets ? targets->GetHead() : nullptr; n; n = n->next) {
    const int kind = static_cast<const CToolOutput*>(n->data)->kind;
    layoutTarget = layoutTarget || kind == 3 || kind == 4;
  }
  // The blocks met, opened after the pages: file, occurrence key, path.
  struct Block {
    std::string file, key;
    CHierPath path;
  };
  std::vector<std::unique_ptr<Block>> blocks;
  char title[512] = "";
  schematic->GetTitleText(title, sizeof title);
  const int pageCount = schematic->GetPageCount();
  for (int pageNo = 1; pageNo <= pageCount && !*stopped; ++pageNo) {
    CSchPage* page = nullptr;
    bool wasLoaded = false;
    if (!LoadPageForWalk(schematic, pageNo, &page, &wasLoaded, &result)) continue;
    if (!(layoutTarget && page->IsSimulationOnly())) {
      if (recurse) {
        CObjFilterIter it(page->GetPartList(), 1);
        for (CSchObject* o = it.First(); o; o = it.Next()) {
          auto* part = dynamic_cast<CPartInstance*>(o);
          if (!part) continue;
          for (CPtrDListNode* n = targets ? targets->GetHead() : nullptr; n; n = n->next) {
            const char* view = static_cast<const CToolOutput*>(n->data)->name;
            const char* implementation = part->GetImplementation(view);
            if (!implementation || !*implementation || implementation[0] == '*' || !IsSchematicFileName(implementation))
              continue;
            auto block = std::make_unique<Block>();
            CPathName file;
            part->ResolveImplementationFile(implementation, &file);
            block->file = static_cast<const char*>(file.GetFullPath());
            char key[700];
            std::snprintf(key, sizeof key, "%s%d;%lu:", title, pageNo, part->GetId());
            block->key = key;
            block->path.CopyFrom(schematic->GetHierPath());
            const char* refdes = GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES);
            block->path.Append(refdes ? refdes : "");
            blocks.push_back(std::move(block));
            break;
          }
        }
      }
      if (!visit(page, schematic)) *stopped = true;
    }
    if (!wasLoaded) schematic->UnloadPage(pageNo);
  }
  for (const auto& block : blocks) {
    if (*stopped) break;
    CSchematic* child = nullptr;
    const int opened =
        GetSchematicList()->Open(block->file.c_str(), schematic->Top(), block->key.c_str(), &block->path, &child, 1);
    if (child && (opened == 0 || opened == 1027))
      result = MergeNetlistResult(result, WalkToolPagesOf(child, targets, true, visit, stopped));
    if (child) GetSchematicList()->Release(&child, 1);
  }
  return result;
}

}  // namespace

int WalkToolPages(CSchematic* schematic, CPtrDList* targets, bool recurse, const CToolPageVisit& visit) {
  if (!schematic) return 0;
  bool stopped = false;
  return WalkToolPagesOf(schematic, targets, recurse, visit, &stopped);
}

int CollectPartsOfType(CSchematic* schematic, CNetlistPartList* partList, const CToolOutput* target, char typeLetter,
                       const CPartFilter& filter, int firstPage, int lastPage, bool recurse,
                       CSchematic* knownSchematic) {
  if (!schematic || !partList) return 0;
  int result = 0;
  const char* view = target && target->name ? target->name : "";
  const int runKind = target ? target->kind : CNetlistPart::kSimulationRun;
  const int pageCount = schematic->GetPageCount();
  const int last = lastPage <= 0 || lastPage > pageCount ? pageCount : lastPage;
  char identifier[1024] = "";
  schematic->GetHierDescription(identifier, sizeof identifier);
  CNetlistPartContext context;
  context.designName = static_cast<const char*>(schematic->GetPathName().GetFullPath());
  for (int pageNo = firstPage < 1 ? 1 : firstPage; pageNo <= last; ++pageNo) {
    CSchPage* page = nullptr;
    bool wasLoaded = false;
    if (!LoadPageForWalk(schematic, pageNo, &page, &wasLoaded, &result)) continue;
    std::vector<CSchematic*> children;
    CObjFilterIter it(page->GetPartList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      auto* part = dynamic_cast<CPartInstance*>(o);
      CSymbol* symbol = part ? part->GetSymbol() : nullptr;
      if (!symbol) continue;
      if ((!typeLetter || symbol->GetType() == typeLetter) && (!filter || filter(part))) {
        auto entry = std::make_unique<CNetlistPart>(part, pageNo, view, schematic->GetHierPath(), identifier, nullptr,
                                                    context, runKind, 0, nullptr);
        entry->object = nullptr;
        partList->push_back(std::move(entry));
      }
      if (!recurse) continue;
      const char* implementation = part->GetImplementation(*view ? view : nullptr);
      if (!implementation || !*implementation || implementation[0] == '*' || !IsSchematicFileName(implementation))
        continue;
      CPathName file;
      part->ResolveImplementationFile(implementation, &file);
      if (knownSchematic && strcasecmp(knownSchematic->GetPathName().GetFullPath(), file.GetFullPath()) == 0) {
        children.push_back(knownSchematic);
        continue;
      }
      CSchematic* child = nullptr;
      const int opened = part->OpenImplementation(schematic, *view ? view : nullptr, &child);
      if (child && (opened == 0 || opened == 1027)) {
        children.push_back(child);
      } else {
        result = MergeNetlistResult(result, opened);
        if (child) GetSchematicList()->Release(&child, 1);
      }
    }
    if (!wasLoaded) schematic->UnloadPage(pageNo);
    for (CSchematic* child : children) {
      result = MergeNetlistResult(
          result, CollectPartsOfType(child, partList, target, typeLetter, filter, 1, 0, true, knownSchematic));
      if (child != knownSchematic) GetSchematicList()->Release(&child, 1);
    }
  }
  return result;
}
