// "Add Component": the names of the open package libraries (components)
// or footprint libraries (footprints), one entry per name however many
// libraries hold it, filtered by library and by a typed pattern; the
// footprints of the component shown; "Place and Close" hands the chosen
// component and footprint names to the caller, "Edit Footprint" and "Edit
// Package" what is to be edited instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/list_filter.h"
#include "board/dialogs/pcb_dialog.h"

class CLibraryFile;
class CLibraryList;
class CPackageDef;
class PCBDesign;
class PCBFootprint;

class AddComponentDialog : public PCBDialog, public ListFilter {
 public:
  // Names are looked up in design first, then in the package libraries
  // packages and the footprint libraries footprints (neither owned; null:
  // none).
  AddComponentDialog(PCBDesign* design, CLibraryList* packages, CLibraryList* footprints);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;
  // The preview (140): the current footprint fitted into the button, an
  // empty drawing without one.
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

  int FilterEditId() override { return kNameEdit; }
  int FilterListId() override { return m_footprintMode ? kFootprintList : kComponentList; }
  DlgListEntry* FilterEntries() override;
  int FilterEntryCount() override;
  void OnFilterChange() override { ShowCurrent(false); }

  // After "Place and Close" and "Edit Footprint": the component (package)
  // name and the footprint name; in footprint mode both are the
  // footprint's.
  std::string componentName;
  std::string footprintName;
  // After "Edit Package" (answer 505): the full path of the package's
  // library.
  std::string packageLibraryPath;
  // After "Edit Footprint" (answer 504): the full path of the current
  // footprint's library; empty for the layout's own footprint.
  std::string footprintLibraryPath;
  // Selects the running command's cursor: the hourglass (1) while a name
  // table is built, the arrow (0) afterwards. Empty: no command to show it.
  std::function<void(int)> setCommandCursor;

  static constexpr int kNameEdit = 301;
  static constexpr int kComponentList = 401;
  static constexpr int kFootprintList = 403;
  static constexpr int kFootprintsOfComponent = 402;
  static constexpr int kComponentLibraries = 404;
  static constexpr int kFootprintLibraries = 405;
  static constexpr int kListComponents = 201;
  static constexpr int kListFootprints = 202;
  static constexpr int kSelectAll = 501;
  static constexpr int kUnselectAll = 503;
  static constexpr int kFootprintLibraryText = 601;
  static constexpr int kLibraryText = 602;
  static constexpr int kNameLabel = 603;
  static constexpr int kEditFootprint = 504;
  static constexpr int kEditPackage = 505;
  static constexpr int kPreview = 140;
  static constexpr int kStatistics = 502;

  // One name of the libraries: the name (in parentheses while listed only
  // for a library that is not its first), the libraries holding it (in
  // library order), their text shown beside "In Library: " and its filter
  // mark.
  struct Table {
    std::vector<std::string> names;
    std::vector<std::string> shown;
    std::vector<std::vector<std::string>> libraries;
    std::vector<std::string> libraryText;
    std::vector<DlgListEntry> entries;
    bool built = false;
    // Its names and libraries are in the dialog's controls.
    bool listed = false;
  };
  // The table of list's names (sorted and merged without case); the
  // libraries of a name are shown in library order, for footprints in the
  // order of the name's places in their indexes.
  void BuildTable(CLibraryList* list, Table* table, bool footprints);

 private:
  Table& Current() { return m_footprintMode ? m_footprints : m_components; }
  CLibraryList* CurrentLibraries() const { return m_footprintMode ? m_footprintLibraries : m_packageLibraries; }
  int CurrentLibraryBox() const { return m_footprintMode ? kFootprintLibraries : kComponentLibraries; }
  void SetMode(bool footprints);
  // The list's current name, without the parentheses of a filtered entry.
  std::string CurrentName();
  // The current entry shown (step by mode); fromList puts its name into
  // the name field.
  void ShowCurrent(bool fromList);
  // Makes name's footprint the current one (none when it is not found)
  // and has the preview drawn again; only a library's footprint can be
  // edited.
  void ShowFootprint(const std::string& name);
  void RedrawPreview();
  // "Statistics": the current component's (or footprint's) definition
  // report written beside its library (".pdf" for a package, ".fpr" for a
  // footprint) and opened in the text editor.
  void WriteStatistics();
  // The names of the package's footprints.
  static std::vector<std::string> FootprintsOf(CPackageDef* package);
  void Clear();
  void FillLibraryBox();
  void ApplyLibraryFilter();
  void RefillList();
  // The table entry of name (without case, parentheses aside); -1 when none.
  int FindEntry(const std::string& name);
  CPackageDef* FindPackage(const char* name, bool* local);
  PCBFootprint* FindFootprint(const char* name, bool* local);
  void Warn(bool footprints, const std::string& name);
  // The package library of the current component when exactly one library
  // holds it and it is not the layout's own; null otherwise.
  CLibraryFile* EditableLibrary();

  PCBDesign* m_design;
  CLibraryList* m_packageLibraries;
  CLibraryList* m_footprintLibraries;
  Table m_components;
  Table m_footprints;
  bool m_footprintMode = false;
  // The footprint the preview shows (null: none); the design or its
  // libraries hold it.
  PCBFootprint* m_footprint = nullptr;
};
