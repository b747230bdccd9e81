// "Snap Grid": the board's current grid spacing, whether the cursor snaps
// to it and whether it is drawn, and the list of spacings offered. It
// edits the snap grid command's working copies; Add, Change and Delete
// work on the list alone, OK takes a spacing above 0 as the current one.
#pragma once

#include <cstdint>
#include <vector>

#include "board/dialogs/pcb_dialog.h"

class PCBUnits;

inline constexpr const char kSnapGridTemplate[] = "DLGSNAPGRID";

class SnapGridDialog : public PCBDialog {
 public:
  static constexpr int kSpacingId = 301;
  static constexpr int kGridsId = 401;
  static constexpr int kSnapId = 201;
  static constexpr int kDisplayId = 202;
  static constexpr int kAddId = 501;
  static constexpr int kChangeId = 502;
  static constexpr int kDeleteId = 503;
  static constexpr int kHelpId = 4107;
  // Spacing texts hold at most this many characters.
  static constexpr int kTextLimit = 40;

  // spacing and flags (bit 0 snap, bit 1 displayed, the others kept) and
  // grids (not owned) are the working copies; units formats and reads the
  // lengths (null: the program's settings).
  SnapGridDialog(double* spacing, std::uint32_t* flags, std::vector<double>* grids, PCBUnits* units = nullptr);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // The spacing list reaches OnButton only with a selection change.
  int OnCommand(int id, WPARAM wParam) override;

  // The line chosen in the list.
  int selected = 0;

 private:
  double ReadSpacing();
  // The list entry equal to value within 1e-6: its index, or -1.
  int Find(double value) const;
  // Sorts and lists the spacings.
  void FillList();
  // FillList, then selects value's line and shows its text.
  void Refill(double value);
  void ShowLine(int index);

  double* m_spacing;
  std::uint32_t* m_flags;
  std::vector<double>* m_grids;
  PCBUnits* m_units;
};
