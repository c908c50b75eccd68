// The page's form: the console dialogue's questions and checks, answered all
// at once. The checks and their messages are the program's own library,
// whose instance on this thread checks each answer as it is typed; the
// counting of the names file and the making of the teams run in a worker
// (web/worker.js) with an instance of its own, so that the page stays
// responsive at any size of file and run. This file only wires the form to
// them, and keeps what is shown in step with the answers: any change of an
// answer withdraws the teams made from the old ones.
'use strict';

const form = document.getElementById('answers');
const tagInput = document.getElementById('tag');
const namesInput = document.getElementById('names');
const countsBox = document.getElementById('counts');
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
// The download on show, or null.
let shownUrl = null;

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
    endWork();
    statusLine.textContent = `The page's worker stopped: ${event.message || 'no reason given'}.`;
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
      endWork();
      statusLine.textContent = `The page's worker could not start: ${data.message}`;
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

function endWork() {
  work.hidden = true;
  workWords.textContent = '';
  workSpoken.textContent = '';
  generateButton.disabled = !lib || names.state === 'none';
}

function stop() {
  generateWhenRead = false;
  if (run) {
    stopWorker();
    statusLine.textContent = 'Stopped: no teams were made.';
  } else if (names.state === 'reading') {
    // A stop while the file is read leaves no file.
    clearNames();
    stopWorker();
    namesInput.value = '';
    mark(namesInput, lib.noNamesFileMessage());
    statusLine.textContent = 'Stopped reading the names file.';
  }
}

// ---- The fields ----

// Shows `message` beside `input` (or clears it with ''); returns whether the field is good.
function mark(input, message) {
  document.getElementById(input.id + '-error').textContent = message;
  if (message) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
  return !message;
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

function withdraw() {
  const hadRun = run !== null;
  const hadResult = !resultBox.hidden;
  if (hadRun) stopWorker();
  if (hadResult) hideResult();
  if (hadRun) {
    statusLine.textContent = 'An answer changed, so the run was stopped: press Generate to make teams for the answers as they are now.';
  } else if (hadResult) {
    statusLine.textContent = 'An answer changed, so the teams made before were withdrawn: press Generate to make teams for the answers as they are now.';
  }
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

function clearNames() {
  names = { state: 'none', file: null, id: 0, available: null };
  showNamesNotes([]);
  countsBox.hidden = true;
  for (const note of document.querySelectorAll('#count-fields .note')) note.textContent = '';
  generateWhenRead = false;
  endWork();
}

function pickNames(file) {
  // The old file is given up first, so that no stop counts it again.
  clearNames();
  withdraw();
  mark(namesInput, '');
  if (!file) {
    mark(namesInput, lib.noNamesFileMessage());
    return;
  }
  names = { state: 'reading', file, id: 0, available: null, quiet: false };
  names.id = ask({ kind: 'count', file });
  spokenAt = -Infinity;
  showWork(0, file.size, 'bytes');
  generateButton.disabled = false;
}

// A refused file is not kept: the field is emptied, so that picking the
// same file again, mended, is a change the page hears of.
function refuseNames(message) {
  names.state = 'refused';
  names.available = null;
  countsBox.hidden = true;
  namesInput.value = '';
  mark(namesInput, message);
}

function counted(result) {
  const quiet = names.quiet;
  names.quiet = false;
  if (!quiet) endWork();
  if (!result.ok) {
    refuseNames(result.message ?? result.unreadable);
    if (generateWhenRead) statusLine.textContent = 'Some answers need mending: see the messages beside them.';
    generateWhenRead = false;
    return;
  }
  names.state = 'counted';
  names.available = result.value;
  showNamesNotes(result.notes);
  names.available.forEach((n, i) => {
    document.getElementById(`count-${i}-note`).textContent = `${plural(n, 'name')} in the file`;
  });
  countsBox.hidden = false;
  checkCounts();
  if (firstIdInput.value) checkFirstId();
  if (generateWhenRead) {
    generateWhenRead = false;
    generate();
  }
}

// ---- The run ----

function newSeed() {
  if (seedInput.value !== '') return lib.checkSeed(seedInput.value).value;
  return crypto.getRandomValues(new BigUint64Array(1))[0].toString();
}

function generate(event) {
  event?.preventDefault();
  if (run) return;
  const good = [checkTag(), checkNames(), names.available ? checkCounts() : true, checkFirstId(), checkSeed()];
  if (good.includes(false)) {
    generateWhenRead = false;
    statusLine.textContent = 'Some answers need mending: see the messages beside them.';
    form.querySelector('[aria-invalid="true"]').focus();
    return;
  }
  if (names.state === 'reading') {
    generateWhenRead = true;
    statusLine.textContent = 'Waiting for the names file to be read; the teams are made as soon as it is.';
    return;
  }
  // The teams of an earlier run make way for the new run's.
  hideResult();
  const seed = newSeed();
  const counts = countFields();
  const { teams } = lib.planRun(tagInput.value, counts, firstIdInput.value).value;
  const id = ask({ kind: 'generate', tag: tagInput.value, counts, firstId: firstIdInput.value, seed });
  run = { id, parts: [], rows: [], seed, teams };
  generateButton.disabled = true;
  statusLine.textContent = `Making ${plural(teams, 'team')}…`;
  spokenAt = -Infinity;
  showWork(0, teams, 'teams');
}

const columns = ['ID', 'Name', 'Skill', 'Start year', 'End year', 'Specialities'];

function made(result) {
  const { parts, rows, seed } = run;
  run = null;
  endWork();
  if (!result.ok) {
    if (result.unreadable) {
      refuseNames(result.unreadable);
      statusLine.textContent = 'The names file could not be read: see the message beside it.';
    } else {
      statusLine.textContent = `The teams could not be made: ${result.message ?? result.error}`;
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
  statusLine.textContent = `${plural(result.teams, 'team')} made.`;
  resultBox.hidden = false;
  // The teams at the top of the window, even on a small screen.
  document.getElementById('result-heading').focus({ preventScroll: true });
  resultBox.scrollIntoView({ block: 'start' });
}

// ---- Setting up ----

function buildCountFields() {
  const box = document.getElementById('count-fields');
  countInputs = lib.categories().map((category, i) => {
    const field = document.createElement('div');
    field.className = 'field count';
    field.innerHTML = `<label for="count-${i}"></label>
      <input id="count-${i}" inputmode="numeric" autocomplete="off" value="0"
             aria-describedby="count-${i}-note count-${i}-error">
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
      if (firstIdInput.value) checkFirstId();
    });
    return input;
  });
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

  tagInput.addEventListener('input', withdraw);
  tagInput.addEventListener('change', checkTag);
  firstIdInput.addEventListener('input', withdraw);
  firstIdInput.addEventListener('change', checkFirstId);
  seedInput.addEventListener('input', () => {
    withdraw();
    checkSeed();
  });
  namesInput.addEventListener('change', () => pickNames(namesInput.files[0]));
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', pickDroppedFile);
  form.addEventListener('submit', generate);
  stopButton.addEventListener('click', stop);

  // The seed given in the page's address (index.html?seed=42) fills the field.
  const givenSeed = new URLSearchParams(location.search).get('seed');
  if (givenSeed !== null) {
    seedInput.value = givenSeed;
    checkSeed();
  }
  statusLine.textContent = '';
  // A file the browser kept in the field (going back to the page) is read again.
  if (namesInput.files.length > 0) pickNames(namesInput.files[0]);
  endWork();
}

teamgenLibrary()().then(setUp).catch((error) => {
  statusLine.textContent = `The page could not start: ${error}`;
});
