// The display settings that shape plot drawing, kept in the suite ini file:
// the viewer's switches (section of the program, "Zovad" for the viewer)
// and the screen and printer colours ("DISPLAY COLORS", "PRINTER COLORS").
// The options copy the switches into a window's records (ApplyToWindow),
// back from them (ReadFromWindow), and reset them (SetDefaults); a program
// derives its own options from this class and runs these first.
#pragma once

#include "common/settings.h"
#include "plot/model/color_names.h"
#include "plot/model/color_setting.h"

// The colour keys of a section, in this order.
enum PlotColorKey {
  kColorBackground = 0,
  kColorForeground = 1,
  kColorTrace1 = 2,  // trace_1 .. trace_12 follow
  kColorSelect = 14,
  kColorKeyCount = 15,
};
constexpr int kColorTableCapacity = 30;
constexpr int kMaxNumTraceColors = 14;

// One section's colours: the definitions table and the keys that point
// into it, and the number of trace colours the section asks for.
struct PlotColorSet {
  PlotColorSet(const char* section, const char* const* defaults);
  ~PlotColorSet();
  PlotColorSet(const PlotColorSet&) = delete;
  PlotColorSet& operator=(const PlotColorSet&) = delete;

  PlotRgb ColorValue(int key) const { return keys[key]->Value(); }
  // Every key back to its default colour; 1 when any changed.
  void SetDefaults();

  const char* const* defaults;
  ColorTable* table;
  CColorSetting* keys[kColorKeyCount];
  CIntSetting numTraceColors;
};

class CDisplayOptions {
 public:
  CDisplayOptions();
  // Deletes the colour keys and tables, then writes the keys the viewer
  // keeps at exit whether or not they changed.
  virtual ~CDisplayOptions();
  CDisplayOptions(const CDisplayOptions&) = delete;
  CDisplayOptions& operator=(const CDisplayOptions&) = delete;

  // The switches into / from the current window's records.
  virtual void ApplyToWindow();
  virtual void ReadFromWindow();
  virtual void SetDefaults();

  // The first screen trace colour (1 = trace_1, as many as numtracecolors)
  // whose colour is the non-zero value or whose name is name; -1 when none.
  int FindTraceColor(const char* name, PlotRgb value) const;

  PlotColorSet screen;
  PlotColorSet printer;

  CBoolSetting markDataPoints;
  CEnumSetting traceSymbols;
  CBoolSetting statusLineOn;
  CBoolSetting displayToolbar;
  CBoolSetting displayEvalOn;
  CBoolSetting saveEval;
  CBoolSetting dgtlNameLeftJustify;
  CEnumSetting scrollBars;
  CIntSetting printerLineWidth;
  CIntSetting macroExpansionLimit;
  CIntSetting cursorNDigits;
  CIntSetting cursorRight;
  CIntSetting cursorBottom;
  CIntSetting errorMsgDlgLeft;
  CIntSetting errorMsgDlgTop;
  CBoolSetting hiliteErrorStates;
  CStringSetting lastFile1;
  CStringSetting lastFile2;
  CStringSetting lastFile3;
  CStringSetting lastFile4;

 private:
  void ForEachKey(void (*fn)(CSettingKey*));
};

// Stores a value into a key, marking the key when the value changes. An
// on/off key's mark flips, so changing it and back leaves it unmarked.
void SettingStore(CBoolSetting& key, int value);
void SettingStore(CIntSetting& key, int value);
void SettingStore(CEnumSetting& key, int value);

// Values of the always / never / auto choices (tracesymbols, scrollbars).
constexpr int kChoiceAlways = 8;
constexpr int kChoiceNever = 9;
constexpr int kChoiceAuto = 10;
