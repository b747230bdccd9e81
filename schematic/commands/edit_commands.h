// What the Edit menu's selection commands exchange with their dialogs: the
// display properties of the selected graphics ("Graphics Properties" for
// lines, boxes, circles, arcs and pictures, "Text Properties" for text
// boxes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/command_dialogs.h"
#include "schematic/objects/display_attrs.h"

class CGraphicItem;
class CSchObject;
class CSchPage;

// The templates of the two property dialogs.
constexpr const char* kGraphicsPropertiesDialog = "158";
constexpr const char* kTextPropertiesDialog = "159";

struct CGraphicsPropertiesRecord : CDialogRecord {
  // In: the properties of the first selected graphic, which of them (bits
  // of the kAttr... constants) every selected graphic shares, and whether
  // they are text boxes. Out: the properties chosen and which of them the
  // user set.
  CDisplayAttrs attrs;
  std::uint32_t commonMask = kAttrAllInherited;
  std::uint32_t mask = 0;
  int textBoxes = 0;
  // In: the defaults of the selected graphics' display layers (the bits
  // where every layer agrees in layerMask) and their names (joined with
  // "," for text boxes). Out: the
  // properties that follow their layer's default again.
  CDisplayAttrs layerDefaults;
  std::uint32_t layerMask = kAttrAllInherited;
  std::string layerNames;
  // In: every selected graphic can carry arrowheads (lines), can be filled.
  int arrows = 1;
  int fillable = 1;
  std::uint32_t defaultMask = 0;
};

// The record of the properties dialog for items (text boxes all of them
// when texts): the first item's properties, which of them every item
// shares, the layers' defaults and names, arrowheads and fill.
void FillGraphicsPropertiesRecord(const std::vector<CGraphicItem*>& items, bool texts,
                                  CGraphicsPropertiesRecord* record);
// The Graphics (texts: Text) Properties dialog of the installed dialogs on
// record: IDOK, else IDCANCEL.
int RunPropertiesDialog(CGraphicsPropertiesRecord* record, bool texts);
// The warning that white lines (not of texts) or a white fill do not print
// on monochrome printers, when the record chose them.
void WarnIfWhite(const CGraphicsPropertiesRecord& record, bool texts);

// The Graphics (a text box: Text) Properties of one graphic object,
// changed on the object itself (the caller's edit copy) when the dialog
// ends with OK: 1 then, else 0 (also for an object that is no graphic).
int EditGraphicObjectProperties(CSchObject* object);

// The dialogs the selection commands open (not owned; null: each dialog is
// answered Cancel). Answers the ones before.
CCommandDialogs* SetEditCommandDialogs(CCommandDialogs* dialogs);

// Takes object off page in the page's open edit, as Delete does: a segment
// leaves its net's edit copy, any other object is superseded by a snapshot
// that gets its connections. False when the page could not keep the change.
bool TakeOffPageInEdit(CSchPage* page, CSchObject* object);
