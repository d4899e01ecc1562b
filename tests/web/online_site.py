#!/usr/bin/env python3
"""The page at /play/ of a site that hands /v1/ and /healthz to a real world
board, as a board serving the page does: the page finds its board at its own
origin. A few run ids answer as a broken board would, for the page's bad
links: 900000001 with nonsense, 900000002 with the facts of a real run and
its replay damaged, 900000003 not at all for 15 s.
  online_site.py PORT PAGE_DIR BOARD_URL DAMAGED_OF_RUN_ID"""
import http.server
import os
import sys
import time
import urllib.error
import urllib.request

port, page, board, damaged_of = int(sys.argv[1]), sys.argv[2], sys.argv[3].rstrip('/'), sys.argv[4]
NONSENSE, DAMAGED, SILENT = '/v1/runs/900000001', '/v1/runs/900000002', '/v1/runs/900000003'
SILENCE_S = 15  # longer than the game waits for a run's facts
FORWARDED = ('content-type', 'x-zimbozar-key', 'x-zimbozar-time', 'x-zimbozar-nonce', 'x-zimbozar-board',
             'x-zimbozar-signature')
BODY_LIMIT = 4 << 20
TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
         '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ogg': 'audio/ogg', '.wav': 'audio/wav'}


class Site(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def board(self, path, body=None):
        req = urllib.request.Request(board + path, data=body, method=self.command)
        for name in FORWARDED:
            if self.headers.get(name) is not None:
                req.add_header(name, self.headers[name])
        try:
            with urllib.request.urlopen(req, timeout=30) as r:
                return r.status, r.read(BODY_LIMIT), r.headers
        except urllib.error.HTTPError as e:
            return e.code, e.read(BODY_LIMIT), e.headers

    def handle_any(self):
        path = self.path.split('#')[0]
        length = int(self.headers.get('Content-Length') or 0)
        if length > BODY_LIMIT:
            return self.reply(413, b'too long')
        body = self.rfile.read(length) if length else None
        if path.startswith(SILENT):
            time.sleep(SILENCE_S)
            return self.reply(504, b'{"error": "too late"}', [('Content-Type', 'application/json')])
        if path.startswith(NONSENSE):
            return self.reply(200, b'{"name": [<html>', [('Content-Type', 'application/json')])
        if path.startswith(DAMAGED):
            status, data, _ = self.board(path.replace(DAMAGED, '/v1/runs/' + damaged_of))
            if path.endswith('/replay') and len(data) > 64:
                data = bytearray(data)
                data[len(data) // 2] ^= 0x5a
                data = bytes(data)
            return self.reply(status, data, [('Content-Type', 'application/octet-stream')])
        if path.startswith('/v1/') or path == '/healthz':
            try:
                status, data, headers = self.board(path, body)
            except OSError:
                return self.reply(502, b'{"error": "the board is down"}', [('Content-Type', 'application/json')])
            kept = [(n, headers[n]) for n in ('Content-Type', 'Retry-After') if headers.get(n)]
            return self.reply(status, data, kept)
        if path.startswith('/play/'):
            name = path[len('/play/'):].split('?')[0] or 'index.html'
            file = os.path.realpath(os.path.join(page, name))
            if file.startswith(os.path.realpath(page) + os.sep) and os.path.isfile(file):
                with open(file, 'rb') as f:
                    return self.reply(200, f.read(), [('Content-Type', TYPES.get(os.path.splitext(file)[1], 'application/octet-stream'))])
        return self.reply(404, b'no such page')

    def handle_quietly(self):
        try:
            self.handle_any()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page gave up on the answer

    do_GET = do_POST = do_DELETE = do_HEAD = handle_quietly


http.server.ThreadingHTTPServer(('127.0.0.1', port), Site).serve_forever()
