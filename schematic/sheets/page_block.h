// Pieces of the page block reader that stand on their own: the instance
// kinds of the symbol type letters and the colour table the markers of a
// page share.
#pragma once

#include <string>
#include <vector>

class CPageObjList;
class CSchPage;

// The instance class, and with it the page list, that a symbol's type
// letter selects for every instance placed from it.
enum class InstanceKind { kPart, kPort, kTitleBlock, kViewpoint, kMarker, kNone };
InstanceKind KindOfType(char type);
// The list of page that instances of kind live in; null for kNone.
CPageObjList* ListOfKind(CSchPage* page, InstanceKind kind);

// The colours named by the COLOR attributes of a page's markers: at most
// 50 distinct texts, each a colour name or three numbers "r g b" (0 to
// 255). Equal texts share one entry.
class CMarkerColourTable {
 public:
  static constexpr int kMaxEntries = 50;

  // The colour (red + green * 256 + blue * 65536) of value. A value that is
  // neither a name nor three numbers, and a 51st distinct text, take entry
  // 0's colour (0 while the table is empty); *overflow (when given) is set
  // for the latter.
  int Enter(const char* value, bool* overflow = nullptr);
  int Count() const { return static_cast<int>(m_entries.size()); }

 private:
  struct Entry {
    std::string text;
    int colour;
  };
  int FirstColour() const { return m_entries.empty() ? 0 : m_entries[0].colour; }
  std::vector<Entry> m_entries;
};
