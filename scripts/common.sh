# The set-up that all scripts share: packages, the build, and a Wine prefix with a display. Source it.
#
# A script or "bash -c" that sources it runs with -euo pipefail, and a failure ends it. An interactive shell keeps its
# options, and a failure stops the command line and gives the prompt back, as Ctrl-C does. Either way sourcing moves
# the shell to the top of the tree, and start_wine sets HOME, WINEPREFIX, DISPLAY and Wine's variables for it, and
# leaves a trap that stops its Wine and its display when the shell ends.
if [[ $- != *i* ]]; then
    set -euo pipefail
fi

# With the address space laid out at random, about one process start in 2,500 fails inside Wine: the new process
# cannot map the page that it shares with the server at its fixed address ("failed to map the shared user data:
# c0000018" among the "err" messages) and ends with status 1 before any of its code runs; a program that another
# starts is refused with ERROR_INTERNAL_ERROR. So a script runs again without that randomisation, which all that it
# starts inherits, tests and their programs included.
# A shell that runs no script file of its own ("bash -c", an interactive shell) cannot be run again. There Wine's own
# commands start under setarch instead, and what they start inherits it; they are exported, so that a bash script
# started from that shell, such as the runner that CTest gives each test program, uses them too.
if [[ -z ${NVX_FIXED_ADDRESSES:-} ]] && setarch --addr-no-randomize true 2>/dev/null; then
    if ((${#BASH_SOURCE[@]} > 1)) && [[ ${BASH_SOURCE[-1]} == "$0" ]]; then
        export NVX_FIXED_ADDRESSES=1
        exec setarch --addr-no-randomize bash "$0" "$@"
    fi
    wine() { setarch --addr-no-randomize wine "$@"; }
    wineserver() { setarch --addr-no-randomize wineserver "$@"; }
    wineboot() { setarch --addr-no-randomize wineboot "$@"; }
    export -f wine wineserver wineboot
fi

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

PRESET=default
BUILD=$ROOT/build
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

BUILD_PACKAGES=(g++-mingw-w64-x86-64-posix cmake ninja-build googletest python3 clang lld)
WINE_PACKAGES=(wine wine64 xvfb xauth)

fail() {
    echo "error: $*" >&2
    if [[ $- == *i* ]]; then
        kill -INT $$
        return 1
    fi
    exit 1
}

use_checked_build() {
    PRESET=checked
    BUILD=$ROOT/build/checked
}

install_packages() {
    command -v dpkg-query >/dev/null || fail "this script needs Debian 12, or a system like it, with: $*"

    local package missing=() as_root=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    local advice="as root, run: apt-get install --no-install-recommends ${missing[*]}"
    if ((EUID != 0)); then
        command -v sudo >/dev/null || fail "packages are missing and there is no sudo; $advice"
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${as_root[@]}" apt-get update -qq &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -qq -y --no-install-recommends "${missing[@]}" >/dev/null ||
        fail "the packages could not be installed; $advice"
}

configure() {
    install_packages "${BUILD_PACKAGES[@]}"
    [[ -f $BUILD/build.ninja ]] || cmake --preset "$PRESET" --log-level=WARNING
}

# build [TARGET...]
build() {
    configure
    cmake --build "$BUILD" --parallel "$JOBS" --target "${@:-all}"
}

# What else must end when the script does.
BACKGROUND_PROCESSES=()

stop_everything() {
    wineserver --kill 2>/dev/null || true
    wineserver --wait 2>/dev/null || true
    kill "${BACKGROUND_PROCESSES[@]}" 2>/dev/null || true
    wait "${BACKGROUND_PROCESSES[@]}" 2>/dev/null || true
}

start_display() {
    local pipe=$WINEPREFIX.display number
    rm -f "$pipe"
    mkfifo "$pipe"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$pipe" >/dev/null 2>&1 &
    BACKGROUND_PROCESSES+=($!)
    read -r number <"$pipe" || fail "Xvfb did not start"
    rm "$pipe"
    export DISPLAY=:$number
}

create_prefix() {
    echo "Creating the Wine prefix ${WINEPREFIX#"$ROOT"/}"
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
    wineserver --wait

    # Wine links Documents, Desktop and the like into the home folder.
    find "$WINEPREFIX/drive_c/users" -type l -exec sh -c 'rm "$1" && mkdir "$1"' _ {} \;
    touch "$WINEPREFIX/.ready"
}

# The first program that makes a window starts Wine's desktop process, which inherits that program's output and lives
# until no program is left. Here rundll32 is that first one, and an interpreter that never gets input is the last.
start_desktop() {
    local pipe=$WINEPREFIX.input
    rm -f "$pipe"
    mkfifo "$pipe"
    wine cmd <>"$pipe" >/dev/null 2>&1 &
    BACKGROUND_PROCESSES+=($!)
    wine rundll32 >/dev/null 2>&1 || true
}

# start_wine NAME: from here on, "wine" runs in the prefix build/wine/NAME, on a display of its own.
start_wine() {
    install_packages "${WINE_PACKAGES[@]}"

    export HOME=$ROOT/build/wine/home WINEPREFIX=$ROOT/build/wine/$1
    export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree=;winedbg.exe=d;winemenubuilder.exe=d"
    export LC_ALL=C.UTF-8
    unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME http_proxy https_proxy HTTP_PROXY HTTPS_PROXY
    mkdir -p "$HOME"

    trap stop_everything EXIT
    [[ $- == *i* ]] || trap 'exit 130' INT TERM
    start_display
    wineserver --kill 2>/dev/null || true
    wineserver --wait
    [[ -f $WINEPREFIX/.ready ]] || create_prefix
    rm -rf "$WINEPREFIX/drive_c/sandbox"

    # With the server and Wine's own services kept running, a program starts ten times as fast. They are started
    # here, without our output, so that nobody who reads a test's output waits for them to close it.
    wineserver --persistent
    wineboot >/dev/null 2>&1
    start_desktop
}
