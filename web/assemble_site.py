#!/usr/bin/env python3
"""Writes the site: the page as separate files that a strict Content-Security-Policy allows
(default-src 'self'; script-src 'self' 'wasm-unsafe-eval'), with its web app manifest, its icons
and the service worker that keeps it for offline use.

  index.html            the shell with the form's title and description (data, which the
                        policy allows), and nothing inline that the policy forbids: its style,
                        its scripts and the controls' style attributes go to the files below;
                        each script and style pinned by its digest, and the WebAssembly's digest
  kansu.css             the page's style (and the style attributes of the shell, as classes)
  inline-N.js           the shell's own inline scripts, in their order (the WebAssembly check)
  kansu.js, kansu.wasm  the emscripten module and its WebAssembly (the page fetches it)
  page.js               the page's code (its rooms, joined as for the one-file page)
  site.js               registers the service worker (web/site/site.js)
  manifest.webmanifest  web/site/manifest.webmanifest
  icon-192.png, icon-512.png, icon-maskable-512.png, apple-touch-icon.png
                        drawn from the desktop's SVG icon with rsvg-convert
  sw.js                 web/site/sw.js with the list of the files above and their SHA-256

The folder is written beside the target and put in its place whole.

Usage: assemble_site.py SHELL STYLE FORM WASM MODULE SITE_DIR ICON_SVG RSVG_CONVERT OUT_DIR ROOM...
"""

import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

import assemble

SVG_NS = "http://www.w3.org/2000/svg"

# Added to the head: the manifest, the icons, and what iPadOS reads for a home-screen app.
HEAD = """<link rel="stylesheet" href="kansu.css">
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">
<link rel="apple-touch-icon" href="apple-touch-icon.png">
<meta name="theme-color" content="#000080">
<meta name="mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-title" content="関数のグラフ">
<script src="site.js"></script>"""


def fail(message):
    sys.exit(f"assemble_site.py: {message}")


def replace_once(text, pattern, replacement, what):
    result, count = re.subn(pattern, lambda m: replacement, text, flags=re.DOTALL)
    if count != 1:
        fail(f"the shell must hold {what} once")
    return result


# The notice that stays when no script of the page runs. The site's scripts are its own files,
# which its policy allows ('self'): either they did not come (a deploy half done, a file
# missing) or the server's policy forbids them.
SITE_BLOCKED = (
    "このページのファイルを読み込めなかったか、このページを開いたサーバーのセキュリティの設定"
    "（Content-Security-Policy ヘッダー）がスクリプトの実行を禁じているため、動きません。"
    "しばらくしてから、もう一度開いてください。直らないときは、サーバーの管理者に知らせてください"
    "（script-src に 'self' と 'wasm-unsafe-eval' を許す設定が要ります。README の「サーバーに置くとき」を参照）。")


def site_index(shell, files):
    """The shell as index.html; files receives the scripts and the style taken out of it."""
    shell = replace_once(shell, r'<p id="blocked" class="notice">.*?</p>',
                         f'<p id="blocked" class="notice">{SITE_BLOCKED}</p>', "the notice of blocked scripts")
    shell = replace_once(shell, r"<style>\s*/\*@KANSU_STYLE@\*/\s*</style>", HEAD, "the style marker")
    # The one file's icon is inline; the site has its own icons beside it (HEAD).
    shell = replace_once(shell, r'<link rel="icon" href="data:[^"]*">\n?', "", "the inline icon")
    shell = replace_once(
        shell, r'<script type="application/octet-stream" id="kansu-wasm">@KANSU_WASM@</script>\n?',
        "", "the WebAssembly marker")
    shell = replace_once(shell, r"<script>\s*/\*@KANSU_MODULE@\*/\s*</script>",
                         '<script src="kansu.js"></script>', "the module marker")
    shell = replace_once(shell, r"<script>\s*/\*@KANSU_PAGE@\*/\s*</script>",
                         '<script src="page.js"></script>', "the page marker")

    # The shell's own inline scripts become files, in their order.
    count = 0

    def external(match):
        nonlocal count
        count += 1
        name = f"inline-{count}.js"
        files[name] = match.group(1).strip("\n").encode("utf-8") + b"\n"
        return f'<script src="{name}"></script>'

    shell = re.sub(r"<script>(.*?)</script>", external, shell, flags=re.DOTALL)

    # Style attributes become classes of kansu.css, one per distinct declaration.
    rules = {}

    def style_class(match):
        tag = match.group(0)
        style = re.search(r'\sstyle="([^"]*)"', tag)
        if not style:
            return tag
        name = rules.setdefault(style.group(1), f"kansu-style-{len(rules) + 1}")
        tag = tag[:style.start()] + tag[style.end():]
        if re.search(r'\sclass="', tag):
            return re.sub(r'\sclass="([^"]*)"', lambda m: f' class="{m.group(1)} {name}"', tag,
                          count=1)
        return re.sub(r"^<([a-zA-Z][a-zA-Z0-9-]*)", lambda m: f'<{m.group(1)} class="{name}"', tag)

    shell = re.sub(r"<[a-zA-Z][^<>]*>", style_class, shell)

    # What the policy would refuse, or what would leave the site's origin.
    for pattern, what in [
        (r'<script(?![^>]*\s(?:src=|type="application/json"))[^>]*>', "an inline script"),
        (r"<style", "an inline style"),
        (r"\sstyle=", "a style attribute"),
        (r"\son[a-z]+\s*=", "an event handler attribute"),
        (r"javascript:", "a javascript: URL"),
        (r'\s(?:src|href)="(?:[a-z]+:|//)', "an address outside the site"),
    ]:
        if re.search(pattern, shell, flags=re.IGNORECASE):
            fail(f"index.html would hold {what}")
    css = "".join(f"\n.{name} {{ {declarations} }}\n" for declarations, name in rules.items())
    return shell, css


def pinned_index(index, files):
    """index.html with each script and style pinned to its build by its digest (the browser
    refuses another), and the WebAssembly's digest for the page to check what it fetches."""

    def integrity_of(match):
        name = match.group(2)
        if name not in files:
            fail(f"index.html refers to {name}, which is not a file of the site")
        digest = base64.b64encode(hashlib.sha256(files[name]).digest()).decode("ascii")
        address = match.group(0)[len(match.group(1)):]
        return f'{match.group(1)}{address} integrity="sha256-{digest}"'

    index = re.sub(r'(<script src=)"([^"?]+)(?:\?b=[0-9a-f]+)?"', integrity_of, index)
    index = re.sub(r'(<link rel="stylesheet" href=)"([^"?]+)(?:\?b=[0-9a-f]+)?"', integrity_of, index)
    wasm = hashlib.sha256(files["kansu.wasm"]).hexdigest()
    return replace_once(index, r"</head>", f'<meta name="kansu-wasm-sha256" content="{wasm}">\n</head>',
                        "the end of the head")


def nested_icon(icon_svg, size, scale, background):
    """The icon on a square of the background colour, scaled about its centre: the maskable icon
    (within the circle every platform's mask keeps) and the home-screen icon of iPadOS (opaque)."""
    ET.register_namespace("", SVG_NS)
    inner = ET.parse(icon_svg).getroot()
    box = size * scale
    offset = (size - box) / 2
    inner.set("x", f"{offset:g}")
    inner.set("y", f"{offset:g}")
    inner.set("width", f"{box:g}")
    inner.set("height", f"{box:g}")
    outer = ET.Element(f"{{{SVG_NS}}}svg", {
        "width": str(size), "height": str(size), "viewBox": f"0 0 {size} {size}"})
    ET.SubElement(outer, f"{{{SVG_NS}}}rect", {
        "width": str(size), "height": str(size), "fill": background})
    outer.append(inner)
    return ET.tostring(outer, encoding="utf-8")


def render_png(rsvg, svg_bytes, size):
    result = subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-f", "png"],
                            input=svg_bytes, capture_output=True, check=False)
    if result.returncode != 0 or not result.stdout.startswith(b"\x89PNG"):
        fail(f"rsvg-convert failed: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def main(argv):
    if len(argv) < 11:
        sys.exit(__doc__)
    (shell_path, style_path, form_path, wasm_path, module_path, site_dir, icon_path, rsvg,
     out_dir) = argv[1:10]
    rooms = argv[10:]

    files = {}
    with open(shell_path, encoding="utf-8") as f:
        index, extra_css = site_index(assemble.fill_form(f.read(), form_path), files)
    with open(style_path, encoding="utf-8") as f:
        files["kansu.css"] = (f.read() + extra_css).encode("utf-8")
    with open(wasm_path, "rb") as f:
        files["kansu.wasm"] = f.read()
    with open(module_path, "rb") as f:
        files["kansu.js"] = f.read()
    files["page.js"] = assemble.page_code(rooms).encode("utf-8")
    for name in ("site.js", "manifest.webmanifest"):
        with open(os.path.join(site_dir, name), "rb") as f:
            files[name] = f.read()
    json.loads(files["manifest.webmanifest"])  # a broken manifest stops the build

    with open(icon_path, "rb") as f:
        icon = f.read()
    files["icon-192.png"] = render_png(rsvg, icon, 192)
    files["icon-512.png"] = render_png(rsvg, icon, 512)
    files["icon-maskable-512.png"] = render_png(
        rsvg, nested_icon(icon_path, 512, 0.68, "#000080"), 512)
    files["apple-touch-icon.png"] = render_png(
        rsvg, nested_icon(icon_path, 180, 0.8, "#000080"), 180)

    # The build's name: a digest of every file and of index.html as it is before the name goes
    # into it, so any change of any file is a new build. index.html asks for its scripts, its
    # style and its WebAssembly with the name ("page.js?b=NAME"), and the service worker serves
    # each request from that build's cache: a page keeps getting its own build's files even when
    # a newer build takes over while it loads.
    digests = {name: hashlib.sha256(data).hexdigest() for name, data in files.items()}
    digests["index.html"] = hashlib.sha256(index.encode("utf-8")).hexdigest()
    build = hashlib.sha256(json.dumps(digests, sort_keys=True).encode("utf-8")).hexdigest()[:16]
    index = re.sub(r'(<script src="|<link rel="stylesheet" href=")([^"?]+)"',
                   lambda m: f'{m.group(1)}{m.group(2)}?b={build}"', index)
    index = replace_once(index, r"</head>", f'<meta name="kansu-build" content="{build}">\n</head>',
                         "the end of the head")
    files["index.html"] = pinned_index(index, files).encode("utf-8")

    # The service worker's list: every file but itself, with its digest.
    listed = [{"name": name, "sha256": hashlib.sha256(data).hexdigest()}
              for name, data in sorted(files.items())]
    with open(os.path.join(site_dir, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = replace_once(worker, r'"@KANSU_SITE_BUILD@"', json.dumps(build), "the build marker")
    worker = replace_once(worker, r"\[\s*/\*@KANSU_SITE_FILES@\*/\s*\]",
                          json.dumps(listed, indent=1), "the file list marker")
    files["sw.js"] = worker.encode("utf-8")

    part = out_dir + ".part"
    shutil.rmtree(part, ignore_errors=True)
    os.makedirs(part)
    for name, data in files.items():
        with open(os.path.join(part, name), "wb") as f:
            f.write(data)
    old = out_dir + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out_dir):
        os.replace(out_dir, old)
    os.replace(part, out_dir)
    shutil.rmtree(old, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv)
