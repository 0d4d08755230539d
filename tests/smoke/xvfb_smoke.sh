#!/bin/bash
# The real program in a real X server, on the sample directory with F3.DAT (CTLX) taken away:
# - opened from the command line, Right shows the second chart (on the screenshot, and the status
#   bar says "Symbol 2 of N");
# - the read-out of the bar under a still mouse follows Left and Right;
# - F1 pressed three times opens one help window;
# - a slide show of one second per chart steps over the unreadable CTLX without a message box and
#   ends with Escape, after which the keys reach the main window again.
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
    # The status file holds the position pane's text, then the prompt.
    wait_for_status() {
        for _ in $(seq 100); do
            grep -q "$1" "$work/status" 2>/dev/null && return 0
            sleep 0.1
        done
        echo "status bar never read '$1' (it reads '$(cat "$work/status" 2>/dev/null)')"
        return 1
    }
    prompt() { sed -n 2p "$work/status"; }
    wait_for_prompt_change() {  # from $1
        for _ in $(seq 50); do
            [ "$(prompt)" != "$1" ] && return 0
            sleep 0.1
        done
        echo "the read-out stayed '$1'"
        return 1
    }
    visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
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
    echo "status: $(head -n 1 "$work/status"); green pixels: $green"
    [ "$green" -gt 500 ] || { echo "no chart on the screenshot"; exit 1; }

    # The read-out follows the chart under a mouse that does not move.
    xdotool mousemove --window "$window" 300 400
    wait_for_status "^20[0-9][0-9]-" || exit 1
    second=$(prompt)
    xdotool key Left
    wait_for_status "Symbol 1 of " || exit 1
    wait_for_prompt_change "$second" || exit 1
    xdotool key Right
    wait_for_status "Symbol 2 of " || exit 1
    sleep 0.3
    [ "$(prompt)" = "$second" ] || { echo "read-out '$(prompt)' after Right, not '$second'"; exit 1; }
    echo "read-out follows the chart: $second"

    # One help window, however often F1 is pressed.
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$window" key F1
        sleep 0.5
    done
    helps=$(visible_windows '^Grafton Help$')
    [ "$helps" -eq 1 ] || { echo "$helps help windows after three F1"; exit 1; }
    xdotool search --onlyvisible --name '^Grafton Help$' windowunmap
    echo "help windows after three F1: $helps"

    # A slide show over the unreadable CTLX (the third security) keeps stepping.
    xdotool windowfocus --sync "$window" key alt+v
    sleep 0.3
    xdotool key l
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Slide Show$' | head -n 1)
    [ -n "$dialog" ] || { echo "no Slide Show dialog"; exit 1; }
    xdotool windowfocus --sync "$dialog" key ctrl+a type 1
    xdotool key Return
    wait_for_status "Symbol 3 of " || exit 1
    sleep 0.5
    import -window root "$work/failure.png"
    wait_for_status "Symbol 5 of " || { echo "the slide show stopped"; exit 1; }
    boxes=$(visible_windows '^Grafton$')
    [ "$boxes" -eq 1 ] || { echo "$boxes windows named Grafton: a message box opened"; exit 1; }
    xdotool key Escape
    sleep 0.5
    shows=$(visible_windows '^Grafton Slide Show$')
    [ "$shows" -eq 0 ] || { echo "Escape did not end the slide show"; exit 1; }
    stopped=$(head -n 1 "$work/status")
    sleep 1.5
    [ "$(head -n 1 "$work/status")" = "$stopped" ] || { echo "the show went on after Escape"; exit 1; }
    xdotool windowfocus --sync "$window" key Home
    wait_for_status "Symbol 1 of " || exit 1
    echo "slide show stepped over CTLX and ended at: $stopped"
    [ -z "${GRAFTON_SMOKE_KEEP:-}" ] || cp "$work"/*.png "$GRAFTON_SMOKE_KEEP"/
    exit 0
fi

grafton=$1 sample=$2
for tool in xvfb-run xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$sample" "$work/quotes"
rm "$work/quotes/F3.DAT"
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export GRAFTON_STATUS_FILE="$work/status"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" --inner "$grafton" "$work"
