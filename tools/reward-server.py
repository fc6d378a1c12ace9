#!/usr/bin/env python3
"""The offerwall reward server, for trying the Supersonic backend's server mode by hand.

  reward-server.py serve [--host 127.0.0.1] [--port 8000] [--ledger FILE]
  reward-server.py credit USER APP COINS [--ledger FILE]
  reward-server.py show [--ledger FILE]

"serve" answers the game's two requests below its address:
  GET check.php?user=U&app=A           text/html "COINS@ISSUED": the coins credited to U for A
                                       and not claimed yet, and when the last of them was
                                       credited ("0@0" without any);
  GET claim.php?user=U&app=A&issued=T  takes every credit issued up to T off the balance.
"credit" credits coins to a user of an application, as the offerwall network would after an
offer was completed; the game's user is its installation id ("userIdentifier" in its user
defaults) or, in test mode, the test user of its offerwall settings. "show" prints the ledger.

The ledger is a JSON file, {APP: {USER: [{"coins": N, "issued": "T"}, ...]}}, replaced
atomically at every change. Point the game's offerwall settings (rewardServerUrl) at
http://HOST:PORT/.
"""
import argparse
import json
import os
import sys
import tempfile
import time
from http.server import BaseHTTPRequestHandler, HTTPServer
from urllib.parse import parse_qs, urlsplit

DEFAULT_LEDGER = "reward-server-ledger.json"


def load_ledger(path):
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as file:
        ledger = json.load(file)
    if not isinstance(ledger, dict):
        raise ValueError(f"{path}: not a JSON object")
    return ledger


def save_ledger(path, ledger):
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=".reward-ledger-", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as file:
            json.dump(ledger, file, indent=2, sort_keys=True)
            file.write("\n")
            file.flush()
            os.fsync(file.fileno())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def credits_of(ledger, app, user):
    return ledger.get(app, {}).get(user, [])


def next_issued(ledger):
    # Strictly later than every credit so far, so a claim never takes a credit it has not seen.
    latest = max((float(entry["issued"]) for users in ledger.values() for entries in users.values()
                  for entry in entries), default=0.0)
    return f"{max(time.time(), latest + 0.000001):.6f}"


def credit(path, user, app, coins):
    ledger = load_ledger(path)
    entry = {"coins": coins, "issued": next_issued(ledger)}
    ledger.setdefault(app, {}).setdefault(user, []).append(entry)
    save_ledger(path, ledger)
    return entry


def check(ledger, user, app):
    entries = credits_of(ledger, app, user)
    if not entries:
        return "0@0"
    return f"{sum(entry['coins'] for entry in entries)}@{entries[-1]['issued']}"


def claim(path, user, app, issued):
    ledger = load_ledger(path)
    entries = credits_of(ledger, app, user)
    kept = [entry for entry in entries if float(entry["issued"]) > issued]
    claimed = sum(entry["coins"] for entry in entries) - sum(entry["coins"] for entry in kept)
    if len(kept) != len(entries):
        if kept:
            ledger[app][user] = kept
        else:
            del ledger[app][user]
            if not ledger[app]:
                del ledger[app]
        save_ledger(path, ledger)
    return claimed


def make_handler(ledger_path):
    class Handler(BaseHTTPRequestHandler):
        def do_GET(self):
            address = urlsplit(self.path)
            query = parse_qs(address.query)
            user = query.get("user", [""])[0]
            app = query.get("app", [""])[0]
            if not user or not app:
                self.answer(400, "text/plain", "user and app are required\n")
                return
            if address.path.endswith("/check.php"):
                self.answer(200, "text/html", check(load_ledger(ledger_path), user, app))
            elif address.path.endswith("/claim.php"):
                try:
                    issued = float(query.get("issued", [""])[0])
                except ValueError:
                    self.answer(400, "text/plain", "issued must be a time\n")
                    return
                self.answer(200, "text/plain", f"claimed {claim(ledger_path, user, app, issued)}\n")
            else:
                self.answer(404, "text/plain", "no such page\n")

        def answer(self, status, content_type, text):
            body = text.encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    shared = argparse.ArgumentParser(add_help=False)
    shared.add_argument("--ledger", default=DEFAULT_LEDGER, help=f"ledger file (default {DEFAULT_LEDGER})")
    commands = parser.add_subparsers(dest="command", required=True)
    serve = commands.add_parser("serve", parents=[shared], help="answer check.php and claim.php")
    serve.add_argument("--host", default="127.0.0.1")
    serve.add_argument("--port", type=int, default=8000)
    give = commands.add_parser("credit", parents=[shared], help="credit coins to a user of an application")
    give.add_argument("user")
    give.add_argument("app")
    give.add_argument("coins", type=int)
    commands.add_parser("show", parents=[shared], help="print the ledger")
    options = parser.parse_args()

    if options.command == "credit":
        if options.coins < 1:
            parser.error("coins must be at least 1")
        entry = credit(options.ledger, options.user, options.app, options.coins)
        print(f"credited {entry['coins']} to {options.user} for {options.app}, issued {entry['issued']}")
    elif options.command == "show":
        json.dump(load_ledger(options.ledger), sys.stdout, indent=2, sort_keys=True)
        print()
    else:
        server = HTTPServer((options.host, options.port), make_handler(options.ledger))
        print(f"reward server on http://{options.host}:{options.port}/ with ledger {options.ledger}")
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
