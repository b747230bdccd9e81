// The "Existing Symbol" sub-wizard of the subcircuit page.
#include "schematic/wizards/subcircuit_pages.h"

std::unique_ptr<CSubcircuitSymbolWizard> MakeExistingSymbolWizard(HWND, const std::vector<std::string>&,
                                                                  const std::string&, const std::string&,
                                                                  subcktLib*) {
  return nullptr;
}
