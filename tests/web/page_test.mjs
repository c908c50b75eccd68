// The web page in headless Chromium: the form filled as a user would, the
// team file it offers compared byte for byte with the console program's for
// the same answers and seed (at 10 and at 100,000 teams), each refusal, the
// results withdrawn whenever an answer changes, Stop, and no request beyond
// the page's own files. Run by `make test-web`, which sets the folders below.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  accessSync, closeSync, constants, copyFileSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, statSync,
  writeFileSync, writeSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, extname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

import { chromium } from 'playwright-core';

const webDir = process.env.TEAMGEN_WEB_DIR;
const examplesDir = process.env.TEAMGEN_EXAMPLES;
const sampleNames = join(examplesDir, 'names.txt');
const pageUrl = pathToFileURL(join(webDir, 'index.html')).href;

// The console program, which writes the same team file for the same answers
// when run with --seed and the seed the page shows.
const consoleProgram = process.env.TEAMGEN_EXE;

// Chromium from the setting CHROMIUM, else the first chromium on PATH; never
// a browser of Playwright's own.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium, or set CHROMIUM to its path');
}

// The team file the console program writes for these answers and seed, run
// in a folder of its own with the names file copied in as names.txt.
function consoleTeamFile({ tag, names, counts, firstId }, seed) {
  const folder = mkdtempSync(join(tmpdir(), 'teamgen-web-'));
  try {
    copyFileSync(names, join(folder, 'names.txt'));
    const answers = `${tag}\nnames.txt\n${counts.join(' ')}\n${firstId}\n`;
    const run = spawnSync(consoleProgram, ['--seed', String(seed)], { cwd: folder, input: answers });
    assert.equal(run.status, 0, `console program failed: ${run.stderr}`);
    const upper = tag.slice(0, 3).toUpperCase();
    return readFileSync(join(folder, `teams_${upper}.csv`));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Chromium's sandbox cannot start as root, the way CI containers run.
    chromiumSandbox: process.getuid?.() !== 0,
    // Chromium's own background traffic would be refused by a closed network.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});
after(async () => {
  await browser?.close();
});

// A fresh page at `url`, recording every request it makes, ready to be filled.
async function openPage(url, viewport = { width: 1280, height: 900 }) {
  const context = await browser.newContext({ acceptDownloads: true, viewport });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = await context.newPage();
  // Script errors, and what the browser reports as errors, such as anything
  // the page's content security policy refused.
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.addInitScript(() => {
    window.addEventListener('unhandledrejection', (event) => console.error(`unhandled rejection: ${event.reason}`));
  });
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  await page.waitForSelector('#version:not(:empty)', { timeout: 10000 })
    .catch((timeout) => assert.fail(`the page did not load: ${errors.join('; ') || timeout}`));
  const close = async () => {
    await context.close();
    assert.deepEqual(errors, [], 'errors in the page');
  };
  return { page, requests, errors, close };
}

// Every request a page made is for its own files (under `origin`) or for the
// downloads it makes itself in memory.
function assertOnlyLocal(requests, origin) {
  assert.ok(requests.length > 0, 'no request recorded at all');
  for (const url of requests) {
    assert.ok(url.startsWith(origin) || url.startsWith('blob:'), `request to ${url}`);
  }
}

async function pickNames(page, path) {
  await page.setInputFiles('#names', path);
  await page.waitForSelector('#counts:not([hidden]), #names-error:not(:empty)');
}

// Waits until the run pressed for has made its first teams: the bar shows
// the run's progress, not the file's reading.
async function runUnderWay(page) {
  await page.waitForFunction(() => document.getElementById('work-label').textContent === 'Making the teams'
    && Number(document.getElementById('work-bar').value) > 0);
}

async function fill(page, { tag, names, counts, firstId }) {
  await page.fill('#tag', tag);
  await pickNames(page, names);
  for (let i = 0; i < counts.length; ++i) await page.fill(`#count-${i}`, String(counts[i]));
  await page.fill('#first-id', String(firstId));
}

// Generates and returns the downloaded file, the seed shown and the preview's cells.
async function generate(page) {
  await page.click('#generate');
  return collect(page);
}

// The result once it is shown: as generate() returns it.
async function collect(page) {
  // Shown, with the preview whole: its rows come in slices after the first.
  await page.waitForSelector('#result:not([hidden]):not([aria-busy])', { timeout: 60000 });
  const seed = (await page.textContent('#result-seed')).replace(/^Seed: /, '');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const bytes = readFileSync(await download.path());
  const rows = await page.$$eval('#preview tbody tr', (trs) =>
    trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  return { bytes, seed, rows, fileName: download.suggestedFilename(), link: await page.textContent('#download') };
}

// The preview's cells as the team file's rows give them.
function previewOf(teamFile) {
  return teamFile.toString('utf8').split('\r\n').slice(1, -1).map((line) => {
    const f = line.split(';');
    const n = f.length;
    return [f[0], f.slice(1, n - 38).join(';'), f[n - 37], f[n - 36], f[n - 35],
      f.slice(n - 34, n - 29).filter((key) => key).join(', ')];
  });
}

// The content security policy that README.md says a site must allow for the page.
function documentedPolicy() {
  const readme = readFileSync(join(examplesDir, '..', 'README.md'), 'utf8');
  const policy = /<!-- The page's policy[^\n]*-->\n```\n([^\n]+)\n```/.exec(readme);
  assert.ok(policy, 'README.md gives no policy for the page');
  return policy[1];
}

// A static server of the page's folder that sends `policy` as the
// Content-Security-Policy header of every file; `served` lists the paths
// asked. The script waits for `scriptLetGo()`, where `holdScript` is set.
async function staticServer(policy, { holdScript = false } = {}) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const served = [];
  let scriptLetGo = () => {};
  const scriptHeld = holdScript ? new Promise((resolve) => { scriptLetGo = resolve; }) : Promise.resolve();
  const server = createServer(async (request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\//, '') || 'index.html';
    served.push(name);
    if (name === 'teamgen.js') await scriptHeld;
    if (!/^[a-z0-9-]+\.(html|js|css)$/.test(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = readFileSync(join(webDir, name));
      response.writeHead(200, { 'content-type': types[extname(name)], 'content-security-policy': policy }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, served, origin: `http://127.0.0.1:${server.address().port}/`, scriptLetGo };
}

const everyCategory = { tag: 'ger', names: sampleNames, counts: [2, 1, 3, 0, 5, 1, 2, 4, 0, 1], firstId: 100 };

describe('the team file', () => {
  test('is the console program\'s for the seed in the address, with its preview', async () => {
    const { page, requests, close } = await openPage(`${pageUrl}?seed=42`);
    await fill(page, everyCategory);
    const made = await generate(page);
    assert.equal(made.seed, '42');
    assert.equal(made.link, 'Download teams_GER.csv');
    assert.equal(made.fileName, 'teams_GER.csv');
    const expected = consoleTeamFile(everyCategory, 42);
    assert.ok(made.bytes.equals(expected), 'the downloaded file differs from the console program\'s');
    assert.deepEqual(made.rows, previewOf(expected));
    assert.equal(made.rows.length, 19);
    await page.screenshot({ path: join(webDir, 'screenshot.png'), fullPage: true });
    assertOnlyLocal(requests, 'file://');
    await close();
  });

  test('uses a new random seed each time, and the console program reproduces it from "Seed: N"', async () => {
    const { page, requests, close } = await openPage(pageUrl, { width: 320, height: 640 });
    const answers = { tag: 'SWE', names: sampleNames, counts: [0, 5, 0, 0, 0, 0, 0, 0, 0, 5], firstId: -3 };
    await fill(page, answers);
    const first = await generate(page);
    assert.match(first.seed, /^[0-9]+$/);
    assert.ok(first.bytes.equals(consoleTeamFile(answers, first.seed)));
    // The teams come into view at the top of the window, not below its edge.
    const resultTop = await page.evaluate(() => document.getElementById('result').getBoundingClientRect().top);
    assert.ok(Math.abs(resultTop) < 1, `the teams start ${resultTop} px from the window's top`);
    // Readable at 320 px: nothing but the table's own frame scrolls sideways.
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 320, `the page is ${width} px wide`);
    await page.screenshot({ path: join(webDir, 'screenshot-320.png'), fullPage: true });
    const second = await generate(page);
    assert.notEqual(second.seed, first.seed);
    assert.ok(second.bytes.equals(consoleTeamFile(answers, second.seed)));
    assertOnlyLocal(requests, 'file://');
    await close();
  });

  test('is the same from a static server that sends the policy README.md gives as from disk', async () => {
    const { server, served, origin } = await staticServer(documentedPolicy());
    try {
      const { page, requests, errors, close } = await openPage(`${origin}index.html?seed=7`);
      await fill(page, everyCategory);
      const made = await generate(page);
      assert.ok(made.bytes.equals(consoleTeamFile(everyCategory, 7)));
      assertOnlyLocal(requests, origin);
      // The page and its one script, and nothing after them.
      assert.deepEqual(served, ['index.html', 'teamgen.js']);
      // Even a script that tried could send nothing: the page's policy refuses it.
      const sent = await page.evaluate((url) => fetch(url).then(() => 'sent', () => 'refused'), `${origin}probe`);
      assert.equal(sent, 'refused');
      assert.deepEqual(served, ['index.html', 'teamgen.js']);
      assert.ok(errors.length > 0 && errors.every((error) => error.includes('Content Security Policy')), errors.join('; '));
      errors.length = 0;
      await close();
    } finally {
      server.close();
    }
  });
});

describe('the refusals', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-files-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));
  const file = (name, bytes) => {
    const path = join(scratch, name);
    writeFileSync(path, bytes);
    return path;
  };

  async function errorOf(page, id) {
    return {
      message: await page.textContent(`#${id}-error`),
      invalid: await page.getAttribute(`#${id}`, 'aria-invalid'),
      describedBy: await page.getAttribute(`#${id}`, 'aria-describedby'),
    };
  }

  test('tags: the console\'s checks and upper-casing', async () => {
    const { page, close } = await openPage(pageUrl);
    assert.equal(await page.textContent('#tag-note'),
      'Three characters, such as GER, none of them a blank or ; < > : " / \\ | ? *; letters are raised to capitals.');
    const cases = [
      { typed: 'a/b', refused: true },
      { typed: 'ge', refused: true },
      { typed: 'G:R', refused: true },
      { typed: 'a\\b', refused: true },
      { typed: 'g*r', refused: true },
      // A control character of U+0080 to U+009F, as of the ASCII range.
      { typed: '\u0085G', refused: true },
      { typed: 'G\u009b', refused: true },
      // Three bytes that cut a character in two, as at a UTF-8 terminal.
      { typed: 'ÄÖÜ', refused: true },
      { typed: 'Äx', refused: false },
      { typed: 'ger', refused: false },
      { typed: 's_1', refused: false },
      // A blank, typed or pasted, says why, as the command line does.
      { typed: ' ge', refused: true, why: 'A tag holds no blanks.' },
      { typed: 'G E', refused: true, why: 'A tag holds no blanks.' },
      { typed: 'G\u00a0E', refused: true, why: 'A tag holds no blanks.' },
      { typed: '\u3000', refused: true, why: 'A tag holds no blanks.' },
    ];
    for (const c of cases) {
      await page.fill('#tag', c.typed);
      await page.press('#tag', 'Tab');
      const error = await errorOf(page, 'tag');
      assert.equal(error.message, c.refused ? (c.why ?? 'Invalid tag, try again.') : '', c.typed);
      assert.equal(error.invalid, c.refused ? 'true' : null, c.typed);
      assert.ok(error.describedBy.split(' ').includes('tag-error'), c.typed);
    }
    await close();

    // "sweden" gives the tag SWE, as at the console, where the rest of the line is dropped.
    const sweden = { ...everyCategory, tag: 'sweden' };
    const opened = await openPage(`${pageUrl}?seed=5`);
    await fill(opened.page, sweden);
    const made = await generate(opened.page);
    assert.equal(made.link, 'Download teams_SWE.csv');
    assert.ok(made.bytes.equals(consoleTeamFile(sweden, 5)));
    await opened.close();
  });

  // A tag that hides a character (one that is invisible or turns the text
  // around it) or a blank would name a file that cannot be read as it is
  // shown: refused alike when typed and when a link gives it, with the
  // command line's reason, and Generate then makes nothing.
  test('a tag with an invisible character or a blank, typed or in a link, makes no teams', async () => {
    const invisible = 'A tag holds an invisible character';
    const blank = 'A tag holds no blanks';
    const cases = [
      { tag: '\u202eGER', why: invisible, what: 'a right-to-left override' },
      { tag: 'GE\u2060R', why: invisible, what: 'a word joiner' },
      { tag: '\u00adGE', why: invisible, what: 'a soft hyphen and letters' },
      { tag: 'GER\u200e', why: invisible, what: 'a left-to-right mark after three letters' },
      { tag: 'G\u2062ER', why: invisible, what: 'an invisible times' },
      { tag: 'GER ', why: blank, what: 'a trailing blank' },
      { tag: ' GER', why: blank, what: 'a leading blank' },
      { tag: 'G\u2009R', why: blank, what: 'a thin space' },
      { tag: 'GE\u200bR', why: invisible, what: 'a zero-width space' },
      { tag: '\ufeffGER', why: invisible, what: 'a zero-width no-break space' },
      // No format characters, but as unseen.
      { tag: '\ufe0f', why: invisible, what: 'a variation selector alone' },
      { tag: '\u3164', why: invisible, what: 'a Hangul filler alone' },
      { tag: 'G\u034f', why: invisible, what: 'a combining grapheme joiner' },
      { tag: '\u2028', why: blank, what: 'a line separator alone' },
    ];
    copyFileSync(sampleNames, join(scratch, 'names.txt'));
    for (const c of cases) {
      const asked = spawnSync(consoleProgram,
        ['--tag', c.tag, '--names', 'names.txt', '--teams', 'N_T=2', '--first-id', '1'], { cwd: scratch, input: '' });
      assert.equal(asked.status, 2, c.what);
      assert.equal(/--tag: "[^\n]*": (.*)\n/.exec(asked.stderr.toString())?.[1], c.why, `${c.what}, --tag`);
      for (const given of ['typed', 'link']) {
        const what = `${c.what}, ${given}`;
        const url = given === 'link' ? `${pageUrl}?tag=${encodeURIComponent(c.tag)}` : pageUrl;
        const { page, close } = await openPage(url);
        const downloads = [];
        page.on('download', (download) => downloads.push(download));
        if (given === 'typed') await page.fill('#tag', c.tag);
        await pickNames(page, sampleNames);
        await page.fill('#count-0', '2');
        await page.fill('#first-id', '1');
        await page.click('#generate');
        assert.equal(await page.textContent('#tag-error'), `${c.why}.`, what);
        assert.equal(await page.getAttribute('#tag', 'aria-invalid'), 'true', what);
        assert.equal(await page.textContent('#status'), 'Some answers need mending: see the messages beside them.', what);
        assert.equal(await page.isVisible('#result'), false, what);
        assert.equal(await page.isVisible('#download'), false, what);
        assert.deepEqual(downloads, [], what);
        await close();
      }
    }
  });

  // Each refusal in both front ends: the console program's line, the page's
  // words beside the field (the console's ": " a full stop on the page).
  test('each bad answer gets the console\'s message on the page', async () => {
    const utf16 = file('utf16.txt', Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('N_T Alpha\r\n', 'utf16le')]));
    copyFileSync(sampleNames, join(scratch, 'names.txt'));
    const counted = 'GER\nnames.txt\n';
    const zeros = '0 0 0 0 0 0 0 0 0 0\n';
    const typeInto = (id, typed) => async (page) => {
      await page.fill(`#${id}`, typed);
      await page.press(`#${id}`, 'Tab');
      return page.textContent(`#${id}-error`);
    };
    const withNames = (then) => async (page) => {
      await pickNames(page, sampleNames);
      return then(page);
    };
    const cases = [
      { answer: 'the tag a/b', input: 'a/b\n', onPage: typeInto('tag', 'a/b'),
        console: 'Invalid tag, try again: ', page: 'Invalid tag, try again.' },
      { answer: 'the tag ÄÖ cut in a character', input: 'ÄÖ\n', onPage: typeInto('tag', 'ÄÖ'),
        console: 'Invalid tag, try again: ', page: 'Invalid tag, try again.' },
      { answer: 'a names file that is not there', input: 'GER\nmissing.txt\n',
        onPage: async (page) => {
          await pickNames(page, sampleNames);
          await page.setInputFiles('#names', []);
          return page.textContent('#names-error');
        },
        console: 'Invalid filename, try again: ', page: 'Pick a names file.' },
      { answer: 'a UTF-16 names file', input: 'GER\nutf16.txt\n',
        onPage: async (page) => {
          await pickNames(page, utf16);
          return page.textContent('#names-error');
        },
        console: 'That file is UTF-16 text: save it as UTF-8 or ANSI, and try again: ',
        page: 'That file is UTF-16 text: save it as UTF-8 or ANSI, and try again.' },
      { answer: 'the tag a;b', input: 'a;b\n', onPage: typeInto('tag', 'a;b'),
        console: 'Invalid tag, try again: ', page: 'Invalid tag, try again.' },
      ...[
        { what: 'a name with ";"', bytes: '# navy\nN_T Harwick;Naval Yards\n',
          console: 'Line 2 of that file has a name with ";", which would split its row: mend it, and try again: ' },
        { what: 'a name with a control character', bytes: 'N_T Harwick\r\nN_T Ost\x01mere\r\n',
          console: 'Line 2 of that file has a name with a control character (\\x01): mend it, and try again: ' },
        { what: 'lines ending in CR alone', bytes: 'N_T Harwick\rN_T Ostmere\r',
          console: "That file's lines end in CR alone: save it with Windows or Unix line ends, and try again: " },
      ].map(({ what, bytes, console }) => {
        const name = `bad-${what.length}.txt`;
        const picked = file(name, Buffer.from(bytes, 'latin1'));
        return {
          answer: `a names file with ${what}`, input: `GER\n${name}\n`,
          onPage: async (page) => {
            await pickNames(page, picked);
            return page.textContent('#names-error');
          },
          console, page: console.slice(0, -2) + '.',
        };
      }),
      { answer: 'a count that is not a number', input: `${counted}abc\n`, onPage: withNames(typeInto('count-0', 'abc')),
        console: "That's not a number, is it? Try again: ", page: "That's not a number, is it? Try again." },
      { answer: 'a count above the names there are', input: `${counted}7\n`, onPage: withNames(typeInto('count-0', '7')),
        console: 'You need 2 more names.', page: 'You need 2 more names.' },
      { answer: 'a first ID that is not a number', input: `${counted}${zeros}2E-3\n`,
        onPage: withNames(typeInto('first-id', '2E-3')),
        console: "That's not a number, is it? Try again: ", page: "That's not a number, is it? Try again." },
      { answer: 'a first ID whose last team is above the range', input: `${counted}2 0 0 0 0 0 0 0 0 0\n2147483647\n`,
        onPage: withNames(async (page) => {
          await page.fill('#count-0', '2');
          return typeInto('first-id', '2147483647')(page);
        }),
        console: "The last team's ID would be above 2147483647, try again: ",
        page: "The last team's ID would be above 2147483647, try again." },
    ];
    for (const c of cases) {
      const asked = spawnSync(consoleProgram, [], { cwd: scratch, input: c.input });
      assert.ok(asked.stdout.toString().includes(`${c.console}\n`), `${c.answer}: ${asked.stdout}`);
      const { page, close } = await openPage(pageUrl);
      assert.equal(await c.onPage(page), c.page, c.answer);
      await close();
    }

    // The seed: the command line's usage error, and the page's for its address.
    const run = spawnSync(consoleProgram, ['--seed', '18446744073709551616'], { cwd: scratch, input: '' });
    assert.equal(run.status, 2);
    assert.ok(run.stderr.toString().startsWith(
      'teamgen: --seed needs a whole number from 0 to 18446744073709551615\n'), run.stderr.toString());
    const { page, close } = await openPage(pageUrl);
    assert.equal(await typeInto('seed', '18446744073709551616')(page),
      'The seed must be a whole number from 0 to 18446744073709551615, or left empty for a new one.');
    await close();
  });

  // On the console a number answer may be followed by the next one; a field
  // holds one answer, so the page refuses what the console would split.
  test('a field holds one number: what the console splits, the page refuses with the reason', async () => {
    copyFileSync(sampleNames, join(scratch, 'names.txt'));
    const cases = [
      { typed: '5 2', field: 'count-0', console: 'GER\nnames.txt\n5 2 0 0 0 0 0 0 0 0\n1\n', takes: [5, 2],
        message: 'One number only: this holds 5 and more after it.' },
      { typed: '2.1E9', field: 'first-id', console: 'GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n2.1E9\n', takes: [2],
        message: 'One number only: this holds 2 and more after it.' },
      { typed: '12abc', field: 'count-3', message: 'One number only: this holds 12 and more after it.' },
      // A number beyond the range says which way, as the command line does.
      { typed: '99999999999', field: 'first-id', message: 'Too large: at most 2147483647.' },
      { typed: '-2147483649', field: 'first-id', message: 'Too small: at least -2147483648.' },
      { typed: '2147483648', field: 'count-1', message: 'Too large: at most 2147483647.' },
    ];
    const { page, close } = await openPage(pageUrl);
    await pickNames(page, sampleNames);
    for (const c of cases) {
      if (c.console) {
        // The console takes the first number and the rest answers its next question.
        const run = spawnSync(consoleProgram, ['--seed', '1'], { cwd: scratch, input: c.console });
        assert.equal(run.status, 0, c.typed);
        const rows = readFileSync(join(scratch, 'teams_GER.csv'), 'latin1').split('\r\n').slice(1, -1);
        if (c.field === 'first-id') assert.equal(rows[0].split(';')[0], String(c.takes[0]), c.typed);
        else assert.equal(rows.length, c.takes[0] + c.takes[1], c.typed);
      }
      await page.fill(`#${c.field}`, c.typed);
      await page.press(`#${c.field}`, 'Tab');
      assert.equal(await page.textContent(`#${c.field}-error`), c.message, c.typed);
      await page.fill(`#${c.field}`, '0');
      await page.press(`#${c.field}`, 'Tab');
    }
    await close();
  });

  test('a heading or a code without a name is noted beside the file field, as at the console', async () => {
    const headings = file('headings.txt', '# Germany\n\nIndustry teams:\nIND Krupstahl\nN_T\nN_T Harwick\n');
    const run = spawnSync(consoleProgram, ['--seed', '1'], {
      cwd: scratch, input: 'GER\nheadings.txt\n0 0 0 0 0 0 0 0 0 0\n1\n', encoding: 'utf8',
    });
    assert.equal(run.status, 0);
    // Each note is a line of its own; the first follows the file's prompt.
    const notes = run.stdout.match(/Note: [^\n]*/g);
    assert.deepEqual(notes, [
      'Note: line 3 of that file reads as the IND name "stry teams:": put # before a heading, and a blank between a code and its name.',
      'Note: line 5 of that file gives a N_T team with no name.',
    ]);
    const { page, close } = await openPage(pageUrl);
    await pickNames(page, headings);
    assert.deepEqual(await page.locator('#names-lines p').allTextContents(), notes);
    assert.equal(await page.textContent('#count-0-note'), '2 names in the file');
    // A file without such lines has none, and a new pick takes the old ones away.
    await pickNames(page, sampleNames);
    assert.equal(await page.locator('#names-lines p').count(), 0);
    await close();
  });

  test('a file with no names of the ten codes, or none at all, says what a line must look like', async () => {
    const lineForm = 'Each line is a category code (N_T, A_T, L_T, COM, IND, ROC, NUK, L_D, A_D, N_D), one '
      + 'separator character and the team\'s name, such as "N_T Harwick Naval Yards".';
    const cases = [
      { name: 'empty.txt', bytes: Buffer.alloc(0), first: 'This file is empty: a names file holds a line for each name.' },
      // UTF-16 without its byte-order mark: every code has a zero byte inside.
      { name: 'utf16-bare.txt', bytes: Buffer.from('N_T Alpha\r\nN_T Beta\r\n', 'utf16le') },
      { name: 'picture.png', bytes: Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex') },
    ];
    const { page, close } = await openPage(pageUrl);
    for (const c of cases) {
      await pickNames(page, file(c.name, c.bytes));
      assert.equal(await page.textContent('#names-error'),
        `${c.first ?? 'No line of this file begins with a category code.'} ${lineForm}`, c.name);
      assert.equal(await page.isHidden('#counts'), true, c.name);
    }
    // The same words in the help, beside a sample to download.
    assert.ok((await page.textContent('.help')).includes(lineForm));
    await close();
  });

  test('a count above the names in the file is refused at once, like a non-number', async () => {
    const { page, close } = await openPage(pageUrl);
    await pickNames(page, sampleNames);
    const notes = await page.$$eval('#count-fields .note', (ps) => ps.map((p) => p.textContent));
    assert.deepEqual(notes, Array(10).fill('5 names in the file'));
    const labels = await page.$$eval('#count-fields label', (ls) => ls.map((l) => l.textContent));
    assert.deepEqual(labels, ['Navy (N_T)', 'Air (A_T)', 'Land (L_T)', 'Computer/cryptography/radar (COM)',
      'Industry (IND)', 'Rocketry (ROC)', 'Nuclear (NUK)', 'Land doctrine (L_D)', 'Air doctrine (A_D)',
      'Navy doctrine (N_D)']);
    const cases = [
      { field: 'count-0', typed: '7', message: 'You need 2 more names.' },
      { field: 'count-9', typed: '1_000', message: 'You need 995 more names.' },
      { field: 'count-3', typed: '16#6#', message: 'You need 1 more names.' },
      { field: 'count-1', typed: '5', message: '' },
      { field: 'count-2', typed: '-3', message: '' },
      { field: 'count-4', typed: 'abc', message: "That's not a number, is it? Try again." },
      { field: 'count-5', typed: '12abc', message: 'One number only: this holds 12 and more after it.' },
      { field: 'count-6', typed: '', message: "That's not a number, is it? Try again." },
      { field: 'count-7', typed: '2147483648', message: 'Too large: at most 2147483647.' },
    ];
    for (const c of cases) {
      await page.fill(`#${c.field}`, c.typed);  // no Tab: the check runs as the user types
      const error = await errorOf(page, c.field);
      assert.equal(error.message, c.message, c.typed);
      assert.equal(error.invalid, c.message ? 'true' : null, c.typed);
      assert.ok(error.describedBy.split(' ').includes(`${c.field}-error`), c.typed);
    }
    // Generate makes nothing and takes the keyboard to the first refused field.
    await page.fill('#tag', 'GER');
    await page.fill('#first-id', '1');
    await page.click('#generate');
    assert.equal(await page.isHidden('#result'), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'count-0');
    await close();
  });

  test('first IDs: the console\'s number reader and the ID-overflow refusal', async () => {
    const { page, close } = await openPage(`${pageUrl}?seed=3`);
    await fill(page, { tag: 'ger', names: sampleNames, counts: [2, 0, 0, 0, 0, 0, 0, 0, 0, 0], firstId: 0 });
    const cases = [
      { typed: '2147483647', message: "The last team's ID would be above 2147483647, try again." },
      { typed: '2147483646', message: '' },
      { typed: 'abc', message: "That's not a number, is it? Try again." },
      { typed: '2E-3', message: "That's not a number, is it? Try again." },
      { typed: '-2147483648', message: '' },
      { typed: '16#1F#', message: '' },
    ];
    for (const c of cases) {
      await page.fill('#first-id', c.typed);
      await page.press('#first-id', 'Tab');
      const error = await errorOf(page, 'first-id');
      assert.equal(error.message, c.message, c.typed);
      assert.equal(error.invalid, c.message ? 'true' : null, c.typed);
    }
    // Fewer teams mend an overflow at once.
    await page.fill('#first-id', '2147483647');
    await page.press('#first-id', 'Tab');
    await page.fill('#count-0', '1');
    assert.equal(await page.textContent('#first-id-error'), '');
    await page.fill('#first-id', '16#1F#');
    const made = await generate(page);
    assert.equal(made.rows[0][0], '31');
    await close();
  });

  test('a UTF-16 names file is refused with the console\'s message', async () => {
    const { page, close } = await openPage(pageUrl);
    const text = 'N_T Alpha\r\nN_T Beta\r\n';
    const cases = [
      { name: 'le.txt', bytes: Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]) },
      { name: 'be.txt', bytes: Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(text, 'utf16le').swap16()]) },
    ];
    for (const c of cases) {
      const path = file(c.name, c.bytes);
      // The console asks again with its message; the page says the same beside the field.
      const asked = spawnSync(consoleProgram, [], { cwd: scratch, input: `GER\n${c.name}\n` });
      const consoleMessage = 'That file is UTF-16 text: save it as UTF-8 or ANSI, and try again: ';
      assert.ok(asked.stdout.toString().includes(consoleMessage), c.name);
      await pickNames(page, path);
      const error = await errorOf(page, 'names');
      assert.equal(error.message, 'That file is UTF-16 text: save it as UTF-8 or ANSI, and try again.', c.name);
      assert.equal(error.invalid, 'true', c.name);
      assert.equal(await page.isHidden('#counts'), true, c.name);
    }
    // A good file picked afterwards clears the refusal.
    await pickNames(page, sampleNames);
    assert.equal((await errorOf(page, 'names')).invalid, null);
    await close();
  });

  // The page counts and fetches names through the program's line reader,
  // which passes over the mark.
  test('a UTF-8 byte-order mark is skipped, as by the console program', async () => {
    const names = file('bom.txt', Buffer.from('\ufeffN_T Alpha\nN_T Beta\nL_T Gamma\n', 'utf8'));
    const answers = { tag: 'GER', names, counts: [2, 0, 1, 0, 0, 0, 0, 0, 0, 0], firstId: 1 };
    const { page, close } = await openPage(`${pageUrl}?seed=9`);
    await fill(page, answers);
    assert.equal(await page.textContent('#count-0-note'), '2 names in the file');
    const made = await generate(page);
    assert.deepEqual(made.rows.map((row) => row[1]), ['Alpha', 'Beta', 'Gamma']);
    assert.ok(made.bytes.equals(consoleTeamFile(answers, 9)));
    await close();
  });

  test('a names file dropped on the page is read like a picked one', async () => {
    const { page, close } = await openPage(pageUrl);
    const text = readFileSync(sampleNames, 'latin1');
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], 'names.txt', { type: 'text/plain' }));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, text);
    await page.waitForSelector('#counts:not([hidden])');
    assert.equal(await page.textContent('#count-0-note'), '5 names in the file');
    assert.equal(await page.textContent('#names-file'), 'Picked: names.txt');
    assert.match(await page.inputValue('#names'), /names\.txt$/);
    await close();
  });

  test('the keyboard reaches every field in the dialogue\'s order, and Enter generates', async () => {
    const { page, close } = await openPage(`${pageUrl}?seed=11`);
    await pickNames(page, sampleNames);
    await page.focus('#tag');
    const order = [];
    for (let i = 0; i < 15; ++i) {
      order.push(await page.evaluate(() => document.activeElement.id));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, ['tag', 'names', ...Array.from({ length: 10 }, (_, i) => `count-${i}`),
      'first-id', 'seed', 'generate']);
    await page.focus('#tag');
    await page.keyboard.type('ger');
    await page.focus('#count-2');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('1');
    await page.focus('#first-id');
    await page.keyboard.type('500');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#result:not([hidden])');
    // Enter in a field leaves the keyboard there; the live status says what was made.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'first-id');
    assert.equal(await page.textContent('#status'), '1 team made.');
    assert.equal(await page.getAttribute('#status', 'aria-live'), 'polite');
    assert.deepEqual((await page.$$eval('#preview tbody tr', (trs) => trs.length)), 1);
    await close();
  });

  test('an unusable seed in the address is said beside the seed field, and nothing is generated', async () => {
    for (const seed of ['abc', '18446744073709551616', '-1']) {
      const { page, close } = await openPage(`${pageUrl}?seed=${seed}`);
      assert.equal(await page.inputValue('#seed'), seed);
      assert.equal(await page.textContent('#seed-error'),
        'The seed must be a whole number from 0 to 18446744073709551615, or left empty for a new one.', seed);
      await fill(page, everyCategory);
      await page.click('#generate');
      assert.equal(await page.textContent('#status'), 'Some answers need mending: see the messages beside them.');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'seed');
      assert.equal(await page.isHidden('#result'), true, seed);
      await close();
    }
  });
});

// A names file of `perCategory` names of each of the ten codes, the codes in
// turn, after `padding` bytes of comment lines.
function namesFile(path, perCategory, padding = 0) {
  const codes = ['N_T', 'A_T', 'L_T', 'COM', 'IND', 'ROC', 'NUK', 'L_D', 'A_D', 'N_D'];
  const comments = Buffer.from(`# ${'-'.repeat(97)}\n`.repeat(10 * 1024));  // 1,000 KB
  const fd = openSync(path, 'w');
  try {
    for (let written = 0; written < padding; written += comments.length) writeSync(fd, comments);
    const lines = [];
    for (let i = 0; i < perCategory; ++i) {
      for (const code of codes) lines.push(`${code} ${code} team ${String(i).padStart(6, '0')}\n`);
    }
    writeSync(fd, lines.join(''));
  } finally {
    closeSync(fd);
  }
  return path;
}

describe('large runs', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-large-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  test('100,000 teams: the console program\'s file, and a preview of the first 200 with the count of the rest', async () => {
    const answers = { tag: 'FRA', names: namesFile(join(scratch, 'names.txt'), 10000), counts: Array(10).fill(10000),
      firstId: 1000 };
    const { page, close } = await openPage(`${pageUrl}?seed=2024`);
    await fill(page, answers);
    const made = await generate(page);
    const expected = consoleTeamFile(answers, 2024);
    assert.ok(made.bytes.equals(expected), 'the downloaded file differs from the console program\'s');
    assert.equal(made.rows.length, 200);
    assert.deepEqual(made.rows, previewOf(expected).slice(0, 200));
    assert.equal(await page.textContent('#more'),
      'The first 200 teams are shown; the download holds 99,800 more teams.');
    assert.equal(await page.textContent('#status'), '100,000 teams made.');
    await close();
  });

  test('Stop ends a run: nothing offered, the counts still good, and the next run is whole', async () => {
    const names = namesFile(join(scratch, 'stop.txt'), 100000);
    const answers = { tag: 'ITA', names, counts: Array(10).fill(100000), firstId: 1 };
    const { page, close } = await openPage(`${pageUrl}?seed=8`);
    await fill(page, answers);
    await page.click('#generate');
    await runUnderWay(page);
    assert.equal(await page.isVisible('#work-bar'), true);
    assert.match(await page.textContent('#work-words'), /^[0-9,]+ of 1,000,000 teams made$/);
    // The same words for a screen reader, which reads them out now and then.
    assert.equal(await page.getAttribute('#work-spoken', 'aria-live'), 'polite');
    assert.match(await page.textContent('#work-spoken'), /^[0-9,]+ of 1,000,000 teams made$/);
    await page.click('#stop');
    assert.equal(await page.textContent('#status'), 'Stopped: no teams were made.');
    assert.equal(await page.isHidden('#result'), true);
    assert.equal(await page.getAttribute('#download', 'href'), null);
    assert.equal(await page.isHidden('#work'), true);
    assert.equal(await page.textContent('#count-0-note'), '100,000 names in the file');
    // A smaller run from the same answers, in the fresh worker.
    const smaller = { ...answers, counts: [3, 0, 0, 0, 0, 0, 0, 0, 0, 2] };
    await page.fill('#count-0', '3');
    for (let i = 1; i < 9; ++i) await page.fill(`#count-${i}`, '0');
    await page.fill('#count-9', '2');
    const made = await generate(page);
    assert.ok(made.bytes.equals(consoleTeamFile(smaller, 8)));
    await close();
  });

  test('Generate waits for a file still being read, then makes the teams from it', async () => {
    const names = namesFile(join(scratch, 'slow.txt'), 10, 150 * 1024 * 1024);
    const answers = { tag: 'ESP', names, counts: [5, 0, 0, 0, 0, 0, 0, 0, 0, 5], firstId: 5 };
    const { page, close } = await openPage(`${pageUrl}?seed=77`);
    // The answers first, then a large file, and Generate at once.
    await fill(page, { ...answers, names: sampleNames });
    await page.evaluate(() => {
      window.said = [];
      new MutationObserver(() => window.said.push(document.getElementById('status').textContent))
        .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
    });
    await page.setInputFiles('#names', names);
    await page.click('#generate');
    const made = await collect(page);
    const said = await page.evaluate(() => window.said);
    assert.ok(said.includes('Waiting for the names file to be read; the teams are made as soon as it is.'),
      said.join(' | '));
    assert.equal(await page.textContent('#count-0-note'), '10 names in the file');
    assert.ok(made.bytes.equals(consoleTeamFile(answers, 77)));
    await close();
  });
});

describe('Stop while the file is read', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-reading-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  test('leaves no file, says so, and turns Generate off', async () => {
    const names = namesFile(join(scratch, 'slow.txt'), 10, 300 * 1024 * 1024);
    const { page, close } = await openPage(pageUrl);
    await page.setInputFiles('#names', names);
    assert.equal(await page.textContent('#work-label'), 'Reading the names file');
    await page.getByRole('button', { name: 'Stop' }).click();
    assert.equal(await page.textContent('#status'), 'Stopped reading the names file.');
    assert.equal(await page.textContent('#names-error'), 'Pick a names file.');
    assert.equal(await page.textContent('#names-file'), '');
    assert.equal(await page.inputValue('#names'), '');
    assert.equal(await page.isHidden('#counts'), true);
    assert.equal(await page.isDisabled('#generate'), true);
    // Nothing of the stopped reading turns up later.
    await page.waitForTimeout(1000);
    assert.equal(await page.isHidden('#counts'), true);
    await close();
  });
});

describe('never stale', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-stale-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  async function withdrawn(page) {
    return {
      hidden: await page.isHidden('#result'),
      href: await page.getAttribute('#download', 'href'),
      status: await page.textContent('#status'),
    };
  }

  test('a change of any answer withdraws the teams and their download at once, and says so', async () => {
    const other = join(scratch, 'other.txt');
    copyFileSync(sampleNames, other);
    const changes = [
      { answer: 'the tag', change: (page) => page.fill('#tag', 'FRA') },
      { answer: 'a count', change: (page) => page.fill('#count-4', '4') },
      { answer: 'the first ID', change: (page) => page.fill('#first-id', '101') },
      { answer: 'the seed', change: (page) => page.fill('#seed', '43') },
      { answer: 'the names file', change: (page) => pickNames(page, other) },
    ];
    const { page, close } = await openPage(`${pageUrl}?seed=42`);
    for (const c of changes) {
      await fill(page, everyCategory);
      await page.fill('#seed', '42');
      const made = await generate(page);
      assert.equal(made.rows.length, 19, c.answer);
      await c.change(page);
      assert.deepEqual(await withdrawn(page), { hidden: true, href: null,
        status: 'An answer changed, so the teams made before were withdrawn: press Generate to make teams for the answers as they are now.' },
      c.answer);
    }
    await close();
  });

  test('a change during a run stops it, and nothing is offered', async () => {
    const names = namesFile(join(scratch, 'long.txt'), 100000);
    const { page, close } = await openPage(`${pageUrl}?seed=1`);
    await fill(page, { tag: 'GER', names, counts: Array(10).fill(100000), firstId: 1 });
    await page.click('#generate');
    await runUnderWay(page);
    await page.fill('#tag', 'AUS');
    assert.deepEqual(await withdrawn(page), { hidden: true, href: null,
      status: 'An answer changed, so the run was stopped: press Generate to make teams for the answers as they are now.' });
    assert.equal(await page.isHidden('#work'), true);
    // Nothing of the stopped run turns up later.
    await page.waitForTimeout(1500);
    assert.equal(await page.isHidden('#result'), true);
    await close();
  });

  test('a cleared file selection clears the counts and turns Generate off', async () => {
    const { page, close } = await openPage(`${pageUrl}?seed=42`);
    await fill(page, everyCategory);
    await generate(page);
    await page.setInputFiles('#names', []);
    assert.equal((await withdrawn(page)).hidden, true);
    assert.equal(await page.isHidden('#counts'), true);
    assert.deepEqual(await page.$$eval('#count-fields .note', (ps) => ps.map((p) => p.textContent)), Array(10).fill(''));
    assert.equal(await page.isDisabled('#generate'), true);
    assert.equal(await page.textContent('#names-error'), 'Pick a names file.');
    await close();
  });

  test('a file that cannot be read any more says why beside the file field', async () => {
    const names = join(scratch, 'changing.txt');
    copyFileSync(sampleNames, names);
    const { page, close } = await openPage(`${pageUrl}?seed=42`);
    await fill(page, { ...everyCategory, names });
    // Saved again after it was picked: the browser refuses to read the old pick.
    writeFileSync(names, `${readFileSync(sampleNames, 'latin1')}N_T One more\n`);
    await page.click('#generate');
    await page.waitForSelector('#names-error:not(:empty)');
    // In the page's words, naming the file.
    assert.equal(await page.textContent('#names-error'), 'changing.txt changed after it was picked: pick it again');
    assert.equal(await page.textContent('#status'), 'The names file could not be read: see the message beside it.');
    assert.equal(await page.isHidden('#result'), true);
    // The refused file is let go, so that picking the same file again is a change.
    assert.equal(await page.evaluate(() => document.getElementById('names').files.length), 0);
    // Picked again, it is read as it is now.
    await pickNames(page, names);
    assert.equal(await page.textContent('#count-0-note'), '6 names in the file');
    assert.equal(await page.textContent('#names-error'), '');
    await close();
  });
});

describe('a names file changed after its pick', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-changed-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  test('is caught by its bytes, though its size and time are the same, and refused beside the file field', async () => {
    // Names of 4 MB, a name in the middle changed: a block read by the run.
    const names = namesFile(join(scratch, 'names.txt'), 20000);
    const { page, close } = await openPage(`${pageUrl}?seed=5`);
    await fill(page, { tag: 'GER', names, counts: [0, 0, 0, 0, 0, 20000, 0, 0, 0, 0], firstId: 1 });
    // Replaced by `cp -p` with a file of other bytes, the same size and time.
    const bytes = readFileSync(names);
    const at = bytes.indexOf('ROC ROC team ', bytes.length / 2) + 'ROC ROC team '.length;
    bytes.write('Zzzzzz', at, 'latin1');
    const other = join(scratch, 'other.txt');
    writeFileSync(other, bytes);
    for (const [command, ...args] of [['touch', '-r', names, other], ['cp', '-p', other, names]]) {
      assert.equal(spawnSync(command, args).status, 0, command);
    }
    const [was, is] = [statSync(other, { bigint: true }), statSync(names, { bigint: true })];
    assert.deepEqual([is.size, is.mtimeNs], [was.size, was.mtimeNs]);
    await page.click('#generate');
    await page.waitForSelector('#names-error:not(:empty)', { timeout: 60000 });
    assert.equal(await page.textContent('#names-error'), 'names.txt changed after it was picked: pick it again');
    assert.equal(await page.textContent('#status'), 'The names file could not be read: see the message beside it.');
    assert.equal(await page.isHidden('#result'), true);
    // Picked again, it is read as it is now, and its teams are the console's.
    await pickNames(page, names);
    const made = await generate(page);
    assert.ok(made.bytes.equals(consoleTeamFile({ tag: 'GER', names, counts: [0, 0, 0, 0, 0, 20000, 0, 0, 0, 0],
      firstId: 1 }, 5)));
    await close();
  });

  test('removed after its pick, it is said to be gone, by its name', async () => {
    const names = join(scratch, 'gone.txt');
    copyFileSync(sampleNames, names);
    const { page, close } = await openPage(`${pageUrl}?seed=5`);
    await fill(page, { ...everyCategory, names });
    rmSync(names);
    await page.click('#generate');
    await page.waitForSelector('#names-error:not(:empty)');
    assert.equal(await page.textContent('#names-error'), 'gone.txt is no longer where it was picked: pick it again');
    await close();
  });
});

describe('what users expect', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-users-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  test('each name in the preview is decoded on its own: UTF-8 where it is, else Windows-1252', async () => {
    const names = join(scratch, 'mixed.txt');
    writeFileSync(names, Buffer.concat([
      Buffer.from('N_T Müller Werft\n', 'utf8'),
      Buffer.from('N_T Société Navale\n', 'latin1'),   // as an ANSI editor saves it
      Buffer.from('N_T Brøken ', 'utf8'), Buffer.from([0xc3, 0x0a]),  // a name cut inside a UTF-8 character
      Buffer.from('N_T Zoë Yards\n', 'utf8'),
    ]));
    const answers = { tag: 'GER', names, counts: [4, 0, 0, 0, 0, 0, 0, 0, 0, 0], firstId: 1 };
    const { page, close } = await openPage(`${pageUrl}?seed=6`);
    await fill(page, answers);
    const made = await generate(page);
    assert.deepEqual(made.rows.map((row) => row[1]), ['Müller Werft', 'Société Navale', 'BrÃ¸ken Ã', 'Zoë Yards']);
    assert.ok(made.bytes.equals(consoleTeamFile(answers, 6)));
    await close();
  });

  test('the version, the seed field from the address, the help\'s sample file, a header in view, names that wrap', async () => {
    const { page, close } = await openPage(`${pageUrl}?seed=42`);
    const version = spawnSync(consoleProgram, ['--version']).stdout.toString().trim();
    assert.equal(await page.textContent('#version'), version);
    assert.equal(await page.inputValue('#seed'), '42');
    await page.click('.help summary');
    // Why the page takes no first ID from the folder, and where to get one.
    await page.click('#first-id-help summary');
    const firstIdHelp = await page.textContent('#first-id-help');
    assert.ok(firstIdHelp.includes('cannot look into a folder') && firstIdHelp.includes('--first-id next'), firstIdHelp);
    const [sample] = await Promise.all([page.waitForEvent('download'), page.click('#sample-link')]);
    assert.equal(sample.suggestedFilename(), 'names.txt');
    assert.ok(readFileSync(await sample.path()).equals(readFileSync(sampleNames)), 'the sample differs from examples/names.txt');
    // A name of 96 characters with no blank in it.
    const names = join(scratch, 'long.txt');
    writeFileSync(names, `N_T ${'W'.repeat(96)}\n${'N_T Short\n'.repeat(300)}`);
    await fill(page, { tag: 'GER', names, counts: [250, 0, 0, 0, 0, 0, 0, 0, 0, 0], firstId: 1 });
    await generate(page);
    const widths = await page.evaluate(() => ({
      frame: document.querySelector('.table-frame').clientWidth,
      table: document.getElementById('preview').scrollWidth,
    }));
    assert.ok(widths.table <= widths.frame, `the table is ${widths.table} px wide in a frame of ${widths.frame} px`);
    // Scrolled down the preview, the header stays at the frame's top.
    const offset = await page.evaluate(() => {
      const frame = document.querySelector('.table-frame');
      frame.scrollTop = frame.scrollHeight / 2;
      return document.querySelector('#preview th').getBoundingClientRect().top - frame.getBoundingClientRect().top;
    });
    assert.ok(Math.abs(offset) <= 2, `the header is ${offset} px from the frame's top`);
    await close();
  });

  test('with scripts off, the page says it needs them', async () => {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(pageUrl);
    assert.equal(await page.isVisible('noscript p'), true);
    assert.match(await page.textContent('noscript p'), /^This page needs JavaScript/);
    await context.close();
  });
});

// ---- The page as its users use it: files picked again, focus, remembered
// answers, the summary, looks and hosting ----

// The pixels of a PNG screenshot (8 bits a channel, RGB or RGBA, as Chromium
// writes them): pixel(x, y) gives [r, g, b].
function decodePng(png) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'a PNG of 8 bits a channel');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `a PNG of colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      // Paeth's: the nearest of a, b, c to a + b - c, in that order of preference.
      const paeth = () => {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      };
      const predictor = [() => 0, () => a, () => b, () => (a + b) >> 1, paeth][filter]();
      pixels[y * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  return { width, height, pixel: (x, y) => [...pixels.subarray(y * stride + x * channels, y * stride + x * channels + 3)] };
}

// The contrast ratio of two colours [r, g, b], as WCAG defines it.
function contrast(one, two) {
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(one), luminance(two)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// The team file's rows as the run's summary counts them: for each category
// of `counts` (in category order) its teams, lowest, highest and mean skill
// (one decimal, half up) and years; and the teams of each skill.
function summaryOf(teamFile, counts) {
  const rows = teamFile.toString('latin1').split('\r\n').slice(1, -1).map((line) => {
    const f = line.split(';');
    const n = f.length;
    return { skill: Number(f[n - 37]), start: Number(f[n - 36]), end: Number(f[n - 35]) };
  });
  const words = ['Navy (N_T)', 'Air (A_T)', 'Land (L_T)', 'Computer/cryptography/radar (COM)', 'Industry (IND)',
    'Rocketry (ROC)', 'Nuclear (NUK)', 'Land doctrine (L_D)', 'Air doctrine (A_D)', 'Navy doctrine (N_D)'];
  const table = [];
  let at = 0;
  counts.forEach((count, c) => {
    if (count <= 0) return;
    const mine = rows.slice(at, at + count);
    at += count;
    const skills = mine.map((row) => row.skill);
    const total = skills.reduce((sum, skill) => sum + skill, 0);
    const tenths = Math.floor((20 * total + count) / (2 * count));
    table.push([words[c], count.toLocaleString('en'), String(Math.min(...skills)), String(Math.max(...skills)),
      `${Math.floor(tenths / 10)}.${tenths % 10}`,
      `${Math.min(...mine.map((row) => row.start))}–${Math.max(...mine.map((row) => row.end))}`]);
  });
  assert.equal(at, rows.length, 'rows beyond the counts');
  // Every skill the skill table draws, 2 to 9, a skill no team has with 0 teams.
  const bySkill = new Map(Array.from({ length: 8 }, (_, k) => [k + 2, 0]));
  for (const row of rows) bySkill.set(row.skill, bySkill.get(row.skill) + 1);
  const skills = [...bySkill]
    .map(([skill, n]) => `skill ${skill}, ${n.toLocaleString('en')} team${n === 1 ? '' : 's'}`);
  const bars = [...bySkill.values()].filter((n) => n > 0).length;
  return { table, chart: `Teams by skill: ${skills.join('; ')}.`, bars, skillsWithout: 8 - bars };
}

async function summaryShown(page) {
  return {
    table: await page.$$eval('#summary-table tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent))),
    chart: await page.getAttribute('#skill-chart svg', 'aria-label'),
    bars: await page.$$eval('#skill-chart svg rect', (rects) => rects.length),
    skillLabels: await page.$$eval('#skill-chart svg text', (texts) => texts.filter((_, k) => k % 2 === 1)
      .map((text) => text.textContent)),
    zeros: await page.$$eval('#skill-chart svg text', (texts) => texts.filter((text, k) => k % 2 === 0
      && text.textContent === '0').length),
  };
}

describe('what users do', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-use-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  test('a file picked again through the chooser, changed on disk, withdraws the teams and is read afresh', async () => {
    const names = join(scratch, 'mod2.txt');
    writeFileSync(names, 'N_T Harwick Naval Yards\nN_T Ostmere Docks\nN_T Calder Slipways\n');
    const answers = { tag: 'GER', names, counts: [2, 0, 0, 0, 0, 0, 0, 0, 0, 0], firstId: 1 };
    const { page, close } = await openPage(`${pageUrl}?seed=3`);
    const choose = async () => {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#names')]);
      await chooser.setFiles(names);
      await page.waitForSelector('#counts:not([hidden]), #names-error:not(:empty)');
    };
    await page.fill('#tag', answers.tag);
    await choose();
    // The field names the file in use, as the note does; it lets go of it only as its chooser opens, so that
    // the chooser reports the same file picked again, and takes it back when the chooser is closed unused.
    assert.match(await page.inputValue('#names'), /mod2\.txt$/);
    assert.equal(await page.textContent('#names-file'), 'Picked: mod2.txt');
    await page.$eval('#names', (field) => field.dispatchEvent(new Event('click')));
    assert.equal(await page.inputValue('#names'), '');
    await page.$eval('#names', (field) => field.dispatchEvent(new Event('cancel')));
    assert.match(await page.inputValue('#names'), /mod2\.txt$/);
    assert.equal(await page.textContent('#count-0-note'), '3 names in the file');
    await page.fill('#count-0', '2');
    await page.fill('#first-id', '1');
    const first = await generate(page);
    assert.equal(await page.textContent('#status'), '2 teams made.');
    assert.deepEqual(first.rows.map((row) => row[1]), ['Harwick Naval Yards', 'Ostmere Docks']);
    writeFileSync(names, 'N_T Harwick Naval Works\nN_T Ostmere Docks\nN_T Calder Slipways\n');
    await choose();
    assert.equal(await page.isHidden('#result'), true);
    assert.equal(await page.getAttribute('#download', 'href'), null);
    assert.equal(await page.textContent('#status'),
      'An answer changed, so the teams made before were withdrawn: press Generate to make teams for the answers as they are now.');
    const second = await generate(page);
    assert.deepEqual(second.rows.map((row) => row[1]), ['Harwick Naval Works', 'Ostmere Docks']);
    assert.ok(second.bytes.equals(consoleTeamFile(answers, 3)));
    await close();
  });

  test('an edit while Generate waits for the file stops that generation, and the keyboard stays in the field', async () => {
    const names = namesFile(join(scratch, 'big.txt'), 10, 300 * 1024 * 1024);
    // The counts from the address, since they show only once the file is read.
    const { page, close } = await openPage(`${pageUrl}?teams=N_T%3D2`);
    await page.fill('#tag', 'GER');
    await page.fill('#first-id', '1');
    await page.setInputFiles('#names', names);
    await page.focus('#generate');
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#status'), 'Waiting for the names file to be read; the teams are made as soon as it is.');
    // Generate by keyboard puts the keyboard on Stop.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'stop');
    await page.focus('#seed');
    await page.keyboard.type('123456', { delay: 50 });
    assert.equal(await page.textContent('#status'),
      'An answer changed, so the run was stopped: press Generate to make teams for the answers as they are now.');
    await page.waitForSelector('#counts:not([hidden])', { timeout: 60000 });
    await page.waitForTimeout(500);
    assert.equal(await page.isHidden('#result'), true);
    assert.equal(await page.inputValue('#seed'), '123456');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'seed');
    await close();
  });

  test('focus: Generate before a file says why; Generate puts it on Stop, Stop back on Generate, a finished run on the teams', async () => {
    const names = namesFile(join(scratch, 'focus.txt'), 100000);
    const { page, close } = await openPage(`${pageUrl}?seed=4`);
    assert.equal(await page.getAttribute('#generate', 'aria-disabled'), 'true');
    assert.equal(await page.getAttribute('#generate', 'disabled'), null);
    assert.equal(await page.isVisible('#counts-note'), true);
    assert.match(await page.textContent('#counts-note'), /the counts appear here once a names file is picked/);
    await page.fill('#tag', 'GER');
    await page.fill('#first-id', '1');
    // Enter in a field reaches Generate, which says why it cannot run.
    await page.press('#first-id', 'Enter');
    assert.equal(await page.textContent('#status'), 'Pick a names file first.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'names');
    await pickNames(page, names);
    assert.equal(await page.getAttribute('#generate', 'aria-disabled'), 'false');
    assert.equal(await page.textContent('#status'), '', 'the status follows the answers');
    for (let i = 0; i < 10; ++i) await page.fill(`#count-${i}`, '100000');
    await page.focus('#generate');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => / teams made$/.test(document.getElementById('work-words').textContent));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'stop');
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#status'), 'Stopped: no teams were made.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'generate');
    for (let i = 1; i < 10; ++i) await page.fill(`#count-${i}`, '0');
    await page.fill('#count-0', '20');
    await page.focus('#generate');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#result:not([hidden])');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'result-heading');
    assert.equal(await page.textContent('#status'), '20 teams made.');
    // A refused answer takes the keyboard from Generate to the field to mend.
    await page.fill('#first-id', 'x');
    await page.focus('#generate');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'first-id');
    await close();
  });

  test('the status follows the answers: mended fields end the call to mend them, a good pick the read failure', async () => {
    const names = join(scratch, 'status.txt');
    copyFileSync(sampleNames, names);
    const { page, close } = await openPage(pageUrl);
    await pickNames(page, names);
    await page.fill('#tag', 'a/b');
    await page.fill('#first-id', 'abc');
    await page.press('#first-id', 'Tab');
    await page.click('#generate');
    const mend = 'Some answers need mending: see the messages beside them.';
    assert.equal(await page.textContent('#status'), mend);
    await page.fill('#tag', 'GER');
    assert.equal(await page.textContent('#tag-error'), '');
    assert.equal(await page.textContent('#status'), mend, 'the first ID still needs mending');
    await page.fill('#first-id', '7');
    assert.equal(await page.textContent('#status'), '');
    // A read that fails, then a good pick.
    await page.fill('#count-0', '1');
    writeFileSync(names, `${readFileSync(sampleNames, 'latin1')}N_T One more\n`);
    await page.click('#generate');
    await page.waitForSelector('#names-error:not(:empty)');
    assert.equal(await page.textContent('#status'), 'The names file could not be read: see the message beside it.');
    await pickNames(page, names);
    assert.equal(await page.textContent('#status'), '');
    assert.equal(await page.textContent('#names-error'), '');
    await close();
  });

  test('counts that ask for no teams are refused beside the counts, and nothing is offered', async () => {
    const { page, close } = await openPage(pageUrl);
    await fill(page, { ...everyCategory, counts: [0, 0, -2, 0, 0, 0, 0, 0, 0, 0] });
    await page.click('#generate');
    assert.equal(await page.textContent('#counts-error'), 'No teams asked for: no count is above 0.');
    assert.equal(await page.isHidden('#result'), true);
    assert.equal(await page.getAttribute('#download', 'href'), null);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'count-0');
    assert.ok((await page.getAttribute('#count-0', 'aria-describedby')).split(' ').includes('counts-error'));
    await page.fill('#count-5', '1');
    assert.equal(await page.textContent('#counts-error'), '');
    assert.equal(await page.textContent('#status'), '');
    const made = await generate(page);
    assert.equal(made.rows.length, 1);
    await close();
  });

  test('the names file kept is the last one picked, even once the field is cleared', async () => {
    const { page, close } = await openPage(pageUrl);
    await pickNames(page, sampleNames);
    await page.setInputFiles('#names', []);
    await page.fill('#tag', 'GER');
    await page.reload();
    await page.waitForSelector('#version:not(:empty)');
    assert.equal(await page.textContent('#names-file'), 'last used: names.txt: pick it again');
    await close();
  });

  test('the answers are kept for the next visit, given by a link in the command line\'s forms, and forgotten', async () => {
    const { page, requests, close } = await openPage(pageUrl);
    await fill(page, { tag: 'ger', names: sampleNames, counts: [5, 0, 3, 0, 0, 0, 0, 0, 0, 0], firstId: 100 });
    await page.fill('#seed', '');
    await page.reload();
    await page.waitForSelector('#version:not(:empty)');
    assert.deepEqual(await page.evaluate(() => ({
      tag: document.getElementById('tag').value,
      counts: [...document.querySelectorAll('#count-fields input')].map((input) => input.value),
      firstId: document.getElementById('first-id').value,
      seed: document.getElementById('seed').value,
    })), { tag: 'ger', counts: ['5', '0', '3', '0', '0', '0', '0', '0', '0', '0'], firstId: '100', seed: '' });
    assert.equal(await page.textContent('#names-file'), 'last used: names.txt: pick it again');
    const link = await page.getAttribute('#answers-link', 'href');
    assert.equal(link, '?tag=GER&teams=N_T%3D5%2CL_T%3D3&first-id=100');
    // The seed as typed, and the link from it.
    await page.fill('#seed', '7');
    assert.equal(await page.getAttribute('#answers-link', 'href'), '?tag=GER&teams=N_T%3D5%2CL_T%3D3&first-id=100&seed=7');
    await page.click('#forget');
    // The fields are emptied at once, not only on the next visit.
    assert.deepEqual(await page.evaluate(() => ({
      tag: document.getElementById('tag').value,
      counts: [...document.querySelectorAll('#count-fields input')].map((input) => input.value),
      firstId: document.getElementById('first-id').value,
      seed: document.getElementById('seed').value,
    })), { tag: '', counts: Array(10).fill('0'), firstId: '', seed: '' });
    assert.equal(await page.textContent('#status'), 'The answers kept in this browser are forgotten.');
    await page.reload();
    await page.waitForSelector('#version:not(:empty)');
    assert.deepEqual([await page.inputValue('#tag'), await page.inputValue('#first-id'), await page.inputValue('#seed'),
      await page.textContent('#names-file')], ['', '', '', '']);
    assertOnlyLocal(requests, 'file://');
    await close();

    // The link's answers fill the fields and make the command line's teams.
    const linked = await openPage(`${pageUrl}?tag=GER&teams=N_T%3D5%2CL_T%3D3&first-id=100&seed=7`);
    await pickNames(linked.page, sampleNames);
    assert.deepEqual(await linked.page.$$eval('#count-fields input', (inputs) => inputs.map((input) => input.value)),
      ['5', '0', '3', '0', '0', '0', '0', '0', '0', '0']);
    const made = await generate(linked.page);
    // The same answers as options make the same file.
    copyFileSync(sampleNames, join(scratch, 'names.txt'));
    const options = (...given) => spawnSync(consoleProgram, ['--tag', 'GER', '--names', 'names.txt', '--quiet', ...given],
      { cwd: scratch, input: '' });
    const run = options('--teams', 'N_T=5,L_T=3', '--first-id', '100', '--seed', '7');
    assert.equal(run.status, 0, run.stderr.toString());
    assert.ok(made.bytes.equals(readFileSync(join(scratch, 'teams_GER.csv'))));
    await linked.close();

    // Bad values, each refused beside its field with the command line's reason.
    const cases = [
      { given: 'tag=GERMANY', field: 'tag', message: 'Invalid tag, try again.' },
      { given: 'first-id=7x', field: 'first-id', message: "That's not a number, is it? Try again." },
      { given: 'seed=-1', field: 'seed',
        message: 'The seed must be a whole number from 0 to 18446744073709551615, or left empty for a new one.' },
      // What the command line calls "not CODE=N, CODE being one of ...", said in words.
      { given: 'teams=N_T%3D5%2CXYZ%3D1', field: 'counts', option: ['--teams', 'N_T=5,XYZ=1'], item: 'XYZ=1',
        reason: 'This is not a category\'s code, "=" and a number, as in N_T=5; the codes are N_T, A_T, L_T, COM, '
          + 'IND, ROC, NUK, L_D, A_D and N_D.' },
      { given: 'teams=N_T%3D5%2Cn_t%3D1', field: 'counts', option: ['--teams', 'N_T=5,n_t=1'], item: 'n_t=1' },
      { given: 'teams=N_T%3D16%234%23', field: 'counts', option: ['--teams', 'N_T=16#4#'], message: '' },
      { given: 'teams=N_T%3D%2B', field: 'counts', option: ['--teams', 'N_T=+'], item: 'N_T=+' },
      { given: 'teams=N_T%3D99999999999', field: 'counts', option: ['--teams', 'N_T=99999999999'],
        item: 'N_T=99999999999' },
      { given: 'teams=', field: 'counts', option: ['--teams', ''], item: '' },
      { given: 'first-id=99999999999', field: 'first-id', message: 'Too large: at most 2147483647.' },
      { given: 'tag=G%20E', field: 'tag', message: 'A tag holds no blanks.' },
    ];
    for (const c of cases) {
      let expected = c.message;
      if (c.option) {
        const asked = options('--first-id', '1', ...c.option);
        // The command line's reason, as a sentence.
        const reason = /--teams: "[^"]*": (.*)\n/.exec(asked.stderr.toString())?.[1].replace(/[^.?!]$/, '$&.');
        const refused = c.item !== undefined;
        expected = refused ? `In the link, teams "${c.item}": ${c.reason ?? reason}` : '';
        assert.equal(asked.status, refused ? 2 : 0, `${c.given}: ${asked.stderr}`);
      }
      const opened = await openPage(`${pageUrl}?${c.given}`);
      assert.equal(await opened.page.textContent(`#${c.field}-error`), expected, c.given);
      assert.match(expected, /^$|^[A-Z].*[.?!]$/, `${c.given}: a sentence`);
      await opened.close();
    }
  });

  test('the link carries the first ID as the page took it, so that it opens again to the same answers', async () => {
    const { page, close } = await openPage(pageUrl);
    const typedForms = [' 1000', '1000 ', '+1000', '01000', ' +01000 '];
    const links = [];
    for (const typed of typedForms) {
      await page.fill('#first-id', typed);
      await page.locator('#first-id').blur();
      assert.equal(await page.textContent('#first-id-error'), '', `"${typed}" is a first ID the page takes`);
      links.push(await page.getAttribute('#answers-link', 'href'));
    }
    await close();
    for (const [k, link] of links.entries()) {
      assert.equal(new URLSearchParams(link.replace(/^\?/, '')).get('first-id'), '1000', `the link from "${typedForms[k]}"`);
      const opened = await openPage(`${pageUrl}${link}`);
      assert.deepEqual([await opened.page.inputValue('#first-id'), await opened.page.textContent('#first-id-error')],
        ['1000', ''], `the page opened by the link from "${typedForms[k]}"`);
      await opened.close();
    }
  });

  test('the summary beside the preview gives the download\'s numbers, for several kinds and seeds', async () => {
    const names = namesFile(join(scratch, 'summary.txt'), 400);
    const runs = [
      { counts: [2, 1, 3, 0, 5, 1, 2, 4, 0, 1], seed: 1 },
      { counts: [400, 0, 0, 0, 0, 0, 0, 0, 0, 250], seed: 2 },
      { counts: [0, 37, 0, 120, 0, 0, 9, 0, 400, 0], seed: 18446744073709551615n },
    ];
    const { page, close } = await openPage(pageUrl);
    await pickNames(page, names);
    await page.fill('#tag', 'GER');
    await page.fill('#first-id', '1');
    for (const r of runs) {
      for (let i = 0; i < 10; ++i) await page.fill(`#count-${i}`, String(r.counts[i]));
      await page.fill('#seed', String(r.seed));
      const made = await generate(page);
      const expected = summaryOf(made.bytes, r.counts);
      const shown = await summaryShown(page);
      assert.deepEqual(shown.table, expected.table, `seed ${r.seed}`);
      assert.equal(shown.chart, expected.chart, `seed ${r.seed}`);
      assert.equal(shown.bars, expected.bars, `seed ${r.seed}`);
      // Each skill is labelled below the axis, a skill without teams with its 0 above it.
      assert.deepEqual(shown.skillLabels, ['2', '3', '4', '5', '6', '7', '8', '9'], `seed ${r.seed}`);
      assert.equal(shown.zeros, expected.skillsWithout, `seed ${r.seed}`);
      assert.ok(made.bytes.equals(consoleTeamFile({ tag: 'GER', names, counts: r.counts, firstId: 1 }, r.seed)));
    }
    await close();
  });
});

describe('looks and touch', () => {
  // The colour behind an element: the first background that is not transparent, up its parents.
  const colours = (page, selectors) => page.evaluate((list) => {
    const rgb = (text) => text.match(/[0-9.]+/g).slice(0, 3).map(Number);
    const behind = (element) => {
      for (let e = element; e; e = e.parentElement) {
        const style = getComputedStyle(e);
        if (!/rgba\(0, 0, 0, 0\)|transparent/.test(style.backgroundColor)) return rgb(style.backgroundColor);
      }
      return [255, 255, 255];
    };
    return list.map((selector) => {
      const element = document.querySelector(selector);
      return { selector, text: rgb(getComputedStyle(element).color), back: behind(element) };
    });
  }, selectors);

  test('the dark theme: dark behind, every text at 4.5:1 or more, as the screenshot shows it', async () => {
    const { page, close } = await openPage(`${pageUrl}?seed=42`);
    await page.emulateMedia({ colorScheme: 'dark' });
    await fill(page, everyCategory);
    await generate(page);
    await page.fill('#tag', 'a/b');
    await page.press('#tag', 'Tab');
    await page.fill('#tag', 'GER');
    await page.fill('#first-id', 'abc');
    await page.press('#first-id', 'Tab');
    const found = await colours(page, ['h1', '.intro', '.note', '#first-id-error', '#first-id', 'label', '#generate',
      '#answers-link', '#forget', '.version', '.help summary']);
    for (const c of found) {
      assert.ok(contrast(c.text, c.back) >= 4.5, `${c.selector}: ${c.text} on ${c.back}, ${contrast(c.text, c.back).toFixed(2)}:1`);
    }
    const shot = decodePng(await page.screenshot({ path: join(webDir, 'screenshot-dark.png') }));
    const box = await page.evaluate(() => {
      const r = document.querySelector('main').getBoundingClientRect();
      return { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width) };
    });
    const sheet = shot.pixel(box.x + 4, 4);
    const [main] = await colours(page, ['main']);
    assert.deepEqual(sheet, main.back, 'the screenshot\'s sheet is the style\'s');
    assert.ok(contrast(sheet, [0, 0, 0]) < 2, `the sheet ${sheet} is not dark`);
    // The light theme, for comparison: the same spot is light.
    await page.emulateMedia({ colorScheme: 'light' });
    const light = decodePng(await page.screenshot()).pixel(box.x + 4, 4);
    assert.ok(contrast(light, [255, 255, 255]) < 1.1, `the light sheet is ${light}`);
    await close();
  });

  test('forced colours: Generate and Stop keep a visible edge', async () => {
    const names = namesFile(join(tmpdir(), `teamgen-forced-${process.pid}.txt`), 100000);
    try {
      const { page, close } = await openPage(`${pageUrl}?seed=1`);
      await page.emulateMedia({ forcedColors: 'active' });
      await fill(page, { tag: 'GER', names, counts: Array(10).fill(100000), firstId: 1 });
      await page.click('#generate');
      await page.waitForFunction(() => / teams made$/.test(document.getElementById('work-words').textContent));
      await page.mouse.move(0, 0);
      const shot = decodePng(await page.screenshot({ path: join(webDir, 'screenshot-forced-colours.png') }));
      for (const id of ['generate', 'stop']) {
        const r = await page.evaluate((which) => {
          const b = document.getElementById(which).getBoundingClientRect();
          return { x: Math.round(b.x), y: Math.round(b.y), w: Math.round(b.width), h: Math.round(b.height) };
        }, id);
        const middle = r.y + Math.floor(r.h / 2);
        const edge = shot.pixel(r.x + 1, middle);
        const outside = shot.pixel(r.x - 4, middle);
        const inside = shot.pixel(r.x + 6, middle);
        assert.ok(contrast(edge, outside) >= 3, `${id}: its edge ${edge} against ${outside} outside`);
        assert.ok(contrast(edge, inside) >= 3, `${id}: its edge ${edge} against ${inside} inside`);
      }
      await page.click('#stop');
      await close();
    } finally {
      rmSync(names, { force: true });
    }
  });

  test('touch targets at 375×667 are 44 px each way, and no box scrolls shorter than a row at 200 % zoom', async () => {
    const context = await browser.newContext({ viewport: { width: 375, height: 667 }, isMobile: true, hasTouch: true,
      deviceScaleFactor: 2, acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    await page.goto(`${pageUrl}?seed=42`);
    await page.waitForSelector('#version:not(:empty)');
    await page.click('.help summary');
    await fill(page, everyCategory);
    await page.click('#generate');
    await page.waitForSelector('#result:not([hidden])');
    const small = await page.evaluate(() => [...document.querySelectorAll('a[href], button, input, summary, [tabindex="0"]')]
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => ({ what: e.id || e.textContent.trim().slice(0, 30), ...e.getBoundingClientRect().toJSON() }))
      .filter((r) => r.width < 44 || r.height < 44));
    assert.deepEqual(small, []);
    await page.screenshot({ path: join(webDir, 'screenshot-375.png'), fullPage: true });
    await context.close();
    assert.deepEqual(errors, []);

    // 200 % zoom on 1280×720 is a window of 640×360 CSS pixels.
    const zoomed = await openPage(`${pageUrl}?seed=42`, { width: 640, height: 360 });
    await fill(zoomed.page, { ...everyCategory, counts: [5, 5, 5, 5, 5, 5, 5, 5, 5, 5] });
    await generate(zoomed.page);
    const boxes = await zoomed.page.evaluate(() => [...document.querySelectorAll('*')]
      .filter((e) => /auto|scroll/.test(getComputedStyle(e).overflowY) && e.scrollHeight > e.clientHeight)
      .map((e) => ({ what: e.className || e.tagName, height: e.clientHeight,
        row: Math.max(0, ...[...e.querySelectorAll('tr')].map((tr) => tr.getBoundingClientRect().height)) }))
      .filter((box) => box.height < box.row));
    assert.deepEqual(boxes, []);
    // Pointers that are not coarse: 24 px each way at least.
    const tiny = await zoomed.page.evaluate(() => [...document.querySelectorAll('a[href], button, input, summary')]
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => ({ what: e.id || e.textContent.trim().slice(0, 30), ...e.getBoundingClientRect().toJSON() }))
      .filter((r) => r.width < 24 || r.height < 24));
    assert.deepEqual(tiny, []);
    await zoomed.close();
  });

  test('the fields\' hints: capitals for the tag, the tag and first ID required', async () => {
    const { page, close } = await openPage(pageUrl);
    assert.equal(await page.getAttribute('#tag', 'autocapitalize'), 'characters');
    assert.equal(await page.getAttribute('#tag', 'required'), '');
    assert.equal(await page.getAttribute('#first-id', 'required'), '');
    await close();
  });
});

describe('quick on a phone', () => {
  test('the page paints and its fields take input before its script is read, and what was typed stands', async () => {
    const { server, origin, scriptLetGo } = await staticServer(documentedPolicy(), { holdScript: true });
    try {
      const context = await browser.newContext({ viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      await page.goto(`${origin}index.html`, { waitUntil: 'commit' });
      await page.waitForSelector('#tag');
      await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length === 1);
      // Painted, with the script still held back.
      assert.equal(await page.textContent('#status'), 'Loading…');
      // Answers kept on an earlier visit, which what is typed now stands over.
      await page.evaluate(() => localStorage.setItem('teamgen answer: tag', 'GER'));
      await page.fill('#tag', 'ENG');
      await page.fill('#first-id', '42');
      scriptLetGo();
      await page.waitForSelector('#version:not(:empty)');
      assert.deepEqual([await page.inputValue('#tag'), await page.inputValue('#first-id')], ['ENG', '42']);
      // Kept, as typed after the start.
      await page.reload();
      await page.waitForSelector('#version:not(:empty)');
      assert.deepEqual([await page.inputValue('#tag'), await page.inputValue('#first-id')], ['ENG', '42']);
      assert.deepEqual(errors, []);
      await context.close();
    } finally {
      server.close();
    }
  });
});

describe('hosting', () => {
  test('under a site\'s policy that refuses the WebAssembly compile, the page says so and gives the policy it needs', async () => {
    const strict = "default-src 'none'; script-src 'self'; style-src 'unsafe-inline'; connect-src data:; worker-src blob:";
    const { server, origin } = await staticServer(strict);
    try {
      const context = await browser.newContext();
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      await page.goto(`${origin}index.html`);
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The page could not start'));
      assert.equal(await page.textContent('#status'), 'The page could not start: the site that serves it forbids what '
        + 'it needs to run (its content security policy refused the compile of its WebAssembly). The site must allow this policy for the '
        + `page: ${documentedPolicy()}`);
      // No error but the browser's own report of the refusal, if it makes one.
      assert.ok(errors.every((e) => /Content Security Policy|CompileError|wasm|Aborted/.test(e)), errors.join('; '));
      assert.equal(await page.isVisible('#status'), true);
      await context.close();
    } finally {
      server.close();
    }
  });
});

describe('the results, the link and the keys', () => {
  let scratch;
  before(() => {
    scratch = mkdtempSync(join(tmpdir(), 'teamgen-web-results-'));
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  test('the summary stays in its column at every width, its chart\'s lines show in both themes, each has a name', async () => {
    const names = namesFile(join(scratch, 'wide.txt'), 20);
    for (const width of [1280, 1000, 769, 375]) {
      const { page, close } = await openPage(`${pageUrl}?seed=3`, { width, height: 900 });
      // The longest kind's name, and numbers of many digits.
      await fill(page, { tag: 'GER', names, counts: [0, 0, 0, 8, 0, 0, 0, 0, 0, 0], firstId: 1000000000 });
      await generate(page);
      const overflow = await page.evaluate(() => {
        const main = document.querySelector('main');
        const right = main.getBoundingClientRect().right - parseFloat(getComputedStyle(main).paddingRight);
        // (Headings kept only for screen readers, on a narrow window, are not shown.)
        const shown = (e) => !e.closest('thead') || getComputedStyle(e.closest('thead')).position !== 'absolute';
        return [...document.querySelectorAll('#summary-table, #summary-table th, #summary-table td, #skill-chart')]
          .filter(shown).map((e) => ({ what: e.textContent.slice(0, 20), past: e.getBoundingClientRect().right - right }))
          .filter((e) => e.past > 0.5);
      });
      assert.deepEqual(overflow, [], `at ${width} px`);
      for (const colorScheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme });
        const [axis, bar, back] = await page.evaluate(() => {
          const rgb = (text) => text.match(/[0-9.]+/g).slice(0, 3).map(Number);
          return [rgb(getComputedStyle(document.querySelector('#skill-chart .axis')).stroke),
            rgb(getComputedStyle(document.querySelector('#skill-chart .bar')).fill),
            rgb(getComputedStyle(document.querySelector('main')).backgroundColor)];
        });
        assert.ok(contrast(axis, back) >= 3, `${colorScheme} axis ${axis} on ${back}: ${contrast(axis, back).toFixed(2)}:1`);
        assert.ok(contrast(bar, back) >= 3, `${colorScheme} bar ${bar} on ${back}: ${contrast(bar, back).toFixed(2)}:1`);
      }
      assert.equal(await page.getByRole('figure', { name: 'How many teams have each skill' }).count(), 1);
      assert.equal(await page.getByRole('table', { name: 'The first teams of the download' }).count(), 1);
      assert.match(await page.getAttribute('meta[name="description"]', 'content'), /research teams .* names file/);
      await close();
    }
  });

  test('Escape stops a run and closes the help', async () => {
    const names = namesFile(join(scratch, 'escape.txt'), 100000);
    const { page, close } = await openPage(`${pageUrl}?seed=1`);
    await fill(page, { tag: 'GER', names, counts: Array(10).fill(100000), firstId: 1 });
    await page.click('.help summary');
    assert.equal(await page.getAttribute('.help', 'open'), '');
    await page.click('#generate');
    await runUnderWay(page);
    await page.keyboard.press('Escape');
    assert.equal(await page.textContent('#status'), 'Stopped: no teams were made.');
    assert.equal(await page.getAttribute('.help', 'open'), null);
    assert.equal(await page.isVisible('#work'), false);
    assert.equal(await page.isVisible('#result'), false);
    // The file stays in use: the next run is whole.
    await page.fill('#count-0', '3');
    for (let i = 1; i < 10; ++i) await page.fill(`#count-${i}`, '0');
    const made = await generate(page);
    assert.ok(made.bytes.equals(consoleTeamFile({ tag: 'GER', names, counts: [3, 0, 0, 0, 0, 0, 0, 0, 0, 0], firstId: 1 }, 1)));
    // The help closed by Escape with the keyboard in it gives the keyboard to its summary.
    await page.focus('.help summary');
    await page.keyboard.press('Enter');
    await page.focus('#sample-link');
    await page.keyboard.press('Escape');
    assert.equal(await page.getAttribute('.help', 'open'), null);
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'SUMMARY');
    // With nothing under way, Escape leaves the teams and the file alone.
    assert.equal(await page.isVisible('#result'), true);
    // Every part of the help closes, the first ID's as well as the names file's.
    await page.click('#first-id-help summary');
    await page.click('.help summary');
    await page.keyboard.press('Escape');
    assert.equal(await page.$$eval('details.help', (helps) => helps.filter((help) => help.open).length), 0);
    assert.equal(await page.isVisible('#result'), true);
    await close();
  });

  test('the first press of Generate acts, though a field loses the keyboard to it with a refused answer', async () => {
    const { page, close } = await openPage(pageUrl);
    await fill(page, { tag: 'GER', names: sampleNames, counts: [5, 0, 3, 0, 0, 0, 0, 0, 0, 0], firstId: 100 });
    for (const [field, typed] of [['#first-id', '7x'], ['#tag', 'a/b']]) {
      await page.fill(field, typed);
      // One press of the mouse, where Generate is as the field holds the keyboard.
      await page.locator('#generate').scrollIntoViewIfNeeded();
      const box = await page.locator('#generate').boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      assert.equal(await page.textContent('#status'), 'Some answers need mending: see the messages beside them.', field);
      // The keyboard goes to the field to mend.
      assert.equal(await page.evaluate(() => `#${document.activeElement.id}`), field);
      await page.fill(field, field === '#tag' ? 'GER' : '100');
    }
    const box = await page.locator('#generate').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await collect(page);
    await close();
  });

  test('the first press of "Link to these answers" or Forget acts, though a field loses the keyboard to it with a refused answer', async () => {
    const { page, close } = await openPage(pageUrl);
    await page.fill('#tag', 'GER');
    await page.fill('#first-id', '7x');
    const link = await page.locator('#answers-link').boundingBox();
    await page.mouse.click(link.x + link.width / 2, link.y + link.height / 2);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The link'));
    assert.equal(await page.evaluate(() => location.search), await page.getAttribute('#answers-link', 'href'));
    // The field's message follows the press.
    assert.equal(await page.textContent('#first-id-error'), 'One number only: this holds 7 and more after it.');
    // Forget empties the field pressed away from: no message is shown for its old answer.
    await page.fill('#first-id', '7x');
    const forget = await page.locator('#forget').boundingBox();
    await page.mouse.click(forget.x + forget.width / 2, forget.y + forget.height / 2);
    assert.equal(await page.textContent('#status'), 'The answers kept in this browser are forgotten.');
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    assert.equal(await page.textContent('#first-id-error'), '');
    await close();
  });

  test('"Link to these answers" keeps the page: the teams stay, the address and the clipboard get the link', async () => {
    const { page, close } = await openPage(pageUrl);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await fill(page, { tag: 'GER', names: sampleNames, counts: [5, 0, 3, 0, 0, 0, 0, 0, 0, 0], firstId: 100 });
    await page.fill('#seed', '7');
    const before = await generate(page);
    const link = await page.getAttribute('#answers-link', 'href');
    await page.click('#answers-link');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The link'));
    assert.equal(await page.textContent('#status'), 'The link to these answers is copied, and in the address bar.');
    assert.equal(await page.evaluate(() => location.search), link);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${pageUrl}${link}`);
    const after = await collect(page);
    assert.ok(after.bytes.equals(before.bytes));
    assert.equal(after.seed, '7');
    assert.equal(await page.inputValue('#tag'), 'GER');
    await close();
  });
});

describe('links and tabs', () => {
  const fields = (page) => page.evaluate(() => ({
    tag: document.getElementById('tag').value,
    counts: [...document.querySelectorAll('#count-fields input')].map((input) => input.value),
    firstId: document.getElementById('first-id').value,
    seed: document.getElementById('seed').value,
  }));

  test('a link sets every answer from what it carries, says so, and leaves the kept answers alone until an edit', async () => {
    const { page, close } = await openPage(pageUrl);
    await fill(page, { tag: 'ENG', names: sampleNames, counts: [1, 2, 0, 0, 0, 0, 0, 0, 0, 0], firstId: 500 });
    await page.fill('#seed', '7');
    assert.equal(await page.isVisible('#from-link'), false);
    // A link without a seed and with other counts: none of the kept answers shows through.
    await page.goto(`${pageUrl}?tag=GER&teams=L_T%3D3`);
    await page.waitForSelector('#version:not(:empty)');
    assert.deepEqual(await fields(page), { tag: 'GER', counts: ['0', '0', '3', '0', '0', '0', '0', '0', '0', '0'],
      firstId: '', seed: '' });
    assert.equal(await page.isVisible('#from-link'), true);
    assert.equal(await page.getAttribute('#answers-link', 'href'), '?tag=GER&teams=L_T%3D3');
    // An edit keeps the field edited, and no other.
    await page.fill('#first-id', '200');
    await page.goto(pageUrl);
    await page.waitForSelector('#version:not(:empty)');
    assert.deepEqual(await fields(page), { tag: 'ENG', counts: ['1', '2', '0', '0', '0', '0', '0', '0', '0', '0'],
      firstId: '200', seed: '7' });
    assert.equal(await page.isVisible('#from-link'), false);
    await close();
  });

  test('a parameter given twice is refused beside its field, in words of its own', async () => {
    const cases = [
      { given: 'tag=GER&tag=ENG', field: 'tag', input: '#tag' },
      { given: 'first-id=1&first-id=2', field: 'first-id', input: '#first-id' },
      { given: 'seed=1&seed=1', field: 'seed', input: '#seed' },
      { given: 'teams=N_T%3D1&teams=L_T%3D2', field: 'counts', input: '#count-0' },
    ];
    for (const c of cases) {
      const { page, close } = await openPage(`${pageUrl}?${c.given}`);
      assert.equal(await page.textContent(`#${c.field}-error`), `In the link, ${c.given.split('=')[0]} is given more than once.`);
      // None of its values is taken.
      assert.equal(await page.inputValue(c.input), c.field === 'counts' ? '0' : '', c.given);
      await close();
    }
    // The command line refuses the same.
    const run = spawnSync(consoleProgram, ['--tag', 'GER', '--tag', 'ENG'], { input: '' });
    assert.match(run.stderr.toString(), /--tag: given more than once/);
  });

  test('kept answers per field: edits in two tabs both last, and neither tab changes under the other', async () => {
    const context = await browser.newContext();
    const errors = [];
    const open = async () => {
      const page = await context.newPage();
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.goto(pageUrl);
      await page.waitForSelector('#version:not(:empty)');
      return page;
    };
    const one = await open();
    await one.fill('#tag', 'GER');
    await one.fill('#first-id', '100');
    const two = await open();
    assert.deepEqual([await two.inputValue('#tag'), await two.inputValue('#first-id')], ['GER', '100']);
    await one.fill('#tag', 'ENG');
    await two.fill('#first-id', '500');
    // Each tab shows what was typed in it.
    assert.deepEqual([await one.inputValue('#tag'), await one.inputValue('#first-id')], ['ENG', '100']);
    assert.deepEqual([await two.inputValue('#tag'), await two.inputValue('#first-id')], ['GER', '500']);
    const three = await open();
    assert.deepEqual([await three.inputValue('#tag'), await three.inputValue('#first-id')], ['ENG', '500']);
    await context.close();
    assert.deepEqual(errors, []);
  });
});

describe('accessibility', () => {
  // axe-core's script, run in the page as a tool (not under the page's policy).
  const axeScript = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  async function violations(page, state) {
    if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeScript);
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(found, [], `axe-core in the state: ${state}`);
  }

  test('axe-core finds no violation in any of the page\'s states', async () => {
    const names = namesFile(join(tmpdir(), `teamgen-axe-${process.pid}.txt`), 100000);
    try {
      for (const [scheme, forced] of [['light', 'none'], ['dark', 'none'], ['light', 'active']]) {
        const theme = `${scheme}${forced === 'active' ? ', forced colours' : ''}`;
        const { page, close } = await openPage(`${pageUrl}?seed=1`);
        await page.emulateMedia({ colorScheme: scheme, forcedColors: forced });
        await violations(page, `fresh, ${theme}`);
        // The help open, on a phone's width, where the sample's lines scroll sideways.
        await page.setViewportSize({ width: 375, height: 667 });
        for (const help of await page.$$('details.help summary')) await help.click();
        await violations(page, `help open at 375 px, ${theme}`);
        for (const help of await page.$$('details.help summary')) await help.click();
        await page.setViewportSize({ width: 1280, height: 900 });
        await fill(page, { tag: 'GER', names, counts: Array(10).fill(100000), firstId: 1 });
        await violations(page, `file picked, ${theme}`);
        await page.click('#generate');
        await runUnderWay(page);
        await violations(page, `running, ${theme}`);
        await page.click('#stop');
        for (let i = 0; i < 10; ++i) await page.fill(`#count-${i}`, i < 3 ? '40' : '0');
        await generate(page);
        await violations(page, `done, ${theme}`);
        await page.fill('#tag', 'a/b');
        await page.fill('#first-id', 'x');
        await page.fill('#count-0', '200000');
        await page.click('#generate');
        await violations(page, `refusals shown, ${theme}`);
        await close();
      }
    } finally {
      rmSync(names, { force: true });
    }
  });
});

describe('the page\'s build', () => {
  // cmake/web_page.cmake joining the modules of a scratch tree: its page.js
  // and `modules`, a library script standing in for the library's.
  function buildPage(modules) {
    const root = join(examplesDir, '..');
    const tree = mkdtempSync(join(tmpdir(), 'teamgen-web-build-'));
    try {
      mkdirSync(join(tree, 'web'));
      mkdirSync(join(tree, 'examples'));
      for (const file of ['web/index.html', 'web/style.css', 'web/worker.js', 'examples/names.txt']) {
        copyFileSync(join(root, file), join(tree, file));
      }
      for (const [name, text] of Object.entries(modules)) writeFileSync(join(tree, 'web', `${name}.js`), text);
      writeFileSync(join(tree, 'library.js'), 'var createTeamgen = 1;\n');
      const run = spawnSync('cmake', [`-DSOURCE_DIR=${tree}`, `-DLIBRARY_SCRIPT=${join(tree, 'library.js')}`,
        `-DOUT_DIR=${tree}`, '-P', join(root, 'cmake', 'web_page.cmake')]);
      return { status: run.status, stderr: run.stderr.toString().replace(/\s+/g, ' '),
        script: run.status === 0 ? readFileSync(join(tree, 'teamgen.js'), 'utf8') : '' };
    } finally {
      rmSync(tree, { recursive: true, force: true });
    }
  }

  test('joins each module once, after those it imports, and refuses what it cannot join', () => {
    const joined = buildPage({
      page: "import { b } from './b.js';\nimport { a } from './a.js';\nexport const page = a + b;\n",
      a: "import { b } from './b.js';\nexport function a() { return b; }\n",
      b: 'export const b = 2;\n',
    });
    assert.equal(joined.status, 0, joined.stderr);
    const at = (name) => joined.script.indexOf(`const module_${name} = `);
    assert.ok(at('b') >= 0 && at('b') < at('a') && at('a') < at('page'), 'in the order of their imports');
    assert.equal(joined.script.split('const module_b = ').length, 2, 'b joined once');
    assert.match(joined.script, /const \{ b \} = module_b;/);
    const refusals = [
      [{ page: "import { a } from './a.js';\n", a: "import { page } from './page.js';\nexport const a = 1;\n" },
        /web\/page\.js is imported by a module it imports itself/],
      [{ page: "import { c } from './a.js';\n", a: 'export const a = 1;\n' },
        /web\/page\.js imports c, which web\/a\.js does not export/],
      [{ page: "import { a } from './gone.js';\n" }, /web\/gone\.js, imported by the page's modules, does not exist/],
      [{ page: 'export let changing = 1;\n' }, /an import or export of another form than this build joins/],
    ];
    for (const [modules, words] of refusals) {
      const refused = buildPage(modules);
      assert.notEqual(refused.status, 0, JSON.stringify(modules));
      assert.match(refused.stderr, words);
    }
  });
});
