#!/bin/sh
# Runs the core test program as a developer would by hand, without the environment CTest sets,
# and requires the tests that read the shared test ROMs to run rather than skip. Exits 77
# (skipped) when the build was configured without a test-ROM folder.
# usage: roms_found_by_hand.sh TEST_PROGRAM CONFIGURED_FOLDER
program=$1
folder=$2
if [ -z "$folder" ]; then
  echo "no test-ROM folder configured; skipped"
  exit 77
fi
unset VARN_TESTROMS_DIR
out=$("$program" --gtest_filter='CpuNestest.*:CartLoad.loads_third_party_nrom_images' 2>&1)
echo "$out" | tail -n 4
if echo "$out" | grep -q 'SKIPPED'; then
  echo "the ROM tests skipped when run by hand"
  exit 1
fi
echo "$out" | grep -q '\[  PASSED  \] 2 tests'
