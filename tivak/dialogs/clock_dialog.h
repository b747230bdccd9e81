// The clock's attributes ("DLGEDITCLK"): its four parameters as period and
// on time or as frequency and duty cycle (buttons 101 and 102 switch the
// form and convert the two fields), the initial value in list 303, Apply
// (501) showing the clock as it stands. The clock's transitions are made
// again from the parameters whenever they change.
#pragma once

#include <optional>
#include <string>

#include "tivak/dialogs/stim_edit_dialog.h"

class stimDigital;

class clockDialog : public stimEditDialog {
 public:
  static constexpr int kPeriodForm = 101;
  static constexpr int kFrequencyForm = 102;
  static constexpr int kInitialValue = 303;
  static constexpr int kApply = 501;

  // clock is a CLOCK stimulus edited in plot plotIndex.
  clockDialog(stimDigital& clock, int plotIndex);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  // Lines until OK or Cancel: "<period>" or "<freq>" first sets the form;
  // a keyword of the form sets its parameter to the next word. The values
  // are then checked as typed ones are; a clock whose period, frequency or
  // on time would be 0 or below is refused with its message and left as it
  // was. Then the answer is applied.
  void Replay() override;
  bool TakeReplayLine(const char* line) override;

 protected:
  std::string fieldText(int n) override;
  void showFieldText(int n, const char* text) override;
  // A duty cycle of 1 or more is a percentage: 50 becomes 0.5.
  std::optional<std::string> fractionText(double value) const override;
  void rebuild() override;

 private:
  void switchForm(int form);
  void showForm();
  // The first message replayed texts fail with ("" when none).
  std::string replayCheck();

  stimDigital& m_clock;
};
