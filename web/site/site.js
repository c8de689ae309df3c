// The site's start (index.html only; the one-file page has no service worker): registers the
// worker that keeps the site for offline use (sw.js). A new build it fetches takes over at once;
// the page in use goes on with its own build's files (sw.js says how), and the next start uses
// the new one.
//
// A server that sends `require-trusted-types-for 'script'` lets a script URL through only from a
// Trusted Types policy: the worker's is given by the policy "kansu-site", which passes that one
// name and nothing else. A server whose `trusted-types` list leaves that policy out gets the page
// without offline use, and the console says why.
(function () {
  "use strict";
  if (!("serviceWorker" in navigator)) return;
  var WORKER = "sw.js";
  var url = WORKER;
  if (window.trustedTypes && window.trustedTypes.createPolicy) {
    try {
      url = window.trustedTypes.createPolicy("kansu-site", {
        createScriptURL: function (given) {
          if (given !== WORKER) throw new TypeError("kansu-site passes only " + WORKER);
          return given;
        },
      }).createScriptURL(WORKER);
    } catch (e) {
      console.error("kansu: the server's Content-Security-Policy does not allow the Trusted Types " +
                    "policy \"kansu-site\" (add it to trusted-types); the site runs without offline use.");
      return;
    }
  }
  navigator.serviceWorker.register(url, { updateViaCache: "none" }).then(null, function () {
    // No worker (a private window, a browser that forbids it): the page runs online as it is.
  });
})();
