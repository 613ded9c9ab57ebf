"""Writes Partial<Interface> for the interfaces of the stand-in: a class whose every method answers E_NOTIMPL.

    generate_partials.py COMPILER OUTPUT
"""
import re
import subprocess
import sys

INTERFACES = """
    IActiveScriptSite IConnectionPoint IConnectionPointContainer IDispatchEx IHTMLDocument2 IHTMLDocument3 IHTMLElement
    IHTMLElementCollection IHTMLFormElement IHTMLFrameBase IHTMLInputElement IOleInPlaceActiveObject IOleInPlaceObject
    IOleObject IWebBrowser2
""".split()
HEADERS = "windows.h ole2.h ocidl.h activscp.h dispex.h exdisp.h mshtml.h".split()


def methods(source, interface):
    """The declarations of an interface's methods, with those that it inherits, down to IUnknown's."""
    if interface == "IUnknown":
        return []
    base, body = re.search(rf"struct\s+{interface}\s*:\s*public\s+(\w+)\s*{{(.*?)\n\s*}};", source, re.S).groups()
    own = re.findall(r"virtual\s+(HRESULT\b.*?\))\s*=\s*0\s*;", body, re.S)
    return methods(source, base) + [" ".join(method.split()) for method in own]


def main(compiler, output):
    includes = "".join(f"#include <{header}>\n" for header in HEADERS)
    source = subprocess.run([compiler, "-E", "-P", "-DUNICODE", "-DWIN32_LEAN_AND_MEAN", "-xc++", "-"],
                            input=includes, text=True, stdout=subprocess.PIPE, check=True).stdout
    with open(output, "w") as file:
        file.write(f"#pragma once\n{includes}\ntemplate <typename Interface>\nstruct Partial;\n")
        for interface in INTERFACES:
            file.write(f"\ntemplate <>\nstruct Partial<{interface}> : {interface}\n{{\n")
            file.writelines(f"    {method} override {{ return E_NOTIMPL; }}\n" for method in methods(source, interface))
            file.write(f"}};\ntemplate <>\nconstexpr const GUID& __mingw_uuidof<Partial<{interface}>>() "
                       f"{{ return __uuidof({interface}); }}\n")


main(*sys.argv[1:])
