// The fuzz entry of the viewer's record reader (see the header).
#include "noxlume/tests/record_parser_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "noxlume/model/message_item.h"
#include "noxlume/model/message_record.h"

namespace {
namespace record_parser_fuzz {

constexpr std::size_t kMaxInput = 1 << 16;

bool Fits(const CString& value, int room) { return value.GetLength() <= room; }

}  // namespace record_parser_fuzz
}  // namespace

int RecordParserFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace record_parser_fuzz;
  std::size_t n = size < kMaxInput ? size : kMaxInput;
  // The record ends before its first zero byte: 'A' 'B' 0 'C' gives n = 2.
  const void* zero = std::memchr(data, 0, n);
  if (zero) n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data);
  // The text lives in a buffer of exactly its size: a read past it is a
  // fault under the sanitizers.
  std::string text(reinterpret_cast<const char*>(data), n);
  MwRecord r = MwParseRecord(text);
  if (!Fits(r.command, kRoomCommand) || !Fits(r.app, kRoomApp) || !Fits(r.design, kRoomDesign) ||
      !Fits(r.helpFile, kRoomHelp))
    return 1;
  // Loaded on the first call and kept, so later inputs do not load the words again.
  static MwSeverityWords words = [] {
    MwSeverityWords w;
    w.Load();
    return w;
  }();
  CMessageItem item;
  MwFillDisplayItem(item, r.app, r.helpFile, r.rest, words);
  // A record with an empty TXT still displays one blank, so the text has at least one character.
  if (item.m_strText.IsEmpty() || !Fits(item.m_strText, kRoomText)) return 1;
  if (item.m_strExtended.Find('"') >= 0) return 1;
  if (!Fits(item.m_strCommand, kRoomFind) || !Fits(item.m_strObject, kRoomFind) || !Fits(item.m_strTarget, kRoomFind))
    return 1;
  // Object, target and flags count only behind a command: "CMD~=~~OBJ~=f" followed by TGT~=T and
  // FLG~=1 must leave them empty and 0.
  if (item.m_strCommand.IsEmpty() && (!item.m_strObject.IsEmpty() || !item.m_strTarget.IsEmpty() || item.m_nFlags != 0))
    return 1;
  // An unknown word such as SEVERE looks up as -1 but is displayed as 0, so -1 must not get
  // through.
  if (item.m_nSeverity < 0 || item.m_nSeverity > 3) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports crashes, not a result of 1, hence the abort.
  if (RecordParserFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
