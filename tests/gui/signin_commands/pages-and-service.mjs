// The sign-in fake service with pages: node pages-and-service.mjs <tls-dir> <port>.
// Every GET outside the fake's control paths answers with a plain HTML page,
// (or the one its "html" query gives), so that windows can show the
// service's own pages while the same origin
// answers the sign-in calls (POST) exactly as the fake service does.
import https from 'node:https';

const createServer = https.createServer;
https.createServer = (options, handler) => createServer(options, (request, response) => {
  if (request.method === 'GET' && !request.url.startsWith('/__fake/')) {
    // A page may bring its own body ("?html=..."), for content that runs
    // script where the program injects none, such as a frame.
    const own = new URL(request.url, 'https://localhost').searchParams.get('html');
    response.writeHead(200, {'content-type': 'text/html; charset=utf-8'});
    response.end(own ?? '<!doctype html><html><body>page</body></html>\n');
    return;
  }
  handler(request, response);
});
await import('../../tools/fake-signin-service.mjs');
