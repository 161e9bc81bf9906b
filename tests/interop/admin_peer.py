#!/usr/bin/env python3
"""A small game-server admin peer on Python's standard library (xmlrpc.server) for vorlix-cli.

It logs in like the game server, knows a few console commands and writes every call it gets to
standard error, one line each ("call <method name>", the login code hidden):
  status                 a status reply with one player
  ban_status             a ban table with one ban
  g_timelimit            the variable reply; "g_timelimit N" sets it
  kick NAME              a plain text the client does not classify
  explode                an XML-RPC fault
  anything else          "[Warning] Unknown command: <the call>"

Usage: admin_peer.py PASSWORD_FILE
Prints "listening on 127.0.0.1:PORT" once it accepts connections.
"""
import hashlib
import secrets
import sys
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer

BAN_HEADER = "|              Name              | Profile  |Time Remaining|"


class KeepAliveHandler(SimpleXMLRPCRequestHandler):
    protocol_version = "HTTP/1.1"
    rpc_paths = ("/RPC2",)

    def log_message(self, format, *args):
        pass


class Admin:
    def __init__(self, password):
        self.password = password
        self.challenge = None
        self.authorized = False
        self.timelimit = "20"

    def _dispatch(self, method, params):
        shown = "authenticate <hidden>" if method.startswith("authenticate ") else method
        print("call " + shown, file=sys.stderr, flush=True)
        if method == "challenge":
            self.challenge = secrets.token_hex(8)
            return self.challenge
        if method.startswith("authenticate "):
            challenge, self.challenge = self.challenge, None
            expected = hashlib.md5((str(challenge) + ":" + self.password).encode("latin-1")).hexdigest()
            self.authorized = challenge is not None and secrets.compare_digest(method[13:], expected)
            return "authorized" if self.authorized else "Authentication failed"
        if not self.authorized:
            return "not authorized"
        if method == "status":
            return ("-----------------------------------------\nServer Status:\nname: Python Peer\n"
                    "ip: peer:64087\nversion: 1.0\nlevel: Multiplayer/c3mp_dam\ngamerules: DeathMatch\n"
                    "players: 1/12\ntime remaining: 5:07\n-----------------------------------------\n"
                    "Connection Status:\n"
                    "name: Walker  id: 7  ip: 192.0.2.5:64100  ping: 42  state: 3 profile: 1234\n")
        if method == "ban_status":
            rule = "+" + "-" * 32 + "+" + "-" * 10 + "+" + "-" * 14 + "+"
            return "\n".join([rule, BAN_HEADER, rule,
                              "|" + "Mallory".center(32) + "|" + "99".center(10) + "|" + "Permanent".center(14) + "|",
                              rule]) + "\n"
        if method == "g_timelimit":
            return "    $3g_timelimit = $6%s $5[DUMPTODISK]$4" % self.timelimit
        if method.startswith("g_timelimit "):
            self.timelimit = method[12:]
            return "    $3g_timelimit = $6%s $5[DUMPTODISK]$4" % self.timelimit
        if method == "explode":
            raise RuntimeError("the console crashed")  # answered as a fault
        if method.startswith("kick "):
            return "Player '%s' kicked" % method[5:]
        return "[Warning] Unknown command: " + method


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        password = f.readline().rstrip("\r\n")
    server = SimpleXMLRPCServer(("127.0.0.1", 0), requestHandler=KeepAliveHandler, logRequests=False)
    server.register_instance(Admin(password))
    print("listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
