#!/bin/bash
# Installing the program as a desktop application: into a staging directory (DESTDIR) under
# /usr, then the menu entry, the AppStream metadata, the icons and the manual page are where a
# desktop looks for them and pass their validators, and the installed program runs.
#   install_test.sh BUILD_DIR
# Exits 77 (skipped) when a validator is not installed.
set -eu
build=$1
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
usr=$stage/usr
app=com.brindlewood.grafton
for file in bin/grafton "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
            "share/icons/hicolor/scalable/apps/$app.svg" share/man/man1/grafton.1; do
    [ -f "$usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
for size in 16 22 24 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/$app.png
    [ -f "$icon" ] || { echo "not installed: $icon"; exit 1; }
    # A PNG of that size: bytes 16-23 of the file hold its width and height.
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
        { echo "$icon is ${width}x$height"; exit 1; }
done

desktop-file-validate "$usr/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$app.metainfo.xml"
grep -q '^\.TH GRAFTON 1' "$usr/share/man/man1/grafton.1"

# The installed program is the program.
"$usr/bin/grafton" --version | grep -q '^grafton 2\.' ||
    { echo "the installed grafton does not run"; exit 1; }
echo "installed and valid"
