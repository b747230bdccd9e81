// The text form of a symbol: one block of lines from its "*symbol" header
// line through its sections (@type, @attributes, @views, @pins, @graphics)
// to the next line beginning with '*'.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/text_item.h"
#include "schematic/sheets/picture_item.h"

// Turns one symbol into lines of text and back. ReadText starts with the header line already in
// the caller's buffer; the reads that follow reuse that buffer, so the line in hand is the one not
// yet consumed, and it is what the method returns when the symbol ends. The pin and graphics loops
// stop at a line that is not theirs and leave it to the section loop. WriteText prints the same
// layout, so a change to one needs the other changed too.
int ReportSymbolFailure(int code, const char* detail, const char* path);

namespace {

// Messages for kinds of graphic records that are reported and passed over without failing the
// symbol.
constexpr int kFilledRectangles = 3214;
constexpr int kFilledCircles = 3215;
constexpr int kFilledPolygons = 3216;
constexpr int kPolygons = 3213;
constexpr int kUnknownGraphic = 3217;
// The program's own version, stamped on symbols changed in memory.
constexpr int kVersionMajor = 8;
constexpr int kVersionMinor = 0;

bool StartsWithNoCase(const char* line, const char* word) { return strncasecmp(line, word, std::strlen(word)) == 0; }

void StripLineEnd(char* line) {
  line[std::strcspn(line, "\r")] = '\0';
  line[std::strcspn(line, "\n")] = '\0';
}

// The trace text of a failure in a section.
std::string Trace(const char* name, const char* section, const char* line) {
  char buffer[1400];
  std::snprintf(buffer, sizeof buffer, "reading symbol %s (%s), line = \"%s\"", name, section, line ? line : "");
  return buffer;
}

}  // namespace

char* CSymbol::ReadText(CManagedFile* reader, char* line, int size, int* err, CSymbolLibraryLink* library) {
  int dummy = 0;
  int& result = err ? *err : dummy;
  result = 0;
  // A symbol is read in once: in another state than new the line comes back unused, with a result
  // of 0.
  if (m_state != kNew) return line;
  const char* path = library ? library->GetPath() : "";
  // The given code goes to the report, while the caller gets kErrReadIn. Alias failures and a base
  // that is missing or cannot be bound bypass this and set their own codes.
  auto fail = [&](int code, const std::string& detail) {
    ReportSymbolFailure(code, detail.c_str(), path);
    result = kErrReadIn;
  };
  // Inside a design file the lines of a broken symbol would be taken for
  // page records: its reading passes over them to the line that ends it.
  auto passOver = [&](char* at) {
    while (!library && at && at[0] != '*') at = NextRecordLine(reader, line, size);
    // With a library the failing line goes back at once, so the returned line need not begin with
    // '*'.
    return at;
  };
  if (!line) {
    fail(kErrEndOfFile, "reading symbol " + m_name);
    return nullptr;
  }
  StripLineEnd(line);
  if (!StartsWithNoCase(line, "*symbol")) {
    fail(kErrInvalidFormat, Trace(m_name.c_str(), "header", line));
    return line;
  }

  // The header: the name word (with its aliases) and up to three words.
  std::vector<char> nameWord(static_cast<std::size_t>(size > 0 ? size : 1) + 1, '\0');
  char words[3][101] = {"", "", ""};
  char format[64];
  // The name word carries the aliases and can fill the whole line, so its width is built from the
  // buffer size: 512 gives %511s.
  std::snprintf(format, sizeof format, "%%*s %%%ds %%100s %%100s %%100s", size > 1 ? size - 1 : 1);
  std::sscanf(line, format, nameWord.data(), words[0], words[1], words[2]);
  // Both header forms are brought to one: "X ako Y" has its words moved up by one, giving ako and
  // Y the places they have in "X b ako Y". The base name is copied first, before ako overwrites
  // it.
  if (lstrcmpi(words[0], "ako") == 0) {
    std::strcpy(words[2], words[1]);
    std::strcpy(words[1], "ako");
  } else if (words[0][0] == 'b') {
    SetBlock(true);
  }
  const bool ako = lstrcmpi(words[1], "ako") == 0;
  if (ako) m_akoName = words[2];
  // The base is looked up through the library; the code after the sections relies on this return
  // when it uses library unchecked.
  if (ako && !library) {
    fail(kErrBlockAko, m_name);
    return passOver(NextRecordLine(reader, line, size));
  }
  // Everything after the first comma is the alias list: "R,RES,R2" gives "RES,R2". The symbol's
  // name is not taken from the header.
  if (const char* comma = std::strchr(nameWord.data(), ',')) {
    m_aliases = comma + 1;
    if (library) {
      const int code = library->SetAliases(this, m_aliases.c_str());
      if (code) {
        result = code;
        return passOver(NextRecordLine(reader, line, size));
      }
    }
  }

  // The description.
  char* next = NextRecordLine(reader, line, size);
  if (!next || next[0] != 'd') {
    fail(kErrInvalidFormat, Trace(m_name.c_str(), "description", next));
    return passOver(next);
  }
  const char* text = next + 1;
  text += std::strspn(text, " \t");
  // Copied now, because the next read overwrites the buffer.
  m_description = text;

  // The sections. The first line after the description is taken as it is:
  // a blank line or a comment there is no section header.
  next = reader->ReadLine(line, size, nullptr, true);
  if (next) StripLineEnd(next);
  // A failure of the AKO base after the sections is traced to the last
  // section read, where its lines ended.
  const char* lastSection = "description";
  while (next && next[0] != '*') {
    if (StartsWithNoCase(next, "@type")) {
      lastSection = "@type";
      char word[3] = "";
      // Starting from the present version lets a line without numbers, or with a major one alone,
      // leave the rest unchanged.
      short major = m_versionMajor, minor = m_versionMinor;
      const int got = std::sscanf(next, "%*s %2s %hd.%hd", word, &major, &minor);
      if (got < 1 || !SetType(word[0])) {
        char detail[8];
        std::snprintf(detail, sizeof detail, ": %c", got < 1 ? ' ' : word[0]);
        ReportSymbolFailure(kErrInvalidType, detail, path);
        // The type is set to 'p' so that the failed symbol does not keep the refused letter.
        SetType('p');
        fail(kErrTypeSection, Trace(m_name.c_str(), "@type", next));
        return passOver(NextRecordLine(reader, line, size));
      }
      if (got >= 2) m_versionMajor = major;
      if (got >= 3) m_versionMinor = minor;
      next = NextRecordLine(reader, line, size);
    } else if (StartsWithNoCase(next, "@attributes") || StartsWithNoCase(next, "@views")) {
      const bool views = StartsWithNoCase(next, "@views");
      lastSection = views ? "@views" : "@attributes";
      int code = 0;
      next = NextRecordLine(reader, line, size);
      next = ReadAttributeRecords(views ? &m_views : &m_attributes, reader, next, size, &code,
                                  views ? 0u : static_cast<unsigned>(CAttribute::kFromSymbol));
      if (code) {
        // A bad attribute line ends the section there: the buffer still
        // holds it, and the symbol's other lines are passed over from it.
        if (!next) next = line;
        fail(code, Trace(m_name.c_str(), views ? "@views" : "@attributes", next));
        return passOver(next);
      }
    } else if (StartsWithNoCase(next, "@pins")) {
      lastSection = "@pin";
      int code = 0;
      next = NextRecordLine(reader, line, size);
      // Reading goes on after a bad pin: it is deleted, the good ones are kept, and the first
      // error fails the section once the run of 'p' lines ends.
      while (next && next[0] == 'p') {
        auto* pin = new CSymbolPin("", 'n', nullptr);
        int pinCode = 0;
        next = pin->Read(reader, next, size, &pinCode);
        if (pinCode) {
          delete pin;
          if (!code) code = pinCode;
        } else {
          m_pins->push_back(pin);
        }
      }
      if (code) {
        fail(code, Trace(m_name.c_str(), "@pin", next));
        return passOver(next);
      }
    } else if (StartsWithNoCase(next, "@graphics")) {
      lastSection = "@graphics";
      int w = 0, h = 0, ox = 0, oy = 0, element = 0;
      // Four numbers are required and the fifth is optional, matching the two forms WriteText
      // prints.
      if (std::sscanf(next, "@graphics %d %d %d %d %d", &w, &h, &ox, &oy, &element) < 4) {
        fail(kErrGraphicsSection, Trace(m_name.c_str(), "@graphics", next));
        return passOver(NextRecordLine(reader, line, size));
      }
      m_width = w;
      m_height = h;
      m_origin = CSchPoint(ox, oy);
      SetType(m_type);
      // A failing record does not stop the section; its first failure
      // fails the section at its end.
      int code = 0;
      next = NextRecordLine(reader, line, size);
      while (next && next[0] != '@' && next[0] != '*') {
        CGraphicItem* item = nullptr;
        int itemCode = 0;
        switch (next[0]) {
          case 'a': item = new CArcItem(m_displayElement); break;
          case 'c': item = new CCircleItem(m_displayElement); break;
          case 'r': item = new CBoxItem(m_displayElement); break;
          case 'v': item = new CPolylineItem(m_displayElement); break;
          // A picture's class follows its kind letter, or its file name when
          // the image was never loaded (kind '-'): such a record is read
          // and written back as it came, never refused.
          case 'i': item = NewPictureForRecord(next, m_displayElement); break;
          case 'z': item = new CTextItem(static_cast<const char*>(nullptr)); break;
          case 's': item = new CTextItem(static_cast<const char*>(nullptr)); break;
          default: break;
        }
        if (item) {
          if (next[0] == 's') {
            // The defaults go in before the read; set afterwards they could overwrite what the
            // record gives.
            item->GetAttrRef().SetDefaults(&GetDisplayMap().GetItem(DE_SYMTEXT).m_attrs);
            next = item->ReadLegacy(reader, next, size, &itemCode);
          } else {
            next = item->Read(reader, next, size, &itemCode);
          }
          m_graphics->push_back(item);
          if (itemCode && !code) code = itemCode;
          continue;
        }
        const int message = next[0] == 'C'   ? kFilledCircles
                            : next[0] == 'P' ? kFilledPolygons
                            : next[0] == 'R' ? kFilledRectangles
                            : next[0] == 'p' ? kPolygons
                                             : kUnknownGraphic;
        ReportSymbolFailure(message, message == kUnknownGraphic ? next : "", path);
        next = NextRecordLine(reader, line, size);
      }
      // Symbols older than version 8 are put in order of area. The version comes from @type, so
      // that section has to precede this one for its number to count.
      if (m_versionMajor < 8 && m_graphics->size() >= 2) SortGraphicsByArea();
      if (code) {
        fail(code, Trace(m_name.c_str(), "@graphics", next));
        return passOver(next);
      }
    } else {
      fail(kErrInvalidFormat, Trace(m_name.c_str(), "unknown", next));
      return passOver(next);
    }
  }

  // The AKO base, then the flags that follow from the attributes.
  if (ako) {
    CSymbol* base = library->FindSymbol(m_akoName.c_str());
    const std::string trace = Trace(m_name.c_str(), lastSection, next);
    if (!base) {
      ReportSymbolFailure(kErrAkoNotFound, trace.c_str(), path);
      // An unusable base does not end the reading: the code is returned, yet the steps below still
      // run and the symbol counts as read.
      result = kErrAkoNotFound;
    } else if (base == this || SetAkoBase(m_akoName.c_str(), nullptr, base) != 0) {
      ReportSymbolFailure(kErrAkoReadIn, trace.c_str(), path);
      result = kErrAkoReadIn;
    }
  }
  if (CAttribute* impl = FindAttributeOfKind(CAttribute::WK_IMPL)) {
    impl->SetAttrFlags(impl->GetAttrFlags() & ~(CAttribute::kChangeable | CAttribute::kInstance));
    if (!impl->GetValue() || !impl->GetValue()[0]) impl->SetValue("KAVRO");
  }
  // Pins with a matching IPIN attribute are hidden here, when both attributes and pins are in,
  // whichever section came first.
  for (CSymbolPin* pin : *m_pins)
    if (FindIpinAttribute(pin->GetName())) pin->SetHidden(1);
  // The early returns above skip this, so it marks a symbol whose sections were read to the end.
  m_state = kRead;
  return next;
}

int CSymbol::WriteText(CManagedFile* stream, const char* name) {
  // A symbol changed in memory gets the program's version; one merely read keeps the version it
  // came with.
  if (m_state == kChanged) SetVersion(kVersionMajor, kVersionMinor);
  // The name given wins, then the entry name, then the symbol's own.
  const char* header = name ? name : (!m_entryName.empty() ? m_entryName.c_str() : m_name.c_str());
  const bool ako = m_akoBase != nullptr || !m_akoName.empty();
  // From here on a write runs only while the code is 0, so the first failure is the one returned.
  int code = stream->Printf("*symbol %s", header);
  if (!code && IsBlock()) code = stream->Printf(" %c", 'b');
  if (!code) {
    if (ako)
      code = stream->Printf(" ako %s%s", !m_akoName.empty() ? m_akoName.c_str() : m_akoBase->GetName(), "\n");
    else
      code = stream->Printf("%s", "\n");
  }
  // Written even when empty, since ReadText refuses a symbol without a 'd' line.
  if (!code) code = stream->Printf("d %s%s", m_description.c_str(), "\n");
  if (!code) {
    // Version 0.0 is left out, and ReadText then keeps the version the symbol started with.
    if (m_versionMajor == 0 && m_versionMinor == 0)
      code = stream->Printf("@type %c%s", m_type, "\n");
    else
      code = stream->Printf("@type %c %d.%d%s", m_type, m_versionMajor, m_versionMinor, "\n");
  }
  if (!code) code = stream->Printf("@attributes%s", "\n");
  if (!code) code = WriteAttributes(&m_attributes, stream, CAttribute::kNotWritten);
  if (!code && m_views.GetCount() > 0) {
    code = stream->Printf("@views%s", "\n");
    if (!code) code = WriteAttributes(&m_views, stream, CAttribute::kNotWritten);
  }
  // A symbol with a base ends here: its pins and graphics are not written, and reading it binds
  // the base instead.
  if (code || ako) return code;
  code = stream->Printf("@pins%s", "\n");
  for (std::size_t i = 0; !code && i < m_pins->size(); ++i) code = (*m_pins)[i]->Write(stream);
  if (code) return code;
  if (m_displayElement == -1)
    code = stream->Printf("@graphics %d %d %d %d%s", m_width, m_height, m_origin.x, m_origin.y, "\n");
  else
    code = stream->Printf("@graphics %d %d %d %d %d%s", m_width, m_height, m_origin.x, m_origin.y, m_displayElement,
                          "\n");
  for (std::size_t i = 0; !code && i < m_graphics->size(); ++i) code = (*m_graphics)[i]->Write(stream);
  return code;
}

// Reads the first two lines alone, which gives the description without building a symbol; the line
// buffer is left holding the second one.
int CSymbol::ReadDescription(CManagedFile* reader, char* line, int size, char* buffer, int length) {
  if (!line || !StartsWithNoCase(line, "*symbol")) return kErrReadIn;
  char* next = NextRecordLine(reader, line, size);
  if (!next || next[0] != 'd') return kErrReadIn;
  const char* text = next + 1;
  text += std::strspn(text, " \t");
  // A long description is cut to fit; without a buffer the call just checks that the two lines are
  // in order.
  if (buffer && length > 0) {
    std::snprintf(buffer, static_cast<std::size_t>(length), "%s", text);
  }
  return 0;
}
