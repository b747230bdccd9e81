// "Draw Radial Pins" (DLGFPRADPINS): the ring tool's dialog over the pin
// tools' settings record: 301 the reference pin (decimal digits only), 302
// the angle between two pins (a number with nothing after it), 201 SMT.
// A refused OK says why ("Bad format for pin number: " with the field's
// text) and keeps the dialog open; what was stored before the failing
// check stays stored.
#pragma once

#include "board/dialogs/fp_pin_dialogs.h"
#include "board/dialogs/pcb_dialog.h"

class DrawRadialPinsDialog : public PCBDialog {
 public:
  static constexpr int kHelpId = 4158;
  enum Control : int {
    kSmt = 201,
    kReferencePin = 301,
    kAngle = 302,
  };
  explicit DrawRadialPinsDialog(FPPinSettings* settings);
  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  FPPinSettings* m_settings;
};
