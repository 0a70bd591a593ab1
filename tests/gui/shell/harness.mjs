// Runs the real shell (test build) against a local HTTPS service of the
// test's own. Pages served here report what they saw by posting JSON to
// /report; tests wait for those reports.
import https from "node:https";
import { spawn, execFile } from "node:child_process";
import { readFileSync, mkdtempSync, writeFileSync, chmodSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { once } from "node:events";

// The test build's service origin is on this port (a build setting).
const PORT = Number(process.env.ORVAN_TEST_SERVICE_PORT);
if (!Number.isInteger(PORT) || PORT <= 0) {
  throw new Error("ORVAN_TEST_SERVICE_PORT is not set to the test build's service port");
}
export const ORIGIN = `https://localhost:${PORT}`;
export const START_URL = `${ORIGIN}/app/scada?standalone=1&sv=1.0.0.8`;
export const PROGRAM = process.env.ORVAN_SHELL_PROGRAM;
const TLS_DIR = process.env.ORVAN_TEST_TLS_DIR;

// The first script of every report page: what the page finds before any of
// its own code ran, then what it learns once loaded.
export const REPORTER = `<script>
(function () {
  function send(kind, data) {
    var body = { kind: kind, href: location.href };
    for (var k in data) body[k] = data[k];
    fetch("/report", { method: "POST", headers: { "content-type": "application/json" },
                       body: JSON.stringify(body) });
  }
  send("early", {
    panelUrlType: typeof window.__OV_PANEL_URL, panelUrl: window.__OV_PANEL_URL,
    bootLangType: typeof window.__OV_BOOT_LANG, bootLang: window.__OV_BOOT_LANG,
    desktop: window.__ORVAN_DESKTOP__ === true, guard: typeof window.__ovScopeTarget,
    referrer: document.referrer
  });
  function errorText(e) { return typeof e === "string" ? e : (e && e.message) || String(e); }
  window.addEventListener("load", function () {
    var core = window.__VITRINE__ && window.__VITRINE__.core;
    if (!core) { send("ready", { ok: false, error: "no page API" }); return; }
    core.invoke("orvan_app_ready", {}).then(
      function (v) { send("ready", { ok: true, value: v === undefined ? "undefined" : v }); },
      function (e) { send("ready", { ok: false, error: errorText(e) }); });
    core.invoke("orvan_app_ready ", {}).then(
      function () { send("spaced", { ok: true }); },
      function (e) { send("spaced", { ok: false, error: errorText(e) }); });
  });
})();
</script>`;

export function reportPage(title = "panel") {
  return `<!doctype html><html><head><meta charset="utf-8">${REPORTER}<title>${title}</title></head><body>${title}</body></html>`;
}

// Other test runs on the machine may hold the port for a while.
async function listenWhenFree(server, host, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      server.listen(PORT, host);
      await once(server, "listening");
      return;
    } catch (e) {
      if (e.code !== "EADDRINUSE" || Date.now() > deadline) throw e;
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  }
}

// A local HTTPS service on 127.0.0.1 at the test port (and ::1 when the machine has it).
// `route(req)` returns {status, type, body} or undefined for the default.
export class Service {
  constructor(route = () => undefined) {
    this.route = route;
    this.reports = [];
    this.requests = [];
    this.waiters = [];
    this.servers = [];
  }

  async listen() {
    const options = {
      key: readFileSync(path.join(TLS_DIR, "server.key")),
      cert: readFileSync(path.join(TLS_DIR, "server.pem")),
    };
    for (const host of ["127.0.0.1", "::1"]) {
      const server = https.createServer(options, (req, res) => this.handle(req, res));
      server.keepAliveTimeout = 500;
      try {
        await listenWhenFree(server, host);
        this.servers.push(server);
      } catch (e) {
        if (host === "127.0.0.1") throw e;
      }
    }
  }

  async close() {
    for (const server of this.servers) {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    }
    this.servers = [];
  }

  handle(req, res) {
    if (req.method === "POST" && req.url === "/report") {
      let body = "";
      req.on("data", (chunk) => (body += chunk));
      req.on("end", () => {
        res.writeHead(204).end();
        try {
          this.reports.push({ at: Date.now(), ...JSON.parse(body) });
        } catch {
          return;
        }
        this.wake();
      });
      return;
    }
    this.requests.push({ at: Date.now(), url: req.url });
    this.wake();
    const answer = this.route(req) ?? { status: 200, type: "text/html", body: reportPage() };
    res.writeHead(answer.status, { "content-type": answer.type ?? "text/html; charset=utf-8",
                                   "cache-control": "no-store" });
    res.end(answer.body ?? "");
  }

  wake() {
    for (const waiter of [...this.waiters]) waiter();
  }

  // Resolves with the first report matching `predicate`.
  waitForReport(predicate, timeoutMs = 30000) {
    return this.waitFor(() => this.reports.find(predicate), timeoutMs, "report");
  }

  waitForRequest(predicate, timeoutMs = 30000) {
    return this.waitFor(() => this.requests.find(predicate), timeoutMs, "request");
  }

  waitFor(find, timeoutMs, what) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = find();
        if (found) {
          cleanup();
          resolve(found);
        }
      };
      const timer = setTimeout(() => {
        cleanup();
        reject(new Error(`no matching ${what} within ${timeoutMs} ms; requests: ` +
                         JSON.stringify(this.requests.map((r) => r.url)) +
                         " reports: " + JSON.stringify(this.reports)));
      }, timeoutMs);
      const cleanup = () => {
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== check);
      };
      this.waiters.push(check);
      check();
    });
  }
}

// A folder with a fake `reg` that prints `data` as the registry value.
export function fakeRegFolder(data) {
  const dir = mkdtempSync(path.join(tmpdir(), "orvan-fake-reg-"));
  const script = path.join(dir, "reg");
  writeFileSync(script, `#!/bin/sh\nprintf '\\r\\nHKEY_CURRENT_USER\\\\Software\\\\orvan\\\\Orvan-scada\\r\\n` +
                        `    Installer Language    REG_SZ    ${data}\\r\\n\\r\\n'\n`);
  chmodSync(script, 0o755);
  return dir;
}

// Starts the shell with `args`; `env` adds to the environment.
export function startShell(args = [], env = {}) {
  const child = spawn(PROGRAM, args, {
    env: { ...process.env, ORVAN_SHARED_SIGNIN: "0", LANG: "C.UTF-8", LANGUAGE: "", ...env },
    stdio: ["ignore", "pipe", "pipe"],
  });
  child.output = "";
  child.stdout.on("data", (d) => (child.output += d));
  child.stderr.on("data", (d) => (child.output += d));
  child.exited = once(child, "exit");
  return child;
}

export async function stopShell(child) {
  if (child.exitCode === null && child.signalCode === null) {
    child.kill("SIGTERM");
    const timer = setTimeout(() => child.kill("SIGKILL"), 3000);
    await child.exited;
    clearTimeout(timer);
  }
}

export function removeFolder(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// The X properties of the top-level window named `title`.
export function windowProperties(title) {
  return new Promise((resolve, reject) => {
    execFile("xprop", ["-name", title, "_NET_WM_STATE", "WM_NORMAL_HINTS", "WM_NAME"],
             (error, stdout) => (error ? reject(error) : resolve(stdout)));
  });
}

function run(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, (error, stdout, stderr) =>
      (error ? reject(new Error(`${program} ${args.join(" ")}: ${stderr || error.message}`))
             : resolve(stdout)));
  });
}

// Where the window manager shows the client window named `title`, and how
// big it is: {x, y, width, height, mapped}.
export async function windowGeometry(title) {
  const text = await run("xwininfo", ["-name", title]);
  const field = (label) => Number(text.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: field("Absolute upper-left X"), y: field("Absolute upper-left Y"),
           width: field("Width"), height: field("Height"),
           mapped: /Map State:\s+IsViewable/.test(text) };
}

// The frame the window manager puts around the window: {left, right, top, bottom}.
export async function frameExtents(title) {
  const text = await run("xprop", ["-name", title, "_NET_FRAME_EXTENTS"]);
  const [left, right, top, bottom] = text.split("=")[1].split(",").map(Number);
  return { left, right, top, bottom };
}

// The screen area the window manager leaves to windows: {x, y, width, height}.
export async function workArea() {
  const text = await run("xprop", ["-root", "_NET_WORKAREA"]);
  const [x, y, width, height] = text.split("=")[1].split(",").map(Number);
  return { x, y, width, height };
}

// Asks the window manager, as a user's tool would, to act on the window
// named exactly `title` (wmctrl's -b and -e actions).
export function windowManagerAction(title, ...action) {
  return run("wmctrl", ["-F", "-r", title, ...action]);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
