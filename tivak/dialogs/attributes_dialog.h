// "Stimulus Attributes": the parameters of an analog stimulus (EXP, PULSE,
// PWL, SFFM, SIN), one labelled field each, in the template of its
// parameter count ("DLGMODSTIM2" .. "DLGMODSTIM7"). OK and Apply (101)
// check every field and change the stimulus live; Cancel puts back what it
// had when the dialog opened.
//
// Recorded after OK: "keyword text" for each parameter that changed, then
// "OK"; after Cancel "Cancel". Replayed: a line beginning with a
// parameter's keyword (any letter case) sets it to the rest of the line.
#pragma once

#include <optional>
#include <string>

#include "tivak/dialogs/stim_edit_dialog.h"

class stimAnalog;

class stimAttributesDialog : public stimEditDialog {
 public:
  static constexpr int kApply = 101;
  static constexpr int kFewestParams = 2;
  static constexpr int kMostParams = 7;

  // title null or "": the kind's word and "Attributes" ("PULSE
  // Attributes").
  stimAttributesDialog(stimAnalog& stimulus, int plotIndex, const char* title);

  // Whether the stimulus's parameter count has a template (2 to 7).
  bool hasTemplate() const;

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  // Lines until OK or Cancel (a line naming no parameter is passed over);
  // then the answer applied. A replayed OK whose
  // values fail the checks typed values pass is refused with the check's
  // message and the stimulus keeps what it had; so does a replay that ends
  // without OK or Cancel.
  void Replay() override;
  bool TakeReplayLine(const char* line) override;

 protected:
  // A fraction below 0.001 becomes 0.001, one above 0.999 a percentage
  // (multiplied by 0.01 until it is not), written "%5.3f".
  std::optional<std::string> fractionText(double value) const override;

 private:
  std::string replayCheck();
};

// The attributes dialog's title for a stimulus kind: its word, a blank and
// "Attributes".
std::string stimAttributesTitle(int kind);
