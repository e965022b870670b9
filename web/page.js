// The page: builds the calculator's form from the core's description of the circuit, keeps it
// and the address in step, and shows what the core answers. No arithmetic here.
import { Core } from './calculator.js';
import { Designer } from './designer.js';

const core = await Core.load();
const circuit = core.circuit();
const form = document.getElementById('calculator');
const entriesBox = document.getElementById('entries');
const switchesBox = document.getElementById('switches');
const error = document.getElementById('calculator-error');
const radj = document.getElementById('radj');
const vout = document.getElementById('vout');

const key = (name) => name.toLowerCase();

const inputs = circuit.entries.map((e) => {
  const label = document.createElement('label');
  label.htmlFor = key(e.name);
  label.textContent = `${e.name} (ohm)`;
  const input = document.createElement('input');
  Object.assign(input, { type: 'text', id: key(e.name), name: key(e.name), value: e.text,
                         inputMode: 'decimal', spellcheck: false, autocomplete: 'off' });
  input.setAttribute('aria-describedby', 'entries-hint calculator-error');
  entriesBox.append(label, input);
  return input;
});
document.getElementById('entries-hint').textContent =
  `Each from ${circuit.range}; "." is the decimal point, "1e3" is 1000.`;

const switches = circuit.switches.map((s) => {
  const label = document.createElement('label');
  const box = document.createElement('input');
  Object.assign(box, { type: 'checkbox', id: key(s.name), name: key(s.name) });
  label.append(box, ` ${s.name} on (${s.extra} in)`);
  switchesBox.append(label);
  return box;
});

document.getElementById('schematic').innerHTML = core.schematic();
const branches = [...document.querySelectorAll('#schematic .branch')];

function calculate() {
  const answer = core.evaluate(inputs.map((i) => i.value), switches.map((s) => s.checked));
  inputs.forEach((input, k) => input.setAttribute('aria-invalid', String(answer.bad === k)));
  if (answer.words !== undefined) {
    radj.value = '';
    vout.value = '';
    error.textContent = answer.words;
  } else {
    radj.value = answer.radj;
    vout.value = answer.vout;
    error.textContent = '';
  }
  for (const g of branches) {
    const box = switches.find((s) => s.name === key(g.dataset.switch));
    g.classList.toggle('closed', Boolean(box && box.checked));
  }
}

// The address holds the whole calculation: #r1=220&r2=2200&ra=10000&...&sa=1.
function writeAddress() {
  const fields = new URLSearchParams();
  for (const input of inputs) fields.set(input.name, input.value);
  for (const box of switches) if (box.checked) fields.set(box.name, '1');
  history.replaceState(null, '', `#${fields.toString()}`);
}

function readAddress() {
  const fields = new URLSearchParams(location.hash.slice(1));
  if (![...inputs, ...switches].some((c) => fields.has(c.name))) return false;
  for (const input of inputs) if (fields.has(input.name)) input.value = fields.get(input.name);
  for (const box of switches) box.checked = fields.get(box.name) === '1';
  return true;
}

form.addEventListener('submit', (event) => event.preventDefault());
form.addEventListener('input', () => { calculate(); writeAddress(); });

readAddress();
calculate();
performance.mark('kavrel-first-result');
document.documentElement.dataset.ready = 'calculator';

const designer = new Designer(core);
window.addEventListener('hashchange', () => {
  if (readAddress()) calculate();
  else designer.openAddress();
});
designer.openAddress();
document.documentElement.dataset.ready = 'designer';
