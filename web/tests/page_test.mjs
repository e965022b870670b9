// node page_test.mjs SITE_DIR CHROMIUM KAVREL_CALC
// The page in headless Chromium, used as a person uses it: entries typed, switches clicked and
// ticked from the keyboard, links opened; every figure and message it shows is held to what
// kavrel-calc (KAVREL_CALC, the native program) prints for the same inputs. Fails on any
// console error, uncaught exception or request to another origin.
import { execFileSync } from 'node:child_process';
import { session } from './session.mjs';

const [site, chromium, calc] = process.argv.slice(2);
const entryKeys = ['r1', 'r2', 'ra', 'rb', 'rc', 'rd'];
const switchKeys = ['sa', 'sb', 'sc', 'sd'];

// What kavrel-calc answers for the entries (key -> text; the others keep their defaults)
// and closed switches: the two result texts, or the words about the first bad entry.
function oracle(entries, closed) {
  const args = [...Object.entries(entries).map(([k, t]) => `--${k}=${t}`), ...closed.map((s) => `--${s}`)];
  try {
    const out = execFileSync(calc, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    const [, radj, vout] = out.match(/^Radj \(ohm\) (.*)\nVout \(V\) (.*)\n$/);
    return { radj, vout, error: '' };
  } catch (e) {
    return { radj: '', vout: '', error: e.stderr.replace(/^kavrel-calc: /, '').trimEnd() };
  }
}

const shown = (page) => page.evaluate(`({ radj: document.getElementById('radj').value,
  vout: document.getElementById('vout').value,
  error: document.getElementById('calculator-error').textContent })`);
const checked = (page) => page.evaluate(`[${switchKeys.map((k) => `'${k}'`)}]
  .filter((k) => document.getElementById(k).checked)`);

const cases = [
  { name: 'the defaults', entries: {}, closed: [] },
  { name: 'the README design, two switches', entries: { r1: '240', ra: '12000', rb: '5100' }, closed: ['sa', 'sb'] },
  { name: 'every switch closed', entries: { ra: '4.7e3', rb: '3300', rc: '1000', rd: '470' }, closed: ['sa', 'sb', 'sc', 'sd'] },
  { name: 'a letter ends the number', entries: { r2: '10k' }, closed: [] },
  { name: 'a comma ends the number', entries: { r1: '2,5' }, closed: [] },
  { name: 'both ends of the range', entries: { r1: '1', r2: '100000' }, closed: ['sc'] },
  { name: 'R1 negative', entries: { r1: '-5' }, closed: [] },
  { name: 'R2 past the range', entries: { r2: '100000.01' }, closed: [] },
  { name: 'RA empty with SA closed', entries: { ra: '' }, closed: ['sa'] },
  { name: 'R1 beyond a double, RB bad too', entries: { r1: '1e999', rb: 'abc' }, closed: ['sb'] },
  { name: 'RD bad but SD open', entries: { rd: 'abc' }, closed: ['sa'] },
];

await session(site, chromium, async ({ browser, base, check }) => {
  const page = await browser.newPage(base);

  // The collector itself: an error on the console must be seen.
  await page.evaluate("console.error('probe')");
  await page.waitFor('true');
  check('a console error is noticed', page.problems.splice(0).length, 1);

  for (const c of cases) {
    await page.goto(base);
    for (const [key, text] of Object.entries(c.entries)) await page.type(`#${key}`, text);
    for (const key of c.closed) await page.click(`#${key}`);
    const expected = oracle(c.entries, c.closed);
    check(`${c.name}: typed and clicked`, await shown(page), expected);
    check(`${c.name}: switches`, await checked(page), c.closed);

    // The address holds the calculation, and opening it gives the same.
    const fields = new URLSearchParams();
    for (const k of entryKeys) fields.set(k, await page.evaluate(`document.getElementById('${k}').value`));
    for (const k of c.closed) fields.set(k, '1');
    const link = `${base}#${fields}`;
    const edited = Object.keys(c.entries).length + c.closed.length > 0;
    check(`${c.name}: address`, await page.evaluate('location.href'), edited ? link : base);
    const opened = await browser.newPage(link);
    check(`${c.name}: link opened`, await shown(opened), expected);
    check(`${c.name}: link's switches`, await checked(opened), c.closed);
    page.problems.push(...opened.problems);
    await opened.close();
  }

  // The keyboard alone: Tab goes through every control in the circuit's order, Space ticks.
  await page.goto(base);
  await page.click('#r1');
  const order = [await page.evaluate('document.activeElement.id')];
  for (let k = 1; k < entryKeys.length + switchKeys.length; ++k) {
    await page.tab();
    order.push(await page.evaluate('document.activeElement.id'));
  }
  check('Tab order', order, [...entryKeys, ...switchKeys]);
  await page.space();  // on SD
  check('Space closes the focused switch', await shown(page), oracle({}, ['sd']));

  // Every control and result has a name for a screen reader, the calculator's from its labels.
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const controls = nodes.filter((n) => ['textbox', 'checkbox', 'combobox', 'button', 'status'].includes(n.role?.value));
  check('no control or result without a name',
        controls.filter((n) => !n.name?.value).map((n) => n.role.value), []);
  const names = new Set(controls.map((n) => n.name?.value));
  check("the calculator's controls named by their labels",
        [...entryKeys.map((k) => `${k.toUpperCase()} (ohm)`), 'Radj (ohm)', 'Vout (V)'].filter((n) => !names.has(n)), []);

  // A phone's width: nothing wider than the screen.
  await page.setSize(375, 740);
  await page.goto(base);
  check('375 px wide: no sideways scrolling', await page.evaluate('document.documentElement.scrollWidth'), 375);

  check('no console error, exception or foreign request', page.problems, []);
});
