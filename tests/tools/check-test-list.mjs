// check-test-list.mjs CTEST BUILD_DIR
// Checks the build tree's list of tests as ctest reports it: every test has
// the label of its tier, every test that runs with a display is labelled
// gui, every test of the service port takes its turns, and every name is
// plain text that is the same in every build (no parameter's bytes or
// addresses, no spaces), so `-R`, `--rerun-failed` and histories work.
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import assert from 'node:assert/strict';

const [ctest, buildDir] = process.argv.slice(2);
const list = JSON.parse(
    execFileSync(ctest, ['--show-only=json-v1'], { cwd: buildDir, maxBuffer: 64 << 20 }));
const tiers = ['unit', 'integration', 'gui', 'js', 'fuzz', 'harness'];

const property = (t, name) => (t.properties || []).find(p => p.name === name)?.value;
const labels = t => property(t, 'LABELS') || [];
const list_of = v => (v === undefined ? [] : Array.isArray(v) ? v : [v]);
const usesDisplay = t => (t.command || []).some(
    (arg, i, all) => /tools\/session$/.test(all[0]) && (arg === '--display' || arg === '--wm'));

test('the build tree has tests', () => {
    assert.ok(list.tests.length > 0);
});

test('every test has exactly one tier label', () => {
    const wrong = list.tests.filter(t => labels(t).filter(l => tiers.includes(l)).length !== 1)
        .map(t => `${t.name}: [${labels(t).join(', ')}]`);
    assert.deepEqual(wrong, []);
});

test('every test that runs with a display is labelled gui', () => {
    const wrong = list.tests.filter(t => usesDisplay(t) && !labels(t).includes('gui'))
        .map(t => t.name);
    assert.deepEqual(wrong, []);
});

test('tests of the service port take turns within the run and between trees', () => {
    const wrong = list.tests.filter(t => {
        const locked = list_of(property(t, 'RESOURCE_LOCK')).includes('service_port');
        const fixture = list_of(property(t, 'FIXTURES_REQUIRED')).includes('service_port');
        return locked !== fixture;
    }).map(t => t.name);
    assert.deepEqual(wrong, []);
});

test('names are plain, stable text', () => {
    const wrong = list.tests.map(t => t.name)
        .filter(n => !/^[A-Za-z0-9_./-]+$/.test(n) || /byte object|GetParam/.test(n));
    assert.deepEqual(wrong, []);
});

test('names are unique', () => {
    const seen = new Set();
    const twice = list.tests.map(t => t.name).filter(n => seen.has(n) || !seen.add(n));
    assert.deepEqual(twice, []);
});
