// Fails the build when a script of the page uses a name that no script of the page defines and
// the browser does not provide: a runtime function of Emscripten's that the link left out (one
// that the program's EM_JS code calls, say) would otherwise show only as a ReferenceError in the
// page, and a blank screen. The page's modules are held to their imports: each module they
// import is one of the page's, and it exports every name imported from it.
//   node check_page_names.js SCRIPT...   (NODE_PATH names the folder of acorn-globals)
// A file with an import or an export is a module; its top-level names are its own, and the
// globals it gives the classic scripts are those it sets as window.NAME.
'use strict';

const fs = require('fs');
const path = require('path');
const acorn = require('acorn');
const walk = require('acorn-walk');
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

const MODULE_SYNTAX = new Set(['ImportDeclaration', 'ExportNamedDeclaration',
  'ExportDefaultDeclaration', 'ExportAllDeclaration']);

const scripts = process.argv.slice(2).map((file) => {
  const source = fs.readFileSync(file, 'utf8');
  // A classic script need not parse as a module (which is strict): read again as a script.
  let ast = null;
  try {
    ast = findGlobals.parse(source, { sourceType: 'module' });
  } catch (e) { /* not a module */ }
  const isModule = ast !== null && ast.body.some((s) => MODULE_SYNTAX.has(s.type));
  if (!isModule) ast = findGlobals.parse(source, { sourceType: 'script' });
  return { file, source, ast, isModule };
});

let faults = 0;
const fault = ({ file, source }, node, message) => {
  const at = acorn.getLineInfo(source, node.start);
  console.error(`${path.basename(file)}:${at.line}:${at.column + 1}: ${message}`);
  ++faults;
};

// The names that a declaration at the top of a file declares.
function declared(statement) {
  if (statement.type === 'FunctionDeclaration' || statement.type === 'ClassDeclaration') {
    return [statement.id.name];
  }
  if (statement.type === 'VariableDeclaration') {
    return statement.declarations.filter((d) => d.id.type === 'Identifier').map((d) => d.id.name);
  }
  return [];
}

// The globals each file gives the others: a classic script's top-level names, and in either
// kind of file what it assigns to window.NAME.
const defined = new Set();
const exported = new Map();  // a module's path -> the names it exports
for (const script of scripts) {
  const { ast, isModule, file } = script;
  if (!isModule) ast.body.flatMap(declared).forEach((name) => defined.add(name));
  walk.simple(ast, {
    AssignmentExpression(node) {
      const target = node.left;
      if (target.type === 'MemberExpression' && !target.computed &&
          target.object.type === 'Identifier' && target.object.name === 'window') {
        defined.add(target.property.name);
      }
    },
  });
  if (!isModule) continue;
  const names = new Set();
  for (const statement of ast.body) {
    if (statement.type === 'ExportNamedDeclaration') {
      if (statement.declaration) declared(statement.declaration).forEach((n) => names.add(n));
      for (const s of statement.specifiers) names.add(s.exported.name);
    } else if (statement.type === 'ExportDefaultDeclaration') {
      names.add('default');
    } else if (statement.type === 'ExportAllDeclaration') {
      fault(script, statement, "'export *' is not checked: name what is exported");
    }
  }
  exported.set(path.resolve(file), names);
}
const known = new Set([...defined, ...Object.getOwnPropertyNames(globalThis), ...BROWSER]);

// Each import of a module names a module of the page and names that it exports.
for (const script of scripts.filter((s) => s.isModule)) {
  const from = (node) => {
    const target = path.resolve(path.dirname(script.file), node.value);
    if (!exported.has(target)) {
      fault(script, node, `'${node.value}' is not one of the page's modules`);
      return null;
    }
    return exported.get(target);
  };
  walk.simple(script.ast, {
    ImportDeclaration(node) {
      const names = from(node.source);
      if (!names) return;
      for (const s of node.specifiers) {
        const name = s.type === 'ImportSpecifier' ? s.imported.name :
          s.type === 'ImportDefaultSpecifier' ? 'default' : null;
        if (name && !names.has(name)) {
          fault(script, s, `'${name}' is not exported by ${node.source.value}`);
        }
      }
    },
    ImportExpression(node) {
      if (node.source.type === 'Literal') from(node.source);
      else fault(script, node, 'a module imported by a computed name is not checked');
    },
  });
}

for (const script of scripts) {
  for (const { name, nodes } of findGlobals(script.ast)) {
    if (known.has(name)) continue;
    // A name the script tests with typeof is one it does without (the runtime's optional parts).
    if (nodes.some((n) => n.parents && n.parents.length > 1 &&
        n.parents[n.parents.length - 2].type === 'UnaryExpression' &&
        n.parents[n.parents.length - 2].operator === 'typeof')) {
      continue;
    }
    fault(script, nodes[0], `'${name}' is defined by no script of the page (a runtime function ` +
      'the link left out?)');
  }
}
process.exit(faults ? 1 : 0);
