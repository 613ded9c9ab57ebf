"""Has the library upload a file, and reads the body back with a multipart parser that is not ours."""

import email
import random
import subprocess
import sys
import tempfile
from pathlib import Path


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def main(probe, mode):
    # Many pieces of every kind of byte, with line ends and dashes where a careless writer would trip.
    content = b"\r\n--\r\n\r\n" + random.Random(1).randbytes(1_000_003) + b"\0\r\n--\r\n"
    with tempfile.TemporaryDirectory() as folder:
        original, request = Path(folder, "original.bin"), Path(folder, "request")
        original.write_bytes(content)
        subprocess.run(["wine", probe, mode, windows_path(original), windows_path(request)], check=True)
        form = email.message_from_bytes(request.read_bytes())

    assert form.is_multipart() and not form.defects, form.defects
    parts = {part.get_param("name", header="Content-Disposition"): part for part in form.get_payload()}
    assert list(parts) == ["Filename", "sessionKey", "Filedata", "Upload"], list(parts)
    assert parts["Filename"].get_payload() == parts["Filedata"].get_filename()
    assert parts["sessionKey"].get_payload() == "s3cr3t"
    assert parts["Upload"].get_payload() == "Submit Query"
    assert parts["Filedata"].get_payload(decode=True) == content, "the file came back changed"


if __name__ == "__main__":
    main(*sys.argv[1:])
