// The picker combo boxes of the colour, line-style and line-width choices:
// owner-drawn, unsorted boxes of fixed item height whose entry n is item n
// of the picker's own list. Each item holds a value (a colour, a pen style
// or a width), a text and flags saying whether the sample, the text or both
// are drawn; a selected row is shown inverted with its sample kept in its
// true colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/wnd.h"

class CIntSetting;
class CStringSetting;

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct COMPAREITEMSTRUCT;

// Item flags.
constexpr std::uint16_t kPickerSample = 1;
constexpr std::uint16_t kPickerText = 2;

// The sixteen standard colours of the colour boxes (red, green, blue).
extern const int kStandardPickerColors[16][3];

struct CPickerItem {
  std::int32_t value = 0;  // colour (red in the low byte), pen style or width
  std::string text;
  std::uint16_t flags = kPickerSample | kPickerText;
};

// An owner-drawn combo box object: the drawing, measuring and comparing
// messages the box's dialog hands its control object go to these three.
class COwnerDrawnCombo : public CWnd {
 public:
  virtual void DrawItem(DRAWITEMSTRUCT* draw) = 0;
  virtual void MeasureItem(MEASUREITEMSTRUCT* measure) = 0;
  virtual int CompareItem(COMPAREITEMSTRUCT* compare) = 0;

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CColorCombo : public COwnerDrawnCombo {
 public:
  CColorCombo() = default;
  ~CColorCombo() override;

  // Draws entry draw->itemID (see the file comment).
  void DrawItem(DRAWITEMSTRUCT* draw) override;
  // The height is the dialog's: nothing measured.
  void MeasureItem(MEASUREITEMSTRUCT* measure) override;
  int CompareItem(COMPAREITEMSTRUCT* compare) override;
  // Empties the box and adds Black, Red, Green, Blue and White (sample and
  // text); selects the first.
  virtual void FillDefault();

  // Appends an entry; its index, or a negative number (the box refused it)
  // with nothing added.
  int AddItem(std::int32_t value, const char* text, std::uint16_t flags);
  // Frees every item and empties the box.
  void Clear();
  // Sixteen colour swatches without text.
  void AddStandardColors();
  // Pen styles solid, dash, dot without text.
  void AddLineStyles();
  // The five named line widths' current values without text.
  void AddLineWidths();
  // The selected entry's index (-1: none); its value and text (at most
  // size - 1 characters, terminated) when asked for.
  int GetSelection(std::int32_t* value, char* text, int size) const;
  // The selected entry's text cut to 99 characters ("" when none).
  int GetSelectedText(std::string* text) const;
  // The first entry holding value; -1 when none.
  int FindValue(std::int32_t value) const;
  // The entry holding value, else the one nearest to it (smallest square
  // of the difference taken as unsigned 32-bit numbers, the first of equal
  // ones); -1 for an empty picker.
  int FindNearestValue(std::int32_t value) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  const CPickerItem* GetItem(int index) const;

 protected:
  // Draws the item's sample into the sample rectangle (left + 1, top + 1,
  // left + 1 + width, bottom - 1).
  virtual void DrawSample(void* dc, const RECT& item, int width, const CPickerItem& entry);

 private:
  std::vector<std::unique_ptr<CPickerItem>> m_items;
};

class CLineStyleCombo : public CColorCombo {
 protected:
  void DrawSample(void* dc, const RECT& item, int width, const CPickerItem& entry) override;
};

class CLineWidthCombo : public CColorCombo {
 protected:
  void DrawSample(void* dc, const RECT& item, int width, const CPickerItem& entry) override;
};

// The marker colours: "None" and the viewer's trace colours, each a swatch
// whose text is the colour text as configured.
class CTraceColorCombo : public CColorCombo {
 public:
  // Empties the box, adds "None" (white, text only), then one swatch per
  // trace colour (NUMTRACECOLORS of them, at most 12), each colour text
  // interned in a colour table of that capacity; selects "None".
  void FillColors();
  void FillDefault() override { FillColors(); }
  // The colour a new marker takes: the selected trace colour's index, its
  // colour and its name (cut to size - 1, terminated). 0 for "None" (its
  // white, an empty name) and for no selection (the name emptied, colour
  // left as the caller set it); 0 with nothing written when colour or name
  // is missing.
  int GetCurrentColor(std::int32_t* colour, char* name, int size) const;
  // Markers placed one after another take the trace colours in turn: from
  // a trace colour the selection moves to the next, from the last back to
  // the first; "None" or no selection stays. Silently: no notice follows.
  void SelectNextColor();

  // What a choice in the box does with the chosen entry's name ("None" for
  // that entry) and colour. The editor installs it at start-up (the
  // selected markers of the active view take the colour); this layer knows
  // no views, so with none installed a choice only moves the selection.
  using ChoiceHandler = void (*)(const char* name, std::int32_t colour);
  static void SetChoiceHandler(ChoiceHandler handler);
  // The final choice of an entry (the selection-end-OK notice the parent
  // reflects back to the box): hands the entry to the choice handler.
  // Moving through the dropped list or leaving it with Escape is no choice.
  void OnSelEndOk();

  DECLARE_MESSAGE_MAP()
};

// The trace colour settings of section [ZOVAD DISPLAY COLORS]: how many are
// offered (NUMTRACECOLORS, default 12) and trace_1 .. trace_12 (default the
// viewer's screen trace colours); index 1 to 12.
CIntSetting& NumTraceColorsSetting();
CStringSetting& TraceColorSetting(int index);
