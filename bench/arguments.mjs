// SPDX-License-Identifier: MIT
// arguments.mjs - the Node benches' command lines, and the median of their
// figures.
//
//   const line = commandLine('usage: node bench/NAME.mjs [SITE] [--runs N] [--json DIR]');
//   const runs = line.number('--runs', 3, { whole: true, least: 1 });
//   const keep = line.option('--json', null);
//   const [site] = line.rest(1);
//
// Each option is asked for by name, in any order, before rest() takes the
// words left (at most `most` of them, none that looks like an option). A
// bad command line (an unknown option, one given twice, a missing value,
// a value out of its range, a word too many) ends the bench with status 2
// before any work, in one line, "NAME.mjs: error: WHAT; usage: ...", as
// every program of the project ends it.
import { basename } from 'node:path';

export function commandLine(usage, words = process.argv.slice(2)) {
    const args = [...words];
    const program = basename(process.argv[1] ?? 'bench');
    const refuse = (what) => {
        console.error(`${program}: error: ${what}; ${usage}`);
        process.exit(2);
    };
    // The word after name, taken out with it; undefined when name is not there.
    const value = (name) => {
        const at = args.indexOf(name);
        if (at < 0) return undefined;
        const given = args[at + 1];
        if (given === undefined || given === '' || given.startsWith('--')) refuse(`${name} needs a value`);
        args.splice(at, 2);
        if (args.includes(name)) refuse(`${name} is given twice`);
        return given;
    };
    return {
        refuse,
        // The text after name, or fallback.
        option: (name, fallback) => value(name) ?? fallback,
        // A decimal number at least `least` (whole when asked), or fallback.
        number(name, fallback, { whole = false, least = 0 } = {}) {
            const given = value(name);
            if (given === undefined) return fallback;
            const n = /^\d+(\.\d+)?$/.test(given) ? Number(given) : NaN;
            if (!(n >= least) || (whole && !Number.isInteger(n)))
                refuse(`${name} takes ${whole ? 'a whole number' : 'a number'} from ${least}, not "${given}"`);
            return n;
        },
        // A comma-separated list of the allowed words, or fallback.
        list(name, fallback, allowed) {
            const given = value(name);
            if (given === undefined) return fallback;
            const items = given.split(',');
            const stranger = items.find((item) => !allowed.includes(item));
            if (stranger !== undefined) refuse(`${name} takes some of ${allowed.join(',')}, not "${stranger}"`);
            return items;
        },
        // Whether the flag name is given.
        flag(name) {
            const at = args.indexOf(name);
            if (at < 0) return false;
            args.splice(at, 1);
            if (args.includes(name)) refuse(`${name} is given twice`);
            return true;
        },
        // The words left once every option is taken: at most `most`.
        rest(most) {
            const stranger = args.find((word) => word.startsWith('-') && word !== '-');
            if (stranger !== undefined) refuse(`no option ${stranger}`);
            if (args.length > most) refuse(`"${args[most]}" is one word too many`);
            return args;
        },
    };
}

// The middle value (the mean of the two middle ones for an even count).
export function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const half = sorted.length >> 1;
    return sorted.length % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}
