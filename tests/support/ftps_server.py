"""A small FTPS server on loopback for tests: explicit TLS (AUTH TLS) required before the account,
private data connections (PROT P), one account whose uploads land in one folder.

pyftpdlib's TLS data channel drops a client that starts its handshake before the transfer command, as
curl does; this server takes the handshake as soon as the data connection arrives.
Prints the port it listens on, then serves until its standard input closes.
"""
import argparse
import os
import socket
import ssl
import sys
import threading


def log(text):
    print(text, file=sys.stderr, flush=True)


class Session(threading.Thread):
    def __init__(self, conn, args, context):
        super().__init__(daemon=True)
        self.conn, self.args, self.context = conn, args, context
        self.file = conn.makefile("rb")
        self.user = None
        self.logged_in = False
        self.secure = False
        self.private = False
        self.passive = None

    def reply(self, text):
        self.conn.sendall((text + "\r\n").encode())

    def run(self):
        try:
            self.serve()
        except (OSError, ssl.SSLError) as e:
            log("session error: %s" % e)
        finally:
            self.conn.close()

    def serve(self):
        self.reply("220 test FTPS server ready.")
        while True:
            line = self.file.readline()
            if not line:
                return
            command, _, argument = line.decode("utf-8", "replace").strip().partition(" ")
            command = command.upper()
            log("<- %s" % (command if command == "PASS" else line.decode("utf-8", "replace").strip()))
            if command == "AUTH" and argument.upper() in ("TLS", "SSL"):
                self.reply("234 AUTH %s successful." % argument.upper())
                self.file.close()
                self.conn = self.context.wrap_socket(self.conn, server_side=True)
                self.file = self.conn.makefile("rb")
                self.secure = True
            elif command == "QUIT":
                self.reply("221 Goodbye.")
                return
            elif not self.secure:
                self.reply("530 TLS required (AUTH TLS).")
            elif command == "USER":
                self.user = argument
                self.reply("331 Password required.")
            elif command == "PASS":
                if self.user == self.args.user and argument == self.args.password:
                    self.logged_in = True
                    log("USER '%s' logged in." % self.user)
                    self.reply("230 Login successful.")
                else:
                    self.reply("530 Authentication failed.")
            elif not self.logged_in:
                self.reply("530 Log in first.")
            elif command == "PBSZ":
                self.reply("200 PBSZ=0 successful.")
            elif command == "PROT":
                self.private = argument.upper() == "P"
                self.reply("200 Protection set.")
            elif command == "PWD":
                self.reply('257 "/" is the current directory.')
            elif command == "CWD":
                self.reply("250 OK.")
            elif command == "TYPE":
                self.reply("200 Type set.")
            elif command in ("EPSV", "PASV"):
                self.passive = socket.socket()
                self.passive.bind(("127.0.0.1", 0))
                self.passive.listen(1)
                port = self.passive.getsockname()[1]
                if command == "EPSV":
                    self.reply("229 Entering extended passive mode (|||%d|)." % port)
                else:
                    self.reply("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))
            elif command == "STOR" and self.passive:
                data, _ = self.passive.accept()
                self.passive.close()
                self.passive = None
                if self.private:
                    data = self.context.wrap_socket(data, server_side=True)
                self.reply("150 Ready.")
                name = os.path.basename(argument)
                with open(os.path.join(self.args.home, name), "wb") as out:
                    while True:
                        chunk = data.recv(65536)
                        if not chunk:
                            break
                        out.write(chunk)
                data.close()
                log("STOR %s done" % name)
                self.reply("226 Transfer complete.")
            else:
                self.reply("502 Not implemented.")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--tls", required=True, help="PEM file with the certificate and its key")
    args = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.tls)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    while True:
        conn, _ = listener.accept()
        Session(conn, args, context).start()


if __name__ == "__main__":
    main()
