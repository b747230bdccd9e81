// The list view and the rich edit at the sizes programs give them:
// 100,000 rows of two columns inserted in shuffled order into a sorted
// report list, and a 5 MB text streamed into a word-wrapping rich edit and
// its lines counted (which wraps all of it), and in a 5 MB text of 100,000
// short lines the caret set at line 50,000 and the text scrolled 20 lines
// with the caret's place read after each step (the text editor going to a
// line). Target: each under 1 s; the scrolling under 0.1 s.
// bench-libs: kstv_controls
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/window/window.h"

namespace {

constexpr int kRows = 100000;
constexpr std::size_t kTextBytes = 5u << 20;

HWND g_parent = nullptr;

// The numbers 0..kRows-1 in a fixed shuffled order (a full-period LCG walk).
std::vector<int> Shuffled() {
  std::vector<int> out;
  out.reserve(kRows);
  unsigned x = 12345;
  while (static_cast<int>(out.size()) < kRows) {
    x = x * 1103515245u + 12345u;
    out.push_back(static_cast<int>((x >> 8) % kRows));
  }
  return out;
}

HWND FillList(const std::vector<int>& numbers) {
  HWND lv = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SORTASCENDING | LVS_SINGLESEL,
                           0, 0, 600, 400, g_parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(1)), nullptr, nullptr);
  for (int c = 0; c < 2; ++c) {
    LVCOLUMN col{LVCF_TEXT | LVCF_WIDTH, 0, 200, const_cast<char*>(c ? "Description" : "Number"), 0, c};
    SendMessage(lv, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
  }
  char number[16];
  char text[48];
  for (int n : numbers) {
    std::snprintf(number, sizeof number, "%6d", n);
    std::snprintf(text, sizeof text, "CheckPoint %d", n);
    LVITEM it{LVIF_TEXT | LVIF_PARAM, 0, 0, 0, 0, number, 0, 0, n, 0};
    int at = static_cast<int>(SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
    LVITEM sub{};
    sub.iSubItem = 1;
    sub.pszText = text;
    SendMessage(lv, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
  }
  return lv;
}

void BM_SortedReportList100k(benchmark::State& state) {
  std::vector<int> numbers = Shuffled();
  for (auto _ : state) {
    HWND lv = FillList(numbers);
    benchmark::DoNotOptimize(SendMessage(lv, LVM_GETITEMCOUNT, 0, 0));
    state.PauseTiming();
    DestroyWindow(lv);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SortedReportList100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Paragraphs of words of 1 to 12 letters, about 600 characters each.
std::string Text() {
  std::string s;
  s.reserve(kTextBytes + 1024);
  unsigned x = 99;
  int inParagraph = 0;
  while (s.size() < kTextBytes) {
    x = x * 1103515245u + 12345u;
    int len = 1 + static_cast<int>((x >> 16) % 12);
    for (int i = 0; i < len; ++i) s.push_back(static_cast<char>('a' + (x >> (i % 16)) % 26));
    inParagraph += len + 1;
    if (inParagraph > 600) {
      s += "\r\n";
      inParagraph = 0;
    } else {
      s.push_back(' ');
    }
  }
  s.resize(kTextBytes);
  return s;
}

struct Reader {
  const std::string* text;
  std::size_t pos;
};
DWORD Read(std::uintptr_t cookie, BYTE* buffer, LONG cb, LONG* done) {
  auto* r = reinterpret_cast<Reader*>(cookie);
  std::size_t n = std::min(static_cast<std::size_t>(cb), r->text->size() - r->pos);
  std::memcpy(buffer, r->text->data() + r->pos, n);
  r->pos += n;
  *done = static_cast<LONG>(n);
  return 0;
}

LRESULT StreamInto(HWND re, const std::string& text) {
  SendMessage(re, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(text.size() + 1));
  Reader reader{&text, 0};
  EDITSTREAM es{reinterpret_cast<std::uintptr_t>(&reader), 0, Read};
  SendMessage(re, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
  return SendMessage(re, EM_GETLINECOUNT, 0, 0);
}

HWND MakeRichEdit() {
  return CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 600, 400, g_parent,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(2)), nullptr, nullptr);
}

void BM_RichEditWrap5MB(benchmark::State& state) {
  std::string text = Text();
  LRESULT lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HWND re = MakeRichEdit();
    state.ResumeTiming();
    lines = StreamInto(re, text);
    benchmark::DoNotOptimize(lines);
    state.PauseTiming();
    DestroyWindow(re);
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_RichEditWrap5MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RichEditScrollLongText(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(100000 + i) + " of a text of fifty bytes in each row\r\n";
  HWND re = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL,
                           0, 0, 600, 400, g_parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(3)), nullptr,
                           nullptr);
  SendMessage(re, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
  SendMessage(re, EM_SETTARGETDEVICE, 0, 0);
  SetWindowText(re, text.c_str());
  for (auto _ : state) {
    const LRESULT at = SendMessage(re, EM_LINEINDEX, 50000, 0);
    SendMessage(re, EM_SETSEL, at, at);
    for (int i = 0; i < 20; ++i) {
      SendMessage(re, EM_SCROLL, SB_LINEDOWN, 0);
      POINTL p{};
      SendMessage(re, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
      benchmark::DoNotOptimize(p);
    }
    // Typing one character changes the text, so the next round lays it out anew.
    SendMessage(re, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
  }
  DestroyWindow(re);
}
BENCHMARK(BM_RichEditScrollLongText)->Unit(benchmark::kMillisecond)->Iterations(3);

bool Check() {
  // The list really sorts: its rows come out as 0, 1, 2 ...
  HWND lv = FillList(Shuffled());
  int count = static_cast<int>(SendMessage(lv, LVM_GETITEMCOUNT, 0, 0));
  bool sorted = count == kRows;
  char a[16] = "", b[16] = "";
  for (int i = 0; sorted && i + 1 < count; i += 997) {
    LVITEM x{};
    x.pszText = a;
    x.cchTextMax = sizeof a;
    SendMessage(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&x));
    x.pszText = b;
    SendMessage(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(i + 1), reinterpret_cast<LPARAM>(&x));
    sorted = std::strcmp(a, b) <= 0;
  }
  DestroyWindow(lv);
  if (!sorted) {
    std::fprintf(stderr, "the list holds %d rows, not %d in order\n", count, kRows);
    return false;
  }
  // The rich edit really wraps: more lines than paragraphs.
  std::string text = Text();
  HWND re = MakeRichEdit();
  LRESULT lines = StreamInto(re, text);
  LRESULT length = SendMessage(re, WM_GETTEXTLENGTH, 0, 0);
  DestroyWindow(re);
  std::size_t paragraphs = 1;
  for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++paragraphs;
  if (length != static_cast<LRESULT>(text.size()) || lines <= static_cast<LRESULT>(paragraphs)) {
    std::fprintf(stderr, "the rich edit took %ld bytes in %ld lines (%zu paragraphs)\n", static_cast<long>(length),
                 static_cast<long>(lines), paragraphs);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A private desktop and no screen: the numbers are the controls' alone.
  std::string dir = (std::filesystem::temp_directory_path() / ("kstv-bench-controls-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  setenv("KSTV_DESKTOP", (dir + "/desktop").c_str(), 1);
  setenv("KSTV_WINDIR", dir.c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  if (!InitCommonControls()) return 1;
  g_parent = CreateWindowEx(0, "Static", "bench", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  if (!g_parent || !Check()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DestroyWindow(g_parent);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
