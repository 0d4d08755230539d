#!/bin/bash
# Runs every fuzz target for a while: fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [JOBS]
# Seeds come from the sample quote directory of BUILD_DIR and from fuzz/seeds; inputs that once
# crashed (fuzz/regressions) are replayed first. Crashes are left in fuzz-out/<target>/.
set -u
build=$1 seconds=$2
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/fuzz-out
sample=$build/sample
mkdir -p "$out"
status=0

seed() {  # seed TARGET FILE...
    mkdir -p "$out/$1/seeds"
    shift_target=$1
    shift
    for file in "$@"; do
        [ -f "$file" ] && cp "$file" "$out/$shift_target/seeds/$(basename "$file")-$(cksum <"$file" | cut -d' ' -f1)"
    done
}

seed fuzz_master_table "$sample/MASTER" "$sample/GOLD/MASTER"
seed fuzz_field_layout "$sample"/F*.DOP "$top"/fuzz/seeds/*.dop
seed fuzz_settings "$top"/fuzz/seeds/*.ini
mkdir -p "$out/fuzz_master_lookup/seeds" "$out/fuzz_series_reader/seeds"
{ printf 'XAU\n'; cat "$sample/MASTER"; printf '\xff\xfe\xfd'; cat "$sample/GOLD/MASTER"; } \
    >"$out/fuzz_master_lookup/seeds/sample"
for number in 1 4 5 7 10 37; do
    data="$sample/F$number.DAT"
    [ -f "$data" ] || continue
    length=$(( $(stat -c %s "$data") ))
    head -c 2000 "$data" >"$out/seed.tmp"
    # Record length and field count as the sample's MASTER gives them.
    record=$(( 53 * number ))
    reclen=$(od -An -tu1 -j $(( record + 3 )) -N1 "$sample/MASTER" | tr -d ' ')
    fields=$(od -An -tu1 -j $(( record + 4 )) -N1 "$sample/MASTER" | tr -d ' ')
    for mode in 0 2 4 7; do
        { printf "\\x$(printf %02x "$reclen")\\x$(printf %02x "$fields")\\x$(printf %02x $mode)"; cat "$out/seed.tmp"; } \
            >"$out/fuzz_series_reader/seeds/F$number-$mode"
    done
    : "$length"
done
rm -f "$out/seed.tmp"

for target in fuzz_master_table fuzz_master_lookup fuzz_field_layout fuzz_series_reader fuzz_settings; do
    binary=$build/fuzz/$target
    [ -x "$binary" ] || { echo "missing $binary"; status=1; continue; }
    mkdir -p "$out/$target/corpus" "$out/$target/crashes"
    if [ -d "$top/fuzz/regressions/$target" ]; then
        "$binary" "$top/fuzz/regressions/$target"/* -runs=0 >/dev/null 2>&1 || {
            echo "$target: a regression input fails again"; status=1; }
    fi
    echo "== $target for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=1 "$binary" "$out/$target/corpus" "$out/$target/seeds" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$out/$target/crashes/" -print_final_stats=1 ${FUZZ_FLAGS:-} \
        2>"$out/$target/log" || { echo "$target FAILED: see $out/$target/log"; status=1; }
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$out/$target/log" | sed "s/^/   /"
done
exit $status
