// Other programs point the designer at places of an open design: a page
// point (GoTo), the objects that meet an attribute criterion (Find), the
// parts and nets of a package reference that the board editor selected,
// and the part or pin wires behind a simulator's hierarchical name
// (Locate). Each request finds (or opens) the design, the sub-design it
// names and the window of every page with something to show, selects
// what was found there and brings it into view.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/flow/fpga_models.h"
#include "schematic/flow/package_index.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/sheets/cross_zovad_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/view/page_edit_context.h"
#include "schematic/view/zoom_commands.h"

namespace {

constexpr int kInvalidMessage = 2634;  // "Invalid IPC message "
constexpr int kNotLoaded = 2636;       // the design is not loaded
constexpr int kNoMatch = 2659;         // "No parts found matching the criteria.    "
constexpr int kNoPhysical = 2704;      // "There is no physical representation of the node or device..."
constexpr int kNoFpgaSubdesign = 2670; // "This design does not contain any XILINX subdesigns. ..."
// The longest root attribute value a Locate passes on as the view name.
constexpr int kViewNameSize = 101;
// The room for one object's cross-zovad text.
constexpr int kCrossZovadTextSize = 1024;

// The design a request names, the window that shows it, and the design
// searched: the sub-design the request names, or the design itself. A
// sub-design opened here is held (one use) while the request runs.
class CProbeTarget {
 public:
  CProbeTarget() = default;
  ~CProbeTarget() {
    if (m_subUse && GetSchematicList()) GetSchematicList()->Release(&m_subUse, 0);
  }
  CProbeTarget(const CProbeTarget&) = delete;
  CProbeTarget& operator=(const CProbeTarget&) = delete;

  // Finds the loaded design of file (opening it in a window when it is not
  // loaded) and a window on it; then, with subFile and hierText, the
  // sub-design at the position hierText names up to its last ':', for the
  // hierarchy path hierPath gives in its serialised form ("2-3-HB1.3-HB2.";
  // none, or a malformed one: the sub-design's own). False when either is
  // missing.
  bool Open(CDrevnaApp& app, const char* file, const char* subFile, const char* hierText,
            const char* hierPath = nullptr) {
    CSchematicList* list = GetSchematicList();
    if (!list || !file || !*file) return false;
    design = FindLoaded(list, file);
    if (!design) {
      app.OpenDesignInNewWindow(file);
      design = FindLoaded(list, file);
    }
    window = design ? app.FindEditWindowForFile(design->GetPathName().GetFullPath(), 0) : nullptr;
    if (!design || !window) return false;
    searched = design;
    if (subFile && *subFile && hierText && *hierText) {
      std::string position(hierText);
      const std::size_t colon = position.rfind(':');
      if (colon != std::string::npos) position.erase(colon + 1);
      CHierPath path;
      const char* end = nullptr;
      const bool hasPath = hierPath && *hierPath && path.Deserialize(hierPath, &end) != 0;
      CSchematic* sub = nullptr;
      const int code = list->Open(subFile, design, position.c_str(), hasPath ? &path : nullptr, &sub, 1);
      m_subUse = sub;
      openCode = code;
      if (code != 0 || !sub) return false;
      searched = sub;
    }
    return true;
  }

  CSchematic* design = nullptr;
  CEditWindow* window = nullptr;
  CSchematic* searched = nullptr;
  // The sub-design open's code when Open failed there (0 otherwise).
  int openCode = 0;

 private:
  static CSchematic* FindLoaded(CSchematicList* list, const char* file) {
    CSchematic* found = list->FindDefinition(file);
    return found ? found : list->FindByFileName(file);
  }
  CSchematic* m_subUse = nullptr;
};

bool Shows(CEditWindow* window, CSchematic* design, CSchPage* page) {
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  return context && context->shownSchematic == design && context->currentPage == page;
}

// The window that shows page of design: one that does already, else a
// page window opened from the state of from's window. Null when none.
CEditWindow* WindowForPage(CDrevnaApp& app, CSchematic* design, CSchPage* page, CEditWindow* from) {
  if (!design || !page) return nullptr;
  CEditWindow* window = app.FindEditWindow(design, page);
  if (Shows(window, design, page)) return window;
  window = app.FindEditWindowForFile(design->GetPathName().GetFullPath(), page->GetPageNumber());
  if (Shows(window, design, page)) return window;
  CPageEditContext* source = from ? from->GetPageContext() : nullptr;
  if (!source) return nullptr;
  CPageEditContext opened;
  opened.CopyState(*source);
  opened.shownSchematic = design;
  opened.currentPage = page;
  opened.pageNumber = page->GetPageNumber();
  // A sub-design is opened at its place in the hierarchy, so that the
  // window shows this occurrence of it.
  const char* instance = design->IsTopLevel() ? nullptr : design->instancePath.c_str();
  window = app.OpenPageWindow(&opened, &design->GetPathName(), nullptr, instance);
  // The opened context only lent its state: the design and page are the
  // new window's now.
  opened.shownSchematic = nullptr;
  opened.secondSchematic = nullptr;
  opened.currentPage = nullptr;
  return Shows(window, design, page) ? window : nullptr;
}

// The windows a request selected objects in, each once, in order. A
// window's selection is emptied the first time the request meets it.
class CSelectedWindows {
 public:
  explicit CSelectedWindows(CDrevnaApp& app) : m_app(app) {}

  // Selects object (with wholeNet every segment of a net) in the window of
  // its page: true when it joined the selection.
  bool Select(CSchematic* design, CSchPage* page, CSchObject* object, int wholeNet, CEditWindow* from) {
    CEditWindow* window = WindowForPage(m_app, design, page, from);
    if (!window || !object) return false;
    CPageEditContext* context = window->GetPageContext();
    CEditWindow* previous = CEditWindow::MakeCurrent(window);
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
      context->selection.Clear();
      windows.push_back(window);
    }
    CPtrDListNode* held = nullptr;
    const bool added = !context->selection.objects.Find(object, held);
    if (added) {
      context->selection.Add(object, wholeNet);
      object->Invalidate();
    }
    CEditWindow::MakeCurrent(previous);
    return added;
  }

  // The first window comes to the top; each brings its selection into view.
  void Show() {
    if (windows.empty()) return;
    m_app.ActivateEditWindow(windows.front());
    for (CEditWindow* window : windows) {
      CPageEditContext* context = window->GetPageContext();
      context->selection.ComputeExtent();
      BringSelectionIntoView(context);
    }
  }

  std::vector<CEditWindow*> windows;

 private:
  CDrevnaApp& m_app;
};

// An attribute query of (name, value) pairs, the list the searches take.
class CQuery {
 public:
  void Add(const char* name, const char* value) {
    m_owned.push_back(std::make_unique<CAttribute>(name, value ? value : ""));
    m_list.AddTail(m_owned.back().get());
  }
  ~CQuery() { m_list.RemoveAll(); }
  CPtrDList* Get() { return &m_list; }

 private:
  std::vector<std::unique_ptr<CAttribute>> m_owned;
  CPtrDList m_list;
};

// The matches of a query over every page of a design (CPageMatch*), freed
// with the object. Another program names objects whatever this one has
// selected: selected objects are searched too.
class CHits {
 public:
  CHits() = default;
  ~CHits() { CPageMatch::FreeList(&list); }
  CHits(const CHits&) = delete;
  CHits& operator=(const CHits&) = delete;
  int Search(CSchematic* design, CQuery& query) {
    const int previous = CSchPage::SetSearchSelected(1);
    const int code = design->FindMatches(query.Get(), &list, nullptr, nullptr, 0, 0);
    CSchPage::SetSearchSelected(previous);
    return code;
  }
  // The same search over the candidates an index gave (every object the
  // search could match, in its order).
  void SearchCandidates(CSchematic* design, CQuery& query,
                        const std::vector<std::pair<CSchPage*, CSchObject*>>& candidates) {
    const int previous = CSchPage::SetSearchSelected(1);
    for (const auto& [page, object] : candidates) {
      CPtrDList found;
      if (object->AttributesMatch(query.Get(), &found) > 0) list.AddTail(new CPageMatch(object, page, design));
      found.RemoveAll();
    }
    CSchPage::SetSearchSelected(previous);
  }
  template <typename Visit>
  void ForEach(Visit visit) {
    for (CPtrDListNode* n = list.GetHead(); n; n = n->next) visit(*static_cast<CPageMatch*>(n->data));
  }
  bool Empty() const { return list.GetCount() == 0; }
  CPtrDList list;
};

// The net a part's pin (by index) is tied to; null when nothing is.
CSchObject* NetAtPin(CPartBase* part, int pin) {
  CJunctionList* junctions = part && pin >= 0 ? part->GetJunctions() : nullptr;
  for (CPtrDListNode* n = junctions ? junctions->list.GetHead() : nullptr; n; n = n->next) {
    auto* j = static_cast<CJunction*>(n->data);
    int end = 0;
    if (!j->IsEndPin(part, pin, &end)) continue;
    CSchObject* other = j->FindOtherEnd(part);
    if (!other) continue;
    if (dynamic_cast<CNetObject*>(other)) return other;
    if (CSchObject* owner = other->GetOwnerNet()) return owner;
  }
  return nullptr;
}

// The index of the part's pin named name (letter case ignored); -1.
int PinNamed(CPartBase* part, const char* name) {
  const int count = part ? part->GetPinCount() : 0;
  for (int i = 0; i < count; ++i) {
    int found = 0;
    const char* own = part->GetPinName(i, &found);
    if (own && strcasecmp(own, name) == 0) return i;
  }
  return -1;
}

// The part whose REFDES is name in design: the match records' first part.
CPartInstance* FirstPart(CHits& hits, CSchematic** design) {
  CPartInstance* part = nullptr;
  hits.ForEach([&](CPageMatch& m) {
    if (part) return;
    part = dynamic_cast<CPartInstance*>(m.object);
    if (part) *design = m.design;
  });
  return part;
}

// The levels of a hierarchical name split at any of separators; an empty
// name is one empty level.
std::vector<std::string> SplitLevels(const char* name, const char* separators) {
  std::vector<std::string> levels(1);
  for (const char* c = name ? name : ""; *c; ++c) {
    if (std::strchr(separators, *c))
      levels.emplace_back();
    else
      levels.back() += *c;
  }
  return levels;
}

// The walk down a tool's hierarchical name: each level but the last names
// the part (by REFDES) whose implementation, for the view the root design's
// attribute of the tool's interface row names, holds the next level. The
// schematics descended into are held until the walk goes.
class CLevelWalk {
 public:
  CLevelWalk(CSchematic* root, const char* interfaceName) : m_root(root) {
    CToolInterfaceList* tools = GetToolInterfaceList();
    m_interface = tools ? tools->FindByName(interfaceName) : nullptr;
    if (m_interface) root->FindRootAttr(m_interface->name.c_str(), m_view, sizeof m_view);
  }
  ~CLevelWalk() {
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it) it->part->CloseImplementation(&it->schematic);
  }
  CLevelWalk(const CLevelWalk&) = delete;
  CLevelWalk& operator=(const CLevelWalk&) = delete;
  bool HasInterface() const { return m_interface != nullptr; }

  // Down every level but the last: 0 and *current the schematic of the
  // last level, 1 for a search error, 2704 when a level has no part or
  // the part no implementation.
  int Descend(const std::vector<std::string>& levels, CSchematic** current) {
    *current = m_root;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
      if (const int code = DescendOne(levels[i].c_str(), current)) return code;
    return 0;
  }
  // One level down from *current into the implementation of the part named
  // level: 0, 1 for a search error, 2704 when there is no such part or it
  // has no implementation.
  int DescendOne(const char* level, CSchematic** current) {
    const char* view = *m_view ? m_view : nullptr;
    CQuery query;
    query.Add("REFDES", level);
    CHits hits;
    if (hits.Search(*current, query) != 0) return 1;
    CSchematic* owner = nullptr;
    CPartInstance* part = FirstPart(hits, &owner);
    CSchematic* child = nullptr;
    const int opened = part ? part->OpenImplementation(owner, view, &child) : 1;
    if (child) m_held.push_back({part, child});
    if (opened != 0 || !child) return kNoPhysical;
    *current = child;
    return 0;
  }

 private:
  struct Held {
    CPartInstance* part;
    CSchematic* schematic;
  };
  CSchematic* m_root;
  const CToolInterface* m_interface = nullptr;
  char m_view[kViewNameSize] = "";
  std::vector<Held> m_held;
};

}  // namespace

int CDrevnaApp::GoToLocation(const char* designFile, int x, int y, int pageNumber, const char* subFile,
                             const char* hierText, const char* hierPath) {
  CProbeTarget target;
  if (!target.Open(*this, designFile, subFile, hierText, hierPath)) return 0;
  CSchematic* design = target.searched;
  CSchPage* page = nullptr;
  if (design->FindLoadedPage(pageNumber, &page) != 0) return 0;
  if (!page) design->GetPage(pageNumber, &page, 1);
  CEditWindow* window = WindowForPage(*this, design, page, target.window);
  if (!window) return 0;
  // The window becomes (and stays) the current one: the designer works on
  // there.
  ActivateEditWindow(window);
  CEditWindow::MakeCurrent(window);
  CPageEditContext* context = window->GetPageContext();
  const CSchPoint point(x, y);
  ZoomAboutPoint(context, 0, point);
  // The mouse pointer goes to the point, where the window shows it now.
  if (COutputDevice* device = window->GetOutputDevice()) {
    CSchPoint shown = point;
    device->LogicalToDevice(&shown);
    POINT screen{shown.x, shown.y};
    if (window->hwnd && ClientToScreen(window->hwnd, &screen)) SetCursorPos(screen.x, screen.y);
  }
  window->Redraw();
  return 0;
}

int CDrevnaApp::FindAndSelect(const char* designFile, const char* criterion, const char* subFile,
                              const char* hierText, const char* hierPath) {
  const char* equals = criterion ? std::strchr(criterion, '=') : nullptr;
  if (!equals) return kInvalidMessage;
  CProbeTarget target;
  if (!target.Open(*this, designFile, subFile, hierText, hierPath)) return target.openCode;
  CQuery query;
  query.Add(std::string(criterion, static_cast<std::size_t>(equals - criterion)).c_str(), equals + 1);
  CHits hits;
  const int code = hits.Search(target.searched, query);
  if (code != 0) return code;
  if (hits.Empty()) return kNoMatch;
  CSelectedWindows selected(*this);
  hits.ForEach([&](CPageMatch& m) { selected.Select(m.design, m.page, m.object, 0, target.window); });
  selected.Show();
  return 0;
}

int CDrevnaApp::SelectByPackageRef(const char* designFile, const char* packageRef, const char* pinNumber, int* hitCount,
                                   std::vector<CEditWindow*>* windows, int pinFlag, CPackageRefIndex* index) {
  if (hitCount) *hitCount = 0;
  CSchematicList* list = GetSchematicList();
  CSchematic* design = list && designFile ? list->FindDefinition(designFile) : nullptr;
  if (!design && list && designFile) design = list->FindByFileName(designFile);
  CEditWindow* from = design ? FindEditWindowForFile(design->GetPathName().GetFullPath(), 0) : nullptr;
  if (!design || !from) return kNotLoaded;
  CQuery query;
  query.Add("PKGREF", packageRef);
  const bool withPin = pinNumber && *pinNumber;
  if (withPin) query.Add("PINNO", pinNumber);
  CHits hits;
  std::vector<std::pair<CSchPage*, CSchObject*>> candidates;
  if (index && index->Candidates(design, packageRef, &candidates)) {
    hits.SearchCandidates(design, query, candidates);
  } else if (const int code = hits.Search(design, query)) {
    return code;
  }
  if (hits.Empty()) return kNoMatch;
  CSelectedWindows selected(*this);
  // A window met before (by an earlier name of the same list) keeps what
  // that name selected.
  if (windows) selected.windows = *windows;
  int count = 0;
  hits.ForEach([&](CPageMatch& m) {
    if (pinFlag && withPin) {
      CNetObject* net = m.page->FindPartPin(packageRef, pinNumber);
      if (net && selected.Select(m.design, m.page, net, 1, from)) ++count;
    } else if (selected.Select(m.design, m.page, m.object, 0, from)) {
      ++count;
    }
  });
  if (windows) *windows = selected.windows;
  if (hitCount) *hitCount = count;
  return 0;
}

int CDrevnaApp::LocateSimulatorObject(const char* designFile, const char* name) {
  CProbeTarget target;
  if (!target.Open(*this, designFile, nullptr, nullptr)) return 0;
  CLevelWalk walk(target.design, "SORVAN");
  if (!walk.HasInterface()) return 1;
  const std::vector<std::string> levels = SplitLevels(name, "./");
  CSchematic* current = nullptr;
  if (const int code = walk.Descend(levels, &current)) return code;

  // The last level: a part, or "part:pin" for the wires at its pin.
  const std::string& last = levels.back();
  const std::size_t colon = last.find(':');
  const std::string partName = last.substr(0, colon);
  const std::string pinName = colon == std::string::npos ? std::string() : last.substr(colon + 1);
  CQuery query;
  query.Add("REFDES", partName.c_str());
  CHits hits;
  if (hits.Search(current, query) != 0) return 1;
  CSelectedWindows selected(*this);
  hits.ForEach([&](CPageMatch& m) {
    auto* part = dynamic_cast<CPartBase*>(m.object);
    if (pinName.empty() || !part) {
      selected.Select(m.design, m.page, m.object, 0, target.window);
      return;
    }
    if (CSchObject* net = NetAtPin(part, PinNamed(part, pinName.c_str())))
      selected.Select(m.design, m.page, net, 1, target.window);
  });
  if (selected.windows.empty()) return kNoPhysical;
  selected.Show();
  return 0;
}

int CDrevnaApp::LocateFpgaObject(CSchematic* design, const char* fpgaPath) {
  if (!design) {
    MsgBoxInfoId(kNoFpgaSubdesign, 0, nullptr);
    return kNoFpgaSubdesign;
  }
  CEditWindow* from = FindEditWindowForFile(design->GetPathName().GetFullPath(), 0);
  if (!from) return 0;
  CLevelWalk walk(design, "XILINX");
  const std::vector<std::string> levels = SplitLevels(fpgaPath, "/");
  CSchematic* current = nullptr;
  if (const int code = walk.Descend(levels, &current)) return code;

  // The last level: "$N_<id>-..." names an object by its id on the loaded
  // pages, anything else a net by its signal name.
  const std::string& last = levels.back();
  CSelectedWindows selected(*this);
  if (last.rfind("$N_", 0) == 0) {
    const unsigned long id = std::strtoul(last.substr(3, last.find('-') - 3).c_str(), nullptr, 10);
    for (int i = 1; i <= current->GetPageCount(); ++i) {
      CSchPage* page = nullptr;
      if (current->FindLoadedPage(i, &page) != 0 || !page) continue;
      if (CSchObject* found = id ? page->FindObjectById(id) : nullptr)
        selected.Select(current, page, found, 1, from);
    }
  } else {
    CQuery query;
    query.Add("HASSIGNAL", last.c_str());
    CHits hits;
    if (hits.Search(current, query) != 0) return 1;
    hits.ForEach([&](CPageMatch& m) { selected.Select(m.design, m.page, m.object, 1, from); });
  }
  if (selected.windows.empty()) return kNoPhysical;
  selected.Show();
  return 0;
}

int CDrevnaApp::FindNetInFpgaDesign(CSchematic* design, const char* netName) {
  if (!design || !netName || !*netName) return 0;
  CQuery query;
  query.Add("HASSIGNAL", netName);
  CHits hits;
  if (hits.Search(design, query) != 0 || hits.Empty()) return 0;
  CEditWindow* from = FindEditWindowForFile(design->GetPathName().GetFullPath(), 0);
  CSelectedWindows selected(*this);
  hits.ForEach([&](CPageMatch& m) { selected.Select(m.design, m.page, m.object, 1, from); });
  selected.Show();
  return 1;
}

CSchematic* FirstImplementationOnPath(CSchematic* root, const CHierPath& path) {
  if (!root) return nullptr;
  CLevelWalk walk(root, "XILINX");
  CSchematic* current = root;
  for (int i = 0; i < path.GetLevelCount(); ++i) {
    if (walk.DescendOne(path.GetLevel(i)->name.c_str(), &current) != 0) return nullptr;
    if (current->HasValidImpl()) {
      // The walk lets go of what it opened: the caller's use keeps it.
      GetSchematicList()->AddRef(current);
      return current;
    }
  }
  return nullptr;
}

int CDrevnaApp::SendSelectionToLayout(CEditWindow* window, CPtrDList* selection, int* error) {
  if (error) *error = 0;
  if (!selection) return 0;
  CSchematic* shown = window && window->GetPageContext() ? window->GetPageContext()->shownSchematic : nullptr;
  CLaunchTools* tools = GetLaunchTools();
  int sent = 0;
  for (CPtrDListNode* n = selection->GetHead(); n; n = n->next) {
    auto* object = static_cast<CSchObject*>(n->data);
    char text[kCrossZovadTextSize];
    int code = 0;
    if (!GetCrossZovadText(object, text, sizeof text, &code)) {
      if (code && error && !*error) *error = code;
      continue;
    }
    if (sent == 0) {
      // The batch names the root design of what is shown (else of the
      // object's page).
      CSchematic* design = shown;
      if (!design && object->GetOwnerPage()) design = object->GetOwnerPage()->GetSchematic();
      if (!design || !tools) return 0;
      tools->BeginBoardSelection(design->Top()->GetPathName().GetFullPath());
    }
    tools->AddBoardSelection(text);
    ++sent;
  }
  if (sent) tools->EndBoardSelection();
  return sent;
}
