"""Checks of NvxConfig.dll from the outside. The first argument names the one to run."""
import argparse
import os
import re
import subprocess
import sys
from pathlib import Path

WINDOWS_DLLS = set("""advapi32 bcrypt comctl32 comdlg32 crypt32 gdi32 kernel32 msvcrt ntdll ole32 oleaut32 psapi secur32
                      shell32 shlwapi urlmon user32 version wininet wintrust""".split())

# The gateway, as hosts that were built with Microsoft's compiler import it.
DECORATED_NAMES = {
    "?GetMessagingInterface@VKAIntegration@@YAPEAUIMessagingSystem@1@XZ",
    "?GetTrackerInterface@VKAIntegration@@YAPEAUITracker@1@XZ",
}

# The system calls behind everything that reaches a file or a key, or runs on another thread.
SYSTEM_CALLS = {
    "file": r"Call ntdll\.Nt\w*File\w*\(",
    "registry": r"Call ntdll\.Nt\w*Key\w*\(",
    "thread": r"Call ntdll\.(NtCreateThread\w*|RtlCreateUserThread|RtlQueueWorkItem|Tp\w+)\(",
}


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, errors="replace", **options)


def imports_only_windows(args):
    imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)\.dll", run(args.objdump, "-p", args.dll).stdout, re.I)}
    if "kernel32" not in imported:
        yield "the import table was not understood"
    for name in imported - WINDOWS_DLLS:
        yield f"imports {name}.dll"


def declared_names(include):
    """The classes and functions that the public headers mark for export."""
    code = re.sub(r"(//|#).*", "", "".join(header.read_text() for header in include.glob("*.h")))
    classes = re.findall(r"\b(?:class|struct) NVX_API (\w+)", code)
    return set(classes + re.findall(r"\bNVX_API\s[^;{(]*?(\w+)\(", code))


def exports_the_public_interface(args):
    table = run(args.objdump, "-p", args.dll).stdout.split("[Ordinal/Name Pointer] Table\n")[1].split("\n\n")[0]
    symbols = "\n".join(line.split()[-1] for line in table.splitlines())
    declared = declared_names(args.include)
    exported = set()
    for symbol in run(args.objdump.replace("objdump", "c++filt"), "-n", input=symbols).stdout.splitlines():
        # Only the symbol's own name counts, not the types of its parameters or template arguments.
        owners = declared & set(re.findall(r"\w+", re.split(r"[(<]|@@", symbol)[0]))
        if not owners:
            yield f"exports {symbol}"
        exported |= owners
    for name in (declared - exported) | (DECORATED_NAMES - set(symbols.splitlines())):
        yield f"does not export {name}"


def has_a_version_resource(args):
    if "file format pei-x86-64" not in run(args.objdump, "-f", args.dll).stdout:
        yield "is not a 64-bit image"
    version = run("wine", args.probe).stdout
    if version != args.version:
        yield f"has the version '{version}', not {args.version}"


def loads_quietly(args):
    """Wine's relay trace shows every call between modules, and where each entry point of a DLL begins and ends."""
    trace = run("wine", args.probe, env={**os.environ, "WINEDEBUG": "-all,+relay"}).stderr
    entry = re.search(r'Call PE DLL \(proc=\w+,module=(\w+) L"NvxConfig.dll",reason=PROCESS_ATTACH', trace)
    if not entry:
        yield "the trace does not show the DLL being loaded"
        return

    # Its thread-local storage callbacks run first, then its entry point with the static initialisers.
    own = rf"(?:TLS callback|PE DLL) \(proc=\w+,module={entry[1]}\b[^\n]*PROCESS_ATTACH"
    loading = re.search(rf"Call {own}.*Ret  {own}", trace, re.S)[0]
    control = trace.split('"control"', 1)[1]
    for kind, call in SYSTEM_CALLS.items():
        if not re.search(call, control):
            yield f"the trace does not show the probe's own {kind} call"
        for line in re.findall(rf"^.*{call}.*$", loading, re.M):
            yield f"makes a {kind} call while it is loaded: {line}"


def headers_stand_alone(args):
    """Each header compiles on its own, with none of the macros or include folders of this build."""
    headers = sorted(args.include.glob("*.h"))
    flags = ["-std=c++20", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", "-xc++", "-"]
    for header in headers:
        result = subprocess.run([args.compiler, *flags], input=f'#include "{header}"', capture_output=True, text=True)
        if result.returncode:
            yield result.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check")
    parser.add_argument("--include", type=Path)
    for option in ("--dll", "--probe", "--version", "--compiler", "--objdump"):
        parser.add_argument(option)
    args = parser.parse_args()

    check = globals()[re.sub(r"(?<!^)(?=[A-Z])", "_", args.check).lower()]
    faults = list(check(args))
    print(*faults, sep="\n")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
