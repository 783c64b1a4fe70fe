"""A stand-in for the Korea Post road-name address search, on 127.0.0.1, for tests.

Prints the port it listens on as its first line, then one line "GET <request target>" per request as
it arrives. Answers by the search word:
  세종대로  150 addresses, 50 a page (three pages)
  느림      the same, after 3 seconds
  anything else, or a wrong service key: successYN "N" with the service's message
Ends when stdin closes or after two minutes.
"""
import http.server
import sys
import threading
import time
import urllib.parse
from xml.sax.saxutils import escape

KEY = "TEST%2BKEY%3D%3D"
PATH = ("/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/"
        "getNewAddressListAreaCdSearchAll")
TOTAL = 150
PER_PAGE = 50


def header(success, message, total=0, pages=0, page=0):
    return ("<cmmMsgHeader><requestMsgId></requestMsgId><responseMsgId></responseMsgId>"
            "<responseTime>20240301:101500</responseTime>"
            f"<successYN>{success}</successYN><returnCode>{'00' if success == 'Y' else '99'}</returnCode>"
            f"<errMsg>{escape(message)}</errMsg><totalCount>{total}</totalCount>"
            f"<countPerPage>{PER_PAGE}</countPerPage><totalPage>{pages}</totalPage>"
            f"<currentPage>{page}</currentPage></cmmMsgHeader>")


def answer(query):
    raw = dict(p.split("=", 1) for p in query.split("&") if "=" in p)
    word = urllib.parse.unquote_plus(raw.get("srchwrd", ""))
    if raw.get("ServiceKey") != KEY:
        return header("N", "SERVICE KEY IS NOT REGISTERED ERROR.")
    if word not in ("세종대로", "느림"):
        return header("N", "검색결과가 없습니다.")
    if word == "느림":
        time.sleep(3)
    page = int(raw.get("currentPage", "1"))
    pages = (TOTAL + PER_PAGE - 1) // PER_PAGE
    rows = []
    for n in range((page - 1) * PER_PAGE + 1, min(page * PER_PAGE, TOTAL) + 1):
        rows.append("<newAddressListAreaCdSearchAll>"
                    f"<zipNo>{4500 + n:05d}</zipNo>"
                    f"<lnmAdres>서울특별시 중구 세종대로 {n} (태평로1가)</lnmAdres>"
                    f"<rnAdres>서울특별시 중구 태평로1가 {n}</rnAdres>"
                    "</newAddressListAreaCdSearchAll>")
    return header("Y", "", TOTAL, pages, page) + "".join(rows)


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        print("GET " + self.path, flush=True)
        path, _, query = self.path.partition("?")
        if path != PATH:
            self.send_error(404)
            return
        body = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                "<NewAddressListResponse>" + answer(query) + "</NewAddressListResponse>").encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "application/xml;charset=UTF-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    stop.wait(120)
    server.shutdown()


if __name__ == "__main__":
    main()
