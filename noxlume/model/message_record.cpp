// Reading the viewer's records: keys by first occurrence, values cut to
// their room, the design's window key, the severity words and the fields of
// a displayed message.
#include "noxlume/model/message_record.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/pathname.h"
#include "noxlume/model/message_item.h"
#include "platform/framework/ctime.h"
#include "platform/kernel/strings.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The length is passed along because a view into a record has no terminating zero of its own.
CString Text(std::string_view s) { return CString(s.data(), static_cast<int>(s.size())); }

// The line from start to the next line feed (or the end), cut to room.
std::string_view LineValue(std::string_view text, std::size_t start, int room) {
  // A key at the very end of the text gives start == size, an empty value. The test also keeps
  // substr from throwing on a start past the end.
  if (start >= text.size()) return {};
  // Only a line feed ends a value; a carriage return in front of it stays part of the value.
  std::size_t end = text.find('\n', start);
  if (end == npos) end = text.size();
  std::string_view value = text.substr(start, end - start);
  if (room >= 0 && value.size() > static_cast<std::size_t>(room)) value = value.substr(0, static_cast<std::size_t>(room));
  return value;
}

std::string_view Cut(std::string_view value, int room) {
  return room >= 0 && value.size() > static_cast<std::size_t>(room) ? value.substr(0, static_cast<std::size_t>(room))
                                                                   : value;
}

// A number at the start of text in the given base (leading blanks and a
// sign as strtol takes them), reduced to 32 bits; 0 when there is none.
std::int32_t ReadNumber(std::string_view text, int base) {
  std::string copy(text);  // strtoll needs an end the text may not have
  errno = 0;
  long long v = std::strtoll(copy.c_str(), nullptr, base);
  // Decimal values are clamped, so 3000000000 becomes 2147483647. Other bases keep their low 32
  // bits instead: hexadecimal FFFFFFFF becomes -1, which the help id's cast turns back into
  // 0xFFFFFFFF.
  if (base == 10) {
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return static_cast<std::int32_t>(v);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(v)));
}

}  // namespace

std::size_t MwFindKey(std::string_view text, const char* key) {
  std::string marker(key);
  marker += "~=";
  std::size_t at = text.find(marker);
  // The offset points behind the marker: 5 for "APP~=x". It may equal the size of the text when
  // nothing follows the key, so callers check it before indexing.
  return at == npos ? npos : at + marker.size();
}

CString MwKeyValue(std::string_view text, const char* key, int room, bool* found) {
  std::size_t start = MwFindKey(text, key);
  // The flag tells a missing key from one with an empty value, since both return "".
  if (found) *found = start != npos;
  if (start == npos) return CString();
  return Text(LineValue(text, start, room));
}

CString MwDesignKey(const char* design) {
  if (!design || !*design) return CString();
  CPathName path(design);
  const CString& full = path.GetFullPath();
  int sep = full.ReverseFind('\\');
  int dot = full.ReverseFind('.');
  // The dot counts only behind the last backslash, so one in a folder name is no extension:
  // C:\my.dir\amp has its dot at 5 and its backslash at 9 and gives "amp". With neither present
  // both are -1, and Mid(0) returns the whole name.
  if (dot > sep) return full.Left(dot);
  return full.Mid(sep + 1);
}

MwRecord MwParseRecord(std::string_view text) {
  MwRecord r;
  r.command = MwKeyValue(text, "CMD", kRoomCommand, &r.hasCommand);
  r.app = MwKeyValue(text, "APP", kRoomApp, &r.hasApp);
  r.design = MwKeyValue(text, "DES", kRoomDesign, &r.hasDesign);
  r.helpFile = MwKeyValue(text, "HLP", kRoomHelp);
  r.designKey = MwDesignKey(r.design);
  // SEV is tried first even when TXT stands earlier in the text; rest then begins at SEV and
  // leaves that earlier TXT out. MwFillDisplayItem looks for its keys in rest alone.
  std::size_t rest = text.find("SEV~=");
  if (rest == npos) rest = text.find("TXT~=");
  if (rest != npos) r.rest = text.substr(rest);
  return r;
}

void MwSeverityWords::Load() {
  for (int i = 0; i < 4; ++i) {
    char word[32];
    // The four ids must stay consecutive and in severity order, because the index is used as the
    // severity number.
    LoadString(nullptr, IDS_SEV_INFO + static_cast<UINT>(i), word, sizeof word);
    words[i] = word;
  }
}

int MwSeverityFromWord(const MwSeverityWords& words, const char* word) {
  // Words that are empty are skipped; otherwise a record without SEV would match a word that is
  // not filled in.
  for (int i = 0; i < 4; ++i)
    if (!words.words[i].IsEmpty() && words.words[i].CompareNoCase(word ? word : "") == 0) return i;
  return -1;
}

void MwFillDisplayItem(CMessageItem& item, const char* app, const char* helpFile, std::string_view rest,
                       const MwSeverityWords& words) {
  item.StampTime(CTime::GetCurrentTime());
  item.m_strOrigin = app;
  item.m_strOriginShort = CMessageItem::ShortOrigin(app);
  item.m_strHelpFile = helpFile;

  bool hasHelpId = false;
  CString helpId = MwKeyValue(rest, "HID", kRoomHelpId, &hasHelpId);
  // Base 16 also accepts a 0x prefix, and the ten characters kept hold that prefix with eight
  // digits: "0x0000002A" gives 42.
  item.m_nHelpId = hasHelpId ? static_cast<DWORD>(static_cast<std::uint32_t>(ReadNumber(helpId.str(), 16))) : 0;

  CString word = MwKeyValue(rest, "SEV", kRoomSeverity);
  item.m_strText = MwKeyValue(rest, "TXT", kRoomText);
  if (item.m_strText.IsEmpty()) item.m_strText = " ";

  // The extended text stands between double quotes and may span lines.
  item.m_strExtended.Empty();
  std::size_t ext = MwFindKey(rest, "EXT");
  // ext is the offset of the opening quote. A quote right behind it means an empty pair, and the
  // size checks come before each index because the record may end here.
  if (ext != npos && ext < rest.size() && rest[ext] == '"' && ext + 1 < rest.size() && rest[ext + 1] != '"') {
    // The next quote closes the text, wherever it stands. With the quotes at 10 and 13 the two
    // characters from 11 on are kept.
    std::size_t close = rest.find('"', ext + 1);
    if (close != npos) item.m_strExtended = Text(rest.substr(ext + 1, close - ext - 1));
  }

  // Find-in-design data: "CMD~=~<command>~OBJ~=<object>", then TGT and FLG behind it.
  item.m_strCommand.Empty();
  item.m_strObject.Empty();
  item.m_strTarget.Empty();
  item.m_nFlags = 0;
  static constexpr std::string_view kFindMark = "CMD~=~";
  static constexpr std::string_view kObjectMark = "~OBJ~=";
  // The extra "~" tells find data from a plain CMD value. The fields were cleared above, so a
  // failed test below leaves the item without find data.
  std::size_t find = rest.find(kFindMark);
  if (find != npos) {
    std::size_t command = find + kFindMark.size();
    if (command < rest.size() && rest[command] != '~') {
      // The command runs up to the object mark and not to a line feed, so it may span lines; the
      // object ends with its line.
      std::size_t object = rest.find(kObjectMark, command);
      if (object != npos) {
        item.m_strCommand = Text(Cut(rest.substr(command, object - command), kRoomFind));
        std::size_t objectStart = object + kObjectMark.size();
        item.m_strObject = Text(LineValue(rest, objectStart, kRoomFind));
        std::size_t lineEnd = rest.find('\n', objectStart);
        // TGT and FLG are searched only from the end of the object's line, so the same letters
        // inside the command or the object are not taken for keys. Without a line feed there is
        // nothing behind, and the target stays empty and the flags 0.
        std::string_view behind = lineEnd == npos ? std::string_view() : rest.substr(lineEnd);
        std::size_t target = MwFindKey(behind, "TGT");
        if (target != npos) {
          item.m_strTarget = Text(LineValue(behind, target, kRoomFind));
          // When there is a target, FLG counts only from the target's value on.
          behind = behind.substr(target);
        }
        bool hasFlags = false;
        CString flags = MwKeyValue(behind, "FLG", kRoomUnlimited, &hasFlags);
        if (hasFlags) item.m_nFlags = ReadNumber(flags.str(), 10);
      }
    }
  }

  // This must come last: SetSeverity picks the bitmap with or without the plus by looking at
  // m_strExtended, which is filled above.
  int severity = MwSeverityFromWord(words, word);
  item.SetSeverity(severity < 0 ? 0 : severity);
}
