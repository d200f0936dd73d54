#!/usr/bin/env bash
# The program on the desktop: `cmake --install` gives the user a menu entry, the icon in
# the hicolor theme and AppStream metadata. Installed here into temporary folders, never
# the real home, then checked with the freedesktop and AppStream validators.
#   desktop_entry_test.sh <build folder> [cmake]
set -euo pipefail
build="$1"
cmake="${2:-cmake}"
id=it.officinadelsolco.GroovariumPro
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A program folder whose name needs every kind of quoting in Exec.
program="$work/programma con spazi \$HOME%d"
check_install() {
  local data="$1"
  local entry="$data/applications/$id.desktop" meta="$data/metainfo/$id.metainfo.xml"
  [ -f "$entry" ] || fail "no menu entry in $data"
  [ -f "$meta" ] || fail "no AppStream metadata in $data"
  desktop-file-validate "$entry" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$meta" || fail "appstreamcli validate"

  # Exec: quoted, with \ " ` $ escaped, then backslashes doubled and % doubled.
  grep -qxF "Exec=\"$work/programma con spazi \\\\\$HOME%%d/Groovarium_Pro\"" "$entry" ||
    fail "Exec does not name the program folder: $(grep '^Exec=' "$entry")"
  grep -qxF "TryExec=$program/Groovarium_Pro" "$entry" || fail "TryExec: $(grep '^TryExec=' "$entry")"
  grep -qxF "Icon=$id" "$entry" || fail "Icon"
  grep -q '^Name=Groovarium Pro$' "$entry" || fail "Name"
  grep -q '^Comment=.*dischi in vinile' "$entry" || fail "Italian comment"
  grep -q '^Categories=Office;' "$entry" || fail "Categories"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "launchable"

  # One PNG per size, of that size, and the scalable picture.
  for size in 16 22 24 32 48 64 128 256; do
    local png="$data/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    local w h
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
  done
  grep -q '<svg' "$data/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
}

# XDG_DATA_HOME when set ...
XDG_DATA_HOME="$work/data" HOME="$work/home" "$cmake" --install "$build" --component desktop --prefix "$program" >/dev/null
check_install "$work/data"
[ ! -e "$work/home" ] || fail "wrote into HOME although XDG_DATA_HOME was set"

# ... otherwise ~/.local/share.
env -u XDG_DATA_HOME HOME="$work/home" "$cmake" --install "$build" --component desktop --prefix "$program" >/dev/null
check_install "$work/home/.local/share"
echo "desktop entry, icons and metadata valid"
