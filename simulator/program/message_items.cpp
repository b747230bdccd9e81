// MSGWIN: message items of the diagnostics being reported. Items are kept as
// plain records here (not in the circuit's string pool), because the list of
// sent items outlives the circuit that produced them.
#include "simulator/program/message_items.h"

#include <cstring>

#include "simulator/program/run_record.h"
#include "simulator/reader/aliases.h"

namespace {

constexpr size_t kItemTextMax = 511;    // an item's text, as the string pool cuts it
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

// The current item, made when there is none (or the last one was ended).
MsgItemRecord& Current() {
  if (!g_msg.haveCurrent) {
    g_msg.pending.emplace_back();
    g_msg.haveCurrent = true;
    g_msg.textBuffer.clear();
  }
  return g_msg.pending.back();
}

void TextPost(MsgItemRecord& item, const char* text) {
  item.flags |= g_msg.pendingFlags;
  if (g_msg.hasPendingSymbol) {
    item.name = g_msg.pendingSymbol;
    g_msg.hasPendingSymbol = false;
    g_msg.pendingSymbol.clear();
  }
  if (text) {
    item.text = Cut(text, kItemTextMax);
    // The buffer keeps what fits; a text beyond it is cut (the item's text is
    // cut to 511 characters in any case).
    g_msg.textBuffer += text;
    if (g_msg.textBuffer.size() > kTextBufferMax) g_msg.textBuffer.resize(kTextBufferMax);
  }
}

bool AliasTableEmpty() { return gAlias.buckets == nullptr || gAlias.size == 0; }

}  // namespace

void MsgItemPost(const char* file, int line, const char* text, int kind, long value) {
  if (IsLibIndexRun()) return;
  switch (kind) {
    case kPostEnable:
      g_msg.enabled = true;
      return;
    case kPostDisable:
      g_msg.enabled = false;
      // The table is the previous circuit's: it no longer locates anything.
      AliasTableFree();
      return;
    case kPostSymbol:
      if (!g_msg.enabled) return;
      g_msg.hasPendingSymbol = text != nullptr;
      g_msg.pendingSymbol = text ? text : "";
      return;
    default:
      break;
  }
  if (!g_msg.enabled) return;
  MsgItemRecord& item = Current();
  switch (kind) {
    case kPostHelpId:
      item.helpId = value < 0 ? static_cast<int32_t>(-value) : 0;
      item.module = file ? file : "";
      item.line = line;
      break;
    case kPostReadinError:
    case kPostErrorText:
      TextPost(item, text);
      break;
    case kPostNodeName:
    case kPostDevice:
      item.name = Cut(text, kItemTextMax);
      break;
    case kPostSchematicRef:
      item.schematicPin = Cut(text, kItemTextMax);
      break;
    case kPostSchematicPin:
      item.schematicPin = Cut((item.schematicPin + ":" + (text ? text : "")).c_str(), kItemTextMax);
      break;
    case kPostSchematicDevice:
      item.schematicDevice = Cut(text, kItemTextMax);
      break;
    case kPostAliasNode:
      item.aliasNodeName = Cut(text, kItemTextMax);
      break;
    case kPostInfo:
      item.info = text ? text : "";
      break;
    case kPostEnd:
      if (!g_msg.textBuffer.empty()) item.text = Cut(g_msg.textBuffer.c_str(), kItemTextMax);
      g_msg.haveCurrent = false;
      MsgItemsSend(file, line);
      break;
    default:
      break;
  }
}

void SendMessageHelpID(const char* file, int line, int32_t helpId) {
  MsgItemPost(file, line, nullptr, kPostHelpId, helpId);
}

void MsgItemAddFlags(const char*, int, uint32_t bits) { g_msg.pendingFlags |= bits; }

void MsgItemErrorText(const char* file, int line, const char* text) {
  MsgItemPost(file, line, text, kPostErrorText, 0);
}

void MsgItemText(const char* file, int line, const char* text) {
  MsgItemPost(file, line, text, kPostErrorText, 0);
}

void MsgItemReadinError(const char* file, int line, const char* text) {
  MsgItemPost(file, line, text, kPostReadinError, 0);
}

void MsgItemEnd(const char* file, int line) { MsgItemPost(file, line, nullptr, kPostEnd, 0); }

void MsgItemNodeName(const char* file, int line, const char* name, int number, char /*kind*/) {
  MsgItemPost(file, line, name, kPostNodeName, number);
}

void MsgItemSetDevice(const char* file, int line, const char* name) {
  MsgItemPost(file, line, name, kPostDevice, 0);
}

void MsgItemSetInfo(const char* file, int line, const char* text) {
  MsgItemPost(file, line, text, kPostInfo, 0);
}

void MsgItemLocate(const char* file, int line, int number, const char* name) {
  if (IsLibIndexRun() || !g_msg.enabled || !name) return;
  // The circuit name goes with the item (for cross-probing), located on the
  // schematic or not.
  MsgItemPost(file, line, name, kPostNodeName, number);
  if (AliasTableEmpty()) return;
  if (const char* dot = std::strchr(name, '.')) {
    // A device (and its terminal): the part before the first '.' names it.
    std::string device(name, static_cast<size_t>(dot - name));
    const AliasEntry* e = AliasFindByName(device.c_str());
    if (e && e->alias && *e->alias) MsgItemPost(file, line, e->alias, kPostSchematicDevice, 0);
    return;
  }
  const AliasEntry* e = AliasFindByNode(number, 'A');
  if (!e || !e->alias || !*e->alias) return;
  for (int i = 0; i < e->pinCount; ++i) {
    const AliasPin& pin = e->pins[i];
    if (pin.kind != 'A' || pin.node != number) continue;
    MsgItemPost(file, line, e->alias, kPostSchematicRef, 0);
    MsgItemPost(file, line, pin.terminal ? pin.terminal : "", kPostSchematicPin, 0);
    MsgItemPost(file, line, name, kPostAliasNode, number);
    return;
  }
}

void MsgItemSetSymbol(const char* file, int line, const char* symbolName) {
  MsgItemPost(file, line, symbolName, kPostSymbol, 0);
}

void MsgItemsEnable(const char* file, int line) { MsgItemPost(file, line, nullptr, kPostEnable, 0); }

void MsgItemsDisable(const char* file, int line) {
  MsgItemPost(file, line, nullptr, kPostDisable, 0);
}

void AliasTableFree() {
  if (gAlias.buckets) AliasFree();
}

bool MsgItemPending() { return !g_msg.pending.empty(); }

void MsgItemsSend() { MsgItemsSend(__FILE__, __LINE__); }

std::vector<MsgItemRecord> MsgItemTakePending() {
  std::vector<MsgItemRecord> items;
  items.swap(g_msg.pending);
  g_msg.haveCurrent = false;
  g_msg.textBuffer.clear();
  g_msg.pendingFlags = 0;
  return items;
}

void MsgItemNoteSent(MsgItemRecord item) { g_msg.sent.push_back(std::move(item)); }

const std::vector<MsgItemRecord>& MsgItemsSent() { return g_msg.sent; }

void MsgItemsReset() {
  bool enabled = g_msg.enabled;
  g_msg = MsgItemState();
  g_msg.enabled = enabled;
}
