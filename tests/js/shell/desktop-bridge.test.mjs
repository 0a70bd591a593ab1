import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { makeWindow, pageScript, plain, settle } from "./fake-window.mjs";

const bridge = pageScript("desktop-bridge.js");
const ORIGIN = "https://app.orvan.ir";

function bridgeWindow(options = {}) {
  const w = makeWindow(options);
  w.run(bridge);
  return w;
}

function commands(w) {
  return w.invoked.map((c) => c.command);
}

function speaks(w) {
  return w.invoked.filter((c) => c.command === "tts_speak").map((c) => c.args);
}

describe("desktop bridge install", () => {
  test("sets its flags, one listener, and nothing else on the window", () => {
    const w = makeWindow();
    const before = new Set(w.globalNames());
    w.run(bridge);
    const added = w.globalNames().filter((n) => !before.has(n)).sort();
    assert.deepEqual(added, ["__ORVAN_DESKTOP_BRIDGE_INSTALLED__", "__ORVAN_DESKTOP__"]);
    assert.equal(w.win.__ORVAN_DESKTOP__, true);
    assert.equal(w.listenerCount("message"), 1);
  });

  test("a second run in the same document installs nothing more", () => {
    const w = bridgeWindow();
    w.run(bridge);
    assert.equal(w.listenerCount("message"), 1);
  });
});

describe("speak", () => {
  test("the first speak probes once, then speaks with defaults", async () => {
    const w = bridgeWindow();
    w.message({ type: "orvan.tts.speak", text: "  salam  " });
    await settle();
    assert.deepEqual(commands(w), ["tts_available", "tts_speak"]);
    assert.deepEqual(speaks(w), [{ text: "salam", lang: "fa-IR", rate: 1.0 }]);
    w.message({ type: "orvan.tts.speak", text: "again" });
    await settle();
    assert.deepEqual(commands(w), ["tts_available", "tts_speak", "tts_speak"]);
  });

  const ignoredTexts = [
    ["white space only", " \t\n\u00a0\u2003 "],
    ["empty", ""],
    ["a number", 42],
    ["an object", { a: 1 }],
    ["absent", undefined],
  ];
  for (const [name, text] of ignoredTexts) {
    test(`text ${name}: ignored without a probe`, async () => {
      const w = bridgeWindow();
      w.message({ type: "orvan.tts.speak", text });
      await settle();
      assert.deepEqual(w.invoked, []);
    });
  }

  test("text is cut to 400 UTF-16 code units before trimming", async () => {
    const w = bridgeWindow();
    const long = " " + "a".repeat(398) + "bcdef";
    w.message({ type: "orvan.tts.speak", text: long });
    await settle();
    assert.equal(speaks(w)[0].text, "a".repeat(398) + "b");
    const w2 = bridgeWindow();
    w2.message({ type: "orvan.tts.speak", text: " ".repeat(400) + "late" });
    await settle();
    assert.deepEqual(w2.invoked, []);
  });

  const rates = [
    [0, 1.0],
    [-1, 1.0],
    [2.5, 1.0],
    ["1.5", 1.0],
    [NaN, 1.0],
    [Infinity, 1.0],
    [null, 1.0],
    [2, 2],
    [0.25, 0.25],
    [1e-9, 1e-9],
  ];
  for (const [given, sent] of rates) {
    test(`rate ${String(given)} is sent as ${sent}`, async () => {
      const w = bridgeWindow();
      w.message({ type: "orvan.tts.speak", text: "x", rate: given });
      await settle();
      assert.equal(speaks(w)[0].rate, sent);
    });
  }

  const langs = [
    ["", ""],
    ["en-US", "en-US"],
    [undefined, "fa-IR"],
    [7, "fa-IR"],
    [null, "fa-IR"],
  ];
  for (const [given, sent] of langs) {
    test(`lang ${JSON.stringify(given)} is sent as ${JSON.stringify(sent)}`, async () => {
      const w = bridgeWindow();
      w.message({ type: "orvan.tts.speak", text: "x", lang: given });
      await settle();
      assert.equal(speaks(w)[0].lang, sent);
    });
  }

  test("a speak arriving while the probe is pending is dropped", async () => {
    let answer;
    const w = bridgeWindow({
      invoke: (cmd) => (cmd === "tts_available" ? new Promise((r) => (answer = r)) : Promise.resolve(null)),
    });
    w.message({ type: "orvan.tts.speak", text: "first" });
    w.message({ type: "orvan.tts.speak", text: "second" });
    await settle();
    answer(true);
    await settle();
    assert.deepEqual(commands(w), ["tts_available", "tts_speak"]);
    assert.equal(speaks(w)[0].text, "first");
  });

  const unavailable = [
    ["answers false", () => Promise.resolve(false)],
    ["answers 0", () => Promise.resolve(0)],
    ["rejects", () => Promise.reject(new Error("Command tts_available not allowed by ACL"))],
    ["returns a non-promise", () => true],
    ["returns null", () => null],
    ["throws", () => {
      throw new Error("boom");
    }],
  ];
  for (const [name, invoke] of unavailable) {
    test(`probe that ${name}: nothing spoken, and no second probe`, async () => {
      const w = bridgeWindow({ invoke });
      w.message({ type: "orvan.tts.speak", text: "x" });
      await settle();
      w.message({ type: "orvan.tts.speak", text: "y" });
      w.message({ type: "orvan.tts.ping" });
      await settle();
      assert.deepEqual(commands(w), ["tts_available"]);
      assert.deepEqual(w.posted, []);
    });
  }

  test("no page API at all: nothing is invoked and nothing throws", async () => {
    const w = bridgeWindow({ invoke: null });
    w.message({ type: "orvan.tts.speak", text: "x" });
    w.message({ type: "orvan.tts.ping" });
    await settle();
    assert.deepEqual(w.posted, []);
  });
});

describe("stop", () => {
  test("before any successful probe it invokes nothing", async () => {
    const w = bridgeWindow();
    w.message({ type: "orvan.tts.stop" });
    await settle();
    assert.deepEqual(w.invoked, []);
  });

  test("after a successful probe it invokes tts_stop with an empty object", async () => {
    const w = bridgeWindow();
    w.message({ type: "orvan.tts.ping" });
    await settle();
    w.message({ type: "orvan.tts.stop" });
    assert.deepEqual(w.invoked.at(-1), { command: "tts_stop", args: {} });
  });
});

describe("ping", () => {
  test("pong goes to the source with the sender's origin", async () => {
    const w = bridgeWindow();
    const got = [];
    const source = { postMessage: (message, targetOrigin) => got.push({ message: plain(message), targetOrigin }) };
    w.message({ type: "orvan.tts.ping" }, "https://panel.orvan.ir", source);
    await settle();
    assert.deepEqual(got, [{ message: { type: "orvan.tts.pong" }, targetOrigin: "https://panel.orvan.ir" }]);
  });

  test("no source: pong goes to the bridge's own window", async () => {
    const w = bridgeWindow();
    w.message({ type: "orvan.tts.ping" }, ORIGIN);
    await settle();
    assert.deepEqual(w.posted, [{ to: "self", message: { type: "orvan.tts.pong" }, targetOrigin: ORIGIN }]);
  });

  test("origin \"null\" on the own null-origin page is answered with \"*\"", async () => {
    const w = bridgeWindow({ href: "about:blank" });
    w.message({ type: "orvan.tts.ping" }, "null");
    await settle();
    assert.equal(w.posted[0].targetOrigin, "*");
  });

  test("a source whose postMessage throws is ignored", async () => {
    const w = bridgeWindow();
    const source = {
      postMessage() {
        throw new Error("gone");
      },
    };
    w.message({ type: "orvan.tts.ping" }, ORIGIN, source);
    await settle();
    assert.deepEqual(w.posted, []);
  });

  test("many pings make one probe", async () => {
    const w = bridgeWindow();
    for (let i = 0; i < 5; i++) {
      w.message({ type: "orvan.tts.ping" });
      await settle();
    }
    assert.deepEqual(commands(w), ["tts_available"]);
    assert.equal(w.posted.length, 5);
  });
});

describe("origins and types", () => {
  const origins = [
    ["https://app.orvan.ir", true],
    ["https://orvan.ir", true],
    ["http://deep.sub.orvan.ir:8080", true],
    ["http://localhost:5173", true],
    ["https://localhost", true],
    ["http://127.0.0.1:9", true],
    ["https://evilorvan.ir", false],
    ["https://orvan.ir.evil.com", false],
    ["https://example.com", false],
    ["http://127.0.0.2", false],
    ["null", false],
    ["", false],
    ["not a url", false],
  ];
  for (const [origin, trusted] of origins) {
    test(`ping from ${JSON.stringify(origin)} is ${trusted ? "answered" : "ignored"}`, async () => {
      const w = bridgeWindow({ href: "https://app.orvan.ir/app/scada" });
      const got = [];
      w.message({ type: "orvan.tts.ping" }, origin, { postMessage: (m) => got.push(m) });
      await settle();
      assert.equal(got.length, trusted ? 1 : 0);
      assert.equal(w.invoked.length, trusted ? 1 : 0);
    });
  }

  test("the document's own origin is trusted whatever its host", async () => {
    const w = bridgeWindow({ href: "https://files.example.net/x" });
    w.message({ type: "orvan.tts.ping" }, "https://files.example.net");
    await settle();
    assert.equal(w.posted.length, 1);
  });

  test("the service domain comes from the shell", async () => {
    const w = makeWindow({ href: "https://localhost:48443/app/scada" });
    w.run(pageScript("desktop-bridge.js", "example.test"));
    w.message({ type: "orvan.tts.ping" }, "https://a.example.test");
    w.message({ type: "orvan.tts.ping" }, "https://a.orvan.ir");
    await settle();
    assert.equal(w.posted.length, 1);
  });

  const ignored = [
    null,
    "orvan.tts.speak",
    { type: 5 },
    { type: "orvan.ttsx.speak", text: "x" },
    { type: "ORVAN.TTS.SPEAK", text: "x" },
    { type: "orvan.tts.unknown" },
    { type: "orvan.tts." },
    { type: "x.orvan.tts.ping" },
  ];
  for (const data of ignored) {
    test(`message ${JSON.stringify(data)} does nothing`, async () => {
      const w = bridgeWindow();
      w.message(data);
      await settle();
      assert.deepEqual(w.invoked, []);
      assert.deepEqual(w.posted, []);
    });
  }
});
