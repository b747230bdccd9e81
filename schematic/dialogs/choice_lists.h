// The choice lists of the pin, text and attribute dialogs: the words shown
// for the letters a symbol stores (pin graphic, orientation, horizontal and
// vertical justification, electrical type, unconnected-pin behaviour), the
// display layers an attribute can be shown on, the symbol names of a
// library, and the filling of a pin editor's controls from a pin.
#pragma once

#include <string>

#include "schematic/libfiles/name_pair.h"

class CLibraryFile;
class CSchDialog;
class CSymbol;
class CSymbolPin;

// One choice list: its entries (texts owned), their count and the entry
// selected (-1 for a list never built).
struct CChoiceList {
  CNamePair* pairs = nullptr;
  int count = 0;
  int selected = -1;
};

// What a pin editor shows of a pin.
struct CPinEditorRow {
  char graphic = 'n';
  int size = 100;
  int nameShown = 0;
  char orientation = 'h';
  char hJustify = 'c';
  char vJustify = 'n';
  int hidden = 0;
  char type = 'x';
  int modelled = 1;
  char unconnected = 'e';
  std::string name;
  std::string sizeText;
  std::string net;
  std::string pinNumber;
};

class CChoiceLists {
 public:
  // The letter tables, in the order of the lists.
  enum Kind { kPinGraphic, kOrientation, kHJustify, kVJustify, kPinType, kUnconnected, kKindCount };

  CChoiceLists() = default;
  ~CChoiceLists();
  CChoiceLists(const CChoiceLists&) = delete;
  CChoiceLists& operator=(const CChoiceLists&) = delete;

  // Each builds its list with the entry of letter current selected (the
  // first for 0 or a letter the table lacks) and, given a dialog, fills
  // combo id with it and selects that entry. The pin graphic letter l
  // leaves that list empty.
  void FillPinGraphics(CSchDialog* dlg, char current, int id) { FillLetters(kPinGraphic, dlg, current, id); }
  void FillOrientations(CSchDialog* dlg, char current, int id) { FillLetters(kOrientation, dlg, current, id); }
  void FillHJustifications(CSchDialog* dlg, char current, int id) { FillLetters(kHJustify, dlg, current, id); }
  void FillVJustifications(CSchDialog* dlg, char current, int id) { FillLetters(kVJustify, dlg, current, id); }
  void FillPinTypes(CSchDialog* dlg, char current, int id) { FillLetters(kPinType, dlg, current, id); }
  void FillUnconnected(CSchDialog* dlg, char current, int id) { FillLetters(kUnconnected, dlg, current, id); }
  // The letter of row position of a table; 0 outside it.
  static char LetterAt(Kind kind, int position);
  // The caption of a letter of a table; empty for a letter of no row.
  static std::string CaptionOf(Kind kind, char letter);
  // A pin's captions: its graphic; its ERC letter (an empty ERC value is
  // first set to the first row's letter; no attribute: the first row's
  // caption); its float letter (no attribute: the first row's caption, an
  // empty value: none).
  static std::string GraphicCaption(const CSymbolPin* pin);
  static std::string ErcCaption(CSymbolPin* pin);
  static std::string FloatCaption(const CSymbolPin* pin);

  // The layers always listed and the current one, in table order, shown by
  // their display names; the current one selected (else the first). With
  // a dialog, combo id is emptied and filled.
  void FillLayers(CSchDialog* dlg, int currentLayer, int id);
  // The layer of the layer list's selected entry: the first table layer
  // whose display name its text equals (any case); 0 when none.
  int GetSelectedLayer() const;

  // Shows pin of symbol in dlg's pin editor controls (301 name, 302 size,
  // 303 net, 304 pin number, 201 name shown, 202 hidden, 203 modelled,
  // combos 401 to 406 in table order) and in *row when given. A pin of a
  // symbol that is not derived from another gets the attributes it lacks
  // (its hidden net, PIN and ERC); a derived symbol's pin is shown as it is,
  // every control disabled. fillLists fills the combos, else only their
  // selections move.
  void FillPinEditor(CSymbolPin* pin, CSymbol* symbol, CSchDialog* dlg, CPinEditorRow* row, int fillLists);

  CChoiceList lists[kKindCount];
  CChoiceList layers;

 private:
  void FillLetters(Kind kind, CSchDialog* dlg, char current, int id);
};

// The names of library (null: none): an alias as "(name)", an entry derived
// from a base as "name  (AKO base)", others as they are, in index order,
// into a new array in *out (CSchDialog::FreeNamePairs frees it) with the
// count in *count; with fill and a dialog, list box id shows them. The wait
// cursor shows meanwhile.
void FillSymbolNames(CSchDialog* dlg, int id, const CLibraryFile* library, CNamePair** out, int* count, int fill);
