/*
 * Two dialogs that edit their caller's data in place. OptionsDialog loads a PCBOptions into boxes
 * and fields, stores a number field when it loses the focus, and at OK stores the boxes and then
 * the fields. After each attempt to store a field, its text is rewritten from the stored value, so
 * a refused entry gives way to the old number. SelectionFilterDialog ties check boxes to the bits
 * of one word and updates that word at each click. Cancel restores earlier values in neither.
 */
#include "board/dialogs/options_dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/geometry/angles.h"
#include "board/model/environment.h"
#include "board/model/repaint_style.h"
#include "platform/controls/controls.h"

namespace {

// The texts of the edit fields.
constexpr int kFieldSize = 100;

// The option bits and the check boxes that show them.
const struct {
  std::uint32_t bit;
  int box;
} kOptionBoxes[] = {
    {PCB_OPT_AUTOSAVE, OptionsDialog::kAutosaveId},   {PCB_OPT_AUTOPAN, OptionsDialog::kAutopanId},
    {PCB_OPT_RUBBERBANDING, 201},                     {PCB_OPT_ONLINE_DRC, OptionsDialog::kOnlineDrcId},
    {PCB_OPT_DRC_SOUND, OptionsDialog::kDrcSoundId},  {PCB_OPT_AUTO_COMPLETE_QDT, 211},
    {PCB_OPT_AUTO_NETLIST_CHECK, 214},                {PCB_OPT_CROSSHAIR, 203},
    {PCB_OPT_BEST_REP, OptionsDialog::kBestRepId},    {PCB_OPT_OPTIMIZE_RATS, 215},
    {PCB_OPT_AUTO_LOOP_REMOVE, 216},
};

// The number a field's text begins with; false when it begins with none,
// so a text that is no number keeps the value it would replace. "nan" and
// "inf" are no numbers here: an endless rotation step or zoom would wreck
// every item it is applied to.
bool ReadNumber(const char* text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // strtod leaves end at the start when it finds no number. "12abc" gives 12, while "1e999"
  // overflows to infinity and is refused.
  if (end == text || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Taking the array by reference keeps sizeof at the full buffer size. %g shows six significant
// digits, so 33.33333333 appears as 33.3333.
void Format(char (&buf)[kFieldSize], double value) { std::snprintf(buf, sizeof buf, "%g", value); }
void Format(char (&buf)[kFieldSize], int value) { std::snprintf(buf, sizeof buf, "%d", value); }

}  // namespace

// options must stay valid while the dialog runs. saveSettings may be null and is written only at
// OK.
OptionsDialog::OptionsDialog(PCBOptions* options, int* saveSettings)
    : m_options(options), m_saveSettings(saveSettings) {
  SetTemplate("DLGCGD");
  m_helpId = kHelpId;
}

int OptionsDialog::OnInitDialog() {
  PCBOptions& o = *m_options;
  CheckPair(kMilId, kMmId, o.units == 1);
  CheckPair(kFillId, kOutlineId, o.repaintStyle == PCB_STYLE_FILL);
  CheckPair(kOnePassId, kFormalId, o.repaintPasses == PCB_PASSES_ONE_PASS);
  for (const auto& entry : kOptionBoxes)
    if (o.flags & entry.bit) CheckItem(entry.box);
    else UncheckItem(entry.box);
  if (o.currentLayerLast) CheckItem(kCurrentLastId);
  else UncheckItem(kCurrentLastId);
  UncheckItem(kSaveSettingsId);
  // The number fields are walked as one range of ids, here, in OnCommand and at OK. A new field
  // needs an id inside the range and a case in both ShowField and StoreField.
  for (int id = kThresholdId; id <= kEveryId; ++id) {
    LimitItemText(id, kFieldSize - 1);
    ShowField(id);
  }
  ShowEnabling();
  FocusItem(kThresholdId);
  SelectAllText(kThresholdId);
  return 0;
}

// Sets both buttons explicitly, so that one of the pair is on and the other off whatever they
// showed before.
void OptionsDialog::CheckPair(int first, int second, bool firstOn) {
  CheckItem(firstOn ? first : second);
  UncheckItem(firstOn ? second : first);
}

// Follows the boxes as they stand and not the option flags, since the flags behind these three
// boxes change only at OK. The boxes must therefore be set before this runs.
void OptionsDialog::ShowEnabling() {
  const auto enable = [this](int id, bool on) {
    if (on) EnableItem(id);
    else DisableItem(id);
  };
  enable(kDrcSoundId, IsItemChecked(kOnlineDrcId) != 0);
  enable(kSensitivityId, IsItemChecked(kAutopanId) != 0);
  enable(kHotZoneId, IsItemChecked(kAutopanId) != 0);
  enable(kEveryId, IsItemChecked(kAutosaveId) != 0);
}

void OptionsDialog::ShowField(int id) {
  const PCBOptions& o = *m_options;
  char buf[kFieldSize] = "";
  switch (id) {
    case kThresholdId: PCBEnvironment::Current()->FormatLength(o.snapToPinThreshold, buf, sizeof buf); break;
    case kRotationId: Format(buf, NormalizeAngle(o.rotationIncrement)); break;
    case kScaleId: Format(buf, o.zoomScale); break;
    // Zoom fit and the two pan steps are kept as fractions and shown as percentages: 0.5 appears
    // as 50, and StoreField divides by 100 again.
    case kFitId: Format(buf, 100.0 * o.zoomFit); break;
    case kCoarseId: Format(buf, 100.0 * o.panCoarse); break;
    case kFineId: Format(buf, 100.0 * o.panFine); break;
    case kSensitivityId: Format(buf, o.autopanSensitivity); break;
    case kHotZoneId: Format(buf, o.autopanHotZone); break;
    case kEveryId: Format(buf, o.autosaveInterval); break;
    default: return;
  }
  SetItemText(id, buf);
}

void OptionsDialog::ReformatThreshold() {
  // The threshold's text is read and shown under the dialog's unit and
  // best-representation choice; the board's own settings come back at once.
  PCBEnvironment* env = PCBEnvironment::Current();
  PCBOptions& own = env->GetOptions();
  // Units and flags are saved here and put back after the last FormatLength call. A return added
  // in between would leave the board with the dialog's unit.
  const int ownUnits = own.units;
  const std::uint32_t ownFlags = own.flags;
  own.units = m_options->units;
  // Only the best-representation bit is borrowed; the board's other flags stay as they are during
  // the conversion.
  own.flags = (own.flags & ~std::uint32_t{PCB_OPT_BEST_REP}) | (m_options->flags & PCB_OPT_BEST_REP);
  char text[kFieldSize] = "";
  GetItemText(kThresholdId, text, sizeof text);
  const double value = env->ParseLength(text);
  // A length that is not above zero is dropped, and the threshold kept so far is shown again.
  if (value > 0.0) m_options->snapToPinThreshold = value;
  char shown[kFieldSize] = "";
  env->FormatLength(m_options->snapToPinThreshold, shown, sizeof shown);
  own.units = ownUnits;
  own.flags = ownFlags;
  SetItemText(kThresholdId, shown);
}

// atOk matters only to the two pan steps: a 0 is stored when the field loses the focus but passed
// over at OK.
void OptionsDialog::StoreField(int id, bool atOk) {
  if (id == kThresholdId) {
    ReformatThreshold();
    return;
  }
  PCBOptions& o = *m_options;
  char text[kFieldSize] = "";
  GetItemText(id, text, sizeof text);
  double v = 0.0;
  if (ReadNumber(text, &v)) {
    switch (id) {
      case kRotationId: o.rotationIncrement = NormalizeAngle(v); break;
      case kScaleId:
        if (v > 0.0) o.zoomScale = v;
        break;
      case kFitId:
        if (v > 0.0) o.zoomFit = v / 100.0;
        break;
      case kCoarseId:
      case kFineId:
        if (v > 0.0 || (v == 0.0 && !atOk)) (id == kCoarseId ? o.panCoarse : o.panFine) = v / 100.0;
        break;
      case kSensitivityId:
      case kHotZoneId:
      case kEveryId: {
        // A negative entry is dropped and a fraction is cut off: 2.9 is stored as 2. The limit is
        // applied while the value is still a double, because converting one beyond the int range
        // is undefined.
        if (v < 0.0) break;
        // A long run of digits saturates rather than wrapping.
        const int n = static_cast<int>(std::min(v, static_cast<double>(INT_MAX)));
        (id == kSensitivityId ? o.autopanSensitivity : id == kHotZoneId ? o.autopanHotZone : o.autosaveInterval) = n;
        break;
      }
      default: return;
    }
  }
  // Reached for refused entries too: "abc" in the scale field is replaced by the scale still in
  // force.
  ShowField(id);
}

int OptionsDialog::OnCommand(int id, WPARAM wParam) {
  if (id < kThresholdId || id > kEveryId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == EN_KILLFOCUS) StoreField(id, false);
  return 0;
}

int OptionsDialog::OnButton(int id) {
  PCBOptions& o = *m_options;
  switch (id) {
    case kMilId:
    case kMmId:
    case kBestRepId:
      // The unit and the flag go into the options first, because ReformatThreshold takes both from
      // there.
      o.units = IsItemChecked(kMilId) ? 1 : 2;
      if (IsItemChecked(kBestRepId)) o.flags |= PCB_OPT_BEST_REP;
      else o.flags &= ~std::uint32_t{PCB_OPT_BEST_REP};
      ReformatThreshold();
      return 0;
    case kOnlineDrcId:
    case kAutopanId:
    case kAutosaveId: ShowEnabling(); return 0;
    case IDOK:
      o.units = IsItemChecked(kMilId) ? 1 : 2;
      o.repaintStyle = IsItemChecked(kFillId) ? PCB_STYLE_FILL : PCB_STYLE_OUTLINE;
      o.repaintPasses = IsItemChecked(kOnePassId) ? PCB_PASSES_ONE_PASS : PCB_PASSES_FORMAL;
      for (const auto& entry : kOptionBoxes)
        if (IsItemChecked(entry.box)) o.flags |= entry.bit;
        else o.flags &= ~entry.bit;
      o.currentLayerLast = IsItemChecked(kCurrentLastId) ? 1 : 0;
      if (m_saveSettings != nullptr) *m_saveSettings = IsItemChecked(kSaveSettingsId) ? 1 : 0;
      // Runs after the unit and flags are stored, since the threshold's text is read under them.
      // It also catches an edit in a field that still has the focus, as when Enter is pressed.
      for (int field = kThresholdId; field <= kEveryId; ++field) StoreField(field, true);
      return 1;
    case IDCANCEL: return 1;
    default: return 0;
  }
}

// Gives the check box of a bit, or 0 for a bit outside 0 to 12. The order is not numeric: bit 3 is
// box 208 and bit 4 is box 204.
int SelectionFilterDialog::BoxOfBit(int bit) {
  static const int kBoxes[] = {201, 202, 203, 208, 204, 209, 206, 207, 205, 210, 212, 211, kEnableId};
  return bit >= 0 && bit < 13 ? kBoxes[bit] : 0;
}

SelectionFilterDialog::SelectionFilterDialog(std::uint32_t* word) : m_word(word) {
  SetTemplate("DLG_CFG_SEL_FILTER");
  m_helpId = kHelpId;
}

int SelectionFilterDialog::OnInitDialog() {
  ShowBoxes();
  ShowEnabling(false);
  return 0;
}

void SelectionFilterDialog::ShowBoxes() {
  for (int bit = 0; bit < 13; ++bit)
    if (*m_word & (std::uint32_t{1} << bit)) CheckItem(BoxOfBit(bit));
    else UncheckItem(BoxOfBit(bit));
}

// Reads the word and not the boxes, so OnButton updates the word before calling it.
void SelectionFilterDialog::ShowEnabling(bool afterClick) {
  const bool enabled = (*m_word & kEnableBit) != 0;
  // These ids are the twelve boxes other than Enable, which is left usable so that the filter can
  // be switched on again.
  for (int id = 201; id <= 212; ++id)
    if (enabled) EnableItem(id);
    else DisableItem(id);
  // At opening both all-buttons simply follow Enable; from the first click
  // on they also follow how many object kinds are checked.
  if (!enabled || !afterClick) {
    if (enabled) {
      EnableItem(kIncludeAllId);
      EnableItem(kExcludeAllId);
    } else {
      DisableItem(kIncludeAllId);
      DisableItem(kExcludeAllId);
    }
    return;
  }
  const std::uint32_t objects = *m_word & kObjectBits;
  // A button that would change nothing is disabled: with no object kind set only Include All
  // works, with all set only Exclude All, and with a mixture both.
  if (objects == 0) {
    EnableItem(kIncludeAllId);
    DisableItem(kExcludeAllId);
  } else if (objects == kObjectBits) {
    DisableItem(kIncludeAllId);
    EnableItem(kExcludeAllId);
  } else {
    EnableItem(kIncludeAllId);
    EnableItem(kExcludeAllId);
  }
}

int SelectionFilterDialog::OnButton(int id) {
  if (id == IDOK || id == IDCANCEL) return 1;
  if (id == kIncludeAllId || id == kExcludeAllId) {
    // The mask covers bits 10 to 12, which are boxes 212, 211 and Enable, so neither all-button
    // changes them. Exclude All turns 0x1C05 into 0x1C00.
    const std::uint32_t kept = *m_word & 0x1C00;
    *m_word = kept | (id == kIncludeAllId ? kObjectBits : 0);
    ShowBoxes();
  } else {
    // Searches the table backwards, from box to bit. Enable is handled here as bit 12, and an id
    // that belongs to no box leaves the word unchanged.
    for (int bit = 0; bit < 13; ++bit) {
      if (BoxOfBit(bit) != id) continue;
      if (IsItemChecked(id)) *m_word |= std::uint32_t{1} << bit;
      else *m_word &= ~(std::uint32_t{1} << bit);
    }
  }
  ShowEnabling(true);
  return 0;
}
