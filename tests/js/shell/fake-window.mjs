// A small fake browser window for running the shell's page scripts under
// node: its own global (node:vm context), a location that records
// replace() calls, a sessionStorage, message listeners and the framework's
// invoke entry point.
import vm from "node:vm";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(here, "../../../src/page");

export const SERVICE_DOMAIN = "orvan.ir";

// Objects made inside the fake window come from its own realm; tests compare
// them as plain data.
export function plain(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

export function pageScript(name, domain = SERVICE_DOMAIN) {
  const text = readFileSync(path.join(pageDir, name), "utf8");
  return text.replace('"__OV_SERVICE_DOMAIN__"', JSON.stringify(domain));
}

export class MemoryStorage {
  constructor(entries = {}) {
    this.map = new Map(Object.entries(entries));
  }
  getItem(key) {
    return this.map.has(key) ? this.map.get(key) : null;
  }
  setItem(key, value) {
    this.map.set(key, String(value));
  }
  removeItem(key) {
    this.map.delete(key);
  }
}

export class ThrowingStorage {
  getItem() {
    throw new Error("SecurityError");
  }
  setItem() {
    throw new Error("SecurityError");
  }
}

// options: href, referrer, storage (object or "throw"), invoke (function or
// null for no page API), framed (true: window.top is another window),
// now (ms since 1970, fixed clock), globals (extra window properties).
export function makeWindow(options = {}) {
  const href = options.href ?? "https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8";
  const replaced = [];
  const invoked = [];
  const posted = [];
  const listeners = [];
  const clock = { now: options.now ?? 1_700_000_000_000 };

  const FakeDate = class extends Date {
    static now() {
      return clock.now;
    }
  };

  const win = {
    URL,
    Promise,
    JSON,
    Date: FakeDate,
    document: { referrer: options.referrer ?? "" },
    location: {
      href,
      origin: new URL(href).origin,
      replace(to) {
        replaced.push(String(to));
      },
    },
    addEventListener(type, listener) {
      listeners.push({ type, listener });
    },
    postMessage(message, targetOrigin) {
      posted.push({ to: "self", message: plain(message), targetOrigin });
    },
  };
  win.window = win;
  win.top = options.framed ? { other: true } : win;
  if (options.storage === "throw") {
    Object.defineProperty(win, "sessionStorage", {
      get() {
        throw new Error("SecurityError");
      },
    });
  } else {
    win.sessionStorage = options.storage ?? new MemoryStorage();
  }
  if (options.invoke !== null) {
    const answer = options.invoke ?? (() => Promise.resolve(true));
    win.__VITRINE__ = {
      core: {
        invoke(command, args) {
          invoked.push({ command, args: plain(args) });
          return answer(command, args);
        },
      },
    };
  }
  Object.assign(win, options.globals ?? {});

  const context = vm.createContext(win);

  return {
    win,
    replaced,
    invoked,
    posted,
    clock,
    run(source) {
      vm.runInContext(source, context);
    },
    // Delivers a window "message" event; `source` defaults to none.
    message(data, origin = new URL(href).origin, source = undefined) {
      for (const { type, listener } of listeners) {
        if (type === "message") {
          listener({ data, origin, source });
        }
      }
    },
    listenerCount(type) {
      return listeners.filter((l) => l.type === type).length;
    },
    globalNames() {
      return Object.keys(win);
    },
  };
}

// Lets every pending promise reaction run.
export async function settle() {
  for (let i = 0; i < 5; i++) {
    await new Promise((resolve) => setImmediate(resolve));
  }
}
