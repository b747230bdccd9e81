// A test design for the hierarchy tree: schematic files described by their
// blocks, written as design files holding their design attributes and
// opened and released through a registry that grants only them, with
// counts of uses and a log of the page checks.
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
  std::string file;  // its implementation file, as the block gives it
  std::string text;  // its implementation text
};

struct FileDef {
  FileDef() = default;
  FileDef(std::string title_, std::vector<Block> blocks_ = {},
          std::map<std::string, std::string> rootAttrs_ = {})
      : title(std::move(title_)), blocks(std::move(blocks_)), rootAttrs(std::move(rootAttrs_)) {}
  std::string title;
  std::vector<Block> blocks;
  std::map<std::string, std::string> rootAttrs;  // names in capitals
  std::vector<std::pair<std::string, int>> ports;  // hierarchical ports: name, type letter
  int openError = 0;
  int checkCode = 0;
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
// "title view mode" for every page check, in order.
std::vector<std::string>& CheckLog();

}  // namespace hier_test
