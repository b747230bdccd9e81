// The fuzz entry of the symbol edit mode (see symbol_edit_fuzz.h). With
// KSTV_LIBFUZZER it is libFuzzer's entry: build/bin/schematic_symbol_edit_fuzz
// schematic/symedit/tests/symbol_edit_corpus.
//
// Each step takes five bytes: an operation byte, then the point's x and y
// as little-endian 16-bit values times 3 (so coordinates run past 0x7fff
// both ways). The low four bits of the operation pick an event of the
// edit window (0 2 3 4 8 9 10 11 12, an unknown one), a key (Esc, F2,
// F4, F6, another letter), a repaint, a tool start, an event without a
// point or a new press point; the high four bits choose among the keys and
// tools. The settings a key or a snap reads are put back after each input.
#include "schematic/symedit/tests/symbol_edit_fuzz.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>

#include "platform/window/window.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/tests/symbol_test_window.h"

namespace {
namespace symbol_edit_fuzz {

// The settings an input may change, put back as they were.
class SavedSettings {
 public:
  SavedSettings()
      : m_bools{&g_symStayOnGrid, &g_symTextStayOnGrid, &g_symSnapToGrid, &g_gridOn, &g_symAutoPan, &g_symAutoRpt} {
    for (std::size_t i = 0; i < std::size(m_bools); ++i) {
      m_boolValues[i] = m_bools[i]->m_value;
      m_boolChanged[i] = m_bools[i]->m_changed;
    }
  }
  ~SavedSettings() {
    for (std::size_t i = 0; i < std::size(m_bools); ++i) {
      m_bools[i]->m_value = m_boolValues[i];
      m_bools[i]->m_changed = m_boolChanged[i];
    }
  }

 private:
  CBoolSetting* m_bools[6];
  int m_boolValues[6] = {};
  int m_boolChanged[6] = {};
};

int Coordinate(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8)) * 3;
}

}  // namespace symbol_edit_fuzz
}  // namespace

int SymbolEditFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const std::set<int> modes = symbol_test_window::TableModes();
  symbol_edit_fuzz::SavedSettings saved;
  CViewRecordingDevice device;
  COutputDevice* before = SetCurrentOutputDevice(&device);
  {
    symbol_test_window::Window window;
    CSymEditMode mode(&window);
    CSymEditContext* context = mode.GetSymContext();
    window.document.context = context;
    context->symbol = new CSymbol("S");
    context->ownsSymbol = true;
    symbol_test_window::AddSampleItems(context->symbol);
    const int events[] = {0, 2, 3, 4, 8, 9, 10, 11, 12, 99};
    // Esc, F2, F4, F6 and a letter without a meaning here.
    const int keys[] = {static_cast<int>(VK_ESCAPE), static_cast<int>(VK_F1) + 1, static_cast<int>(VK_F1) + 3,
                        static_cast<int>(VK_F1) + 5, 'A'};
    for (std::size_t at = 0; at + 5 <= size && at < 5 * 4000; at += 5) {
      const unsigned op = data[at] & 15, choice = data[at] >> 4;
      const CSchPoint point(symbol_edit_fuzz::Coordinate(data + at + 1), symbol_edit_fuzz::Coordinate(data + at + 3));
      if (op < std::size(events)) {
        mode.HandleEvent(events[op], &point);
      } else if (op == 10) {
        mode.OnKey(keys[choice % std::size(keys)]);
      } else if (op == 11) {
        mode.Paint(nullptr);
      } else if (op == 12) {
        // A command starts its tool only from the idle mode, as the
        // command bracket ends the running tool first.
        if (context->mode == 1)
          symbol_test_window::StartTool(context, &window,
                                        symbol_test_window::kToolStarts[choice % std::size(symbol_test_window::kToolStarts)],
                                        point);
      } else if (op == 13) {
        mode.HandleEvent(events[choice % std::size(events)], nullptr);
      } else {
        context->cursor = point;
      }
      if (!modes.count(context->mode)) std::abort();
    }
    mode.Paint(nullptr);
  }
  SetCurrentOutputDevice(before);
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SymbolEditFuzzOne(data, size);
  return 0;
}
#endif
