#!/usr/bin/env node
// A local HTTPS stand-in for the sign-in service, for tests.
//   node fake-signin-service.mjs <tls-dir> <port>
// Prints "ready" once it listens. Control requests (same server):
//   POST /__fake/script {"path": "/api/...", "replies": [reply, ...]}
//        replies are used in order; the last one repeats. A reply is
//        {"status": 200, "body": "text"} or {"hang": true} (accept, never
//        answer) or {"status": 200, "hangBody": true} (send the head, never
//        the body). "headDelayMs" waits before the head, "bodyDelayMs" sends
//        the head and the first byte of the body, then the rest after that
//        long (a slow but answering service). In a body, {{bearer}}, {{ticket}} and {{refreshToken}}
//        stand for the request's bearer token and body fields.
//   POST /__fake/reset   forget scripts and the request log, drop hung replies
//   GET  /__fake/requests  the log: [{path, authorization, userAgent,
//        contentType, body}] of every non-control request, in order
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';

const [tlsDir, portText] = process.argv.slice(2);
const port = Number(portText);
let scripts = new Map();
let log = [];
let hung = new Set();

function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', () => resolve(''));
  });
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function send(res, status, body, type = 'application/json') {
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

function nextReply(p) {
  const queue = scripts.get(p);
  if (!queue || queue.length === 0) return { status: 404, body: '{"error":"unscripted"}' };
  return queue.length > 1 ? queue.shift() : queue[0];
}

function fill(template, req, body) {
  let fields = {};
  try { fields = JSON.parse(body); } catch { /* not JSON: no fields */ }
  const auth = req.headers['authorization'] || '';
  const bearer = auth.startsWith('Bearer ') ? auth.slice(7) : '';
  return template
    .replaceAll('{{bearer}}', bearer)
    .replaceAll('{{ticket}}', String(fields.ticket ?? ''))
    .replaceAll('{{refreshToken}}', String(fields.refreshToken ?? ''));
}

async function control(req, res, url) {
  const body = await readBody(req);
  if (url === '/__fake/script') {
    const { path: p, replies } = JSON.parse(body);
    scripts.set(p, replies.slice());
    return send(res, 200, '{}');
  }
  if (url === '/__fake/reset') {
    scripts = new Map();
    log = [];
    for (const r of hung) r.destroy();
    hung = new Set();
    return send(res, 200, '{}');
  }
  if (url === '/__fake/requests') return send(res, 200, JSON.stringify(log));
  return send(res, 404, '{}');
}

async function serve(req, res) {
  const url = req.url || '/';
  if (url.startsWith('/__fake/')) return control(req, res, url);
  const body = await readBody(req);
  log.push({
    path: url,
    method: req.method,
    authorization: req.headers['authorization'] ?? null,
    userAgent: req.headers['user-agent'] ?? null,
    contentType: req.headers['content-type'] ?? null,
    body,
  });
  const reply = nextReply(url);
  if (reply.hang) {
    hung.add(req.socket);
    return;
  }
  const text = fill(reply.body ?? '', req, body);
  if (reply.headDelayMs) await sleep(reply.headDelayMs);
  if (reply.bodyDelayMs && text.length > 0) {
    hung.add(req.socket);
    res.writeHead(reply.status ?? 200, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
    res.write(text.slice(0, 1));
    await sleep(reply.bodyDelayMs);
    hung.delete(req.socket);
    res.end(text.slice(1));
    return;
  }
  if (reply.hangBody) {
    hung.add(req.socket);
    res.writeHead(reply.status ?? 200, { 'Content-Type': 'application/json', 'Content-Length': 1000 });
    res.write(text.slice(0, 1));
    return;
  }
  send(res, reply.status ?? 200, text);
}

const server = https.createServer(
  {
    key: fs.readFileSync(path.join(tlsDir, 'server.key')),
    cert: fs.readFileSync(path.join(tlsDir, 'server.pem')),
  },
  (req, res) => { serve(req, res).catch(() => send(res, 500, '{}')); },
);
// Another test run on this machine may hold the port for a while: wait for it.
const listenDeadline = Date.now() + 90_000;
server.on('error', (err) => {
  if (err.code === 'EADDRINUSE' && Date.now() < listenDeadline) {
    setTimeout(() => server.listen(port, '127.0.0.1'), 250);
  } else {
    console.error(`fake sign-in service: ${err.message}`);
    process.exit(1);
  }
});
server.on('listening', () => process.stdout.write('ready\n'));
server.listen(port, '127.0.0.1');
process.on('SIGTERM', () => process.exit(0));
