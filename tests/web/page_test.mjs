// The web page in headless Chromium: the form filled as a user would, the
// team file it offers compared byte for byte with the console program's for
// the same answers and seed, each refusal, and no request beyond the page's
// own files. Run by `make test-web`, which sets the folders below.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, extname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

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
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  await page.waitForSelector('#generate:not([disabled])', { timeout: 10000 })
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

async function fill(page, { tag, names, counts, firstId }) {
  await page.fill('#tag', tag);
  await pickNames(page, names);
  for (let i = 0; i < counts.length; ++i) await page.fill(`#count-${i}`, String(counts[i]));
  await page.fill('#first-id', String(firstId));
}

// Generates and returns the downloaded file, the seed shown and the preview's cells.
async function generate(page) {
  await page.click('#generate');
  await page.waitForSelector('#result:not([hidden])');
  const seed = (await page.textContent('#seed')).replace(/^Seed: /, '');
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

  test('is the same from a static server as from disk', async () => {
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
    const served = [];  // every path asked of the server
    const server = createServer((request, response) => {
      const name = new URL(request.url, 'http://localhost').pathname.replace(/^\//, '') || 'index.html';
      served.push(name);
      if (!/^[a-z0-9-]+\.(html|js|css)$/.test(name)) {
        response.writeHead(404).end();
        return;
      }
      try {
        const body = readFileSync(join(webDir, name));
        response.writeHead(200, { 'content-type': types[extname(name)] }).end(body);
      } catch {
        response.writeHead(404).end();
      }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}/`;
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
      'Three characters, such as GER, none of them ; < > : " / \\ | ? *; letters are raised to capitals.');
    const cases = [
      { typed: 'a/b', refused: true },
      { typed: 'ge', refused: true },
      { typed: 'G:R', refused: true },
      { typed: 'a\\b', refused: true },
      { typed: 'g*r', refused: true },
      // Three bytes that cut a character in two, as at a UTF-8 terminal.
      { typed: 'ÄÖÜ', refused: true },
      { typed: 'Äx', refused: false },
      { typed: 'ger', refused: false },
      { typed: 's_1', refused: false },
    ];
    for (const c of cases) {
      await page.fill('#tag', c.typed);
      await page.press('#tag', 'Tab');
      const error = await errorOf(page, 'tag');
      assert.equal(error.message, c.refused ? 'Invalid tag, try again.' : '', c.typed);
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
          await page.fill('#tag', 'GER');
          await page.click('#generate');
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
          console: 'Line 2 of that file has a name with a control character: mend it, and try again: ' },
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
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${pageUrl}?seed=18446744073709551616`);
    await page.waitForFunction(() => document.getElementById('status').textContent !== 'Loading…');
    assert.equal(await page.textContent('#status'),
      'The seed in the page\'s address must be a number from 0 to 18446744073709551615.');
    await context.close();
  });

  test('a count above the names in the file is refused at once, like a non-number', async () => {
    const { page, close } = await openPage(pageUrl);
    await pickNames(page, sampleNames);
    const notes = await page.$$eval('#count-fields .note', (ps) => ps.map((p) => p.textContent));
    assert.deepEqual(notes, Array(10).fill('5 names in the file'));
    const labels = await page.$$eval('#count-fields label', (ls) => ls.map((l) => l.textContent));
    assert.deepEqual(labels, ['navy', 'air', 'land', 'computer/cryptography/radar', 'industry', 'rocketry',
      'nuclear', 'land doctrine', 'air doctrine', 'navy doctrine']);
    const cases = [
      { field: 'count-0', typed: '7', message: 'You need 2 more names.' },
      { field: 'count-9', typed: '1_000', message: 'You need 995 more names.' },
      { field: 'count-3', typed: '16#6#', message: 'You need 1 more names.' },
      { field: 'count-1', typed: '5', message: '' },
      { field: 'count-2', typed: '-3', message: '' },
      { field: 'count-4', typed: 'abc', message: "That's not a number, is it? Try again." },
      { field: 'count-5', typed: '12abc', message: "That's not a number, is it? Try again." },
      { field: 'count-6', typed: '', message: "That's not a number, is it? Try again." },
      { field: 'count-7', typed: '2147483648', message: "That's not a number, is it? Try again." },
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
    assert.equal(await page.evaluate(() => document.getElementById('names').files[0].name), 'names.txt');
    await close();
  });

  test('the keyboard reaches every field in the dialogue\'s order, and Enter generates', async () => {
    const { page, close } = await openPage(`${pageUrl}?seed=11`);
    await pickNames(page, sampleNames);
    await page.focus('#tag');
    const order = [];
    for (let i = 0; i < 14; ++i) {
      order.push(await page.evaluate(() => document.activeElement.id));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, ['tag', 'names', ...Array.from({ length: 10 }, (_, i) => `count-${i}`),
      'first-id', 'generate']);
    await page.focus('#tag');
    await page.keyboard.type('ger');
    await page.focus('#count-2');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('1');
    await page.focus('#first-id');
    await page.keyboard.type('500');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#result:not([hidden])');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'result-heading');
    assert.deepEqual((await page.$$eval('#preview tbody tr', (trs) => trs.length)), 1);
    await close();
  });

  test('an unusable seed in the address is said, and nothing is generated', async () => {
    for (const seed of ['abc', '18446744073709551616', '-1']) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(`${pageUrl}?seed=${seed}`);
      await page.waitForFunction(() => document.getElementById('status').textContent !== 'Loading…');
      assert.equal(await page.textContent('#status'),
        'The seed in the page\'s address must be a number from 0 to 18446744073709551615.', seed);
      assert.equal(await page.isDisabled('#generate'), true, seed);
      await context.close();
    }
  });
});
