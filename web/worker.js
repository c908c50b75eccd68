// The page's worker: counts the names file and makes the teams off the
// page's thread, with its own instance of the library. The build puts this
// file in a function of teamgen.js that is handed the library's factory; the
// page starts it from that text as a Blob, since a browser refuses a worker
// script from a file:// address.
//
// Messages from the page: {kind: 'count', id, file} and {kind: 'generate',
// id, tag, counts, firstId, seed}. Messages to it, each with the id of the
// request: 'reading' {done, total} while the file is counted, 'counted'
// {result} at its end, 'progress' {made}, 'chunk' {part} (a Blob of the team
// file's next bytes), 'preview' {rows}, and 'made' {result} at the run's end.

// The first rows of the team file that the page shows.
const previewRows = 200;
// Fewest milliseconds between two progress messages.
const progressEvery = 100;

const library = createTeamgen();

// Each ArrayBuffer that FileReaderSync returns is freed only once V8 has
// collected it, which a collection of its young objects does; but a loop of
// reads makes too few other objects to start one, and without this Chromium
// held every slice read (0.7 GB of a 2 GB file, in make bench-web). Some
// short-lived objects after each slice bring the collections on; each is
// stored where it outlives the loop, so that no object goes unmade.
// eslint-disable-next-line no-unused-vars -- written only, never read
let kept = null;
function makeShortLivedObjects() {
  for (let i = 0; i < 32768; ++i) kept = [i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i];
}

// The names file as the library reads it: slices read with FileReaderSync,
// never the whole file. `onRead(end)` hears of each slice read.
function sliceReader(picked, onRead) {
  const reader = new FileReaderSync();
  return {
    size: picked.size,
    modified: picked.lastModified,
    error: '',
    read(offset, view) {
      try {
        const bytes = new Uint8Array(reader.readAsArrayBuffer(picked.slice(offset, offset + view.length)));
        view.set(bytes);
        makeShortLivedObjects();
        onRead(offset + bytes.length);
        return bytes.length;
      } catch (error) {
        // The browser's words, without the name of the call that failed.
        this.error = ((error && error.message) || String(error)).replace(/^Failed to execute .*?: /, '');
        return -1;
      }
    },
  };
}

// Calls `post(value)` at most every progressEvery milliseconds.
function throttled(post) {
  let last = 0;
  return (value) => {
    const now = performance.now();
    if (now - last < progressEvery) return;
    last = now;
    post(value);
  };
}

// Each name decoded on its own: as UTF-8 where it is valid UTF-8, else as
// Windows-1252, so that a file saved in an ANSI code page shows its accents
// and a name cut inside a character spoils only itself.
const utf8 = new TextDecoder('utf-8', { fatal: true });
const ansi = new TextDecoder('windows-1252');
function decodeName(bytes) {
  try {
    return utf8.decode(bytes);
  } catch {
    return ansi.decode(bytes);
  }
}

const semicolon = 0x3b;
const lineFeed = 0x0a;

// The cells of one row (its bytes without the line end), by the library's
// row layout; no field holds ";", which the rule book refuses in a name.
let layout = null;
function rowCells(row) {
  layout ??= lib.rowLayout();
  const fields = [];
  let start = 0;
  for (let i = 0; i <= row.length; ++i) {
    if (i === row.length || row[i] === semicolon) {
      fields.push(row.subarray(start, i));
      start = i + 1;
    }
  }
  const ascii = (k) => String.fromCharCode(...fields[k]);
  const specialities = [];
  for (let s = 0; s < layout.specialities; ++s) {
    const cell = ascii(layout.firstSpeciality + s);
    if (cell !== '') specialities.push(cell);
  }
  return [ascii(layout.id), decodeName(fields[layout.name]), ascii(layout.skill), ascii(layout.startYear),
    ascii(layout.endYear), specialities.join(', ')];
}

// Collects the first rows of the team file from its chunks.
function previewCollector() {
  let pending = new Uint8Array(0);
  let headerSeen = false;
  const rows = [];
  return {
    rows,
    full: () => rows.length >= previewRows,
    take(bytes) {
      const joined = new Uint8Array(pending.length + bytes.length);
      joined.set(pending);
      joined.set(bytes, pending.length);
      let start = 0;
      for (let end = joined.indexOf(lineFeed); end !== -1 && rows.length < previewRows;
        end = joined.indexOf(lineFeed, start)) {
        // Every line ends in CR LF.
        if (headerSeen) rows.push(rowCells(joined.subarray(start, end - 1)));
        headerSeen = true;
        start = end + 1;
      }
      pending = joined.slice(start);
    },
  };
}

// Who hears of each slice read: the counting, which tells the page how far
// it is; nobody during a run, whose progress is its teams.
let onSliceRead = () => {};

function count(id, picked) {
  const total = picked.size;
  onSliceRead = throttled((done) => postMessage({ kind: 'reading', id, done, total }));
  const result = lib.countNames(sliceReader(picked, (done) => onSliceRead(done)));
  onSliceRead = () => {};
  postMessage({ kind: 'counted', id, result });
}

function generate(id, { tag, counts, firstId, seed }) {
  const preview = previewCollector();
  const postProgress = throttled((made) => postMessage({ kind: 'progress', id, made }));
  const sink = {
    chunk(view) {
      if (!preview.full()) preview.take(view);
      // The Blob copies the bytes, which the library reuses after this call.
      postMessage({ kind: 'chunk', id, part: new Blob([view]) });
    },
    progress: postProgress,
  };
  const result = lib.makeTeams(tag, counts, firstId, seed, sink);
  postMessage({ kind: 'preview', id, rows: preview.rows });
  postMessage({ kind: 'made', id, result });
}

let lib = null;
self.onmessage = ({ data }) => {
  // Messages wait for the library in the order they came.
  library.then((loaded) => {
    lib = loaded;
    if (data.kind === 'count') count(data.id, data.file);
    else if (data.kind === 'generate') generate(data.id, data);
  }).catch((error) => {
    postMessage({ kind: 'failed', id: data.id, message: String(error) });
  });
};
