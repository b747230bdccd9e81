// The stimulus editor's preferences: the plot engine's display options plus
// the editor's own keys in its section of the suite ini file, checked when
// they are applied and written back, when changed, as the object goes.
#pragma once

#include "common/settings.h"
#include "plot/model/display_options.h"

// The editor's section: the program's own (string 8186, "Stimulus Editor").
constexpr unsigned kStimEditorSectionText = 8186;

// Values of busRadixDefault.
constexpr int kRadixHex = 1;
constexpr int kRadixDec = 2;
constexpr int kRadixOct = 3;
constexpr int kRadixBin = 4;

// Values of allowAD: the families of stimuli the editor offers.
constexpr int kAllowBoth = 0;
constexpr int kAllowDigital = 1;
constexpr int kAllowAnalog = 2;

// The finest time or value step the plots take, and the narrowest range.
constexpr double kStimResolutionFloor = 1e-15;
constexpr double kStimMinimumSpan = 1e-14;

// The nearest double to the nearest multiple of kStimResolutionFloor (v
// itself when it is not finite).
double stimRoundToFloor(double v);

class stimOptions : public CDisplayOptions {
 public:
  // Made after the ini file was read: the keys take their values from it.
  stimOptions();
  // Raises a resolution below the floor, then writes every editor key whose
  // changed mark is set.
  ~stimOptions() override;

  // The base operation, then the keys checked: resolutions at least 1e-15,
  // the default ranges ordered and at least 1e-14 wide (times not negative).
  void ApplyToWindow() override;
  // The base operation with scroll bars "always", then every editor key
  // back to its default except pixelScaleFlag, smartBusFormatting and
  // Simulator.
  void SetDefaults() override;

  CIntSetting iterationsForInfiniteLoops;
  CIntSetting numberParseFlag;
  CIntSetting stimEditFlag;
  CEnumSetting busRadixDefault;
  CRealSetting minXresolution;
  CRealSetting minYresolution;
  CBoolSetting autoFitX;
  CBoolSetting autoFitY;
  CIntSetting defaultBusWidth;
  CBoolSetting showRepeats;
  CBoolSetting repeatedValuesAllOneColor;
  CIntSetting pixelAllowanceForDigitalTransitions;
  CRealSetting defaultXMin;
  CRealSetting defaultXMax;
  CRealSetting defaultYMin;
  CRealSetting defaultYMax;
  CBoolSetting putRFinDigitalDialog;
  CBoolSetting getNewSignalValuesFromToolbar;
  CBoolSetting giveNewSignalValuesAbsoluteTimes;
  CBoolSetting minResIsMinDigDur;
  CBoolSetting allowIncrOnOneBitBus;
  CIntSetting pixelScaleFlag;
  CBoolSetting smartBusFormatting;
  CBoolSetting syntacticRepeats;
  CStringSetting simulator;  // "Simulator" of section "TORNVIK"
  CEnumSetting allowAD;
};

// The program's options object, null before the program makes one (and
// in tools that make none).
stimOptions* stimEditorOptions();
void setStimEditorOptions(stimOptions* options);
// The keys the model reads, from the options object, or the keys' defaults
// while there is none: how many passes of an endless repeat are drawn and
// evaluated (iterationsForInfiniteLoops, 3); the radix of bus values given
// without one (busRadixDefault, kRadixHex); smartBusFormatting (off);
// syntacticRepeats (off).
int stimOptionIterations();
int stimOptionBusRadix();
// allowAD (kAllowBoth while there is no options object).
int stimOptionAllowAD();
bool stimOptionSmartBus();
bool stimOptionSyntacticRepeats();
