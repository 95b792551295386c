#!/usr/bin/env python3
"""A Hayes modem in a process of its own, at the far end of a pseudo-terminal.

It prints "port <device>" once the line is up, then tells what happens on it, a line each:
"line <command>" for each command line it takes, "online" when it goes into data mode and
"onhook" when it leaves the line again. Told "connect" on its standard input, it answers the
dial it is carrying out as a data line does: it goes into data mode and sends
"CONNECT 9600\r\n" at the line's byte rate, one byte every millisecond. In data mode every
byte is data, until the escape sequence "+++", with the guard time (the first argument, in
milliseconds) of quiet before and after it, brings it back to commands ("OK"), where ATH puts
it on hook; or until DTR is dropped, which a pseudo-terminal shows as the close of its last
opener: the modem sees it only while nobody holds the line open, as a modem sees DTR low only
for as long as it stays low.
"""

import os
import select
import sys
import time
import tty

BYTE_TIME = 0.001  # 9600 bit/s, ten bits a byte


def main():
    guard = int(sys.argv[1]) / 1000.0
    master, slave = os.openpty()
    tty.setraw(slave)
    name = os.ttyname(slave)
    os.close(slave)
    os.set_blocking(master, False)

    def tell(text):
        sys.stdout.write(text + "\n")
        sys.stdout.flush()

    state = "command"  # command, dialling, online, escaped (commands while online)
    line = b""
    pending = []  # bytes to send, each at its time
    next_send = 0.0
    last_received = time.monotonic()
    pluses = 0
    last_plus = 0.0

    def send(data):
        nonlocal next_send
        now = time.monotonic()
        next_send = max(next_send, now)
        for byte in data:
            pending.append(bytes([byte]))

    def on_hook():
        nonlocal state, pluses
        if state in ("online", "escaped"):
            tell("onhook")
        state = "command"
        pluses = 0
        pending.clear()

    def command(text):
        nonlocal state
        tell("line " + text.decode("latin-1"))
        upper = text.upper()
        if not upper.startswith(b"AT"):
            return
        if upper.startswith(b"ATD"):
            state = "dialling"
            return
        if upper.startswith(b"ATH"):
            on_hook()
        elif upper.startswith(b"ATO") and state == "escaped":
            state = "online"
            send(b"CONNECT 9600\r\n")
            return
        send(b"OK\r\n")

    tell("port " + name)
    poller = select.poll()
    poller.register(master, select.POLLIN)
    poller.register(sys.stdin.fileno(), select.POLLIN)
    while True:
        now = time.monotonic()
        timeout = 0.05
        if pending:
            timeout = min(timeout, max(next_send - now, 0.0))
        if state == "online" and pluses == 3:
            timeout = min(timeout, max(last_plus + guard - now, 0.0))
        events = poller.poll(timeout * 1000.0)
        now = time.monotonic()
        hung_up = False
        for fd, event in events:
            if fd == sys.stdin.fileno():
                request = sys.stdin.readline()
                if not request:
                    return
                # A dial broken off meanwhile (ESC) is not answered any more.
                if request.strip() == "connect" and state == "dialling":
                    state = "online"
                    last_received = now
                    pluses = 0
                    tell("online")
                    send(b"CONNECT 9600\r\n")
                continue
            if event & (select.POLLHUP | select.POLLERR):
                hung_up = True
            if event & select.POLLIN:
                try:
                    data = os.read(master, 4096)
                except OSError:
                    data = b""
                for byte in data:
                    if state == "online":
                        # "+" after a guard time of quiet, each within the guard time of the
                        # last: the escape, if quiet follows it; anything else is data.
                        if byte == ord("+") and (
                            (pluses == 0 and now - last_received >= guard)
                            or (0 < pluses < 3 and now - last_plus < guard)
                        ):
                            pluses += 1
                            last_plus = now
                        else:
                            pluses = 0
                        last_received = now
                        continue
                    if byte == 0x1B:
                        if state == "dialling":
                            state = "command"
                            send(b"NO CARRIER\r\n")
                        continue
                    if byte == ord("\r"):
                        text, line = line.strip(), b""
                        if text:
                            command(text)
                        continue
                    line += bytes([byte])
        if hung_up:
            # DTR is low: the modem goes on hook, and waits for the line to come back.
            on_hook()
            line = b""
            time.sleep(0.001)
            continue
        if state == "online" and pluses == 3 and now - last_plus >= guard:
            state = "escaped"
            pluses = 0
            send(b"OK\r\n")
        while pending and time.monotonic() >= next_send:
            try:
                os.write(master, pending[0])
            except BlockingIOError:
                break
            except OSError:
                pending.clear()
                break
            pending.pop(0)
            next_send += BYTE_TIME


if __name__ == "__main__":
    main()
