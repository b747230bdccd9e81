// The message numbers the attribute reader gives; their texts are in
// attributes.kres.
#pragma once

enum PCBAttributeMessage : int {
  BOARD_MSG_ATTRIBUTE_SYNTAX = 10323,    // "@attribute : syntax error: " and the line
  BOARD_MSG_ATTRIBUTE_NO_VALUE = 10331,  // "Attribute has no value: " and the line
  BOARD_MSG_DISPLAY_NO_TOKEN = 10308,    // a display line without any token
};
