/*
 * Holds the stimulus editor's settings, each a key object with a built-in default, and hands their
 * current values to the rest of the program. Making the object loads the keys from the settings
 * registry, applying it puts resolutions and default axis ranges in order, and destroying it saves
 * keys back. One object can be registered as the current one; the small functions at the end read
 * it at each call and fall back to the defaults while none is registered. Registering stores only
 * the pointer, so whoever made the object still owns it.
 */
#include "tivak/model/stim_options.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>


namespace {

// Several spellings share one value, and the entry with the null name ends the table, so new
// spellings go before it.
const SettingEnumEntry kRadixNames[] = {
    {"Hex", kRadixHex}, {"Hexadecimal", kRadixHex}, {"H", kRadixHex},  {"Dec", kRadixDec}, {"Decimal", kRadixDec},
    {"D", kRadixDec},   {"Oct", kRadixOct},         {"Octal", kRadixOct}, {"O", kRadixOct}, {"Bin", kRadixBin},
    {"Binary", kRadixBin}, {"B", kRadixBin},        {nullptr, 0},
};

const SettingEnumEntry kAllowNames[] = {
    {"Analog", kAllowAnalog}, {"Ana", kAllowAnalog}, {"A", kAllowAnalog}, {"Digital", kAllowDigital},
    {"Dig", kAllowDigital},   {"D", kAllowDigital},  {"Both", kAllowBoth}, {"AD", kAllowBoth},
    {"A/D", kAllowBoth},      {"B", kAllowBoth},     {nullptr, 0},
};

// Shared by the constructor, SetDefaults and the fallback in stimOptionIterations, so the three
// cannot drift apart.
constexpr int kDefaultIterations = 3;

stimOptions* g_options = nullptr;

// Sets the changed mark only when the number differs, so checking a value that was already good
// causes no write later: storing 1e-9 over 1e-9 leaves the mark as it was.
void storeReal(CRealSetting& key, double value) {
  if (key.m_value == value) return;
  key.m_value = value;
  key.m_changed = 1;
}

}  // namespace

double stimRoundToFloor(double v) {
  // From 8 on doubles lie further apart than the floor, so each is its own
  // nearest multiple; below, v * 1e15 is a whole number a double holds
  // exactly, and dividing by the exact 1e15 gives the nearest double to
  // that multiple (multiplying by the inexact 1e-15 would not).
  if (!std::isfinite(v) || std::fabs(v) >= 8) return v;
  // 2.4e-15 is scaled to 2.4, rounds to 2 and returns 2e-15. A magnitude below half the floor,
  // such as 4e-16, becomes 0, so a caller that needs a positive result has to raise it itself.
  return std::round(v * 1e15) / 1e15;
}

stimOptions::stimOptions()
    : iterationsForInfiniteLoops("iterationsForInfiniteLoops", kDefaultIterations, nullptr, 0),
      numberParseFlag("numberParseFlag", 7, nullptr, 0),
      stimEditFlag("stimEditFlag", 1, nullptr, 0),
      busRadixDefault("busRadixDefault", kRadixHex, kRadixNames, nullptr, 0),
      minXresolution("minXresolution", 1e-9, nullptr, 0),
      minYresolution("minYresolution", 1e-9, nullptr, 0),
      autoFitX("autoFitX", 1, nullptr, 0),
      autoFitY("autoFitY", 1, nullptr, 0),
      defaultBusWidth("defaultBusWidth", 8, nullptr, 0),
      showRepeats("showRepeats", 1, nullptr, 0),
      repeatedValuesAllOneColor("repeatedValuesAllOneColor", 1, nullptr, 0),
      pixelAllowanceForDigitalTransitions("pixelAllowanceForDigitalTransitions", 3, nullptr, 0),
      defaultXMin("defaultXMin", 0, nullptr, 0),
      defaultXMax("defaultXMax", 1e-6, nullptr, 0),
      defaultYMin("defaultYMin", 0, nullptr, 0),
      defaultYMax("defaultYMax", 1, nullptr, 0),
      putRFinDigitalDialog("putRFinDigitalDialog", 0, nullptr, 0),
      getNewSignalValuesFromToolbar("getNewSignalValuesFromToolbar", 0, nullptr, 0),
      giveNewSignalValuesAbsoluteTimes("giveNewSignalValuesAbsoluteTimes", 1, nullptr, 0),
      minResIsMinDigDur("minResIsMinDigDur", 0, nullptr, 0),
      allowIncrOnOneBitBus("allowIncrOnOneBitBus", 0, nullptr, 0),
      pixelScaleFlag("pixelScaleFlag", 1, nullptr, 0),
      smartBusFormatting("smartBusFormatting", 0, nullptr, 0),
      syntacticRepeats("syntacticRepeats", 0, nullptr, 0),
      simulator("Simulator", "Sorvan", "TORNVIK", 0),
      allowAD("allowAD", kAllowBoth, kAllowNames, nullptr, 0) {
  // A new key must be added here to be read from the file, and to the destructor's list to be
  // saved.
  for (CSettingKey* key : std::initializer_list<CSettingKey*>{
           &iterationsForInfiniteLoops, &numberParseFlag, &stimEditFlag, &busRadixDefault, &minXresolution,
           &minYresolution, &autoFitX, &autoFitY, &defaultBusWidth, &showRepeats, &repeatedValuesAllOneColor,
           &pixelAllowanceForDigitalTransitions, &defaultXMin, &defaultXMax, &defaultYMin, &defaultYMax,
           &putRFinDigitalDialog, &getNewSignalValuesFromToolbar, &giveNewSignalValuesAbsoluteTimes,
           &minResIsMinDigDur, &allowIncrOnOneBitBus, &pixelScaleFlag, &smartBusFormatting, &syntacticRepeats,
           &simulator, &allowAD})
    CSettingRegistry::Get().LoadSetting(key);
}

stimOptions::~stimOptions() {
  // Only the registered object clears the pointer, so a second one going away leaves the current
  // one in place. From here on the accessors give defaults instead of reading a dead object.
  if (g_options == this) g_options = nullptr;
  // Done here as well as in ApplyToWindow, which may not have run: a resolution of 0 taken from
  // the file becomes 1e-15 and is marked before the save below.
  for (CRealSetting* key : {&minXresolution, &minYresolution})
    if (key->m_value < kStimResolutionFloor) storeReal(*key, kStimResolutionFloor);
  // Only a registry that read the file writes to it.
  CSettingRegistry& registry = CSettingRegistry::Get();
  if (!registry.IsLoaded()) return;
  // pixelScaleFlag, smartBusFormatting and simulator are loaded by the constructor but are not in
  // this list, so changes to them are not saved here.
  for (CSettingKey* key : std::initializer_list<CSettingKey*>{
           &iterationsForInfiniteLoops, &numberParseFlag, &stimEditFlag, &busRadixDefault, &minXresolution,
           &minYresolution, &autoFitX, &autoFitY, &defaultBusWidth, &showRepeats, &repeatedValuesAllOneColor,
           &pixelAllowanceForDigitalTransitions, &defaultXMin, &defaultXMax, &defaultYMin, &defaultYMax,
           &putRFinDigitalDialog, &getNewSignalValuesFromToolbar, &giveNewSignalValuesAbsoluteTimes,
           &minResIsMinDigDur, &allowIncrOnOneBitBus, &syntacticRepeats, &allowAD})
    registry.Save(key);
}

void stimOptions::ApplyToWindow() {
  CDisplayOptions::ApplyToWindow();
  for (CRealSetting* key : {&minXresolution, &minYresolution}) {
    double v = stimRoundToFloor(key->m_value);
    // The negated test also catches NaN, which stimRoundToFloor passes through and an ordinary
    // less-than test would miss.
    if (!(v >= kStimResolutionFloor)) v = kStimResolutionFloor;
    storeReal(*key, v);
  }
  double low = stimRoundToFloor(defaultXMin.m_value), high = stimRoundToFloor(defaultXMax.m_value);
  // The order of swap, clamp and widening matters. A range of -3 to -1 gets a low of 0, which
  // leaves high below it at -1, and the width test then moves high to 1e-14.
  if (high < low) std::swap(low, high);
  if (low < 0) low = 0;
  if (high - low < kStimMinimumSpan) high = low + kStimMinimumSpan;
  storeReal(defaultXMin, low);
  storeReal(defaultXMax, high);
  low = stimRoundToFloor(defaultYMin.m_value);
  high = stimRoundToFloor(defaultYMax.m_value);
  // Values may be negative, so this range is ordered and widened but its low end is not raised to
  // 0.
  if (high < low) std::swap(low, high);
  if (high - low < kStimMinimumSpan) high = low + kStimMinimumSpan;
  storeReal(defaultYMin, low);
  storeReal(defaultYMax, high);
}

// The numbers repeat the constructor's defaults, so a new default has to be entered in both
// places.
void stimOptions::SetDefaults() {
  CDisplayOptions::SetDefaults();
  // Comes after the base call so that the editor's choice replaces whatever the base may have set.
  SettingStore(scrollBars, kChoiceAlways);
  SettingStore(iterationsForInfiniteLoops, kDefaultIterations);
  SettingStore(numberParseFlag, 7);
  SettingStore(stimEditFlag, 1);
  SettingStore(busRadixDefault, kRadixHex);
  storeReal(minXresolution, 1e-9);
  storeReal(minYresolution, 1e-9);
  SettingStore(autoFitX, 1);
  SettingStore(autoFitY, 1);
  SettingStore(defaultBusWidth, 8);
  SettingStore(showRepeats, 1);
  SettingStore(repeatedValuesAllOneColor, 1);
  SettingStore(pixelAllowanceForDigitalTransitions, 3);
  storeReal(defaultXMin, 0);
  storeReal(defaultXMax, 1e-6);
  storeReal(defaultYMin, 0);
  storeReal(defaultYMax, 1);
  SettingStore(putRFinDigitalDialog, 0);
  SettingStore(getNewSignalValuesFromToolbar, 0);
  SettingStore(giveNewSignalValuesAbsoluteTimes, 1);
  SettingStore(minResIsMinDigDur, 0);
  SettingStore(allowIncrOnOneBitBus, 0);
  SettingStore(syntacticRepeats, 0);
}

stimOptions* stimEditorOptions() { return g_options; }
// Passing null puts the accessors back on their defaults; the object registered before is not
// deleted.
void setStimEditorOptions(stimOptions* options) { g_options = options; }

int stimOptionIterations() { return g_options ? g_options->iterationsForInfiniteLoops.m_value : kDefaultIterations; }
int stimOptionBusRadix() { return g_options ? g_options->busRadixDefault.m_value : kRadixHex; }
int stimOptionAllowAD() { return g_options ? g_options->allowAD.m_value : kAllowBoth; }
bool stimOptionSmartBus() { return g_options && g_options->smartBusFormatting.m_value; }
bool stimOptionSyntacticRepeats() { return g_options && g_options->syntacticRepeats.m_value; }
