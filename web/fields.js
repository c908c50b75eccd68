// The form's fields and their checks: each answer is checked by the library
// as it is typed, and its refusal shown beside it in the library's words.
import { lib } from './library.js';
import { state } from './state.js';
import { setStatus, statusKind } from './status.js';

export const tagInput = document.getElementById('tag');
export const namesInput = document.getElementById('names');
export const firstIdInput = document.getElementById('first-id');
export const seedInput = document.getElementById('seed');
const countsError = document.getElementById('counts-error');

// The ten count fields, in the categories' order, once made by buildCountFields().
export const countInputs = [];

// Shows `message` beside `input` (or clears it with ''); returns whether the field is good.
export function mark(input, message) {
  document.getElementById(input.id + '-error').textContent = message;
  if (message) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
  followAnswers();
  return !message;
}

// The fields in the form's order with the message shown for each (the
// counts' own message standing for the first count), where one is shown.
export function fieldsToMend() {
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
  if (statusKind() === 'mend' && fieldsToMend().length === 0) setStatus('');
}

// The counts' own message: the rule book's when no count asks for a team.
export function markCounts(message) {
  countsError.textContent = message;
  followAnswers();
  return !message;
}

export function countsMessageShown() {
  return countsError.textContent !== '';
}

export function checkTeamsAsked() {
  const verdict = lib().checkTeamsAsked(countFields());
  return markCounts(verdict.ok ? '' : verdict.message);
}

// Shows the library's verdict on a field: its message when refused.
export function markVerdict(input, verdict) {
  return mark(input, verdict.ok ? '' : verdict.message);
}

export function checkTag() {
  return markVerdict(tagInput, lib().checkTag(tagInput.value));
}

export function checkNames() {
  const { phase } = state();
  if (phase === 'empty') return mark(namesInput, lib().noNamesFileMessage());
  return phase !== 'refused';
}

export function countFields() {
  return countInputs.map((input) => input.value);
}

export function checkCount(i) {
  return markVerdict(countInputs[i], lib().checkCount(countInputs[i].value, state().available[i]));
}

export function checkCounts() {
  let good = true;
  for (let i = 0; i < countInputs.length; ++i) good = checkCount(i) && good;
  return good;
}

export function checkFirstId() {
  return markVerdict(firstIdInput, lib().checkFirstId(firstIdInput.value, countFields()));
}

// What the counts decide besides each count: the message that no teams are
// asked for, once shown, and the first ID's room for the last team's ID.
export function checkAfterCounts() {
  if (countsMessageShown()) checkTeamsAsked();
  if (firstIdInput.value) checkFirstId();
}

export function checkSeed() {
  if (seedInput.value === '') return mark(seedInput, '');
  return markVerdict(seedInput, lib().checkSeed(seedInput.value));
}

// Every field checked as Generate checks them; returns whether all are good.
export function checkAll() {
  const counted = Boolean(state().available);
  const good = [checkTag(), checkNames(), counted ? checkCounts() : true, checkFirstId(), checkSeed()];
  if (counted && !good.includes(false)) good.push(checkTeamsAsked());
  return !good.includes(false);
}

// Makes the ten count fields, labelled as the library names the categories;
// `edited(i)` hears of each edit of count i.
export function buildCountFields(edited) {
  const box = document.getElementById('count-fields');
  lib().categories().forEach((category, i) => {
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
    input.addEventListener('input', () => edited(i));
    countInputs.push(input);
  });
}
