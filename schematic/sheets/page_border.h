// Sheet borders: the border look of each of the twelve page sizes, stored in
// the suite ini file one section per size ([Tornvik SIZE A BORDER SETTINGS]
// ...), and the border each page owns, which draws either a plain rectangle
// around the page or a frame with margins, labelled zones and centring
// arrows on the current output device.
#pragma once

#include "schematic/objects/geometry.h"

class CBoolSetting;
class CIntSetting;

// The ten settings of one page size.
struct CBorderSizeSettings {
  int letter;  // 'A'..'E', 'X', 'a'..'e', 'x'
  CBoolSetting* style;    // BORDERSTYLE: ON frame with margins and zones, OFF plain rectangle
  CBoolSetting* rounded;  // BORDERROUNDED
  CIntSetting* hZones;    // BORDERHZONES
  CIntSetting* vZones;    // BORDERVZONES
  CIntSetting* hMargin;   // BORDERHMARGIN, in the page's length unit
  CIntSetting* vMargin;   // BORDERVMARGIN
  CBoolSetting* hLabels;  // BORDERHLABEL: ON numbers, OFF letters
  CBoolSetting* vLabels;  // BORDERVLABEL
  CBoolSetting* hOrder;   // BORDERHORDER: ON right to left
  CBoolSetting* vOrder;   // BORDERVORDER: ON bottom to top
};

class CBorderSettings {
 public:
  static constexpr int kSizeCount = 12;
  // The size table, in the order A B C D E X a b c d e x.
  static const CBorderSizeSettings& Row(int index);
  // The row of a size letter (exact case); size A for any other letter.
  static const CBorderSizeSettings& ForLetter(int letter);

  // Stores the current values where an out value is given. Returns 1.
  static int GetForSize(int letter, int* style, int* rounded, int* hZones, int* vZones, int* hMargin, int* vMargin,
                        int* hLabels, int* vLabels, int* hOrder, int* vOrder);
  // Stores style and rounding; the other eight only when the style is ON.
  // Changed values are marked for writing back. Returns 1.
  static int SetForSize(int letter, int style, int rounded, int hZones, int vZones, int hMargin, int vMargin,
                        int hLabels, int vLabels, int hOrder, int vOrder);
};

class CPageBorder {
 public:
  CPageBorder() = default;
  virtual ~CPageBorder();

  // Remembers the letter and sets the page rectangle to (0, 0, width,
  // height) in drawing units of the current output device.
  void SetPage(int letter, int width, int height);
  // Draws on the current output device; 1 when something was drawn.
  int Draw(const CSchRect* clip);

  int GetLetter() const { return m_letter; }
  const CSchRect& GetRect() const { return m_rect; }

 private:
  int m_letter = 'A';
  CSchRect m_rect;
};
