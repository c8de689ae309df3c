// The site's start (index.html only; the one-file page has no service worker): registers the
// worker that keeps the site for offline use (sw.js), and starts the page again on a new build
// that the worker fetched during an earlier visit, before anyone works with the old one.
(function () {
  "use strict";
  if (!("serviceWorker" in navigator)) return;
  var container = navigator.serviceWorker;
  // Only a build that this page asked to take over starts it again: another tab's take-over
  // leaves a page that has loaded everything running as it is.
  var takingOver = false;
  container.addEventListener("controllerchange", function () {
    if (takingOver) location.reload();
  });
  // The page starts (fetches its WebAssembly) once this has settled: never while a new build is
  // taking over, whose files it could otherwise mix with the old ones.
  window.kansuSiteReady = container.register("sw.js", { updateViaCache: "none" }).then(
    function (registration) {
      if (!registration.waiting || !container.controller) return undefined;
      takingOver = true;
      registration.waiting.postMessage("kansu-take-over");
      return new Promise(function (resolve) {
        // A worker that never takes over must not keep the page from starting.
        setTimeout(function () { takingOver = false; resolve(); }, 10000);
      });
    },
    function () {
      // No worker (a private window, a browser that forbids it): the page runs online as it is.
    });
})();
