// The symbol wizard's new-symbol road: a symbol built from nothing over the
// pages Create New Symbol (name and description), Select Symbol Shape, Add
// Pins (basic, or advanced with a pin count), Review Pins (with the Change
// Pins dialog), the package step (the package wizard run nested), Setup
// Library and the closing page. Every page changes the wizard's symbol in
// place; Finish is the symbol wizard's own (symbol_wizard.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/dialogs/choice_lists.h"
#include "schematic/wizards/model_library_pages.h"
#include "schematic/wizards/wizard_page.h"

class CPreviewDevice;
class CPackageDef;
class CSymbol;
class CSymbolLibrary;
class CSymbolPin;

// The first page of the road: the symbol wizard's new-symbol page factory
// (SetNewSymbolPageFactory).
IWizardPage* MakeNewSymbolPage(CNewSymbolWizardData* data);

// What the road's pages share: the record and the page protocol (Next,
// Cancel, Back and Finish go to OnButton, whose nonzero answer ends the
// page).
class CNewSymbolStepPage : public CWizardPage {
 public:
  CNewSymbolStepPage(const char* templateName, int helpId, CNewSymbolWizardData* data);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  // 2 gives 12, 101 gives 10; 599 opens the help topic; others 0.
  int OnButton(int id) override;

  CSymbol* Symbol() const;
  CNewSymbolWizardData* Data() const { return m_data; }

 protected:
  // The symbol editor's view redrawn when it shows the symbol.
  void RedrawEditor();
  bool IsSpacer(const CSymbolPin* pin) const;
  CNewSymbolWizardData* m_data;
};

class CNewSymbolPage : public CNewSymbolStepPage {
 public:
  explicit CNewSymbolPage(CNewSymbolWizardData* data);
  int OnInitDialog() override;
  int OnButton(int id) override;
  IWizardPage* CreateNextPage() override;
  // 11 when the name is good (the symbol takes name and description), else
  // 0 after a warning with the first blank selected.
  int CheckName();
};

class CSymbolShapePage : public CNewSymbolStepPage {
 public:
  explicit CSymbolShapePage(CNewSymbolWizardData* data);
  ~CSymbolShapePage() override;
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  IWizardPage* CreateNextPage() override;
  // Reads "wizard.slb" (found along LIBPATH) into the shape list: false
  // after a warning.
  bool LoadShapes();
  // The body of the choice given to the symbol.
  void ApplyShape();
  // The picture of the choice, drawn into the request's context when
  // control 104 asks for a full redraw; 0.
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  void DrawPicture(const DRAWITEMSTRUCT& request);

 private:
  int Choice() const;
  // The choice's picture through the device, inside its drawing pass.
  void DrawChoice();
  CSymbolLibrary* m_shapes = nullptr;  // owned
  CPreviewDevice* m_device = nullptr;  // owned, made at the first picture of each showing
  std::string m_shapesPath;
};

class CAddPinsPage : public CNewSymbolStepPage {
 public:
  CAddPinsPage(CNewSymbolWizardData* data, int advanced);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  IWizardPage* CreateNextPage() override;
  int ReplacesCurrent() override { return m_advanced; }

  void AddPins();
  void InsertSpace();
  void DeletePins();
  void ChangePins();
  // up: towards the top of the side; the first line goes to the bottom.
  void MovePinsInSide(bool up);
  // next: to the next side in the order Left, Top, Right, Bottom.
  void MovePinsToSide(bool next);
  void SelectSide(int side);
  // 1 Left, 2 Top, 3 Right, 4 Bottom: the list 400 + side.
  int CurrentSide() const { return m_side; }

  // The pin of a line of a side list, null when none.
  CSymbolPin* LinePin(int list, int index);
  std::string PinLine(const CSymbolPin* pin) const;

 private:
  void PlacePin(CSymbolPin* pin, int side, int position);
  void ReplaceSide(int side);
  void Refresh();
  void GuessPinErc(CSymbolPin* pin);
  std::vector<int> SelectedLines(int list);
  int m_advanced;
  int m_multiple = 0;
  int m_side = 1;
  std::string m_spacerCaption;
};

class CReviewPinsPage : public CNewSymbolStepPage {
 public:
  explicit CReviewPinsPage(CNewSymbolWizardData* data);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  IWizardPage* CreateNextPage() override;
  // 11 without duplicates; else 0 after the warning and Change Pins on the
  // pins that share the name or number.
  int CheckDuplicates();
  void ChangePins();
  std::string FormatPinLine(const CSymbolPin* pin) const;

 private:
  CSymbolPin* LinePin(int index);
  // The editor's selection made the pins of the selected lines.
  void Highlight();
};

// Change Pins over pins of symbol: name, number, graphic, ERC, visibility
// with the net of a hidden pin, float mode, for one pin or many; Apply makes
// the current state the restore point, Cancel returns to it.
class CChangePinsDlg : public CSchDialog {
 public:
  CChangePinsDlg(const std::vector<CSymbolPin*>& pins, CSymbol* symbol);
  ~CChangePinsDlg() override;
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;

  // true when applied (or nothing selected); false after a message, every
  // pin back at the restore point.
  bool Apply();
  void Revert();
  void Commit();
  void ShowSelection();
  std::string FormatPinLine(const CSymbolPin* pin);

 private:
  void FocusField(int id);
  std::vector<CSymbolPin*> m_pins;
  std::vector<std::unique_ptr<CSymbolPin>> m_copies;
  std::vector<std::unique_ptr<std::string>> m_ipins;
  CSymbol* m_symbol;
  CChoiceLists m_lists;
};

// The package step: the package wizard run nested on the symbol's package;
// Back out of it gives the symbol back the pins (spacers too) it had.
class CSymbolPackagingPage : public CSubWizardPage {
 public:
  explicit CSymbolPackagingPage(CNewSymbolWizardData* data);
  ~CSymbolPackagingPage() override;
  CWizard* CreateSubWizard() override;
  int OnSubWizardResult(int code) override;
  IWizardPage* CreateNextPage() override;
  // The package's pins made those of the symbol (its first gate type).
  static void SyncPackagePins(CPackageDef* package, const CSymbol* symbol);

 private:
  CNewSymbolWizardData* m_data;
  std::vector<CSymbolPin*> m_pins;  // copies, owned
};

class CSymbolLibraryPage : public CNewSymbolStepPage {
 public:
  explicit CSymbolLibraryPage(CNewSymbolWizardData* data);
  int OnInitDialog() override;
  int OnButton(int id) override;
  IWizardPage* CreateNextPage() override;
  // true when the typed path is usable (stored as the wizard's library,
  // ".slb" added when it has no extension).
  bool CheckLibrary();
  void Browse();
};
