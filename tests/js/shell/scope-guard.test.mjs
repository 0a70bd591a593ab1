import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { makeWindow, pageScript, MemoryStorage } from "./fake-window.mjs";

const guard = pageScript("scope-guard.js");
const START = "https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8";
const ROOT = "https://app.orvan.ir/";
const BOUNCE_KEY = "orvan.scope.bounce";

function guardWindow(options = {}) {
  const w = makeWindow({ globals: { __OV_PANEL_URL: START }, ...options });
  w.run(guard);
  return w;
}

describe("scopeTarget", () => {
  const scopeTarget = guardWindow({ href: "about:blank" }).win.__ovScopeTarget;
  const cases = [
    ["root path", START, ROOT, "", START],
    ["root without trailing slash", START, "https://app.orvan.ir", "", START],
    ["/index.html", START, "https://app.orvan.ir/index.html", "", START],
    ["/index.htm with a query", START, "https://app.orvan.ir/index.htm?x=1", "", START],
    ["/home", START, "https://app.orvan.ir/home#top", "", START],
    ["/home/ is not a launcher path", START, "https://app.orvan.ir/home/", "", ""],
    ["root with next", START, "https://app.orvan.ir/?next=%2Fapp%2Fscada", "", ""],
    ["root with an empty auth", START, "https://app.orvan.ir/?auth=", "", ""],
    ["root with ticket among others", START, "https://app.orvan.ir/?a=1&ticket=t", "", ""],
    ["root with orvan_sso", START, "https://app.orvan.ir/?orvan_sso", "", ""],
    ["keep params are case-sensitive", START, "https://app.orvan.ir/?NEXT=1", "", START],
    ["the panel itself", START, "https://app.orvan.ir/app/scada", "", ""],
    ["below the panel", START, "https://app.orvan.ir/app/scada/alarms/3", "", ""],
    ["a longer panel name is another panel", START, "https://app.orvan.ir/app/scadax", "", ""],
    ["another panel from /index.htm", START, "https://app.orvan.ir/app/battle", "https://app.orvan.ir/index.htm", START],
    ["another panel from the root", START, "https://app.orvan.ir/app/battle", "https://app.orvan.ir/", START],
    ["another panel from the panel's own page", START, "https://app.orvan.ir/app/battle", START, ""],
    ["another panel from another origin's root", START, "https://app.orvan.ir/app/battle", "https://x.orvan.ir/", ""],
    ["another panel, unparsable referrer", START, "https://app.orvan.ir/app/battle", "::::", ""],
    ["another panel, launcher referrer with keep param", START, "https://app.orvan.ir/app/battle", "https://app.orvan.ir/?next=1", START],
    ["another host", START, "https://other.orvan.ir/", "", ""],
    ["another scheme", START, "http://app.orvan.ir/", "", ""],
    ["another port", START, "https://app.orvan.ir:8443/", "", ""],
    ["browser panel start", "https://app.orvan.ir/app/browser", ROOT, "", ""],
    ["browser panel start with a subpath", "https://app.orvan.ir/app/browser/x", ROOT, "", ""],
    ["start not on a panel path", "https://app.orvan.ir/apps/scada", ROOT, "", ""],
    ["start on /app/ alone", "https://app.orvan.ir/app/", ROOT, "", ""],
    ["start unparsable", "not a url", ROOT, "", ""],
    ["here unparsable", START, "", "", ""],
    ["start serialized in its parsed form", "HTTPS://APP.ORVAN.IR/app/scada", ROOT, "", "https://app.orvan.ir/app/scada"],
    ["start on a local test origin", "https://localhost:48443/app/scada?standalone=1", "https://localhost:48443/", "", "https://localhost:48443/app/scada?standalone=1"],
  ];
  for (const [name, start, here, referrer, expected] of cases) {
    test(name, () => {
      assert.equal(scopeTarget(start, here, referrer), expected);
    });
  }
});

describe("guard run", () => {
  test("sends the launcher root back to the start address and counts it", () => {
    const storage = new MemoryStorage();
    const w = guardWindow({ href: ROOT, storage });
    assert.deepEqual(w.replaced, [START]);
    assert.deepEqual(JSON.parse(storage.getItem(BOUNCE_KEY)), { n: 1, t: w.clock.now });
    assert.equal(storage.getItem(BOUNCE_KEY), `{"n":1,"t":${w.clock.now}}`);
  });

  test("leaves the panel page alone", () => {
    const w = guardWindow({ href: START });
    assert.deepEqual(w.replaced, []);
  });

  test("uses document.referrer", () => {
    const w = guardWindow({ href: "https://app.orvan.ir/app/other", referrer: "https://app.orvan.ir/home" });
    assert.deepEqual(w.replaced, [START]);
  });

  test("does nothing in an embedded frame", () => {
    const w = guardWindow({ href: ROOT, framed: true });
    assert.deepEqual(w.replaced, []);
    assert.equal(typeof w.win.__ovScopeTarget, "function");
  });

  const starts = [undefined, "", 42, null];
  for (const start of starts) {
    test(`does nothing when __OV_PANEL_URL is ${JSON.stringify(start)}`, () => {
      const w = guardWindow({ href: ROOT, globals: { __OV_PANEL_URL: start } });
      assert.deepEqual(w.replaced, []);
    });
  }

  test("a second run in the same document does nothing", () => {
    const storage = new MemoryStorage();
    const w = guardWindow({ href: ROOT, storage });
    w.run(guard);
    assert.equal(w.replaced.length, 1);
  });

  test("adds only its two globals", () => {
    const w = makeWindow({ href: START, globals: { __OV_PANEL_URL: START } });
    const before = new Set(w.globalNames());
    w.run(guard);
    const added = w.globalNames().filter((n) => !before.has(n)).sort();
    assert.deepEqual(added, ["__OV_SCOPE_GUARD__", "__ovScopeTarget"]);
  });
});

describe("bounce counter in sessionStorage", () => {
  test("three bounces within 15 s, the fourth refused; later it counts from 0", () => {
    const storage = new MemoryStorage();
    const t0 = 1_700_000_000_000;
    const at = (now) => guardWindow({ href: ROOT, storage, now }).replaced.length;
    assert.equal(at(t0), 1);
    assert.equal(at(t0 + 1000), 1);
    assert.equal(at(t0 + 2000), 1);
    assert.equal(at(t0 + 3000), 0);
    assert.equal(JSON.parse(storage.getItem(BOUNCE_KEY)).n, 3);
    assert.equal(at(t0 + 2000 + 15000), 1);
    assert.deepEqual(JSON.parse(storage.getItem(BOUNCE_KEY)), { n: 1, t: t0 + 17000 });
  });

  const now = 1_700_000_000_000;
  const stored = [
    ["n 2 recent", { n: 2, t: now - 14999 }, true, 3],
    ["n 3 recent", { n: 3, t: now - 1 }, false, 3],
    ["n 2.9 recent truncates to 2", { n: 2.9, t: now }, true, 3],
    ["n 3 exactly 15 s old counts as 0", { n: 3, t: now - 15000 }, true, 1],
    ["n as text counts as 0", { n: "5", t: now }, true, 1],
    ["t as text counts as 0", { n: 5, t: String(now) }, true, 1],
    ["n 2^32+3 wraps to 3", { n: 4294967299, t: now }, false, null],
    ["n negative bounces", { n: -4, t: now }, true, -3],
    ["an array counts as 0", [1, 2], true, 1],
    ["JSON null counts as 0", null, true, 1],
  ];
  for (const [name, record, bounces, next] of stored) {
    test(name, () => {
      const storage = new MemoryStorage({ [BOUNCE_KEY]: JSON.stringify(record) });
      const w = guardWindow({ href: ROOT, storage, now });
      assert.equal(w.replaced.length, bounces ? 1 : 0);
      if (bounces) {
        assert.equal(JSON.parse(storage.getItem(BOUNCE_KEY)).n, next);
      }
    });
  }
});

describe("ovb fallback", () => {
  const cases = [
    ["storage throws, no count", "throw", ROOT, START + "&ovb=1"],
    ["storage throws, count 1", "throw", ROOT + "?ovb=1", START + "&ovb=2"],
    ["storage throws, count 2 stays", "throw", ROOT + "?ovb=2", null],
    ["storage throws, count 7 stays", "throw", ROOT + "?x=1&ovb=7", null],
    ["count in the fragment is read", "throw", ROOT + "#&ovb=2", null],
    ["first place wins", "throw", ROOT + "?ovb=0&ovb=5", START + "&ovb=1"],
    ["first place without digits is 0", "throw", ROOT + "?ovb=&ovb=5", START + "&ovb=1"],
    ["xovb is not the parameter", "throw", ROOT + "?xovb=5", START + "&ovb=1"],
    ["stored value not JSON", new MemoryStorage({ [BOUNCE_KEY]: "{oops" }), ROOT + "?ovb=1", START + "&ovb=2"],
  ];
  for (const [name, storage, here, expected] of cases) {
    test(name, () => {
      const w = guardWindow({ href: here, storage });
      assert.deepEqual(w.replaced, expected === null ? [] : [expected]);
    });
  }

  test("an existing ovb in the target is replaced, not repeated", () => {
    const start = "https://app.orvan.ir/app/scada?ovb=9&a=1";
    const w = guardWindow({ href: ROOT + "?ovb=1", storage: "throw", globals: { __OV_PANEL_URL: start } });
    assert.deepEqual(w.replaced, ["https://app.orvan.ir/app/scada?ovb=2&a=1"]);
  });

  test("setItem failing after a good read falls back too", () => {
    const storage = new MemoryStorage();
    storage.setItem = () => {
      throw new Error("QuotaExceededError");
    };
    const w = guardWindow({ href: ROOT, storage });
    assert.deepEqual(w.replaced, [START + "&ovb=1"]);
  });
});
