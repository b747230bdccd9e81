// The pages of the symbol wizard's model-library road: the entry page that
// chooses the road, the model library and symbol library pages, the
// new-library and replace pages, and the save page. The symbols they make
// are gathered in a temporary symbol library that reaches the chosen
// symbol library only when the save page finishes; the subcircuit page
// (subcircuit_pages.h) lies between the library pages and the save page.
#pragma once

#include <memory>
#include <string>

#include "schematic/wizards/wizard_page.h"

class CSymbolWizard;
class CSymEditCommands;
class CSymEditContext;
class subcktLib;

// The record the symbol wizard's pages share.
struct CNewSymbolWizardData {
  CSymbolWizard* wizard = nullptr;      // null when run without the symbol editor
  CSymEditCommands* commands = nullptr;  // the editor's commands and context, both or none
  CSymEditContext* context = nullptr;
  int newSymbolMode = 1;  // 1 from scratch, 0 from a model library
  // The new-symbol road: the body's shape (0 Rectangular, 1 Square, 2 a
  // shape symbol of "wizard.slb") and that symbol's name.
  int shapeChoice = 0;
  std::string otherShapeName;
};

// The first page of the symbol wizard: the wizard's page factory
// (CSymbolWizard::SetFirstPageFactory).
IWizardPage* MakeSymbolWizardEntryPage(CSymbolWizard* wizard);

// What makes the first page of the new-symbol road (by default the
// new-symbol pages' MakeNewSymbolPage). Answers the previous.
using NewSymbolPageFactory = IWizardPage* (*)(CNewSymbolWizardData* data);
NewSymbolPageFactory SetNewSymbolPageFactory(NewSymbolPageFactory factory);

class CSymbolWizardEntryPage : public CWizardPage {
 public:
  static constexpr int kFromModelLibrary = 201;
  static constexpr int kFromScratch = 202;

  explicit CSymbolWizardEntryPage(CSymbolWizard* wizard);
  int OnInitDialog() override;
  int OnButton(int id) override;
  IWizardPage* CreateNextPage() override;
  CNewSymbolWizardData* GetData() { return &m_data; }

 private:
  void ShowChoice();
  CNewSymbolWizardData m_data;
  int m_choice = kFromScratch;
};

class CModelLibraryPage : public CWizardPage {
 public:
  explicit CModelLibraryPage(CNewSymbolWizardData* data);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnButton(int id) override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override;
  const std::string& GetPath() const { return m_path; }

 private:
  CNewSymbolWizardData* m_data;
  std::string m_path;
};

class CSymbolLibraryChoicePage : public CWizardPage {
 public:
  CSymbolLibraryChoicePage(const std::string& modelLibraryPath, CNewSymbolWizardData* data);
  // Deletes the temporary library and frees the model list; the symbol
  // library, when its file exists, is opened in the editor.
  ~CSymbolLibraryChoicePage() override;
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnButton(int id) override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override;
  const std::string& GetPath() const { return m_symbolPath; }
  const std::string& GetTemporaryPath() const { return m_temporaryPath; }

 private:
  void ShowExpanded(bool expanded);
  void SetChoice(int choice);
  void DeleteTemporary();

  CNewSymbolWizardData* m_data;
  std::string m_modelPath;
  std::string m_symbolPath;
  std::string m_basePath;
  std::string m_temporaryPath;
  std::unique_ptr<subcktLib> m_models;
  int m_choice = 201;
  bool m_expanded = false;
  int m_compactHeight = 0;  // pixels, the window's height when it first opened
};

// What the new-library and replace pages share: the model list, the three
// paths and the Yes/No choice (201 or 202).
class CLibraryStepPage : public CWizardPage {
 public:
  CLibraryStepPage(const char* templateName, int helpId, subcktLib* models, const std::string& temporaryPath,
                   const std::string& symbolPath, const std::string& basePath, int choice);
  int OnInitDialog() override;
  int OnButton(int id) override;

 protected:
  // The model library's symbols made into the temporary library anew.
  void MakeModelSymbols();
  virtual void ChoiceChanged() {}
  subcktLib* m_models;
  std::string m_temporaryPath;
  std::string m_symbolPath;
  std::string m_basePath;
  int m_choice;
};

class CCreateLibraryPage : public CLibraryStepPage {
 public:
  CCreateLibraryPage(subcktLib* models, const std::string& temporaryPath, const std::string& symbolPath,
                     const std::string& basePath);
  IWizardPage* CreateNextPage() override;

 protected:
  void ChoiceChanged() override;
};

class CReplaceSymbolsPage : public CLibraryStepPage {
 public:
  CReplaceSymbolsPage(subcktLib* models, const std::string& temporaryPath, const std::string& symbolPath,
                      const std::string& basePath);
  int OnInitDialog() override;
  IWizardPage* CreateNextPage() override;
  int GetMadeCount() const { return m_made; }
  int GetSameNameCount() const { return m_sameNames; }

 private:
  int m_made = 0;
  int m_sameNames = 0;
};

class CSaveSymbolLibraryPage : public CWizardPage {
 public:
  CSaveSymbolLibraryPage(subcktLib* models, const std::string& temporaryPath, const std::string& symbolPath);
  int OnInitDialog() override;
  IWizardPage* CreateNextPage() override { return nullptr; }
  int IsLastPage() override { return 1; }
  int CheckFinish() override;

 private:
  subcktLib* m_models;
  std::string m_temporaryPath;
  std::string m_symbolPath;
};

// The main status bar's text for the page (nothing without the editor).
void ShowWizardPrompt(UINT textId);
// The whole text of a page's control.
std::string PageItemText(CDlgBase* page, int id);
