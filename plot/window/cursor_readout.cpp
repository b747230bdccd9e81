// The entries of the cursor read-out.
#include "plot/window/cursor_readout.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

CursorReadoutWindow* g_cursorReadout = nullptr;

namespace {

constexpr std::size_t kNumberTextRoom = 29;
constexpr std::size_t kValueTextRoom = 32;
constexpr int kNameRoom = 3;

std::string Cut(const char* text, std::size_t room) {
  std::string s = text ? text : "";
  if (s.size() > room) s.resize(room);
  return s;
}

}  // namespace

bool CursorReadoutWindow::AddEntry(int kind, const char* prefix, PlotWindow* owner) {
  auto entry = std::make_unique<CursorReadoutEntry>();
  const char* p = prefix ? prefix : "";
  for (int k = 0; k < 2; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "%s%d ", p, k + 1);
    std::snprintf(entry->name[k], sizeof entry->name[k], "%.*s", kNameRoom, name);
  }
  std::snprintf(entry->name[2], sizeof entry->name[2], "dif");
  for (int& mode : entry->lineMode) mode = kind;
  entry->owner = owner;
  entries.push_back(std::move(entry));
  ++entryCount;
  return true;
}

void CursorReadoutWindow::RemoveEntry(PlotWindow* owner) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->owner == owner; });
  if (it == entries.end()) return;
  if (currentEntry == it->get()) currentEntry = nullptr;
  entries.erase(it);
}

CursorReadoutEntry* CursorReadoutWindow::SelectEntry(PlotWindow* owner) {
  currentEntry = nullptr;
  for (auto& e : entries)
    if (e->owner == owner) currentEntry = e.get();
  return currentEntry;
}

void CursorReadoutWindow::SetLineModes(int mode1, int mode2, int differenceValid) {
  if (!currentEntry) return;
  currentEntry->lineMode[0] = mode1;
  currentEntry->lineMode[1] = mode2;
  currentEntry->differenceValid = differenceValid;
  currentEntry->lineMode[2] = differenceValid ? mode1 : (mode1 == 1 || mode2 == 1 ? 1 : 0);
}

void CursorReadoutWindow::SetTexts(int line, const char* x, const char* y, const char* value) {
  assert(line >= 0 && line <= 2);
  if (!currentEntry) return;
  currentEntry->xText[line] = Cut(x, kNumberTextRoom);
  currentEntry->yText[line] = Cut(y, kNumberTextRoom);
  currentEntry->valueText[line] = Cut(value, kValueTextRoom);
  const int length = static_cast<int>(currentEntry->valueText[line].size());
  valueColumnWidth = std::max(valueColumnWidth, std::min(static_cast<int>(kValueTextRoom), length));
}

void CursorReadoutWindow::GetTexts(int line, std::string* x, std::string* y, std::string* value) const {
  assert(line >= 0 && line <= 2);
  if (!currentEntry) return;
  *x = currentEntry->xText[line];
  *y = currentEntry->yText[line];
  *value = currentEntry->valueText[line];
}
