#!/usr/bin/env python3
"""Two ways the game engine's admin service turns a client away, on Python's standard library.

  busy     every request is answered "503 Service Unavailable" and the connection is closed,
           as when another admin client is connected
  illegal  the login succeeds, but the first command after it is answered "Illegal Command" and
           the connection is closed, as the engine does with a command it takes for one before
           the login

Usage: engine_peer.py MODE PASSWORD_FILE
Prints "listening on 127.0.0.1:PORT" once it accepts connections, and writes one line per
request to standard error ("503", "call <method name>" with the login code hidden).
"""
import hashlib
import http.server
import re
import sys
from xml.sax.saxutils import escape

MODE = sys.argv[1]
with open(sys.argv[2], encoding="utf-8") as f:
    PASSWORD = f.readline().rstrip("\r\n")


def response(text):
    return ('<?xml version="1.0"?><methodResponse><params><param><value><string>%s</string>'
            "</value></param></params></methodResponse>" % escape(text)).encode("latin-1")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def note(self, text):
        print(text, file=sys.stderr, flush=True)

    def answer(self, code, body, close):
        self.send_response(code)
        self.send_header("Content-Type", "text/xml" if code == 200 else "text/plain")
        self.send_header("Content-Length", str(len(body)))
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if MODE == "busy":
            self.note("503")
            self.answer(503, b"Service Unavailable\n", True)
            return
        match = re.search(rb"<methodName>(.*?)</methodName>", body, re.S)
        method = match.group(1).decode("latin-1") if match else ""
        self.note("call " + ("authenticate <hidden>" if method.startswith("authenticate ") else method))
        if method == "challenge":
            self.server.challenge = "4711.250"
            self.answer(200, response(self.server.challenge), False)
        elif method.startswith("authenticate "):
            expected = hashlib.md5((self.server.challenge + ":" + PASSWORD).encode("latin-1")).hexdigest()
            ok = method[len("authenticate "):] == expected
            self.answer(200, response("authorized" if ok else "Authorization Failed"), not ok)
        else:
            self.answer(200, response("Illegal Command"), True)


def main():
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.challenge = ""
    print("listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
