"""A real FTP server on loopback for tests: one account, one home folder, optionally refusing commands.

Prints the port it listens on, then serves until its standard input closes (the test went away).
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--refuse", action="append", default=[], help="an FTP command answered with 550")
    parser.add_argument("--throttle", type=int, help="bytes per second a plain data connection takes")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmw")

    class Handler(FTPHandler):
        pass

    if args.throttle:
        class Dtp(ThrottledDTPHandler):
            read_limit = args.throttle

        Handler.dtp_handler = Dtp

    Handler.authorizer = authorizer
    for command in args.refuse:
        setattr(Handler, "ftp_" + command.upper(), lambda self, *_: self.respond("550 Refused."))

    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
