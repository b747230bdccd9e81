/*
 * Holds the command table and turns a line of text into a command id by a look-up in it. A group
 * row gives its item list's start as a position counted from 0, the empty closing rows included,
 * so an item added to one list moves the starts of the groups behind it: one more file item would
 * make edit start at 28 instead of 27. The words stand in lower case, and the look-up lowers its
 * line to match. The group bases lie 256 apart, which leaves room for item indexes up to 255.
 */
#include "tivak/commands/command_words.h"

#include <cctype>
#include <string>

// The group rows (word, group base, first item row), then each group's
// items (word, group | index); "trace" names the Stimulus items. "setup"
// is a second word for Page Setup: the command log writes "File Setup",
// which then plays back.
const MenuTableRow kTivakCommandTable[] = {
    {"file", 4096, 10},  {"edit", 4352, 27},   {"stimulus", 4608, 35}, {"trace", 4608, 35}, {"plot", 4864, 44},
    {"view", 5120, 51},  {"tools", 5376, 59},  {"window", 5632, 70},   {"help", 5888, 80},  {nullptr, 0, 0},
    // file (10)
    {"new", 4096 | 1, 0}, {"open", 4096 | 2, 0}, {"close", 4096 | 3, 0}, {"save", 4096 | 4, 0},
    {"save_as", 4096 | 5, 0}, {"log_commands", 4096 | 6, 0}, {"run_commands", 4096 | 7, 0},
    {"print", 4096 | 8, 0}, {"printer_select", 4096 | 9, 0}, {"page_setup", 4096 | 10, 0},
    {"exit", 4096 | 11, 0}, {"last1", 4096 | 12, 0}, {"last2", 4096 | 13, 0}, {"last3", 4096 | 14, 0},
    {"last4", 4096 | 15, 0}, {"setup", 4096 | 10, 0}, {nullptr, 0, 0},
    // edit (27)
    {"delete", 4352 | 1, 0}, {"attributes", 4352 | 2, 0}, {"activatepwl", 4352 | 3, 0}, {"add", 4352 | 4, 0},
    {"add_repeat", 4352 | 5, 0}, {"select", 4352 | 51, 0}, {"shift_select", 4352 | 52, 0}, {nullptr, 0, 0},
    // stimulus and trace (35)
    {"new", 4608 | 1, 0}, {"get", 4608 | 2, 0}, {"copy", 4608 | 3, 0}, {"remove", 4608 | 4, 0},
    {"rename", 4608 | 5, 0}, {"change_type", 4608 | 6, 0}, {"select", 4608 | 51, 0},
    {"shift_select", 4608 | 52, 0}, {nullptr, 0, 0},
    // plot (44)
    {"add_plot", 4864 | 1, 0}, {"axis_settings", 4864 | 2, 0}, {"delete_plot", 4864 | 3, 0},
    {"digital_size", 4864 | 4, 0}, {"grid_settings", 4864 | 5, 0}, {"unsync_plot", 4864 | 6, 0}, {nullptr, 0, 0},
    // view (51)
    {"fit", 5120 | 1, 0}, {"in", 5120 | 2, 0}, {"out", 5120 | 3, 0}, {"area", 5120 | 4, 0},
    {"previous", 5120 | 5, 0}, {"redraw", 5120 | 6, 0}, {"pan_new_center", 5120 | 7, 0}, {nullptr, 0, 0},
    // tools (59)
    {"label", 5376 | 1, 0}, {"label_arrow", 5376 | 2, 0}, {"label_box", 5376 | 3, 0},
    {"label_circle", 5376 | 4, 0}, {"label_ellipse", 5376 | 5, 0}, {"label_line", 5376 | 6, 0},
    {"label_polyline", 5376 | 7, 0}, {"label_text", 5376 | 8, 0}, {"parameters", 5376 | 9, 0},
    {"options", 5376 | 10, 0}, {nullptr, 0, 0},
    // window (70)
    {"new", 5632 | 1, 0}, {"close", 5632 | 2, 0}, {"title", 5632 | 3, 0}, {"tile", 5632 | 4, 0},
    {"tile_horizontal", 5632 | 5, 0}, {"tile_vertical", 5632 | 6, 0}, {"cascade", 5632 | 7, 0},
    {"child", 5632 | 8, 0}, {"select_plot_win", 5632 | 51, 0}, {nullptr, 0, 0},
    // help (80)
    {"search", 5888 | 1, 0}, {"keyboard", 5888 | 2, 0}, {"users_guides", 5888 | 3, 0},
    {"tech_support", 5888 | 4, 0}, {"using_help", 5888 | 5, 0}, {"about", 5888 | 6, 0}, {nullptr, 0, 0},
};

// "Trace Select" is lowered, finds its list at row 35 and gives 4608 | 51 = 4659, the id "Stimulus
// Select" gives too. The item's row already holds the whole id.
unsigned tvLookupCommand(const char* line) {
  std::string lower(line ? line : "");
  // tolower is undefined for negative values other than EOF, and a plain char above 127 may be
  // negative, hence the cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const MenuWordMatch match = LookupMenuWords(kTivakCommandTable, lower);
  // 0 is free to mean no match, as the table's lowest item id is 4097.
  return match.item ? match.item->command : 0;
}
