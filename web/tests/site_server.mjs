// A small static server for the site's tests: one folder over http://127.0.0.1 on a free port,
// with the strict Content-Security-Policy the README asks of a school's server, the files'
// types, no caching, and a record of every request. It can be stopped and started again on the
// same port (the network gone and back).
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

export const CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

export class SiteServer {
  // csp: true for the strict policy, false for none, or a policy of its own; respond(name,
  // response): answers a request itself and returns true, or returns false for the file.
  constructor(root, { csp = true, respond = null } = {}) {
    this.root = path.resolve(root);
    this.csp = csp;
    this.respond = respond;
    this.requests = [];
    this.port = 0;
    this.server = null;
  }

  get origin() { return `http://127.0.0.1:${this.port}`; }

  handle(request, response) {
    const url = new URL(request.url, this.origin);
    this.requests.push(url.pathname);
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith("/")) name += "index.html";
    if (this.respond && this.respond(name, response)) return;
    const file = path.join(this.root, name);
    if (!file.startsWith(this.root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found");
      return;
    }
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    };
    if (this.csp) headers["Content-Security-Policy"] = this.csp === true ? CSP : this.csp;
    response.writeHead(200, headers);
    response.end(fs.readFileSync(file));
  }

  async start() {
    this.server = http.createServer((request, response) => this.handle(request, response));
    await new Promise((resolve, reject) => {
      this.server.once("error", reject);
      this.server.listen(this.port, "127.0.0.1", resolve);
    });
    this.port = this.server.address().port;
  }

  async stop() {
    if (!this.server) return;
    const server = this.server;
    this.server = null;
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
}
