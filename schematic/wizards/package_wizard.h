// The package wizard: defines or edits the packaging of one package
// definition over the wizard framework's pages (several gates or one, gate
// naming, shared pins, footprints, pin numbers, pin swaps). Every page
// writes into the package through the wizard's working state as soon as it
// is left by Next; neither Back nor Cancel undoes it.
#pragma once

#include "schematic/library/package_wizard_data.h"
#include "schematic/wizards/wizard.h"

class CPackageDef;
class CPackageLibrary;

class CPackageWizard : public CWizard {
 public:
  // package: the caller's; pinsEditable: pins may be added, renamed and
  // deleted; library: where a new name must be unique (may be null); the
  // framework's two flags, and finishAllowed (0: no page enables Finish).
  CPackageWizard(CPackageDef* package, int pinsEditable, CPackageLibrary* library, int backFromFirst,
                 int nextPastLast, int finishAllowed);

  // Null after a warning for an AKO package or a package whose check fails;
  // else the set-up page, with the package name unless the wizard runs
  // nested (backFromFirst).
  IWizardPage* CreateFirstPage() override;
  int OnFinish() override { return 0; }
  int OnCancel() override { return 0; }

  CPackageWizardData data;

 private:
  int m_finishNever;
  int m_noClosingPage;
  int m_nested;
};

// Runs the package wizard on package (pinsEditable: pins may be added,
// renamed and deleted; library: where a new package's name must be unique,
// may be null) with the wizard framework's three flags (the third allows
// Finish). Answers the framework's end code (13 Finish, 12 Cancel, 10 Back,
// 11 Next).
int RunPackageWizard(CPackageDef* package, int pinsEditable, CPackageLibrary* library, int backFromFirst,
                     int nextPastLast, int finishAllowed);
