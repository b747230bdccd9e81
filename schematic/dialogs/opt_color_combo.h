// The colour choice of the option dialogs: an owner-drawn combo box whose
// lines are colour swatches or text lines ("None", "Custom Color...").
// Choosing "Custom Color..." runs the system colour dialog and puts the
// colour chosen in front as a new swatch. A dialog attaches it to a combo
// box of its template (owner-drawn, fixed height, with strings) and reads
// or sets the choice with GetSelection and Select.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gditypes.h"
#include "schematic/render/color_picker.h"

class COptColorCombo : public COwnerDrawnCombo {
 public:
  // What a line holds: a text, or a swatch of colour (red in the low byte).
  struct Item {
    int isText = 0;
    std::string text;
    COLORREF color = 0;
  };
  // GetSelection's answers.
  static constexpr int kNoSelection = 0, kTextSelected = 1, kColorSelected = 2;
  // Select's kinds.
  static constexpr int kSelectNothing = 0, kSelectNone = 1, kSelectColor = 2;
  static constexpr int kLineHeight = 20;

  COptColorCombo();
  ~COptColorCombo() override;

  // "None", the sixteen standard colours, "Custom Color...".
  void Fill();
  void AddTextItem(const char* text);
  void AddColorItem(COLORREF color);
  // 1 when a swatch of color is there already, else the index of the
  // swatch appended.
  int AddColor(COLORREF color);
  // kNoSelection, kTextSelected, or kColorSelected with the swatch's colour
  // in *color.
  int GetSelection(COLORREF* color) const;
  // Selects the swatch of color (appended when there is none), the "None"
  // line, or nothing: 1, or 0 when there is no "None" line to select.
  int Select(int kind, COLORREF color);
  // Takes the "None" line and its item out: 1.
  int RemoveNone();

  void MeasureItem(MEASUREITEMSTRUCT* measure) override;
  void DrawItem(DRAWITEMSTRUCT* draw) override;
  // 1 when the two lines' items are equal, else 0.
  int CompareItem(COMPAREITEMSTRUCT* compare) override;
  // The box's own selection change: "Custom Color..." asks for a colour.
  void OnSelChange();

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  const Item* LineItem(int line) const;
  // The first line of a swatch of color / the first "None" line; -1.
  int FindColor(COLORREF color) const;
  int FindNone() const;
  void AddLine(std::unique_ptr<Item> item, int at);

  std::vector<std::unique_ptr<Item>> m_items;
};
