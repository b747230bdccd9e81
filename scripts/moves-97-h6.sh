#!/bin/sh
# The recording device of the drawing tests derives from the model's output
# device: it lives with the model's test helpers. Idempotent.
set -e
cd "$(dirname "$0")/.."
for f in recording_device.h recording_device.cpp; do
  if [ -f schematic/render/tests/$f ]; then
    git mv schematic/render/tests/$f schematic/objects/tests/support/$f
  fi
done
grep -rl 'schematic/render/tests/recording_device\.h' schematic bench noxlume inkvaret common zovad 2>/dev/null |
  xargs -r sed -i 's#"schematic/render/tests/recording_device\.h"#"schematic/objects/tests/support/recording_device.h"#'
