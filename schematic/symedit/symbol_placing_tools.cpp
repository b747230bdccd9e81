// The Graphics menu's placing tools: each prepares the item to place and
// puts the context into the mode in which the window's mouse handling
// places it, or, repeated with auto-repeat on, puts a copy of the last
// placed item into the symbol at once, one repeat offset further on.
#include <cstdio>
#include <string>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/text_item.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/picture_item.h"
#include "schematic/symedit/symbol_command_steps.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

using Ctx = CSymEditContext;
using namespace symbol_command_steps;

// The numbers go into context->mode. The property commands compare that field with 4 and 20
// written out, so kModePin and kModePlaceText cannot be renumbered here alone.
constexpr int kModePolyline = 2;
constexpr int kModePin = 4;
constexpr int kModeArc = 6;
constexpr int kModeBox = 9;
constexpr int kModeCircle = 11;
constexpr int kModeBoundingBox = 15;
constexpr int kModeOrigin = 17;
constexpr int kModePlaceText = 20;
// Where a floating text or picture hangs from the pointer.
constexpr int kTextHold = 20;

CSchPoint RepeatOffset() { return CSchPoint(g_symAutoRptX.m_value, g_symAutoRptY.m_value); }
// Two conditions must hold: the command was given as a repeat and the auto-repeat setting is on.
// With the setting off, a repeated command goes on to ordinary placing with the mouse.
bool Repeats(int repeat) { return repeat && g_symAutoRpt.m_value; }

// The pointer as a page point snapped to the grid ((0, 0) when the window
// cannot tell).
CSchPoint SnappedPointer(CSymEditContext* context) {
  CSchPoint at;
  if (context->window && context->window->GetPointerPagePoint(&at)) context->window->SnapToGrid(&at);
  return at;
}

// A drawing tool waits for the mouse with the placing cursor.
void WaitInMode(CSymEditContext* context, int mode) {
  context->mode = mode;
  CCursorSet::SetShape(CURSOR_PENCIL);
}

// The last placed graphic copied one repeat offset further on into the
// symbol; every defining point of the copy moves. False (nothing done)
// without one.
bool RepeatLastGraphic(CSymEditContext* context) {
  auto* last = static_cast<CGraphicItem*>(context->drawing[Ctx::kLastGraphic]);
  if (!last || !context->symbol) return false;
  CGraphicItem* copy = last->Clone();
  if (!copy) return false;
  copy->Move(RepeatOffset());
  context->symbol->AddGraphic(copy);
  // The copy becomes the last graphic, so repeats walk on: with an offset of 10 the copies stand
  // 10, 20 and 30 from the first item. The old pointer is overwritten without a delete, since the
  // symbol still holds that item.
  context->drawing[Ctx::kLastGraphic] = copy;
  context->selection.SelectGraphic(copy, context->window, nullptr);
  MarkChanged(context);
  return true;
}

int PlaceGraphic(CSymEditContext* context, int repeat, int mode) {
  if (!context) return 0;
  DropSelection(context);
  // The repeat copies whatever the last-graphic slot holds; mode plays no part in it. With nothing
  // to copy the call falls through, so the tool still starts.
  if (Repeats(repeat) && RepeatLastGraphic(context)) return 0;
  WaitInMode(context, mode);
  return 0;
}

// The item of the box word (the bounding box or the origin marker) made
// anew and shown at the margin.
void ShowBoxWord(CSymEditContext* context, CBoxItem* box) {
  // This slot owns its item, unlike the last-graphic and last-pin slots, so the old box is deleted
  // before the new one is stored. On first use the slot is null and the delete does nothing.
  delete static_cast<CGraphicItem*>(context->drawing[Ctx::kBox]);
  context->drawing[Ctx::kBox] = box;
  box->DrawRubberBand(&context->margin);
}

}  // namespace

int CSymEditCommands::PlaceArc(CSymEditContext* context, int repeat) {
  return PlaceGraphic(context, repeat, kModeArc);
}

int CSymEditCommands::PlaceBox(CSymEditContext* context, int repeat) {
  return PlaceGraphic(context, repeat, kModeBox);
}

int CSymEditCommands::PlaceCircle(CSymEditContext* context, int repeat) {
  return PlaceGraphic(context, repeat, kModeCircle);
}

int CSymEditCommands::PlacePolyline(CSymEditContext* context, int repeat) {
  return PlaceGraphic(context, repeat, kModePolyline);
}

// Builds the next pin from a clone of the last one, or anew when there is none, then gives it the
// next free name and number. An auto-repeat adds it to the symbol at once; otherwise it is
// selected and hangs from the pointer in pin mode.
int CSymEditCommands::PlacePin(CSymEditContext* context, int repeat) {
  if (!context) return 0;
  DropSelection(context);
  CSymbolSelection& selection = context->selection;
  char name[Ctx::kPinNameSize] = "pin1";
  char number[Ctx::kPinNameSize] = "1";
  // Without a symbol, after a failed call or with an empty name, both buffers are written again,
  // so that a half-filled pair is not used.
  if (!context->symbol ||
      context->symbol->NextPinNames(name, sizeof name, number, sizeof number) != 0 || !name[0]) {
    std::snprintf(name, sizeof name, "pin1");
    std::snprintf(number, sizeof number, "1");
  }
  auto* last = static_cast<CSymbolPin*>(context->drawing[Ctx::kLastPin]);
  char erc = 'x';
  if (last)
    if (CAttribute* a = last->FindAttr(CAttribute::WK_ERC); a && a->GetValue() && a->GetValue()[0])
      erc = a->GetValue()[0];
  CSymbolPin* pin = nullptr;
  if (last) {
    pin = last->Clone();
    pin->SetName(name);
  } else {
    pin = new CSymbolPin(name, static_cast<char>(context->defaultPinType), number);
  }
  // An existing number attribute gets just a new value and so keeps the display and position it
  // had on the last pin. The defaults below are for a pin that had no such attribute.
  if (CAttribute* pinNumber = pin->FindAttr(CAttribute::WK_PIN)) {
    pinNumber->SetValue(number);
  } else {
    pin->SetPinNumber(number);
    if (CAttribute* added = pin->FindAttr(CAttribute::WK_PIN)) {
      added->SetDisplayProps(DE_PINNO, 0, 'h', 'l', 'n', 100);
      added->MoveTo(CSchPoint(-2, 2));
    }
  }
  // A pin that already carries the attribute keeps it. The value read from the last pin, or 'x'
  // without one, fills in where it is absent.
  if (!pin->FindAttr(CAttribute::WK_ERC)) pin->SetErc(erc);
  // Cleared until a pin is really placed. The repeat branch below sets it again; the mouse branch
  // leaves it null, so another call before it is filled builds a fresh pin.
  context->drawing[Ctx::kLastPin] = nullptr;
  std::snprintf(context->nextPinName, sizeof context->nextPinName, "%s", name);
  std::snprintf(context->nextPinNumber, sizeof context->nextPinNumber, "%s", number);
  pin->SetSelected(1);
  // A clone arrives with the last pin's type; this brings it to the current default type, which
  // the pin type command may have changed since.
  pin->ChangeType(static_cast<char>(context->defaultPinType), 1);
  if (Repeats(repeat) && last && context->symbol) {
    // The clone still stands where the last pin is, so a relative move by one offset is enough.
    pin->MoveBy(RepeatOffset());
    context->symbol->AddPin(pin);
    selection.SelectPin(pin, context->window);
    selection.SetAnchor(RepeatOffset());
    selection.SetDragOffset(CSchPoint());
    context->drawing[Ctx::kLastPin] = pin;
    MarkChanged(context);
    return 0;
  }
  context->mode = kModePin;
  const CSchPoint at = SnappedPointer(context);
  // Items are kept relative to the margin while the pointer is a page point. With the pointer at
  // (130, 90) and a margin of (100, 50) the pin goes to (30, 40). The anchor below stays a page
  // point.
  pin->MoveTo(Minus(at, context->margin));
  selection.SelectPin(pin, context->window);
  selection.SetAnchor(at);
  selection.SetDragOffset(CSchPoint());
  selection.DrawDrag(context->window);
  return 0;
}

int CSymEditCommands::PlaceText(CSymEditContext* context, int repeat) {
  if (!context) return 0;
  DropSelection(context);
  // A repeat reuses the last text without asking, even with auto-repeat off; then the text simply
  // hangs from the pointer. A cancelled question leaves lastText as it was.
  if (!repeat || context->lastText.empty()) {
    std::string text = context->lastText;
    if (GetSymCommandUi()->AskText(&text) != 1) return 0;
    context->lastText = text;
  }
  // An empty answer places nothing, and as lastText is now empty the next call asks again, repeat
  // or not.
  if (context->lastText.empty()) return 0;
  CSymbolSelection& selection = context->selection;
  auto* item = new CTextItem(context->lastText.c_str());
  item->SetTextProps(DE_SYMTEXT, 0, 0, 'h', 'l', 'n', 100, nullptr);
  const CSchPoint hold(kTextHold, kTextHold);
  if (Repeats(repeat) && context->symbol) {
    // The last text or paste position is kept by the set of the last
    // placement.
    const CSchPoint at = Plus(context->lastPlaced.GetAnchor(), RepeatOffset());
    item->MoveTo(Minus(at, context->margin));
    context->symbol->AddGraphic(item);
    // Stored so that the next repeat goes on from here: from an anchor of (200, 100) and an offset
    // of (0, 10) the texts land at (200, 110), then (200, 120).
    context->lastPlaced.SetAnchor(at);
    selection.SelectGraphic(item, context->window, nullptr);
    selection.SetAnchor(hold);
    // Anchor and drag offset together give the text's page point, so the hold is taken off here:
    // (200, 110) becomes an offset of (180, 90) beside the anchor (20, 20).
    selection.SetDragOffset(Minus(at, hold));
    MarkChanged(context);
  } else {
    context->mode = kModePlaceText;
    selection.SelectGraphic(item, context->window, nullptr);
    selection.SetAnchor(hold);
    selection.SetDragOffset(Minus(SnappedPointer(context), hold));
    selection.DrawDrag(context->window);
  }
  context->drawing[Ctx::kLastGraphic] = item;
  return 0;
}

int CSymEditCommands::EditBoundingBox(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  DropSelection(context);
  CSchRect extent;
  const CSchPoint at(0, 0);
  context->symbol->GetPlacedExtent(&at, 0, 0, &extent);
  // Just the size of the extent is used and the box starts at (0, 0): an extent from -30 to 50
  // across gives a box 80 wide.
  ShowBoxWord(context, new CBoxItem(0, 0, extent.right - extent.left, extent.bottom - extent.top, DE_SYMBOLS));
  WaitInMode(context, kModeBoundingBox);
  return 0;
}

int CSymEditCommands::MoveOrigin(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  DropSelection(context);
  const CSchPoint origin = *context->symbol->GetOrigin();
  // The marker is a square reaching one unit to each side of the origin: for (10, 20) it runs from
  // (9, 19) to (11, 21).
  ShowBoxWord(context, new CBoxItem(origin.x - 1, origin.y - 1, origin.x + 1, origin.y + 1, DE_SYMBOLS));
  WaitInMode(context, kModeOrigin);
  return 0;
}

int CSymEditCommands::InsertPicture(CSymEditContext* context, const char* path) {
  if (!context || !path || !*path) return 0;
  DropSelection(context);
  CWaitShape wait;
  // Classified once, by the name's last four characters.
  const int kind = PictureKindOf(path);
  // Any other kind of file ends the command here, with the selection already dropped but the mode
  // unchanged.
  if (kind != PICTURE_BITMAP && kind != PICTURE_METAFILE) return 0;
  CPictureItem* picture = kind == PICTURE_BITMAP ? static_cast<CPictureItem*>(new CBitmapPicture(path, DE_SYMBOLS))
                                                 : new CMetafilePicture(path, DE_SYMBOLS);
  // The constructor reads the file and cannot return a failure, so the result is asked for
  // afterwards. Until it is selected the picture belongs to this function and must be deleted
  // here.
  if (!picture->IsLoaded()) {
    delete picture;
    return 0;
  }
  CSymbolSelection& selection = context->selection;
  selection.SelectGraphic(picture, context->window, nullptr);
  // A picture shares the text's placing mode and the same hold of 20 units.
  context->mode = kModePlaceText;
  const CSchPoint hold(kTextHold, kTextHold);
  selection.SetAnchor(hold);
  selection.SetDragOffset(Minus(Minus(SnappedPointer(context), context->margin), hold));
  selection.DrawDrag(context->window);
  return 0;
}
