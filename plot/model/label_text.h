// The text form in which labels travel on the clipboard: one block from
// "BEGIN LABEL" to "END LABEL" per label, with its kind, its points (as
// the copy made them) and what its kind adds (text, polyline id, ellipse
// inclination).
#pragma once

#include <cstdint>
#include <string>

// A label as copied: kind 1 .. 8, or 9 (a box, read back as kind 2).
struct LabelItem {
  std::int32_t type = 0;
  std::int32_t startX = 0, startY = 0;
  std::int32_t endX = 0, endY = 0;
  std::string text;          // TEXT
  std::int32_t groupId = 0;  // POLYLINE
  double inclination = 0;    // ELLIPSE
};

// The type written for a box copied as type 9.
constexpr std::int32_t kLabelItemBox9 = 9;
// Characters of a TEXT line read back at most.
constexpr std::size_t kLabelItemTextLimit = 1024;

// Appends the block of item to out.
void LabelToText(const LabelItem& item, std::string* out);
// Reads the first label block of text (lines ending in LF or CRLF) into
// item. 1 for a block of a known kind; 0 when there is no block or its
// kind is unknown (item->type 0: the caller skips it) or a line the kind
// needs is missing or malformed.
int LabelFromText(const char* text, LabelItem* item);
