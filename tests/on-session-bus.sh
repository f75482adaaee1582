#!/usr/bin/env bash
# Runs a test program on a D-Bus session bus of its own, where it can start python3-dbusmock's mock of the
# desktop's notification service. Exits 77 (skipped) where dbus-run-session or python3-dbusmock is missing.
set -u
command -v dbus-run-session > /dev/null && /usr/bin/python3 -c 'import dbusmock' 2> /dev/null || {
    echo "dbus-run-session or python3-dbusmock is not installed: skipped"
    exit 77
}
exec dbus-run-session -- "$@"
