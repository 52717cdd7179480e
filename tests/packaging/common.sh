# Shared by the packaging checks: their arguments, skipping when a tool is missing, reporting, and
# starting an installed copy of the program on a virtual screen.

# Every check takes: <build folder> <app id> <folder for the results>
here=$(dirname "${BASH_SOURCE[0]}")
build=$1
id=$2
out=$3

need() {  # tool...: skip the whole check, with the reason, when one is not installed
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

failures=0
checks=0
check() {  # description, command...: one named check, its output shown only when it fails
    local output
    checks=$((checks + 1))
    if output=$("${@:2}" 2>&1); then
        echo "PASS: $1"
    else
        echo "FAIL: $1"
        [ -n "$output" ] && sed "s/^/    /" <<<"$output"
        failures=$((failures + 1))
    fi
}

finish() {
    echo "$((checks - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ]
}

# Starts the executable on its own virtual screen and waits for a visible window of that process.
# The window is found by its process, not its title. A screenshot goes to $2.
shows_window() {  # executable, screenshot
    local work server="" app="" window="" display=""
    work=$(mktemp -d)
    Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/display" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do
        display=$(cat "$work/display")
        [ -n "$display" ] && DISPLAY=:$display xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    DISPLAY=:$display "$1" &
    app=$!
    for _ in $(seq 200); do
        window=$(DISPLAY=:$display xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] && sleep 0.5 && DISPLAY=:$display import -window root "$2"
    kill "$app" "$server" 2>/dev/null
    wait "$app" "$server" 2>/dev/null
    rm -rf "$work"
    if [ -z "$window" ]; then
        echo "no window of process $app from $1 on display :$display"
        return 1
    fi
}
