// Copying the screen's text: the Copy button, and the browser's own copy of a selection of it.
import { $, rowTexts } from './page.js';
import { speech } from './speech.js';

const screenElement = $('screen');
// The screen's text without the blanks that pad its rows to 80 columns: the selected part of
// it, or the whole screen when nothing of it is selected.
const withoutTrailingBlanks = (text) => text.split('\n').map((r) => r.trimEnd()).join('\n');
const screenSelected = (selection) =>
  !selection.isCollapsed && screenElement.contains(selection.anchorNode);
function screenText() {
  const selection = window.getSelection();
  if (screenSelected(selection)) return withoutTrailingBlanks(selection.toString());
  return withoutTrailingBlanks(rowTexts.join('\n')).replace(/\n+$/, '\n');
}
// A copy of a selection of the screen by the browser's own means (Ctrl-C, the menu).
document.addEventListener('copy', (e) => {
  const selection = window.getSelection();
  if (!screenSelected(selection) || !e.clipboardData) return;
  e.clipboardData.setData('text/plain', withoutTrailingBlanks(selection.toString()));
  e.preventDefault();
});
export function copyScreen() {
  const text = screenText();
  const done = () => speech.say('Copied');
  if (navigator.clipboard && window.isSecureContext) {
    navigator.clipboard.writeText(text).then(done, () => copyByCommand(text) && done());
  } else if (copyByCommand(text)) {
    done();
  }
}
function copyByCommand(text) {
  const field = document.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.className = 'offscreen';
  document.body.appendChild(field);
  field.select();
  let ok = false;
  try {
    ok = document.execCommand('copy');
  } catch (e) { /* not allowed */ }
  field.remove();
  return ok;
}


$('copy-button').addEventListener('pointerdown', (e) => e.preventDefault());
$('copy-button').addEventListener('click', copyScreen);
