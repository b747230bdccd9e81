// The model editor's command words: a command file's line names a group
// word and an item word, and playback sends the group's base plus the item
// number to the main window as a menu command.
#include "parts/app/pt_menu.h"
#include "plot/commands/command_file.h"

// The group rows first (word, 0, first item row), then each group's items
// (word, command), each list ended by an empty row. "displaytoolbar" stays
// under view, where command files name it, and plays the toolbar switch.
const MenuTableRow kPartsMenuTable[] = {
    {"file", 0, 10},   {"edit", 0, 23},    {"part", 0, 27},   {"trace", 0, 39}, {"plot", 0, 42},
    {"extract", 0, 46}, {"options", 0, 49}, {"view", 0, 51},   {"window", 0, 60}, {nullptr, 0, 0},
    // file (10)
    {"openlib", 4097, 0}, {"savelib", 4098, 0}, {"saveaslib", 4099, 0}, {"print", 4100, 0},
    {"setup", 4101, 0}, {"log", 4103, 0}, {"run", 4104, 0}, {"exit", 4105, 0}, {"last1", 4106, 0},
    {"last2", 4107, 0}, {"last3", 4108, 0}, {"last4", 4109, 0}, {nullptr, 0, 0},
    // edit (23)
    {"cut", 513, 0}, {"parameter", 514, 0}, {"spec", 515, 0}, {nullptr, 0, 0},
    // part (27): Save_Part and SaveAs_Part are the lines their handlers log;
    // "createpart" is the line the dispatcher logs for create_part.
    {"new_part", 2305, 0}, {"create_part", 2314, 0}, {"get_part", 2306, 0}, {"copy_part", 2312, 0},
    {"save_part", 2307, 0}, {"saveas_part", 2308, 0}, {"import", 2309, 0}, {"export", 2310, 0},
    {"stress_data", 2313, 0}, {"ibis", 2311, 0}, {"createpart", 2314, 0}, {nullptr, 0, 0},
    // trace (39)
    {"add", 769, 0}, {"select", 770, 0}, {nullptr, 0, 0},
    // plot (42)
    {"x_axis_settings", 1025, 0}, {"y_axis_settings", 1026, 0}, {"display", 1027, 0}, {nullptr, 0, 0},
    // extract (46)
    {"parameter", 2561, 0}, {"option", 2562, 0}, {nullptr, 0, 0},
    // options (49)
    {"symbol_option", 3074, 0}, {nullptr, 0, 0},
    // view (51)
    {"fit", 1281, 0}, {"in", 1282, 0}, {"out", 1283, 0}, {"area", 1284, 0}, {"previous", 1285, 0},
    {"redraw", 1286, 0}, {"pan_new_center", 1287, 0}, {"displaytoolbar", 3073, 0}, {nullptr, 0, 0},
    // window (60)
    {"close", 1793, 0}, {"arrange", 1794, 0}, {"select_plotwindow", 1799, 0}, {"tile", 1795, 0},
    {"tile_horizontal", 1796, 0}, {"tile_vertical", 1797, 0}, {"cascade", 1798, 0}, {nullptr, 0, 0},
};
