#!/usr/bin/env bash
# make-repeated-keys.sh DIR MEGABYTES [KEYS]: a working folder whose tv_prog.xml of about
# MEGABYTES MB repeats KEYS service keys (400 by default) under distinct channel names, as an
# operator's list does when one feed is carried under many names. Spark_Picon/ holds one empty
# picon per key, so pass 5 serves each key's first channel and pass 6 shares its picon with
# every other channel of the key: the duplicate notes then name many unrelated namesakes.
set -euo pipefail
dir=$1 megabytes=$2 keys=${3:-400}
rm -rf "$dir"
mkdir -p "$dir/from_Korvex" "$dir/E2_Picon" "$dir/Spark_Picon" "$dir/to_Korvex"

cat > "$dir/from_Korvex/sat.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<satellites>
<sat name="Astra 19.2E" longitude="192" sat_key="1">
<transponder tp_key="1" frequency="11766" polarization="H" transport_stream_id="1007" original_network_id="1"/>
<transponder tp_key="2" frequency="12073" polarization="V" transport_stream_id="1008" original_network_id="1"/>
</sat>
</satellites>
XML

# Each element is about 190 bytes, as the receiver writes them with all their attributes.
awk -v bytes=$((megabytes * 1024 * 1024)) -v keys="$keys" 'BEGIN {
  printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<programs_list>\r\n<programs type=\"tv\">\r\n"
  size = 0
  for (i = 0; size < bytes; i++) {
    k = i % keys
    line = sprintf("  <prog sat_key=\"1\" tp_key=\"%d\" service_id=\"%d\" video_pid=\"%d\" audio_pid=\"%d\" lock=\"0\" skip=\"0\" provider=\"Триколор ТВ\" name=\"Канал %d ТВ\"/>\r\n", k % 2 + 1, 100 + k, 100 + k % 900, 200 + k % 900, i)
    printf "%s", line
    size += length(line)
  }
  printf "</programs>\r\n</programs_list>\r\n"
}' > "$dir/from_Korvex/tv_prog.xml"

(cd "$dir/Spark_Picon" && awk -v keys="$keys" 'BEGIN {
  for (k = 0; k < keys; k++)
    printf "0_0_0_C0_%X_%d_%X.jpg\n", k % 2 ? 12073 : 11766, k % 2, 100 + k
}' | xargs touch)
