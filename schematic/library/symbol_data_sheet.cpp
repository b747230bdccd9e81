// The data sheet printed beside a symbol: a title, the symbol's data, its
// attributes and a pin table in as many columns as the page height needs,
// as text items of the symbol's data-sheet list.
#include <algorithm>
#include <cstdio>
#include <string>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"

namespace {

// Text sizes passed to MakeDataSheetText for the title, the section heads and the body. The row
// steps below are separate numbers, so a larger size needs its offsets checked too.
constexpr int kTitleSize = 100;
constexpr int kHeadSize = 75;
constexpr int kTextSize = 60;
constexpr int kLine = 8;         // line pitch of the body texts
// Pin rows start at 25 and step by 8, and a column breaks once rowY + 10 reaches the limit. At 350
// a full column holds 41 rows, the last at 345.
constexpr int kColumnLimit = 350;  // rows of a pin column end above this
constexpr int kWide = 220;

// The pin table's column heads at x0 (the X and Y heads of a continued
// column begin with a blank).
struct Heads {
  const char* x;
  const char* y;
};
constexpr Heads kFirstHeads{"X", "Y"};
constexpr Heads kFurtherHeads{" X", " Y"};

}  // namespace

// The caller owns the returned item; BuildDataSheet hands it to m_dataSheet. A size below 1 falls
// back to 100. The width is measured only on request and is 0 without an output device.
CTextItem* MakeDataSheetText(const char* text, int x, int y, int size, int* width) {
  auto* item = new CTextItem(text);
  item->SetTextProps(DE_SYMBOLS, x, y, 'h', 'l', 'n', size < 1 ? 100 : size, nullptr);
  if (width) {
    *width = 0;
    if (COutputDevice* device = GetCurrentOutputDevice()) {
      int h = 0;
      std::string measured;
      device->GetTextExtent(item->MeasuredText(measured), item->GetSize(), 0, &h, width, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, false);
    }
  }
  return item;
}

// Returns the display element found on entry, which the caller passes to ClearDataSheet to undo
// the hiding in step 2. An existing list is appended to, so clear it before building again.
int CSymbol::BuildDataSheet(int withDrawing, int withSymbolData, int withAttributes, int withPinData, int* width,
                            int* height, const char* libraryPath) {
  const int entryElement = m_displayElement;
  if (!m_dataSheet) m_dataSheet = new CPtrDList;
  // Appends one item and returns its measured width, from which the title and the pin columns are
  // laid out.
  auto add = [this](const std::string& text, int x, int y, int size) {
    int w = 0;
    m_dataSheet->AddTail(MakeDataSheetText(text.c_str(), x, y, size, &w));
    return w;
  };
  // Text beyond 1199 characters is cut off, which also bounds long descriptions and attribute
  // values.
  auto format = [](const char* pattern, auto... args) {
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer);
  };

  // 1. The title, library and symbol name with forward slashes.
  std::string title = format("%s : %s", libraryPath && *libraryPath ? libraryPath : "<new>",
                             m_name.empty() ? "<new>" : m_name.c_str());
  std::replace(title.begin(), title.end(), '\\', '/');
  // The title sits at a negative y so that the drawing can start at 0. Its width is the first
  // value of w, the left edge the pin table must clear.
  int w = add(title, 0, -20, kTitleSize);

  // 2. The body stays, or is hidden while the sheet is shown.
  int y = 0;
  if (withDrawing) {
    w = std::max(w, m_width);
    y = m_height + 10;
  } else {
    // Element 0 makes PaintInEditor and EraseInEditor stop after the data sheet.
    m_displayElement = 0;
  }

  // 3. The symbol's data.
  int descriptionY = 0, descriptionWidth = 0;
  if (withSymbolData) {
    add("Symbol Data:", 0, y + 10, kHeadSize);
    descriptionY = y + 23;
    // The description's width stays out of w, so a long description does not push the pin table
    // right; it may shorten the first pin column instead.
    descriptionWidth = add(format("Description = %s", m_description.c_str()), 0, y + 23, kTextSize);
    add(format("Type = %c", m_type), 0, y + 31, kTextSize);
    add(format("Bbox = (0 0) (%d %d)", m_width, m_height), 0, y + 39, kTextSize);
    add(format("Origin = (%d %d)", m_origin.x, m_origin.y), 0, y + 47, kTextSize);
    y += 47;
    if (m_akoBase) {
      add(format("AKO symbol name = %s", m_akoName.c_str()), 0, y + kLine, kTextSize);
      y += kLine;
    }
    bool first = true;
    std::string alias;
    // Empty pieces are skipped, so "A,,B" gives "Aliases = A" at x 0 and "= B" at x 10.
    auto flush = [&] {
      if (alias.empty()) return;
      y += kLine;
      add(format(first ? "Aliases = %s" : "= %s", alias.c_str()), first ? 0 : 10, y, kTextSize);
      first = false;
      alias.clear();
    };
    for (char c : m_aliases) {
      if (c == ',') flush(); else alias += c;
    }
    // The last alias has no comma after it and would be lost without this call.
    flush();
    if (withAttributes) y += 10;
  }

  // 4. The attributes, each cut into lines at its "\n" marks.
  if (withAttributes) {
    if (m_attributes.GetCount()) {
      y += 10;
      add("Attributes", 0, y, kHeadSize);
    }
    y += 5;
    for (CPtrDListNode* n = m_attributes.GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      const std::string text = format("%s = %s", a->GetName(), a->GetValue() ? a->GetValue() : "");
      std::size_t start = 0;
      bool firstLine = true;
      for (;;) {
        // The mark is two characters, a backslash and an n, not a line feed, hence the step of 2
        // below. A value of one, mark, two prints its second piece indented by 10.
        const std::size_t cut = text.find("\\n", start);
        y += kLine;
        add(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start), firstLine ? 0 : 10, y,
            kTextSize);
        firstLine = false;
        if (cut == std::string::npos) break;
        start = cut + 2;
      }
    }
  }

  // 5. The size of what was built so far.
  int sheetWidth = w, sheetHeight = y;

  // 6-8. The pin table.
  if (withPinData && GetPinCount() > 0) {
    int x0 = w + 20;
    int nameHeadWidth = 0;
    auto heads = [&](const Heads& h) {
      add("Pin Data", x0, 10, kHeadSize);
      add(h.x, x0, 20, kTextSize);
      add(h.y, x0 + 15, 20, kTextSize);
      add("ERC", x0 + 25, 20, kTextSize);
      add("#", x0 + 40, 20, kTextSize);
      nameHeadWidth = add("Name", x0 + 50, 20, kTextSize);
    };
    heads(kFirstHeads);
    int limit = kColumnLimit;
    // A wide description would run under the pin table, so the first column ends above it. With a
    // drawing 100 high, descriptionY is 133 and the limit 128, giving 13 rows, the last at 121.
    if (descriptionWidth > w && descriptionWidth > kWide && descriptionY < kColumnLimit) limit = descriptionY - 5;
    // Limits under 70 leave six rows at most; beside a wide title or drawing the full height is
    // used instead.
    if (w > kWide && limit < 70) limit = kColumnLimit;
    int column = 50 + nameHeadWidth;
    int rowY = 25;
    const int count = GetPinCount();
    for (int i = 0; i < count; ++i) {
      CSymbolPin* pin = GetPin(i);
      const CSchPoint at = pin->GetLocalPosition();
      const CAttribute* erc = pin->FindAttr(CAttribute::WK_ERC);
      // A pin without the attribute, or with a null or empty value, shows '-'.
      const char ercLetter = erc && erc->GetValue() && *erc->GetValue() ? *erc->GetValue() : '-';
      add(format("%d", at.x), x0, rowY, kTextSize);
      add(format("%d", at.y), x0 + 15, rowY, kTextSize);
      add(format("%c", ercLetter), x0 + 30, rowY, kTextSize);
      add(format("%s", pin->GetPinNumber() ? pin->GetPinNumber() : ""), x0 + 40, rowY, kTextSize);
      const int nameWidth = add(format("%s%s", pin->GetName(), pin->IsHidden() ? " (inv)" : ""), x0 + 50, rowY,
                                kTextSize);
      // column is the current column's width from x0: the name offset of 50 plus the widest name
      // or the head.
      column = std::max(column, 50 + nameWidth);
      sheetHeight = std::max(sheetHeight, rowY);
      // The test on i keeps a full column that ends with the last pin from opening a headed but
      // empty one. With a column width of 110, the next x0 lies 150 further right.
      if (rowY + 10 >= limit && i + 1 < count) {
        x0 += column + 40;
        heads(kFurtherHeads);
        column = 50 + nameHeadWidth;
        rowY = 25;
        if (x0 > w) limit = kColumnLimit;
      } else {
        rowY += kLine;
      }
    }
    // Each new column starts right of the previous one, so the last alone decides the table's
    // right edge.
    sheetWidth = std::max(sheetWidth, x0 + column);
  }
  if (width) *width = sheetWidth;
  if (height) *height = sheetHeight;
  return entryElement;
}

// The element is restored even when there is no sheet. The items are deleted one by one before the
// list; the null pointer then lets BuildDataSheet start a new list and the paint methods skip it.
void CSymbol::ClearDataSheet(int displayElement) {
  m_displayElement = displayElement;
  if (!m_dataSheet) return;
  for (CPtrDListNode* n = m_dataSheet->GetHead(); n; n = n->next) delete static_cast<CTextItem*>(n->data);
  delete m_dataSheet;
  m_dataSheet = nullptr;
}
