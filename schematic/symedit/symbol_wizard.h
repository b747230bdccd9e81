// The symbol wizard's controller: it builds a new symbol (and its package
// definition) over its pages and, on Finish, puts them into the target
// library of the editing context it was started from. While the user lays
// out pins, gaps between them are held by spacer pins, which never reach a
// library.
#pragma once

#include <string>

#include "schematic/library/symbol.h"
#include "schematic/wizards/wizard.h"

class CPackageDef;
class CSymEditCommands;
class CSymEditContext;

class CSymbolWizard : public CWizard {
 public:
  // symbol (owned by the wizard until Finish hands it over); targetPath
  // may be null or empty for the context's own library.
  CSymbolWizard(CSymEditCommands* commands, CSymEditContext* context, CSymbol* symbol, const char* targetPath);
  // Deletes the symbol and package definition it still keeps.
  ~CSymbolWizard() override;

  // The part wizard page ("DLGWIZ_PARTWIZ") made by the page factory; null
  // while none is set or it cannot make one.
  IWizardPage* CreateFirstPage() override;
  // Drops the spacer pins and puts symbol and package into the target
  // library: 1 when the wizard ended, 0 when it stopped at a library that
  // could not be opened or written (shown; the symbol stays with it).
  int OnFinish() override { return Finish(); }
  int OnCancel() override { return Cancel(); }
  int Finish();
  // Forgets the wizard's symbol and starts a new empty one in the context.
  // 1.
  int Cancel();

  // A new spacer pin (zero length, the first free "<spaceN>" name), not yet
  // in the symbol.
  CSymbolPin* NewSpacerPin() const;
  // The symbol's pins without its spacer pins, which are deleted.
  void DropSpacerPins();
  bool IsSpacerPin(const CSymbolPin* pin) const;

  CSymbol* GetSymbol() const { return m_symbol; }
  // The commands and the editing context the wizard was started with.
  CSymEditCommands* GetCommands() const { return m_commands; }
  CSymEditContext* GetContext() const { return m_context; }
  CPackageDef* GetPackage() const { return m_package; }
  void SetPackage(CPackageDef* package);
  void SetCommit(int commit) { m_commit = commit; }
  // The symbol library Finish puts the symbol into (empty: the context's).
  const std::string& GetTargetPath() const { return m_targetPath; }
  void SetTargetPath(const std::string& path) { m_targetPath = path; }

  // What makes the first page (the part wizard's page); answers the
  // previous.
  using PageFactory = IWizardPage* (*)(CSymbolWizard* wizard);
  static PageFactory SetFirstPageFactory(PageFactory factory);

 private:
  CSymEditCommands* m_commands;
  CSymEditContext* m_context;
  CSymbol* m_symbol;               // owned until handed over
  CPackageDef* m_package = nullptr;  // owned until handed over
  int m_commit = 1;
  std::string m_targetPath;
  std::string m_spacerPrefix;
};
