// Test doubles of the output tests: an item that draws what its script
// says into whatever canvas the output pass hands it, and a guard that
// keeps the texts the board reporter sends while it lives, and a scratch
// file for the readers that take a path.
#pragma once

#include <cstddef>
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

// The length of data's bytes up to and with the last line end in their
// first half (0 when there is none): a cut there ends on a whole line.
std::size_t HalfAtLineEnd(const std::uint8_t* data, std::size_t size);
// data's bytes with line inserted before byte at (at most size).
std::string InsertedAt(const std::uint8_t* data, std::size_t size, std::size_t at, const std::string& line);

// The bytes written to a new file of its own under the temporary folder
// (TMPDIR, else /tmp), removed again when it goes. Path empty when the file
// could not be written whole.
class ScratchFile {
 public:
  ScratchFile(const std::uint8_t* data, std::size_t size);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// The checks the table imports share, over a Table with Import(path),
// GetCount and GetAt: the import of data cut after a line in its first half
// gives only entries that find(full, entry) gives back from the whole
// file's table and same(a, b) holds for; with badLine inserted at that cut
// (a record that ends an import) it gives exactly the cut file's entries.
// 0 when that holds.
template <class Table, class Find, class Same>
int CheckImportCut(const std::uint8_t* data, std::size_t size, const Table& full, const std::string& badLine,
                   Find find, Same same) {
  const std::size_t cut = HalfAtLineEnd(data, size);
  ScratchFile half(data, cut);
  Table part;
  if (half.path().empty() || part.Import(half.path().c_str()) != 0 || part.GetCount() > full.GetCount()) return 1;
  for (int i = 0; i < part.GetCount(); ++i) {
    const auto* read = find(full, *part.GetAt(i));
    if (read == nullptr || !same(*read, *part.GetAt(i))) return 1;
  }
  const std::string stopped = InsertedAt(data, size, cut, badLine);
  ScratchFile bad(reinterpret_cast<const std::uint8_t*>(stopped.data()), stopped.size());
  Table before;
  if (bad.path().empty() || before.Import(bad.path().c_str()) != 0 || before.GetCount() != part.GetCount()) return 1;
  for (int i = 0; i < part.GetCount(); ++i)
    if (!same(*before.GetAt(i), *part.GetAt(i))) return 1;
  return 0;
}
