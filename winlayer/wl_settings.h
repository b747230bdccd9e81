// The model editor's settings on the suite's settings registry
// (common/settings.h): its program section "Varad", the suite key the layer
// adds to the shared ones of common (LIBPATH, RESOURCEPATH, INKVARETCMD and
// BACKUP live there), the start-up load with the display configuration, and
// a number setting that keeps its default when the file's text is no number
// or lies outside the setting's range.
//
// The recent-file keys lastfile1 to lastfile4 are the plot engine's display
// options (plot/model/display_options.h), which the program builds; the menu
// is handed those four objects (wl_menu.h), so that no key has two owners.
#pragma once

#include "common/settings.h"

// The program section of the model editor's keys.
inline constexpr char kPartsSettingsSection[] = "Varad";

// KSTVID of section "KESTRAVA": read and written back as it is, never used.
extern CStringSetting g_kstvId;

// Points the registry at iniFile with the program section "Varad" and reads
// every registered key (a missing key keeps its default), then the display
// configuration with display index 0: colours from "Varad COLORS" (a missing
// colour gives "BLUE") and the on/off pairs of "Varad DISPLAY MAP". The
// colour names come back through the two outputs when both are given. False,
// with nothing read, when the path does not fit the registry.
bool wlLoadSettings(const char* iniFile, int* colourCount, char*** colourNames);

// An integer key of the layer, written "%d". A text that is not a whole
// decimal number (blanks around it allowed), or one outside low..high,
// leaves the value as it was (the default, before anything else was read).
class wlIntSetting : public CIntSetting {
 public:
  wlIntSetting(const char* key, int defaultValue, int low, int high, const char* section, int flags);
  int ParseValue(const char* text) override;

  const int m_low;
  const int m_high;
};
