// "Options" and "Selection Filter": the board editor's interaction
// settings, edited on the working copies the opening commands hand over.
// Options stores into its copy only on OK (and as fields are left);
// the selection filter changes its word as the user clicks, and the
// command keeps the word only after OK.
#pragma once

#include <cstdint>

#include "board/dialogs/pcb_dialog.h"
#include "board/model/interaction_options.h"

class OptionsDialog : public PCBDialog {
 public:
  static constexpr int kMilId = 101;
  static constexpr int kMmId = 102;
  static constexpr int kFillId = 103;
  static constexpr int kOutlineId = 104;
  static constexpr int kOnePassId = 105;
  static constexpr int kFormalId = 106;
  static constexpr int kBestRepId = 204;
  static constexpr int kCurrentLastId = 205;
  static constexpr int kAutopanId = 206;
  static constexpr int kAutosaveId = 207;
  static constexpr int kSaveSettingsId = 208;
  static constexpr int kOnlineDrcId = 202;
  static constexpr int kDrcSoundId = 212;
  static constexpr int kThresholdId = 301;
  static constexpr int kRotationId = 302;
  static constexpr int kScaleId = 303;
  static constexpr int kFitId = 304;
  static constexpr int kCoarseId = 305;
  static constexpr int kFineId = 306;
  static constexpr int kSensitivityId = 307;
  static constexpr int kHotZoneId = 308;
  static constexpr int kEveryId = 309;
  static constexpr int kHelpId = 4111;

  // options and saveSettings (not owned) are the command's working copy.
  OptionsDialog(PCBOptions* options, int* saveSettings);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // Edit fields are stored and shown again when they lose the focus.
  int OnCommand(int id, WPARAM wParam) override;

 private:
  // The threshold text read and written back under the dialog's unit
  // settings; the board's own unit settings are the same afterwards.
  void ReformatThreshold();
  // Field id read into the record by its rule and shown again; atOk: the
  // pan fractions must then be above 0.
  void StoreField(int id, bool atOk);
  void ShowField(int id);
  void ShowEnabling();
  // One radio of a pair checked, the other cleared.
  void CheckPair(int first, int second, bool firstOn);

  PCBOptions* m_options;
  int* m_saveSettings;
};

class SelectionFilterDialog : public PCBDialog {
 public:
  static constexpr int kEnableId = 213;
  static constexpr int kIncludeAllId = 501;
  static constexpr int kExcludeAllId = 502;
  static constexpr int kHelpId = 4128;
  // The bits of the ten object kinds and of Enable.
  static constexpr std::uint32_t kObjectBits = 0x3FF;
  static constexpr std::uint32_t kEnableBit = 0x1000;

  // The check box of bit (0 to 12).
  static int BoxOfBit(int bit);

  // word (not owned) is the command's working copy of the filter word.
  explicit SelectionFilterDialog(std::uint32_t* word);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  void ShowBoxes();
  // afterClick: the all-buttons also follow the object kinds checked.
  void ShowEnabling(bool afterClick);

  std::uint32_t* m_word;
};
