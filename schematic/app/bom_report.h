// The bill of materials report of the application shell: reads the layout
// netlist into entries, merges them into items and prints their lines.
#pragma once

class CBomReport {
 public:
  // The column heading printed before an attribute's value.
  const char* MapHeading(const char* name);
};
