// The fuzz entry of the plot engine's text readers.
#include "plot/tests/input_fuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plot/commands/command_file.h"
#include "plot/model/color_names.h"
#include "plot/model/color_setting.h"
#include "plot/model/label_text.h"
#include "plot/model/sim_messages.h"
#include "plot/model/digital_definition.h"
#include "plot/model/digital_trace.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_clipboard.h"
#include "plot/texts/plot_texts.h"

namespace {

// A host that answers every box with OK and forgets it, and a file the
// command-file readers read.
struct FuzzWorld {
  plottest::TestPlotHost host;
  std::string file;
  FuzzWorld() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-plot-fuzz-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    file = pattern;
  }
  ~FuzzWorld() { unlink(file.c_str()); }
  bool Write(const std::string& text) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
  }
};

FuzzWorld& World() {
  static FuzzWorld world;
  return world;
}

void CommandFileInput(const std::string& text) {
  if (!World().Write(text)) return;
  RunCommandFile(World().file.c_str(), kViewerMenuTable);
  g_playback = PlaybackState{};
}

void DialogWordsInput(const std::string& text) {
  if (!World().Write(text)) return;
  CommandFile file(World().file.c_str());
  g_playback.active = g_playback.running = &file;
  char line[kCommandLineRoom];
  for (int i = 0; i < 64 && g_playback.active; ++i) {
    // The user gives up on the first out-of-sync line it is asked about.
    World().host.answers = {2};
    file.OutOfSync(line, sizeof line);
  }
  g_playback = PlaybackState{};
}

void ColourInput(const std::string& text) {
  ColorTable table(8);
  CColorSetting key("fuzz", "BLACK", &table, "FUZZ", 0);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    int slot = table.Add(piece.c_str());
    table.Change(&slot, piece.c_str(), static_cast<PlotRgb>(piece.size() * 0x10101u));
    key.ParseValue(piece.c_str());
    key.SetFromName(piece.c_str());
    table.Release(slot);
    start = end + 1;
  }
}

void RangeInput(const std::string& text) {
  double low = 0, high = 0;
  char unit = ' ';
  ParseRangePair(text.c_str(), &low, &high, &unit);
  std::string copy = text;
  char* fields[8];
  SplitFields(",;", copy.data(), fields, 8);
  copy = text;
  TrimNumberZeros(copy.data());
  MessageBufferPrintf("%s", text.c_str());
  MessageBufferPrintf("%s\n", text.c_str());
  MessageBufferShow();
}

// A label block read, written again and read back.
void LabelTextInput(const std::string& text) {
  LabelItem item;
  if (!LabelFromText(text.c_str(), &item)) return;
  std::string again;
  LabelToText(item, &again);
  LabelFromText(again.c_str(), &item);
}

// A display text as Paste scans it, and each label found written again
// and read back.
void PasteTextInput(const std::string& text) {
  std::vector<LabelItem> labels;
  std::vector<std::string> traces;
  ClipboardPasteScan(text.c_str(), &labels, &traces);
  for (const LabelItem& item : labels) {
    std::string again;
    LabelToText(item, &again);
    LabelItem back;
    LabelFromText(again.c_str(), &back);
  }
}

// The text as simulation messages: twice in a transient section (the
// second may continue the first) and once in an AC section; the list is
// loaded, copied, sorted by a key the text chooses, and its nodes added.
void MessageInput(const std::string& text, int key) {
  auto& sections = World().host.messageSections;
  sections.assign(2, {});
  sections[0].info.xLast = 1e-5;
  sections[0].info.sweepName = "Time";
  sections[0].spans = {{text, text}};
  sections[1].info = {10, 1e5, 1, 1, "Frequency"};
  sections[1].spans = {{text}};
  World().host.knownNodes = {"A@1", "B@2"};
  SimMessageList* list = SimMessageListNew();
  SimMessageListLoad(list, 0);
  SimMessageList* copy = SimMessageListCopy(list);
  SimMessageListSetPrimaryKey(copy, key);
  for (const SimMessage* m = copy ? copy->head : nullptr; m; m = m->next) SimMessageAddTraces(copy, m, 0);
  SimMessageListFree(copy);
  SimMessageListFree(list);
  sections.clear();
  World().host.knownNodes.clear();
  World().host.tracesAdded.clear();
}

// Digital trace definitions over a fixed signal table of two sections: A
// and CLK in both, B, C and D0..D7 in the first.
void DefinitionInput(const std::string& text) {
  plottest::TestPlotHost& host = World().host;
  host.sections.assign(2, plottest::TestPlotHost::Section{false, 0, 1});
  host.dataFileSections = {{1, 2}};
  host.rangeEnd = 1;
  host.signals.clear();
  for (int s = 0; s < 2; ++s) {
    host.signals.push_back({"A", s, {{0.0, 1}, {0.5, 0}, {1.0, 0}}});
    host.signals.push_back({"CLK", s, {{0.0, 0}, {0.25, 1}, {0.5, 0}, {0.75, 3}, {1.0, 5}}});
  }
  for (const char* name : {"B", "C", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"})
    host.signals.push_back({name, 0, {{0.0, 2}, {0.3, 1}, {1.0, 1}}});
  std::vector<DigitalTrace*> traces;
  int count = 0;
  DefineDigitalTraceList(text.c_str(), &count, &traces);
  for (DigitalTrace*& t : traces) DigitalTraceDelete(&t);
  host.sections.clear();
  host.signals.clear();
}

}  // namespace

int PlotInputsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Text up to its first NUL, as the readers see text.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string line = text.substr(0, text.find('\0'));
  if ((data[0] & 0xF0) == 0xD0) {  // digital trace definitions
    DefinitionInput(line);
    World().host.boxes.clear();
    return 0;
  }
  if (data[0] >= 0xA0 && data[0] < 0xC0) {  // label blocks of the clipboard
    LabelTextInput(line);
    return 0;
  }
  if ((data[0] & 0xF0) == 0xC0) {  // display texts of the clipboard, as Paste scans them
    PasteTextInput(line);
    return 0;
  }
  if (data[0] >= 0x80 && data[0] < 0xA0) {  // simulation messages, NULs kept
    MessageInput(text, data[0] % 4 + 1);
    World().host.boxes.clear();
    return 0;
  }
  switch (data[0] % 4) {
    case 0: CommandFileInput(text); break;
    case 1: ColourInput(line); break;
    case 2: RangeInput(line); break;
    default: DialogWordsInput(text); break;
  }
  World().host.boxes.clear();
  World().host.answers.clear();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return PlotInputsFuzzOne(data, size);
}
#endif
