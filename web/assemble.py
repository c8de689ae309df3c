#!/usr/bin/env python3
"""Writes one self-contained page: the shell with the page's style, the WebAssembly (base64, in a
script element the browser does not run), the emscripten module's code and the page's code put
in place of its four markers. Nothing of it is fetched: the page hands the WebAssembly to the
module itself.

The page's code is its rooms (web/page/*.js), joined in the order given inside one function in
strict mode: they share one scope, as the parts of one script do, and leave nothing global but
what they set on window themselves. A room's top-level statements run in that order.

Usage: assemble.py SHELL STYLE WASM MODULE OUT ROOM...
"""

import base64
import os
import re
import sys


def script_safe(text):
    # Inside a <script> element nothing may end it early: the "<" of "</script" and of "<!--"
    # (which would start the parser's escaped state) is written as the escape \x3C, which means
    # the same in JavaScript strings and regular expressions, the only places where they occur.
    text = re.sub(r"<(/script)", r"\\x3C\1", text, flags=re.IGNORECASE)
    return text.replace("<!--", "\\x3C!--")


def page_code(room_paths):
    parts = ['(function () {\n"use strict";\n']
    for path in room_paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        name = os.path.join(os.path.basename(os.path.dirname(path)), os.path.basename(path))
        parts.append(f"\n// ---- {name} ----\n\n{text}")
        if not text.endswith("\n"):
            parts.append("\n")
    parts.append("})();\n")
    return "".join(parts)


def main(argv):
    if len(argv) < 7:
        sys.exit(__doc__)
    shell_path, style_path, wasm_path, module_path, out_path = argv[1:6]
    room_paths = argv[6:]
    with open(shell_path, encoding="utf-8") as f:
        shell = f.read()
    with open(style_path, encoding="utf-8") as f:
        style = f.read()
    with open(wasm_path, "rb") as f:
        wasm = base64.b64encode(f.read()).decode("ascii")
    with open(module_path, encoding="utf-8") as f:
        module = script_safe(f.read())
    page = script_safe(page_code(room_paths))
    if re.search(r"</style", style, flags=re.IGNORECASE):
        sys.exit(f"assemble.py: {style_path} must not contain </style")

    parts = {
        "/*@KANSU_STYLE@*/": style,
        "@KANSU_WASM@": wasm,
        "/*@KANSU_MODULE@*/": module,
        "/*@KANSU_PAGE@*/": page,
    }
    for marker, text in parts.items():
        if shell.count(marker) != 1:
            sys.exit(f"assemble.py: {shell_path} must hold {marker} once")
        shell = shell.replace(marker, text)

    # Written beside the target and renamed over it: a half-written page is never left behind.
    part = out_path + ".part"
    with open(part, "w", encoding="utf-8") as f:
        f.write(shell)
    os.replace(part, out_path)


if __name__ == "__main__":
    main(sys.argv)
