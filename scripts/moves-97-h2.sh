#!/bin/sh
# Include lines of the files that moved into the model folders: the symbol
# definition (library/), the output device and display attributes (objects/),
# the picture readers and the page border (sheets/). Each run rewrites the
# files that still name an old path, then sorts the include block that holds
# a rewritten line. Idempotent: run it from anywhere, as often as needed.
set -e
cd "$(dirname "$0")/.."
# Every source folder of the tree (schematic, bench, noxlume, inkvaret, common,
# zovad and the rest); build folders are skipped.
folders=""
for d in */; do
  case "$d" in build*/) continue ;; esac
  folders="$folders ${d%/}"
done
old='"schematic/(symedit/symbol\.h|render/(output_device|display_attrs|dib_picture|metafile_picture)\.h|shell/page_border\.h)"'
files=$(grep -rlE --exclude-dir=build "$old" $folders || true)
[ -n "$files" ] || exit 0
for file in $files; do
  sed -i \
    -e 's#"schematic/symedit/symbol\.h"#"schematic/library/symbol.h"#g' \
    -e 's#"schematic/render/output_device\.h"#"schematic/objects/output_device.h"#g' \
    -e 's#"schematic/render/display_attrs\.h"#"schematic/objects/display_attrs.h"#g' \
    -e 's#"schematic/render/dib_picture\.h"#"schematic/sheets/dib_picture.h"#g' \
    -e 's#"schematic/render/metafile_picture\.h"#"schematic/sheets/metafile_picture.h"#g' \
    -e 's#"schematic/shell/page_border\.h"#"schematic/sheets/page_border.h"#g' \
    "$file"
done
python3 - $files <<'PY'
import re, sys
new = re.compile(r'"schematic/(library/symbol|objects/(output_device|display_attrs)|sheets/(dib_picture|metafile_picture|page_border))\.h"')
inc = re.compile(r'#include "')
for path in sys.argv[1:]:
    lines = open(path).read().split("\n")
    out, i = [], 0
    while i < len(lines):
        if not inc.match(lines[i]):
            out.append(lines[i]); i += 1; continue
        j = i
        while j < len(lines) and inc.match(lines[j]): j += 1
        block = lines[i:j]
        if any(new.search(l) for l in block):
            block = sorted(dict.fromkeys(block))
        out.extend(block); i = j
    open(path, "w").write("\n".join(out))
PY
