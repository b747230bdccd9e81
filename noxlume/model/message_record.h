// Reading the records the suite's programs send to the viewer: texts of
// lines "KEY~=value". A key is found by plain search for its three letters
// and "~=" anywhere in the text (the first occurrence counts); its value runs
// to the next line feed or the end of the text and is cut to the room the
// viewer keeps for that key. Nothing here reads past the text it is given.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/framework/cstring.h"
#include "platform/kernel/wintypes.h"

class CMessageItem;

// The characters kept of each value.
constexpr int kRoomCommand = 19;      // CMD, the command word
constexpr int kRoomApp = 1003;        // APP
constexpr int kRoomDesign = 1003;     // DES
constexpr int kRoomHelp = 1003;       // HLP
constexpr int kRoomSeverity = 23;     // SEV
constexpr int kRoomHelpId = 10;       // HID
constexpr int kRoomText = 1999;       // TXT
constexpr int kRoomPrevious = 999;    // TXT of MW_SET_DESIGN: the previous design
constexpr int kRoomFind = 1999;       // the find-in-design command, OBJ and TGT
constexpr int kRoomLocateTarget = 999;  // TGT of MW_LOCATE
constexpr int kRoomAutoSave = 5;      // AR
constexpr int kRoomUnlimited = -1;

// Where the value of key (three letters) begins in text: the offset behind
// the first "KEY~=", or std::string_view::npos when the text has none.
std::size_t MwFindKey(std::string_view text, const char* key);
// The value of key, cut to room characters (kRoomUnlimited: all of it);
// found (when given) says whether the key was there. A missing key gives "".
CString MwKeyValue(std::string_view text, const char* key, int room, bool* found = nullptr);

// The window key of a design: the design's full path (CPathName) without its
// extension when its file name has one (C:\work\amp.sch -> C:\work\amp),
// else its file name alone (C:\work\amp and amp -> amp); "" for an empty
// design.
CString MwDesignKey(const char* design);

// A record split as the main frame dispatches it.
struct MwRecord {
  bool hasCommand = false, hasApp = false, hasDesign = false;
  CString command;    // CMD, cut to kRoomCommand
  CString app;        // APP
  CString design;     // DES as sent
  CString designKey;  // MwDesignKey(design)
  CString helpFile;   // HLP, "" when missing
  // The record from its first "SEV~=" on, else from its first "TXT~=",
  // else empty: where the handlers look for their further keys.
  std::string_view rest;
};
// Splits text (which must outlive the answer's rest).
MwRecord MwParseRecord(std::string_view text);

// The four severity words (string table 61450-61453), in severity order.
struct MwSeverityWords {
  CString words[4];
  // Reads them from the string table.
  void Load();
};
// 0..3 for a word equal (any case) to one of the four, else -1.
int MwSeverityFromWord(const MwSeverityWords& words, const char* word);

// Fills a new message of MW_DISPLAY from its record: origin and short
// origin from app, the help file, help id (HID, hexadecimal, 0 when
// missing), text (TXT; " " when empty), extended text (what stands between
// the double quotes behind "EXT~=", none for an empty pair or without a
// closing quote), find-in-design command, object, target and flags (from
// "CMD~=~" up to "~OBJ~=", none when the command is empty or "~OBJ~=" is
// missing), then the severity (SEV, information for an unknown word) with
// its word and bitmap; the time stamp is the clock's time now. rest is the
// record's rest (MwRecord::rest).
void MwFillDisplayItem(CMessageItem& item, const char* app, const char* helpFile, std::string_view rest,
                       const MwSeverityWords& words);
