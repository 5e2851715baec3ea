// Fails the build when a script of the page uses a name that no script of the page defines and
// the browser does not provide: a runtime function of Emscripten's that the link left out (one
// that the program's EM_JS code calls, say) would otherwise show only as a ReferenceError in the
// page, and a blank screen.
//   node check_page_names.js SCRIPT...   (NODE_PATH names the folder of acorn-globals)
'use strict';

const fs = require('fs');
const path = require('path');
const acorn = require('acorn');
const findGlobals = require('acorn-globals');

// What a browser's window has beside the language's own globals (which this checker's globalThis
// lists): only the names the page's scripts may use, so that a misspelling is caught as well.
const BROWSER = [
  'window', 'self', 'document', 'navigator', 'location', 'localStorage', 'performance', 'fetch',
  'Request', 'Response', 'Headers', 'Blob', 'URL', 'TextDecoder', 'TextEncoder', 'MessageChannel',
  'AudioContext', 'DataTransfer', 'ClipboardEvent', 'Element', 'Node', 'CSS', 'getComputedStyle',
  'requestAnimationFrame', 'cancelAnimationFrame', 'matchMedia', 'innerWidth', 'innerHeight',
  'screen', 'alert', 'XMLHttpRequest', 'addEventListener', 'removeEventListener', 'caches',
  'clients', 'importScripts', 'devicePixelRatio', 'visualViewport', 'getSelection', 'console',
  'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'queueMicrotask', 'WebAssembly',
  'ResizeObserver', 'MutationObserver', 'Image', 'Event', 'CustomEvent', 'HTMLElement',
];

const scripts = process.argv.slice(2).map((file) => {
  const source = fs.readFileSync(file, 'utf8');
  return { file, source, ast: findGlobals.parse(source, { sourceType: 'script' }) };
});

// Each script's own top-level names, which the others see as globals.
const defined = new Set();
for (const { ast } of scripts) {
  for (const statement of ast.body) {
    if (statement.type === 'FunctionDeclaration' || statement.type === 'ClassDeclaration') {
      defined.add(statement.id.name);
    } else if (statement.type === 'VariableDeclaration') {
      for (const d of statement.declarations) {
        if (d.id.type === 'Identifier') defined.add(d.id.name);
      }
    }
  }
}
const known = new Set([...defined, ...Object.getOwnPropertyNames(globalThis), ...BROWSER]);

let missing = 0;
for (const { file, source, ast } of scripts) {
  for (const { name, nodes } of findGlobals(ast)) {
    if (known.has(name)) continue;
    // A name the script tests with typeof is one it does without (the runtime's optional parts).
    if (nodes.some((n) => n.parents && n.parents.length > 1 &&
        n.parents[n.parents.length - 2].type === 'UnaryExpression' &&
        n.parents[n.parents.length - 2].operator === 'typeof')) {
      continue;
    }
    const at = acorn.getLineInfo(source, nodes[0].start);
    console.error(`${path.basename(file)}:${at.line}:${at.column + 1}: '${name}' is defined by ` +
      'no script of the page (a runtime function the link left out?)');
    ++missing;
  }
}
process.exit(missing ? 1 : 0);
