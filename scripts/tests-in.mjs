// tests-in.mjs CTEST BUILD_DIR REGEX: prints the numbers of the tests of
// BUILD_DIR whose program, by its path below BUILD_DIR (folders and name),
// matches REGEX, comma-separated in the form ctest's -I takes
// ("0,0,0,N,M,..."), or nothing when none does. Tests are picked by where
// their program is built and what it is called, so the pick follows the
// source folders and needs no list of test names.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const [ctest, buildDir, pattern] = process.argv.slice(2);
const re = new RegExp(pattern);
const root = path.resolve(buildDir);
const list = JSON.parse(
    execFileSync(ctest, ['--show-only=json-v1'], { cwd: root, maxBuffer: 64 << 20 }));
const picked = [];
list.tests.forEach((t, i) => {
    const programs = (t.command || []).filter(a => path.isAbsolute(a) && a.startsWith(root + '/'));
    if (programs.some(p => re.test(path.relative(root, p)))) picked.push(i + 1);
});
if (picked.length) process.stdout.write(`0,0,0,${picked.join(',')}\n`);
