// Launcher scope guard: a window that wandered to the platform's launcher
// entry page (or was sent on from it to another panel) goes back to its
// panel's start address. A per-tab counter keeps it from bouncing forever.
(function () {
  "use strict";

  if (window.__OV_SCOPE_GUARD__) {
    return;
  }
  window.__OV_SCOPE_GUARD__ = true;

  // Query parameters that mark sign-in and hand-off addresses: never bounced.
  var KEEP_PARAMS = ["auth", "next", "redirect", "share", "orvan_sso", "signin", "login", "ticket"];
  var LAUNCHER_PATHS = ["", "/", "/index.html", "/index.htm", "/home"];
  var BROWSER_PANEL = "/app/browser";
  var BOUNCE_KEY = "orvan.scope.bounce";
  var BOUNCE_WINDOW_MS = 15000;
  var STORED_LIMIT = 3;
  var ADDRESS_LIMIT = 2;
  var BOUNCE_PARAM = "ovb";

  var UrlCtor = window.URL;

  function isLauncherEntry(path) {
    return LAUNCHER_PATHS.indexOf(path) !== -1;
  }

  function parseOrNull(text) {
    try {
      return new UrlCtor(text);
    } catch (e) {
      return null;
    }
  }

  // Where the window must go, or "" to leave it alone. Pure: no I/O.
  function scopeTarget(start, here, referrer) {
    var startUrl = parseOrNull(start);
    var hereUrl = parseOrNull(here);
    if (startUrl === null || hereUrl === null) {
      return "";
    }
    if (hereUrl.origin !== startUrl.origin) {
      return "";
    }
    var panel = /^\/app\/([^\/]+)/.exec(startUrl.pathname);
    if (panel === null) {
      return "";
    }
    var own = "/app/" + panel[1];
    if (own === BROWSER_PANEL) {
      return "";
    }
    if (hereUrl.pathname === own || hereUrl.pathname.indexOf(own + "/") === 0) {
      return "";
    }
    for (var i = 0; i < KEEP_PARAMS.length; i++) {
      if (hereUrl.searchParams.has(KEEP_PARAMS[i])) {
        return "";
      }
    }
    if (isLauncherEntry(hereUrl.pathname)) {
      return startUrl.href;
    }
    if (typeof referrer === "string" && referrer !== "") {
      var from = parseOrNull(referrer);
      if (from !== null && from.origin === startUrl.origin && isLauncherEntry(from.pathname)) {
        return startUrl.href;
      }
    }
    return "";
  }

  window.__ovScopeTarget = scopeTarget;

  function storedBounceCount(storage) {
    var stored = storage.getItem(BOUNCE_KEY);
    if (stored === null) {
      return 0;
    }
    var record = JSON.parse(stored);
    if (
      record !== null &&
      typeof record === "object" &&
      typeof record.t === "number" &&
      Date.now() - record.t < BOUNCE_WINDOW_MS &&
      typeof record.n === "number"
    ) {
      return record.n | 0;
    }
    return 0;
  }

  function bounceCountedInStorage(target) {
    var storage = window.sessionStorage;
    var count = storedBounceCount(storage);
    if (count >= STORED_LIMIT) {
      return;
    }
    storage.setItem(BOUNCE_KEY, JSON.stringify({ n: count + 1, t: Date.now() }));
    window.location.replace(target);
  }

  // Without sessionStorage the count travels in the address itself.
  function addressBounceCount(here) {
    var found = /[?&]ovb=(\d*)/.exec(here);
    if (found === null || found[1] === "") {
      return 0;
    }
    return Number(found[1]) | 0;
  }

  function bounceCountedInAddress(target, here) {
    var seen = addressBounceCount(here);
    if (seen >= ADDRESS_LIMIT) {
      return;
    }
    try {
      var next = new UrlCtor(target);
      next.searchParams.set(BOUNCE_PARAM, String(seen + 1));
      window.location.replace(next.href);
    } catch (e) {
      // Nowhere to go: the window stays.
    }
  }

  try {
    if (window.top !== window) {
      return;
    }
    var start = window.__OV_PANEL_URL;
    if (typeof start !== "string" || start === "") {
      return;
    }
    var here = window.location.href;
    var referrer = "";
    try {
      referrer = document.referrer ? String(document.referrer) : "";
    } catch (e) {
      referrer = "";
    }
    var target = scopeTarget(start, here, referrer);
    if (target === "") {
      return;
    }
    try {
      bounceCountedInStorage(target);
    } catch (e) {
      bounceCountedInAddress(target, here);
    }
  } catch (e) {
    // The guard never disturbs the page.
  }
})();
