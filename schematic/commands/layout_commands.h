// The Tools menu's layout commands: back annotation from the layout tool's
// change file, the board editor's back-annotation log, the layout netlist
// in the text editor and the package definitions of the selected parts.
// The layout format in use is LAYOUTFORMAT, a row of the tool interface
// table (design/tool_interfaces.h).
#pragma once

class CEditWindow;
class CPackageDef;
class CPageEditContext;
class CSchematic;

// Back annotation of design from window: without automatic the design is
// saved first (the user may cancel: 1); without file and automatic the
// user chooses the file and its format ("DLGBKANN"; Cancel: 1). The
// design's messages are cleared and the application's back annotation
// (flow/back_annotation.h) runs: its result, after which a failure brings
// the message viewer to the top and a run with nothing to report (0) of
// the board editor, or an automatic one, shows the log.
int OnBackAnnotate(CEditWindow* window, CSchematic* design, const char* file, const char* format, int automatic);

// The design's ".blg" in the text editor when LAYOUTFORMAT is the board
// editor's: a warning and 0 for an undefined format (2623), another format
// (2657) or a missing log (2658, with its path); 0 for a design without a
// file; else RunCommandOnFile's result.
int ShowBackAnnotationLog(CEditWindow* window, CSchematic* design);

// The design's layout netlist (its path with the extension of LAYOUTFORMAT)
// in the text editor: RunCommandOnFile's result; 0 for a design without a
// file.
int OnBrowseLayoutNetlist(CSchematic* design);

// The package view of every selected part that has a package definition,
// in selection order, with the part's PKGTYPE value; 29087 in the status
// bar when none has. 0.
int OnViewPackage(CPageEditContext* context);

// The package view dialog ("DLGPKGVW") the command shows each package in.
class IPackageViewer {
 public:
  virtual ~IPackageViewer() = default;
  virtual int Show(const CPackageDef* package, const char* type) = 0;
};
// Installs the viewer (not owned; null: none, the packages are then only
// looked up); answers the one before.
IPackageViewer* SetPackageViewer(IPackageViewer* viewer);
