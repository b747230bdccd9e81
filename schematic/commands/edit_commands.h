// What the Edit menu's selection commands exchange with their dialogs: the
// display properties of the selected graphics ("Graphics Properties" for
// lines, boxes, circles, arcs and pictures, "Text Properties" for text
// boxes).
#pragma once

#include <cstdint>
#include <string>

#include "schematic/commands/command_dialogs.h"
#include "schematic/render/display_attrs.h"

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

// The dialogs the selection commands open (not owned; null: each dialog is
// answered Cancel). Answers the ones before.
CCommandDialogs* SetEditCommandDialogs(CCommandDialogs* dialogs);
