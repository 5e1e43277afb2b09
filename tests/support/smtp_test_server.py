#!/usr/bin/python3
"""A loopback SMTP server for the mail tests (Debian's python3-aiosmtpd).

Prints "PORT <n>" once it listens on a free port of 127.0.0.1, then serves until stdin
closes or it is terminated. Every accepted message is written to the folder as
msg-<n>.eml (as received) and msg-<n>.json (envelope, whether AUTH was used, decoded
headers, body text and attachments in base64). Offers AUTH LOGIN/PLAIN without TLS for
the test user; refuses the recipient given with --refuse with a 550 reply. Each session
that authenticated appends its user name to auth.log.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import signal
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--user", default="prueba")
    p.add_argument("--password", default="Secreta.2026")
    p.add_argument("--refuse", default="nadie@ejemplo.test")
    return p.parse_args()


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() == self.args.refuse.lower():
            return "550 5.1.1 <%s>: no such user" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.args.dir, "msg-%d" % self.count)
        raw = envelope.original_content or envelope.content
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        attachments = []
        for part in msg.iter_attachments():
            data = part.get_payload(decode=True) or b""
            attachments.append({
                "filename": part.get_filename(),
                "contentType": part.get_content_type(),
                "transferEncoding": part.get("Content-Transfer-Encoding", ""),
                "data": base64.b64encode(data).decode("ascii"),
            })
        record = {
            "mailFrom": envelope.mail_from,
            "rcptTos": envelope.rcpt_tos,
            "authenticated": bool(session.authenticated),
            "from": str(msg.get("From", "")),
            "to": str(msg.get("To", "")),
            "replyTo": str(msg.get("Reply-To", "")),
            "subject": str(msg.get("Subject", "")),
            "date": str(msg.get("Date", "")),
            "messageId": str(msg.get("Message-ID", "")),
            "mimeVersion": str(msg.get("MIME-Version", "")),
            "multipart": msg.is_multipart(),
            "bodyCharset": body.get_content_charset() if body else "",
            "body": body.get_content().replace("\r\n", "\n") if body else "",
            "attachments": attachments,
        }
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 Message accepted"


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    logging.getLogger("mail.log").setLevel(logging.ERROR)  # aiosmtpd's own deprecation notes
    args = parse_args()
    os.makedirs(args.dir, exist_ok=True)
    handler = Handler(args)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        if ok:
            with open(os.path.join(args.dir, "auth.log"), "a") as f:
                f.write("%s %s\n" % (mechanism, args.user))
        if not ok:
            return AuthResult(success=False, handled=False)  # the server answers 535
        return AuthResult(success=True, auth_data=auth_data)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(handler, hostname="krv3.test", authenticator=authenticator,
                    auth_require_tls=False, auth_required=False)

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)

    def stop(*_):
        loop.stop()

    loop.add_signal_handler(signal.SIGTERM, stop)
    loop.add_reader(sys.stdin.fileno(), lambda: stop() if not sys.stdin.buffer.read1(1024) else None)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
