// The texts of a printed page: escapes, section summaries, codes.
#include "plot/texts/page_texts.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kTemperatureTextWidth = 40;  // &E and the description keep about this many characters
constexpr std::size_t kDescribedSections = 6;
// Also the smallest width SectionTemperaturesText works with, which keeps its w - 3 from wrapping
// below zero.
constexpr int kNoRoom = 10;  // the temperature text stops this close to its width

// Line ends are stripped at the end only; blanks and tabs go on both sides.
std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return s.substr(a, b - a);
}

// The word after marker in text (up to the next blank), empty when the
// marker is missing.
std::string WordAfter(const std::string& text, const char* marker) {
  std::size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  std::string rest = text.substr(at + std::char_traits<char>::length(marker));
  // With the marker "Pass ", the text "Pass 3 of 10" gives "3". A second blank right after the
  // marker gives an empty word.
  std::size_t end = rest.find(' ');
  return Trim(end == std::string::npos ? rest : rest.substr(0, end));
}

// The stepped parameter's name in a subtitle such as "Step param R1 = 2k".
std::string SteppedName(const std::string& subtitle) {
  // The first five characters are dropped unseen, as room for "Step ". "Step param R1 = 2k"
  // becomes "param R1 = 2k", then "R1 = 2k", and the cut at '=' leaves "R1 ", which is trimmed to
  // "R1".
  std::string rest = subtitle.size() > 5 ? subtitle.substr(5) : "";
  std::size_t param = rest.find("param ");
  if (param != std::string::npos) rest = rest.substr(param + 6);
  std::size_t eq = rest.find('=');
  std::string name = eq == std::string::npos ? rest : rest.substr(0, eq);
  std::size_t blank = name.rfind(' ');
  while (blank != std::string::npos && Trim(name.substr(blank)).empty()) {
    name.resize(blank);
    blank = name.rfind(' ');
  }
  return Trim(name);
}

// "Step param R1 = 2k" gives "2k"; a subtitle without '=' gives an empty string, which still takes
// its place in the caller's list.
std::string ValueAfterEquals(const std::string& subtitle) {
  std::size_t eq = subtitle.find('=');
  return eq == std::string::npos ? "" : Trim(subtitle.substr(eq + 1));
}

// format goes straight to snprintf, so it must hold exactly one %s and no other conversion.
// Results over 599 characters are cut.
std::string Formatted(const char* format, const std::string& a) {
  char buffer[600];
  std::snprintf(buffer, sizeof buffer, format, a.c_str());
  return buffer;
}

}  // namespace

std::string PageTextFromIni(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
      continue;
    }
    break;  // a backslash of its own: the rest stays as written
  }
  // After a full pass i equals text.size(), where substr yields an empty string. After the break
  // it copies from the backslash on, so later "\n" escapes in that rest are not converted.
  out += text.substr(i);
  return out;
}

std::string PageTextToIni(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\\n";
      // Skipping the line feed makes a CR LF pair one escape instead of two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string SectionNamesText(const std::vector<std::string>& names, int width) {
  std::string text;
  // The minimum of 4 keeps the unsigned w - 4 and w - 2 below from wrapping around.
  const std::size_t w = width > 4 ? static_cast<std::size_t>(width) : 4;
  const std::string* previous = nullptr;
  for (const std::string& name : names) {
    // Only neighbours are compared: A, A, B, A gives "A, B, A". previous points into names, so no
    // name is copied for the comparison.
    if (previous && name == *previous) continue;
    if (!previous) {
      previous = &name;
      if (name.size() >= w) return name.substr(0, w - 4) + "...";
      text = name;
      continue;
    }
    previous = &name;
    // The separator is added before the room check, so the sizes below already include it.
    if (text.size() < w - 2) text += ", ";
    if (text.size() + name.size() >= w) {
      // With width 12, "abc, " followed by "defghij" reaches 12, so three more characters fit and
      // the result is "abc, def...", one short of the width.
      if (text.size() < w - 4) return text + name.substr(0, w - text.size() - 4) + "...";
      // Here text has at least w - 4 characters, so resize only shortens it and never pads.
      text.resize(w - 4);
      return text + "...";
    }
    text += name;
  }
  return text;
}

std::string SectionTemperaturesText(const std::vector<double>& temperatures, int width) {
  std::string text;
  const std::size_t w = width > kNoRoom ? static_cast<std::size_t>(width) : kNoRoom;
  for (double t : temperatures) {
    char value[64];
    std::snprintf(value, sizeof value, "%.1f", t);
    // The comparison uses the rounded print, so 27.01 followed by 27.04 shows "27.0" once.
    if (text == value) continue;
    const std::size_t grown = text.size() + (text.empty() ? 0 : 2) + std::char_traits<char>::length(value);
    // At width 40, five values such as "27.0" take 28 characters and pass; a sixth would make 34,
    // so the text ends with ",..." instead.
    if (grown + kNoRoom >= w) {
      if (text.empty()) return std::string(value).substr(0, w - 3) + "...";
      return text + ",...";
    }
    if (!text.empty()) text += ", ";
    text += value;
  }
  return text;
}

// The first case that applies wins: nested sweep, differing temperatures, stepped parameter, Monte
// Carlo, then the plain word. A stepped run whose temperatures differ is therefore described by
// its temperatures.
std::string SectionsDescription(const std::vector<PageSectionInfo>& sections) {
  if (sections.empty()) return "Sections";
  for (const PageSectionInfo& s : sections)
    if (s.nestedSweep) return "Nested DC sweep";
  for (const PageSectionInfo& s : sections) {
    // Comparing with the first section is enough, since temperatures that all equal it are equal
    // to each other.
    if (s.temperature != sections[0].temperature) {
      std::vector<double> temperatures;
      for (const PageSectionInfo& t : sections) temperatures.push_back(t.temperature);
      return Formatted("Temperature: %s", SectionTemperaturesText(temperatures, kTemperatureTextWidth));
    }
  }
  auto anySubtitleHas = [&](const char* word) {
    for (const PageSectionInfo& s : sections)
      if (s.subtitle.find(word) != std::string::npos) return true;
    return false;
  };
  // Joins part of each of the first six subtitles; more is appended only when there are further
  // sections. Seven stepped values 1 to 7 give "1,2,3,4,5,6,...".
  auto firstSix = [&](auto&& part, const char* more) {
    std::string list;
    for (std::size_t i = 0; i < sections.size() && i < kDescribedSections; ++i) {
      if (i) list += ",";
      list += part(sections[i].subtitle);
    }
    if (sections.size() > kDescribedSections) list += more;
    return list;
  };
  if (anySubtitleHas("Step")) {
    char buffer[600];
    // The name comes from the first section alone, while the values come from each listed one.
    std::snprintf(buffer, sizeof buffer, "Step %s: %s", SteppedName(sections[0].subtitle).c_str(),
                  firstSix(ValueAfterEquals, ",...").c_str());
    return buffer;
  }
  if (anySubtitleHas("Monte"))
    return Formatted("Monte Carlo: %s",
                     firstSix([](const std::string& s) { return WordAfter(s, "Pass "); }, "..."));
  return "Sections";
}

std::string ExpandPageCodes(const std::string& text, const PageCodeValues& v) {
  // Stands in for a null sections pointer, so the code below only has to test for an empty list.
  static const std::vector<PageSectionInfo> kNone;
  const std::vector<PageSectionInfo>& sections = v.sections ? *v.sections : kNone;
  const std::string more = v.moreFollow ? ",..." : "";
  std::time_t now = static_cast<std::time_t>(v.now);
  std::tm local{};
  localtime_r(&now, &local);
  // ctime's text of now: "Www Mmm dd hh:mm:ss yyyy"; the date is its first
  // eleven characters and the year, the time of day the eight after them.
  char clock[64] = "";
  // asctime_r needs at least 26 bytes. Without a window title clock stays empty, and the two texts
  // cut from it are not used.
  if (v.windowTitle) asctime_r(&local, clock);
  const std::string clockText = clock;
  // The size checks keep substr from throwing on a short text. "Thu Jan  1 00:00:00 1970" gives
  // the date "Thu Jan  1 1970" and the time "00:00:00".
  const std::string clockDate = clockText.size() >= 24 ? clockText.substr(0, 11) + clockText.substr(20, 4) : "";
  const std::string clockTime = clockText.size() >= 19 ? clockText.substr(11, 8) : "";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char buffer[128];
    // The cast matters because toupper is undefined for negative char values other than EOF.
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    if (v.windowTitle && (code == 'A' || code == 'M' || code == 'I')) {
      out += (code == 'A' ? clockDate : code == 'M' ? clockTime : *v.windowTitle) + more;
      ++i;
      continue;
    }
    if (v.windowTitle && (code == 'E' || code == 'P' || code == 'L')) {
      out += text[i];  // no code of a program without sections
      continue;
    }
    switch (code) {
      case 'A':
        out += (sections.empty() ? "" : sections[0].date) + more;
        break;
      case 'M':
        out += (sections.empty() ? "" : sections[0].time) + more;
        break;
      case 'D':
        // The month name here and the %X time below follow the program's current C locale.
        std::strftime(buffer, sizeof buffer, "%B %d, %Y", &local);
        out += buffer;
        break;
      case 'T':
        std::strftime(buffer, sizeof buffer, "%X", &local);
        out += buffer;
        break;
      case 'E': {
        std::vector<double> temperatures;
        for (const PageSectionInfo& s : sections) temperatures.push_back(s.temperature);
        out += SectionTemperaturesText(temperatures, kTemperatureTextWidth) + more;
        break;
      }
      case 'I': {
        std::vector<std::string> titles;
        for (const PageSectionInfo& s : sections) titles.push_back(s.circuitTitle);
        out += SectionNamesText(titles, v.titleWidth) + more;
        break;
      }
      case 'N':
        std::snprintf(buffer, sizeof buffer, "%i", v.page);
        out += buffer;
        break;
      case 'P':
        out += SectionsDescription(sections) + more;
        break;
      case 'L':
        if (!v.library) {
          // Without a library the "&" is copied and the next pass copies the letter, so the code
          // stays as typed.
          out += text[i];
          continue;
        }
        out += *v.library;
        break;
      default:
        // Only the "&" is consumed, so in "&&D" the second one still starts the date code.
        out += text[i];  // not a code: the "&" and what follows stay
        continue;
    }
    // Steps over the code letter. Cases that leave the switch with continue bypass this, so their
    // letter is read again as ordinary text.
    ++i;
  }
  return out;
}

std::vector<std::string> SplitPageLines(const std::string& text) {
  std::vector<std::string> lines;
  // Empty text has no lines, whereas a closing line break yields a last empty line: "a\r\n" gives
  // "a" and "".
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}
