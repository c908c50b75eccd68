// The teams made: the download, the preview of the first rows, and the
// summary of the library's numbers with its chart of the skills.
import { plural, setStatus } from './status.js';

const resultBox = document.getElementById('result');
const downloadLink = document.getElementById('download');

// Rows the preview shows at most; the worker sends no more than these.
const previewRows = 200;
const columns = ['ID', 'Name', 'Skill', 'Start year', 'End year', 'Specialities'];
const summaryColumns = ['Kind', 'Teams', 'Lowest skill', 'Highest skill', 'Mean skill', 'Years'];

// Rows put in the preview at a time, each slice in a task and a frame of its
// own, so that no task or frame of the page's thread is long, even on a slow
// phone.
const rowsPerSlice = 20;

// The download on show, or null.
let shownUrl = null;
// The result being put in place, slice by slice, or null: its own token,
// which hideResult() withdraws.
let showing = null;

// Calls `then` in a task after the next frame is drawn, so that each slice
// has a frame of its own.
function nextFrame(then) {
  requestAnimationFrame(() => setTimeout(then, 0));
}

export function hideResult() {
  showing = null;
  resultBox.hidden = true;
  resultBox.removeAttribute('aria-busy');
  downloadLink.removeAttribute('href');
  downloadLink.removeAttribute('download');
  if (shownUrl) URL.revokeObjectURL(shownUrl);
  shownUrl = null;
  document.querySelector('#preview tbody').replaceChildren();
}

// Shows the teams of a finished run: `parts` of the team file, its first
// `rows`, its `seed`, and the library's `result` (the file's name, the
// number of teams, the summary). `focus` takes the keyboard to them. The
// result shows at once, and the preview's rows follow in slices, the result
// marked busy (aria-busy) until they are in.
export function showResult({ parts, rows, seed }, result, focus) {
  const token = {};
  showing = token;
  document.getElementById('result-seed').textContent = `Seed: ${seed}`;
  shownUrl = URL.createObjectURL(new Blob(parts, { type: 'text/csv' }));
  downloadLink.href = shownUrl;
  downloadLink.download = result.name;
  downloadLink.textContent = `Download ${result.name}`;
  const rest = result.teams - rows.length;
  document.getElementById('more').textContent = rest > 0
    ? `The first ${plural(rows.length, 'team')} are shown; the download holds ${plural(rest, 'more team')}.` : '';
  showSummary(result.summary);

  const body = document.querySelector('#preview tbody');
  body.replaceChildren();
  const shown = rows.slice(0, previewRows);
  let next = 0;
  const slice = () => {
    const fragment = document.createDocumentFragment();
    for (const cells of shown.slice(next, next + rowsPerSlice)) {
      const tr = document.createElement('tr');
      cells.forEach((text, k) => {
        const td = document.createElement('td');
        td.dataset.label = columns[k];
        td.textContent = text;
        tr.appendChild(td);
      });
      fragment.appendChild(tr);
    }
    body.appendChild(fragment);
    next += rowsPerSlice;
  };
  const more = () => {
    if (showing !== token) return;
    slice();
    if (next < shown.length) {
      nextFrame(more);
    } else {
      showing = null;
      resultBox.removeAttribute('aria-busy');
    }
  };
  resultBox.setAttribute('aria-busy', 'true');
  setStatus(`${plural(result.teams, 'team')} made.`);
  resultBox.hidden = false;
  if (focus) {
    // The teams at the top of the window, even on a small screen.
    document.getElementById('result-heading').focus({ preventScroll: true });
    resultBox.scrollIntoView({ block: 'start' });
  }
  nextFrame(more);
}

const svgNs = 'http://www.w3.org/2000/svg';
function svg(name, attributes, text) {
  const element = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (text !== undefined) element.textContent = text;
  return element;
}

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

  // A bar for each skill the table can draw, as tall as its share of the
  // most teams of any skill, with its number of teams above it and its
  // skill below; a skill no team has shows its 0 on the axis, with no bar.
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
    const barHeight = s.teams === 0 ? 0 : Math.max(1, Math.round((s.teams / most) * height));
    if (barHeight > 0) {
      chart.append(svg('rect', { class: 'bar', x, y: top + height - barHeight, width: barWidth, height: barHeight }));
    }
    chart.append(
      svg('text', { x: x + barWidth / 2, y: top + height - barHeight - 3, 'text-anchor': 'middle' },
        s.teams.toLocaleString('en')),
      svg('text', { x: x + barWidth / 2, y: top + height + 14, 'text-anchor': 'middle' }, String(s.skill)));
  });
  chart.append(svg('line', { class: 'axis', x1: 0, y1: top + height + 0.5, x2: width, y2: top + height + 0.5 }));
  figure.appendChild(chart);
}
