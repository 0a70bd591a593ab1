// Desktop bridge: answers the speech messages that panel pages post to their
// parent frame and forwards them to the shell's speech commands. Runs at the
// start of every document, before the page's own scripts; it never throws
// into the page and leaves only its two flags on the window.
(function () {
  "use strict";

  if (window.__ORVAN_DESKTOP_BRIDGE_INSTALLED__) {
    return;
  }
  window.__ORVAN_DESKTOP_BRIDGE_INSTALLED__ = true;
  window.__ORVAN_DESKTOP__ = true;

  // Filled in by the shell when it assembles the script.
  var SERVICE_DOMAIN = "__OV_SERVICE_DOMAIN__";
  var MAX_TEXT = 400;
  var DEFAULT_LANG = "fa-IR";
  var DEFAULT_RATE = 1.0;
  var MESSAGE_PREFIX = "orvan.tts.";

  // Kept from before the page's scripts run, so a page replacing them cannot
  // change what the bridge does.
  var PromiseCtor = window.Promise;
  var UrlCtor = window.URL;

  var nativeTtsProbed = false;
  var nativeTtsAvailable = false;

  function endsWith(text, suffix) {
    return text.length >= suffix.length && text.slice(text.length - suffix.length) === suffix;
  }

  function isTrustedOrigin(origin) {
    if (origin === window.location.origin) {
      return true;
    }
    var host;
    try {
      host = new UrlCtor(origin).hostname;
    } catch (e) {
      return false;
    }
    if (host === "localhost" || host === "127.0.0.1") {
      return true;
    }
    return SERVICE_DOMAIN !== "" && (host === SERVICE_DOMAIN || endsWith(host, "." + SERVICE_DOMAIN));
  }

  function invoke(command, args) {
    try {
      var api = window.__VITRINE__;
      var core = api === undefined || api === null ? null : api.core;
      if (core === undefined || core === null || typeof core.invoke !== "function") {
        return null;
      }
      return core.invoke(command, args);
    } catch (e) {
      return null;
    }
  }

  function isThenable(value) {
    try {
      return value !== null && value !== undefined && typeof value.then === "function";
    } catch (e) {
      return false;
    }
  }

  // At most one availability question per document; while it is pending the
  // answer is false.
  function probeNativeTts() {
    if (nativeTtsProbed) {
      return PromiseCtor.resolve(nativeTtsAvailable);
    }
    nativeTtsProbed = true;
    var answer = invoke("tts_available", {});
    if (!isThenable(answer)) {
      nativeTtsAvailable = false;
      return PromiseCtor.resolve(false);
    }
    return PromiseCtor.resolve(answer).then(
      function (available) {
        nativeTtsAvailable = !!available;
        return nativeTtsAvailable;
      },
      function () {
        nativeTtsAvailable = false;
        return false;
      }
    );
  }

  function speak(data) {
    var text = typeof data.text === "string" ? data.text.slice(0, MAX_TEXT).trim() : "";
    if (text === "") {
      return;
    }
    var lang = typeof data.lang === "string" ? data.lang : DEFAULT_LANG;
    var rate = typeof data.rate === "number" && data.rate > 0 && data.rate <= 2 ? data.rate : DEFAULT_RATE;
    probeNativeTts().then(function (available) {
      if (available) {
        invoke("tts_speak", { text: text, lang: lang, rate: rate });
      }
    });
  }

  function stop() {
    if (nativeTtsAvailable === true) {
      invoke("tts_stop", {});
    }
  }

  function ping(event) {
    var source = event.source;
    var origin = event.origin;
    probeNativeTts().then(function (available) {
      if (!available) {
        return;
      }
      try {
        var target = source ? source : window;
        target.postMessage({ type: "orvan.tts.pong" }, origin === "null" ? "*" : origin);
      } catch (e) {
        // The asking frame is gone or refuses the message: nothing to answer.
      }
    });
  }

  window.addEventListener("message", function (event) {
    var data = event.data;
    if (!data || typeof data.type !== "string" || data.type.indexOf(MESSAGE_PREFIX) !== 0) {
      return;
    }
    if (!isTrustedOrigin(event.origin)) {
      return;
    }
    if (data.type === "orvan.tts.speak") {
      speak(data);
    } else if (data.type === "orvan.tts.stop") {
      stop();
    } else if (data.type === "orvan.tts.ping") {
      ping(event);
    }
  });
})();
