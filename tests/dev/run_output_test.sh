#!/usr/bin/env bash
# `./dev run` and `./dev build` keep their standard output for the console's answers: whatever the
# build prints goes to standard error, on a first build and on one with nothing to do. Runs the script
# and the tree's presets in a scratch tree whose build makes a stand-in server and client.
set -euo pipefail
SOURCE=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$SOURCE/dev" "$SOURCE/CMakePresets.json" "$scratch/"
cd "$scratch"
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(standins NONE)
foreach(tool client devserver)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${tool}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${tool}.sh ${CMAKE_BINARY_DIR}/bin/${tool}
    DEPENDS ${CMAKE_SOURCE_DIR}/${tool}.sh COMMENT "making bin/${tool}")
  list(APPEND made ${CMAKE_BINARY_DIR}/bin/${tool})
endforeach()
add_custom_target(standins ALL DEPENDS ${made})
CMAKE
# The server reports its port as the real one does and waits to be stopped.
printf '#!/bin/sh\necho "devserver: REST on http://127.0.0.1:4321" >&2\nexec sleep 30\n' >devserver.sh
# The client answers one command with its own command line and logs on standard error.
printf '#!/bin/sh\necho "{\\"args\\":\\"$*\\"}"\necho "client: a debug line" >&2\n' >client.sh
chmod +x devserver.sh client.sh

fail() {
  echo "FAIL: $*"
  echo "--- standard output:"; cat out.txt
  echo "--- standard error:"; cat err.txt
  exit 1
}

# command | what standard output must be | what standard error must show
cases=(
  "build||making bin/client"
  "run --lang Portuguese|{\"args\":\"--server http://127.0.0.1:4321 --headless --console --lang Portuguese\"}|no work to do"
  "build||no work to do"
)
for c in "${cases[@]}"; do
  IFS='|' read -r command want_out want_err <<<"$c"
  status=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY JOBS=2 ./dev $command >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || fail "./dev $command: exit status $status"
  [ "$(cat out.txt)" = "$want_out" ] || fail "./dev $command: standard output is not just '$want_out'"
  grep -q "$want_err" err.txt || fail "./dev $command: '$want_err' is not on standard error"
done
echo "ok"
