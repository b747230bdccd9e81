/*
 * Constant tables of the stimulus kinds and their parameters, with bounds-checked lookups over
 * them. A keyword goes through kindFromName to a kind number, and that number then indexes both
 * the kinds table and the parameter rows, so the order of the rows must follow the stimKind
 * values. CLOCK has a second table because it can be given by period or by frequency. Out-of-range
 * input gives the UNKNOWN row or null. The tables are constant, so returned references and
 * pointers stay valid for the whole run.
 */
#include "tivak/model/stim_kinds.h"

#include <strings.h>

#include "plot/texts/plot_texts.h"

namespace {

// Indexed by stimKind. PULSE at index 7 instead of 2, for example, would make its keyword give the
// wrong kind.
const stimKindInfo kKinds[kStimKindCount] = {
    {"UNKNOWN", 0, 0, kStimDomainNone}, {"EXP", 6, 6, kStimDomainAnalog},     {"PULSE", 7, 7, kStimDomainAnalog},
    {"PWL", 0, 2, kStimDomainAnalog},   {"SFFM", 5, 5, kStimDomainAnalog},    {"SIN", 3, 6, kStimDomainAnalog},
    {"CLOCK", 1, 4, kStimDomainDigital}, {"STIM", 0, 4, kStimDomainDigital},  {"BUS", 0, 4, kStimDomainDigital},
    {"PARAM", 1, 1, kStimDomainNone},   {"ANALOG", 0, 0, kStimDomainAnalog},  {"DIGITAL", 0, 0, kStimDomainDigital},
};

// In the rows below, a check of kCheckGreaterFirst + n names parameter n counted from 0: <td2> of
// EXP uses + 2 and so must exceed <td1>, not <v2>.
constexpr int kRows = 10;  // kinds 0..9 have parameter rows

// Rows by kind; a cell without a name is empty. STIM, BUS and PARAM have
// none (STIM and BUS still get four unnamed slots from the kinds table).
const stimParamInfo kParams[kRows][kStimParamColumns] = {
    {},
    {{"<v1>", 8047, kCheckNumber, nullptr},
     {"<v2>", 8152, kCheckNumber, nullptr},
     {"<td1>", 8180, kCheckNonNegative, "0"},
     {"<tc1>", 8181, kCheckPositive, nullptr},
     {"<td2>", 8038, kCheckGreaterFirst + 2, nullptr},
     {"<tc2>", 8039, kCheckPositive, nullptr}},
    {{"<v1>", 8047, kCheckNumber, nullptr},
     {"<v2>", 8159, kCheckNumber, nullptr},
     {"<td>", 8021, kCheckNonNegative, "0"},
     {"<tr>", 8182, kCheckPositive, nullptr},
     {"<tf>", 8040, kCheckPositive, nullptr},
     {"<pw>", 8160, kCheckPositive, nullptr},
     {"<per>", 8153, kCheckPositive, nullptr}},
    {{"TIME_SCALE_FACTOR", 8207, kCheckPositive, "1"}, {"VALUE_SCALE_FACTOR", 8225, kCheckNumber, "1"}},
    {{"<voff>", 8147, kCheckNumber, nullptr},
     {"<vampl>", 8005, kCheckNumber, nullptr},
     {"<fc>", 8014, kCheckNonNegative, nullptr},
     {"<mod>", 8137, kCheckNumber, "0"},
     {"<fm>", 8136, kCheckNonNegative, nullptr}},
    {{"<voff>", 8147, kCheckNumber, nullptr},
     {"<vampl>", 8005, kCheckNumber, nullptr},
     {"<freq>", 8045, kCheckNonNegative, nullptr},
     {"<td>", 8204, kCheckNonNegative, "0"},
     {"<df>", 8020, kCheckNumber, "0"},
     {"<phase>", 8154, kCheckNumber, "0"}},
    {{"<freq>", 8045, kCheckNonNegative, nullptr},
     {"<dutycycle>", 8028, kCheckDutyCycle, "0.5"},
     {"<iv>", 8047, kCheckInitialValue, "0"},
     {"<td>", 8204, kCheckNonNegative, "0"}},
    {},
    {},
    {},
};

// The first index is kClockPeriodForm (0) or kClockFrequencyForm (1). The frequency form repeats
// the CLOCK row of kParams, so a change to one belongs in the other too.
const stimParamInfo kClockForms[2][kClockParamCount] = {
    {{"<period>", 8153, kCheckNonNegative, nullptr},
     {"<ontime>", 8274, kCheckLessThanFirst, nullptr},
     {"<iv>", 8047, kCheckInitialValue, "0"},
     {"<td>", 8204, kCheckNonNegative, "0"}},
    {{"<freq>", 8045, kCheckNonNegative, nullptr},
     {"<dutycycle>", 8028, kCheckDutyCycle, "0.5"},
     {"<iv>", 8047, kCheckInitialValue, "0"},
     {"<td>", 8204, kCheckNonNegative, "0"}},
};

}  // namespace

const stimKindInfo& stimKindRow(int kind) {
  if (kind < 0 || kind >= kStimKindCount) return kKinds[kStimUnknown];
  return kKinds[kind];
}

// Row 0 is left out of the search, as the fallthrough gives the same result.
int kindFromName(const char* name) {
  if (!name) return kStimUnknown;
  for (int kind = kStimKindCount - 1; kind >= 1; --kind)
    if (strcasecmp(name, kKinds[kind].keyword) == 0) return kind;
  return kStimUnknown;
}

const stimParamInfo* stimParamRow(int kind, int i) {
  // kRows is smaller than kStimKindCount, so kinds 10 and 11 must stop here before they index past
  // the table.
  if (kind < 0 || kind >= kRows || i < 0 || i >= kStimParamColumns) return nullptr;
  const stimParamInfo* cell = &kParams[kind][i];
  // Short rows are filled up with null names: EXP has six cells, so i = 6 gives null.
  return cell->name ? cell : nullptr;
}

const stimParamInfo* stimClockParam(int variant, int i) {
  if (variant < 0 || variant > 1 || i < 0 || i >= kClockParamCount) return nullptr;
  return &kClockForms[variant][i];
}

const char* stimText(unsigned id) { return GetErrorText(id); }
