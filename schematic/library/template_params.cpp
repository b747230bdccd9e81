// The subcircuit's definition line read into the TEMPLATE attribute and the
// hidden attributes of the symbol made for it. It runs once per symbol the
// symbol wizard makes; nothing of it runs while netlisting.
#include "schematic/library/template_params.h"

#include <strings.h>

#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/ptrlist.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"

namespace {

std::vector<std::string> DefinitionWords(const char* line) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = line;; ++p) {
    const char c = *p;
    if (c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c == '\0') break;
    } else {
      word += c;
    }
  }
  return words;
}

// The definition whose second word is the model's name (any case); null
// when none is.
const char* FindDefinition(CPtrDList* definitions, const char* modelName) {
  for (CPtrDListNode* n = definitions->GetHead(); n; n = n->next) {
    const char* text = static_cast<const char*>(n->data);
    if (!text) continue;
    const std::vector<std::string> words = DefinitionWords(text);
    if (words.size() >= 2 && strcasecmp(words[1].c_str(), modelName) == 0) return text;
  }
  return nullptr;
}

bool IsWord(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

bool BeginsWith(const std::string& word, const char* keyword) {
  const std::size_t n = std::char_traits<char>::length(keyword);
  return word.size() >= n && strncasecmp(word.c_str(), keyword, n) == 0;
}

// name and value of a word name=value, both non-empty.
bool SplitAssignment(const std::string& word, std::string* name, std::string* value) {
  const std::size_t eq = word.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == word.size()) return false;
  *name = word.substr(0, eq);
  *value = word.substr(eq + 1);
  return true;
}

// A hidden attribute in the display class of display element 0, added after
// the symbol's own: one of the same name the wizard set (MODEL, PART) stays
// first and keeps the value a placed part netlists.
void AddHiddenAttribute(CSymbol* symbol, const std::string& name, const std::string& value) {
  auto* attr = new CAttribute(name.c_str(), value.c_str());
  attr->SetElementPair(0, attr->GetLastElement());
  attr->GetAttrRef().SetDefaults(&GetDisplayMap().GetItem(0).m_attrs);
  symbol->GetAttributes()->AddTail(attr);
}

void ReportBarInWord(const std::string& word) {
  char text[256];
  AppLoadText(kParamWordWithBar, text, sizeof text);
  const std::string message = std::string(text) + word;
  SchDiagReporter().Report(kParamWordWithBar, message.c_str(), nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
}

// The words after "PARAMS:": one conditional term and one attribute per
// parameter, up to "TEXT:".
void TakeParameters(CSymbol* symbol, const std::vector<std::string>& words, std::size_t from,
                    std::string* text) {
  *text += " PARAMS:";
  for (std::size_t i = from; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.find('|') != std::string::npos) {
      ReportBarInWord(word);
      continue;
    }
    if (IsWord(word, "text:")) return;
    std::string name, value;
    if (!SplitAssignment(word, &name, &value)) continue;
    *text += " ?" + name + "|" + name + "=@" + name + "||" + name + "=" + value + "|";
    AddHiddenAttribute(symbol, name, value);
  }
}

// The optional pins and the parameters of one definition line.
void TakeDefinition(CSymbol* symbol, const std::vector<std::string>& words, std::string* text) {
  bool optional = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (BeginsWith(word, "params:")) {
      if (word.size() == 7) {
        TakeParameters(symbol, words, i + 1, text);
        return;
      }
      // A word that only begins like the keyword: the walk goes on as from
      // the start, outside the optional pins.
      optional = false;
      continue;
    }
    // Text parameters are none of the symbol's business.
    if (IsWord(word, "text:")) return;
    if (IsWord(word, "optional:")) {
      optional = true;
      continue;
    }
    std::string name, value;
    if (optional && SplitAssignment(word, &name, &value)) symbol->SetIpinAttribute(name.c_str(), value.c_str(), false);
  }
}

}  // namespace

void ExtendTemplateWithParams(CSymbol* symbol, const char* modelName, CPtrDList* modelDefinitions) {
  if (!symbol || !modelDefinitions) return;
  CAttribute* templateAttr = symbol->FindAttributeOfKind(CAttribute::WK_TEMPLATE);
  if (!templateAttr || !templateAttr->GetValue()) return;
  std::string text = templateAttr->GetValue();
  std::size_t marker = text.find("@MODEL");
  if (marker == std::string::npos) marker = text.find("@model");
  if (marker == std::string::npos) return;
  text.erase(marker);
  text += "@MODEL";

  if (const char* line = modelName ? FindDefinition(modelDefinitions, modelName) : nullptr)
    TakeDefinition(symbol, DefinitionWords(line), &text);
  templateAttr->SetValue(text.c_str());
}
