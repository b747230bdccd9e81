/*
 * Keeps the name list, the library texts, the footprint list and the preview in step with the
 * current name, and turns an accepted name into the strings the caller reads. Components and
 * footprints each have a Table, built when first needed, and Current() picks the one of the mode
 * for the shared code. A new selection goes through ShowCurrent, which looks up the definition,
 * lists its footprints and passes the first to ShowFootprint; that sets m_footprint, which the
 * preview and "Edit Footprint" work from. The library filter changes only marks and shown texts,
 * then reloads the list.
 */
#include "board/dialogs/add_component_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "board/dialogs/footprint_preview.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/pcb_design.h"
#include "board/model/environment.h"
#include "board/model/pcb_item_context.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/timestamp.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"

namespace {

constexpr std::int32_t kHelpContext = 4141;
// Room for a typed name, terminator included; the buffers for texts read from the lists are three
// times as large.
constexpr int kTextSize = 100;
constexpr char kLocal[] = "[Local to the layout]";
constexpr char kFootprintNotFound[] = "[Footprint not found]";
// Statistics, Edit Footprint and Edit Package without a current object.
constexpr char kSelectFootprint[] = "Please select a footprint before this operation.";
constexpr char kSelectComponent[] = "Please select a component before this operation.";

// The equality by which BuildTable merges names and FindEntry finds them, so both must keep using
// it.
bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A name as listed: "(NAME)" loses its parentheses.
std::string Bare(const std::string& text) {
  // "(DIP14)" has 7 characters and gives the 5 from index 1, DIP14; a text without the opening
  // parenthesis comes back unchanged.
  if (text.size() >= 2 && text.front() == '(') return text.substr(1, text.size() - 2);
  return text;
}

// The wait cursor while a name is looked up in the design and the
// libraries (a library may have to read its file); the cursor before it
// comes back afterwards.
class LookupCursor {
 public:
  // SetCursor returns the cursor it replaces. Lookups may nest: ShowFootprint called from
  // ShowCurrent saves the wait cursor and puts it back, and the outer object then restores the
  // original one, on early returns too.
  LookupCursor() : m_previous(::SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~LookupCursor() { ::SetCursor(m_previous); }
  // A copy would restore the saved cursor a second time, possibly in the middle of another lookup.
  LookupCursor(const LookupCursor&) = delete;
  LookupCursor& operator=(const LookupCursor&) = delete;

 private:
  HCURSOR m_previous;
};

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  // The comma goes before a part once there is text, so a single library gives just its name.
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}

// Where a definition report goes: library's file with extension in place
// of its own, or name with it when the definition is the layout's own.
std::string ReportPath(CLibraryFile* library, const char* name, const char* extension) {
  // Without a library, name must not be null, as a std::string is made from it.
  std::string path = library != nullptr ? static_cast<const char*>(library->GetPath()) : std::string(name);
  if (library != nullptr) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of("/\\");
    // A dot counts only after the last separator: "/lib.v2/parts" has its dot at 4 and its
    // separator at 7 and stays whole, while "/lib.v2/parts.x" is cut to "/lib.v2/parts".
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) path.erase(dot);
  }
  return path + extension;
}

}  // namespace

// No library is read here; OnInitDialog does that, which leaves the caller time to set
// setCommandCursor.
AddComponentDialog::AddComponentDialog(PCBDesign* design, CLibraryList* packages, CLibraryList* footprints)
    : ListFilter(this), m_design(design), m_packageLibraries(packages), m_footprintLibraries(footprints) {
  SetTemplate("DLG_ADD_COMP");
  m_helpId = kHelpContext;
}

// Collects one Name per library entry, sorts them, merges equal neighbours and fills the table's
// parallel vectors, where one index stands for the same name throughout. Names, libraries and
// their texts are appended, so the table must be fresh; SetMode and ShowFootprint test built
// before calling.
void AddComponentDialog::BuildTable(CLibraryList* list, Table* table, bool footprints) {
  table->built = true;
  // Reading every library's index can take a while.
  if (setCommandCursor) setCommandCursor(1);
  // A library of a name and the number its shown text is ordered by: the
  // library's place in the list, or for footprints the name's place in
  // that library's index.
  struct Holder {
    int number;
    std::string library;
  };
  struct Name {
    std::string name;
    std::vector<Holder> holders;
  };
  std::vector<Name> names;
  const int count = list != nullptr ? list->GetCount() : 0;
  for (int n = 0; n < count; ++n) {
    CLibraryFile* library = list->GetAt(n);
    if (library == nullptr) continue;
    // One slot more than the count keeps the array from being empty for a library without names.
    std::vector<const char*> found(static_cast<std::size_t>(library->CountNames(0)) + 1);
    int held = 0;
    if (library->GetNames(found.data(), &held, 0) == 0) continue;
    const std::string libraryName = library->GetFileName().c_str();
    for (int i = 0; i < held; ++i)
      names.push_back(Name{found[static_cast<std::size_t>(i)], {Holder{footprints ? i : n, libraryName}}});
  }
  // Sorted by name without case; the libraries of equal names kept in
  // library order (the sort keeps it).
  std::stable_sort(names.begin(), names.end(),
                   [](const Name& a, const Name& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  std::vector<std::vector<Holder>> holders;
  for (const Name& name : names) {
    // Comparing with the last name is enough because sorting has made equal names neighbours. "R1"
    // in library A and "r1" in a later library B become one entry, spelled "R1", with A before B.
    if (!table->names.empty() && SameText(table->names.back(), name.name)) {
      std::vector<std::string>& libraries = table->libraries.back();
      // One library may hold two names that differ only in case; it is then listed once.
      if (std::find(libraries.begin(), libraries.end(), name.holders[0].library) == libraries.end()) {
        libraries.push_back(name.holders[0].library);
        holders.back().push_back(name.holders[0]);
      }
      continue;
    }
    table->names.push_back(name.name);
    table->libraries.push_back({name.holders[0].library});
    holders.push_back(name.holders);
  }
  table->shown = table->names;
  // The text shown beside "In Library: " joins the libraries by their
  // numbers.
  for (std::vector<Holder>& held : holders) {
    // This orders only the text. A footprint that is entry 5 of library A and entry 2 of library B
    // shows "B,A", while libraries still has A first. For components the numbers are the library
    // places, so the order does not change.
    std::stable_sort(held.begin(), held.end(), [](const Holder& a, const Holder& b) { return a.number < b.number; });
    std::vector<std::string> ordered;
    for (const Holder& holder : held) ordered.push_back(holder.library);
    table->libraryText.push_back(Join(ordered));
  }
  table->entries.clear();
  // The entries take their text from shown, so shown must be complete first, and whoever changes
  // it later must set the entry's text again, as ApplyLibraryFilter does.
  for (const std::string& name : table->shown) table->entries.push_back(DlgListEntry{name.c_str(), 0, 1});
  if (setCommandCursor) setCommandCursor(0);
}

DlgListEntry* AddComponentDialog::FilterEntries() { return Current().entries.empty() ? nullptr : Current().entries.data(); }

// Counts the whole table, including names filtered out; the mark in an entry tells those apart.
int AddComponentDialog::FilterEntryCount() { return static_cast<int>(Current().entries.size()); }

int AddComponentDialog::OnInitDialog() {
  BuildTable(m_packageLibraries, &m_components, false);
  // Set by hand because this method fills the controls itself. Otherwise SetMode, on coming back
  // to the components, would load them again and add the library names to the box twice.
  m_components.listed = true;
  LoadVListStrings(kComponentList, FilterEntries(), FilterEntryCount(), 0);
  // The first entry becomes the current one; -1 selects nothing in an empty list.
  SetVListCurSel(kComponentList, FilterEntryCount() > 0 ? 0 : -1);
  FillLibraryBox();
  ShowItem(kComponentList);
  ShowItem(kComponentLibraries);
  HideItem(kFootprintList);
  HideItem(kFootprintLibraries);
  CheckItem(kListComponents);
  UncheckItem(kListFootprints);
  // Comes after loading and selecting, since ShowCurrent reads the name back from the list
  // control.
  ShowCurrent(true);
  FocusItem(kNameEdit);
  SelectAllText(kNameEdit);
  return 0;
}

void AddComponentDialog::FillLibraryBox() {
  const int box = CurrentLibraryBox();
  CLibraryList* list = CurrentLibraries();
  const int count = list != nullptr ? list->GetCount() : 0;
  for (int n = 0; n < count; ++n)
    if (CLibraryFile* library = list->GetAt(n)) AddListString(box, library->GetFileName().c_str());
  // All libraries start selected, which agrees with a list that has not been filtered yet.
  SetListSelAll(box, TRUE);
}

void AddComponentDialog::SetMode(bool footprints) {
  if (footprints == m_footprintMode) return;
  // Must change before the rest: Current(), CurrentLibraries(), FilterListId() and
  // CurrentLibraryBox() all choose by it.
  m_footprintMode = footprints;
  if (!Current().built) BuildTable(CurrentLibraries(), &Current(), m_footprintMode);
  // Separate from built, because ShowFootprint may already have built the footprint table without
  // putting it into the controls.
  if (!Current().listed) {
    Current().listed = true;
    LoadVListStrings(FilterListId(), FilterEntries(), FilterEntryCount(), 0);
    SetVListCurSel(FilterListId(), FilterEntryCount() > 0 ? 0 : -1);
    FillLibraryBox();
  }
  if (footprints) {
    ShowItem(kFootprintList);
    ShowItem(kFootprintLibraries);
    HideItem(kComponentList);
    HideItem(kComponentLibraries);
  } else {
    ShowItem(kComponentList);
    ShowItem(kComponentLibraries);
    HideItem(kFootprintList);
    HideItem(kFootprintLibraries);
  }
  ShowCurrent(true);
  if (footprints) {
    CheckItem(kListFootprints);
    UncheckItem(kListComponents);
  } else {
    CheckItem(kListComponents);
    UncheckItem(kListFootprints);
  }
  SetItemText(kNameLabel, footprints ? "Footprint Name:" : "Component Name:");
  // ShowCurrent leaves this button alone in footprint mode, so it is disabled here; in component
  // mode ShowCurrent sets it by EditableLibrary.
  if (footprints) DisableItem(kEditPackage);
  FocusItem(kNameEdit);
  SelectAllText(kNameEdit);
}

std::string AddComponentDialog::CurrentName() {
  char text[kTextSize * 3] = "";
  // A result other than 0 counts as no current entry, which callers recognise by the empty name.
  if (GetVListCurText(FilterListId(), text) != 0) return std::string();
  return Bare(text);
}

// Searches names and not shown, so an entry is found while the filter lists it in parentheses.
int AddComponentDialog::FindEntry(const std::string& name) {
  const Table& table = Current();
  for (std::size_t i = 0; i < table.names.size(); ++i)
    if (SameText(table.names[i], name)) return static_cast<int>(i);
  return -1;
}

// The design's own package wins over a library's of the same name, and only then is local set.
// Without a design nothing is found, even when library lists were given to the dialog.
CPackageDef* AddComponentDialog::FindPackage(const char* name, bool* local) {
  *local = false;
  if (m_design == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  PCBComponentSources& sources = m_design->GetComponentSources();
  for (CPackageDef* package : sources.packages)
    if (strcasecmp(package->GetName(), name) == 0) {
      *local = true;
      return package;
    }
  int error = 0;
  // The search goes through the library list of the design's component sources; m_packageLibraries
  // fills the table and is searched by EditableLibrary. The error code is dropped, and null alone
  // means not found.
  return sources.packageLibraries != nullptr ? sources.packageLibraries->FindPackage(name, &error, 1, nullptr) : nullptr;
}

PCBFootprint* AddComponentDialog::FindFootprint(const char* name, bool* local) {
  *local = false;
  if (m_design == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  // The board's own footprint comes first, so an edited one on the board hides the library's
  // version here.
  if (PCBFootprint* own = m_design->FindBoardFootprint(name)) {
    *local = true;
    return own;
  }
  int error = 0;
  return m_design->FindFootprint(name, &error);
}

void AddComponentDialog::Clear() {
  // Reset before the redraw is asked for, so that the preview comes out empty.
  m_footprint = nullptr;
  RedrawPreview();
  while (GetListCount(kFootprintsOfComponent) > 0) DeleteListString(kFootprintsOfComponent, 0);
  SetItemText(kNameEdit, "");
  SetItemText(kLibraryText, "");
  SetItemText(kFootprintLibraryText, "");
}

void AddComponentDialog::ShowCurrent(bool fromList) {
  const std::string name = CurrentName();
  if (name.empty()) {
    Clear();
    return;
  }
  const LookupCursor waiting;
  bool local = false;
  std::vector<std::string> footprints;
  if (!m_footprintMode) {
    CPackageDef* package = FindPackage(name.c_str(), &local);
    if (package == nullptr) return;
    footprints = FootprintsOf(package);
  } else {
    if (FindFootprint(name.c_str(), &local) == nullptr) return;
    footprints.push_back(name);
  }
  // Skipped when the selection follows the typed text, as in OnFilterChange: writing the full name
  // would overwrite what the user is typing or the pattern.
  if (fromList) SetItemText(kNameEdit, name.c_str());
  const int entry = FindEntry(name);
  if (local || entry < 0) {
    if (local || !m_footprintMode) SetItemText(kLibraryText, kLocal);
  } else {
    SetItemText(kLibraryText, Current().libraryText[static_cast<std::size_t>(entry)].c_str());
  }
  if (!m_footprintMode) {
    if (EditableLibrary() != nullptr)
      EnableItem(kEditPackage);
    else
      DisableItem(kEditPackage);
  }
  while (GetListCount(kFootprintsOfComponent) > 0) DeleteListString(kFootprintsOfComponent, 0);
  for (const std::string& footprint : footprints) AddListString(kFootprintsOfComponent, footprint.c_str());
  SetListCurSel(kFootprintsOfComponent, footprints.empty() ? -1 : 0);
  // An empty name is passed on purpose: for a package without footprints it makes ShowFootprint
  // drop the previous one from the preview.
  ShowFootprint(footprints.empty() ? std::string() : footprints[0]);
}

void AddComponentDialog::ShowFootprint(const std::string& name) {
  const LookupCursor waiting;
  bool local = false;
  PCBFootprint* footprint = FindFootprint(name.c_str(), &local);
  // Stored even when null, and before the redraw, because drawing reads only this member.
  m_footprint = footprint;
  RedrawPreview();
  if (footprint == nullptr) {
    // An empty name means there was nothing to look up, so the field stays blank; the message is
    // for a name that was looked up in vain.
    SetItemText(kFootprintLibraryText, name.empty() ? "" : kFootprintNotFound);
    DisableItem(kEditFootprint);
    return;
  }
  // The footprint editor opens libraries; the layout's own footprint is
  // edited on the board.
  local = local || footprint->library == nullptr;
  if (local)
    DisableItem(kEditFootprint);
  else
    EnableItem(kEditFootprint);
  std::string library = kLocal;
  // In component mode the footprint table may not exist yet. Building it here fills no controls,
  // so listed stays false and SetMode still loads the list later.
  if (!local) {
    // The footprint table names the libraries of a footprint.
    if (!m_footprints.built) BuildTable(m_footprintLibraries, &m_footprints, true);
    // Names are merged in the table, so at most one matches. The field gets only the first library
    // in library order, not the joined text.
    for (std::size_t i = 0; i < m_footprints.names.size(); ++i)
      if (SameText(m_footprints.names[i], name)) library = m_footprints.libraries[i].front();
  }
  SetItemText(kFootprintLibraryText, library.c_str());
}

std::vector<std::string> AddComponentDialog::FootprintsOf(CPackageDef* package) {
  std::vector<std::string> footprints;
  std::string list;
  int count = 0;
  package->GetTypeList(&list, &count);
  // Splits at commas and drops empty parts: "DIP14,,SO14" gives DIP14 for 0 to 5, nothing at 6,
  // then SO14 from 7 to the end at 11. Setting at to 12 ends the loop; without a further comma,
  // min makes the end of the text the limit.
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    if (comma > at) footprints.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return footprints;
}

void AddComponentDialog::WriteStatistics() {
  bool local = false;
  CPackageDef* package = nullptr;
  PCBFootprint* footprint = nullptr;
  if (m_footprintMode) {
    footprint = m_footprint;
    // Called only for its local flag; the report is about the footprint already current.
    if (footprint != nullptr) FindFootprint(footprint->GetName(), &local);
  } else {
    const std::string name = CurrentName();
    if (!name.empty()) package = FindPackage(name.c_str(), &local);
  }
  if (package == nullptr && footprint == nullptr) {
    MsgBoxInfo(nullptr, m_footprintMode ? kSelectFootprint : kSelectComponent, m_hWnd);
    return;
  }
  const char* extension = m_footprintMode ? ".fpr" : ".pdf";
  // The test above leaves one of the two non-null, and without a package it is the footprint.
  CLibraryFile* library = package != nullptr ? package->library : footprint->library;
  // The layout's own definition has no library file to stand beside, so a footprint DIP14 of the
  // layout gives just "DIP14.fpr".
  const std::string path = ReportPath(local ? nullptr : library,
                                      package != nullptr ? package->GetName() : footprint->GetName(), extension);
  CManagedFile file(CPathName(path.c_str()), "w");
  if (file.m_state != MF_STATE_OPEN) {
    MsgBoxWarning(("Cannot open file: " + path).c_str(), m_hWnd);
    return;
  }
  file.Printf(m_footprintMode ? "** Footprint Definition(s)\n** reported by Trazelon on %s\n"
                              : "** Package Definition(s)\n** reported by Trazelon on %s\n",
              CurrentTimeText());
  PCBItemContext ctx;
  ctx.design = m_design;
  ctx.layers = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  std::vector<std::string> report;
  // A package writes its own report straight to the file; the reports of its footprints are
  // gathered in report and follow it. Footprint names that are not found are left out.
  if (package != nullptr) {
    package->WriteReport(&file);
    for (const std::string& name : FootprintsOf(package)) {
      bool own = false;
      if (PCBFootprint* each = FindFootprint(name.c_str(), &own)) each->Report(&ctx, &report);
    }
  } else {
    footprint->Report(&ctx, &report);
  }
  for (const std::string& text : report) file.Write(text.data(), 1, text.size());
  // A failed close is reported as a full disk, and the editor is then not opened on the file.
  if (file.Close() != 0) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(FILE_ERR_DISK_FULL, path.c_str());
    return;
  }
  if (m_design != nullptr) m_design->GetEnvironment().OpenInEditor(path.c_str());
}

void AddComponentDialog::RedrawPreview() {
  // There is nothing to redraw before the dialog has its window.
  if (m_hWnd == nullptr) return;
  // This only marks the control for painting. OnDrawItem runs later and draws whatever m_footprint
  // is by then.
  if (HWND preview = GetDlgItem(m_hWnd, kPreview)) InvalidateRect(preview, nullptr, TRUE);
}

int AddComponentDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // Only requests to draw the whole button are served; changes of focus or selection alone draw
  // nothing.
  if (id != kPreview || item == nullptr || (item->itemAction & ODA_DRAWENTIRE) == 0) return 0;
  return DrawFootprintPreview(m_design, m_footprint, item->hwndItem, item->hDC, item->rcItem);
}

void AddComponentDialog::RefillList() {
  LoadVListStrings(FilterListId(), FilterEntries(), FilterEntryCount(), 1);
  int marked = 0;
  for (const DlgListEntry& entry : Current().entries) marked += entry.enabled != 0 ? 1 : 0;
  // With no entry marked there is nothing to select, so the fields and the preview are emptied
  // instead of keeping a name no longer listed.
  if (marked == 0) {
    Clear();
    return;
  }
  SetVListCurSel(FilterListId(), 0);
  ShowCurrent(true);
}

void AddComponentDialog::ApplyLibraryFilter() {
  Table& table = Current();
  const int box = CurrentLibraryBox();
  std::vector<std::string> selected;
  const int lines = static_cast<int>(GetListCount(box));
  for (int i = 0; i < lines; ++i) {
    // The selected lines are gathered as texts, to be compared with the file names that BuildTable
    // stored.
    if (IsListItemSelected(box, i) == 0) continue;
    char text[kTextSize * 3] = "";
    GetListText(box, text, i);
    selected.push_back(text);
  }
  auto isSelected = [&](const std::string& library) {
    return std::find(selected.begin(), selected.end(), library) != selected.end();
  };
  for (std::size_t i = 0; i < table.names.size(); ++i) {
    const std::vector<std::string>& libraries = table.libraries[i];
    // Starts from the plain name each time, so parentheses from an earlier filter do not stay or
    // pile up.
    table.shown[i] = table.names[i];
    int mark = 0;
    // With no library selected the marks stay 0 and the list becomes empty.
    if (!selected.empty()) {
      // For a name held by A and B: with A selected it is listed plainly, with only B selected as
      // "(NAME)", and with neither it is dropped unless the design holds it itself.
      if (isSelected(libraries.front())) {
        mark = 1;
      } else if (libraries.size() > 1) {
        // The lookup serves only to fill local; the definition it returns is not used.
        bool local = false;
        if (m_footprintMode)
          FindFootprint(table.names[i].c_str(), &local);
        else
          FindPackage(table.names[i].c_str(), &local);
        for (std::size_t k = 1; k < libraries.size() && mark == 0; ++k)
          if (isSelected(libraries[k])) mark = 1;
        // Listed for a library that is not its first.
        if (mark != 0 && !local) table.shown[i] = "(" + table.names[i] + ")";
        if (local) mark = 1;
      }
    }
    // Assigning to shown may have moved its characters, so the entry's text is set again along
    // with the mark.
    table.entries[i].text = table.shown[i].c_str();
    table.entries[i].enabled = mark;
  }
  RefillList();
}

CLibraryFile* AddComponentDialog::EditableLibrary() {
  if (m_footprintMode) return nullptr;
  const std::string name = CurrentName();
  bool local = false;
  if (name.empty() || FindPackage(name.c_str(), &local) == nullptr || local) return nullptr;
  const int entry = FindEntry(name);
  // With two or more holders it would be unclear which library to edit, so only a single one
  // counts.
  if (entry < 0 || m_components.libraries[static_cast<std::size_t>(entry)].size() != 1) return nullptr;
  const std::string& library = m_components.libraries[static_cast<std::size_t>(entry)].front();
  const int count = m_packageLibraries != nullptr ? m_packageLibraries->GetCount() : 0;
  // The table keeps file names only, so the library object is found again by its name; the first
  // match in the list is taken.
  for (int n = 0; n < count; ++n)
    if (CLibraryFile* file = m_packageLibraries->GetAt(n); file != nullptr && library == file->GetFileName().c_str())
      return file;
  return nullptr;
}

void AddComponentDialog::Warn(bool footprints, const std::string& name) {
  const std::string text = (footprints ? "Invalid footprint name: " : "Invalid component name: ") + name;
  MsgBoxWarning(text.c_str(), m_hWnd);
}

int AddComponentDialog::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  // The filter sees the command first, whatever the switch below does with it.
  ListFilter::OnCommand(id, code);
  switch (id) {
    case kComponentList:
    case kFootprintList:
      if (code == LBN_SELCHANGE) {
        ShowCurrent(true);
        return 0;
      }
      if (code == LBN_DBLCLK) {
        // The OK branch of OnButton reads the name field, so the clicked name, without
        // parentheses, must be there before the click is passed on.
        SetItemText(kNameEdit, CurrentName().c_str());
        OnControl(IDOK, BN_CLICKED, 0);
        return 0;
      }
      return 0;
    case kFootprintsOfComponent:
      if (code == LBN_SELCHANGE) {
        char text[kTextSize * 3] = "";
        // Without a selection the empty text makes ShowFootprint clear the preview.
        if (GetListSelText(kFootprintsOfComponent, text) < 0) text[0] = '\0';
        ShowFootprint(text);
      }
      return 0;
    case kComponentLibraries:
    case kFootprintLibraries:
      if (code == LBN_SELCHANGE) ApplyLibraryFilter();
      return 0;
    default: return -1;
  }
}

// Returns 1 only when the typed name is accepted and the result strings are set. The other paths
// return 0, including the two edit buttons, which set m_result and end the dialog themselves.
int AddComponentDialog::OnButton(int id) {
  switch (id) {
    case kListComponents:
    case kListFootprints:
      SetMode(id == kListFootprints);
      return 0;
    case kSelectAll:
    case kUnselectAll:
      SetListSelAll(CurrentLibraryBox(), id == kSelectAll ? TRUE : FALSE);
      // Under Win32 a list box sends no LBN_SELCHANGE for a selection made by the program, so the
      // filter is applied explicitly.
      ApplyLibraryFilter();
      return 0;
    case kStatistics:
      WriteStatistics();
      return 0;
    case kEditFootprint: {
      if (m_footprint == nullptr) {
        MsgBoxInfo(nullptr, kSelectFootprint, m_hWnd);
        return 0;
      }
      bool local = false;
      // Looked up again only to learn whether the design holds the footprint, in which case the
      // path stays empty.
      FindFootprint(m_footprint->GetName(), &local);
      footprintName = m_footprint->GetName();
      componentName = m_footprintMode ? footprintName : CurrentName();
      footprintLibraryPath = !local && m_footprint->library != nullptr ? m_footprint->library->GetPath().c_str() : "";
      m_result = kEditFootprint;
      EndDialog(m_hWnd, 1);
      return 0;
    }
    case kEditPackage: {
      CLibraryFile* library = EditableLibrary();
      if (CurrentName().empty() || library == nullptr) {
        MsgBoxInfo(nullptr, kSelectComponent, m_hWnd);
        return 0;
      }
      componentName = CurrentName();
      packageLibraryPath = library->GetPath().c_str();
      m_result = kEditPackage;
      EndDialog(m_hWnd, 1);
      return 0;
    }
    case IDOK: break;
    default: return 0;
  }
  char typed[kTextSize] = "";
  GetItemText(kNameEdit, typed, sizeof typed);
  // A pattern filters the list; the dialog stays.
  if (HasWildcards(typed) != 0) {
    if (SelectMatching(typed) > 0) {
      SetVListCurSel(FilterListId(), 0);
      // False keeps the pattern in the name field while the first match is shown.
      ShowCurrent(false);
    } else {
      // Among the footprints the footprint is the current object; nothing
      // matching, there is none.
      if (m_footprintMode) m_footprint = nullptr;
      while (GetListCount(kFootprintsOfComponent) > 0) DeleteListString(kFootprintsOfComponent, 0);
    }
    return 0;
  }
  bool local = false;
  // The name must exist in the design or the libraries before the list is consulted at all.
  const bool found = m_footprintMode ? FindFootprint(typed, &local) != nullptr : FindPackage(typed, &local) != nullptr;
  if (!found) {
    Warn(m_footprintMode, typed);
    return 0;
  }
  const std::string current = CurrentName();
  // A typed name that is not the current entry is only selected by this click; it takes another OK
  // to accept it. Typing DIP14 while SO8 is current moves to the first line that begins with DIP14
  // and stops there, which lets the user see its footprints first. As the list is sorted, DIP14
  // itself comes before longer names such as DIP14W.
  if (!SameText(current, typed)) {
    const int list = FilterListId();
    const int count = GetVListCount(list);
    const std::size_t length = std::strlen(typed);
    for (int i = 0; i < count; ++i) {
      char line[kTextSize * 3] = "";
      GetVListText(list, line, i);
      if (strncasecmp(Bare(line).c_str(), typed, length) == 0) {
        SetVListCurSel(list, i);
        ShowCurrent(false);
        return 0;
      }
    }
    // Reached when the name exists but no listed line begins with it, for example when the library
    // filter hides it.
    Warn(m_footprintMode, typed);
    return 0;
  }
  char footprint[kTextSize * 3] = "";
  // A component without a selected footprint is accepted and hands on an empty footprint name.
  if (GetListSelText(kFootprintsOfComponent, footprint) < 0) footprint[0] = '\0';
  // Takes the list's spelling, not the typed one: "dip14" typed for the entry DIP14 hands on
  // DIP14.
  componentName = current;
  footprintName = m_footprintMode ? current : std::string(footprint);
  return 1;
}
