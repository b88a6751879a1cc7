#!/usr/bin/env bash
# The add-on at work: installs what is missing, builds generation 26 (without tests) in its own
# build folder and runs the host program on the demo project and scenario. Prints the summary,
# whether it matches the expected one (or the difference), and the output folder with the
# pictures. Can be run again; each run starts from an empty output folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELMO_GENERATIONS=26 -DPELMO_TESTS=OFF \
    -DPELMO_BENCH=OFF >/dev/null
cmake --build "$build" --target pelmo-host-ac26 -j "$(nproc)" >"$build/build.log" 2>&1 || {
    cat "$build/build.log" >&2
    exit 1
}

out="$PWD/$build/out"
rm -rf "$out"
mkdir -p "$out/home" "$out/bin"
# The add-on opens web pages with xdg-open: record the address instead of starting a browser.
cat >"$out/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$1" >>"$out/opened-links.txt"
EOF
chmod +x "$out/bin/xdg-open"

status=0
HOME="$out/home" PATH="$out/bin:$PATH" "$build/pelmo-host-ac26" \
    --addon-folder "$build/addon-ac26" --project demo/project.xml \
    --scenario demo/scenario.txt --out "$out" || status=$?

echo
if diff -u demo/expected/summary.txt "$out/summary.txt" >"$out/summary.diff" 2>&1; then
    echo "matches demo/expected/summary.txt"
else
    echo "differs from demo/expected/summary.txt:"
    cat "$out/summary.diff"
    status=1
fi
if [ -s "$out/opened-links.txt" ]; then
    echo "Web pages the add-on asked to open (recorded, not opened):"
    sed 's/^/  /' "$out/opened-links.txt"
fi
echo "Output folder: $out"
echo "  summary.txt, project.xml (the project after the scenario), plan.png, palette-tiles.png"
exit "$status"
