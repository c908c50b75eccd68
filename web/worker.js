// The page's worker: counts the names file and makes the teams off the
// page's thread, with its own instance of the library. The build puts this
// file in a function of teamgen.js that is handed the library's factory; the
// page starts it from that text as a Blob, since a browser refuses a worker
// script from a file:// address.
//
// Messages from the page: {kind: 'count', id, file, sums} (sums: those of an
// earlier count of the file, or none) and {kind: 'generate', id, tag, counts,
// firstId, seed}, a run from the file counted last. Messages to it, each with
// the id of the request: 'reading' {done, total} while the file is counted,
// 'counted' {result, sums} at its end, 'progress' {made}, 'chunk' {part} (a Blob of the team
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

// Bytes of the names file summed at a time: a sum of each block of the file
// is made as it is counted, and every block read afterwards, for a run or a
// count again, is summed again and compared, so that a file changed since
// it was picked is caught, whatever its size and time.
const blockSize = 64 * 1024;

// The sum of the bytes of one block, `bytes` starting at a multiple of 4 in
// its buffer.
function blockSum(bytes) {
  const words = new Int32Array(bytes.buffer, bytes.byteOffset, bytes.length >>> 2);
  let h = 0x811c9dc5 ^ bytes.length;
  for (let i = 0; i < words.length; ++i) {
    h = Math.imul(h ^ words[i], 0x9e3779b1);
    h ^= h >>> 15;
  }
  for (let i = words.length * 4; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x9e3779b1);
  return h;
}

// The blocks' sums of one file: `known[k]` tells whether `sums[k]` was made.
function newSums(size) {
  const blocks = Math.ceil(size / blockSize);
  return { sums: new Int32Array(blocks), known: new Uint8Array(blocks) };
}

// The names file as the library reads it: slices read with FileReaderSync,
// never the whole file, each widened to whole blocks. `onRead(end)` hears of
// each slice read. `sums` are the blocks' sums of the file as picked: made
// here while `making`, then each block read is compared with its sum; a block
// that differs fails the read with the error "changed". Any other failure's
// error is the name of the browser's (NotReadableError for a file saved again
// since it was picked).
function sliceReader(picked, onRead, sums, making) {
  const reader = new FileReaderSync();
  return {
    size: picked.size,
    modified: picked.lastModified,
    error: '',
    making,
    read(offset, view) {
      const from = Math.floor(offset / blockSize) * blockSize;
      const to = Math.min(picked.size, Math.ceil((offset + view.length) / blockSize) * blockSize);
      let bytes;
      try {
        bytes = new Uint8Array(reader.readAsArrayBuffer(picked.slice(from, to)));
      } catch (error) {
        this.error = (error && error.name) || 'Error';
        return -1;
      }
      for (let at = 0; at < bytes.length; at += blockSize) {
        const k = (from + at) / blockSize;
        const sum = blockSum(bytes.subarray(at, Math.min(bytes.length, at + blockSize)));
        if (this.making) {
          sums.sums[k] = sum;
          sums.known[k] = 1;
        } else if (sums.known[k] && sums.sums[k] !== sum) {
          this.error = 'changed';
          return -1;
        }
      }
      const wanted = bytes.subarray(Math.min(bytes.length, offset - from),
        Math.min(bytes.length, offset - from + view.length));
      view.set(wanted);
      makeShortLivedObjects();
      onRead(offset + wanted.length);
      return wanted.length;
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

// Counts the file picked: `given` are its blocks' sums from an earlier count
// of it, which this one checks, or null for a first count, which makes them.
// The sums go back to the page with the count.
function count(id, picked, given) {
  const total = picked.size;
  const sums = given ?? newSums(total);
  onSliceRead = throttled((done) => postMessage({ kind: 'reading', id, done, total }));
  const reader = sliceReader(picked, (done) => onSliceRead(done), sums, given === null);
  const result = lib.countNames(reader);
  // Every later read of the file, by a run, is compared with the sums.
  reader.making = false;
  onSliceRead = () => {};
  postMessage({ kind: 'counted', id, result, sums });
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
    if (data.kind === 'count') count(data.id, data.file, data.sums ?? null);
    else if (data.kind === 'generate') generate(data.id, data);
  }).catch((error) => {
    postMessage({ kind: 'failed', id: data.id, message: String(error) });
  });
};
