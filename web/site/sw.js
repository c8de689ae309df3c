// The site's service worker: it keeps every file of one build of the site and serves them from
// there, so the page starts with no network after its first visit.
//
// A build is the list below (written by web/assemble_site.py): each file of the site with the
// SHA-256 of its bytes, and the build's name. Installing fetches every file from the server,
// past the browser's HTTP cache, and checks it against its digest: a server halfway through an
// update, or a proxy that hands over an old file, fails the install, and the build in use stays
// whole. A new build takes over as soon as it is kept, and the page in use goes on: index.html
// asks for each of its files with its own build's name ("page.js?b=NAME"), and each is served
// from that build's cache, which is kept until the build after the next one. So a page never
// runs on files of two builds, and the next start is on the new one.
"use strict";

var BUILD = "@KANSU_SITE_BUILD@";
var FILES = [/*@KANSU_SITE_FILES@*/];

// Caches are per origin; the scope in the name keeps two copies of the site in two folders of
// one server apart.
var PREFIX = "kansu " + self.registration.scope + " ";
var CACHE = PREFIX + BUILD;
var LISTED = {};
FILES.forEach(function (file) { LISTED[file.name] = true; });

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? "0" : "") + b.toString(16);
  }).join("");
}

function fetchChecked(cache, file) {
  return fetch(new Request(file.name, { cache: "no-store" })).then(function (response) {
    if (!response.ok) throw new Error(file.name + ": HTTP " + response.status);
    return response.clone().arrayBuffer().then(function (bytes) {
      return crypto.subtle.digest("SHA-256", bytes);
    }).then(function (digest) {
      if (hex(digest) !== file.sha256) throw new Error(file.name + " is not of build " + BUILD);
      return cache.put(file.name, response);
    });
  });
}

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (file) { return fetchChecked(cache, file); }));
  }).then(function () {
    return self.skipWaiting();
  }).catch(function (error) {
    // Nothing half-kept: the next visit tries again from the start.
    return caches.delete(CACHE).then(function () { throw error; });
  }));
});

// The build before this one stays for the pages that still run on it; older ones go.
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    var older = names.filter(function (name) { return name.indexOf(PREFIX) === 0 && name !== CACHE; });
    // caches.keys() lists the caches in the order they were made: the last is the previous build.
    return Promise.all(older.slice(0, -1).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The site's own files come from the cache of the build that asks for them (its name in the
// query), else from this build's; the folder itself is index.html. Anything else (another page
// in the same folder of the server) is left to the network, as if there were no worker.
self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var scope = self.registration.scope;
  var url = new URL(request.url);
  var base = new URL(scope);
  if (url.origin !== base.origin || url.pathname.indexOf(base.pathname) !== 0) return;
  var name = decodeURIComponent(url.pathname.substring(base.pathname.length)) || "index.html";
  if (!LISTED[name]) return;
  var asked = url.searchParams.get("b");
  var wanted = asked && /^[0-9a-f]{1,64}$/.test(asked) ? PREFIX + asked : CACHE;
  event.respondWith(caches.has(wanted).then(function (kept) {
    return caches.open(kept ? wanted : CACHE);
  }).then(function (cache) {
    return cache.match(name);
  }).then(function (response) {
    return response || fetch(request);
  }));
});
