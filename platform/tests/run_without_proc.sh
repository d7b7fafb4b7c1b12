#!/bin/sh
# Runs a test program with /proc unmounted in a mount namespace of its own, so that what must not
# depend on /proc is tested without it. Where no such namespace can be made (a user who is not root)
# it says why and ends with 77, which ctest reports as skipped (the entry's SKIP_RETURN_CODE).
# Usage: run_without_proc.sh <test program> [arguments]
# The sanitizers' own runtime cannot run without /proc (its leak check stops the program there).
if ldd "$1" 2>/dev/null | grep -q 'libasan\.so'; then
    echo "skip: a program built with the sanitizers needs /proc"
    exit 77
fi
if ! unshare -m sh -c 'umount -l /proc' 2>/dev/null; then
    echo "skip: /proc cannot be unmounted here"
    exit 77
fi
exec unshare -m sh -c 'umount -l /proc && test ! -e /proc/self && exec "$@"' run_without_proc "$@"
