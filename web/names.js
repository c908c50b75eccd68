// The names file's field as shown: the file in use, the library's notes on
// its lines, the names each category has, and its refusal.
import { mark, namesInput } from './fields.js';
import { lib } from './library.js';
import { plural } from './status.js';

const countsBox = document.getElementById('counts');
const countsNote = document.getElementById('counts-note');
const namesFileNote = document.getElementById('names-file');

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

// No file is counted: no notes and no counts.
export function showNoCount() {
  showNamesNotes([]);
  showCounts(false);
  for (const note of document.querySelectorAll('#count-fields .note')) note.textContent = '';
}

export function showPicked(file) {
  namesFileNote.textContent = `Picked: ${file.name}`;
}

export function clearPickedNote() {
  namesFileNote.textContent = '';
}

// No file is in use: the field asks for one.
export function askForNames() {
  clearPickedNote();
  mark(namesInput, lib().noNamesFileMessage());
}

// The file counted: the names each category has, and the notes on its lines.
export function showCounted(available, notes) {
  showNamesNotes(notes);
  available.forEach((n, i) => {
    document.getElementById(`count-${i}-note`).textContent = `${plural(n, 'name')} in the file`;
  });
  showCounts(true);
}

// A refused file is not kept: the field is emptied, so that picking the
// same file again, mended, is a change the page hears of.
export function showRefused(message) {
  showCounts(false);
  namesInput.value = '';
  mark(namesInput, message);
}

// The files the field held before its chooser opened, until a pick or a
// cancel ends the choosing.
let chosenBefore = null;

// The chooser is about to open: the field is emptied so that it reports
// any pick, the same file again included, as a change, which the browser
// otherwise passes over.
export function chooseNames() {
  if (namesInput.files.length > 0) {
    const held = new DataTransfer();
    for (const file of namesInput.files) held.items.add(file);
    chosenBefore = held.files;
  }
  namesInput.value = '';
}

// The chooser closed: with no pick, the field names the file in use again.
export function chooserClosed(picked) {
  if (!picked && chosenBefore) namesInput.files = chosenBefore;
  chosenBefore = null;
}
