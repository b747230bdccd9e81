// Result codes of the suite's file layer and text parsers. Each code is also
// the number of a message in every program's string table; a caller that
// reports a failure shows that message, followed by the file name when the
// message ends in ": ".
#pragma once

#include <cstddef>

struct StringTableEntry;

enum FileCode : int {
  FILE_OK = 0,
  FILE_ERR_DISK_FULL = 801,
  FILE_ERR_READ_MODE = 802,
  FILE_ERR_WRITE_MODE = 803,
  FILE_ERR_ELEMENT_TOO_LONG = 804,
  FILE_ERR_CANNOT_OPEN = 805,
  FILE_ERR_BACKUP_DIR = 806,
  FILE_ERR_SEEK = 807,
  FILE_ERR_TELL = 808,
  FILE_ERR_REOPEN = 809,
  FILE_ERR_READ_ITEMS = 810,
  FILE_ERR_PREVIOUS_OPEN = 811,
  FILE_ERR_BACKUP_DENIED = 812,
  FILE_ERR_BACKUP_BAD_FILE = 813,
  FILE_ERR_BACKUP_WRITE = 814,
  FILE_ERR_EXT_TOO_LONG = 815,
  FILE_ERR_NAME_TOO_LONG = 816,
  FILE_ERR_INVALID_CHAR = 817,
  FILE_ERR_BLANKS = 818,
  FILE_ERR_NO_NAME = 819,
  FILE_ERR_ALREADY_OPEN = 820,
  FILE_ERR_NO_DIRECTORY = 821,
  FILE_ERR_TEMP_FILE = 822,
  FILE_ERR_PERIODS = 823,
  FILE_ERR_COMPONENT_TOO_LONG = 824,
  FILE_ERR_PATH_TOO_LONG = 825,
  TEXT_ERR_NUMBER_FORMAT = 1404,
  TEXT_ERR_REPLACEMENT_PATTERN = 1405,
};

// The messages of the codes above, for the programs' string tables.
extern const StringTableEntry kFileCodeStrings[];
extern const std::size_t kFileCodeStringCount;

// Makes those messages known to the program's string lookups, once; every
// road that may show a file code's text calls it first.
void EnsureFileCodeTexts();
