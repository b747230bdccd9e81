// Design files for tests, written from their page blocks.
#include "schematic/objects/tests/support/design_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>


std::string DesignFileText(const std::vector<std::string>& blocks, unsigned long nextId,
                           const std::vector<std::string>& libraries,
                           const std::vector<std::pair<std::string, std::string>>& attributes) {
  std::string text = "*version 8.0 0\nu " + std::to_string(nextId) + "\n";
  if (!libraries.empty()) {
    text += "@libraries\n";
    for (const std::string& entry : libraries) text += entry + "\n";
  }
  text += "@attributes\n";
  for (const auto& [name, value] : attributes) text += "a " + name + "=" + value + "\n";
  text += "@index\n";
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

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

std::string LibraryText(const std::vector<std::pair<std::string, std::string>>& bodies) {
  std::string index = "*version 8.0 0\n@index\n";
  std::string text;
  for (const auto& [name, body] : bodies) {
    index += "symloc " + name + " " + std::to_string(text.size()) + " " + std::to_string(body.size()) + "\n";
    text += body;
  }
  return index + text;
}

std::string PortSymbol(const std::string& name, char erc) {
  return "*symbol " + name + "\nd interface port\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n" +
         "a 0 u 0 0 0 10 hln 100 ERC=" + std::string(1, erc) + "\n@graphics 20 10 0 0 12\n";
}

std::string PortRecord(int id, const char* symbol, int x, int y, const char* label, const char* stimulus) {
  std::string record = "port " + std::to_string(id) + " " + symbol + " " + std::to_string(x) + " " +
                       std::to_string(y) + " h\n";
  if (label) record += std::string("a 0 s 13 0 0 0 hln 100 LABEL=") + label + "\n";
  if (stimulus) record += std::string("a 0 u 13 0 0 0 hln 100 STIMULUS=") + stimulus + "\n";
  return record;
}

std::string PortPage(int number, const std::string& ports) {
  return "*page " + std::to_string(number) + " 0 0 0 iA\n@ports\n" + ports;
}

std::string BlockRecord(int id, int x, int y, const std::string& designator, const std::string& implementation,
                        const std::vector<std::pair<std::string, std::string>>& attributes,
                        const std::vector<std::pair<std::string, char>>& pins) {
  const std::string symbol = "blocksym" + std::to_string(id);
  std::string record = "block " + std::to_string(id) + " " + symbol + " " + std::to_string(x) + " " +
                       std::to_string(y) + " h\n";
  // As a block writes itself: its designator, then the symbol's own
  // REFDES and PART.
  record += "a 0 a 0:13 0 0 0 hln 100 PKGREF=" + designator + "\na 0 ap 9 0 0 0 hln 100 REFDES=" + designator + "\n";
  for (const auto& [name, value] : attributes) record += "a 0 u 13 0 0 0 hln 100 " + name + "=" + value + "\n";
  record += "*symbol " + symbol + "\nd \n@type p\n@attributes\na 0 sp 9 0 0 0 hln 100 REFDES=HB?\n" +
            "a 0 s 0 0 0 0 hln 100 PART=\n";
  if (!implementation.empty()) record += "@views\na 0 u 13 0 0 0 hln 100 DEFAULT=" + implementation + "\n";
  record += "@pins\n";
  int at = 0;
  for (const auto& [pin, erc] : pins) {
    record += "p 2 2 22 hln 100 " + pin + " l 0 " + std::to_string(at += 10) + " h\n";
    if (erc) record += std::string("a 0 u 0 0 0 10 hln 100 ERC=") + erc + "\n";
  }
  record += "@graphics 40 100 0 0 10\nr 0 0 0 40 100\n*end blocksym\n";
  return record;
}

bool WriteDemoDesignWithAnalysis(const std::string& examples, const std::string& dir, const std::string& name,
                                 const std::string& section) {
  for (const char* file : {"local.slb", "local.plb"}) {
    if (!std::filesystem::exists(dir + "/" + file))
      std::filesystem::copy_file(examples + "/" + file, dir + "/" + file);
  }
  std::string text = ReadHostFile(examples + "/demo.sch");
  const size_t start = text.find("@analysis\n");
  const size_t end = text.find("@targets\n");
  if (start == std::string::npos || end == std::string::npos) return false;
  text.replace(start, end - start, "@analysis\n" + section);
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}
