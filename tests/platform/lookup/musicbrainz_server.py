"""A stand-in for MusicBrainz's web service for the tests, on 127.0.0.1: answers
/ws/2/discid/ID from FOLDER/ID.json (404 with MusicBrainz's error body when there is none) and
writes one line to FOLDER/requests.log per request: the time, the path and the User-Agent. A
file FOLDER/ID.mode, else FOLDER/mode, read on every request, changes the answer:
  503        MusicBrainz's answer to too many requests
  slow S     the answer after S seconds
  huge       a body of 4 MiB
  bad        text that is not JSON
Prints the port it listens on, then serves until killed."""

import http.server
import os
import sys
import time

FOLDER = sys.argv[1]


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().strip()
    except FileNotFoundError:
        return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with open(os.path.join(FOLDER, "requests.log"), "a", encoding="utf-8") as log:
            log.write(f"{time.time():.3f} {self.path} {self.headers.get('User-Agent')}\n")
        prefix = "/ws/2/discid/"
        disc_id = self.path[len(prefix):].split("?")[0] if self.path.startswith(prefix) else ""
        mode = read(os.path.join(FOLDER, f"{disc_id}.mode")) or read(os.path.join(FOLDER, "mode"))
        mode = (mode or "").split()
        if mode and mode[0] == "slow":
            time.sleep(float(mode[1]))
        if mode and mode[0] == "503":
            self.answer(503, b'{"error": "Your requests are exceeding the allowable rate limit."}')
        elif mode and mode[0] == "huge":
            self.answer(200, b'{"releases": [' + b" " * (4 << 20) + b"]}")
        elif mode and mode[0] == "bad":
            self.answer(200, b'{"releases": [{"title": "cut off')
        else:
            body = read(os.path.join(FOLDER, f"{disc_id}.json")) if disc_id else None
            if body is None:
                self.answer(404, b'{"error": "Not Found", "help": "For usage, please see: '
                            b'https://musicbrainz.org/development/mmd"}')
            else:
                self.answer(200, body.replace("@DISCID@", disc_id).encode())

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
