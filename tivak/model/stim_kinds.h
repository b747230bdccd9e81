// The stimulus kinds (the keyword after a stimulus's name in a .STIMULUS
// statement) and, per kind, its parameters: name, description text, the
// check the dialogs apply and the default text. The tables live once, in
// stim_kinds.cpp; dialogs, readers, writers and waveforms all read them here.
#pragma once

#include <cstdint>

enum stimKind : std::int32_t {
  kStimUnknown = 0,
  kStimExp = 1,
  kStimPulse = 2,
  kStimPwl = 3,
  kStimSffm = 4,
  kStimSin = 5,
  kStimClock = 6,
  kStimStim = 7,
  kStimBus = 8,
  kStimParamKind = 9,
  kStimAnalogKind = 10,
  kStimDigitalKind = 11,
};
constexpr int kStimKindCount = 12;

// Domains of a kind, also the low bits of a stimulus's flag word.
constexpr int kStimDomainNone = 0;
constexpr int kStimDomainAnalog = 1;
constexpr int kStimDomainDigital = 2;

struct stimKindInfo {
  const char* keyword;
  int minimum;  // parameters required
  int maximum;  // parameter slots
  int domain;
};
// The row of a kind; kinds outside 0..11 give the UNKNOWN row.
const stimKindInfo& stimKindRow(int kind);

// The kind whose keyword is name (case ignored, kinds 11 down to 1), or
// kStimUnknown.
int kindFromName(const char* name);

// Check codes of a parameter: how a dialog tests the field.
enum stimParamCheck {
  kCheckNone = 0,
  kCheckNumber = 1,
  kCheckNonNegative = 2,
  kCheckPositive = 3,
  kCheckGreaterFirst = 4,  // 4..9: greater than parameter (code - 4)
  kCheckLessThanFirst = 10,
  kCheckDutyCycle = 11,
  kCheckInitialValue = 12,
};

struct stimParamInfo {
  const char* name;          // "<v1>", "TIME_SCALE_FACTOR", ...
  unsigned descriptionId;    // string-table text shown in dialogs and messages
  int check;                 // a stimParamCheck
  const char* defaultText;   // null when the parameter has no default
};
constexpr int kStimParamColumns = 7;
constexpr int kClockParamCount = 4;
constexpr int kClockPeriodForm = 0;
constexpr int kClockFrequencyForm = 1;

// Parameter i of a kind's own row (for CLOCK the frequency form, the row of
// the kind); null outside the table or where the cell is empty.
const stimParamInfo* stimParamRow(int kind, int i);
// Parameter i of a CLOCK form (kClockPeriodForm, kClockFrequencyForm);
// null outside 0..3 or for another form.
const stimParamInfo* stimClockParam(int variant, int i);

// The string-table text of a description id (the shared text buffer of
// GetErrorText: copy it before the next text is asked for).
const char* stimText(unsigned id);
