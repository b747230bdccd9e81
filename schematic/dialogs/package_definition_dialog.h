// The package definition dialog: one package's gate types, package types,
// pin numbers, shared pins and pin swaps, in an editing form ("DLGPKG") and
// a view-only form ("DLGPKGVW"). It edits the package it is given; the
// caller hands it a working copy when Cancel must leave the original. Both
// editors run it, each giving its own message reporter for the check.
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"
#include "schematic/libfiles/package_def.h"

class CDiagReporter;
class CPackageLibrary;

class CPackageDefDlg : public CSchDialog {
 public:
  // The end code that asks the caller to open the AKO base ("Edit &AKO").
  static constexpr int kEditAko = 508;

  // title null: "Package Definition". pinSources: the package-shaped views
  // of the symbols that use the package (not owned; null or empty: none).
  // A package of its own without package types is completed at once: a
  // gate type "1" of one unnamed gate when it has none, and the package
  // type "DIP14" without pins. reporter: where the check's problems go (its
  // message viewer is brought to the top when the user will not save over
  // them).
  CPackageDefDlg(CPackageDef* package, const char* title, int viewOnly, CPackageLibrary* library,
                 const std::vector<CPackageDef*>* pinSources, CDiagReporter* reporter);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // Runs the consistency check, reporting every problem to the message
  // viewer: whether there was any.
  bool CheckPackage();

  static constexpr int kName = 301, kAkoName = 601, kGateCount = 602, kGateTypeCount = 603, kGates = 604;
  static constexpr int kPkgTypes = 401, kGateTypes = 402, kPins = 403, kSharedPins = 404, kSwaps = 405;
  static constexpr int kChangeAko = 501, kEditPkgTypes = 502, kEditGateTypes = 503, kEditPins = 504;
  static constexpr int kEditSharedPins = 505, kEditSwaps = 506, kPrint = 507, kCreateInstance = 509;

 private:
  // The window title and the caption of the dialog's questions.
  std::string Title() const;
  std::string Field(int id);
  CGateType* SelectedGateType() const;
  CPkgType* SelectedPkgType() const;
  // Everything the dialog shows, from the package.
  void ShowPackage();
  void SetAkoMode();
  void FillPkgTypes();
  void FillGateTypes();
  void FillPins();
  void FillSharedPins();
  void FillSwaps();
  void ShowGates();
  // The symbol view designated for the gate type, null when none.
  const CPackageDef* DesignatedSymbol(const char* gateTypeName) const;
  // The pin name hints for a gate type's pins (shared: the hidden pins);
  // false when there is none.
  bool SymbolPins(const CGateType* type, bool shared, StringList* pins) const;

  // The editors, each run with the dialog busy.
  int RunNested(CSchDialog* editor);
  void EditPkgTypes();
  void EditGateTypes();
  void EditPins();
  void EditSharedPins();
  void EditSwaps();
  void ChangeAko();
  void CreateInstance();
  void Print();
  // The checks of OK and Edit AKO: false keeps the dialog open.
  bool AcceptEdits();

  // One record of the check to the message viewer (level 0 the package,
  // 1 a problem, 2 a pin of it).
  void Report(int level, UINT id, const std::string& name, const std::string& gateType, const std::string& pkgType);

  CPackageDef* m_package;
  CPackageLibrary* m_library;
  const std::vector<CPackageDef*>* m_pinSources;
  int m_viewOnly;
  std::string m_title;
  bool m_hasTitle = false;
  int m_pkgTypeIndex = 0;
  int m_gateTypeIndex = 0;
  CDiagReporter* m_reporter;
  // Problems reported by the running check.
  int m_problems = 0;
};
