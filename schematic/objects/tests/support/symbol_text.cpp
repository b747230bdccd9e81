// Test definitions of the symbol's library text form and of the symbol pin's
// letters, place and name text.
//
// The text form here is a small stand-in for the library format, enough for
// the records that carry a symbol inside them (the hierarchical block):
//   *symbol <entry name>
//   @size <width> <height>
//   @attributes      then "a" attribute records
//   @pins            then "pin <name> <x> <y> <type> <direction> <shape>"
//   @graphics        then "box <x1> <y1> <x2> <y2> <element>"
//   @impl            then "impl <view> <text>"
// The symbol ends at the first line that is neither a known section line nor
// a line of the current section's kind.
#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>

#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/tests/support/test_objects.h"

// WriteText prints a symbol section by section, and ReadText rebuilds it from the same lines,
// remembering the current section in one letter. The reader works one line ahead: the line that
// ends the symbol stays in the caller's buffer and is returned, so that the enclosing record can
// go on from it. The pin accessors and both text functions work directly on the m_contents of the
// pin or symbol.
CSchPoint CSymbolPin::GetLocalPosition() const { return m_contents->at; }
void CSymbolPin::SetLocalPosition(const CSchPoint& at) { m_contents->at = at; }
char CSymbolPin::GetDirection() const { return m_contents->direction; }
void CSymbolPin::SetDirection(char letter) { m_contents->direction = letter; }
char CSymbolPin::GetShape() const { return m_contents->shape; }
void CSymbolPin::SetShape(char letter) { m_contents->shape = letter; }
int CSymbolPin::IsHidden() const { return m_contents->hidden; }
CTextItem* CSymbolPin::GetNameText() {
  // Built from the name at the first request and kept, so later calls return the same object; the
  // pin owns it.
  if (!m_contents->nameText) m_contents->nameText = std::make_unique<CTextItem>(m_contents->name.c_str());
  return m_contents->nameText.get();
}

// Both edit functions answer with a value stored in the contents, so a test can choose the outcome
// beforehand.
int CSymbol::EditImplementations(int, const char*) { return m_contents->editImplementationsAnswer; }
int CSymbol::EditPins(int, const char*) { return m_contents->editPinsAnswer; }

namespace {

bool StartsWith(const char* line, const char* word) {
  const std::size_t n = std::strlen(word);
  return std::strncmp(line, word, n) == 0;
}

}  // namespace

int CSymbol::WriteText(CManagedFile* stream, const char*) {
  const Contents& c = *m_contents;
  // The entry name goes out if there is one, otherwise the symbol's own name; ReadText stores what
  // it finds as the entry name.
  if (int err = stream->Printf("*symbol %s\n@size %d %d\n", c.entryName.empty() ? c.name.c_str() : c.entryName.c_str(),
                               c.width, c.height))
    return err;
  if (int err = stream->Printf("@attributes\n")) return err;
  for (CPtrDListNode* n = c.attributes.GetHead(); n; n = n->next)
    if (int err = static_cast<CAttribute*>(n->data)->Write(stream)) return err;
  if (int err = stream->Printf("@pins\n")) return err;
  for (CSymbolPin* pin : c.pins) {
    const CSymbolPin::Contents& p = *pin->GetContents();
    if (int err = stream->Printf("pin %s %d %d %c %c %c\n", p.name.c_str(), p.at.x, p.at.y, p.type, p.direction,
                                 p.shape))
      return err;
  }
  if (int err = stream->Printf("@graphics\n")) return err;
  for (CGraphicItem* g : c.graphics)
    if (auto* box = dynamic_cast<CBoxItem*>(g))
      if (int err = stream->Printf("box %d %d %d %d %d\n", box->GetCorner1().x, box->GetCorner1().y,
                                   box->GetCorner2().x, box->GetCorner2().y, box->GetDisplayElement()))
        return err;
  if (int err = stream->Printf("@impl\n")) return err;
  for (const auto& [view, text] : c.implementations)
    if (int err = stream->Printf("impl %s %s\n", view.c_str(), text.c_str())) return err;
  return 0;
}

char* CSymbol::ReadText(CManagedFile* reader, char* line, int size, int* err) {
  *err = 0;
  // Only the first seven characters are compared, ignoring case, and the length is capped so that
  // a shorter line is not read past its end. On a mismatch the line goes back to the caller
  // unconsumed.
  if (!line || lstrcmpi(std::string(line, std::min<std::size_t>(std::strlen(line), 7)).c_str(), "*symbol") != 0) {
    *err = 3220;
    return line;
  }
  // Room for the 100 characters the format admits plus the terminator. A header without a name
  // leaves the entry name as it was.
  char name[101] = "";
  if (std::sscanf(line, "%*s %100s", name) == 1) m_contents->entryName = name;
  // Zero means that no section has begun; a record line met now, or after "@size", ends the
  // symbol.
  char section = 0;
  char* next = reader->ReadLine(line, size);
  while (next) {
    if (line[0] == '@') {
      if (StartsWith(line, "@size")) {
        std::sscanf(line, "%*s %d %d", &m_contents->width, &m_contents->height);
        // The extent is derived from the size with its corner at the origin, so "@size 40 30"
        // gives 0, 0, 40, 30.
        m_contents->extent = CSchRect(0, 0, m_contents->width, m_contents->height);
        section = 's';
      } else if (StartsWith(line, "@attributes")) {
        section = 'a';
      } else if (StartsWith(line, "@pins")) {
        section = 'p';
      } else if (StartsWith(line, "@graphics")) {
        section = 'g';
      } else if (StartsWith(line, "@impl")) {
        section = 'i';
      } else {
        // An unknown section is not an error: it belongs to whatever encloses the symbol.
        return next;
      }
      next = reader->ReadLine(line, size);
      continue;
    }
    if (section == 'a' && line[0] == 'a') {
      int e = 0;
      // This consumes the whole run of attribute records and returns the line after it, so the
      // loop continues without reading; another ReadLine here would lose that line.
      next = ReadAttributeRecords(&m_contents->attributes, reader, next, size, &e, CAttribute::kSharedMask);
      if (e) {
        *err = e;
        return next;
      }
      continue;
    }
    if (section == 'p' && StartsWith(line, "pin ")) {
      char pinName[101] = "";
      int x = 0, y = 0;
      char type = 'i', direction = 'h', shape = 'l';
      // Name, x and y are required. "pin A 10 20" is accepted and keeps the letters 'i', 'h' and
      // 'l' set above.
      if (std::sscanf(line, "%*s %100s %d %d %c %c %c", pinName, &x, &y, &type, &direction, &shape) < 3) {
        *err = 3217;
        return next;
      }
      CSymbolPin* pin = AddTestPin(this, pinName, x, y, type);
      pin->SetDirection(direction);
      pin->SetShape(shape);
    } else if (section == 'g' && StartsWith(line, "box ")) {
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0, element = 10;
      // The four coordinates are required; without a fifth number the element stays 10.
      if (std::sscanf(line, "%*s %d %d %d %d %d", &x1, &y1, &x2, &y2, &element) < 4) {
        *err = 3217;
        return next;
      }
      AddGraphic(new CBoxItem(x1, y1, x2, y2, element));
    } else if (section == 'i' && StartsWith(line, "impl ")) {
      char view[101] = "", text[101] = "";
      std::sscanf(line, "%*s %100s %100s", view, text);
      // A missing text leaves the buffer empty, and the view is still entered.
      SetImplementation(view, text);
    } else {
      return next;
    }
    next = reader->ReadLine(line, size);
  }
  // Reached with null when the input ends inside the symbol, which counts as a normal end: *err
  // stays 0.
  return next;
}
