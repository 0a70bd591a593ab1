// The real shell under Xvfb against the tests' local HTTPS service.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  ORIGIN, START_URL, Service, startShell, stopShell, fakeRegFolder, removeFolder,
  windowProperties, reportPage, sleep, windowGeometry, frameExtents, workArea, windowManagerAction,
  REPORTER,
} from "./harness.mjs";

const ENGLISH_TITLE = "Industrial Supervisory Control";

async function withShell(route, args, env, body) {
  const service = new Service(route);
  await service.listen();
  const shell = startShell(args, env);
  try {
    await body(service, shell);
  } catch (e) {
    e.message += `\nshell output:\n${shell.output}`;
    throw e;
  } finally {
    await stopShell(shell);
    await service.close();
  }
}

test("the main window opens the start address with its globals set before the page's scripts",
  { timeout: 90000 }, async () => {
    const reg = fakeRegFolder("1065");
    try {
      await withShell(undefined, [], { PATH: `${reg}:${process.env.PATH}` }, async (service) => {
        const early = await service.waitForReport((r) => r.kind === "early");
        assert.equal(early.href, START_URL);
        assert.equal(early.panelUrlType, "string");
        assert.equal(early.panelUrl, START_URL);
        assert.equal(early.bootLangType, "string");
        assert.equal(early.bootLang, "fa");
        assert.equal(early.desktop, true);
        assert.equal(early.guard, "function");

        const ready = await service.waitForReport((r) => r.kind === "ready");
        assert.deepEqual({ ok: ready.ok, value: ready.value }, { ok: true, value: null });
        const spaced = await service.waitForReport((r) => r.kind === "spaced");
        assert.equal(spaced.ok, false);
        assert.match(spaced.error, /not found|not allowed/);

        const props = await windowProperties(ENGLISH_TITLE);
        assert.match(props, /_NET_WM_STATE_MAXIMIZED_VERT/);
        assert.match(props, /_NET_WM_STATE_MAXIMIZED_HORZ/);
        assert.match(props, /minimum size: 480 by 360/);
      });
    } finally {
      removeFolder(reg);
    }
  });

// A page that reports the size it is shown at, on load and after every resize.
const SIZE_PAGE = `<!doctype html><html><head><meta charset="utf-8">${REPORTER}<script>
function reportSize() {
  fetch("/report", { method: "POST", headers: { "content-type": "application/json" },
    body: JSON.stringify({ kind: "size", width: innerWidth, height: innerHeight }) });
}
addEventListener("load", reportSize);
addEventListener("resize", reportSize);
</script><title>size</title></head><body>size</body></html>`;

function sizeReport(service, width, height) {
  return service.waitForReport((r) => r.kind === "size" && r.width === width && r.height === height);
}

async function waitForWindow(title, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      const geometry = await windowGeometry(title);
      if (geometry.mapped) return geometry;
    } catch (e) {
      if (Date.now() > deadline) throw e;
    }
    if (Date.now() > deadline) throw new Error(`window "${title}" never shown`);
    await sleep(100);
  }
}

test("under a window manager the main window fills the work area; restored it is 1280 x 800 " +
     "and no smaller than 480 x 360", { timeout: 90000 }, async () => {
  const route = (req) => (req.url.startsWith("/app/scada")
    ? { status: 200, body: SIZE_PAGE } : undefined);
  await withShell(route, [], {}, async (service) => {
    await service.waitForReport((r) => r.kind === "ready");
    await waitForWindow(ENGLISH_TITLE);
    const area = await workArea();
    const frame = await frameExtents(ENGLISH_TITLE);
    const shown = await windowGeometry(ENGLISH_TITLE);
    const state = await windowProperties(ENGLISH_TITLE);
    assert.match(state, /_NET_WM_STATE_MAXIMIZED_VERT/);
    assert.match(state, /_NET_WM_STATE_MAXIMIZED_HORZ/);
    assert.deepEqual(
      { width: shown.width, height: shown.height },
      { width: area.width - frame.left - frame.right, height: area.height - frame.top - frame.bottom });
    // The page itself is shown at that size, not only the window.
    await sizeReport(service, shown.width, shown.height);

    await windowManagerAction(ENGLISH_TITLE, "-b", "remove,maximized_vert,maximized_horz");
    await sizeReport(service, 1280, 800);
    const restored = await windowGeometry(ENGLISH_TITLE);
    assert.deepEqual({ width: restored.width, height: restored.height }, { width: 1280, height: 800 });
    assert.doesNotMatch(await windowProperties(ENGLISH_TITLE), /_NET_WM_STATE_MAXIMIZED/);

    // A user's resize below the minimum stops at the minimum.
    await windowManagerAction(ENGLISH_TITLE, "-e", "0,-1,-1,200,100");
    await sizeReport(service, 480, 360);
    const smallest = await windowGeometry(ENGLISH_TITLE);
    assert.deepEqual({ width: smallest.width, height: smallest.height }, { width: 480, height: 360 });
  });
});

test("without reg the boot language is empty, and a same-host first argument is opened as typed",
  { timeout: 90000 }, async () => {
    const typed = `${ORIGIN}/app/scada/x?a=1&b=%20#frag`;
    await withShell(undefined, [typed, "https://ignored.example/"],
      { PATH: "/usr/bin:/bin" }, async (service) => {
        const early = await service.waitForReport((r) => r.kind === "early");
        assert.equal(early.href, typed);
        assert.equal(early.panelUrl, typed);
        assert.equal(early.bootLang, "");
      });
  });

test("a page at the origin's root is sent back to the start address", { timeout: 90000 }, async () => {
  let startVisits = 0;
  const route = (req) => {
    if (req.url.startsWith("/app/scada")) {
      startVisits += 1;
      if (startVisits === 1) {
        return { status: 200, body: `<!doctype html><script>location.href = "/";</script>` };
      }
      return undefined;
    }
    if (req.url === "/") {
      return { status: 200, body: reportPage("launcher") };
    }
    return { status: 404, body: "" };
  };
  await withShell(route, [], {}, async (service) => {
    await service.waitForRequest((r) => r.url === "/");
    const back = await service.waitForReport((r) => r.kind === "early" && r.href === START_URL);
    assert.equal(back.panelUrl, START_URL);
    const urls = service.requests.map((r) => r.url).filter((u) => u !== "/favicon.ico");
    assert.deepEqual(urls.slice(0, 3), ["/app/scada?standalone=1&sv=1.0.0.8", "/",
                                        "/app/scada?standalone=1&sv=1.0.0.8"]);
  });
});

test("a refused connection shows the offline page, whose retry reaches the start address",
  { timeout: 120000 }, async () => {
    const service = new Service();
    // Make sure nobody else serves the port, then leave it closed.
    await service.listen();
    await service.close();
    const shell = startShell([], {});
    const started = Date.now();
    try {
      // Nothing listens yet: the first load is refused.
      await sleep(3000);
      assert.equal(shell.exitCode, null, shell.output);
      await service.listen();
      const early = await service.waitForReport((r) => r.kind === "early", 30000);
      const elapsed = early.at - started;
      // Reached by the offline page's timer, not by the first load.
      assert.ok(elapsed >= 9000, `start address reached after ${elapsed} ms`);
      assert.equal(early.href, START_URL);
      assert.equal(early.panelUrl, START_URL);
      const ready = await service.waitForReport((r) => r.kind === "ready");
      assert.equal(ready.ok, true);
    } catch (e) {
      e.message += `\nshell output:\n${shell.output}`;
      throw e;
    } finally {
      await stopShell(shell);
      await service.close();
    }
  });

test("a failed navigation elsewhere shows the offline page, whose retry goes to the start address",
  { timeout: 120000 }, async () => {
    let startVisits = 0;
    const route = (req) => {
      if (req.url.startsWith("/app/scada")) {
        startVisits += 1;
        if (startVisits === 1) {
          // Port 48444 refuses: this load fails.
          return { status: 200, body: `<!doctype html><script>
            fetch("/report", { method: "POST", body: JSON.stringify({ kind: "leaving" }) })
              .finally(function () { location.href = "https://localhost:48444/nowhere"; });
          </script>` };
        }
      }
      return undefined;
    };
    await withShell(route, [], {}, async (service) => {
      const leaving = await service.waitForReport((r) => r.kind === "leaving");
      const back = await service.waitForReport((r) => r.kind === "early", 30000);
      assert.equal(back.href, START_URL);
      assert.ok(back.at - leaving.at >= 9000, `back after ${back.at - leaving.at} ms`);
      const urls = service.requests.map((r) => r.url).filter((u) => u !== "/favicon.ico");
      assert.deepEqual(urls, ["/app/scada?standalone=1&sv=1.0.0.8", "/app/scada?standalone=1&sv=1.0.0.8"]);
    });
  });
