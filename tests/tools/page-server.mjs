// The service's pages for GUI tests whose windows run their own scripts:
// node page-server.mjs <tls-dir> <port>. Every path answers with the same
// plain page over HTTPS with the test certificate. Prints "listening" once
// it accepts connections and ends when its standard input closes.
import {readFileSync} from 'node:fs';
import {createServer} from 'node:https';
import {join} from 'node:path';

const [dir, port] = process.argv.slice(2);
const server = createServer(
    {key: readFileSync(join(dir, 'server.key')), cert: readFileSync(join(dir, 'server.pem'))},
    (request, response) => {
      response.writeHead(200, {'content-type': 'text/html; charset=utf-8'});
      response.end('<!doctype html><html><body>page</body></html>\n');
    });
// An earlier test may still be releasing the port: keep trying for a while.
const giveUpAt = Date.now() + 90_000;
server.on('error', (error) => {
  if (error.code !== 'EADDRINUSE' || Date.now() > giveUpAt) {
    console.log('failed: ' + error.message);
    process.exit(1);
  }
  setTimeout(() => server.listen(Number(port), '127.0.0.1'), 500);
});
server.on('listening', () => console.log('listening'));
server.listen(Number(port), '127.0.0.1');
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
