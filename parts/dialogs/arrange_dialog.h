// "Arrange Windows" (DLGARRANGE): the part and plot windows inside the
// main window tiled, tiled horizontally or cascaded. The arrangement is
// made, and recorded, after an interactive OK and after a replay alike.
#pragma once

#include "zovad/dialogs/cmd_dialog.h"

class ArrangeWindowsDialog : public CCmdDialog {
 public:
  enum { kTile = 0, kCascade = 1, kTileHorizontal = 2, kTileVertical = 3 };
  // centreOn: the window the dialog is centred over; client: the MDI
  // client whose children are arranged.
  ArrangeWindowsDialog(HWND centreOn, HWND client);

  // Shown or replayed, then ApplyAndRecord; the result.
  int runAndApply(HWND owner);
  // With result 1 the arrangement sent to the client and its word
  // recorded; the answer word recorded in every case.
  void ApplyAndRecord();

  void Replay() override;
  bool EndsOn(int code) const override { return code != 0; }
  bool TakeReplayLine(const char* line) override;
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;

  int arrangement = kTile;

 private:
  HWND m_centreOn;
  HWND m_client;
  int m_dataLines = 0;
  bool m_broken = false;
};
