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
