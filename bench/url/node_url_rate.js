// Parses every address of the list file with node's built-in URL, as many
// passes as fit in about two seconds, and prints the mean rate in URLs/s
// (after one warm-up pass), the statistic the C++ side reports too.
'use strict';
const fs = require('fs');

const entries = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0)
  .map((line) => {
    const tab = line.indexOf('\t');
    return tab < 0 ? [line, undefined] : [line.slice(0, tab), line.slice(tab + 1)];
  });

function pass() {
  let length = 0;
  for (const [input, base] of entries) {
    try {
      length += new URL(input, base).href.length;
    } catch {
      length += 1;
    }
  }
  return length;
}

let sink = pass();
let parsed = 0;
const start = process.hrtime.bigint();
const deadline = start + 2000000000n;
while (process.hrtime.bigint() < deadline) {
  sink += pass();
  parsed += entries.length;
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`${Math.round(parsed / seconds)} ${sink > 0 ? entries.length : 0}`);
