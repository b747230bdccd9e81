/*
 * Moves number formats and option bits between the design's CAM settings and the controls of two
 * dialogs. Opening copies the settings into the lists and boxes; nothing is written back until OK,
 * when the shared button handler sets the result and calls the derived dialog's Apply. Apply
 * stores the fields straight into the settings and, last, writes them out as defaults if the save
 * box is ticked. Ticking the metric box changes the integer digit list at once, but that too
 * reaches the settings only through Apply.
 */
#include "board/dialogs/format_dialogs.h"

#include "board/model/cam_settings.h"
#include "platform/controls/controls.h"

namespace {

constexpr int kFewestDigits = 1;
constexpr int kMostDigits = 5;
// What the lists show for a stored count they do not offer.
constexpr int kFallbackIntegers = 2;
constexpr int kFallbackDecimals = 4;
// The zero suppression value these dialogs never offer (decimal points).
constexpr std::int32_t kZerosLeftOut[] = {4, 0};

bool Offered(int digits) { return digits >= kFewestDigits && digits <= kMostDigits; }

}  // namespace

int CamFormatDialog::OnButton(int id) {
  if (id == IDOK) {
    // The result has to be set before Apply runs, because both Apply versions return at once
    // unless m_result is IDOK.
    m_result = IDOK;
    Apply();
    return 1;
  }
  if (id == IDCANCEL) return 1;
  // Acts only when the box has just been ticked and the list stands below 3: a 2 becomes 3, a 4
  // stays. Unticking does not lower the digits again.
  if (id == MetricId() && IsItemChecked(id) != 0 && ReadNumberCombo(kIntegerId) < kFewestMetricIntegers)
    FillNumberCombo(kFewestDigits, kMostDigits, kFewestMetricIntegers, kFallbackIntegers, kIntegerId);
  return 0;
}

void CamFormatDialog::ShowNumberFormat(const PCBEnumValue& zeros, int integers, int decimals) {
  // Filled from a copy: the settings keep their value until OK.
  PCBEnumValue shown(zeros);
  FillEnumComboExcept(shown, kZerosId, kZerosLeftOut);
  FillNumberCombo(kFewestDigits, kMostDigits, integers, kFallbackIntegers, kIntegerId);
  FillNumberCombo(kFewestDigits, kMostDigits, decimals, kFallbackDecimals, kDecimalId);
}

void CamFormatDialog::ReadNumberFormat(PCBEnumValue& zeros, int* integers, int* decimals) {
  ReadEnumCombo(zeros, kZerosId);
  const int readIntegers = ReadNumberCombo(kIntegerId);
  if (Offered(readIntegers)) *integers = readIntegers;
  const int readDecimals = ReadNumberCombo(kDecimalId);
  if (Offered(readDecimals)) *decimals = readDecimals;
}

void CamFormatDialog::ShowFlag(int id, std::uint32_t bit) {
  // The bit is a mask within the shared flags word, so ReadFlag must change that bit alone and
  // keep the options of the other output.
  if ((m_cam->flags & bit) != 0)
    CheckItem(id);
  else
    UncheckItem(id);
}

void CamFormatDialog::ReadFlag(int id, std::uint32_t bit) {
  if (IsItemChecked(id) != 0)
    m_cam->flags |= bit;
  else
    m_cam->flags &= ~bit;
}

PhotoplotFormatDialog::PhotoplotFormatDialog(PCBCamSettings* cam) : CamFormatDialog(cam) {
  SetTemplate(kPhotoplotFormatTemplate);
  m_helpId = kHelpId;
}

int PhotoplotFormatDialog::OnInitDialog() {
  PCBPhotoplotFormatValue standard(m_cam->photoplotFormat);
  FillEnumCombo(standard, kStandardId);
  ShowNumberFormat(m_cam->photoplotZeroSuppression, m_cam->photoplotIntegerDigits, m_cam->photoplotDecimalDigits);
  ShowFlag(kG54Id, PCB_CAM_PP_G54);
  ShowFlag(kCommentsId, PCB_CAM_PP_G04);
  ShowFlag(kMetricId, PCB_CAM_PP_METRIC);
  // Starts unticked at each opening, so the defaults are rewritten only when the user asks for it
  // this time.
  UncheckItem(kSaveId);
  FocusItem(IDOK);
  return 0;
}

void PhotoplotFormatDialog::Apply() {
  if (m_result != IDOK) return;
  ReadEnumCombo(m_cam->photoplotFormat, kStandardId);
  // The locals start from the stored counts because ReadNumberFormat leaves them alone when a list
  // gives a count outside 1 to 5; the assignments below then put the old value back.
  int integers = m_cam->photoplotIntegerDigits;
  int decimals = m_cam->photoplotDecimalDigits;
  ReadNumberFormat(m_cam->photoplotZeroSuppression, &integers, &decimals);
  m_cam->photoplotIntegerDigits = integers;
  m_cam->photoplotDecimalDigits = decimals;
  ReadFlag(kG54Id, PCB_CAM_PP_G54);
  ReadFlag(kCommentsId, PCB_CAM_PP_G04);
  ReadFlag(kMetricId, PCB_CAM_PP_METRIC);
  // Must stay last: it saves the settings object, which holds the new values only after the reads
  // above.
  if (IsItemChecked(kSaveId) != 0) m_cam->SavePhotoplotToIni();
}

DrillFormatDialog::DrillFormatDialog(PCBCamSettings* cam) : CamFormatDialog(cam) {
  SetTemplate(kDrillFormatTemplate);
  m_helpId = kHelpId;
}

int DrillFormatDialog::OnInitDialog() {
  ShowNumberFormat(m_cam->ncZeroSuppression, m_cam->ncIntegerDigits, m_cam->ncDecimalDigits);
  ShowFlag(kMetricId, PCB_CAM_NC_METRIC);
  ShowFlag(kSortXId, PCB_CAM_NC_SORT_X);
  ShowFlag(kRegenerateId, PCB_CAM_NC_REGENERATE);
  UncheckItem(kSaveId);
  FocusItem(IDOK);
  return 0;
}

void DrillFormatDialog::Apply() {
  if (m_result != IDOK) return;
  int integers = m_cam->ncIntegerDigits;
  int decimals = m_cam->ncDecimalDigits;
  ReadNumberFormat(m_cam->ncZeroSuppression, &integers, &decimals);
  m_cam->ncIntegerDigits = integers;
  m_cam->ncDecimalDigits = decimals;
  ReadFlag(kMetricId, PCB_CAM_NC_METRIC);
  ReadFlag(kSortXId, PCB_CAM_NC_SORT_X);
  ReadFlag(kRegenerateId, PCB_CAM_NC_REGENERATE);
  if (IsItemChecked(kSaveId) != 0) m_cam->SaveNcToIni();
}
