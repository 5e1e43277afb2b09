#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a fresh demo database, under Xvfb:
# the login, the main window after logging in as ADMIN, the product catalog, the supplier
# catalog with its report window, the works list, the purchase-order list and editor, the
# reception list and editor, the payment list, and the contract list and editor.
# Needs a build (scripts/build.sh) and the packages xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
OUT=${1:-docs/screenshots}
mkdir -p "$OUT"
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DB="$XDG_DATA_HOME/krv3/db/krv3.sqlite"
"$BUILD"/apps/krv3-admin/krv3-admin --sqlite "$DB" init >/dev/null
"$BUILD"/apps/krv3-admin/krv3-admin --sqlite "$DB" seed-demo >/dev/null

DISPLAY_NUM=:97
Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
APP=
cleanup() { [ -n "$APP" ] && kill "$APP" 2>/dev/null; kill "$XVFB" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
export DISPLAY=$DISPLAY_NUM QT_QPA_PLATFORM=xcb
sleep 1

shot() { sleep 1; import -window root "$OUT/$1.png"; echo "$OUT/$1.png"; }
focus() { xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

"$BUILD"/apps/krv3/krv3 &
APP=$!
login=$(focus "Seguridad KRV3")
xdotool windowfocus --sync "$login"
xdotool type --delay 40 "ADMIN"
xdotool key Tab
xdotool type --delay 40 "Admin.2026"
shot login
xdotool key Return

main=$(focus "KRV3 Compras")
xdotool windowfocus --sync "$main"
shot main
# "Catálogos" is the first menu of the main window; its first item is "Productos".
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 30)) $((Y + 10)) click 1
sleep 0.5
xdotool key Down Return
catalog=$(focus "Catálogo de Productos y Servicios")
# No window manager runs here to honour "maximised": give the window the screen ourselves.
xdotool windowmove --sync "$catalog" 0 0 windowsize --sync "$catalog" 1280 800
shot productos
xdotool key Escape

# Suppliers and their report catalog.
xdotool windowfocus --sync "$main"
xdotool key alt+p
suppliers=$(focus "Catálogo de Proveedores")
xdotool windowmove --sync "$suppliers" 0 0 windowsize --sync "$suppliers" 1280 800
shot proveedores
# "Reportes" is the catalog's last menu; its first item is "Reportes Especiales".
xdotool mousemove 252 8 click 1
sleep 0.5
xdotool mousemove 310 29 click 1
reports=$(focus "Reportes. Proveedores")
xdotool windowmove --sync "$reports" 0 0
shot reportes
# "Preliminar", then OK to "¿ Desea Generar Reporte ?" (Cancel is the default button).
xdotool mousemove 52 71 click 1
sleep 1
xdotool mousemove 610 378 click 1
preview=$(focus "Vista Preliminar")
xdotool windowmove --sync "$preview" 0 0 windowsize --sync "$preview" 1280 800
shot vista-preliminar
xdotool key Escape
sleep 0.5
# The report window's close button.
xdotool mousemove 739 33 click 1
sleep 0.5

# The works list.
xdotool windowfocus --sync "$main"
xdotool key alt+b
works=$(focus "Obras Registradas")
xdotool windowmove --sync "$works" 0 0 windowsize --sync "$works" 1280 800
shot obras

# The purchase-order list on its "No Recibidas" tab (the demo's orders are of earlier months,
# outside the "Todas" tab's opening range), then the editor on its first order.
xdotool key Escape
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key alt+o
orders=$(focus "Módulo de Ordenes de Compra")
xdotool windowmove --sync "$orders" 0 0 windowsize --sync "$orders" 1280 800
# The "No Recibidas" tab, then its first row opened in the editor.
xdotool mousemove 639 157 click 1
sleep 1
shot ordenes
xdotool mousemove 300 232 click 1
xdotool key Return
editor=$(focus "Detalle de Orden de Compra")
xdotool windowmove --sync "$editor" 0 0 windowsize --sync "$editor" 1280 800
shot orden-detalle

# The reception list on its "No Pagadas" tab (that tab shows every unpaid reception, whatever
# its date), then the editor on its first reception. A fresh session starts from the main
# window alone.
kill "$APP"
wait "$APP" 2>/dev/null || true
"$BUILD"/apps/krv3/krv3 &
APP=$!
login=$(focus "Seguridad KRV3")
xdotool windowfocus --sync "$login"
# The login remembers the last user (ADMIN) and puts the cursor on the password.
xdotool type --delay 40 "Admin.2026"
xdotool key Return
main=$(focus "KRV3 Compras")
xdotool windowfocus --sync "$main"
xdotool key alt+r
receptions=$(focus "Recepciones de Facturas de Proveedores de Productos y Servicios")
xdotool windowmove --sync "$receptions" 0 0 windowsize --sync "$receptions" 1280 800
xdotool mousemove 639 157 click 1
sleep 1
shot recepciones
xdotool mousemove 300 232 click 1
xdotool key Return
receditor=$(focus "Detalle de Recepción de O.C.")
xdotool windowmove --sync "$receditor" 0 0 windowsize --sync "$receditor" 1280 800
shot recepcion-detalle

# The payment list, on its scheduled payments. The editor and the list close first through
# their own close buttons (Alt+C; no window manager here gives the main window the keyboard back).
xdotool windowfocus --sync "$receditor"
xdotool key alt+c
sleep 1
xdotool windowfocus --sync "$receptions"
xdotool key alt+c
sleep 1
# Alt+A is both "P&agos" and the menu "&Acerca de", so the button is clicked.
xdotool windowfocus --sync "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 180)) $((Y + 278)) click 1
payments=$(focus "Pagos a Proveedores")
xdotool windowmove --sync "$payments" 0 0 windowsize --sync "$payments" 1280 800
shot pagos

# The contract list on its open contracts, then the editor on the current one.
xdotool windowfocus --sync "$payments"
xdotool key alt+c
sleep 1
xdotool windowfocus --sync "$main"
xdotool mousemove $((X + 180)) $((Y + 194)) click 1
contracts=$(focus "Contratos Registrados")
xdotool windowmove --sync "$contracts" 0 0 windowsize --sync "$contracts" 1280 800
sleep 1
shot contratos
xdotool windowfocus --sync "$contracts"
xdotool key Return
coneditor=$(focus "Detalle de Contrato")
xdotool windowmove --sync "$coneditor" 0 0 windowsize --sync "$coneditor" 1280 800
shot contrato-detalle
