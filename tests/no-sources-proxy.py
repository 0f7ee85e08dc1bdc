#!/usr/bin/env python3
"""usage: no-sources-proxy.py PORT_FILE

A registry of the drills' own that cannot give Debian's source packages:
an HTTP proxy, for http_proxy, that passes every request on to the
archive it names, but answers 404 for a source package's index
(dists/.../source/...) and for its files (.dsc, .orig.tar.*,
.debian.tar.*, .diff.gz).  Binary packages and their indexes come
through as the archive serves them, so a build that needs the .debs of
packaging/fetched goes on, and only the sources are missing, whatever
the archive holds.  It listens on a port of loopback that the system
chooses, writes it into PORT_FILE once it listens, and serves until it
is stopped.
"""
import http.client
import http.server
import re
import sys
import urllib.parse

SOURCE = re.compile(r"/source/|\.dsc$|\.orig(-[A-Za-z0-9-]+)?\.tar\.\w+$|\.debian\.tar\.\w+$|\.diff\.gz$")
# Headers that belong to one hop, not passed on (RFC 9110, 7.6.1).
HOP = {"connection", "keep-alive", "proxy-connection", "proxy-authorization", "te", "trailer",
       "transfer-encoding", "upgrade"}


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.forward(body=True)

    def do_HEAD(self):
        self.forward(body=False)

    def forward(self, body):
        url = urllib.parse.urlsplit(self.path)
        if url.scheme != "http" or not url.hostname:
            self.answer(400, b"only http:// requests are passed on\n", body)
            return
        if SOURCE.search(url.path):
            self.answer(404, b"no source packages here\n", body)
            return
        connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=120)
        path = url.path + ("?" + url.query if url.query else "")
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP}
        try:
            connection.request(self.command, path, headers=headers)
            reply = connection.getresponse()
            data = reply.read()
        except OSError as error:
            self.answer(502, f"{error}\n".encode(), body)
            return
        finally:
            connection.close()
        self.send_response(reply.status, reply.reason)
        for key, value in reply.getheaders():
            if key.lower() not in HOP and key.lower() != "content-length":
                self.send_header(key, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)

    def answer(self, status, text, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        if body:
            self.wfile.write(text)

    def log_message(self, format, *args):  # pylint: disable=redefined-builtin
        sys.stderr.write("no-sources-proxy: " + format % args + "\n")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
    with open(sys.argv[1], "w", encoding="ascii") as port_file:
        port_file.write(f"{server.server_address[1]}\n")
    server.serve_forever()


if __name__ == "__main__":
    main()
