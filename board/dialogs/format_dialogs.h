// "Photoplot - Data Format" and "NC Drill - Data Format": the number format
// and the options of the photoplot and the drill files, edited in the
// design's CAM settings in place (OK stores, Cancel leaves them), and, with
// "&Save Settings", made the program's defaults for later designs.
#pragma once

#include "board/dialogs/pcb_dialog.h"
#include "common/command_dialogs.h"

class PCBCamSettings;

inline constexpr const char kPhotoplotFormatTemplate[] = "DLGPPFMT";
inline constexpr const char kDrillFormatTemplate[] = "DLGNCDFMT";

// The format command's working set: the settings it edits.
struct PCBCamFormatRecord : CDialogRecord {
  PCBCamSettings* cam = nullptr;
};

// What both dialogs share: the digit lists, the zero suppression list
// (without its fourth value, decimal points) and the metric box that
// raises the integer digits to 3.
class CamFormatDialog : public PCBDialog {
 public:
  static constexpr int kZerosId = 802;
  static constexpr int kIntegerId = 803;
  static constexpr int kDecimalId = 804;
  static constexpr int kFewestMetricIntegers = 3;

  explicit CamFormatDialog(PCBCamSettings* cam) : m_cam(cam) {}

  int OnButton(int id) override;

 protected:
  // Fills the zero suppression and digit lists from the settings' values.
  void ShowNumberFormat(const PCBEnumValue& zeros, int integers, int decimals);
  // Reads them back: a digit count outside 1..5 leaves *integers or
  // *decimals as it was.
  void ReadNumberFormat(PCBEnumValue& zeros, int* integers, int* decimals);
  void ShowFlag(int id, std::uint32_t bit);
  void ReadFlag(int id, std::uint32_t bit);
  // The settings stored from the controls; then, with "&Save Settings",
  // made the defaults.
  virtual void Apply() = 0;
  virtual int MetricId() const = 0;

  PCBCamSettings* m_cam;
};

class PhotoplotFormatDialog : public CamFormatDialog {
 public:
  static constexpr int kStandardId = 801;
  static constexpr int kG54Id = 201;
  static constexpr int kCommentsId = 202;
  static constexpr int kMetricId = 204;
  static constexpr int kSaveId = 205;
  static constexpr int kHelpId = 4164;

  explicit PhotoplotFormatDialog(PCBCamSettings* cam);
  int OnInitDialog() override;

 protected:
  void Apply() override;
  int MetricId() const override { return kMetricId; }
};

class DrillFormatDialog : public CamFormatDialog {
 public:
  static constexpr int kMetricId = 202;
  static constexpr int kSortXId = 203;
  static constexpr int kRegenerateId = 204;
  static constexpr int kSaveId = 201;
  static constexpr int kHelpId = 4181;

  explicit DrillFormatDialog(PCBCamSettings* cam);
  int OnInitDialog() override;

 protected:
  void Apply() override;
  int MetricId() const override { return kMetricId; }
};
