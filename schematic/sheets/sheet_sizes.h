// Sheet sizes: the twelve size letters ('A'..'E' and 'X' in inches, 'a'..'e'
// A4..A0 and 'x' in millimetres), their paper table, and the ini settings
// holding each size's drawing area and pin-to-pin spacing.
//
// Drawing coordinates are integers in which one pin-to-pin step is always 10
// units: a sheet dimension d of a size with pin-to-pin spacing p is
// d * 10 / p units in inches (hundredths) and d * 40 / p in millimetres
// (the spacing of metric sizes is in quarter millimetres). A spacing below
// 1 is read as 1.
#pragma once

class CIntSetting;
class CStringSetting;

// 1 when letter is one of the twelve size letters.
int IsSheetSizeLetter(int letter);

// The drawing-area width and height settings, the pin-to-pin setting and
// the units letter ('i' or 'm') of a size; null outputs are skipped and a
// letter outside the table writes nothing. 0.
int PageSizeExtent(int letter, int* width, int* height, int* pinToPin, int* units);
// Writes the three settings of a size (a setting is marked changed only
// when its value differs); a letter outside the table changes nothing. 0.
int SetPageSizeExtent(int letter, int width, int height, int pinToPin);

// The name ("A" .. "E", "A4" .. "A0", "User") and the fixed paper size of a
// letter: 0, or 1 for a letter outside the table (nothing written). The user
// sizes answer 0 x 0 here; a page answers its own.
int SheetPaperSize(int letter, const char** name, int* width, int* height);

// d in drawing units for a size of that units letter and pin-to-pin
// spacing (a spacing below 1 counts as 1).
int SheetToDrawingUnits(int d, int units, int pinToPin);

// The setting that gives new pages their size letter ("pageSize").
CIntSetting& DefaultPageSizeSetting();
// The name of the title block symbol a new page receives ("dfltTitleSym").
CStringSetting& DefaultTitleSymbolSetting();
