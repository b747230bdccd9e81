#include "board/dialogs/design_rules_dialog.h"

#include <cmath>

#include "board/model/pcb_units.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "platform/window/wintypes_ui.h"

namespace {

constexpr UINT kTextRuleChangeQuestion = 26837;
constexpr UINT kTextRuleChangeCaption = 26838;  // "Design Rule Change"
constexpr UINT kTextRuleErrorCaption = 27870;  // "DFM Rule Error"
// Room of one length text: at most 99 characters.
constexpr int kTextRoom = 100;
constexpr double kTolerance = 0.000001;

// The values the dialog holds before the rule check's are copied over.
constexpr double kDefaults[PCB_MIN_COUNT] = {0.006, 0.012, 0.008, 0.01, 0.01, 0.01};

// The controls in the order OK reads them, each with the minimum it edits
// and the text that refuses a negative one.
const struct {
  int id;
  int minimum;
  UINT refusal;
} kFields[PCB_MIN_COUNT] = {
    {DesignRulesDialog::kDrillClearanceId, PCB_MIN_DRILL_CLEARANCE, 27871},
    {DesignRulesDialog::kCopperClearanceId, PCB_MIN_COPPER_CLEARANCE, 27872},
    {DesignRulesDialog::kTraceWidthId, PCB_MIN_TRACE_WIDTH, 27873},
    {DesignRulesDialog::kAnnularRingId, PCB_MIN_ANNULAR_RING, 27874},
    {DesignRulesDialog::kDrillDiameterId, PCB_MIN_DRILL_DIAMETER, 27875},
    {DesignRulesDialog::kSpokeWidthId, PCB_MIN_SPOKE_WIDTH, 27876},
};

}  // namespace

DesignRulesDialog::DesignRulesDialog(const double current[PCB_MIN_COUNT]) {
  SetTemplate(kDesignRulesTemplate);
  m_helpId = kHelpId;
  for (int i = 0; i < PCB_MIN_COUNT; ++i) m_current[i] = current != nullptr ? current[i] : kDefaults[i];
  for (int i = 0; i < PCB_MIN_COUNT; ++i) values[i] = m_current[i];
}

DlgPosition& DesignRulesDialog::SavedPosition() {
  static DlgPosition position;
  return position;
}

int DesignRulesDialog::OnInitDialog() {
  PCBUnits* units = GetBoardUnits();
  for (const auto& field : kFields) {
    LimitItemText(field.id, kTextRoom - 1);
    char text[kTextRoom] = "";
    // A minimum of exactly 0 shows as an empty field.
    if (m_current[field.minimum] != 0.0) units->FormatLength(m_current[field.minimum], text, sizeof text);
    SetItemText(field.id, text);
  }
  FocusItem(IDOK);
  return 0;
}

int DesignRulesDialog::OnButton(int id) {
  if (id == IDCANCEL) return 1;
  if (id != IDOK) return 0;
  PCBUnits* units = GetBoardUnits();
  double typed[PCB_MIN_COUNT];
  for (const auto& field : kFields) {
    char text[kTextRoom] = "";
    GetItemText(field.id, text, sizeof text);
    typed[field.minimum] = text[0] != '\0' ? units->ParseLength(text) : 0.0;
    if (typed[field.minimum] < 0.0) {
      MsgBoxInfoId(field.refusal, kTextRuleErrorCaption, m_hWnd);
      return 0;
    }
  }
  changed = 0;
  for (int i = 0; i < PCB_MIN_COUNT; ++i) {
    values[i] = typed[i];
    if (std::fabs(typed[i] - m_current[i]) >= kTolerance) changed = 1;
  }
  checkBoard = 0;
  if (changed != 0)
    checkBoard = MsgBoxYesNoId(kTextRuleChangeQuestion, kTextRuleChangeCaption, m_hWnd, 0) == MSGBOX_YES ? 1 : 0;
  return 1;
}
