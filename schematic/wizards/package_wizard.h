// The package wizard: defines or edits the packaging of one package
// definition over the wizard framework's pages.
#pragma once

class CPackageDef;
class CPackageLibrary;

// Runs the package wizard on package (pinsEditable: pins may be added,
// renamed and deleted; library: where a new package's name must be unique,
// may be null) with the wizard framework's three flags (the third allows
// Finish). Answers the framework's end code (13 Finish, 12 Cancel, 10 Back,
// 11 Next).
int RunPackageWizard(CPackageDef* package, int pinsEditable, CPackageLibrary* library, int backFromFirst,
                     int nextPastLast, int finishAllowed);
