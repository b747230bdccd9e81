#include "schematic/dialogs/package_definition_dialog.h"

CPackageDefDlg::CPackageDefDlg(CPackageDef* package, const char* /*title*/, int viewOnly, CPackageLibrary* library,
                               const std::vector<CPackageDef*>* pinSources)
    : m_package(package), m_library(library), m_pinSources(pinSources), m_viewOnly(viewOnly) {
  SetTemplate(viewOnly ? "DLGPKGVW" : "DLGPKG");
}
