// The package definition dialog: one package's gate types, package types,
// pin numbers, shared pins and pin swaps, in an editing form ("DLGPKG") and
// a view-only form ("DLGPKGVW"). It edits the package it is given; the
// caller hands it a working copy when Cancel must leave the original.
#pragma once

#include <vector>

#include "schematic/dialogs/sch_dialog.h"

class CPackageDef;
class CPackageLibrary;

class CPackageDefDlg : public CSchDialog {
 public:
  // The end code that asks the caller to open the AKO base ("Edit &AKO").
  static constexpr int kEditAko = 508;

  // title null: "Package Definition". pinSources: the package-shaped views
  // of the symbols that use the package (not owned; null or empty: none).
  CPackageDefDlg(CPackageDef* package, const char* title, int viewOnly, CPackageLibrary* library,
                 const std::vector<CPackageDef*>* pinSources);

 private:
  CPackageDef* m_package;
  CPackageLibrary* m_library;
  const std::vector<CPackageDef*>* m_pinSources;
  int m_viewOnly;
};
