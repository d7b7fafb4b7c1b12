#!/usr/bin/env python3
"""A stand-in for a Wayland compositor that never serves its client, for the checks of the window's
start (tests/start_failures.sh). It listens on a local socket at the path given, prints "ready" on
a line of its own once a client can connect, and then, until it is killed or the given number of
seconds is over:
  silent  takes every client in and never answers it;
  drop    takes every client in and closes its connection at once;
  full    takes no client in: one connection waits in a queue of room for none, so that every
          further client waits to be taken in.
Not part of the program: only the checks run it.

Usage: fake_wayland_socket.py silent|drop|full <socket path> [seconds]
"""
import socket
import sys
import time


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("silent", "drop", "full"):
        sys.exit(__doc__)
    mode, path = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    held = []
    if mode == "full":
        listener.listen(0)
        waiting = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        waiting.connect(path)
        held.append(waiting)
    else:
        listener.listen(16)
    print("ready", flush=True)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if mode != "full":
            listener.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                client, _ = listener.accept()
                if mode == "drop":
                    client.close()
                else:
                    held.append(client)
            except socket.timeout:
                pass
        else:
            time.sleep(max(0.1, deadline - time.monotonic()))


if __name__ == "__main__":
    main()
