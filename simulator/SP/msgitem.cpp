// MSGWIN: message items of the diagnostics being reported. Items are kept as
// plain records here (not in the circuit's string pool), because the list of
// sent items outlives the circuit that produced them.
#include "simulator/SP/msgitem.h"

#include "simulator/SP/main.h"

namespace {

constexpr size_t kItemTextMax = 511;   // an item's text, as the string pool cuts it
constexpr size_t kTextBufferMax = 1023; // the texts gathered for one item

struct MsgItemState {
  bool enabled = false;
  std::vector<MsgItemRecord> pending;  // not yet sent, oldest first
  bool haveCurrent = false;            // the last pending item is being filled
  bool hasPendingSymbol = false;
  std::string pendingSymbol;
  uint32_t pendingFlags = 0;
  std::string textBuffer;              // texts posted to the current item
  std::vector<MsgItemRecord> sent;
};
MsgItemState g_msg;

std::string Cut(const char* text, size_t max) {
  std::string s = text ? text : "";
  if (s.size() > max) s.resize(max);
  return s;
}

// The rules every post follows; null when the post is to be ignored.
MsgItemRecord* Post() {
  if (IsLibIndexRun() || !g_msg.enabled) return nullptr;
  if (!g_msg.haveCurrent) {
    g_msg.pending.emplace_back();
    g_msg.haveCurrent = true;
    g_msg.textBuffer.clear();
  }
  return &g_msg.pending.back();
}

void TextPost(const char* text) {
  MsgItemRecord* item = Post();
  if (!item) return;
  item->flags |= g_msg.pendingFlags;
  if (g_msg.hasPendingSymbol) {
    item->name = g_msg.pendingSymbol;
    g_msg.hasPendingSymbol = false;
    g_msg.pendingSymbol.clear();
  }
  if (text) {
    item->text = Cut(text, kItemTextMax);
    g_msg.textBuffer += text;
    if (g_msg.textBuffer.size() > kTextBufferMax) g_msg.textBuffer.resize(kTextBufferMax);
  }
}

}  // namespace

void SendMessageHelpID(const char* file, int line, int32_t helpId) {
  MsgItemRecord* item = Post();
  if (!item) return;
  item->helpId = helpId < 0 ? -helpId : 0;
  item->module = file ? file : "";
  item->line = line;
}

void MsgItemAddFlags(const char*, int, uint32_t bits) { g_msg.pendingFlags |= bits; }

void MsgItemText(const char*, int, const char* text) { TextPost(text); }

void MsgItemReadinError(const char*, int, const char* text) { TextPost(text); }

void MsgItemEnd(const char*, int) {
  MsgItemRecord* item = Post();
  if (!item) return;
  if (!g_msg.textBuffer.empty()) item->text = Cut(g_msg.textBuffer.c_str(), kItemTextMax);
  MsgItemsSend();
}

void MsgItemNodeName(const char*, int, const char* name, int /*number*/, char /*kind*/) {
  if (MsgItemRecord* item = Post()) item->name = name ? name : "";
}

void MsgItemSetDevice(const char*, int, const char* name) {
  if (MsgItemRecord* item = Post()) item->name = name ? name : "";
}

void MsgItemSetInfo(const char*, int, const char* text) {
  if (MsgItemRecord* item = Post()) item->info = text ? text : "";
}

void MsgItemLocate(const char*, int, int /*number*/, const char* name) {
  if (MsgItemRecord* item = Post()) item->name = name ? name : "";
}

void MsgItemSetSymbol(const char*, int, const char* symbolName) {
  if (IsLibIndexRun() || !g_msg.enabled) return;
  g_msg.hasPendingSymbol = symbolName != nullptr;
  g_msg.pendingSymbol = symbolName ? symbolName : "";
}

void MsgItemsEnable(const char*, int) {
  if (!IsLibIndexRun()) g_msg.enabled = true;
}

void MsgItemsDisable(const char*, int) {
  if (!IsLibIndexRun()) g_msg.enabled = false;
}

bool MsgItemPending() { return !g_msg.pending.empty(); }

void MsgItemsSend() {
  // The message viewer link comes with the shell; until then the items are
  // kept in the order they were made.
  for (MsgItemRecord& item : g_msg.pending) g_msg.sent.push_back(std::move(item));
  g_msg.pending.clear();
  g_msg.haveCurrent = false;
  g_msg.textBuffer.clear();
  g_msg.pendingFlags = 0;
}

const std::vector<MsgItemRecord>& MsgItemsSent() { return g_msg.sent; }

void MsgItemsReset() {
  bool enabled = g_msg.enabled;
  g_msg = MsgItemState();
  g_msg.enabled = enabled;
}
