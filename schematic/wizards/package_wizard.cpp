#include "schematic/wizards/package_wizard.h"

int RunPackageWizard(CPackageDef*, int, CPackageLibrary*, int, int, int) { return 12; }
