#!/usr/bin/env python3
"""The stand-in web server of the room: serves the notice, advert and rules
pages under one folder on 127.0.0.1.

    notice_http.py FOLDER [PORT]

PORT 0 (the default) takes a free port. The first line of standard output is
"notice listening on 127.0.0.1:<port>". The pages are kept as UTF-8 and sent
as GBK, the client's text encoding. Runs until SIGINT or SIGTERM.
"""
import http.server
import os
import signal
import sys


class PageHandler(http.server.BaseHTTPRequestHandler):
    root = "."

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        parts = [p for p in path.split("/") if p not in ("", ".")]
        if ".." in parts:
            self.send_error(403)
            return
        name = os.path.join(self.root, *parts)
        if not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as page:
            body = page.read()
        kind = "text/html" if name.endswith((".htm", ".html")) else "text/plain"
        try:
            body = body.decode("utf-8").encode("gbk")
            kind += "; charset=gbk"
        except UnicodeError:
            kind = "application/octet-stream"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        sys.stderr.write("notice: %s\n" % (fmt % args))


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write("usage: notice_http.py FOLDER [PORT]\n")
        return 2
    PageHandler.root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), PageHandler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("notice listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except (KeyboardInterrupt, SystemExit):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
