// The page's form: the console dialogue's questions and checks, answered all
// at once. The checks and their messages are the program's own library,
// whose instance on this thread checks each answer as it is typed; the
// counting of the names file and the making of the teams run in a worker
// (web/worker.js) with an instance of its own, so that the page stays
// responsive at any size of file and run. This file only wires the form to
// them, and keeps what is shown in step with the answers: any change of an
// answer withdraws the teams made from the old ones. The answers are kept in
// this browser (localStorage, never sent) for the next visit, and may be put
// in the page's address in the command line's names and forms.
'use strict';

const form = document.getElementById('answers');
const tagInput = document.getElementById('tag');
const namesInput = document.getElementById('names');
const countsBox = document.getElementById('counts');
const countsNote = document.getElementById('counts-note');
const countsError = document.getElementById('counts-error');
const namesFileNote = document.getElementById('names-file');
const firstIdInput = document.getElementById('first-id');
const seedInput = document.getElementById('seed');
const generateButton = document.getElementById('generate');
const stopButton = document.getElementById('stop');
const statusLine = document.getElementById('status');
const work = document.getElementById('work');
const workLabel = document.getElementById('work-label');
const workBar = document.getElementById('work-bar');
const workWords = document.getElementById('work-words');
const workSpoken = document.getElementById('work-spoken');
const resultBox = document.getElementById('result');
const downloadLink = document.getElementById('download');
const answersLink = document.getElementById('answers-link');
const forgetButton = document.getElementById('forget');

// Rows the preview shows at most; the worker sends no more than these.
const previewRows = 200;
// Fewest milliseconds between two readings of the progress by a screen
// reader, which reads out every change of its words.
const spokenEvery = 3000;

let lib = null;
let countInputs = [];

// The names file: none picked, being read, counted (with the names per
// category in `available`), or refused (with its message shown).
let names = { state: 'none', file: null, id: 0, available: null };
// The run in the worker, or null: its request id, the team file's parts as
// they come, the preview's rows, the seed and the number of teams.
let run = null;
// Generate was pressed while the names file was still being read.
let generateWhenRead = false;
// Generate's read of a slice of the picked file before a run: the number of
// the read that is awaited, which any change of an answer moves on.
let probe = 0;
let probing = false;
// What the status line says, where it is about the answers: 'mend' (some
// answer needs mending), 'unreadable' (the names file could not be read), or ''.
let statusKind = '';
// The download on show, or null.
let shownUrl = null;

function setStatus(text, kind = '') {
  statusLine.textContent = text;
  statusKind = kind;
}

// ---- The worker ----

// The worker's script is the text of two functions of this script: the
// library's and the worker's own, made into a Blob, since a browser starts
// no worker from a file:// address.
const workerUrl = URL.createObjectURL(new Blob(
  [`(${teamgenWorker})((${teamgenLibrary})());`], { type: 'text/javascript' }));
let worker = null;
let lastId = 0;
let busyWith = 0;  // the id of the request the worker is at, or 0

function startWorker() {
  worker = new Worker(workerUrl);
  worker.onmessage = ({ data }) => heard(data);
  worker.onerror = (event) => {
    busyWith = 0;
    run = null;
    endWork();
    setStatus(`The page's worker stopped: ${event.message || 'no reason given'}.`);
  };
  busyWith = 0;
}

// Sends `message` to the worker as a new request and returns its id. A
// worker that is busy with an older request is ended and replaced, since
// what it makes is no longer wanted.
function ask(message) {
  if (busyWith !== 0) {
    worker.terminate();
    startWorker();
  }
  busyWith = ++lastId;
  worker.postMessage({ ...message, id: busyWith });
  return busyWith;
}

// Ends the worker's current request, if any, with a fresh worker; the file
// it held is counted again there, quietly, as the counts shown stay valid.
function stopWorker() {
  if (busyWith === 0) return;
  worker.terminate();
  startWorker();
  run = null;
  endWork();
  if (names.state === 'counted' || names.state === 'reading') {
    names.id = ask({ kind: 'count', file: names.file });
    names.quiet = names.state === 'counted';
    names.state = 'reading';
  }
}

function heard(data) {
  if (data.id === busyWith && (data.kind === 'counted' || data.kind === 'made' || data.kind === 'failed')) {
    busyWith = 0;
  }
  switch (data.kind) {
    case 'reading':
      if (data.id === names.id && !names.quiet) showWork(data.done, data.total, 'bytes');
      break;
    case 'counted':
      if (data.id === names.id) counted(data.result);
      break;
    case 'progress':
      if (run && data.id === run.id) showWork(data.made, run.teams, 'teams');
      break;
    case 'chunk':
      if (run && data.id === run.id) run.parts.push(data.part);
      break;
    case 'preview':
      if (run && data.id === run.id) run.rows = data.rows;
      break;
    case 'made':
      if (run && data.id === run.id) made(data.result);
      break;
    case 'failed':
      run = null;
      endWork();
      setStatus(`The page's worker could not start: ${data.message}`);
      break;
    default:
      break;
  }
}

// ---- Progress and Stop ----

function plural(n, word) {
  return `${n.toLocaleString('en')} ${word}${n === 1 ? '' : 's'}`;
}

function megabytes(bytes) {
  return `${(bytes / (1024 * 1024)).toLocaleString('en', { maximumFractionDigits: 1 })} MB`;
}

let spokenAt = -Infinity;
function showWork(done, total, unit) {
  const reading = unit === 'bytes';
  work.hidden = false;
  workLabel.textContent = reading ? 'Reading the names file' : 'Making the teams';
  workBar.max = Math.max(total, 1);
  workBar.value = Math.min(done, total);
  workWords.textContent = reading ? `${megabytes(done)} of ${megabytes(total)} read`
    : `${done.toLocaleString('en')} of ${plural(total, 'team')} made`;
  const now = performance.now();
  if (now - spokenAt >= spokenEvery) {
    spokenAt = now;
    workSpoken.textContent = workWords.textContent;
  }
}

// Generate stays in the keyboard's reach when it cannot run (no file yet, a
// run under way), marked so, and says why when it is pressed.
function showGenerate() {
  const idle = !lib || names.state === 'none' || run !== null;
  generateButton.setAttribute('aria-disabled', String(idle));
}

function endWork() {
  work.hidden = true;
  // The bar starts empty next time: a value left from reading the file would
  // say the next run had made progress before its first team.
  workBar.value = 0;
  workWords.textContent = '';
  workSpoken.textContent = '';
  showGenerate();
}

// Whether the keyboard is on Generate or Stop, where a finished run may take it.
function focusOnButtons() {
  return document.activeElement === generateButton || document.activeElement === stopButton;
}

function stop() {
  generateWhenRead = false;
  ++probe;
  probing = false;
  if (run) {
    stopWorker();
    setStatus('Stopped: no teams were made.');
  } else if (names.state === 'reading') {
    // A stop while the file is read leaves no file.
    clearNames();
    stopWorker();
    namesInput.value = '';
    askForNames();
    setStatus('Stopped reading the names file.');
  }
  generateButton.focus();
}

// ---- The fields ----

// Shows `message` beside `input` (or clears it with ''); returns whether the field is good.
function mark(input, message) {
  document.getElementById(input.id + '-error').textContent = message;
  if (message) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
  followAnswers();
  return !message;
}

// The fields in the form's order with the message shown for each (the
// counts' own message standing for the first count), where one is shown.
function fieldsToMend() {
  const shown = (id) => {
    const error = document.getElementById(`${id}-error`);
    return error.textContent !== '' && error.getClientRects().length > 0;
  };
  const fields = [tagInput, namesInput, ...countInputs].filter((input) => shown(input.id));
  if (shown('counts') && !fields.some((input) => countInputs.includes(input))) fields.push(countInputs[0]);
  return fields.concat([firstIdInput, seedInput].filter((input) => shown(input.id)));
}

// The status line follows the answers: once no field shows a message, no
// status asks for mending.
function followAnswers() {
  if (statusKind === 'mend' && fieldsToMend().length === 0) setStatus('');
}

// The counts' own message: the rule book's when no count asks for a team.
function markCounts(message) {
  countsError.textContent = message;
  followAnswers();
  return !message;
}

function checkTeamsAsked() {
  const verdict = lib.checkTeamsAsked(countFields());
  return markCounts(verdict.ok ? '' : verdict.message);
}

// Shows the library's verdict on a field: its message when refused.
function markVerdict(input, verdict) {
  return mark(input, verdict.ok ? '' : verdict.message);
}

function checkTag() {
  return markVerdict(tagInput, lib.checkTag(tagInput.value));
}

function checkNames() {
  if (names.state === 'none') return mark(namesInput, lib.noNamesFileMessage());
  return names.state !== 'refused';
}

function countFields() {
  return countInputs.map((input) => input.value);
}

function checkCount(i) {
  return markVerdict(countInputs[i], lib.checkCount(countInputs[i].value, names.available[i]));
}

function checkCounts() {
  let good = true;
  for (let i = 0; i < countInputs.length; ++i) good = checkCount(i) && good;
  return good;
}

function checkFirstId() {
  return markVerdict(firstIdInput, lib.checkFirstId(firstIdInput.value, countFields()));
}

// What the counts decide besides each count: the message that no teams are
// asked for, once shown, and the first ID's room for the last team's ID.
function checkAfterCounts() {
  if (countsError.textContent) checkTeamsAsked();
  if (firstIdInput.value) checkFirstId();
}

function checkSeed() {
  if (seedInput.value === '') return mark(seedInput, '');
  return markVerdict(seedInput, lib.checkSeed(seedInput.value));
}

// ---- Never stale: a change of any answer withdraws what was made ----

function hideResult() {
  resultBox.hidden = true;
  downloadLink.removeAttribute('href');
  downloadLink.removeAttribute('download');
  if (shownUrl) URL.revokeObjectURL(shownUrl);
  shownUrl = null;
  document.querySelector('#preview tbody').replaceChildren();
}

// A generation waiting for the names file, or for Generate's read of it, is
// a run like any other: a change of an answer stops it.
function withdraw(waited = generateWhenRead || probing) {
  const hadRun = run !== null || waited;
  const hadResult = !resultBox.hidden;
  generateWhenRead = false;
  ++probe;
  probing = false;
  if (run !== null) stopWorker();
  if (hadResult) hideResult();
  if (hadRun) {
    setStatus('An answer changed, so the run was stopped: press Generate to make teams for the answers as they are now.');
  } else if (hadResult) {
    setStatus('An answer changed, so the teams made before were withdrawn: press Generate to make teams for the answers as they are now.');
  }
}

// ---- Remembered answers, and the answers in the address ----

const keptKey = 'teamgen answers';

// The answers as typed (an empty seed stays empty, so that the next visit
// draws new teams), with the name of the last names file picked.
function keep() {
  const kept = {
    tag: tagInput.value,
    counts: countFields(),
    firstId: firstIdInput.value,
    seed: seedInput.value,
    namesFile: names.file?.name ?? readKept().namesFile ?? '',
  };
  try {
    localStorage.setItem(keptKey, JSON.stringify(kept));
  } catch {
    // A browser that keeps nothing for this page: the answers last this visit.
  }
  showLink();
}

// What is kept: the last visit's answers, until this visit keeps its own.
function readKept() {
  try {
    const kept = JSON.parse(localStorage.getItem(keptKey) ?? '{}');
    return kept && typeof kept === 'object' ? kept : {};
  } catch {
    return {};
  }
}

function forget() {
  try {
    localStorage.removeItem(keptKey);
  } catch {
    // nothing was kept
  }
  withdraw();
  tagInput.value = '';
  for (const input of countInputs) input.value = '0';
  firstIdInput.value = '';
  seedInput.value = '';
  for (const input of [tagInput, firstIdInput, seedInput, ...countInputs]) mark(input, '');
  markCounts('');
  if (names.state === 'none') namesFileNote.textContent = '';
  showLink();
  setStatus('The answers kept in this browser are forgotten.');
}

// The link to the answers as they stand, in the command line's names and
// forms (?tag=GER&teams=N_T%3D5%2CL_T%3D3&first-id=100&seed=7); an answer
// that is not good yet is left out.
function showLink() {
  const given = new URLSearchParams();
  const tag = lib.checkTag(tagInput.value);
  if (tag.ok) given.set('tag', tag.value);
  const teams = lib.teamsValue(countFields());
  if (teams !== null) given.set('teams', teams);
  const firstId = lib.checkFirstId(firstIdInput.value, countFields());
  if (firstId.ok) given.set('first-id', String(firstId.value));
  if (seedInput.value !== '' && lib.checkSeed(seedInput.value).ok) given.set('seed', seedInput.value);
  answersLink.href = `?${given}`;
}

// Fills the fields from the answers kept on the last visit, then from the
// page's address, whose values are checked in the command line's forms and
// refused beside their fields.
function fillAnswers() {
  const kept0 = readKept();
  if (typeof kept0.tag === 'string') tagInput.value = kept0.tag;
  if (Array.isArray(kept0.counts)) {
    kept0.counts.slice(0, countInputs.length).forEach((value, i) => {
      if (typeof value === 'string') countInputs[i].value = value;
    });
  }
  if (typeof kept0.firstId === 'string') firstIdInput.value = kept0.firstId;
  if (typeof kept0.seed === 'string') seedInput.value = kept0.seed;
  if (kept0.namesFile) namesFileNote.textContent = `last used: ${kept0.namesFile}: pick it again`;

  const given = new URLSearchParams(location.search);
  if (given.has('tag')) {
    tagInput.value = given.get('tag');
    markVerdict(tagInput, lib.checkTagValue(tagInput.value));
  }
  if (given.has('teams')) {
    const teams = lib.readTeams(given.get('teams'));
    if (teams.ok) teams.value.forEach((n, i) => { countInputs[i].value = String(n); });
    markCounts(teams.ok ? '' : teams.message);
  }
  if (given.has('first-id')) {
    firstIdInput.value = given.get('first-id');
    markVerdict(firstIdInput, lib.checkFirstIdValue(firstIdInput.value, countFields()));
  }
  if (given.has('seed')) {
    seedInput.value = given.get('seed');
    checkSeed();
  } else if (seedInput.value !== '') {
    checkSeed();
  }
  showLink();
}

// ---- The names file ----

// The library's notes on lines of the file that read as headings or give no
// name, a paragraph each.
function showNamesNotes(notes) {
  document.getElementById('names-lines').replaceChildren(...(notes ?? []).map((text) => {
    const line = document.createElement('p');
    line.textContent = text;
    return line;
  }));
}

function showCounts(shown) {
  countsBox.hidden = !shown;
  countsNote.hidden = shown;
}

function clearNames() {
  names = { state: 'none', file: null, id: 0, available: null };
  showNamesNotes([]);
  showCounts(false);
  for (const note of document.querySelectorAll('#count-fields .note')) note.textContent = '';
  generateWhenRead = false;
  endWork();
}

// No file is in use: the field asks for one.
function askForNames() {
  namesFileNote.textContent = '';
  mark(namesInput, lib.noNamesFileMessage());
}

// Every pick is a change, the same file or not: the field keeps the file, as
// the browser names it beside the button, and is emptied as the chooser
// opens (see chooseNames()), so that the chooser reports the next pick even
// of the same file, which the browser otherwise passes over.
function pickNames(file) {
  const waited = generateWhenRead || probing;
  // The old file is given up first, so that no stop counts it again.
  clearNames();
  withdraw(waited);
  if (statusKind === 'unreadable') setStatus('');
  mark(namesInput, '');
  if (!file) {
    askForNames();
    return;
  }
  names = { state: 'reading', file, id: 0, available: null, quiet: false };
  names.id = ask({ kind: 'count', file });
  namesFileNote.textContent = `Picked: ${file.name}`;
  keep();
  spokenAt = -Infinity;
  showWork(0, file.size, 'bytes');
  showGenerate();
}

// A refused file is not kept: the field is emptied, so that picking the
// same file again, mended, is a change the page hears of.
function refuseNames(message) {
  names.state = 'refused';
  names.available = null;
  showCounts(false);
  namesInput.value = '';
  mark(namesInput, message);
}

// A picked file that the browser refuses to read (saved again, moved or
// removed since it was picked) is given up, and asked for again.
function unreadableNames(message) {
  refuseNames(message);
  setStatus('The names file could not be read: see the message beside it.', 'unreadable');
}

function counted(result) {
  const quiet = names.quiet;
  names.quiet = false;
  if (!quiet) endWork();
  const waited = generateWhenRead;
  generateWhenRead = false;
  if (!result.ok) {
    refuseNames(result.message ?? result.unreadable);
    if (waited) setStatus('Some answers need mending: see the messages beside them.', 'mend');
    if (waited && focusOnButtons()) namesInput.focus();
    return;
  }
  names.state = 'counted';
  names.available = result.value;
  showNamesNotes(result.notes);
  names.available.forEach((n, i) => {
    document.getElementById(`count-${i}-note`).textContent = `${plural(n, 'name')} in the file`;
  });
  showCounts(true);
  checkCounts();
  checkAfterCounts();
  if (waited) generate();
}

// ---- The run ----

function newSeed() {
  if (seedInput.value !== '') return lib.checkSeed(seedInput.value).value;
  return crypto.getRandomValues(new BigUint64Array(1))[0].toString();
}

function generate(event) {
  event?.preventDefault();
  if (!lib || run || probing) return;
  const good = [checkTag(), checkNames(), names.available ? checkCounts() : true, checkFirstId(), checkSeed()];
  if (names.available && !good.includes(false)) good.push(checkTeamsAsked());
  if (good.includes(false)) {
    generateWhenRead = false;
    setStatus(names.state === 'none' ? 'Pick a names file first.'
      : 'Some answers need mending: see the messages beside them.', 'mend');
    fieldsToMend()[0]?.focus();
    return;
  }
  if (names.state === 'reading') {
    generateWhenRead = true;
    setStatus('Waiting for the names file to be read; the teams are made as soon as it is.');
    if (document.activeElement === generateButton) stopButton.focus();
    return;
  }
  // The teams of an earlier run make way for the new run's at once, so that
  // nothing on offer belongs to another run while the file is looked at.
  hideResult();
  // A picked file is the file as it was when picked: a read of its first
  // byte tells whether the browser still reads it, before anything is made.
  const awaited = ++probe;
  const file = names.file;
  probing = true;
  file.slice(0, 1).arrayBuffer().then(() => {
    if (awaited !== probe) return;
    probing = false;
    startRun();
  }, (error) => {
    if (awaited !== probe) return;
    probing = false;
    const onButtons = focusOnButtons();
    unreadableNames(lib.unreadableFileMessage(error?.message ?? ''));
    if (onButtons) namesInput.focus();
  });
}

function startRun() {
  const seed = newSeed();
  const counts = countFields();
  const { teams } = lib.planRun(tagInput.value, counts, firstIdInput.value).value;
  const id = ask({ kind: 'generate', tag: tagInput.value, counts, firstId: firstIdInput.value, seed });
  run = { id, parts: [], rows: [], seed, teams };
  showGenerate();
  setStatus(`Making ${plural(teams, 'team')}…`);
  spokenAt = -Infinity;
  showWork(0, teams, 'teams');
  if (document.activeElement === generateButton) stopButton.focus();
}

const columns = ['ID', 'Name', 'Skill', 'Start year', 'End year', 'Specialities'];

function made(result) {
  const { parts, rows, seed } = run;
  // Focus goes to the outcome only from Generate or Stop, never out of a field.
  const onButtons = focusOnButtons();
  run = null;
  endWork();
  if (!result.ok) {
    if (result.unreadable) {
      unreadableNames(result.unreadable);
      if (onButtons) namesInput.focus();
    } else {
      setStatus(`The teams could not be made: ${result.message ?? result.error}`);
      if (onButtons) generateButton.focus();
    }
    return;
  }
  document.getElementById('result-seed').textContent = `Seed: ${seed}`;
  shownUrl = URL.createObjectURL(new Blob(parts, { type: 'text/csv' }));
  downloadLink.href = shownUrl;
  downloadLink.download = result.name;
  downloadLink.textContent = `Download ${result.name}`;

  const body = document.querySelector('#preview tbody');
  const fragment = document.createDocumentFragment();
  for (const cells of rows.slice(0, previewRows)) {
    const tr = document.createElement('tr');
    cells.forEach((text, k) => {
      const td = document.createElement('td');
      td.dataset.label = columns[k];
      td.textContent = text;
      tr.appendChild(td);
    });
    fragment.appendChild(tr);
  }
  body.replaceChildren(fragment);
  const rest = result.teams - rows.length;
  document.getElementById('more').textContent = rest > 0
    ? `The first ${plural(rows.length, 'team')} are shown; the download holds ${plural(rest, 'more team')}.` : '';
  showSummary(result.summary);
  setStatus(`${plural(result.teams, 'team')} made.`);
  resultBox.hidden = false;
  if (onButtons) {
    // The teams at the top of the window, even on a small screen.
    document.getElementById('result-heading').focus({ preventScroll: true });
    resultBox.scrollIntoView({ block: 'start' });
  }
}

// ---- The summary of the teams made: the library's numbers, shown ----

const svgNs = 'http://www.w3.org/2000/svg';
function svg(name, attributes, text) {
  const element = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (text !== undefined) element.textContent = text;
  return element;
}

const summaryColumns = ['Kind', 'Teams', 'Lowest skill', 'Highest skill', 'Mean skill', 'Years'];

function showSummary(summary) {
  const body = document.querySelector('#summary-table tbody');
  body.replaceChildren(...summary.categories.map((made) => {
    const tr = document.createElement('tr');
    const words = made.words.charAt(0).toUpperCase() + made.words.slice(1);
    [`${words} (${made.code})`, made.teams.toLocaleString('en'), made.lowestSkill, made.highestSkill,
      made.meanSkill, `${made.firstYear}–${made.lastYear}`].forEach((text, k) => {
      const td = document.createElement('td');
      td.dataset.label = summaryColumns[k];
      td.textContent = String(text);
      tr.appendChild(td);
    });
    return tr;
  }));

  // A bar for each skill, as tall as its share of the most teams of any
  // skill, with its number of teams above it and its skill below.
  const figure = document.getElementById('skill-chart');
  figure.querySelector('svg')?.remove();
  const skills = summary.skills;
  const most = Math.max(1, ...skills.map((s) => s.teams));
  const barWidth = 28;
  const gap = 10;
  const top = 16;
  const height = 100;
  const width = skills.length * (barWidth + gap) + gap;
  const chart = svg('svg', { viewBox: `0 0 ${width} ${top + height + 18}`, width, height: top + height + 18,
    role: 'img' });
  const words = skills.map((s) => `skill ${s.skill}, ${plural(s.teams, 'team')}`).join('; ');
  chart.setAttribute('aria-label', `Teams by skill: ${words}.`);
  skills.forEach((s, k) => {
    const x = gap + k * (barWidth + gap);
    const barHeight = Math.max(1, Math.round((s.teams / most) * height));
    chart.append(
      svg('rect', { class: 'bar', x, y: top + height - barHeight, width: barWidth, height: barHeight }),
      svg('text', { x: x + barWidth / 2, y: top + height - barHeight - 3, 'text-anchor': 'middle' },
        s.teams.toLocaleString('en')),
      svg('text', { x: x + barWidth / 2, y: top + height + 14, 'text-anchor': 'middle' }, String(s.skill)));
  });
  chart.append(svg('line', { class: 'axis', x1: 0, y1: top + height + 0.5, x2: width, y2: top + height + 0.5 }));
  figure.appendChild(chart);
}

// ---- Setting up ----

function buildCountFields() {
  const box = document.getElementById('count-fields');
  countInputs = lib.categories().map((category, i) => {
    const field = document.createElement('div');
    field.className = 'field count';
    field.innerHTML = `<label for="count-${i}"></label>
      <input id="count-${i}" inputmode="numeric" autocomplete="off" value="0"
             aria-describedby="count-${i}-note count-${i}-error counts-error">
      <p class="note" id="count-${i}-note"></p>
      <p class="error" id="count-${i}-error" aria-live="polite"></p>`;
    // A long label may break after a slash, as in computer/cryptography/radar;
    // the code beside it is the one names files use.
    const label = field.querySelector('label');
    const words = category.words.charAt(0).toUpperCase() + category.words.slice(1);
    words.split('/').forEach((word, k) => {
      if (k > 0) label.append('/', document.createElement('wbr'));
      label.append(word);
    });
    label.append(` (${category.code})`);
    box.appendChild(field);
    const input = field.querySelector('input');
    input.addEventListener('input', () => {
      withdraw();
      checkCount(i);
      checkAfterCounts();
      keep();
    });
    return input;
  });
}

// The files the field held before its chooser opened, until a pick or a
// cancel ends the choosing.
let chosenBefore = null;

// The chooser is about to open: the field is emptied so that it reports
// any pick, the same file again included, as a change.
function chooseNames() {
  if (namesInput.files.length > 0) {
    const held = new DataTransfer();
    for (const file of namesInput.files) held.items.add(file);
    chosenBefore = held.files;
  }
  namesInput.value = '';
}

function pickDroppedFile(event) {
  event.preventDefault();
  document.body.classList.remove('dropping');
  const files = event.dataTransfer.files;
  if (files.length === 0) return;
  namesInput.files = files;
  pickNames(files[0]);
}

function setUp(loaded) {
  lib = loaded;
  startWorker();
  buildCountFields();
  document.getElementById('version').textContent = lib.version();
  document.getElementById('tag-note').textContent = lib.tagNote();
  document.getElementById('line-form').textContent = lib.namesLineForm();
  const sample = document.getElementById('sample-names').textContent.replace(/^\n/, '');
  const sampleLink = document.getElementById('sample-link');
  sampleLink.href = URL.createObjectURL(new Blob([sample], { type: 'text/plain' }));
  sampleLink.download = 'names.txt';
  document.getElementById('sample-start').textContent = sample.split('\n').slice(0, 9).join('\n');

  tagInput.addEventListener('input', () => {
    withdraw();
    // A message shown is taken down as soon as the answer is mended.
    if (tagInput.hasAttribute('aria-invalid')) checkTag();
    keep();
  });
  tagInput.addEventListener('change', checkTag);
  firstIdInput.addEventListener('input', () => {
    withdraw();
    if (firstIdInput.hasAttribute('aria-invalid')) checkFirstId();
    keep();
  });
  firstIdInput.addEventListener('change', checkFirstId);
  seedInput.addEventListener('input', () => {
    withdraw();
    checkSeed();
    keep();
  });
  namesInput.addEventListener('click', chooseNames);
  namesInput.addEventListener('cancel', () => {
    // The chooser closed without a pick: the field names the file in use again.
    if (chosenBefore) namesInput.files = chosenBefore;
    chosenBefore = null;
  });
  namesInput.addEventListener('change', () => {
    chosenBefore = null;
    pickNames(namesInput.files[0]);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', pickDroppedFile);
  form.addEventListener('submit', generate);
  stopButton.addEventListener('click', stop);
  forgetButton.addEventListener('click', forget);

  setStatus('');
  fillAnswers();
  // A file the browser kept in the field (going back to the page) is read again.
  if (namesInput.files.length > 0) pickNames(namesInput.files[0]);
  endWork();
}

// The page's policy, which a site that serves the page must allow as well:
// the one in its <meta>, which README.md gives whole.
function neededPolicy() {
  return document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '';
}

// A policy of the site that refuses what the page needs (most often the
// compile of its WebAssembly), as the browser reports it.
let refusedByPolicy = '';
document.addEventListener('securitypolicyviolation', (event) => {
  refusedByPolicy ||= event.effectiveDirective || event.violatedDirective;
});

teamgenLibrary()().then(setUp).catch((error) => {
  const compile = /CompileError|unsafe-eval/i.test(String(error));
  if (compile || refusedByPolicy) {
    setStatus('The page could not start: the site that serves it forbids what it needs to run '
      + `(its content security policy refused ${compile ? 'the compile of its WebAssembly' : refusedByPolicy}). `
      + `The site must allow this policy for the page: ${neededPolicy()}`);
  } else {
    setStatus(`The page could not start: ${error}`);
  }
});
