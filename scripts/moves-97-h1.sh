#!/bin/sh
# Moves of the shared pieces down to common/: re-runnable (git mv only when
# the old file is still there; the include rewrites change nothing twice).
set -e
cd "$(dirname "$0")/.."
mv_if() { if [ -e "$1" ]; then git mv "$1" "$2"; fi; }
mv_if schematic/commands/command_dialogs.h common/command_dialogs.h
mv_if schematic/shell/printer_info.h common/printer_info.h
mv_if schematic/shell/printer_info.cpp common/printer_info.cpp
mv_if schematic/shell/tests/printer_info_test.cpp common/tests/printer_info_test.cpp
mv_if schematic/flow/name_value_lists.h common/name_value_lists.h
mv_if schematic/flow/name_value_lists.cpp common/name_value_lists.cpp
mv_if schematic/flow/tests/name_value_lists_test.cpp common/tests/name_value_lists_test.cpp
files=$(grep -rlE '"schematic/(commands/command_dialogs|shell/printer_info|flow/name_value_lists|app/string_pairs)\.h"' \
  schematic bench noxlume inkvaret common zovad 2>/dev/null || true)
for f in $files; do
  sed -i -e 's#"schematic/commands/command_dialogs.h"#"common/command_dialogs.h"#' \
         -e 's#"schematic/shell/printer_info.h"#"common/printer_info.h"#' \
         -e 's#"schematic/flow/name_value_lists.h"#"common/name_value_lists.h"#' \
         -e 's#"schematic/app/string_pairs.h"#"common/name_value_lists.h"#' "$f"
done
# Keeps each run of quoted includes in order after the rewrite.
[ -z "$files" ] || python3 - $files <<'PY'
import sys
for path in sys.argv[1:]:
    lines = open(path).read().split("\n")
    out, run = [], []
    for line in lines + [None]:
        if line is not None and line.startswith('#include "'):
            run.append(line)
            continue
        out.extend(sorted(dict.fromkeys(run)))
        run = []
        if line is not None:
            out.append(line)
    open(path, "w").write("\n".join(out))
PY
