// The schematic editor's view of a package definition.
#include "schematic/dialogs/package_definition_viewer.h"

#include "schematic/design/sch_diag_reporter.h"
#include "schematic/dialogs/package_definition_dialog.h"

namespace {

class CPackageDefViewer : public IPackageViewer {
 public:
  int Show(const CPackageDef* package, const char* /*type*/) override {
    if (!package) return 0;
    // The view runs on a copy: the package belongs to its library, and
    // opening completes a package without package types.
    int error = 0;
    CPackageDef copy(*package, &error);
    CPackageDefDlg dialog(&copy, nullptr, 1, package->GetPackageLibrary(), nullptr,
                          &SchDiagReporter());
    return dialog.Run(nullptr);
  }
};

}  // namespace

IPackageViewer* GetPackageDefinitionViewer() {
  static CPackageDefViewer viewer;
  return &viewer;
}
