#!/usr/bin/env python3
"""Serves the web page's site directory on 127.0.0.1, compressed where the browser allows it.

    python3 tools/serve_web.py SITE_DIR [--port N]

A file with a sibling NAME.br or NAME.gz is sent as that sibling to a browser that accepts the
encoding; any other text, script or module is gzipped once, when first asked for, and the result
kept in memory for as long as the file is unchanged. --port 0 takes a free port; the first line
printed is the address served.
"""
import argparse
import email.utils
import functools
import gzip
import http.server
import os
import sys

COMPRESSED_TYPES = ('text/', 'application/javascript', 'application/wasm', 'application/json',
                    'application/manifest+json', 'image/svg+xml')


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'application/javascript',
        '.webmanifest': 'application/manifest+json',
        '.svg': 'image/svg+xml',
    }
    gzipped = {}  # path -> (modification time, gzipped bytes)

    def log_message(self, format, *args):  # one line a request, as http.server does, but quieter
        if os.environ.get('SULAM_SERVE_QUIET') != '1':
            super().log_message(format, *args)

    def end_headers(self):
        # The browser asks again each time (a 304 when nothing changed), so a new build shows.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def accepted(self, encoding):
        offered = self.headers.get('Accept-Encoding', '')
        return any(part.split(';')[0].strip() == encoding for part in offered.split(','))

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, 'index.html')
            if not self.path.split('?')[0].endswith('/') or not os.path.isfile(index):
                return super().send_head()
            path = index
        content_type = self.guess_type(path)
        if not os.path.isfile(path) or not content_type.startswith(COMPRESSED_TYPES):
            return super().send_head()
        body, encoding = None, None
        for name, suffix in (('br', '.br'), ('gzip', '.gz')):
            if self.accepted(name) and os.path.isfile(path + suffix):
                with open(path + suffix, 'rb') as sibling:
                    body, encoding = sibling.read(), name
                break
        if body is None and self.accepted('gzip'):
            body, encoding = self.gzip_of(path), 'gzip'
        if body is None:
            return super().send_head()
        if self.unchanged_since_asked(path):
            self.send_response(304)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Encoding', encoding)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Last-Modified', self.date_time_string(int(os.path.getmtime(path))))
        self.end_headers()
        return _Body(body)

    def unchanged_since_asked(self, path):
        asked = self.headers.get('If-Modified-Since')
        if not asked:
            return False
        try:
            since = email.utils.parsedate_to_datetime(asked).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return int(os.path.getmtime(path)) <= since

    def gzip_of(self, path):
        modified = os.path.getmtime(path)
        kept = self.gzipped.get(path)
        if kept is None or kept[0] != modified:
            with open(path, 'rb') as file:
                kept = (modified, gzip.compress(file.read(), compresslevel=9, mtime=0))
            self.gzipped[path] = kept
        return kept[1]


class _Body:
    """What send_head returns: a file-like object that copyfile reads and then closes."""

    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = (self.data, b'') if size < 0 else (self.data[:size], self.data[size:])
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('site')
    parser.add_argument('--port', type=int, default=8000)
    options = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=options.site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', options.port), handler)
    print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    sys.exit(main())
