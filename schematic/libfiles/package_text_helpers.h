// Small text helpers of the package code: comma lists and string-table
// messages with "%s" places.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// The comma-separated items of text, blanks trimmed, each cut to 100
// characters; empty items are kept, an empty text gives one empty item.
std::vector<std::string> SplitCommaList(const char* text);
// The items joined with ','.
std::string JoinCommaList(const std::vector<std::string>& items);
// The string-table text of id with each "%s" (or "%d", given as its
// digits) replaced by the next argument (missing arguments give nothing).
// The text is never used as a format.
std::string FillText(int id, std::initializer_list<const char*> args);
