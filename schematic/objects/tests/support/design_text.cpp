// Design files for tests, written from their page blocks.
#include "schematic/objects/tests/support/design_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::string DesignFileText(const std::vector<std::string>& blocks, unsigned long nextId,
                           const std::vector<std::string>& libraries) {
  std::string text = "*version 8.0 0\nu " + std::to_string(nextId) + "\n";
  if (!libraries.empty()) {
    text += "@libraries\n";
    for (const std::string& entry : libraries) text += entry + "\n";
  }
  text += "@attributes\n@index\n";
  long offset = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    text += "pageloc " + std::to_string(i + 1) + " " + std::to_string(offset) + " " +
            std::to_string(blocks[i].size()) + " P" + std::to_string(i + 1) + "\n";
    offset += static_cast<long>(blocks[i].size());
  }
  text += "@status\n";
  for (const std::string& block : blocks) text += block;
  return text;
}

std::string WirePageBlock(int number, const std::vector<std::pair<unsigned long, unsigned long>>& wires) {
  std::string block = "*page " + std::to_string(number) + " 0 0 0 iA\n@conn\n";
  int y = 0;
  for (const auto& [wire, segment] : wires) {
    block += "w " + std::to_string(wire) + "\ns 0 " + std::to_string(y) + " 10 " + std::to_string(y) + " " +
             std::to_string(segment) + "\n";
    y += 10;
  }
  return block;
}

std::vector<std::pair<long, long>> BlockPlaces(const std::string& schhdrOutput) {
  long header = 0;
  std::vector<std::pair<long, long>> blocks;
  std::size_t at = 0;
  while (at < schhdrOutput.size()) {
    std::size_t end = schhdrOutput.find('\n', at);
    if (end == std::string::npos) end = schhdrOutput.size();
    const std::string line = schhdrOutput.substr(at, end - at);
    at = end + 1;
    long number = 0, offset = 0, length = 0;
    if (std::sscanf(line.c_str(), "header %ld", &header) == 1) continue;
    if (std::sscanf(line.c_str(), "page %ld %ld %ld", &number, &offset, &length) == 3)
      blocks.emplace_back(header + offset, length);
  }
  return blocks;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
