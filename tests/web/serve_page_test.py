#!/usr/bin/env python3
"""scripts/serve-page as a browser and a hostile client meet it: a real
server process on a free loopback port over a small page folder; each case
is one request and what must come back.
  serve_page_test.py SERVE_PAGE"""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time

server_script = sys.argv[1]
site = tempfile.mkdtemp(prefix="zimbozar-serve-")
files = {
    "index.html": b"<!doctype html><title>page</title>" + b" " * 400,
    "index.3f9a2c1d.wasm": b"\0asm" + bytes(range(256)) * 8,
    "sw.js": b"// worker\n" * 50,
    "manifest.webmanifest": b'{"name": "Zimbozar"}' + b" " * 300,
    "later/music.42ab9133.ogg": b"OggS" + os.urandom(2000),
    ".hidden": b"secret",
}
for name, data in files.items():
    os.makedirs(os.path.dirname(os.path.join(site, name)), exist_ok=True)
    with open(os.path.join(site, name), "wb") as f:
        f.write(data)
for name in ("index.html", "index.3f9a2c1d.wasm", "sw.js", "manifest.webmanifest"):
    with open(os.path.join(site, name + ".gz"), "wb") as f:
        f.write(gzip.compress(files[name], mtime=0))
with open(os.path.join(os.path.dirname(site), "outside.txt"), "wb") as f:
    f.write(b"outside")

with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
server = subprocess.Popen([sys.executable, server_script, site, str(port), "127.0.0.1"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
for _ in range(50):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        break
    except OSError:
        time.sleep(0.1)

IMMUTABLE = "public, max-age=31536000, immutable"
GZ = {"Accept-Encoding": "gzip, deflate, br"}
# path, request headers, status, content-encoding, cache-control, content-type, body
cases = [
    ("/", GZ, 200, "gzip", "no-cache", "text/html; charset=utf-8", files["index.html"]),
    ("/index.html", {}, 200, None, "no-cache", "text/html; charset=utf-8", files["index.html"]),
    ("/index.html", {"Accept-Encoding": "gzip;q=0, identity"}, 200, None, "no-cache", None, files["index.html"]),
    ("/index.3f9a2c1d.wasm", GZ, 200, "gzip", IMMUTABLE, "application/wasm", files["index.3f9a2c1d.wasm"]),
    ("/sw.js", GZ, 200, "gzip", "no-cache", "text/javascript; charset=utf-8", files["sw.js"]),
    ("/manifest.webmanifest", GZ, 200, "gzip", "no-cache", "application/manifest+json", files["manifest.webmanifest"]),
    ("/later/music.42ab9133.ogg", GZ, 200, None, IMMUTABLE, "audio/ogg", files["later/music.42ab9133.ogg"]),
    ("/index.html?v=2", GZ, 200, "gzip", "no-cache", None, files["index.html"]),
    ("/../outside.txt", {}, 404, None, None, None, None),
    ("/later/../../outside.txt", {}, 404, None, None, None, None),
    ("/%2e%2e/outside.txt", {}, 404, None, None, None, None),
    ("/.hidden", {}, 404, None, None, None, None),
    ("/later%5c..%5c..%5coutside.txt", {}, 404, None, None, None, None),
    ("/index.html%00.js", {}, 404, None, None, None, None),
    ("/%ff%fe", {}, 404, None, None, None, None),
    ("/" + "a" * 5000, {}, 404, None, None, None, None),
    ("/missing.js", {}, 404, None, None, None, None),
    ("/later", {}, 404, None, None, None, None),
]

passed = failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
    print(("ok   " if ok else "FAIL ") + what)


def get(path, headers, method="GET"):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    c.putrequest(method, path, skip_accept_encoding=True)
    for k, v in headers.items():
        c.putheader(k, v)
    c.endheaders()
    r = c.getresponse()
    body = r.read()
    c.close()
    return r, body


try:
    for path, headers, status, encoding, cache, ctype, body in cases:
        r, got = get(path, headers)
        what = f"{path[:40]} {headers or ''}"
        ok = r.status == status
        if ok and status == 200:
            data = gzip.decompress(got) if r.getheader("Content-Encoding") == "gzip" else got
            ok = (r.getheader("Content-Encoding") == encoding and r.getheader("Cache-Control") == cache
                  and r.getheader("Vary") == "Accept-Encoding" and data == body
                  and int(r.getheader("Content-Length")) == len(got)
                  and (ctype is None or r.getheader("Content-Type") == ctype))
        check(ok, f"{what}: {r.status} {r.getheader('Content-Encoding')} {r.getheader('Cache-Control')} "
                  f"{r.getheader('Content-Type')}")
    # Revalidation: the ETag of a no-cache file answers 304 without a body,
    # another ETag the file again; HEAD gives the headers alone.
    r, _ = get("/sw.js", GZ)
    etag = r.getheader("ETag")
    r304, body = get("/sw.js", {**GZ, "If-None-Match": etag})
    check(r304.status == 304 and body == b"" and r304.getheader("Vary") == "Accept-Encoding",
          f"sw.js with its ETag {etag}: {r304.status}")
    r200, body = get("/sw.js", {**GZ, "If-None-Match": '"other"'})
    check(r200.status == 200 and gzip.decompress(body) == files["sw.js"], "sw.js with another ETag: the file")
    rh, body = get("/index.3f9a2c1d.wasm", GZ, "HEAD")
    check(rh.status == 200 and body == b"" and rh.getheader("Content-Encoding") == "gzip", "HEAD: headers only")
    rp, _ = get("/index.html", {}, "POST")
    check(rp.status == 501, f"POST: {rp.status}")
    # A client that says nothing does not keep the server from answering others.
    idle = [socket.create_connection(("127.0.0.1", port), timeout=5) for _ in range(20)]
    start = time.monotonic()
    r, _ = get("/index.html", GZ)
    check(r.status == 200 and time.monotonic() - start < 5, "answers while 20 silent connections are open")
    for s in idle:
        s.close()
finally:
    server.terminate()
    server.wait(timeout=10)
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
