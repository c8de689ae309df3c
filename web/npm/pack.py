#!/usr/bin/env python3
"""kansu-render.js as an npm package: stages the program (made executable by node through `bin`),
its WebAssembly, the package's README and, when the project has one, its LICENSE, then packs them
with `npm pack` into OUT_DIR/kansu-render-VERSION.tgz.

Usage: pack.py NPM PROGRAM_JS PROGRAM_WASM README VERSION PROJECT_ROOT STAGE_DIR OUT_DIR
"""
import json
import os
import shutil
import subprocess
import sys


def main() -> None:
    npm, program, wasm, readme, version, root, stage, out = sys.argv[1:]
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    # The program as npm links it onto the PATH: a script node runs by its first line.
    with open(program, "rb") as source, open(os.path.join(stage, "kansu-render.js"), "wb") as target:
        target.write(b"#!/usr/bin/env node\n")
        shutil.copyfileobj(source, target)
    os.chmod(os.path.join(stage, "kansu-render.js"), 0o755)
    shutil.copyfile(wasm, os.path.join(stage, "kansu-render.wasm"))
    shutil.copyfile(readme, os.path.join(stage, "README.md"))
    files = ["kansu-render.js", "kansu-render.wasm", "README.md"]
    package = {
        "name": "kansu-render",
        "version": version,
        "description": "Draws the pictures of kansu (quadratic maxima and minima, sine, cosine "
                       "and tangent) headless: PNG, SVG, trace and state from event scripts",
        "bin": {"kansu-render": "kansu-render.js"},
        "files": files,
        "engines": {"node": ">=18"},
        "os": ["linux"],
    }
    licence = os.path.join(root, "LICENSE")
    if os.path.exists(licence):
        shutil.copyfile(licence, os.path.join(stage, "LICENSE"))
        files.append("LICENSE")
        with open(licence, encoding="utf-8") as f:
            first = f.readline().strip()
        package["license"] = "MIT" if first == "MIT License" else "SEE LICENSE IN LICENSE"
    with open(os.path.join(stage, "package.json"), "w", encoding="utf-8") as f:
        json.dump(package, f, indent=2, ensure_ascii=False)
        f.write("\n")
    os.makedirs(out, exist_ok=True)
    subprocess.run([npm, "pack", "--ignore-scripts", "--loglevel=error", "--pack-destination",
                    os.path.abspath(out)], cwd=stage, check=True, stdout=subprocess.DEVNULL)
    tarball = os.path.join(out, f"kansu-render-{version}.tgz")
    if not os.path.exists(tarball):
        sys.exit(f"pack.py: npm pack did not write {tarball}")


if __name__ == "__main__":
    main()
