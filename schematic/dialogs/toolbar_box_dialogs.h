// The main window's two small class-library dialogs that stand in for a
// toolbar's box while its bar is hidden: "Marker Color" (template 153, the
// marker colour box) and the recently used parts (template 142, the part
// bar's box).
#pragma once

#include <string>

#include "platform/framework/common_controls.h"
#include "platform/framework/dialog.h"
#include "schematic/render/color_picker.h"

// Makes combo, an owner-drawn drop-down list with id, over the place of
// the dialog's control placeholderId (which goes), its dropped-down height
// heightFactor times the placeholder's.
BOOL CreateComboOverPlaceholder(CWnd* dialog, int placeholderId, int id, int heightFactor, CWnd* combo);

class CMarkerColorDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 153;
  static constexpr int kBox = 1068;
  explicit CMarkerColorDlg(CWnd* parent) : CDialog(kTemplate, parent) {}
  BOOL OnInitDialog() override;
  void OnOK() override;

  int selection = -1;  // in: the toolbar box's; out after OK: the chosen entry

 private:
  CTraceColorCombo m_box;
};

class CRecentPartDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 142;
  static constexpr int kBox = 1010;
  static constexpr int kBrowse = 1000;
  static constexpr int kBrowseResult = 4614;
  explicit CRecentPartDlg(CWnd* parent) : CDialog(kTemplate, parent) {}
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  std::string part;  // after OK: the chosen or typed name
};

// The marker colour fallback of the simulation bar: the result; after OK
// *selection is the entry chosen.
int RunMarkerColorDialog(CWnd* owner, int* selection);
// The recent part fallback of the part bar: OK hands the name to the part
// browser's place operation (an empty one does nothing); the result (4614
// for Browse).
int RunRecentPartDialog(CWnd* owner);
