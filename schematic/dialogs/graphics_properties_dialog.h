// The Graphics Properties dialog (template 158): outline colour, line width
// and style, fill and the arrowheads of the selected graphics, each either
// as chosen or following the display layer's default ("&Restore
// Defaults"). OK ends it with 1065, Cancel with 1001.
#pragma once

#include <cstdint>
#include <string>

#include "common/abortdlg.h"
#include "common/command_dialogs.h"
#include "platform/framework/dialog.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/dialogs/opt_color_combo.h"
#include "schematic/render/color_picker.h"

// The colour boxes of the property dialogs: "None" (this value) and the
// sixteen standard colours.
constexpr std::int32_t kNoColorChoice = -1;
void FillColorChoices(CColorCombo* combo);

class CGraphicsPropDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 158;
  static constexpr int kColor = 1013, kWidthPlace = 1010, kStylePlace = 1011, kWidth = 1068, kStyle = 1069;
  static constexpr int kFill = 1012, kArrowStyle = 1014, kArrowType = 1015, kArrowSize = 1016;
  static constexpr int kLayers = 1040, kRestore = 1002, kOk = 1065, kCancel = 1001;

  CGraphicsPropDlg(const CDisplayAttrs& current, std::uint32_t commonMask, const CDisplayAttrs& layerDefaults,
                   std::uint32_t layerMask, const std::string& layerNames, int arrows, int fill, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void GetAnswer(CDisplayAttrs* values, std::uint32_t* changed, std::uint32_t* defaults) const;

 private:
  void SetControls(std::uint32_t mask, const CDisplayAttrs& values);
  void FollowWidth();
  void TakeAnswer();
  CArrowCombo* ArrowCombo(int id);

  CDisplayAttrs m_answer;
  std::uint32_t m_changed = 0;
  std::uint32_t m_defaults = 0;
  CDisplayAttrs m_current;
  std::uint32_t m_common;
  CDisplayAttrs m_layerValues;
  std::uint32_t m_layerMask;
  std::string m_layerNames;
  int m_arrows;
  int m_fillable;
  COptColorCombo m_color;
  CLineWidthCombo m_width;
  CLineStyleCombo m_style;
  COptColorCombo m_fill;
  CArrowEndCombo m_arrowStyle;
  CArrowHeadCombo m_arrowType;
  CArrowSizeCombo m_arrowSize;
  // The arrowhead last shown and the entries it selected (style, type,
  // size): an entry left as shown keeps its exact values.
  CArrowHead m_shownHead;
  int m_shownRows[3] = {-1, -1, -1};
};

// The Edit menu's Graphics Properties on its record (a
// CGraphicsPropertiesRecord): IDOK with the answer in the record, else
// IDCANCEL.
int RunGraphicsPropertiesDialog(CDialogRecord* record);
