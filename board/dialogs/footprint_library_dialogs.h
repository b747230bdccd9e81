// The footprint editor's library upkeep: "Export Footprint" ("DLGFPEXPT")
// writes footprints of the library under edit to footprint files (".fpd")
// and "Remove Footprint" ("DLGFPREM") takes footprints out of its index.
// Both stay open for more until Close (result 2).
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"

class CLibraryFile;
class PCBDesign;

class FootprintExportDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kNameId = 301;
  static constexpr int kFileId = 302;
  static constexpr int kDirectoryId = 603;
  static constexpr int kProgressId = 601;
  static constexpr int kHelpId = 4153;

  // library: the library under edit; design: the one its footprints are
  // read with (for their padstack names).
  FootprintExportDialog(CLibraryFile* library, PCBDesign* design);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  void Export();
  CLibraryFile* m_library;
  PCBDesign* m_design;
};

class FootprintRemoveDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kNameId = 301;
  static constexpr int kHelpId = 4155;

  explicit FootprintRemoveDialog(CLibraryFile* library);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  void Remove();
  void FillList();
  CLibraryFile* m_library;
  int m_line = -1;
};
