// The independent check of word wrapping: a Python script (run with
// /usr/bin/python3 -c) that wraps a text greedily from a font's own
// advance widths. Arguments: font file, pixels per em, width in pixels,
// text. It prints the start offset of every line, blank-separated.
#pragma once

namespace kstv::ctltest {

// A greedy word wrap from the font's own table: each character advances
// by its hmtx width scaled to the pixel size and rounded half up; words
// are kept whole and a line takes the next word while the line without
// its trailing blanks fits the width.
inline constexpr const char* kGreedyWrap = R"(
import sys
from fontTools.ttLib import TTFont
path, ppem, width, text = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
font = TTFont(path)
cmap = font.getBestCmap()
upem = font['head'].unitsPerEm
hmtx = font['hmtx']
def adv(ch):
    units = hmtx[cmap[ord(ch)]][0]
    return int(units * ppem / upem + 0.5)
starts = [0]
x = 0
i = 0
words = []
while i < len(text):
    j = i
    while j < len(text) and text[j] != ' ':
        j += 1
    k = j
    while k < len(text) and text[k] == ' ':
        k += 1
    words.append((i, j, k))
    i = k
line_start = 0
x = 0
for (a, b, c) in words:
    wword = sum(adv(ch) for ch in text[a:b])
    wspace = sum(adv(ch) for ch in text[b:c])
    if a > line_start and x + wword > width:
        starts.append(a)
        x = 0
    x += wword + wspace
print(' '.join(str(s) for s in starts))
)";


}  // namespace kstv::ctltest
