#!/bin/bash
# Runs every fuzz target for a while: fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
# Seeds come from the sample quote directory of BUILD_DIR and from fuzz/seeds; inputs that once
# crashed (fuzz/regressions/<target>/) are replayed first. Corpora and crash inputs go to
# fuzz-out/<target>/. Extra libFuzzer flags can be given in FUZZ_FLAGS.
set -u
build=$1 seconds=$2
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/fuzz-out
sample=$build/sample
status=0

seed() {  # seed TARGET FILE...
    local target=$1
    shift
    mkdir -p "$out/$target/seeds"
    for file in "$@"; do
        [ -f "$file" ] && cp "$file" "$out/$target/seeds/$(basename "$file")-$(cksum <"$file" | cut -d' ' -f1)"
    done
    return 0
}

byte() { printf "\\x$(printf %02x "$1")"; }
# A constant of the quote formats, as quotes/format.h gives it: format kMasterRecordSize
format() { sed -n "s/^inline constexpr int $1 = \([0-9]*\);.*/\1/p" "$top/quotes/format.h"; }

seed fuzz_master_table "$sample/MASTER" "$sample/GOLD/MASTER"
seed fuzz_field_layout "$sample"/F*.DOP "$top"/fuzz/seeds/*.dop
seed fuzz_settings "$top"/fuzz/seeds/*.ini
mkdir -p "$out/fuzz_master_lookup/seeds" "$out/fuzz_series_reader/seeds"
{ printf 'XAU\n'; cat "$sample/MASTER"; printf '\xff\xfe\xfd'; cat "$sample/GOLD/MASTER"; } \
    >"$out/fuzz_master_lookup/seeds/sample"
# Data files with the record length and field count their MASTER entry gives, in four modes.
for number in 1 4 5 7 10 37; do
    [ -f "$sample/F$number.DAT" ] || continue
    entry=$(( $(format kMasterRecordSize) * number ))
    length=$(od -An -tu1 -j $(( entry + $(format kRecordLengthOffset) )) -N1 "$sample/MASTER" | tr -d ' ')
    fields=$(od -An -tu1 -j $(( entry + $(format kFieldCountOffset) )) -N1 "$sample/MASTER" | tr -d ' ')
    for mode in 0 2 4 7; do
        { byte "$length"; byte "$fields"; byte "$mode"; head -c 2000 "$sample/F$number.DAT"; } \
            >"$out/fuzz_series_reader/seeds/F$number-$mode"
    done
done

# XMASTER and EMASTER as the sample holds them.
seed fuzz_xmaster "$sample/XMASTER"
mkdir -p "$out/fuzz_emaster/seeds"
[ -f "$sample/EMASTER" ] && { byte 5; cat "$sample/EMASTER"; } >"$out/fuzz_emaster/seeds/sample"

# The PNG compressor: RGB rows of 8 pixels (25 bytes with the filter byte), black runs and a few
# colours, as a chart's rows are.
mkdir -p "$out/fuzz_run_length_deflate/seeds"
{ byte 2; byte 0; byte 25; for row in 1 2 3 4; do byte 0; head -c 12 /dev/zero; printf '\x00\xe6\x00'; head -c 9 /dev/zero; done; } \
    >"$out/fuzz_run_length_deflate/seeds/rows"

# Study text, alone and with bars after it (the bytes of a sample data file, read as floats).
mkdir -p "$out/fuzz_study_text/seeds"
for study in sma:10 ema bbands:20,2.5 rsi:14 macd:12,26,9 stoch:5,3,3 atr:1 obv willr:14 cci:20 \
             adx:2 mfi:14 roc:1; do
    printf '%s' "$study" >"$out/fuzz_study_text/seeds/$study"
    { printf '%s\n' "$study"; head -c 640 "$sample/F1.DAT" 2>/dev/null; } >"$out/fuzz_study_text/seeds/$study-bars"
done

# Scan expressions, alone and with bars after them.
mkdir -p "$out/fuzz_scan_expression/seeds"
i=0
for expression in 'close > sma(close,50) and rsi(14) < 70' 'cross(close, ema(close, 20))' \
                  'highest(high, 260) = high' 'change(close, 5) * -1 + ref(volume, 2) / 3' \
                  'not (bb_lower(20, 2.5) <= low or macd_hist() > 0)' 'stoch_k(5,3,3) >= stoch_d' \
                  'atr() / lowest(low, 3) <> obv' 'willr(5) < -80 and cci(20) > 100' \
                  'cross(plus_di(7), minus_di(7)) or adx > 25' 'mfi(3) * roc(volume, 2) >= roc'; do
    i=$((i + 1))
    printf '%s' "$expression" >"$out/fuzz_scan_expression/seeds/e$i"
    { printf '%s\n' "$expression"; head -c 2000 "$sample/F1.DAT" 2>/dev/null; } >"$out/fuzz_scan_expression/seeds/e$i-bars"
done

# Backtest rules, with the sample's bytes as bars in each of the settings.
mkdir -p "$out/fuzz_backtest/seeds"
i=0
for rule in 'cross(sma(close, 10), sma(close, 30));;cross(sma(close, 30), sma(close, 10))' \
            'close > ref(highest(high, 5), 1);close < lowest(low, 5)' \
            ';;rsi(3) > 70;rsi(3) < 30' 'close > open;;close < open;change(close, 2) > 1'; do
    i=$((i + 1))
    for flags in 0 3 5; do
        { printf '%s\n' "$rule"; byte "$flags"; head -c 2000 "$sample/F1.DAT" 2>/dev/null; } \
            >"$out/fuzz_backtest/seeds/r$i-$flags"
    done
done

# Drawings files: every kind and option, comments, CR LF line ends and lines that are not read.
seed fuzz_drawings_text "$top"/fuzz/seeds/*.drawings

for target in fuzz_master_table fuzz_master_lookup fuzz_field_layout fuzz_series_reader fuzz_settings \
              fuzz_xmaster fuzz_emaster fuzz_run_length_deflate fuzz_study_text fuzz_scan_expression \
              fuzz_backtest fuzz_drawings_text; do
    binary=$build/fuzz/$target
    [ -x "$binary" ] || { echo "missing $binary"; status=1; continue; }
    mkdir -p "$out/$target/corpus" "$out/$target/crashes"
    regressions=("$top/fuzz/regressions/$target"/*)
    if [ -e "${regressions[0]}" ]; then
        "$binary" "${regressions[@]}" -runs=0 >/dev/null 2>&1 || {
            echo "$target: a regression input fails again"; status=1; }
    fi
    echo "== $target for ${seconds}s"
    # Qt is built without frame pointers: recording the stack of every allocation in it fills
    # ASan's stack depot without end and slows the settings target tenfold.
    options=detect_leaks=1
    [ "$target" = fuzz_settings ] && options=$options:malloc_context_size=0
    ASAN_OPTIONS=$options "$binary" "$out/$target/corpus" "$out/$target/seeds" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$out/$target/crashes/" -print_final_stats=1 ${FUZZ_FLAGS:-} \
        2>"$out/$target/log" || { echo "$target FAILED: see $out/$target/log"; status=1; }
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$out/$target/log" | sed "s/^/   /"
done
exit $status
