// ESLint's recommended rules over the page (web/), its tests (tests/web/)
// and its benchmark (bench/web/), run by tools/lint from the top of the tree
// (so the folders below are from there); among them, a name used but never
// defined, or defined but never used, is an error.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
  },
  {
    // The page's modules, which the web build joins into one script.
    files: ['web/**/*.js'],
    ignores: ['web/worker.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
  {
    // The worker's script, which the build puts in a function handed the
    // library's factory, createTeamgen.
    files: ['web/worker.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.worker, createTeamgen: 'readonly' },
    },
  },
  {
    // Node scripts that drive a browser: what they hand it to run there
    // uses the page's names.
    files: ['tests/web/**/*.mjs', 'bench/web/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
  {
    ignores: ['tests/web/node_modules/'],
  },
];
