// The site's start (index.html only; the one-file page has no service worker): registers the
// worker that keeps the site for offline use (sw.js). A new build it fetches takes over at once;
// the page in use goes on with its own build's files (sw.js says how), and the next start uses
// the new one.
(function () {
  "use strict";
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).then(null, function () {
    // No worker (a private window, a browser that forbids it): the page runs online as it is.
  });
})();
