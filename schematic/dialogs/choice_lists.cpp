// The choice lists of the pin, text and attribute dialogs.
#include "schematic/dialogs/choice_lists.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/msgbox.h"
#include "common/textops.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/cursor_set.h"

namespace {

constexpr UINT kNoSuchString = 13030;  // "No such string in resource."

// A stored letter and the string resource shown for it. A letter has meaning only within its
// table: c stands in the graphics, the horizontal justifications and the pin types, each time with
// another text.
struct LetterRow {
  char letter;
  UINT textId;
};

// The letter tables, each in its list order.
constexpr LetterRow kPinGraphics[] = {
    {'n', 23811}, {'b', 23812}, {'c', 23813}, {'k', 23814}, {'i', 23815}, {'o', 23816},
    {'p', 23817}, {'z', 23822}, {'r', 23928}, {'t', 23929}, {'s', 23930}, {'u', 23931},
};
constexpr LetterRow kOrientations[] = {{'h', 23818}, {'v', 23819}, {'u', 23820}, {'d', 23821}};
constexpr LetterRow kHJustifications[] = {{'l', 23823}, {'c', 23824}, {'r', 23825}};
constexpr LetterRow kVJustifications[] = {{'b', 23826}, {'n', 23811}, {'t', 23827}};
constexpr LetterRow kPinTypes[] = {
    {'x', 23828}, {'i', 23829}, {'o', 23830}, {'b', 23831}, {'h', 23832}, {'c', 23833}, {'e', 23927}, {'p', 23834},
};
constexpr LetterRow kUnconnected[] = {{'e', 23874}, {'r', 23872}, {'n', 23873}};

struct LetterTable {
  const LetterRow* rows;
  int count;
};
// Indexed by Kind, so the rows must stand in the order of that enum. The counts are written out
// and bound both the searches and the positions LetterAt accepts.
constexpr LetterTable kTables[CChoiceLists::kKindCount] = {
    {kPinGraphics, 12}, {kOrientations, 4}, {kHJustifications, 3}, {kVJustifications, 3}, {kPinTypes, 8},
    {kUnconnected, 3},
};
// The numbers repeat the counts in kTables for the two longest tables, so a row added to either
// stops the build until the counts are looked at again.
static_assert(sizeof kPinGraphics / sizeof kPinGraphics[0] == 12 && sizeof kPinTypes / sizeof kPinTypes[0] == 8);

// The pin graphic letter whose pins offer no graphic choice.
constexpr char kNoGraphicChoice = 'l';

// The display-map layers an attribute can be shown on, in list order, and
// whether each is listed always or only when it is the current one.
struct LayerRow {
  int layer;
  bool always;
};
// Row order is list order, and it also decides between layers of equal display name, because
// GetSelectedLayer takes the first match. Twelve rows are always listed; the other six appear only
// as the current layer.
constexpr LayerRow kLayers[] = {
    {1, true},  {2, true},  {16, false}, {15, false}, {24, false}, {4, false}, {12, false}, {28, false}, {9, true},
    {11, true}, {3, true},  {13, true},  {5, true},   {6, true},   {7, true},  {8, true},   {32, true},  {33, true},
};
constexpr int kLayerCount = sizeof kLayers / sizeof kLayers[0];

// Pin editor controls.
constexpr int kOkId = 1;
constexpr int kNameId = 301, kSizeId = 302, kNetId = 303, kNumberId = 304, kAttributesId = 501;
constexpr int kNameShownId = 201, kHiddenId = 202, kModelledId = 203;
// Adding a Kind gives the id of its combo: kOrientation is 1, so its combo is 402. Reordering the
// enum would therefore move the lists to other controls.
constexpr int kFirstComboId = 401;
// This letter has no row in kUnconnected, so a pin that carries it gets an empty caption, and its
// list falls back to the first entry.
constexpr char kNotModelled = 'u';

// Names are released with free and the array with delete[], so a list passed here must hold StrDup
// copies. The array made by FillSymbolNames does not qualify, as some of its names point into the
// library.
void FreeList(CChoiceList* list) {
  for (int i = 0; list->pairs && i < list->count; ++i) std::free(const_cast<char*>(list->pairs[i].name));
  delete[] list->pairs;
  list->pairs = nullptr;
  list->count = 0;
}

// The text of a layer as the user knows it: its label, else its name.
std::string LayerName(int layer) {
  const CDisplayElement& e = GetDisplayMap().GetItem(layer);
  return e.m_label.IsEmpty() ? std::string(e.m_name.c_str()) : std::string(e.m_label.c_str());
}

// A base name alone is enough: a symbol that names its base counts as derived even when it has no
// base object.
bool IsDerived(const CSymbol* symbol) { return symbol->GetAkoBase() || symbol->GetAkoName()[0]; }

// Where a new PIN attribute goes, from the pin's point, by orientation.
CSchPoint NumberOffset(char orientation) {
  // A pin at (10, 20) with orientation u has its number placed at (6, 18). The letter h and any
  // unknown letter take the default offset.
  switch (orientation) {
    case 'd': return CSchPoint(2, 7);
    case 'u': return CSchPoint(-4, -2);
    case 'v': return CSchPoint(2, -3);
    default: return CSchPoint(1, -2);
  }
}

}  // namespace

CChoiceLists::~CChoiceLists() {
  for (CChoiceList& list : lists) FreeList(&list);
  FreeList(&layers);
}

// Both arguments are range checked, so a combo position of -1 (nothing selected) gives 0 instead
// of a read before the table.
char CChoiceLists::LetterAt(Kind kind, int position) {
  if (kind < 0 || kind >= kKindCount || position < 0 || position >= kTables[kind].count) return 0;
  return kTables[kind].rows[position].letter;
}

std::string CChoiceLists::CaptionOf(Kind kind, char letter) {
  if (kind < 0 || kind >= kKindCount) return "";
  for (int i = 0; i < kTables[kind].count; ++i)
    if (kTables[kind].rows[i].letter == letter) return DialogText(kTables[kind].rows[i].textId);
  return "";
}

// The graphic l has no row in the table, so its caption is empty, just as for a null pin.
std::string CChoiceLists::GraphicCaption(const CSymbolPin* pin) {
  return pin ? CaptionOf(kPinGraphic, pin->GetShape()) : "";
}

// The pin is not const because an empty ERC value is filled in here, so asking for the caption can
// change the symbol. A null pin is treated like one without the attribute and gives the caption of
// x. Only the first character of the value counts.
std::string CChoiceLists::ErcCaption(CSymbolPin* pin) {
  CAttribute* erc = pin ? pin->FindAttr(CAttribute::WK_ERC) : nullptr;
  if (!erc) return CaptionOf(kPinType, LetterAt(kPinType, 0));
  if (!erc->GetValue() || !erc->GetValue()[0]) pin->SetErc(LetterAt(kPinType, 0));
  return CaptionOf(kPinType, erc->GetValue() ? erc->GetValue()[0] : '\0');
}

// Unlike ErcCaption this writes nothing. A missing attribute reads as e, while an empty value, or
// one starting with u, gives an empty caption.
std::string CChoiceLists::FloatCaption(const CSymbolPin* pin) {
  CAttribute* mode = pin ? pin->FindAttr(CAttribute::WK_FLOAT) : nullptr;
  if (!mode) return CaptionOf(kUnconnected, LetterAt(kUnconnected, 0));
  if (!mode->GetValue() || !mode->GetValue()[0]) return "";
  return CaptionOf(kUnconnected, mode->GetValue()[0]);
}

// Rebuilds the list of one kind from its table, so that list position and table row are the same
// number and LetterAt can turn a combo selection back into a letter. For orientations, v selects
// entry 1, and an unknown letter selects entry 0.
void CChoiceLists::FillLetters(Kind kind, CSchDialog* dlg, char current, int id) {
  CChoiceList& list = lists[kind];
  FreeList(&list);
  if (kind == kPinGraphic && current == kNoGraphicChoice) return;
  const LetterTable& table = kTables[kind];
  list.selected = 0;
  for (int i = 0; current && i < table.count; ++i)
    if (table.rows[i].letter == current) {
      list.selected = i;
      break;
    }
  list.pairs = new CNamePair[static_cast<size_t>(table.count)];
  list.count = table.count;
  for (int i = 0; i < table.count; ++i) {
    bool found = false;
    std::string text = DialogText(table.rows[i].textId, &found);
    const char letter[2] = {table.rows[i].letter, '\0'};
    // A missing string must not drop the entry, or the later positions would no longer match the
    // table rows; the bare letter takes its place after the warning.
    if (!found) {
      MsgBoxWarningId(kNoSuchString, letter);
      text = letter;
    }
    list.pairs[i].name = StrDup(text.c_str());
  }
  // Without a dialog just the list and its selection are computed, which FillPinEditor uses to
  // move a selection without refilling the combo.
  if (dlg) {
    dlg->FillComboBox(id, list.pairs, list.count);
    dlg->SetComboCurSel(id, list.selected);
  }
}

void CChoiceLists::FillLayers(CSchDialog* dlg, int currentLayer, int id) {
  FreeList(&layers);
  layers.pairs = new CNamePair[kLayerCount];
  layers.selected = 0;
  // Skipped rows make list positions differ from table rows: layer 9 is row 8 of the table but
  // entry 2 of the list when it is current. With layer 16 current, that layer is entry 2 and 9
  // moves to entry 3.
  for (const LayerRow& row : kLayers) {
    if (!row.always && row.layer != currentLayer) continue;
    if (row.layer == currentLayer) layers.selected = layers.count;
    layers.pairs[layers.count++].name = StrDup(LayerName(row.layer).c_str());
  }
  if (dlg) {
    dlg->FillComboBox(id, layers.pairs, layers.count);
    dlg->SetComboCurSel(id, layers.selected);
  }
}

int CChoiceLists::GetSelectedLayer() const {
  if (layers.count == 0) return 0;
  // A selection the list does not hold counts as its first entry.
  const int selected = layers.selected >= 0 && layers.selected < layers.count ? layers.selected : 0;
  // The list keeps no layer numbers and its positions do not match the table, so the way back to
  // the layer is through the display name.
  const char* text = layers.pairs[selected].name;
  for (const LayerRow& row : kLayers)
    if (strcasecmp(text, LayerName(row.layer).c_str()) == 0) return row.layer;
  return 0;
}

// Works in three stages: it reads the pin into v, adding attributes that are lacking unless the
// symbol is derived, then copies v to row, then sets the controls. The first stage can change the
// symbol even when both dlg and row are null.
void CChoiceLists::FillPinEditor(CSymbolPin* pin, CSymbol* symbol, CSchDialog* dlg, CPinEditorRow* row,
                                 int fillLists) {
  const bool derived = IsDerived(symbol);
  CPinEditorRow v;
  const CTextItem* nameText = pin->GetNameText();
  v.name = pin->GetName();
  // A size of 0 or less means none was set and shows as 100. The zero letters below are replaced
  // by defaults in the same way, without writing them back to the pin.
  v.size = nameText->GetSize() > 0 ? nameText->GetSize() : 100;
  v.nameShown = nameText->GetElement() != 0 ? 1 : 0;
  v.orientation = pin->GetDirection() ? pin->GetDirection() : 'h';
  v.hJustify = nameText->GetHAlign() ? nameText->GetHAlign() : 'c';
  v.vJustify = nameText->GetVAlign() ? nameText->GetVAlign() : 'n';
  v.graphic = pin->GetShape();
  v.hidden = pin->IsHidden();
  char sizeText[24];
  std::snprintf(sizeText, sizeof sizeText, "%ld", static_cast<long>(v.size));
  v.sizeText = sizeText;

  // The net of a hidden pin is kept on the symbol, not on the pin, under a key made from the pin
  // name: pin VCC uses ipin(VCC). A new attribute is handed to the symbol and is not freed here.
  if (v.hidden) {
    CAttribute* net = symbol->FindIpinAttribute(v.name.c_str());
    if (!net && !derived) {
      const std::string key = "ipin(" + v.name + ")";
      net = new CAttribute(key.c_str(), "");
      symbol->ReplaceAttribute(net, 0);
    }
    if (net && net->GetValue()) v.net = net->GetValue();
  }

  CAttribute* number = pin->FindAttr(CAttribute::WK_PIN);
  // Setting an empty number creates the attribute, which is then looked up again so that it can be
  // placed beside the pin according to its orientation.
  if (!number && !derived) {
    pin->SetPinNumber("");
    number = pin->FindAttr(CAttribute::WK_PIN);
    const CSchPoint at = pin->GetLocalPosition();
    const CSchPoint offset = NumberOffset(v.orientation);
    number->MoveTo(CSchPoint(at.x + offset.x, at.y + offset.y));
  }
  if (number && number->GetValue()) v.pinNumber = number->GetValue();

  CAttribute* erc = pin->FindAttr(CAttribute::WK_ERC);
  // Done before the type is read below, so that v already holds the default letter x for a pin
  // that had no ERC value.
  if (!derived && (!erc || !erc->GetValue() || !erc->GetValue()[0])) pin->SetErc(LetterAt(kPinType, 0));
  v.type = pin->GetErc();
  v.unconnected = pin->GetFloat();
  v.modelled = v.unconnected != kNotModelled;
  if (row) *row = v;
  if (!dlg) return;

  dlg->SetItemText(kNameId, v.name.c_str());
  dlg->SetItemText(kSizeId, v.sizeText.c_str());
  dlg->SetItemText(kNumberId, v.pinNumber.c_str());
  v.nameShown ? dlg->CheckItem(kNameShownId) : dlg->UncheckItem(kNameShownId);
  // The net box can be edited only for a hidden pin of a symbol that is not derived; for a visible
  // pin it is emptied as well.
  if (v.hidden) {
    dlg->CheckItem(kHiddenId);
    dlg->SetItemText(kNetId, v.net.c_str());
    derived ? dlg->DisableItem(kNetId) : dlg->EnableItem(kNetId);
  } else {
    dlg->UncheckItem(kHiddenId);
    dlg->SetItemText(kNetId, "");
    dlg->DisableItem(kNetId);
  }
  if (v.modelled) {
    dlg->CheckItem(kModelledId);
    dlg->EnableItem(kFirstComboId + kUnconnected);
  } else {
    dlg->UncheckItem(kModelledId);
    dlg->DisableItem(kFirstComboId + kUnconnected);
  }
  // The letters must stand in the order of Kind, since k picks the letter, the table and the combo
  // together.
  const char letters[kKindCount] = {v.graphic, v.orientation, v.hJustify, v.vJustify, v.type, v.unconnected};
  for (int k = 0; k < kKindCount; ++k) {
    const int id = kFirstComboId + k;
    // When the combos are already filled, the null dialog makes FillLetters recompute just the
    // selection. The unconnected combo of a pin that is not modelled then keeps the selection it
    // had.
    if (fillLists) {
      FillLetters(static_cast<Kind>(k), dlg, letters[k], id);
    } else if (k != kUnconnected || v.modelled) {
      FillLetters(static_cast<Kind>(k), nullptr, letters[k], id);
      dlg->SetComboCurSel(id, lists[k].selected);
    }
  }
  // This has to come after the steps above, because they enable the unconnected combo of a
  // modelled pin. OK is disabled too, so a derived symbol's pin can only be looked at.
  if (derived) {
    for (int id : {kOkId, kNameId, kSizeId, kNetId, kNumberId, kAttributesId, kNameShownId, kHiddenId, kModelledId})
      dlg->DisableItem(id);
    for (int k = 0; k < kKindCount; ++k) dlg->DisableItem(kFirstComboId + k);
  }
  dlg->FocusItem(kNameId);
}

// Walks the library index once, writing an entry and then its aliases, so an entry R with alias
// RES gives the lines R and (RES). A null library or one without names leaves *out null and *count
// 0, and the list box is still filled from that.
void FillSymbolNames(CSchDialog* dlg, int id, const CLibraryFile* library, CNamePair** out, int* count, int fill) {
  CWaitShape wait;
  *out = nullptr;
  *count = 0;
  CLibIndex* index = library ? library->GetIndex() : nullptr;
  const int total = index ? library->CountNames(1) : 0;
  if (total > 0) {
    CNamePair* pairs = new CNamePair[static_cast<size_t>(total)];
    int n = 0;
    CLibIndexPos pos;
    for (CLibEntry* e = index->GetFirst(&pos); e; e = index->GetNext(&pos)) {
      const char* name = e->name ? e->name : "";
      CNamePair& entry = pairs[n++];
      if (e->akoName && e->akoName[0]) {
        char text[512];
        std::snprintf(text, sizeof text, "%s  (AKO %s)", name, e->akoName);
        entry.name = StrDup(text);
        entry.text = const_cast<char*>(e->akoName);  // the library's text, not owned here
      } else {
        // A plain name is not copied but points into the index entry, so the array must not be
        // used after the library is gone.
        entry.name = name;
      }
      for (int a = 0; a < e->GetAliasCount() && n < total; ++a) {
        const std::string alias = std::string("(") + e->GetAlias(a) + ")";
        pairs[n].name = StrDup(alias.c_str());
        // The flag marks the line as an alias; the Copy Part and Get Symbol Graphics dialogs
        // refuse to accept a line that has it.
        pairs[n].flag = 1;
        ++n;
      }
    }
    *out = pairs;
    *count = n;
  }
  if (fill && dlg) dlg->FillListBox(id, *out, *count, 0);
}
