#!/usr/bin/env python3
"""A small HTTP server for the request tests, on 127.0.0.1 at a free port.

Prints "PORT <n>" first, then "GET <raw path>" for every request, each line flushed.
  /status/<code>   answers with that status and a short body
  /files/<name>    answers with the file <name> of the folder given as the first argument
  /attachment/<name>?size=<n>   n bytes (a fixed pattern) as a download named <name>
  /attachment/<name>?file=<f>   the file <f> of the folder as a download named <name>
  /early/<name>?size=<n>        announces n bytes of a download, sends half, closes
  /endless/<name>               a download of no announced length that never ends
  /Levels/Stall<...>            never answers: the client has to give up
  /Levels/Page<...>             a web page with a script that alerts, status 200
  /Levels/Broken<...>           status 500 with a page
  /Levels/Moved<...>            a redirect to /Levels/Level8/Level8.trr
  /Levels/Cut<...>              announces 4000 bytes of a level, sends 100, closes
  /Levels/<L>/<L>_preview.png for L starting with Huge: 96 MiB of a PNG
  /Levels/<level>/<level>.trr   the file <level>.trr of the folder as a download of that name
  /Levels/<level>/<file>        the file <file> of the folder, when it holds one
  /hangup                       closes the connection without an answer
  anything else    answers 200 with a body that must never reach the client's standard output
"""
import http.server
import os
import sys
import threading

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."
LOCK = threading.Lock()
BODY = b"ANSWER-BODY-THAT-IS-DISCARDED\n"


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with LOCK:
            sys.stdout.write("GET " + self.path + "\n")
            sys.stdout.flush()
        code, body = 200, BODY
        if self.path.startswith("/Levels/Stall"):
            threading.Event().wait()
        if self.send_hostile():
            return
        if self.path == "/hangup":
            self.close_connection = True
            return
        if self.path.startswith("/endless/"):
            self.send_endless(self.path[len("/endless/"):])
            return
        if self.path.startswith("/attachment/") or self.path.startswith("/early/"):
            self.send_download()
            return
        if self.path.startswith("/Levels/") and (
            self.path.endswith(".trr") or os.path.isfile(os.path.join(FOLDER, os.path.basename(self.path)))
        ):
            self.send_level(os.path.basename(self.path))
            return
        if self.path.startswith("/status/"):
            code, body = int(self.path[len("/status/"):]), b"status body\n"
        elif self.path.startswith("/files/"):
            name = os.path.basename(self.path[len("/files/"):])
            try:
                with open(os.path.join(FOLDER, name), "rb") as f:
                    body = f.read()
            except OSError:
                code, body = 404, b"missing\n"
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_hostile(self):
        parts = self.path.split("/")
        if len(parts) < 4 or parts[1] != "Levels":
            return False
        level = parts[2]
        if level.startswith("Page"):
            self.send_body(200, b"<html><body><script>alert('one');alert('two')</script>A page</body></html>",
                           "text/html")
        elif level.startswith("Broken"):
            self.send_body(500, b"<html><body>Internal error</body></html>", "text/html")
        elif level.startswith("Moved"):
            self.send_response(302)
            self.send_header("Location", "/Levels/Level8/Level8.trr")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif level.startswith("Cut"):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", "4000")
            self.end_headers()
            self.wfile.write(b"resource = {\n  Level = {\n" + b" " * 74)
            self.wfile.flush()
            self.close_connection = True
        elif level.startswith("Huge") and parts[3].endswith("_preview.png"):
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(96 << 20))
            self.end_headers()
            block = b"\x89PNG\r\n\x1a\n" + bytes(1 << 20)
            try:
                for _ in range(96):
                    self.wfile.write(block[: 1 << 20])
            except OSError:
                pass
        else:
            return False
        return True

    def send_body(self, code, body, content_type):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_level(self, name):
        try:
            with open(os.path.join(FOLDER, name), "rb") as f:
                body = f.read()
        except OSError:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        if name.endswith(".trr"):
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", 'attachment; filename="%s"' % name)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_download(self):
        route, _, rest = self.path[1:].partition("/")
        name, _, query = rest.partition("?")
        if query.startswith("file="):
            with open(os.path.join(FOLDER, os.path.basename(query[len("file="):])), "rb") as f:
                body = f.read()
            size = len(body)
        else:
            size = int(query[len("size="):]) if query.startswith("size=") else 0
            # The pattern repeats every 251 bytes: built by repetition, a body of many
            # megabytes is ready at once even on a loaded machine.
            period = bytes((i * 7 + 3) % 251 for i in range(251))
            body = (period * (size // 251 + 1))[:size]
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Disposition", 'attachment; filename="%s"' % name)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        if route == "early":
            self.wfile.write(body[: size // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(body)

    def send_endless(self, name):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Disposition", 'attachment; filename="%s"' % name)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        block = bytes(range(256)) * 256
        try:
            while True:
                self.wfile.write(block)
        except OSError:
            pass

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
sys.stdout.write("PORT %d\n" % server.server_address[1])
sys.stdout.flush()
server.serve_forever()
