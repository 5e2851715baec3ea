#!/usr/bin/env python3
"""Serves the built site: serve.py SITE_DIR [PORT [HOST]]. A plain static server with the types a
browser needs for WebAssembly and the web app manifest, which sends a file's brotli or gzip copy
(FILE.br, FILE.gz, written by the build) to a browser that takes that coding. HOST is 127.0.0.1
by default; 0.0.0.0 (or ::) serves the other devices of the network too, over plain http, where
browsers allow no service worker (no use without a network, no installing) on any name but
localhost. Ctrl-C ends it."""
import email.utils
import functools
import http.server
import os
import socket
import sys
import time
import urllib.parse


# The copies the build writes beside a file, in the order they are preferred (the smaller first),
# each with the names a browser may give its coding.
CODINGS = (("br", ".br", ("br",)), ("gzip", ".gz", ("gzip", "x-gzip")))


def coding_weights(header):
    """The q-value an Accept-Encoding header gives each coding of CODINGS: its own (or an alias's),
    else that of "*", else 0 (not taken)."""
    named = {}
    for item in header.split(","):
        coding, *parameters = [part.strip() for part in item.split(";")]
        if not coding:
            continue
        q = 1.0
        for parameter in parameters:
            name, _, value = parameter.partition("=")
            if name.strip().lower() == "q":
                try:
                    q = float(value.strip())
                except ValueError:
                    q = 0.0
        named[coding.lower()] = q
    weights = {}
    for coding, _, names in CODINGS:
        given = [named[n] for n in names if n in named]
        weights[coding] = given[0] if given else named.get("*", 0.0)
    return weights


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".svg": "image/svg+xml",
        ".woff2": "font/woff2",
        ".png": "image/png",
        ".pack": "application/octet-stream",
    }

    def send_head(self):
        if "\0" in urllib.parse.unquote(self.path):
            # No file has a NUL in its name: a request for one is malformed.
            self.send_error(400, "Bad request: NUL in the path")
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            # The copy of the highest q-value among those there and no older than the file (a
            # copy the build has not made again is not this file's); of equal ones the smaller.
            weights = coding_weights(self.headers.get("Accept-Encoding", ""))
            best = None
            for coding, suffix, _ in CODINGS:
                packed = path + suffix
                if (weights[coding] > 0 and (best is None or weights[coding] > weights[best[0]])
                        and os.path.isfile(packed)
                        and os.path.getmtime(packed) >= os.path.getmtime(path)):
                    best = (coding, packed)
            return self.send_file(path, *(best or (None, path)))
        return super().send_head()

    def send_file(self, path, coding, sent):
        """Sends `sent`, the file at `path` or its copy in `coding` (None: the file itself).

        A Last-Modified date counts whole seconds: a file written again within the second of an
        answer (a rebuilt service worker) would be "not modified" to that answer's date. So the
        date goes only with a file older than a second, whose next change has a later date; a
        younger one has its ETag alone (its time to the nanosecond and its size, the same for
        every coding)."""
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            stat = os.fstat(f.fileno())
            source = os.stat(path)
            tag = 'W/"%x-%x"' % (source.st_mtime_ns, source.st_size)
            if self.not_modified(source, tag):
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                f.close()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(stat.st_size))
            if time.time() - source.st_mtime >= 1:
                self.send_header("Last-Modified",
                                 email.utils.formatdate(source.st_mtime, usegmt=True))
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def not_modified(self, source, tag):
        """Whether the browser's copy is this file: its ETag (compared weakly), or else its date."""
        asked = self.headers.get("If-None-Match")
        if asked is not None:
            tags = [t.strip() for t in asked.split(",")]
            return tag in tags or tag[2:] in tags or "*" in tags
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            date = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, OverflowError):
            return False
        return int(source.st_mtime) <= date

    def end_headers(self):
        # Always asked again: the service worker keeps the copy for use without a network.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def addresses_to_open(host, port):
    """The addresses another device opens: the machine's own on the network for 0.0.0.0 or ::."""
    if host not in ("0.0.0.0", "::", ""):
        return [f"http://{f'[{host}]' if ':' in host else host}:{port}/"]
    found = []
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the route
            found.append(probe.getsockname()[0])
    except OSError:
        pass
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            if info[4][0] not in found and not info[4][0].startswith("127."):
                found.append(info[4][0])
    except OSError:
        pass
    return [f"http://localhost:{port}/"] + [f"http://{a}:{port}/" for a in found]


class Server(http.server.ThreadingHTTPServer):
    """A class of the site's own, so that an IPv6 host changes its address family, not the
    standard library's."""

    def handle_error(self, request, client_address):
        # A request that breaks the handler (or a client gone half-way) ends that connection
        # only; the terminal that serves gets one line, never a traceback.
        error = sys.exc_info()[1]
        if isinstance(error, ConnectionError):
            return  # the browser went away: nothing to say
        print(f"serve.py: a request from {client_address[0]} failed: {type(error).__name__}",
              file=sys.stderr, flush=True)


def main():
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    handler = functools.partial(SiteHandler, directory=site)
    if ":" in host:
        Server.address_family = socket.AF_INET6
    try:
        server = Server((host, port), handler)
    except OSError as e:
        sys.exit(f"serve.py: cannot listen on {host} port {port}: {e.strerror}")
    with server:
        port = server.server_address[1]
        print(f"Serving the program on {host} port {port}; open", flush=True)
        for address in addresses_to_open(host, port):
            print(f"  {address}", flush=True)
        if host not in ("127.0.0.1", "localhost", "::1"):
            print("Other devices get plain http, without use offline or installing (these need "
                  "HTTPS or localhost).", flush=True)
        print("Ctrl-C ends it.", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            print("Stopped.", flush=True)


if __name__ == "__main__":
    main()
