// The part browser: the editor's one modeless dialog, listing every part
// name and alias of the libraries in use, filtered by a wildcard pattern,
// searched by description (advanced form), and placing the chosen part
// through the holder (CPartBrowser). Two forms over one class: basic
// ("DLGPBROWBAS") and advanced ("DLGPBROWADV").
#pragma once

#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "schematic/dialogs/part_browser_list.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/shell/part_browser.h"

class CPreviewDevice;
class CSymbol;

class CPartBrowserDlg : public CSchDialog, public IPartBrowserDialog {
 public:
  // Control ids.
  static constexpr int kNameField = 301;
  static constexpr int kDescriptionField = 302;
  static constexpr int kSearchField = 303;
  static constexpr int kLibraryField = 304;
  static constexpr int kList = 401;
  static constexpr int kStatus = 602;
  static constexpr int kPlace = 102;
  static constexpr int kPlaceClose = 103;
  static constexpr int kLibraries = 104;
  static constexpr int kSwitchForm = 105;
  static constexpr int kEditSymbol = 107;
  static constexpr int kSearch = 108;
  static constexpr int kPreview = 109;
  static constexpr int kModeBox = 801;

  // defaultButton: the setting's text ("Place" makes Place the default
  // button, anything else Place & Close).
  CPartBrowserDlg(bool advanced, const char* defaultButton, int modeless = 1);
  ~CPartBrowserDlg() override;

  // The state of the other form's dialog: list, library set, names,
  // pattern, search mode and text, position and default buttons.
  void TakeOver(const CPartBrowserDlg& other);

  // IPartBrowserDialog
  HWND GetWindow() const override { return m_hWnd; }
  bool IsAdvanced() const override { return m_advanced; }
  void SelectSymbol(CSymbolLibrary* library, const char* name) override;
  bool OpenModeless() override;

  int OnInitDialog() override;
  int OnActivate() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;
  // Draws the selected symbol in the preview button (advanced form).
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  void OnDestroy() override;

  // What the dialog shows, for its callers and tests.
  const CPartBrowserList& GetList() const { return m_list; }
  const std::string& GetPattern() const { return m_pattern; }
  const std::string& GetCurrentName() const { return m_name; }
  int GetConfiguredDefault() const { return m_configuredDefault; }

  // Makes the program's holder make these dialogs.
  static void Install(bool on);

 private:
  bool IsStale();
  void Rebuild();
  void Filter(const char* pattern);
  void RefillList();
  // The visible entry list's row of name, -1 when not shown.
  int ShownRow(const char* name) const;
  // Loads the part of name: the symbol, its library's path and name.
  bool LoadPart(const char* name);
  void DropPart();
  void ShowFields();
  void ShowStatus();
  void SelectCurrentInList();
  void EnableControls(bool on);
  void SetDefaultButton(int id);
  void OnNameEdited();
  void OnListNotify(WORD code);
  void Place(bool close);
  void PlaceLoaded(bool close);
  void RunSearch();
  void RunLibraryBrowser();
  void EditSymbol();
  void Close();
  void RememberPosition();
  std::string NameFieldText();
  std::string CurrentItemName();

  bool m_advanced;
  int m_configuredDefault;
  int m_currentDefault = kLibraries;
  CPartBrowserList m_list;
  CSymbolLibraryList m_set;
  bool m_haveSet = false;
  std::vector<DlgListEntry> m_shown;  // the visible entries the list box shows
  CSymbol* m_symbol = nullptr;        // the library's, not owned
  std::string m_name;
  std::string m_libraryName;
  std::string m_lastTyped;
  std::string m_pattern = "*";
  std::string m_modes[3];
  bool m_modesLoaded = false;
  int m_mode = 0;
  std::string m_searchText;
  bool m_searching = false;
  bool m_switching = false;
  bool m_ownEdit = false;  // the dialog itself is setting the name field
  CPreviewDevice* m_preview = nullptr;  // owned; made on the first drawing
  int m_left = kDlgNeverPlaced;
  int m_top = kDlgNeverPlaced;
};
