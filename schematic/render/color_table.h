// The colour table of colour texts read from the settings and attributes: a
// fixed number of entries, each a colour name and its value, never removed,
// so that an entry's index stays valid for the table's life. A text is one
// of thirty colour names (any case) or three decimal numbers red, green,
// blue; equal colours written differently ("0  0 255", "0 0 255") share one
// entry.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gditypes.h"

class CColorTable {
 public:
  // An empty table of capacity entries.
  explicit CColorTable(int capacity);

  // The index of the entry for the colour text, made when new; 0 when the
  // text is no colour or the table is full (after the warning "Too many
  // colors defined.").
  int Intern(const char* text);

  COLORREF value(int index) const;
  // The entry's name: the colour name in capitals, or "r g b".
  const char* name(int index) const;
  int count() const { return static_cast<int>(m_names.size()); }

 private:
  int m_capacity;
  std::vector<std::string> m_names;
  std::vector<COLORREF> m_values;
};
