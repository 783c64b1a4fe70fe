"""A small HTTPS file server for tests: serves one folder on 127.0.0.1 with the given certificate.

A file "<name>.endless" beside the served ones makes "<name>" a body that never ends; when the
marker holds a number, the response declares that many bytes (and still never ends).

Prints the port it listens on as its first line, then serves until stdin closes or a minute has
passed, whichever comes first.
"""
import http.server
import os
import ssl
import sys
import threading


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        marker = self.translate_path(self.path) + ".endless"
        if not os.path.isfile(marker):
            return super().do_GET()
        with open(marker) as f:
            declared = f.read().strip()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if declared:
            self.send_header("Content-Length", declared)
        self.end_headers()
        chunk = b"#" * 65536
        try:
            while True:
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass


def main():
    root, cert, key = sys.argv[1:4]
    handler = lambda *a, **kw: QuietHandler(*a, directory=root, **kw)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    stop.wait(60)
    server.shutdown()


if __name__ == "__main__":
    main()
