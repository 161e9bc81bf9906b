#!/usr/bin/env python3
"""Drives vorlix-sim with Python's standard XML-RPC client (xmlrpc.client) and checks that the
simulated admin service behaves like the game server.

Usage: sim_client.py HOST PORT PASSWORD_FILE
Prints "code=<hex>" (the authentication code it sent) and finally "ok"; exits non-zero on the
first failed check.
"""
import hashlib
import re
import sys
import xmlrpc.client

BAN_HEADING = "|              Name              | Profile  |Time Remaining|"
SLOT_HEADING = "|              Name              | Profile  |"


def players(status):
    return re.findall(r"^name: (\S+)  id: \d+", status.split("Connection Status:")[1], re.M)


def main():
    host, port, password_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(password_file, encoding="utf-8") as f:
        password = f.readline().rstrip("\r\n")
    proxy = xmlrpc.client.ServerProxy("http://%s:%d/RPC2" % (host, port))

    def call(command):
        # The method name is a whole console command, blanks included.
        return getattr(proxy, command)()

    # Each refusal closes the connection; the client opens a new one for the next call.
    assert call("status") == "Illegal Command", "status answered before the login"

    challenge = call("challenge")
    assert re.fullmatch(r"\d+(\.\d+)?", challenge), challenge  # the server clock
    assert call("authenticate " + "0" * 32) == "Authorization Failed", "wrong code accepted"
    assert call("authenticate " + "0" * 32) == "Authorization Failed", "challenge reused"

    challenge = call("challenge")
    code = hashlib.md5((challenge + ":" + password).encode("latin-1")).hexdigest()
    print("code=" + code, flush=True)
    assert call("authenticate " + code) == "authorized"

    status = call("status")
    assert "Server Status" in status and "level: Multiplayer/c3mp_airport" in status, status
    names = players(status)
    assert len(names) == 3, names
    assert "players: 3/16" in status, status

    call("kick " + names[0])
    assert names[0] not in players(call("status"))

    call("ban " + names[1])
    bans = call("ban_status")
    assert BAN_HEADING in bans and ("|" + names[1] + " ") in bans, bans
    assert names[1] not in players(call("status"))
    call("ban_remove " + names[1])
    assert ("|" + names[1] + " ") not in call("ban_status")

    assert call("net_list_reserved_slot") == "[Reserved slots] System not active"
    assert call("net_add_reserved_slot Bob") == "[Reserved slots] System not active"
    call("net_reserved_slot_system 1")
    call("net_add_reserved_slot Bob")
    slots = call("net_list_reserved_slot")
    assert SLOT_HEADING in slots and BAN_HEADING not in slots and "|Bob " in slots, slots
    call("net_remove_reserved_slot Bob")
    assert "|Bob " not in call("net_list_reserved_slot")

    call("g_timelimit 15")
    assert call("g_timelimit").startswith("    $3g_timelimit = $615 "), call("g_timelimit")
    assert call("g_timelimit 5000").startswith("    $3g_timelimit = $6999 ")

    call("gl_gamerules Assault")
    call("gl_map c3mp_dam")
    status = call("status")
    assert "gamerules: Assault" in status and "level: Multiplayer/c3mp_dam" in status, status
    call("startplaylist CaptureTheRelay__Pro")
    assert "gamerules: CaptureTheRelay" in call("status")
    call("gl_startgame")

    assert call("no_such_command now") == "[Warning] Unknown command: no_such_command now"
    print("ok", flush=True)


if __name__ == "__main__":
    main()
