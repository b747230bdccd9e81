// Colours by name: the table of named colours the display settings use, a
// reference-counted table of colour definitions (a colour name, or three
// numbers "r g b"), and the field splitter for delimited input texts.
#pragma once

#include <cstdint>

// A colour as red + 256 x green + 65536 x blue.
using PlotRgb = std::uint32_t;

// The value of a named colour (letter case ignored) and its name as the
// table writes it; false when the text names no colour.
bool LookupNamedColor(const char* text, PlotRgb* value, const char** tableName);

class ColorTable {
 public:
  explicit ColorTable(int capacity);
  ~ColorTable();
  ColorTable(const ColorTable&) = delete;
  ColorTable& operator=(const ColorTable&) = delete;

  // The slot of a colour given as a name or as three integers (each held to
  // 0..255). An existing slot of that name is answered as it is; a new one
  // starts with one user. Slot 0 when the text holds neither; 0 after the
  // warning "Too many colors defined." when the table is full.
  int Add(const char* text);
  // One user less; a slot left without users gives up its name. Returns 1.
  int Release(int slot);
  // Moves one user of *slot to another colour: the first slot holding
  // value (when non-zero and not the slot's own), else the slot named text,
  // else the colour of text written into a free slot. 1, or 0 when the
  // table is full (whatever the text: *slot becomes 0). A text that is no
  // colour leaves *slot and every slot as they were, after the warning
  // "Cannot translate color: ...", and answers 0 as well.
  int Change(int* slot, const char* text, PlotRgb value);

  const char* Name(int slot) const;  // "" for a slot outside the table or without a name
  PlotRgb Value(int slot) const;     // 0 for a slot outside the table

  int capacity;
  int count;             // slots in use
  char** names;          // owned texts
  PlotRgb* values;
  std::int32_t* uses;    // users of each slot
};

// Cuts text (changed in place) into fields: blanks, tabs and newlines
// separate words, and each character of delimiters ends a field; two
// delimiters in a row make an empty field, and so does a text that ends
// without a field in progress. At most maxFields - 1 fields are stored, the
// list ended by null; the result is the number of fields found.
int SplitFields(const char* delimiters, char* text, char** fields, int maxFields);
