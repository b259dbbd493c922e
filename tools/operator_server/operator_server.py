#!/usr/bin/env python3
"""Stand-in for the operator's servers that serve the encrypted command list.

Serves the files of one folder over plain HTTP on the loopback interface only,
as the addresses of patch/update_url.xml expect (http://127.0.0.1:18080/...).
Runs until it is killed.
"""
import argparse
import functools
import http.server
import os
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        sys.stderr.write("operator_server: %s\n" % (fmt % args))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dir", required=True, help="folder whose files are served")
    parser.add_argument("--port", type=int, default=18080)
    args = parser.parse_args()
    folder = os.path.abspath(args.dir)
    if not os.path.isdir(folder):
        sys.exit("operator_server: no folder %s" % folder)
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    sys.stderr.write("operator_server: serving %s on http://127.0.0.1:%d/\n" % (folder, args.port))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
