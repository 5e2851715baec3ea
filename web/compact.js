// Copies a file of the page (a script, the style sheet or the page itself) without its
// comments, which are for those who read the source and would otherwise be sent to every
// visitor. A comment alone on its lines goes with those lines; one after code goes with the
// blanks before it. A script's comments are found by the parser, so that strings, template
// literals and regular expressions stay exactly as they are; the style sheet's and the page's
// are found outside their quoted strings.
//   node compact.js SOURCE OUTPUT   (NODE_PATH names the folder of acorn)
'use strict';

const fs = require('fs');
const path = require('path');
const acorn = require('acorn');

const [source, output] = process.argv.slice(2);
const text = fs.readFileSync(source, 'utf8');

// Where the comments are: [{start, end}] in order.
function scriptComments() {
  const found = [];
  const onComment = (block, body, start, end) => found.push({ start, end });
  try {
    acorn.parse(text, { ecmaVersion: 'latest', sourceType: 'module', onComment });
  } catch (e) {
    found.length = 0;
    acorn.parse(text, { ecmaVersion: 'latest', sourceType: 'script', onComment });
  }
  return found;
}
function markupComments(comment) {
  const strings = /"(?:[^"\\]|\\[\s\S])*"|'(?:[^'\\]|\\[\s\S])*'/;
  const pattern = new RegExp(`${strings.source}|${comment.source}`, 'g');
  return [...text.matchAll(pattern)].filter((m) => !/^["']/.test(m[0]))
    .map((m) => ({ start: m.index, end: m.index + m[0].length }));
}
const extension = path.extname(source);
const comments = extension === '.js' ? scriptComments() :
  extension === '.css' ? markupComments(/\/\*[\s\S]*?\*\//) :
  extension === '.html' ? markupComments(/<!--[\s\S]*?-->/) : [];

const blank = (s) => /^[ \t]*$/.test(s);
let out = '';
let at = 0;
for (let { start, end } of comments) {
  const lineStart = text.lastIndexOf('\n', start - 1) + 1;
  let lineEnd = text.indexOf('\n', end);
  if (lineEnd < 0) lineEnd = text.length;
  if (lineStart >= at && blank(text.slice(lineStart, start)) && blank(text.slice(end, lineEnd))) {
    start = lineStart;  // the comment's lines go whole
    end = Math.min(lineEnd + 1, text.length);
  } else {
    while (start > at && (text[start - 1] === ' ' || text[start - 1] === '\t')) --start;
  }
  out += text.slice(at, start);
  at = end;
}
out += text.slice(at);
fs.writeFileSync(output, out);
