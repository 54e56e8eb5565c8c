#!/usr/bin/env bash
# Writes a full data file of 512 events, as the program stores them: CP932
# text, CR LF line ends, every recurrence option (B, Y, M, D and once).
#   scripts/sample-data.sh [path]     (default ./Vorn.dat)
set -euo pipefail

out=${1:-Vorn.dat}
awk 'BEGIN {
  options = "BYMD "
  for (i = 0; i < 512; i++) {
    opt = substr(options, i % 5 + 1, 1)
    year = (opt == "B") ? 1950 + i % 60 : 2020 + i % 10
    duration = (opt == "B") ? 1439 : 30 * (1 + i % 8)
    printf "%04d/%02d/%02d,%02d:%02d:00,イベント%03d,%s,%d\r\n",
      year, 1 + (i * 7) % 12, 1 + (i * 11) % 28, (i * 5) % 24, (i * 13) % 60, i, opt, duration
  }
}' | iconv -f UTF-8 -t CP932 >"$out"
