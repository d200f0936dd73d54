#!/usr/bin/env bash
# Installs what is missing, builds, installs the program into its program folder, adds
# it to your desktop's menu (~/.local/share) and starts it. The program folder holds your
# archives; it is never the build folder.
#   ./run.sh                 program folder ~/GroovariumPro
#   GP_PROGRAM_DIR=/path ./run.sh   another program folder
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
program_dir="${GP_PROGRAM_DIR:-$HOME/GroovariumPro}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$program_dir" >/dev/null
cmake --build build --target Groovarium_Pro -j"$(nproc)"
cmake --install build >/dev/null
echo "Program folder: $program_dir"
[ "${GP_NO_START:-0}" = 1 ] || exec "$program_dir/Groovarium_Pro"
