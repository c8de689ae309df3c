#!/usr/bin/env python3
"""Writes one self-contained page: the shell with the form's title, the page's style, the form's
description (JSON, in a script element the browser does not run), the WebAssembly (base64, in
another such element), the emscripten module's code and the page's code put in place of its
markers. Nothing of it is fetched: the page hands the WebAssembly to the module itself.

The form's description is the core's (app/form_layout.h, written by web/form_description.cpp):
the page's title is its caption, and the page builds its menus and controls from it.

The page's code is its rooms (web/page/*.js), joined in the order given inside one function in
strict mode: they share one scope, as the parts of one script do, and leave nothing global but
what they set on window themselves. A room's top-level statements run in that order.

Usage: assemble.py SHELL STYLE FORM WASM MODULE OUT ROOM...
"""

import base64
import html
import json
import os
import re
import sys


def script_safe(text):
    # Inside a <script> element nothing may end it early: the "<" of "</script" and of "<!--"
    # (which would start the parser's escaped state) is written as the escape \x3C, which means
    # the same in JavaScript strings and regular expressions, the only places where they occur.
    text = re.sub(r"<(/script)", r"\\x3C\1", text, flags=re.IGNORECASE)
    return text.replace("<!--", "\\x3C!--")


def json_safe(text):
    # The same for the JSON text: "<" occurs only inside its strings, where \u003C means "<".
    return text.replace("<", "\\u003C")


def title_text(caption):
    # A document's title collapses runs of ordinary spaces: they are written as no-break spaces,
    # so the title shows the caption's runs as they are.
    caption = re.sub(r" {2,}", lambda run: "\u00a0" * len(run.group(0)), caption)
    return html.escape(caption, quote=False)


def fill_form(shell, form_path):
    """The shell with the form's title and description in place of their markers."""
    with open(form_path, encoding="utf-8") as f:
        form_text = f.read().strip()
    try:
        caption = json.loads(form_text)["caption"]
    except (ValueError, KeyError, TypeError) as e:
        sys.exit(f"assemble.py: {form_path} is not the form's description: {e}")
    for marker, text in (("@KANSU_TITLE@", title_text(caption)),
                         ("@KANSU_FORM@", json_safe(form_text))):
        if shell.count(marker) != 1:
            sys.exit(f"assemble.py: the shell must hold {marker} once")
        shell = shell.replace(marker, text)
    return shell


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
    if len(argv) < 8:
        sys.exit(__doc__)
    shell_path, style_path, form_path, wasm_path, module_path, out_path = argv[1:7]
    room_paths = argv[7:]
    with open(shell_path, encoding="utf-8") as f:
        shell = f.read()
    with open(style_path, encoding="utf-8") as f:
        style = f.read()
    shell = fill_form(shell, form_path)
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
