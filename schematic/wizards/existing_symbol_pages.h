// The pages of the "Existing Symbol" sub-wizard of the subcircuit page: the
// symbol browser page, where the user picks the library symbol that is to
// stand for the selected subcircuits (only a symbol with as many pins and
// hidden pins as the subcircuit has terminals and optional terminals lets
// Next through), and the terminal matching page, which pairs the terminals
// with the symbol's pins and writes the symbol's TEMPLATE.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/dialogs/part_browser_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/wizards/picture_pages.h"
#include "schematic/wizards/terminal_matching.h"

class CSymbol;
class CSymbolLibrary;
class subcktLib;

// The Valid Symbols search's progress text: the matches so far, the time
// since start (a tick count) in minutes and seconds, and the advice to
// reduce the list.
std::string ValidSymbolsProgressText(const char* matches, DWORD start);

class CSymbolBrowserPage : public CSymbolPicturePage {
 public:
  static constexpr int kName = 301;
  static constexpr int kDescription = 302;
  static constexpr int kList = 401;
  static constexpr int kLibraryName = 304;
  static constexpr int kPicture = 105;
  static constexpr int kValidSymbols = 1000;
  static constexpr int kRequirement = 610;
  static constexpr int kVerdict = 611;
  static constexpr int kValidText = 612;
  static constexpr int kSearchText = 303;
  static constexpr int kModeBox = 801;
  static constexpr int kSearch = 103;
  static constexpr int kLibraries = 104;

  CSymbolBrowserPage(const std::vector<std::string>& names, subcktLib* models, CSymbol** symbol,
                     const std::string& temporaryPath);
  ~CSymbolBrowserPage() override;
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnButton(int id) override;
  IWizardPage* CreateNextPage() override;

  // The page's library set (the configured libraries and the temporary
  // one) and its list, every name visible: what the page opens with.
  void BuildList();
  // Leaves visible only the entries whose symbols fit the subcircuit; false
  // when the user declined the search of a long list.
  bool SearchValidSymbols();
  // The description search of the text in 303 in the mode of 801.
  void RunSearch();
  // The library browser over the page's set; its choice is shown and
  // loaded.
  void RunLibraryBrowser();
  CSymbol* GetLoaded() const { return m_loaded; }
  const CPartBrowserList& GetList() const { return m_list; }

 private:
  void RefillList();
  bool Load(const std::string& name);
  void ShowValidity();
  void ShowName(const std::string& name);
  void EnableControls(bool on);
  // The part browser's typing rule for the name field.
  void OnNameTyped();

  std::vector<std::string> m_names;
  subcktLib* m_models;
  CSymbol** m_symbol;
  std::string m_temporaryPath;
  CSymbolLibraryList m_set;
  std::unique_ptr<CSymbolLibrary> m_temporary;  // the wizard's own symbols
  CPartBrowserList m_list;
  std::vector<std::string> m_shown;
  CSymbol* m_loaded = nullptr;  // the library's
  std::string m_current;
  std::string m_pattern = "*";  // the filter of the list
  std::string m_lastTyped;
  std::string m_requirement, m_invalid, m_valid;
  int m_mode = 0;
  std::string m_searchText;
  bool m_built = false;
  bool m_ownEdit = false;
};

class CTerminalMatchPage : public CSymbolPicturePage {
 public:
  static constexpr int kTerminals = 401;
  static constexpr int kPins = 402;
  static constexpr int kLibraryText = 403;
  static constexpr int kViewFile = 103;
  static constexpr int kDefaultPins = 104;
  static constexpr int kPicture = 105;

  CTerminalMatchPage(const std::vector<std::string>& names, subcktLib* models, CSymbol** symbol);
  ~CTerminalMatchPage() override;
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnButton(int id) override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override;

  // Draws the terminal and pin lists' items; the picture's go to the base.
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

  const CTerminalMatch& GetMatch() const { return m_match; }
  // The model library's line the subcircuit's block starts on, from 1.
  int BlockLine() const { return m_blockFirst + 1; }
  // The measured column layout: the pin column's start in pixels and the
  // characters of a terminal the terminal column shows.
  int GetTabStop() const { return m_tabStop; }
  int GetTerminalColumn() const { return m_terminalColumn; }
  // The picture's symbol of the first opening: its pins show their names.
  const CSymbol* GetPictureCopy() const { return m_picture; }
  HFONT GetFixedFont() const { return m_fixedFont; }

 private:
  void FillTerminals(int select);
  void MeasureColumns();
  void DrawListItem(const DRAWITEMSTRUCT& item);

  std::vector<std::string> m_names;
  subcktLib* m_models;
  CSymbol** m_symbol;
  CTerminalMatch m_match;
  std::vector<std::string> m_fileLines;
  bool m_read = false;
  int m_blockFirst = 0;
  CSymbol* m_picture = nullptr;  // owned: the symbol with its pin names shown
  HFONT m_fixedFont = nullptr;   // owned: the fixed-pitch font of the library text
  int m_tabStop = 0;             // pixels from the item's left edge to the pin column
  int m_terminalColumn = 0;      // characters of a terminal shown, 0: all
};
