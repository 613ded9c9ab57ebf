#!/usr/bin/env python3
"""The maker's servers in small, on the loopback interface, for the example to talk to.

Each service is a class with the path at which it lives, the registry value that leads the product there, and a method
that answers a request. SERVICES, at the end, lists them.
"""
import argparse
import time
from collections import Counter
from dataclasses import dataclass, field
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit
from xml.etree import ElementTree
from xml.etree.ElementTree import Element, SubElement

PRODUCT_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Nuvix\Example Suite\1.0\Messaging"


@dataclass
class Request:
    method: str
    path: str  # what follows the service's own
    query: str
    headers: dict
    body: bytes


@dataclass
class Reply:
    body: bytes = b""
    content_type: str = "text/xml; charset=utf-8"
    status: HTTPStatus = HTTPStatus.OK


def xml_reply(root):
    return Reply(ElementTree.tostring(root, encoding="utf-8", xml_declaration=True))


def say(text):
    print(f"  {'(server)':22} {text}", flush=True)


class Service:
    path = None
    setting = None

    def __init__(self, origin):
        self.url = origin + self.path

    def answer(self, request):
        raise NotImplementedError


# ---------------------------------------------------------------------------------------------------------- messages

@dataclass
class Message:
    id: str
    type: str
    priority: int
    title: str
    rules: dict = field(default_factory=dict)
    modified: int = field(default_factory=lambda: int(time.time()))

    def add_to(self, parent):
        attributes = {"id": self.id, "type": self.type, "priority": str(self.priority), "title": self.title,
                      "modified-timestamp": str(self.modified), **self.rules}
        contents = SubElement(SubElement(parent, "message", attributes), "contents")
        SubElement(contents, "content", type="body", localpath=f"{self.id}/body.htm").text = f"<p>{self.title}</p>"


def only_for(license_id):
    return {"validity": f"/productmanifest/licenseinfolist/licenseinfo[@licenseid='{license_id}']"}


class MessageService(Service):
    """Sends every client all messages. Which of them apply, and in which order, the client decides by their rules."""

    path = "/servlet/MessageCenterServer"
    setting = "MessageServerURL"

    def __init__(self, origin):
        super().__init__(origin)
        self.features = Counter()
        self.messages = [
            Message("101", "News", 10, "Twelve new brushes", only_for("EXS")),
            Message("102", "News", 90, "Welcome to the Example Suite"),
            Message("103", "Offer", 50, "For the owners of another product", only_for("OTHER")),
            Message("104", "Offer", 70, "An offer that has ended", {"valid-to": "1500000000"}),
        ]

    def answer(self, request):
        if request.method == "GET":
            return self.message_document()

        sent = ElementTree.fromstring(request.body)
        products = sent.findall("productmanifest/licenseinfolist/licenseinfo")
        readers = {"messages": self.send_messages, "feature_usage_track": self.take_usage,
                   "message_tracking": self.take_events}

        answer = Element("multipart")
        for item in sent.findall("request"):
            response = SubElement(answer, "response", type=item.get("type"), version=item.get("version"), status="ok")
            if reader := readers.get(item.get("type")):
                reader(item, products, response)
            else:
                response.set("status", "error")
                response.text = "This server does not know that request."
        return xml_reply(answer)

    def send_messages(self, item, products, response):
        """Version 1 has the messages in the answer. The later ones name a document for each product."""
        for product in products:
            say("{productid} {version} asks for messages in {langcode}".format(**product.attrib))
        if item.get("version") == "1":
            self.add_messages(response)
            return

        response.set("status", "redirect")
        redirects = SubElement(response, "redirects")
        for product in products:
            SubElement(redirects, "redirect", url=f"{self.url}/messages.xml",
                       licenseid=product.get("licenseid"), sourceid=product.get("sourceid"))

    def message_document(self):
        answer = Element("multipart")
        self.add_messages(SubElement(answer, "response", type="messages", status="ok"))
        return xml_reply(answer)

    def add_messages(self, response):
        messages = SubElement(response, "messages")
        for message in self.messages:
            message.add_to(messages)
        SubElement(response, "messagelist", ids=",".join(message.id for message in self.messages))

    def take_usage(self, item, _products, _response):
        """The first use of a feature earns a tip about it."""
        for usage in item.iter("feature_usage"):
            feature, count = usage.get("id"), int(usage.get("usagecount"))
            say(f"report: feature {feature}, count {count}")
            if feature not in self.features:
                tip = f"Getting more out of the {feature.partition('_')[2].lower()}"
                self.messages.append(Message(str(200 + len(self.features)), "Tip", 40, tip))
            self.features[feature] += count

    def take_events(self, item, _products, _response):
        for activity in item.iter("trackingactivity"):
            for entry in filter(None, activity.text.strip().split(";")):
                message_id, _, count = entry.rpartition("-")
                say(f"report: message {message_id}, {activity.get('type')} in {activity.get('source')}, count {count}")


# -------------------------------------------------------------------------------------------------------- the server

SERVICES = [MessageService]


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        reply = self.ask_service()
        self.send_response(reply.status)
        self.send_header("Content-Type", reply.content_type)
        self.send_header("Content-Length", str(len(reply.body)))
        self.end_headers()
        self.wfile.write(reply.body)

    do_POST = do_GET

    def ask_service(self):
        target = urlsplit(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        for service in self.server.services:
            if target.path.startswith(service.path):
                request = Request(self.command, target.path.removeprefix(service.path), target.query, self.headers, body)
                try:
                    return service.answer(request)
                except ElementTree.ParseError as fault:
                    say(f"a request is not well-formed: {fault}")
                    return Reply(status=HTTPStatus.BAD_REQUEST)
        return Reply(status=HTTPStatus.NOT_FOUND)

    def log_request(self, *_):
        """The services tell what happens in their own words."""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("settings", help="the .reg file to write, whose values lead the example product to this server")
    args = parser.parse_args()

    with ThreadingHTTPServer(("127.0.0.1", 0), Handler) as server:
        server.services = [service(f"http://127.0.0.1:{server.server_port}") for service in SERVICES]
        with open(args.settings, "w") as settings:
            print(f"REGEDIT4\n\n[{PRODUCT_KEY}]", file=settings)
            for service in server.services:
                print(f'"{service.setting}"="{service.url}"', file=settings)
        server.serve_forever()


if __name__ == "__main__":
    main()
