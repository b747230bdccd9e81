// The message and text numbers of the layers and the layer table; their
// texts are in layers.kres.
#pragma once

enum PCBLayerMessage : unsigned {
  BOARD_MSG_ELECTRICAL_ON_NON_SIGNAL = 10150,  // "Electrical object may not be placed on a non-signal layer."
  BOARD_MSG_NOT_ON_THIS_LAYER = 10250,         // "Object may not be placed on this layer."
  BOARD_MSG_GRAPHICS_ON_SIGNAL = 10251,        // "Graphics object may not be placed on a signal layer."
  BOARD_MSG_PROTECTED_LAYER = 10253,           // "Object may not be placed on a protected layer."
  BOARD_MSG_READ_ERROR = 10257,                // "Error during file readin"
  BOARD_MSG_END_OF_LINE = 10258,               // "Unexpected end of line during file readin"
  BOARD_MSG_BAD_PAIR_LINE = 10265,             // "Invalid layerpair line: "
  BOARD_TEXT_INVALID = 26452,                  // "Invalid"
  BOARD_TEXT_LAYER_DISPLAY_FIRST = 26900,      // display texts of kinds 1-20
  BOARD_TEXT_LAYER_NAME_FIRST = 26920,         // default names of kinds 1-15
  BOARD_TEXT_DIRECTION_HORZ = 26935,           // "Horz"
  BOARD_TEXT_DIRECTION_VERT = 26936,           // "Vert"
  BOARD_TEXT_DIRECTION_NONE = 26937,           // "None"
  BOARD_TEXT_LAYER_NAME_16 = 26938,            // default names of kinds 16-20
};
