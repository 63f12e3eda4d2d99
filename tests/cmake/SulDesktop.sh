#!/usr/bin/env bash
# Runs a command on a desktop of its own: a private X server (Xvfb) of the given size with the
# openbox window manager set up by the given file, the command's windows on it through xcb.
#     SulDesktop.sh LARGHEZZAxALTEZZA CONFIGURAZIONE-OPENBOX COMANDO...
set -u
schermo=$1
configurazione=$2
shift 2
for programma in Xvfb openbox; do
  if ! command -v "$programma" >/dev/null; then
    echo "saltato: manca $programma (scripts/setup lo installa)"
    exit 77
  fi
done
cartella=$(mktemp -d)
xvfb=""
wm=""
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$cartella"' EXIT
# Xvfb writes the number of the display it took once it is ready for clients.
exec 3>"$cartella/display"
Xvfb -displayfd 3 -screen 0 "${schermo}x24" -nolisten tcp >"$cartella/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
while [ ! -s "$cartella/display" ]; do
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb non è partito: $(head -c 2000 "$cartella/xvfb.log")"
    exit 1
  fi
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$cartella/display")"
# openbox runs its start-up command once it manages the screen.
DISPLAY=$DISPLAY openbox --config-file "$configurazione" --startup "touch $cartella/wm" \
  >"$cartella/openbox.log" 2>&1 &
wm=$!
while [ ! -e "$cartella/wm" ]; do
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox non è partito: $(head -c 2000 "$cartella/openbox.log")"
    exit 1
  fi
  sleep 0.05
done
QT_QPA_PLATFORM=xcb "$@"
