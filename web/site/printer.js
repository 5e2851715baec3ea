// The printer's paper: what the program prints, in a panel to read, print, save or clear.
import { $ } from './page.js';

const keyboard = $('keyboard');
const printerElement = $('printer');
const printerText = $('printer-text');
const printerButton = $('printer-button');
export const printer = {
  text: '',
  returnFocus: null,
  append(text) {
    this.text += text;
    printerText.textContent = this.text;
    printerButton.hidden = false;
  },
  // A modal panel: the keys typed while it is open are its own, Escape closes it, and the focus
  // goes back where it was.
  open() {
    if (printerElement.open) return;
    this.returnFocus = document.activeElement;
    printerButton.hidden = false;
    printerElement.showModal();
    $('printer-close').focus();
    printerText.scrollTop = printerText.scrollHeight;
  },
  close() { if (printerElement.open) printerElement.close(); },
};
printerButton.addEventListener('click', () => printer.open());
// On a touch screen the focus goes back to the screen's field, so that the phone's keyboard
// comes back up.
printerElement.addEventListener('close', () => {
  const back = printer.returnFocus;
  printer.returnFocus = null;
  const touch = window.matchMedia('(pointer: coarse)').matches;
  if (!touch && back && back !== document.body && document.contains(back)) {
    back.focus({ preventScroll: true });
  } else {
    keyboard.focus({ preventScroll: true });
  }
});
$('printer-close').addEventListener('click', () => printer.close());
$('printer-print').addEventListener('click', () => window.print());
$('printer-clear').addEventListener('click', () => {
  printer.text = '';
  printerText.textContent = '';
});
$('printer-save').addEventListener('click', () => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([printer.text], { type: 'text/plain;charset=utf-8' }));
  link.download = 'printer.txt';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

