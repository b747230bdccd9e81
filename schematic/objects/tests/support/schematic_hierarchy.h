// A test design for the hierarchy: schematic files described by their
// hierarchical blocks and interface ports, written as real design files
// (one page holding them, the port symbols in a library beside the file)
// and opened and released through a registry that grants only them, with
// counts and a log of the files it granted.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class CSchematic;

namespace hier_test {

// Open error of a file the test design does not hold.
constexpr int kMissingFile = 2870;

struct Block {
  std::string name;  // the block's reference designator
  std::string file;  // its DEFAULT implementation, as the block gives it ("": none)
  std::vector<std::pair<std::string, std::string>> attrs = {};  // further attributes of the block
  std::vector<std::pair<std::string, char>> pins = {};          // its symbol's pins: name, ERC letter
};

struct FileDef {
  FileDef() = default;
  FileDef(std::string title_, std::vector<Block> blocks_ = {},
          std::map<std::string, std::string> rootAttrs_ = {})
      : title(std::move(title_)), blocks(std::move(blocks_)), rootAttrs(std::move(rootAttrs_)) {}
  std::string title;
  std::vector<Block> blocks;
  std::map<std::string, std::string> rootAttrs;  // names in capitals
  // Interface ports on the page: label and ERC letter (i, o, b or h).
  std::vector<std::pair<std::string, int>> ports;
  int openError = 0;
};

// Forgets every file and every open schematic; the program's registry is
// the base one again.
void Reset();
// Writes the design file at path (a Windows-form path) and makes its
// registry the program's one.
void Define(const std::string& path, const FileDef& def);
// Opens the file as a top-level schematic with one use (the caller's).
CSchematic* OpenTop(const std::string& path);
// Use count of the open schematic of the file; 0 when it is not open.
int Uses(const std::string& path);
// Number of schematics opened since Reset.
int OpenCount();
// The base names of the files granted since Reset, in order.
std::vector<std::string>& OpenLog();

}  // namespace hier_test
