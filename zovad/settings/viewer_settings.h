// The viewer's own keys in the suite ini file and its display-settings
// object: ViewerDisplayOptions runs the plot engine's display settings
// first and then moves the trace colour scheme and the histogram keys
// into and out of the current plot window. The keys of the live update,
// the program-wide .prb file and the simulator's help are read here and
// read or written by the options dialog and the live update through the
// program's options object (ViewerOptions()).
#pragma once

#include <string>

#include "common/settings.h"
#include "plot/model/display_options.h"

// Values of "tracecolorscheme".
constexpr int kTraceColorNormal = 1315;
constexpr int kTraceColorMatch = 1316;
constexpr int kTraceColorSequential = 1317;
constexpr int kTraceColorUnique = 1318;
// Values of "AUTOUPDATEINTERVAL".
constexpr int kAutoUpdateAuto = 10;
constexpr int kAutoUpdateSeconds = 11;
constexpr int kAutoUpdatePercent = 12;

class ViewerDisplayOptions : public CDisplayOptions {
 public:
  // Made after the ini file was read: the keys take their values from it.
  ViewerDisplayOptions();

  // The base operation, then the trace colour mode (from the scheme;
  // another value leaves the window's mode), the histogram divisions and
  // the histogram statistics flag.
  void ApplyToWindow() override;
  // The base operation, then the reverse; a key whose value changes is
  // marked changed (the on/off key's mark flips).
  void ReadFromWindow() override;
  // The base operation, then the viewer's keys to their defaults, each
  // marked only when it differed.
  void SetDefaults() override;

  CStringSetting prbFile;             // "prbfile": the program-wide .prb file
  CIntSetting histNDivisions;         // "histndivisions"
  CBoolSetting histShowStatsOn;       // "histshowstatson"
  CEnumSetting traceColorScheme;      // "tracecolorscheme": kTraceColor*
  CEnumSetting autoUpdateInterval;    // "AUTOUPDATEINTERVAL": kAutoUpdate*
  CIntSetting autoUpdateSeconds;      // "AUTOUPDATESECONDS"
  CIntSetting autoUpdatePercent;      // "AUTOUPDATEPERCENT"
  CStringSetting simulator;           // "simulator" of "TORNVIK": whose help the viewer opens
};

// The program's options object (null before start-up and in tools that
// make none). The program sets it when it makes the object.
ViewerDisplayOptions* ViewerOptions();
// Also takes the object's live-update keys (ApplyLiveUpdateSettings).
void SetViewerOptions(ViewerDisplayOptions* options);
// The live-update interval of the keys "AUTOUPDATEINTERVAL",
// "AUTOUPDATESECONDS" and "AUTOUPDATEPERCENT" becomes the mode the requests
// to the simulator carry; nothing while there is no options object.
void ApplyLiveUpdateSettings();

// The text of "prbfile" ("(none)" when no program-wide .prb file is set):
// the options object's value, or the ini file's while there is none.
std::string ViewerPrbFileSetting();

// The trace colour scheme of the settings (kTraceColorNormal .. Unique);
// kTraceColorNormal while there is no options object.
int ViewerTraceColorScheme();

// The trace colour mode of a window (0 normal, 1 match y axis, 2
// sequential per axis, 3 unique by file) for a scheme value; -1 for a
// value outside the four.
int TraceColorModeOfScheme(int scheme);
