// The footprint browser ("DLGFPBROWSER"): picks a board footprint name out
// of the footprint libraries the editor knows, filtered by a wildcard name
// pattern, the pin count, the technology and the libraries chosen. The
// board editor's browser (board/dialogs/footprint_browser_dialog.h) builds
// on it, so it sits in the package dialogs both editors link.
#pragma once

#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "schematic/dialogs/sch_dialog.h"

class CFootprintLibraryList;

class CFootprintBrowserDlg : public CSchDialog {
 public:
  static constexpr int kNameField = 301;
  static constexpr int kPinsShown = 302;
  static constexpr int kTechnologyShown = 303;
  static constexpr int kPinFilter = 304;
  static constexpr int kList = 401;
  static constexpr int kLibraries = 402;
  static constexpr int kSelectAll = 101;
  static constexpr int kUnselectAll = 102;
  static constexpr int kStatus = 601;
  static constexpr int kTechnologyBox = 801;

  // The list is the caller's (loaded here when it is not yet).
  explicit CFootprintBrowserDlg(CFootprintLibraryList* list);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: the footprint name chosen.
  const std::string& GetName() const { return m_name; }

 protected:
  // A wildcard text in the name field becomes the pattern, a pin field
  // that differs (ignoring case) the pin filter: whether either changed.
  bool ReadFilters();
  // The list shows the footprints that pass the filters: how many.
  int Filter();
  void ShowName();
  void ShowTechnology();
  void ShowStatus();
  void ClearName();
  std::string Field(int id);

  CFootprintLibraryList* m_list;
  std::string m_name;
  std::string m_pattern = "*";
  std::string m_lastPins;
  std::vector<DlgListEntry> m_shown;
};
