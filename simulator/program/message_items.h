// MSGWIN: message items. While a diagnostic is reported, its pieces (help
// topic, severity bits, text, the node or device concerned) are collected in
// one item; ending the item sends it to the message viewer (program/message_viewer_link.h) and
// appends it to a list that tests and the reader driver read.
//
// Every operation takes the caller's source file and line first (__FILE__,
// __LINE__); they name the reporting site and are not sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Severity bits of an item (MsgItemAddFlags).
enum MsgItemSeverity : uint32_t {
  kMsgWarning = 1,
  kMsgMissing = 2,   // read-in error about a missing item
  kMsgInOut = 4,     // input/output error
  kMsgAbort = 8,     // aborting error
  kMsgStop = 16      // stop (fatal) error
};

// A finished item as it was sent.
struct MsgItemRecord {
  std::string text;             // texts posted since the item began, joined
  std::string name;             // node or device concerned, or empty
  std::string schematicDevice;  // schematic part reference, or empty
  std::string schematicPin;     // "reference:pin", or empty
  std::string aliasNodeName;    // node through which the pin was found
  std::string info;             // additional information
  uint32_t flags = 0;           // severity bits
  int32_t helpId = 0;           // help topic (0: none)
  std::string module;           // source file of the SendMessageHelpID call
  int line = 0;                 // and its line
};

// Opens or extends the item of the next report; helpId < 0 gives the item
// the help topic -helpId, otherwise none.
void SendMessageHelpID(const char* file, int line, int32_t helpId);
// ORs severity bits into the pending flags (given to the next text post).
void MsgItemAddFlags(const char* file, int line, uint32_t bits);
// Adds the text of a SimError report; null adds none (MsgItemText is the
// same post under its older name).
void MsgItemErrorText(const char* file, int line, const char* text);
void MsgItemText(const char* file, int line, const char* text);
// Adds the text of a circuit-file error (text kind "readinerror").
void MsgItemReadinError(const char* file, int line, const char* text);
// Ends the item and sends the pending items.
void MsgItemEnd(const char* file, int line);
// Names the node concerned ('A' analog, anything else digital).
void MsgItemNodeName(const char* file, int line, const char* name,
                     int number, char kind);
// Names the device concerned.
void MsgItemSetDevice(const char* file, int line, const char* name);
// Attaches a long text as the "Additional Info" of the item being built.
void MsgItemSetInfo(const char* file, int line, const char* text);
// Adds the schematic location of a circuit name to the item being built
// through the .ALIASES table: a name with '.' names a device (its schematic
// reference), otherwise the analog node number finds the part and pin.
void MsgItemLocate(const char* file, int line, int number, const char* name);

// The kinds of MsgItemPost, the one routine every post goes through.
enum MsgItemPostKind {
  kPostHelpId,            // value: help id
  kPostReadinError,       // text
  kPostErrorText,         // text (may be null)
  kPostNodeName,          // text, value: node number
  kPostDevice,            // text
  kPostSchematicRef,      // text: schematicPin = text
  kPostSchematicPin,      // text: schematicPin += ":" text
  kPostSchematicDevice,   // text
  kPostAliasNode,         // text, value: node number
  kPostInfo,              // text
  kPostEnd,
  kPostEnable,
  kPostDisable,
  kPostSymbol             // text: pending symbol name (null clears)
};
void MsgItemPost(const char* file, int line, const char* text, int kind, long value);

// Frees the .ALIASES table (run clean-up).
void AliasTableFree();
// Sets the symbol whose name the next text post gives its item (null clears).
void MsgItemSetSymbol(const char* file, int line, const char* symbolName);

// Items are built only while enabled (off at program start).
void MsgItemsEnable(const char* file, int line);
void MsgItemsDisable(const char* file, int line);
// True while items wait to be sent; MsgItemsSend sends the oldest to the
// message viewer (program/message_viewer_link.cpp) and empties the pending list.
bool MsgItemPending();
void MsgItemsSend();
void MsgItemsSend(const char* file, int line);

// Between the items and the viewer link (program/message_viewer_link.cpp): takes the pending
// items, oldest first, ends the current item and clears the pending flags;
// and records an item as sent.
std::vector<MsgItemRecord> MsgItemTakePending();
void MsgItemNoteSent(MsgItemRecord item);

// What has been sent, oldest first; and forgetting it (also drops a current
// item and the pending state).
const std::vector<MsgItemRecord>& MsgItemsSent();
void MsgItemsReset();
