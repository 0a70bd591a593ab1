// Loads the pairing add-on and prints its measurement of one list file:
// "ours_rate ada_rate ratio mismatches rounds", or "error <why>".
'use strict';
const [list, addon, seconds] = process.argv.slice(2);
const pair = require(addon);
console.log(pair.measure(list, Number(seconds ?? 4)));
