// What the Edit menu's selection commands exchange with their dialogs: the
// display properties of the selected graphics ("Graphics Properties" for
// lines, boxes, circles, arcs and pictures, "Text Properties" for text
// boxes).
#pragma once

#include <cstdint>

#include "schematic/commands/command_dialogs.h"
#include "schematic/render/display_attrs.h"

// The templates of the two property dialogs.
constexpr const char* kGraphicsPropertiesDialog = "158";
constexpr const char* kTextPropertiesDialog = "159";

struct CGraphicsPropertiesRecord : CDialogRecord {
  // In: the properties the selected graphics share, and whether they are
  // text boxes. Out: the properties chosen and which of them (bits of the
  // kAttr... constants) the user set.
  CDisplayAttrs attrs;
  std::uint32_t mask = 0;
  int textBoxes = 0;
};

// The dialogs the selection commands open (not owned; null: each dialog is
// answered Cancel). Answers the ones before.
CCommandDialogs* SetEditCommandDialogs(CCommandDialogs* dialogs);
