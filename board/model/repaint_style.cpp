// The repaint style's names and its "repaintStyle" line.
#include "board/model/repaint_style.h"

#include <strings.h>

#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/layer_messages.h"
#include "common/managedfile.h"

namespace {

// The words of a line separated by blanks and tabs.
std::vector<std::string> WordsOf(const char* line) {
  std::vector<std::string> words;
  const char* at = line;
  while (*at != '\0') {
    while (*at == ' ' || *at == '\t') ++at;
    // A line end stops the whole scan, so a trailing newline neither joins the last word nor adds
    // an empty one.
    if (*at == '\0' || *at == '\r' || *at == '\n') break;
    const char* start = at;
    while (*at != '\0' && *at != ' ' && *at != '\t' && *at != '\r' && *at != '\n') ++at;
    words.emplace_back(start, static_cast<std::size_t>(at - start));
  }
  return words;
}

}  // namespace

const char* PCBRepaintStyle::PassesName(int passes) {
  switch (passes) {
    case PCB_PASSES_ONE_PASS: return "onePass";
    case PCB_PASSES_FORMAL: return "formal";
    default: return "invalid";
  }
}

const char* PCBRepaintStyle::StyleName(int style) {
  switch (style) {
    case PCB_STYLE_FILL: return "fill";
    case PCB_STYLE_OUTLINE: return "outline";
    default: return "invalid";
  }
}

// An unknown name and null both give PCB_PASSES_INVALID. PassesName writes that value as
// "invalid", which reads back as 0, so an invalid setting survives a write and a read.
int PCBRepaintStyle::PassesByName(const char* name) {
  if (name == nullptr) return 0;
  if (strcasecmp(name, "onePass") == 0) return PCB_PASSES_ONE_PASS;
  if (strcasecmp(name, "formal") == 0) return PCB_PASSES_FORMAL;
  return 0;
}

int PCBRepaintStyle::StyleByName(const char* name) {
  if (name == nullptr) return 0;
  if (strcasecmp(name, "fill") == 0) return PCB_STYLE_FILL;
  if (strcasecmp(name, "outline") == 0) return PCB_STYLE_OUTLINE;
  return 0;
}

UINT PCBRepaintStyle::PassesTextId(int passes) {
  switch (passes) {
    case PCB_PASSES_ONE_PASS: return BOARD_TEXT_ONE_PASS;
    case PCB_PASSES_FORMAL: return BOARD_TEXT_FORMAL;
    default: return BOARD_TEXT_INVALID;
  }
}

UINT PCBRepaintStyle::StyleTextId(int style) {
  switch (style) {
    case PCB_STYLE_FILL: return BOARD_TEXT_FILL;
    case PCB_STYLE_OUTLINE: return BOARD_TEXT_OUTLINE;
    default: return BOARD_TEXT_INVALID;
  }
}

int PCBRepaintStyle::WriteLine(CManagedFile* file) const {
  if (file == nullptr) return 1;
  // The style goes before the passes, the order Read expects. A default-constructed object writes
  // "repaintStyle c fill onePass".
  return file->Printf("%s %s %s %s\n", "repaintStyle", currentLayerLast ? "c" : "-", StyleName(style),
                      PassesName(passes));
}

int PCBRepaintStyle::Read(const char* line) {
  passes = PCB_PASSES_ONE_PASS;
  style = PCB_STYLE_FILL;
  // The flag starts cleared here, unlike the member's default of 1, so "-" or a missing word
  // leaves it off.
  currentLayerLast = 0;
  const std::vector<std::string> words = WordsOf(line != nullptr ? line : "");
  // words[0] is the keyword, which is not compared here; the settings start at index 1.
  if (words.size() >= 2 && words[1].find('c') != std::string::npos) currentLayerLast = 1;
  // A keyword neither enumeration knows reads as invalid (0), as a bad
  // keyword does in every record of the board file.
  if (words.size() >= 3) style = StyleByName(words[2].c_str());
  if (words.size() >= 4) passes = PassesByName(words[3].c_str());
  // The count is checked after the words present have been applied. "repaintStyle c outline"
  // therefore sets the flag and the outline style, keeps one pass, and still answers with the
  // syntax error. Words past the fourth are ignored.
  if (words.size() < 4) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_REPAINT_STYLE_SYNTAX, line != nullptr ? line : "");
    return BOARD_MSG_REPAINT_STYLE_SYNTAX;
  }
  return 0;
}
