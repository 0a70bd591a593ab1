// The benchmark's local HTTPS service: serves one page that reports its load
// event, and prints "ready" once listening and "loaded <ms since 1970>" for
// every report, on standard output.
import https from "node:https";
import { readFileSync } from "node:fs";
import path from "node:path";

const tlsDir = process.argv[2];
const port = Number(process.argv[3]);
const page = `<!doctype html><html><head><meta charset="utf-8"><title>bench</title></head>
<body><h1>bench</h1><script>
addEventListener("load", function () { fetch("/report", { method: "POST", body: "1" }); });
</script></body></html>`;

const server = https.createServer(
  { key: readFileSync(path.join(tlsDir, "server.key")), cert: readFileSync(path.join(tlsDir, "server.pem")) },
  (req, res) => {
    if (req.method === "POST" && req.url === "/report") {
      process.stdout.write(`loaded ${Date.now()}\n`);
      res.writeHead(204).end();
      return;
    }
    res.writeHead(200, { "content-type": "text/html; charset=utf-8", "cache-control": "no-store" });
    res.end(page);
  });
server.keepAliveTimeout = 200;
server.listen(port, "127.0.0.1", () => process.stdout.write("ready\n"));
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
