#!/bin/sh
# Include lines (and corpus paths) of the design-flow pieces that moved into
# the model folders: the optimizer parameter file and the bias-point results
# (analysis/), the FPGA settings and files, the tool interface table and the
# message-viewer records (design/), the logic description file (netlist/)
# and the signal-integrity link (signal_integrity/). Idempotent: run it from
# anywhere in the tree as often as needed.
set -e
cd "$(dirname "$0")/.."
# Every source folder of the tree; build folders are skipped.
folders=""
for d in */; do
  case "$d" in build*/) continue ;; esac
  folders="$folders ${d%/}"
done

# rewrite OLD NEW: every quoted "schematic/OLD" becomes "schematic/NEW".
rewrite() {
  grep -rlF --exclude-dir=build "\"schematic/$1\"" $folders | while read -r file; do
    sed -i "s#\"schematic/$1\"#\"schematic/$2\"#g" "$file"
  done
}

rewrite flow/opt_params.h analysis/opt_params.h
rewrite flow/bias_point_results.h analysis/bias_point_results.h
rewrite flow/tests/bias_point_fuzz.h analysis/tests/bias_point_fuzz.h
rewrite flow/tests/bias_point_corpus analysis/tests/bias_point_corpus
rewrite flow/fpga_settings.h design/fpga_settings.h
rewrite flow/tests/xnf_pins_fuzz.h design/tests/xnf_pins_fuzz.h
rewrite flow/tests/xnf_pins_corpus design/tests/xnf_pins_corpus
rewrite flow/tool_interfaces.h design/tool_interfaces.h
rewrite flow/tests/tool_interface_fuzz.h design/tests/tool_interface_fuzz.h
rewrite flow/tests/tool_interface_corpus design/tests/tool_interface_corpus

# flow/tool_links.h is gone: its two declarations live beside their
# definitions (ReadXnfExternalPins in design/fpga_settings.h, ListKnownViews
# in design/tool_interfaces.h). Its include line becomes the headers the file
# uses and does not include yet.
grep -rlF --exclude-dir=build '"schematic/flow/tool_links.h"' $folders | while read -r file; do
  python3 - "$file" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
wanted = []
if "ReadXnfExternalPins" in text: wanted.append("schematic/design/fpga_settings.h")
if "ListKnownViews" in text: wanted.append("schematic/design/tool_interfaces.h")
out = []
for line in text.split("\n"):
    if line.strip() == '#include "schematic/flow/tool_links.h"':
        out += ['#include "%s"' % h for h in wanted if '#include "%s"' % h not in text]
        continue
    out.append(line)
open(path, "w").write("\n".join(out))
PY
done
rewrite flow/dsl_file.h netlist/dsl_file.h
rewrite flow/tests/dsl_file_fuzz.h netlist/tests/dsl_file_fuzz.h
rewrite flow/tests/dsl_file_corpus netlist/tests/dsl_file_corpus
rewrite flow/signal_integrity.h signal_integrity/signal_integrity_link.h
rewrite tools/viewer_records.h design/viewer_records.h
