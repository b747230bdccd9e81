// Test doubles of the output tests: an item that draws what its script
// says into whatever canvas the output pass hands it, and a guard that
// keeps the texts the board reporter sends while it lives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/model/pcb_item.h"
#include "common/mvrecord.h"

class PCBCanvas;

using OutputScript = std::function<void(PCBCanvas*)>;

class ScriptItem : public PCBItem {
 public:
  explicit ScriptItem(OutputScript script, int passes = 1) : m_script(std::move(script)), m_passes(passes) {}
  // Runs the script (when a filter is given, only if the item passes it).
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  // The answer the item was made with, whatever the filter.
  int PassesFilter(const PCBPickFilter* filter) override;
  // The edit level and flag word an output pass reads (IsFlagged).
  std::int32_t GetEditLevel() override { return level; }
  std::uint32_t* GetFlagWord() override { return &flags; }
  std::int32_t level = 0;
  std::uint32_t flags = 0;

 private:
  OutputScript m_script;
  int m_passes;
};

class KeptTexts : public CMessageViewerClient {
 public:
  KeptTexts();
  ~KeptTexts() override;
  KeptTexts(const KeptTexts&) = delete;
  KeptTexts& operator=(const KeptTexts&) = delete;
  int SendRecord(const char* record) override;
  // The TXT field of each record sent, in order.
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_previous;
};
