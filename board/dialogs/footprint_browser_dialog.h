// The board editor's footprint browser ("DLG_PCB_FP_BROWSER", "Footprint
// Browser"): the suite's footprint browser without its library filter,
// with a Search button, the library of the footprint in view, and two
// layouts: basic, and advanced with a preview of the footprint and a
// Statistics button. The layout it closes in is remembered for the next
// one (PcbFPBrowserAdvanced). After OK the chosen footprint, loaded from
// its library, is the caller's.
#pragma once

#include <functional>
#include <string>

#include "schematic/dialogs/footprint_browser_dialog.h"

class CFootprintLibraryList;
class PCBDesign;
class PCBFootprint;

// The browser over every footprint library, with the library filter
// ("DLGFPBROWSER").
using FootprintBrowserDialog = CFootprintBrowserDlg;

class PcbFootprintBrowserDialog : public CFootprintBrowserDlg {
 public:
  static constexpr int kSearchId = 105;
  static constexpr int kAdvancedId = 103;
  static constexpr int kBasicId = 104;
  static constexpr int kStatisticsId = 106;
  static constexpr int kLibraryShownId = 602;
  static constexpr int kAdvancedOkId = 111;
  static constexpr int kAdvancedCancelId = 112;
  static constexpr int kAdvancedHelpId = 113;
  static constexpr int kPreviewId = 140;
  static constexpr int kPreviewFrameId = 139;
  // The layouts, as the start and current layout hold them.
  static constexpr int kLayoutAdvanced = 1;
  static constexpr int kLayoutBasic = 2;

  // The footprint statistics report of the board's document for a
  // footprint (Statistics).
  using StatisticsReport = std::function<void(PCBFootprint* footprint)>;

  // design: the board whose layer table the preview borrows and the
  // footprints are read for; libraries: the footprint libraries browsed
  // (not owned).
  PcbFootprintBrowserDialog(PCBDesign* design, CFootprintLibraryList* libraries, StatisticsReport statistics);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  DlgPosition* GetPositionRecord() override { return &SavedPosition(); }
  // Where the browser was last closed with OK or Cancel in this run.
  static DlgPosition& SavedPosition();

  // After OK: the footprint chosen (the libraries keep the object), else
  // null; and the path of its library.
  PCBFootprint* SelectedFootprint() const { return m_footprint; }
  const std::string& SelectedLibrary() const { return m_libraryPath; }
  int CurrentLayout() const { return m_layout; }

 private:
  void ShowLayout(int layout);
  // The footprint of name read from its library into m_footprint (the one
  // before let go), its library's path into 602; an empty 602 and none
  // when it cannot be read.
  void Load(const std::string& name);
  void RedrawPreview();
  void SelectFirst();
  void ShowDetails();
  int Ok();
  // The layout remembered, the position saved, the dialog ends with result.
  int Finish(int result);

  PCBDesign* m_design;
  StatisticsReport m_statistics;
  bool m_laidOut = false;
  int m_startLayout;
  int m_layout;
  PCBFootprint* m_footprint = nullptr;
  std::string m_libraryPath;
};
