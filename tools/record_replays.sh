#!/usr/bin/env bash
# Records the replay tests' sessions again, when the client changed on purpose and a recording no
# longer matches it:
#   tools/record_replays.sh [--window] [NAME...]     (default: every tests/replays/*.script)
# Each NAME.script is a console session against a fresh development server on free ports (its
# games seeded, its clock fixed); its lines after "# checks" are the `get` commands whose answers
# the replay must give again. The tool writes NAME.jsonl (the redacted recording) and NAME.expected
# (those answers, one a line), and tries a session again when one of its commands failed (an
# Aviator flight that flew away before the cash-out, say). --window records in a real window, on
# $DISPLAY (an Xvfb display will do). Needs a built tree (./dev build).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BIN=$ROOT/build/bin
DIR=$ROOT/tests/replays
SEED=7
CLOCK=1767000000
TRIES=5

window=false
names=()
for arg in "$@"; do
  case "$arg" in
    --window) window=true ;;
    *) names+=("$arg") ;;
  esac
done
if [ ${#names[@]} -eq 0 ]; then
  for f in "$DIR"/*.script; do names+=("$(basename "$f" .script)"); done
fi
[ -x "$BIN/client" ] && [ -x "$BIN/devserver" ] || { echo "record_replays: build first (./dev build)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {
  "$BIN/devserver" --otp 123456 --db :memory: --port 0 --ws-port 0 --seed "$SEED" --clock "$CLOCK" \
    --hash-iterations 1000 >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    origin=$(grep -o 'REST on http://127.0.0.1:[0-9]*' "$work/server.log" | sed 's/REST on //' || true)
    [ -n "$origin" ] && return 0
    sleep 0.1
  done
  echo "record_replays: the development server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
}

stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

# record NAME: one try; 0 when every command of the session answered well.
record() {
  local name=$1 script="$DIR/$1.script"
  grep -v '^#' "$script" >"$work/in.txt"
  echo quit >>"$work/in.txt"
  rm -rf "$work/data" "$work/rec.jsonl" && mkdir -p "$work/data"
  start_server
  local launch=("$BIN/client" --headless)
  $window && launch=("$BIN/client")
  "${launch[@]}" --console --server "$origin" --data "$work/data" --record "$work/rec.jsonl" \
    <"$work/in.txt" >"$work/out.txt" 2>"$work/client.log" || true
  stop_server
  if grep -q '"ok":false\|"error"' "$work/out.txt"; then
    echo "record_replays: $name: a command failed:" >&2
    grep '"ok":false\|"error"' "$work/out.txt" | head -3 >&2
    return 1
  fi
  # The answers of the checks are the last ones, one for each line after "# checks".
  local checks
  checks=$(sed -n '/^# checks/,$p' "$script" | grep -vc '^#')
  tail -n "$checks" "$work/out.txt" >"$work/expected.txt"
  cp "$work/rec.jsonl" "$DIR/$name.jsonl"
  cp "$work/expected.txt" "$DIR/$name.expected"
  echo "record_replays: $name: $(wc -l <"$DIR/$name.jsonl") lines, checks:" >&2
  cat "$DIR/$name.expected" >&2
}

for name in "${names[@]}"; do
  [ -f "$DIR/$name.script" ] || { echo "record_replays: no $DIR/$name.script" >&2; exit 1; }
  ok=false
  for _ in $(seq "$TRIES"); do
    if record "$name"; then ok=true; break; fi
  done
  $ok || { echo "record_replays: $name: no good session in $TRIES tries" >&2; exit 1; }
done
