#!/usr/bin/env python3
"""An XML-RPC admin peer built only on Python's standard library (xmlrpc.server).

It logs in like the game server ("challenge", then "authenticate <md5 hex>") and answers every
other call as an unknown command that quotes the call's method name exactly as it was parsed,
so a client can see what arrived. The challenge ends with a blank on purpose: the blank belongs
to the digest input.

Usage: echo_server.py PASSWORD_FILE
Prints "listening on 127.0.0.1:PORT" once it accepts connections.
"""
import hashlib
import secrets
import sys
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer


class KeepAliveHandler(SimpleXMLRPCRequestHandler):
    protocol_version = "HTTP/1.1"  # keep the connection open between calls
    rpc_paths = ("/RPC2",)

    def log_message(self, format, *args):
        pass


class Admin:
    def __init__(self, password):
        self.password = password
        self.challenge = None

    def _dispatch(self, method, params):
        if method == "challenge":
            self.challenge = secrets.token_hex(8) + " "
            return self.challenge
        if method.startswith("authenticate "):
            code = method[len("authenticate "):]
            challenge, self.challenge = self.challenge, None
            if challenge is None:
                return "no challenge"
            expected = hashlib.md5((challenge + ":" + self.password).encode("latin-1")).hexdigest()
            return "authorized" if secrets.compare_digest(code, expected) else "Authentication failed"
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
