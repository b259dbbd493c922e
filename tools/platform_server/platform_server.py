#!/usr/bin/env python3
"""Local stand-in for the game platform's web server.

Takes the network check tool's report uploads and serves the exit-IP page.
Listens on loopback only. Standard library only.

Report uploads: the tool writes its form post by hand, with bare LF line
ends and two spaces before "HTTP/1.1", so requests are read from a raw
socket rather than through http.server. The form is URL-decoded as UTF-8 and
the check content split at its "@@@" line marks. The answer holds {ret=N}:

    N > 0  the report was accepted; N is its report number
    -1     the server name is not one of the known game servers
    -2     the account is not in the account list
    -3     the same account already reported within the repeat interval

Every post received is written to the output folder as a readable text file
(and the raw bytes beside it), so a user can read what was uploaded.

Exit-IP page: GET /ip2city.asp answers an HTML page holding the caller's
address between square brackets, e.g. "...[127.0.0.1]..."; "?ip=a.b.c.d"
shows that address instead.
"""

import argparse
import datetime
import os
import socket
import socketserver
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
MAX_HEADER_BYTES = 64 * 1024
MAX_BODY_BYTES = 32 * 1024 * 1024
SOCKET_TIMEOUT_S = 30


def read_names(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                names.append(line)
    return names


class Platform:
    """The platform's decisions and its record of the reports."""

    def __init__(self, accounts, servers, out_dir, repeat_s, first_report):
        self.accounts = set(accounts)
        self.servers = set(servers)
        self.out_dir = out_dir
        self.repeat_s = repeat_s
        self.next_report = first_report
        self.last_accepted = {}
        self.sequence = 0
        self.lock = threading.Lock()
        os.makedirs(out_dir, exist_ok=True)

    def decide(self, fields):
        with self.lock:
            self.sequence += 1
            seq = self.sequence
            user = fields.get("UserName", "")
            if fields.get("ServerName", "") not in self.servers:
                return seq, -1
            if user not in self.accounts:
                return seq, -2
            now = time.monotonic()
            last = self.last_accepted.get(user)
            if last is not None and now - last < self.repeat_s:
                return seq, -3
            self.last_accepted[user] = now
            number = self.next_report
            self.next_report += 1
            return seq, number

    def record(self, seq, ret, peer, request_line, headers, fields, raw):
        base = os.path.join(self.out_dir, "%04d_ret%d" % (seq, ret))
        with open(base + ".raw", "wb") as f:
            f.write(raw)
        lines = [
            "received: %s" % datetime.datetime.now().isoformat(timespec="seconds"),
            "from: %s:%d" % peer,
            "request: %s" % request_line,
            "answer: {ret=%d}" % ret,
            "",
        ]
        for name, value in headers:
            lines.append("header %s: %s" % (name, value))
        lines.append("")
        for key in ("UserName", "QuestionType", "ServerName", "NetType", "Description"):
            lines.append("%s: %s" % (key, fields.get(key, "")))
        lines.append("CheckContent:")
        lines.extend(split_check_content(fields.get("CheckContent", "")))
        with open(base + ".txt", "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return base + ".txt"


def split_check_content(text):
    """The check content lines: each line of the report ends in "@@@". The
    tool sends a carriage return as "+", which decodes to a blank; it is
    dropped with the line's other trailing blanks."""
    pieces = text.split("@@@")
    if pieces and pieces[-1] == "":
        pieces.pop()
    return [p.rstrip(" \r") for p in pieces]


def parse_form(body):
    pairs = urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True,
                                   encoding="utf-8", errors="replace")
    fields = {}
    for key, value in pairs:
        fields.setdefault(key, value)
    return fields


def http_answer(status, body, content_type="text/html; charset=utf-8"):
    head = ("HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n"
            "Connection: close\r\n\r\n" % (status, content_type, len(body)))
    return head.encode("ascii") + body


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.settimeout(SOCKET_TIMEOUT_S)
        try:
            answer = self.serve(sock)
        except (socket.timeout, ConnectionError) as e:
            self.server.say("%s:%d dropped: %s" % (self.client_address + (e,)))
            return
        if answer:
            try:
                sock.sendall(answer)
            except OSError:
                pass

    def read_head(self, sock):
        data = b""
        while True:
            for mark in (b"\r\n\r\n", b"\n\n"):
                pos = data.find(mark)
                if pos >= 0:
                    return data[:pos], data[pos + len(mark):]
            if len(data) > MAX_HEADER_BYTES:
                return None, None
            chunk = sock.recv(65536)
            if not chunk:
                return None, None
            data += chunk

    def serve(self, sock):
        head, rest = self.read_head(sock)
        if head is None:
            return http_answer("400 Bad Request", b"bad request")
        lines = [l.rstrip("\r") for l in head.decode("latin-1").split("\n")]
        parts = lines[0].split()
        if len(parts) < 2:
            return http_answer("400 Bad Request", b"bad request")
        method, target = parts[0].upper(), parts[1]
        headers = []
        for line in lines[1:]:
            if ":" in line:
                name, value = line.split(":", 1)
                headers.append((name.strip(), value.strip()))
        lengths = [v for n, v in headers if n.lower() == "content-length"]
        try:
            length = int(lengths[0]) if lengths else 0
        except ValueError:
            return http_answer("400 Bad Request", b"bad content length")
        if length < 0 or length > MAX_BODY_BYTES:
            return http_answer("413 Payload Too Large", b"too large")
        body = rest
        while len(body) < length:
            chunk = sock.recv(min(65536, length - len(body)))
            if not chunk:
                break
            body += chunk
        body = body[:length]
        url = urllib.parse.urlsplit(target)

        if method == "GET" and url.path == "/ip2city.asp":
            query = urllib.parse.parse_qs(url.query)
            ip = query.get("ip", [self.client_address[0]])[0]
            page = ("<html><head><title>IP</title></head><body>"
                    "您的IP是：[%s] 来自：本机网络</body></html>" % ip)
            self.server.say("exit-ip page for %s: [%s]" % (self.client_address[0], ip))
            return http_answer("200 OK", page.encode("gbk"), "text/html; charset=gb2312")

        if method == "POST" and url.path == self.server.page:
            fields = parse_form(body)
            raw = head + b"\n\n" + body
            seq, ret = self.server.platform.decide(fields)
            path = self.server.platform.record(seq, ret, self.client_address, lines[0],
                                               headers, fields, raw)
            self.server.say("report from %r on %r: {ret=%d} -> %s" % (
                fields.get("UserName", ""), fields.get("ServerName", ""), ret, path))
            return http_answer("200 OK", ("<html><body>{ret=%d}</body></html>" % ret).encode())

        return http_answer("404 Not Found", b"not found")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def say(self, text):
        print("platform_server: " + text, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=18081, help="0 picks a free port")
    parser.add_argument("--page", default="/netcheck/report.asp")
    parser.add_argument("--out", default=os.path.join(os.getcwd(), "platform_reports"),
                        help="folder receiving the uploaded reports")
    parser.add_argument("--accounts", help="comma-separated accounts (else --accounts-file)")
    parser.add_argument("--accounts-file", default=os.path.join(HERE, "accounts.txt"))
    parser.add_argument("--servers", help="comma-separated server names (else --servers-file)")
    parser.add_argument("--servers-file", default=os.path.join(HERE, "servers.txt"))
    parser.add_argument("--repeat-seconds", type=float, default=600.0)
    parser.add_argument("--first-report", type=int, default=10001)
    args = parser.parse_args()

    accounts = args.accounts.split(",") if args.accounts is not None else read_names(args.accounts_file)
    servers = args.servers.split(",") if args.servers is not None else read_names(args.servers_file)
    server = Server(("127.0.0.1", args.port), Handler)
    server.page = args.page
    server.platform = Platform(accounts, servers, args.out, args.repeat_seconds, args.first_report)
    server.say("listening on 127.0.0.1:%d, reports in %s" % (server.server_address[1], args.out))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    sys.exit(main())
