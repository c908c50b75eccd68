// The page's form: the console dialogue's questions and checks, answered all
// at once. The checks and their messages, the counting and the generation are
// the program's own library (teamgen.js); this file only wires the form to it.
'use strict';

const form = document.getElementById('answers');
const tagInput = document.getElementById('tag');
const namesInput = document.getElementById('names');
const countsBox = document.getElementById('counts');
const firstIdInput = document.getElementById('first-id');
const generateButton = document.getElementById('generate');
const statusLine = document.getElementById('status');

let lib = null;
let available = null;  // names in the picked file per category, or null
let countInputs = [];
let downloadUrl = null;

// The seed given in the page's address (index.html?seed=42), or null.
const givenSeed = new URLSearchParams(location.search).get('seed');
// Once the library is loaded: the library's check of the given seed, whose
// value is the decimal seed every run uses; undefined when none is given.
let fixedSeed;

function newSeed() {
  if (fixedSeed) return fixedSeed.value;
  return crypto.getRandomValues(new BigUint64Array(1))[0].toString();
}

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
  if (available) return true;
  if (document.getElementById('names-error').textContent) return false;
  return mark(namesInput, lib.noNamesFileMessage());
}

function countFields() {
  return countInputs.map((input) => input.value);
}

function checkCount(i) {
  return markVerdict(countInputs[i], lib.checkCount(countInputs[i].value, available[i]));
}

function checkCounts() {
  let good = true;
  for (let i = 0; i < countInputs.length; ++i) good = checkCount(i) && good;
  return good;
}

function checkFirstId() {
  return markVerdict(firstIdInput, lib.checkFirstId(firstIdInput.value, countFields()));
}

function plural(n, word) {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}

async function readNamesFile(file) {
  available = null;
  countsBox.hidden = true;
  mark(namesInput, '');
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    mark(namesInput, lib.unreadableFileMessage());
    return;
  }
  const read = lib.readNames(bytes);
  if (!markVerdict(namesInput, read)) return;
  available = read.value;
  available.forEach((n, i) => {
    document.getElementById(`count-${i}-note`).textContent = `${plural(n, 'name')} in the file`;
  });
  countsBox.hidden = false;
  checkCounts();
  if (firstIdInput.value) checkFirstId();
}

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
    // A long label may break after a slash, as in computer/cryptography/radar.
    const label = field.querySelector('label');
    category.words.split('/').forEach((word, k) => {
      if (k > 0) label.append('/', document.createElement('wbr'));
      label.append(word);
    });
    box.appendChild(field);
    const input = field.querySelector('input');
    input.addEventListener('input', () => {
      checkCount(i);
      if (firstIdInput.value) checkFirstId();
    });
    return input;
  });
}

// The fields of one row: the name is everything between the ID and the 38
// fixed fields that end a row, since a name may hold ";" itself.
function rowFields(line) {
  const fields = line.split(';');
  const n = fields.length;
  return {
    id: fields[0],
    name: fields.slice(1, n - 38).join(';'),
    skill: fields[n - 37],
    start: fields[n - 36],
    end: fields[n - 35],
    specialities: fields.slice(n - 34, n - 29).filter((key) => key !== '').join(', '),
  };
}

// Names are the file's own bytes: UTF-8 where they are, else Windows-1252.
function decode(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}

const columns = [['id', 'ID'], ['name', 'Name'], ['skill', 'Skill'], ['start', 'Start year'],
  ['end', 'End year'], ['specialities', 'Specialities']];

function showResult(made, seed) {
  document.getElementById('seed').textContent = `Seed: ${seed}`;
  const link = document.getElementById('download');
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = URL.createObjectURL(new Blob([made.bytes], { type: 'text/csv' }));
  link.href = downloadUrl;
  link.download = made.name;
  link.textContent = `Download ${made.name}`;

  const body = document.querySelector('#preview tbody');
  body.replaceChildren();
  const lines = decode(made.bytes).split('\r\n').slice(1, -1);
  for (const line of lines) {
    const row = rowFields(line);
    const tr = document.createElement('tr');
    for (const [key, label] of columns) {
      const td = document.createElement('td');
      td.dataset.label = label;
      td.textContent = row[key];
      tr.appendChild(td);
    }
    body.appendChild(tr);
  }
  statusLine.textContent = `${plural(lines.length, 'team')} made.`;
  const result = document.getElementById('result');
  result.hidden = false;
  // The teams at the top of the window, even on a small screen.
  document.getElementById('result-heading').focus({ preventScroll: true });
  result.scrollIntoView({ block: 'start' });
}

function generate(event) {
  event.preventDefault();
  const good = [checkTag(), checkNames(), available ? checkCounts() : true, checkFirstId()];
  if (good.includes(false)) {
    statusLine.textContent = 'Some answers need mending: see the messages beside them.';
    form.querySelector('[aria-invalid="true"]').focus();
    return;
  }
  const seed = newSeed();
  const made = lib.makeTeamFile(tagInput.value, countFields(), firstIdInput.value, seed);
  if (!made.ok) {
    statusLine.textContent = `The teams could not be made: ${made.error}`;
    return;
  }
  showResult(made, seed);
}

function pickDroppedFile(event) {
  event.preventDefault();
  document.body.classList.remove('dropping');
  const files = event.dataTransfer.files;
  if (files.length === 0) return;
  namesInput.files = files;
  readNamesFile(files[0]);
}

createTeamgen().then((loaded) => {
  lib = loaded;
  buildCountFields();
  document.getElementById('tag-note').textContent = lib.tagNote();
  tagInput.addEventListener('change', checkTag);
  firstIdInput.addEventListener('change', checkFirstId);
  namesInput.addEventListener('change', () => {
    if (namesInput.files.length > 0) readNamesFile(namesInput.files[0]);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', pickDroppedFile);
  form.addEventListener('submit', generate);
  if (givenSeed !== null) {
    fixedSeed = lib.checkSeed(givenSeed);
    if (!fixedSeed.ok) {
      statusLine.textContent = fixedSeed.message;
      return;
    }
  }
  statusLine.textContent = fixedSeed ? `Every run uses the seed ${fixedSeed.value} from the page's address.` : '';
  generateButton.disabled = false;
});
