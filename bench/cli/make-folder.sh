#!/usr/bin/env bash
# make-folder.sh DIR CHANNELS PICONS: a working folder with CHANNELS channels on four
# satellites and PICONS empty picon files, half E2 and half Spark. About half the channels
# find an E2 picon, a tenth a Spark one; every eighth channel repeats its neighbour's keys,
# so both kinds of duplicate occur. The files are empty: the parse reads only their names.
set -euo pipefail
dir=$1 channels=$2 picons=$3
rm -rf "$dir"
mkdir -p "$dir/from_Korvex" "$dir/E2_Picon" "$dir/Spark_Picon" "$dir/to_Korvex"

awk -v n="$channels" 'BEGIN {
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<satellites>"
  for (s = 1; s <= 4; s++) {
    printf "<sat name=\"Sat %d\" longitude=\"%d\" sat_key=\"%d\">\n", s, 100 + s * 30, s
    for (t = 1; t <= 250; t++)
      printf "<transponder tp_key=\"%d\" frequency=\"%d\" polarization=\"%s\" transport_stream_id=\"%d\" original_network_id=\"%d\"/>\n", t, 10700 + t * 8, (t % 2 ? "V" : "H"), 1000 + t, s
    print "</sat>"
  }
  print "</satellites>"
}' > "$dir/from_Korvex/sat.xml"

awk -v n="$channels" 'BEGIN {
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<tv>"
  print "<programs count=\"" n "\">"
  for (i = 0; i < n; i++) {
    k = (i % 8 == 7) ? i - 1 : i
    s = k % 4 + 1; t = int(k / 4) % 250 + 1; sid = k + 1
    name = (i % 16 == 7) ? "Канал " k " HD" : "Канал " i
    printf "<prog sat_key=\"%d\" tp_key=\"%d\" service_id=\"%d\" provider=\"Провайдер %d\" name=\"%s\"/>\n", s, t, sid, s, name
  }
  print "</programs>"
  print "</tv>"
}' > "$dir/from_Korvex/tv_prog.xml"

# Picon i stands for channel i of the list above while i < CHANNELS; the rest fit none.
(cd "$dir/E2_Picon" && awk -v n="$channels" -v m=$((picons / 2)) 'BEGIN {
  for (i = 0; i < m; i++) {
    k = i < n / 2 ? i : i + n
    s = k % 4 + 1; t = int(k / 4) % 250 + 1
    printf "1_0_1_%X_%X_%X_%X%04X_0_0_0.png\n", k + 1, 1000 + t, s, 100 + s * 30, 10700 + t * 8
  }
}' | xargs touch)
(cd "$dir/Spark_Picon" && awk -v n="$channels" -v m=$((picons / 2)) 'BEGIN {
  for (i = 0; i < m; i++) {
    k = i < n / 10 ? n / 2 + i : i + n
    s = k % 4 + 1; t = int(k / 4) % 250 + 1
    printf "0_0_0_%X_%X_%d_%X.jpg\n", 100 + s * 30, 10700 + t * 8, t % 2, k + 1
  }
}' | xargs touch)
