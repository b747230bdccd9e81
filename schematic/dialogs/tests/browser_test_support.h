// Helpers of the browser dialog tests: symbol libraries written by hand
// (index lines and bodies counted here) and the lines of a virtual list box.
#pragma once

#include <string>
#include <vector>

#include "common/vlist.h"
#include "platform/window/wintypes_ui.h"

namespace browser_test_support {

using Names = std::vector<std::string>;

struct Part {
  std::string location;  // the index line's location text: "name,alias:base"
  std::string description;
  bool hidden = false;  // not shown in the part browser
};

// A symbol library of the parts: each body "*symbol <name>\nd <text>\n
// @type p 8.0\n", its offset and length counted here.
inline std::string LibraryText(const std::vector<Part>& parts) {
  std::string index, bodies;
  for (const Part& p : parts) {
    const std::string name = p.location.substr(0, p.location.find_first_of(",:"));
    const std::string body = "*symbol " + name + "\nd " + p.description + "\n@type p 8.0\n";
    index += "symloc " + p.location + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) +
             (p.hidden ? " b" : "") + "\n";
    bodies += body;
  }
  return "*version 8.0 0\n@index\n" + index + bodies;
}

// The lines a virtual list box shows, first to last.
inline Names VListLines(HWND dlg, int id) {
  CVListItem list(dlg, id);
  Names out;
  const int n = list.GetTotal();
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    list.GetText(i, text);
    out.push_back(text);
  }
  return out;
}

// Two libraries: 7400 in both (with the alias LS00 in the first), a block
// entry the browser leaves out.
inline const std::vector<std::vector<Part>> kTwoLibraries = {
    {{"7400,LS00", "quad nand"}, {"7402", "quad nor"}, {"HIDDEN1", "block", true}},
    {{"7400", "another quad nand"}, {"R", "resistor"}, {"7404", "hex inverter"}},
};

}  // namespace browser_test_support
