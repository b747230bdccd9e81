// Display elements (the layers of a schematic: pin numbers, labels, wires,
// grid, selection, ...) and the program's one display map of 37 of them,
// built with fixed defaults, overlaid from the "TORNVIK LAYERS" section of
// the suite ini file at start-up and written back at exit.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include "platform/framework/cstring.h"
#include "schematic/objects/display_attrs.h"

// Element indices, in map order.
enum DisplayElementIndex : int {
  DE_OFFSET = 0,
  DE_PINNO = 1,
  DE_PINNAME = 2,
  DE_WIRELABEL = 3,
  DE_JUNCTION = 4,
  DE_TEXT1 = 5,
  DE_TEXT2 = 6,
  DE_TEXT3 = 7,
  DE_TEXT4 = 8,
  DE_REFDES = 9,
  DE_SYMBOLS = 10,
  DE_SYMNAMES = 11,
  DE_PORT = 12,
  DE_ATTRIBUTES = 13,
  DE_PORTLABEL = 14,
  DE_TITLEBLOCK = 15,
  DE_HIDDENPINS = 16,
  DE_SELECTION = 17,
  DE_RUBBERBAND = 18,
  DE_BACKGROUND = 19,
  DE_GRID = 20,
  DE_BUS = 21,
  DE_WIRE = 22,
  DE_PIN = 23,
  DE_PAGEBOUNDARY = 24,
  DE_FOREGROUND = 25,
  DE_SYMTEXT = 26,
  DE_VALUEDEF = 27,
  DE_MARKER = 28,
  DE_UNCONNPINS = 29,
  DE_KAVRO = 30,
  DE_STIMULUS = 31,
  DE_SIM_CURRENTS = 32,
  DE_SIM_VOLTAGES = 33,
  DE_ANN_GRAPHICS = 34,
  DE_OBSOLETE_SIM_VOLT = 35,
  DE_OBSOLETE_SIM_CURRENT = 36,
  DISPLAY_ELEMENT_COUNT = 37
};

// The program-wide printing flag: while set, elements show by their print
// switch instead of their display switch.
int GetPrintingFlag();
void SetPrintingFlag(int printing);

class CDisplayElement {
 public:
  CDisplayElement();
  CDisplayElement(const CDisplayElement& other) = default;
  CDisplayElement& operator=(const CDisplayElement& other) = default;
  ~CDisplayElement() = default;

  void SetNames(const char* name, const char* label);
  void SetAttrs(const CDisplayAttrs& attrs);
  // Equal attribute sets, switches, name and label (the stamp is not compared).
  bool operator==(const CDisplayElement& other) const;
  bool operator!=(const CDisplayElement& other) const { return !(*this == other); }

  // print while printing, else display.
  int IsVisible() const;
  // "DISPLAY:ON;PRINT:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:<key list>"
  CString FormatProperties() const;
  // Switches off, then the ones the text names "ON"; DISPLAY_INFO to the
  // attribute set's key-list parser; other keys ignored.
  void ParseProperties(const char* text);

  CString m_name;   // the ini key
  CString m_label;  // shown to the user; may be empty
  std::int32_t m_display = 1;
  std::int32_t m_print = 1;
  std::int32_t m_overbarsAllowed = 1;
  std::time_t m_stamp = 0;  // time of the last change
  CDisplayAttrs m_attrs;
};

// Element tests of the display dialog (index n).
bool IsSavedElement(int n);
bool HasFontSettings(int n);
bool IsDisplayFixed(int n);
bool IsPrintFixed(int n);
bool ElementTestA(int n);
bool ElementTestB(int n);
bool IsBackground(int n);

class CDisplayMap {
 public:
  static constexpr int kElementCount = DISPLAY_ELEMENT_COUNT;
  static constexpr const char* kSection = "TORNVIK LAYERS";

  CDisplayMap() = default;
  CDisplayMap(const CDisplayMap&) = delete;
  CDisplayMap& operator=(const CDisplayMap&) = delete;

  // Element n; an index outside 0..36 answers element 0. Builds the default
  // elements first when the map holds none (before Load). An element stays
  // at its place for the life of the map: Load and Save change it there.
  CDisplayElement& GetItem(int n);
  // Copies e into element n (unless it is that element) and marks it to be
  // saved. Indices outside 0..36 are ignored.
  void SetItem(int n, const CDisplayElement& e);
  // The label (or the name when the label is empty) of the element whose
  // attribute set is *attrs; empty when none holds it.
  CString GetLabel(const CDisplayAttrs* attrs);
  // The element holding *attrs; element 0 when none does.
  CDisplayElement& FindByAttrs(const CDisplayAttrs* attrs);
  // Index of the element holding *attrs; -1 when none does.
  int IndexOfAttrs(const CDisplayAttrs* attrs);
  bool GetSaveFlag(int n) const;

  // Fills elements[0..36] with names, labels and the fixed defaults.
  static void BuildDefaults(CDisplayElement* elements);
  // Builds the defaults and keeps iniPath; with a path, the saved elements
  // named in the "TORNVIK LAYERS" section are read from it and marked to be
  // saved.
  void Load(const char* iniPath);
  // Writes the marked saved elements into "TORNVIK LAYERS" of the ini path
  // (the suite ini file "kstv.ini" when empty), then puts every element
  // back to its defaults, not to be saved (in place: items keep pointing
  // at their element's attribute set).
  void Save();

  CString m_iniPath;
  // How hidden pins are shown and printed, set by the edit window made
  // current (schematic and symbol windows have settings of their own), and
  // whether they changed since the drawing last looked.
  std::int32_t m_hiddenPinDisplay = 0;
  std::int32_t m_hiddenPinPrint = 0;
  std::int32_t m_hiddenPinsChanged = 0;

 private:
  struct Slot {
    CDisplayElement element;
    int saveFlag = 0;  // bit 0: write back at exit
  };
  void EnsureElements();
  // The fixed defaults in every element and no save flag, in place.
  void ResetToDefaults();

  std::unique_ptr<Slot[]> m_slots;
};

// The program's display map.
CDisplayMap& GetDisplayMap();

// Replaces *holder by a new array (new[]) of 37 default elements; the old
// array is deleted with delete[].
void MakeDefaultCopies(CDisplayElement** holder);
