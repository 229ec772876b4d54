#!/usr/bin/env bash
# Private sound servers for tests and benchmarks, sourced by them: a D-Bus
# session bus, PipeWire and WirePlumber (and on request pipewire-pulse or a
# PulseAudio server) of their own, in a private runtime folder, so that no
# server of the desktop session is ever reached or disturbed and several runs
# at once never meet. Every variable a sound client looks at points there.
#
#   servers_start DIR [pipewire|pipewire-pulse|pulseaudio]
#       starts them (DIR must exist and be private); 1 when a server cannot start
#   servers_add_null_sink NAME   adds a null sink to the running server
#   servers_stop                 stops everything servers_start started
#
# The caller sets its trap to call servers_stop.

server_pids=()

# (Safe under set -e: a server that has already ended is no failure.)
servers_stop() {
    local pid
    for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${server_pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    server_pids=()
}

# Waits (at most 30 s, on the server's own answer) until COMMAND succeeds.
servers_wait_for() {
    for _ in $(seq 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

servers_start() {
    local dir=$1 kind=${2:-pipewire}
    export XDG_RUNTIME_DIR=$dir PIPEWIRE_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir/pulse
    export XDG_STATE_HOME=$dir/state XDG_CONFIG_HOME=$dir/config HOME=$dir/home
    export PULSE_SERVER=unix:$dir/pulse/native
    unset PIPEWIRE_REMOTE PIPEWIRE_CORE SDL_AUDIODRIVER
    mkdir -p "$dir/pulse" "$dir/state" "$dir/config" "$dir/home"
    # A bus of their own, also so that none is launched on the display.
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" >"$dir/dbus.log" 2>&1 &
    server_pids+=($!)
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus
    servers_wait_for test -S "$dir/bus" || return 1
    if [[ $kind == pulseaudio ]]; then
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=no --disallow-exit \
            --load="module-native-protocol-unix socket=$dir/pulse/native" >"$dir/pulseaudio.log" 2>&1 &
        server_pids+=($!)
        servers_wait_for pactl info || return 1
        return 0
    fi
    pipewire >"$dir/pipewire.log" 2>&1 &
    server_pids+=($!)
    servers_wait_for pw-cli info 0 || return 1
    wireplumber >"$dir/wireplumber.log" 2>&1 &
    server_pids+=($!)
    if [[ $kind == pipewire-pulse ]]; then
        pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
        server_pids+=($!)
        servers_wait_for pactl info || return 1
    fi
    # WirePlumber is up once it has registered its client.
    servers_wait_for sh -c 'pw-cli ls Client | grep -qi wireplumber' || return 1
}

servers_add_null_sink() {
    local name=$1
    if [[ -n ${PULSE_SERVER:-} ]] && pactl info >/dev/null 2>&1; then
        pactl load-module module-null-sink sink_name="$name" rate=48000 >/dev/null || return 1
    else
        pw-cli create-node adapter "{ factory.name=support.null-audio-sink node.name=$name media.class=Audio/Sink \
            object.linger=true audio.position=[FL FR] audio.rate=48000 }" >/dev/null || return 1
    fi
    servers_wait_for sh -c "pw-cli ls Node 2>/dev/null | grep -q 'node.name = \"$name\"' || pactl list short sinks 2>/dev/null | grep -q '$name'"
}
