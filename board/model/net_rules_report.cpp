// The autorouter rules report: the rule set as the autorouter is told it,
// in sections by rule kind, then the net classes.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"

namespace {

// A section's texts: sorted with case ignored, each once.
void AddOnce(std::vector<std::string>* bucket, const std::string& text) {
  // The first spelling met is the one kept, so the order of the rules decides which of two texts
  // differing only in case is shown.
  for (const std::string& held : *bucket)
    if (strcasecmp(held.c_str(), text.c_str()) == 0) return;
  bucket->push_back(text);
}

void AppendSection(std::vector<std::string>* lines, const char* heading, std::vector<std::string>* bucket,
                   const std::vector<std::string>& before = {}) {
  // No two texts in a bucket are equal with case ignored, so the order is fully determined
  // although std::sort is not stable.
  std::sort(bucket->begin(), bucket->end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  lines->push_back(heading);
  lines->insert(lines->end(), before.begin(), before.end());
  lines->insert(lines->end(), bucket->begin(), bucket->end());
  // The lines of before do not count here: a general section holding only the defaults gets no
  // blank line after it.
  if (!bucket->empty()) lines->push_back("\n");
}

// format filled with value and, where it has a %s, text.
std::string Printed(const char* format, double value, const char* text) {
  // A null must not reach a %s. A format without one simply ignores the extra argument.
  const char* second = text != nullptr ? text : "";
  // The first call only measures, and its count leaves out the terminator. The width line with 0.2
  // is 31 characters, so the second call is given 32 and puts its terminator where the string
  // keeps its own.
  const int size = std::snprintf(nullptr, 0, format, value, second);
  std::string out(static_cast<std::size_t>(size), '\0');
  std::snprintf(out.data(), out.size() + 1, format, value, second);
  return out;
}

}  // namespace

int PCBNetRules::BuildRulesReport(std::vector<std::string>* lines, PCBItemContext* ctx) {
  if (lines == nullptr) return 0;
  // The report changes the rule set it describes. The order matters: the attributes are read from
  // the exported nets, so the export lists are refreshed before, and the stale rules go last,
  // judged against those same nets with the newly loaded rules included.
  DropInvalidRules();
  CollectExportItems();
  LoadNetRulesFromAttributes(ctx);
  DropStaleRules();
  enum { kDoFile, kGeneral, kControl, kNet, kClass, kClassClass, kBuckets };
  std::vector<std::string> buckets[kBuckets];
  for (const auto& rule : m_rules) {
    int bucket = -1;
    switch (rule->kind) {
      case PCB_RULE_DOFILESTART:
      case PCB_RULE_DOFILEMID:
      case PCB_RULE_DOFILEEND: bucket = kDoFile; break;
      case PCB_RULE_GENERAL: bucket = kGeneral; break;
      case PCB_RULE_CONTROL:
      case PCB_RULE_QDTLAYER: bucket = kControl; break;
      case PCB_RULE_NET: bucket = kNet; break;
      case PCB_RULE_CLASS: bucket = kClass; break;
      case PCB_RULE_CLASSCLASS: bucket = kClassClass; break;
      default: break;
    }
    // A rule of any other kind has no section and is left out.
    if (bucket < 0) continue;
    std::string text = rule->Statement(0);
    // Two parameters get a wording of their own when their statement is empty; any other rule
    // without a statement is skipped. A grid via rule of 0.5 for VIA1 reads "(grid via 0.500000
    // VIA1)".
    if (!text.empty()) {
      text += "\n";
    } else if (rule->ParamId() == PCB_RULE_BB_VIA_PADSTACK) {
      text = "(use " + rule->padstack + " for blind and buried vias)\n";
    } else if (rule->ParamId() == PCB_RULE_GRID_VIA) {
      text = Printed("(grid via %.6f %s)\n", rule->value, rule->padstack.c_str());
    } else {
      continue;
    }
    AddOnce(&buckets[bucket], text);
  }
  const char* via = GetViaPadstack();
  // Handed over apart from the bucket, so these four keep this order ahead of the sorted rules.
  // Without a default via the last one reads "(default trace via )".
  const std::vector<std::string> defaults = {
      Printed("(default trace width %.6f)\n", defaultWidth, nullptr),
      Printed("(default trace clearance %.6f)\n", defaultClearance, nullptr),
      Printed("(default pin/via clearance %.6f)\n", viaClearance, nullptr),
      std::string("(default trace via ") + (via != nullptr ? via : "") + ")\n"};
  // Every heading is written even when its section has no rules.
  AppendSection(lines, "[DO file comands]\n", &buckets[kDoFile]);
  AppendSection(lines, "[General routing rules]\n", &buckets[kGeneral], defaults);
  AppendSection(lines, "[Control and layer rules]\n", &buckets[kControl]);
  AppendSection(lines, "[Net rules]\n", &buckets[kNet]);
  AppendSection(lines, "[Class rules]\n", &buckets[kClass]);
  AppendSection(lines, "[Class-class rules]\n", &buckets[kClassClass]);
  lines->push_back("\n");
  lines->push_back("[Net class definitions]\n");
  // The classes gather their lines into a list of their own, which each
  // class sorts its nets into; the report's lines before stay in place.
  std::vector<std::string> definitions;
  for (const auto& netClass : m_classes) netClass->AddReportLines(&definitions);
  lines->insert(lines->end(), definitions.begin(), definitions.end());
  return 0;
}
