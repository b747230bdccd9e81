// The subcircuit page of the symbol wizard's model-library road and the
// sub-wizards it runs: subcircuits listed in groups of equal terminal
// lists, with and without symbols; for the selected ones a sub-wizard
// makes one symbol (a generic rectangle from the terminal list, described
// on the description page) and writes a copy per subcircuit into the
// temporary library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/wizards/model_symbol_job.h"
#include "schematic/wizards/picture_pages.h"
#include "schematic/wizards/subcircuit_lists.h"

class subcktLib;

class CSubcircuitSymbolsPage : public CWizardPage {
 public:
  static constexpr int kWithout = 401;
  static constexpr int kWith = 402;
  static constexpr int kExistingSymbol = 103;
  static constexpr int kGenericRectangle = 104;

  CSubcircuitSymbolsPage(subcktLib* models, const std::string& temporaryPath, const std::string& symbolPath);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnButton(int id) override;
  int CheckBack() override;
  IWizardPage* CreateNextPage() override;

  // The lists read from the symbol and temporary libraries again; false
  // (the lists as they were) when the temporary library cannot be read.
  bool BuildLists();

 private:
  CSubcircuitListState ReadList(int id);
  void ShowList(int id, const CSubcircuitListState& state, bool refill);
  void UpdateButtons();
  void RunSubWizard(int kind);

  subcktLib* m_models;
  std::string m_temporaryPath;
  std::string m_symbolPath;
};

// A sub-wizard of the subcircuit page: the symbol it builds is written, one
// copy per selected subcircuit named after it, into the temporary library.
class CSubcircuitSymbolWizard : public CModelSymbolJob {
 public:
  CSubcircuitSymbolWizard(HWND owner, const std::vector<std::string>& names, const std::string& temporaryPath,
                          const std::string& symbolPath, subcktLib* models);
  ~CSubcircuitSymbolWizard() override;
  CSymbol* GetBuiltSymbol() const { return m_template; }
  CSymbol** GetBuiltSymbolPlace() { return &m_template; }

 protected:
  std::vector<std::string> m_names;
  std::string m_symbolPath;
  subcktLib* m_models;

 private:
  CPtrDList m_nameList;  // C texts into m_names
};

// "Generic Rectangle": the box symbol of the first subcircuit's terminals,
// then the description page.
class CRectangleSymbolWizard : public CSubcircuitSymbolWizard {
 public:
  using CSubcircuitSymbolWizard::CSubcircuitSymbolWizard;
  IWizardPage* CreateFirstPage() override;
};

// "Existing Symbol": a library symbol chosen on the symbol browser page,
// its pins matched to the terminals, then the description page
// (existing_symbol_pages.cpp).
std::unique_ptr<CSubcircuitSymbolWizard> MakeExistingSymbolWizard(HWND owner, const std::vector<std::string>& names,
                                                                  const std::string& temporaryPath,
                                                                  const std::string& symbolPath, subcktLib* models);

// The page that ends both sub-wizards: the symbol shown, its description
// typed.
class CSymbolDescriptionPage : public CSymbolPicturePage {
 public:
  static constexpr int kDescription = 301;

  CSymbolDescriptionPage(CSymbol** symbol, int backAllowed);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  IWizardPage* CreateNextPage() override { return nullptr; }
  int IsLastPage() override { return 1; }

 private:
  CSymbol** m_symbol;
  int m_backAllowed;
};
