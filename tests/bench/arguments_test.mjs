// SPDX-License-Identifier: MIT
// arguments_test.mjs - the Node benches' command lines (bench/arguments.mjs):
// what each kind of option reads, what is refused (status 2 and one line,
// before any work), and the median.
//
//   node --test tests/bench/arguments_test.mjs
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { median } from '../../bench/arguments.mjs';

// A bench of every kind of option, which prints what it read as JSON.
const work = mkdtempSync(join(tmpdir(), 'orvanelle-bench-arguments-'));
after(() => rmSync(work, { recursive: true, force: true }));
const bench = join(work, 'example.mjs');
writeFileSync(bench, `
import { commandLine } from ${JSON.stringify(new URL('../../bench/arguments.mjs', import.meta.url).href)};
const line = commandLine('usage: node example.mjs [SITE] [--runs N] [--seconds S] [--json DIR] [--only PARTS] [--threads]');
const read = {
    runs: line.number('--runs', 3, { whole: true, least: 1 }),
    seconds: line.number('--seconds', 20, { least: 1 }),
    keep: line.option('--json', null),
    parts: line.list('--only', ['cpu', 'floor'], ['cpu', 'floor', 'jump']),
    threads: line.flag('--threads'),
    site: line.rest(1)[0] ?? null,
};
console.log(JSON.stringify(read));
`);

const told = { runs: 3, seconds: 20, keep: null, parts: ['cpu', 'floor'], threads: false, site: null };

test('each kind of option reads its value, in any order, and the rest is the site', () => {
    const cases = [
        ['nothing: every fallback', [], {}],
        ['a whole number', ['--runs', '5'], { runs: 5 }],
        ['a number with a fraction', ['--seconds', '2.5'], { seconds: 2.5 }],
        ['a text', ['--json', 'out/reports'], { keep: 'out/reports' }],
        ['a list', ['--only', 'jump,cpu'], { parts: ['jump', 'cpu'] }],
        ['a flag', ['--threads'], { threads: true }],
        ['the site among the options', ['--runs', '1', 'build-web/site', '--threads'],
         { runs: 1, site: 'build-web/site', threads: true }],
    ];
    for (const [name, words, differs] of cases) {
        const run = spawnSync(process.execPath, [bench, ...words], { encoding: 'utf8', timeout: 30_000 });
        assert.equal(run.status, 0, `${name}: ${run.stderr}`);
        assert.equal(run.stderr, '', name);
        assert.deepEqual(JSON.parse(run.stdout), { ...told, ...differs }, name);
    }
});

test('a bad command line is status 2 and one line saying what, before any work', () => {
    const cases = [
        ['an unknown option', ['--fast'], 'no option --fast'],
        ['a word too many', ['one', 'two'], '"two" is one word too many'],
        ['a value missing at the end', ['--runs'], '--runs needs a value'],
        ['a value missing before another option', ['--json', '--threads'], '--json needs a value'],
        ['an empty value', ['--json', ''], '--json needs a value'],
        ['an option twice', ['--runs', '2', '--runs', '3'], '--runs is given twice'],
        ['a flag twice', ['--threads', '--threads'], '--threads is given twice'],
        ['no number', ['--runs', 'x'], '--runs takes a whole number from 1, not "x"'],
        ['a number below the least', ['--runs', '0'], '--runs takes a whole number from 1, not "0"'],
        ['a fraction where a whole number goes', ['--runs', '1.5'], '--runs takes a whole number from 1, not "1.5"'],
        ['a negative number', ['--seconds', '-3'], '--seconds takes a number from 1, not "-3"'],
        ['a number with more than digits', ['--seconds', '1e3'], '--seconds takes a number from 1, not "1e3"'],
        ['a word no list has', ['--only', 'cpu,flor'], '--only takes some of cpu,floor,jump, not "flor"'],
        ['an empty item', ['--only', 'cpu,'], '--only takes some of cpu,floor,jump, not ""'],
    ];
    for (const [name, words, what] of cases) {
        const run = spawnSync(process.execPath, [bench, ...words], { encoding: 'utf8', timeout: 30_000 });
        assert.equal(run.status, 2, `${name}: ${run.stderr}`);
        assert.equal(run.stdout, '', `${name}: work began`);
        assert.equal(run.stderr, `example.mjs: error: ${what}; usage: node example.mjs [SITE] [--runs N] ` +
                                 '[--seconds S] [--json DIR] [--only PARTS] [--threads]\n', name);
    }
});

test('the median is the middle value, or the mean of the two middle ones', () => {
    for (const [values, middle] of [[[7], 7], [[3, 1, 2], 2], [[4, 1, 3, 2], 2.5], [[10, 10, 0, 0], 5],
                                    [[95, 100, 96], 96], [[-1, -3], -2]]) {
        assert.equal(median(values), middle, values.join(','));
    }
    const values = [3, 1, 2];
    median(values);
    assert.deepEqual(values, [3, 1, 2], 'the values were sorted in place');
});
