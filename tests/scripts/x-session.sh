# Shared steps of the scripts that run the real program under a private X server: sourced by
# check-window and check-screen-reader, which define fail MESSAGE and alive (fails when the
# program has ended) and set build, gui_pid (once started) and here (this folder).

# wait_until SECONDS COMMAND...: polls until the command succeeds. The limits are generous: the
# machine may be loaded and the program runs under the sanitizers.
wait_until() {
    local limit=$(($1 * 5))
    shift
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# start_display: a display of our own (Xvfb picks a free number and writes it to fd 3); sets
# xvfb_pid and DISPLAY.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>xvfb.log &
    xvfb_pid=$!
    wait_until 30 test -s display || fail "Xvfb did not start: $(cat xvfb.log)"
    export DISPLAY=":$(head -n 1 display)"
}

# start_accessibility_bus: the accessibility bus of this D-Bus session, started by us so that it
# is stopped by its id; sets bus_pid.
a11y_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        2>/dev/null | grep -q 'unix:'
}
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >bus.log 2>&1 &
    bus_pid=$!
    wait_until 30 a11y_bus_up || fail "the accessibility bus did not come up"
}

# start_simulator: vorlix-sim with a dozen players and a password that only a private file
# carries, and the profile "Local_simulator" for it made with vorlix-cli, its reserved slots on
# so that no refresh brings the "unactive" box; sets sim_pid and port. sim.log has the requests.
start_simulator() {
    (umask 077 && head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' >sim-password)
    "$build/sim/vorlix-sim" --port 0 --players 12 --verbose --password-file sim-password >sim.out 2>sim.log &
    sim_pid=$!
    wait_until 30 grep -q '^listening on ' sim.out || fail "vorlix-sim did not start"
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' sim.out)"
    cli="$build/cli/vorlix-cli"
    "$cli" profiles add Local_simulator --host 127.0.0.1 --port "$port" --game-port 64087 \
        --password-file sim-password || fail "vorlix-cli could not save the profile"
    "$cli" --profile Local_simulator set net_reserved_slot_system 1 >/dev/null ||
        fail "vorlix-cli could not switch on the reserved slots"
}

# main_window: the id of the main window. The splash screen carries the same title; the main
# window is the wide one.
main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Vorlix 0\.1\.1$' 2>/dev/null || true); do
        if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 1150x535'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# logged_in: the console's first refresh has followed the authentication.
logged_in() {
    grep -q '^POST /RPC2 authenticate' sim.log &&
        sed -n '/^POST \/RPC2 authenticate/,$p' sim.log | grep -q '^POST /RPC2 status$'
}

# ui COMMAND ARGS...: finds a control by its accessible name, as a screen reader does, and works
# it or waits on it (ui-drive.py has the commands). key KEYS...: keys, to the window that has
# the keyboard. press NAME: focuses the push button called NAME and presses the space bar.
ui() {
    alive
    /usr/bin/python3 "$here/ui-drive.py" "$gui_pid" "$@" 2>>ui.err ||
        { alive; fail "$(tail -n 1 ui.err)"; }
}
key() {
    alive
    xdotool key "$@"
}
press() {
    ui focus "$1" "push button"
    key space
}
