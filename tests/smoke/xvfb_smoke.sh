#!/bin/bash
# The real program in a real X server: open the sample directory from the command line, press
# Right, take a screenshot, and check that the chart is on it and the status bar says
# "Symbol 2 of N".
#   xvfb_smoke.sh GRAFTON SAMPLE_DIRECTORY
# Exits 77 (skipped) when Xvfb or the X tools are not installed.
set -u

if [ "${1:-}" = "--inner" ]; then
    grafton=$2 work=$3
    "$grafton" "$work/quotes/MASTER" >"$work/grafton.log" 2>&1 &
    pid=$!
    trap 'kill $pid 2>/dev/null' EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Grafton$' | head -n 1)
    [ -n "$window" ] || { echo "no Grafton window appeared"; cat "$work/grafton.log"; exit 1; }
    wait_for_status() {
        for _ in $(seq 100); do
            grep -q "$1" "$work/status" 2>/dev/null && return 0
            sleep 0.1
        done
        echo "status bar never read '$1' (it reads '$(cat "$work/status" 2>/dev/null)')"
        return 1
    }
    wait_for_status "Symbol 1 of " || exit 1
    # No window manager: focus the window directly (the splash goes at the first key).
    xdotool windowfocus --sync "$window"
    xdotool key Right
    wait_for_status "Symbol 2 of " || exit 1
    sleep 0.5
    import -window root "$work/shot.png"
    # The chart's high-low bars are pure green on black.
    green=$(convert "$work/shot.png" -fill black +opaque "#00FF00" -fill white -opaque "#00FF00" \
            -colorspace gray -format "%[fx:round(mean*w*h)]" info:)
    echo "status: $(cat "$work/status"); green pixels: $green"
    [ "$green" -gt 500 ] || { echo "no chart on the screenshot"; exit 1; }
    exit 0
fi

grafton=$1 sample=$2
for tool in xvfb-run xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$sample" "$work/quotes"
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export GRAFTON_STATUS_FILE="$work/status"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" --inner "$grafton" "$work"
