#!/usr/bin/env python3
"""The maker's servers in small, on the loopback interface, for the example to talk to.

Each service is a class with the path at which it lives, the registry value that leads the product there, and a method
that answers a request. SERVICES, at the end, lists them.
"""
import argparse
import email
import secrets
import time
from collections import Counter
from dataclasses import dataclass, field
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit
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

MESSAGE_PAGE = """<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml">
<body style="margin: 0; font: 13px/19px 'Segoe UI', Tahoma, sans-serif; color: #1f2933">
<p style="margin-top: 0">There is more about this on our web site, with pictures and files to try it on.</p>
<a style="color: #1763b8" href="vkacmd://FullBrowse?url=https://www.nuvix.example/news/{id}">Read more</a>
</body>
</html>"""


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
        SubElement(contents, "content", type="body", localpath=f"{self.id}/body.htm").text = MESSAGE_PAGE.format(id=self.id)


def only_for(license_id):
    return {"validity": f"/productmanifest/licenseinfolist/licenseinfo[@licenseid='{license_id}']"}


class MessageService(Service):
    """Sends every client all messages. Which of them apply, and in which order, the client decides by their rules."""

    path = "/servlet/MessageCenterServer"
    setting = "MessageServerURL"

    def __init__(self, origin):
        super().__init__(origin)
        self.features = Counter()
        self.update_checks = 0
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
        if item.find("filter[@type='msgtype'][@value='Update']") is not None:
            self.count_update_check()
        if item.get("version") == "1":
            self.add_messages(response)
            return

        response.set("status", "redirect")
        redirects = SubElement(response, "redirects")
        for product in products:
            SubElement(redirects, "redirect", url=f"{self.url}/messages.xml",
                       licenseid=product.get("licenseid"), sourceid=product.get("sourceid"))

    def count_update_check(self):
        """The first check finds nothing. By the second, an update has come out."""
        self.update_checks += 1
        if self.update_checks == 2:
            self.messages.append(Message("301", "Update", 80, "Example Suite 3.2 is ready"))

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
        """A click earns a follow-up."""
        for activity in item.iter("trackingactivity"):
            for entry in filter(None, activity.text.strip().split(";")):
                message_id, _, count = entry.rpartition("-")
                say(f"report: message {message_id}, {activity.get('type')} in {activity.get('source')}, count {count}")
                if activity.get("type") == "Click":
                    self.messages.append(Message(str(300 + len(self.messages)), "FollowUp", 30, "Thanks for reading"))


# ---------------------------------------------------------------------------------------------------------- accounts

def soap_reply(content):
    envelope = Element("soapenv:Envelope", {"xmlns:soapenv": "http://schemas.xmlsoap.org/soap/envelope/"})
    SubElement(envelope, "soapenv:Body").append(content)
    return xml_reply(envelope)


class AccountService(Service):
    """Signs anybody in who gives a password. The name becomes the profile id."""

    path = "/qvmws/services/SubscriptionService"
    setting = "WebServiceURL"

    def answer(self, request):
        sent = ElementTree.fromstring(request.body).find(".//{*}signInUserRequest")
        if sent is None or not sent.get("password"):
            return soap_reply(Element("authenticateResponse", status="false"))

        user = sent.get("userId")
        say(f"{user} signs in")
        return soap_reply(Element("authenticateResponse", status="true", profileId=user, userId=user,
                                  hash=secrets.token_hex(8)))


# --------------------------------------------------------------------------------------------------- content library

@dataclass
class Asset:
    title: str
    file_name: str
    content: bytes


def drawing(lines):
    strokes = "".join(f'<line x1="0" y1="{y}" x2="640" y2="{lines - y}"/>' for y in range(lines))
    return f'<svg xmlns="http://www.w3.org/2000/svg" stroke="navy">{strokes}</svg>'.encode()


class ContentService(Service):
    """Sessions, categories, search, download and upload. An asset's id is its place in the list, from 1."""

    path = "/damws"
    setting = "DAMWebServiceURL"

    UNKNOWN_SESSION = "3001"
    UNKNOWN_OPERATION = "3005"
    CATEGORIES = b"""<nodes>
      <node name="All" categoryId="1">
        <node name="Clipart" categoryId="2" label_en="Clip art"><node name="Sketches" categoryId="3"/></node>
      </node>
      <node name="ClipartX1" categoryId="11"><node name="Sketches" categoryId="12" hasAssets="true"/></node>
    </nodes>"""

    def __init__(self, origin):
        super().__init__(origin)
        self.root = self.url
        self.url = self.root + "/services/DAMSOAP"
        self.sessions = set()
        self.uploads = {}
        self.assets = [
            Asset("Harbour at dawn", "dawn.svg", drawing(4000)),
            Asset("Harbour cranes", "cranes.svg", drawing(300)),
            Asset("Meadow", "meadow.svg", drawing(100)),
        ]

    def answer(self, request):
        routes = {"/services/DAMSOAP": self.call, "/categories": lambda _: Reply(self.CATEGORIES),
                  "/servlet/FileUploader": self.take_file, "/services/FlexService": self.import_asset}
        return routes.get(request.path, self.send_file)(request)

    def call(self, request):
        sent = ElementTree.fromstring(request.body).find("{*}Body/*")
        operation = sent.tag.rpartition("}")[2]
        answer = Element(operation + "Response")
        response = SubElement(answer, "response", status="true")
        if operation == "damProductAuthenticate":
            self.open_session(response)
        elif sent.findtext(".//{*}sessionKey") not in self.sessions:
            self.refuse(response, self.UNKNOWN_SESSION)
        elif operation == "search":
            self.search(sent.findtext(".//{*}searchCriteria"), response)
        elif operation == "addAssetToCategory":
            say(f"asset {sent.findtext('.//{*}assetId')} is also filed in category {sent.findtext('.//{*}categoryId')}")
        else:
            self.refuse(response, self.UNKNOWN_OPERATION)
        return soap_reply(answer)

    @staticmethod
    def refuse(response, code):
        response.set("status", "false")
        SubElement(response, "error", code=code)

    def open_session(self, response):
        key = secrets.token_hex(16)
        self.sessions.add(key)
        SubElement(response, "sessionKey").text = key
        SubElement(response, "ttl").text = str(10 * 60 * 1000)
        SubElement(response, "usernickname").text = "Sketcher"
        SubElement(response, "url", tag="default").text = self.url
        SubElement(response, "url", tag="getCategoryXML").text = self.root + "/categories?key=label_<LangCode>"

    def search(self, words, response):
        found = [asset for asset in self.assets if words.lower() in asset.title.lower()]
        nodes = SubElement(response, "nodes", totalRecords=str(len(found)))
        for asset in found:
            element = SubElement(SubElement(nodes, "multiRef"), "asset")
            SubElement(element, "title").text = asset.title
            SubElement(element, "url").text = f"{self.root}/files/{asset.file_name}"

    def send_file(self, request):
        if parse_qs(request.query).get("sessionKey", [None])[0] not in self.sessions:
            return Reply(status=HTTPStatus.FORBIDDEN)
        for asset in self.assets:
            if request.path == f"/files/{asset.file_name}":
                return Reply(asset.content, "application/octet-stream")
        return Reply(status=HTTPStatus.NOT_FOUND)

    def take_file(self, request):
        form = email.message_from_bytes(f"Content-Type: {request.headers['Content-Type']}\n\n".encode() + request.body)
        parts = {part.get_param("name", header="Content-Disposition"): part for part in form.walk()}
        if "sessionKey" not in parts or parts["sessionKey"].get_payload() not in self.sessions:
            return Reply(status=HTTPStatus.FORBIDDEN)
        self.uploads[parts["Filedata"].get_filename()] = parts["Filedata"].get_payload(decode=True)
        return Reply(b"<exogen>done</exogen>")

    def import_asset(self, request):
        """Makes an asset of a file that was uploaded. The id 0 tells of a failure."""
        sent = ElementTree.fromstring(request.body)
        result = Element("importAssetReturn")
        result.text = "0"
        if sent.findtext(".//in0") in self.sessions and (name := sent.findtext(".//in1")) in self.uploads:
            told = {attribute.findtext("label"): attribute.findtext("value") for attribute in sent.iter("attribute")}
            asset = Asset(told["original_file_name"], name, self.uploads.pop(name))
            self.assets.append(asset)
            result.text = str(len(self.assets))
            say(f"{told['owner_profile_id']} shares {asset.title}, {len(asset.content)} bytes")
        return soap_reply(result)


# -------------------------------------------------------------------------------------------------------- the server

SERVICES = [MessageService, AccountService, ContentService]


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
