#!/bin/sh
# vmbq.exe started by the stand-in hall against the stand-in server: the
# client connects, names its main window to the hall, takes the hall's table
# and shows its window maximised with every pane (the right-hand panes reach
# the screen's right edge).
#   StartUnderHall.sh BUILD_DIR TABLESERVER REPORT
# Writes a report of one test case in the GoogleTest form to REPORT; skipped
# (77, no case) without the host build's server or the table's pack.
set -u
build=$1
server=$2
report=$3
bin=$build/bin
# report TESTS FAILURES
write_report() {
    mkdir -p "$(dirname "$report")"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="%d" failures="%d" name="vmbq_start">\n</testsuites>\n' \
        "$1" "$2" >"$report"
}
skip() { echo "skipped: $*"; write_report 0 0; exit 77; }
[ -x "$server" ] || skip "no stand-in server at $server: build the host preset"
[ -f "$bin/skins/Common/common.kzr" ] || skip "no table pack in $bin/skins/Common"

scratch=$(mktemp -d)
server_pid=
hall_pid=
finish() {
    [ -n "$hall_pid" ] && kill "$hall_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap finish EXIT
fail() {
    echo "FAILED: $*"
    echo "-- hall reports:"
    cat "$scratch/reports.txt" 2>/dev/null
    write_report 1 1
    exit 1
}

# The server reads the client's key beside itself.
cp "$server" "$scratch/tableserver"
cp "$bin/vmbq.key" "$scratch/vmbq.key"
port=$((21600 + $$ % 200))
"$scratch/tableserver" "$port" --record "$scratch/rounds.txt" >"$scratch/server.log" 2>&1 &
server_pid=$!
i=0
until grep -q listening "$scratch/server.log"; do
    i=$((i + 1)); [ $i -le 50 ] || fail "the server did not start"; sleep 0.1
done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/server.log")

# The hall starts the client in its own folder, where the table's files are.
cd "$bin" || fail "no folder $bin"
"$build/wine-run" "$bin/Hall.exe" --server 127.0.0.1 --port "$port" --reports "$scratch/reports.txt" &
hall_pid=$!
i=0
until grep -q '^sent 1 ' "$scratch/reports.txt" 2>/dev/null; do
    i=$((i + 1)); [ $i -le 600 ] || fail "the client did not take the hall's table"; sleep 0.1
done
grep -q '^mainwnd [0-9]* table 0' "$scratch/reports.txt" || fail "the client did not name its main window"

# Maximised: the panes cover the screen up to its right edge.
export DISPLAY="$(cat "$build/wine/display")"
i=0
while :; do
    sleep 1
    import -window root "$scratch/screen.png" 2>/dev/null
    pixel=$(convert "$scratch/screen.png" -format '%[pixel:p{1275,600}]' info: 2>/dev/null)
    case $pixel in
    "" | black | "srgb(0,0,0)" | "gray(0)") ;;
    *) break ;;
    esac
    i=$((i + 1)); [ $i -le 20 ] || fail "the main window does not reach the screen's right edge ($pixel)"
done
echo "main window shown, right edge $pixel"
write_report 1 0
