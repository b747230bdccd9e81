// The pages of the package wizard. Each page is made with the wizard's
// working state, a Finish-never flag (the wizard does not allow Finish) and
// a no-closing-page flag (the wizard runs nested) and hands them on to the
// page it makes next. The set-up, multi-gate, footprint and pin swap pages
// are in package_wizard.cpp, the pin assignment pages in
// package_wizard_assign_pages.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/wizards/picture_pages.h"
#include "schematic/wizards/wizard_page.h"

class CColumnList;
class CPackageWizardData;

// Texts of the pages (package_wizard.kres).
namespace pkgwizard {
inline constexpr unsigned kQuestionCaption = 30801;
inline constexpr unsigned kSharedSelectCaption = 30802;
inline constexpr unsigned kSharedSelectPrompt = 30803;
inline constexpr unsigned kTooFewGates = 30810;
inline constexpr unsigned kNoPinsPerGate = 30811;
inline constexpr unsigned kFewerGates = 30812;
inline constexpr unsigned kFewerPins = 30813;
inline constexpr unsigned kFootprintRequired = 30814;
inline constexpr unsigned kBlankInFootprint = 30815;
inline constexpr unsigned kUnknownFootprint = 30816;
inline constexpr unsigned kIncompleteAssignment = 30817;
inline constexpr unsigned kFewerPinsThanAsked = 30818;
inline constexpr unsigned kMorePinsThanAsked = 30819;
inline constexpr unsigned kNoSharedPins = 30820;
}  // namespace pkgwizard

// The base of every page but the closing one.
class CPkgWizardPage : public CWizardPage {
 public:
  // Ids of the controls the pages share.
  static constexpr int kFirstEdit = 301;
  static constexpr int kSecondEdit = 302;
  static constexpr int kNumbersEdit = 304;

  CPkgWizardPage(const char* templateName, int helpId, CPackageWizardData* data, int finishNever,
                 int noClosingPage);

 protected:
  // The page after the pin numbers and the pin swaps: the swaps page when
  // swaps are on (afterAssign only), the closing page, or none when the
  // wizard runs nested.
  IWizardPage* MakeClosingStep(bool afterAssign);
  // Finish enabled when the wizard allows it and the package is complete.
  void UpdateFinish();
  void SetFinishEnabled(bool on);
  void SetDefaultButton(int id);
  // The dialog's default button id (0: none).
  int DefaultButton();
  // A refusal: the warning box of code's text (followed by detail).
  void Refuse(int code, const char* detail = nullptr);
  // The OK/Cancel question of textId: nonzero for OK.
  bool AskOk(unsigned textId);
  void FocusAndSelect(int id);
  std::string Field(int id, int size);

  CPackageWizardData* m_data;
  int m_finishNever;
  int m_noClosingPage;
};

// "Set Up Packaging": several gates, pin swaps.
class CPkgSetupPage : public CPkgWizardPage {
 public:
  CPkgSetupPage(CPackageWizardData* data, int finishNever, int noClosingPage)
      : CPkgSetupPage("DLGWIZPACKSETUP", data, finishNever, noClosingPage) {}
  int OnInitDialog() override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override;

 protected:
  CPkgSetupPage(const char* templateName, CPackageWizardData* data, int finishNever, int noClosingPage)
      : CPkgWizardPage(templateName, 58632, data, finishNever, noClosingPage) {}
};

// "Set Up Packaging" with the package name (the wizard not nested).
class CPkgSetupFullPage : public CPkgSetupPage {
 public:
  CPkgSetupFullPage(CPackageWizardData* data, int finishNever, int noClosingPage)
      : CPkgSetupPage("DLGWIZPACKSETUPFULL", data, finishNever, noClosingPage) {}
  int OnInitDialog() override;
  int CheckNext() override;
};

// "Set Up Multi-Gate Package": gate count, pins per gate, gate naming,
// shared pins.
class CPkgMultiGatePage : public CPkgWizardPage {
 public:
  CPkgMultiGatePage(CPackageWizardData* data, int finishNever, int noClosingPage)
      : CPkgWizardPage("DLGWIZPACKMULTIGATE", 58625, data, finishNever, noClosingPage) {}
  int OnInitDialog() override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override;

 private:
  // The decimal number of field id in *value: false for any other text.
  bool ReadNumber(int id, long* value);
};

// "Specify Footprint": the package types of the first package type.
class CPkgFootprintPage : public CPkgWizardPage {
 public:
  static constexpr int kBrowseId = 103;

  CPkgFootprintPage(CPackageWizardData* data, int finishNever, int noClosingPage)
      : CPkgWizardPage("DLGWIZPACKSELFOOT", 58626, data, finishNever, noClosingPage) {}
  int OnInitDialog() override;
  int OnButton(int id) override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override;

  // 0 when text may become the footprints; else the refusal was shown and
  // the field's part concerned is selected.
  int CheckFootprints(const std::string& text);

 private:
  void Browse();
};

// "Set Up Package Pin Swaps": groups of interchangeable pins.
class CPkgPinSwapsPage : public CPkgWizardPage {
 public:
  static constexpr int kPinList = 401;
  static constexpr int kSwapList = 402;
  static constexpr int kAssignId = 103;
  static constexpr int kDeleteId = 104;

  CPkgPinSwapsPage(CPackageWizardData* data, int finishNever, int noClosingPage)
      : CPkgWizardPage("DLGWIZPACKPINSWAPS", 58630, data, finishNever, noClosingPage) {}
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;
  IWizardPage* CreateNextPage() override { return MakeClosingStep(false); }

 private:
  void FillLists();
  void UpdateButtons();
  std::string LineText(int list, int index);
};

// The closing page; Finish only when the wizard allows it.
class CPkgFinishedPage : public CWizardFinalPage {
 public:
  CPkgFinishedPage(int finishNever) : CWizardFinalPage("DLGWIZPACKFINISHED", 58631), m_finishNever(finishNever) {}
  int OnInitDialog() override;

 private:
  int m_finishNever;
};

// ---- the pin assignment pages ----

// Pins as rows of a column list over list box 401; the page guides the user
// from row to row until every pin has its numbers.
class CPkgAssignPage : public CPkgWizardPage {
 public:
  static constexpr int kList = 401;
  static constexpr int kFootprintField = 301;
  static constexpr int kNameField = 302;
  static constexpr int kNumberField = 304;
  static constexpr int kAssignId = 103;
  static constexpr int kNewId = 104;
  static constexpr int kDeleteId = 105;

  // One column: its two tab stops (dialog units), its width in characters
  // and its bound edit (0: none).
  struct Column {
    int firstTab;
    int secondTab;
    int width;
    int edit;
  };

  CPkgAssignPage(const char* templateName, int helpId, CPackageWizardData* data, int finishNever,
                 int noClosingPage, const Column* columns, int columnCount, int nameColumn, int numberColumn);
  ~CPkgAssignPage() override;

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override { return MakeClosingStep(true); }

  // The row operations: each gives the row concerned, -1 after a refusal.
  // A pin's kind (gate or shared) is the row's and, for the pin the fields
  // describe, TypedShared's.
  virtual int AssignPins();
  virtual int NewPin();
  virtual int DeletePins();
  virtual void AfterNewPin(int row);
  virtual void ShowRow(int row);
  virtual void OnRowDoubleClick(int row);
  virtual int FindIncompleteRow(int start);

 protected:
  // A row without its numbers.
  virtual bool RowIncomplete(int row);
  // Whether the row's pin, and the pin the fields describe, is shared.
  virtual bool RowIsShared(int row) const = 0;
  virtual bool TypedShared() = 0;
  // Adds the rows of the package (each selected after it is added).
  virtual void AddRows() = 0;
  // Adds a row of cells (one per column) after the single selected row.
  int AddRow(const std::vector<std::string>& cells);
  const char* Cell(int row, int column) const;
  int RowCount();
  void SelectOnly(int row);
  // The selected rows in list order.
  std::vector<int> SelectedRows();
  void ShowNext(int start);
  // The check of Next on every page: no incomplete row, no number twice.
  int CheckComplete();
  // Sets the numbers of a gate pin or (shared) a shared pin.
  int SetNumbers(bool shared, const char* pin, const char* numbers);
  int AddPin(bool shared, const char* pin);
  int RenamePin(bool shared, const char* oldName, const char* newName);
  int RemovePin(bool shared, const char* pin);
  // Takes a pin back to its old name and kind, with its old numbers when it
  // had any, after its new numbers were refused.
  void RestorePin(bool shared, const std::string& newName, bool wasShared, const std::string& oldName,
                  const std::string& oldNumbers);
  // The refusal of an operation on pin name (a duplicate name is named).
  void RefusePin(int code, const char* name);
  // The rows of a new or changed pin: cells in column order.
  virtual std::vector<std::string> RowCells(bool shared, const std::string& name, const std::string& numbers) = 0;

  std::unique_ptr<CColumnList> m_rows;
  const Column* m_columns;
  int m_columnCount;
  int m_nameColumn;
  int m_numberColumn;
};

// "Assign Pins (Single Gate)".
class CPkgAssignPinsPage : public CPkgAssignPage {
 public:
  CPkgAssignPinsPage(CPackageWizardData* data, int finishNever, int noClosingPage);
  void AfterNewPin(int row) override;
  std::vector<std::string> RowCells(bool shared, const std::string& name, const std::string& numbers) override;

 protected:
  CPkgAssignPinsPage(const char* templateName, int helpId, CPackageWizardData* data, int finishNever,
                     int noClosingPage, const Column* columns, bool shared);
  void AddRows() override;
  // Every pin of the page is of one kind.
  bool RowIsShared(int) const override { return m_shared; }
  bool TypedShared() override { return m_shared; }

  // The page's pins are shared pins (the shared page).
  bool m_shared;
};

// "Assign Shared Pins" (before the multi-gate page).
class CPkgSharedPinsPage : public CPkgAssignPinsPage {
 public:
  static constexpr int kBrowseId = 106;

  CPkgSharedPinsPage(CPackageWizardData* data, int finishNever, int noClosingPage);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int CheckNext() override;
  IWizardPage* CreateNextPage() override;

  void BrowsePins();
};

// "Assign Pins (Multi Gate)": gate pins with one number per gate and the
// shared pins (marked "*") with one number.
class CPkgAssignGatePinsPage : public CPkgAssignPage {
 public:
  static constexpr int kSharedBox = 201;
  static constexpr int kGateNames = 1201;

  CPkgAssignGatePinsPage(CPackageWizardData* data, int finishNever, int noClosingPage);
  int OnInitDialog() override;
  void AfterNewPin(int row) override;
  void ShowRow(int row) override;
  int CheckNext() override;
  std::vector<std::string> RowCells(bool shared, const std::string& name, const std::string& numbers) override;

 protected:
  void AddRows() override;
  // By the row's mark, and by the Shared box.
  bool RowIsShared(int row) const override;
  bool TypedShared() override;

 private:
  // Also a row whose count of numbers is not the gate count (one for a
  // shared pin).
  bool RowIncomplete(int row) override;
};
