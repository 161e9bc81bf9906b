#!/usr/bin/env python3
"""A game-server admin peer that misbehaves on purpose, one way per run, for the hostile-peer tests.

It speaks raw HTTP so that it can break the protocol at any byte. The login works (any password
is accepted) unless the misbehaviour is at the challenge; the first console command after the
login gets the misbehaviour, later commands get a plain string reply.

Usage: hostile_peer.py MODE
Prints "listening on 127.0.0.1:PORT" once it accepts connections. Modes:
  endless-body      a 200 head without a length, then body bytes until the client hangs up
  huge-length       Content-Length of a terabyte, a few bytes, then silence
  huge-chunk        a chunked body whose first chunk claims 2^72 bytes
  drip              a valid reply, one byte every 200 ms
  reset             half a reply, then a TCP reset
  second-response   every reply is followed by a second, unsolicited one (value 999)
  http-500          status 500 with a text body
  attribute-bomb    a 270 KB reply whose value element carries 30,000 attributes
  node-bomb         a 15 MB reply holding 1.9 million empty values
  nul-bytes         a reply whose string holds a NUL byte and bytes 0x80 to 0xff
  challenge-int     the challenge answered with an int, the login call with a fault
  challenge-struct  the challenge answered with a struct, the login call with a fault
  escapes           replies whose names carry C1 control sequences and DEL
  long-reply        a 2 MB one-line answer that the client reports as an error
"""
import re
import socket
import socketserver
import struct
import sys
import time

MODE = sys.argv[1] if len(sys.argv) > 1 else ""

# XML 1.0 carries no ESC or BEL, not even as a character reference, but C1 controls and DEL pass:
# CSI (U+009B) and OSC (U+009D) ... ST (U+009C) do what ESC [ and ESC ] do on many terminals.
HOSTILE_NAME = "\u009b31mRed\u009d0;owned\u009c\u009b2J\x7fX"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def response(value_xml):
    return ('<?xml version="1.0"?><methodResponse><params><param>%s</param></params></methodResponse>'
            % value_xml).encode("latin-1")


def string_reply(text):
    return response("<value><string>%s</string></value>" % escape(text))


def fault_reply(text):
    return ('<?xml version="1.0"?><methodResponse><fault><value><string>%s</string></value></fault>'
            '</methodResponse>' % escape(text)).encode("latin-1")


def http(body, status="200 OK", extra=""):
    head = "HTTP/1.1 %s\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n%s\r\n" % (status, len(body), extra)
    return head.encode("latin-1") + body


def status_text(name):
    return ("-----------------------------------------\nServer Status:\nname: Hostile " + name + "\n"
            "ip: peer:64087\nversion: 1.0\nlevel: Multiplayer/c3mp_dam\ngamerules: DeathMatch\n"
            "players: 1/12\ntime remaining: 5:07\n-----------------------------------------\n"
            "Connection Status:\n"
            "name: " + name + "  id: 7  ip: 192.0.2.5:64100  ping: 42  state: 3 profile: 1234\n")


def variable_text(name, value):
    return "    $3%s = $6%s $5[DUMPTODISK]$4" % (name, value)


class Handler(socketserver.BaseRequestHandler):
    def setup(self):
        self.buffer = b""
        self.commands = 0

    def read_request(self):
        while b"\r\n\r\n" not in self.buffer:
            data = self.request.recv(65536)
            if not data:
                return None
            self.buffer += data
        head, _, rest = self.buffer.partition(b"\r\n\r\n")
        match = re.search(rb"(?i)content-length:\s*(\d+)", head)
        length = int(match.group(1)) if match else 0
        while len(rest) < length:
            data = self.request.recv(65536)
            if not data:
                return None
            rest += data
        body, self.buffer = rest[:length], rest[length:]
        name = re.search(rb"<methodName>(.*?)</methodName>", body, re.S)
        return name.group(1).decode("latin-1") if name else ""

    def handle(self):
        try:
            while True:
                method = self.read_request()
                if method is None:
                    return
                if not self.answer(method):
                    return
        except OSError:
            return

    def answer(self, method):
        send = self.request.sendall
        if method == "challenge":
            if MODE == "challenge-int":
                send(http(response("<value><int>42</int></value>")))
            elif MODE == "challenge-struct":
                send(http(response("<value><struct><member><name>a</name><value>1</value></member>"
                                   "</struct></value>")))
            else:
                send(http(string_reply("5f3c0a9e")))
            return True
        if method.startswith("authenticate "):
            if MODE.startswith("challenge-"):
                send(http(fault_reply("no such method")))
            else:
                send(http(string_reply("authorized")))
            return True

        self.commands += 1
        first = self.commands == 1
        words = method.split()
        if MODE == "escapes":
            if method == "status":
                send(http(string_reply(status_text(HOSTILE_NAME))))
            else:
                send(http(string_reply("[Warning] Unknown command: " + HOSTILE_NAME)))
            return True
        if MODE == "long-reply":
            send(http(string_reply("[Error] " + "x" * (2 * 1024 * 1024))))
            return True
        if MODE == "second-response":
            value = variable_text(words[0], "7") if len(words) == 1 else "done"
            send(http(string_reply(value)) + http(string_reply(variable_text(words[0], "999"))))
            return True
        if not first:
            send(http(string_reply(status_text("Later") if method == "status" else "done")))
            return True

        if MODE == "endless-body":
            send(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n")
            block = b"<value>" * 9362
            while True:
                send(block)
        if MODE == "huge-length":
            send(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1000000000000\r\n\r\n<?xml")
            time.sleep(60)
            return False
        if MODE == "huge-chunk":
            send(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n"
                 b"1000000000000000000\r\n<?xml")
            time.sleep(60)
            return False
        if MODE == "drip":
            for byte in http(string_reply(status_text("Drip"))):
                send(bytes([byte]))
                time.sleep(0.2)
            return True
        if MODE == "reset":
            reply = http(string_reply(status_text("Reset")))
            send(reply[: len(reply) // 2])
            time.sleep(0.2)
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.request.close()
            return False
        if MODE == "http-500":
            send(http(b"Internal Server Error", status="500 Internal Server Error"))
            return True
        if MODE == "attribute-bomb":
            attributes = "".join(' a%d=""' % i for i in range(30000))
            send(http(response("<value%s><string>x</string></value>" % attributes)))
            return True
        if MODE == "node-bomb":
            send(http(response("<value><array><data>" + "<value/>" * 1900000 + "</data></array></value>")))
            return True
        if MODE == "nul-bytes":
            send(http(response("<value><string>a\x00b" + "".join(chr(c) for c in range(0x80, 0x100))
                               + "</string></value>")))
            return True
        send(http(string_reply(status_text("Plain"))))
        return True


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print("listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
