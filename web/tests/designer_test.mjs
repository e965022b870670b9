// node designer_test.mjs SITE_DIR CHROMIUM KAVREL_CALC
// The page's designer in headless Chromium: designs made from its fields and saved, held byte
// for byte to the design files kavrel-calc writes; a #design= link opened; boards drawn and a
// long run cancelled with the page still answering. Fails on any console error, uncaught
// exception or request to another origin.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Core } from '../calculator.js';
import { startReactor } from '../wasi.js';
import { session } from './session.mjs';

const [site, chromium, calc] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'kavrel-designer-'));

const kavrelCalc = (args) => execFileSync(calc, args, { cwd: work, stdio: ['ignore', 'pipe', 'pipe'] });
// What kavrel-calc says where it refuses, without its name; null where it does not refuse.
const refusal = (args) => {
  try {
    kavrelCalc(args);
    return null;
  } catch (e) {
    return e.stderr.toString('utf8').replace(/^kavrel-calc: /gm, '').trim();
  }
};
const stock = join(work, 'stock.txt');
writeFileSync(stock, '100\n220\n330\n470\n1k\n2k2\n3k3\n4k7\n10k\n22k\n');

// Each design as typed into the page's fields and as kavrel-calc's options.
const designs = [
  { name: 'E96, cumulative steps, searched',
    fields: { vout: '13.75', steps: '12,9,5,3.3', series: 'E96', search: true },
    args: ['--vout', '13.75', '--steps', '12,9,5,3.3', '--series', 'E96', '--search'] },
  { name: 'targets for any codes, R1 automatic',
    // The page starts from the example's steps: cleared, as kavrel-calc is given none.
    fields: { vout: '15', steps: '', targets: 'A=12, AB=9, C=5', r1: 'auto', 'min-load-ma': '5' },
    args: ['--vout', '15', '--targets', 'A=12,AB=9,C=5', '--r1', 'auto', '--min-load', '5'] },
  { name: 'single steps from stock, R1 searched',
    fields: { vout: '12', steps: '9,5', mode: 'single', r1: 'search', stock: '100, 220, 330, 470, 1k, 2k2, 3k3, 4k7, 10k, 22k' },
    args: ['--vout', '12', '--steps', '9,5', '--single', '--r1', 'search', '--stock', stock] },
];

// A design field by its key, or any field by its selector.
const field = (key) => (key.startsWith('#') ? key : `#set-design-${key}`);
async function fill(page, fields) {
  for (const [key, value] of Object.entries(fields)) {
    if (value === true) await page.click(field(key));
    else if (key === 'r1') {
      const how = ['auto', 'search'].includes(value) ? value : '';
      await page.evaluate(`(() => { const s = document.querySelector('#set-design-r1-how');
        s.value = '${how}'; s.dispatchEvent(new Event('change')); })()`);
      if (!how) await page.type(field(key), value);
    } else if (key === 'series' || key === 'mode')
      await page.evaluate(`document.querySelector('${field(key)}').value = '${value}'`);
    else await page.type(field(key), value);
  }
}

async function design(page) {
  await page.click('#design');
  await page.waitFor("document.documentElement.dataset.designer === 'idle'", 60000);
  return page.evaluate("document.getElementById('design-error').textContent");
}

let saves = 0;
async function save(page, browser) {
  const directory = join(work, `save-${++saves}`);
  await browser.downloadTo(directory);
  await page.click('#save');
  const file = join(directory, 'design.kavrel.json');
  for (let k = 0; k < 500 && !existsSync(file); ++k) await new Promise((r) => setTimeout(r, 20));
  return existsSync(file) ? readFileSync(file) : Buffer.alloc(0);
}

const chosen = (page) => page.evaluate("[...document.querySelectorAll('#parts tbody tr')].map((r) => [r.cells[0].textContent, r.cells[2].textContent])");
// The values a design file fits, each with its chosen text.
const names = ['R1', 'R2', 'RA', 'RB', 'RC', 'RD'];
const partsOf = (file) => {
  const d = JSON.parse(file);
  return d.values.filter((v) => v.fitted !== false).map((v) => [v.name, d.entries[names.indexOf(v.name)]]);
};

await session(site, chromium, async ({ browser, base, check }) => {
  const problems = [];
  try {
    // A new page starts from the example the designer starts from, and Design answers at once.
    const fresh = await browser.newPage(base);
    await fresh.waitFor("document.documentElement.dataset.ready === 'designer'");
    check('a new page: no error', await design(fresh), '');
    check('a new page: the example', (await save(fresh, browser)).toString('utf8'),
          kavrelCalc(['design', '--vout', '13.75', '--steps', '12,9,5,3.3', '--format', 'json']).toString('utf8'));
    problems.push(...fresh.problems);
    for (const d of designs) {
      const page = await browser.newPage(base);
      await page.waitFor("document.documentElement.dataset.ready === 'designer'");
      await fill(page, d.fields);
      check(`${d.name}: no error`, await design(page), '');
      const expected = kavrelCalc(['design', ...d.args, '--format', 'json']);
      const saved = await save(page, browser);
      check(`${d.name}: saved file is kavrel-calc's`, saved.toString('utf8'), expected.toString('utf8'));
      check(`${d.name}: parts list`, await chosen(page), partsOf(expected));
      await page.click('#share');
      const shared = (await page.evaluate('location.hash')).match(/^#design=([A-Za-z0-9_-]+)$/);
      check(`${d.name}: Share puts the file in the address`,
            shared && Buffer.from(shared[1], 'base64url').toString('utf8'), expected.toString('utf8'));
      problems.push(...page.problems);
      await page.close();
    }

    // Targets no set can meet: the page says why in kavrel-calc's words and shows no results.
    const unmet = [
      { name: 'a target above what the values give with this R1',
        fields: { r1: '100000', vout: '5', steps: '3', search: true },
        args: ['--r1', '100000', '--vout', '5', '--steps', '3', '--search'] },
      { name: 'a rating no set meets',
        fields: { r1: '220', vout: '13.75', steps: '12,9,5,3.3', search: true, '#set-spread-rating-w': '0.001' },
        args: ['--r1', '220', '--vout', '13.75', '--steps', '12,9,5,3.3', '--search', '--rating', '0.001'] },
    ];
    for (const u of unmet) {
      const page = await browser.newPage(base);
      await page.waitFor("document.documentElement.dataset.ready === 'designer'");
      await fill(page, u.fields);
      check(`${u.name}: kavrel-calc's words, no results`,
            [await design(page), await page.evaluate("document.getElementById('design-results').hidden")],
            [refusal(['design', ...u.args]), true]);
      problems.push(...page.problems);
      await page.close();
    }

    // A long search (at most four values keep it to its time limit): its share of the sets on
    // the bar and in words while it runs, then Cancel.
    const searching = await browser.newPage(base);
    await searching.waitFor("document.documentElement.dataset.ready === 'designer'");
    await fill(searching, { vout: '13.75', targets: 'A=12, AB=9, ABC=5, ABCD=3.3, B=11, BC=7', series: 'E192',
                            r1: 'search', 'min-load-ma': '0.001', 'max-distinct': '4' });
    await searching.click('#design');
    await searching.waitFor("/ % of the sets ruled on/.test(document.getElementById('design-status').textContent)", 30000);
    // The bar shows the sets' share, or the time limit's where that is further.
    check('progress of the search', await searching.evaluate(`(() => {
      const bar = document.getElementById('design-progress');
      const said = document.getElementById('design-status').textContent.match(/^Designing, (\\d+) % of the sets ruled on/);
      return [bar.max, said !== null, said !== null && bar.value >= Number(said[1]) * 10 && bar.value <= 1000];
    })()`), [1000, true, true]);
    await searching.click('#cancel');
    check('search cancelled', [await searching.evaluate('document.documentElement.dataset.designer'),
                               (await searching.text('#design-status')).startsWith('Cancelled')], ['idle', true]);
    problems.push(...searching.problems);
    await searching.close();

    // A #design= link opens the design: its fields, its results, and the same file to save.
    const file = kavrelCalc(['design', ...designs[0].args, '--format', 'json']);
    const link = `${base}#design=${file.toString('base64url')}`;
    const page = await browser.newPage(link);
    await page.waitFor("document.documentElement.dataset.designer === 'idle'", 60000);
    check('link: fields', await page.evaluate(`[document.querySelector('#set-design-vout').value,
      document.querySelector('#set-design-series').value, document.querySelector('#set-design-search').checked]`),
          ['13.75', 'E96', true]);
    check('link: parts list', await chosen(page), partsOf(file));
    check('link: saved again', (await save(page, browser)).toString('utf8'), file.toString('utf8'));

    // A link to something that is not a design file is refused in words.
    const broken = await browser.newPage(`${base}#design=${Buffer.from('{"kavrel_design":99}').toString('base64url')}`);
    check('link to a newer file: refused', (await broken.text('#design-error')).length > 0 &&
          (await broken.evaluate("document.getElementById('design-results').hidden")), true);
    problems.push(...broken.problems);
    await broken.close();

    // Boards drawn: a run far too long for a test is cancelled, and the page answers at once.
    await page.click('#use-monte_carlo');
    await page.type('#set-monte-carlo-boards', '100000000');
    await page.click('#design');
    await page.waitFor("document.getElementById('design-status').textContent.startsWith('Working out')", 30000);
    // Its progress: the boards drawn so far, on the bar and in words.
    await page.waitFor("document.getElementById('design-progress').value > 0", 30000);
    check('progress of the boards', await page.evaluate(`(() => {
      const bar = document.getElementById('design-progress');
      const said = document.getElementById('design-status').textContent.match(/, (\\d+) of (\\d+) boards/);
      return [bar.max, said !== null && Number(said[2]), said !== null && Number(said[1]) <= bar.max];
    })()`), [100000000, 100000000, true]);
    await page.click('#cancel');
    check('cancelled', [await page.evaluate("document.documentElement.dataset.designer"),
                        (await page.text('#design-status')).startsWith('Cancelled')], ['idle', true]);
    await page.type('#r1', '240');
    check('the calculator answers after Cancel', await page.evaluate("document.getElementById('vout').value"),
          kavrelCalc(['--r1', '240']).toString('utf8').match(/Vout \(V\) (.*)\n/)[1]);

    // A run that finishes: every steps cell as kavrel-calc's steps table shows it.
    await page.type('#set-monte-carlo-boards', '3000');
    await page.type('#set-monte-carlo-band-pct', '1');
    check('boards: no error', await design(page), '');
    const boards = await save(page, browser);
    const boardsFile = join(work, 'boards.kavrel.json');
    writeFileSync(boardsFile, boards);
    check('boards: kavrel-calc writes the saved file again the same',
          kavrelCalc(['design', '--from', boardsFile, '--format', 'json']).toString('utf8'), boards.toString('utf8'));
    const [, ...table] = kavrelCalc(['steps', '--from', boardsFile, '--cumulative']).toString('utf8')
      .split('\n').filter(Boolean).map((l) => l.trim().replace(/\s+/g, ' '));
    const shown = await page.evaluate(`[...document.querySelectorAll('#steps tbody tr')].map((r) =>
      [...r.cells].map((c) => c.textContent).filter(Boolean).join(' '))`);
    const warned = JSON.parse(kavrelCalc(['steps', '--from', boardsFile, '--cumulative', '--format', 'json'])).rows
      .map((r) => r.warnings.join('; '));
    check('boards: steps table', shown.map((s, k) => (warned[k] ? `${s} ${warned[k]}` : s)), table);
    // Each column headed as the core's column table heads it, in its order: the columns
    // kavrel-calc's rows carry, the boards' among them.
    const columns = new Core(await startReactor(new WebAssembly.Module(readFileSync(join(site, 'kavrel-web.wasm')))))
      .stepColumns();
    const keys = Object.keys(JSON.parse(kavrelCalc(['steps', '--from', boardsFile, '--cumulative', '--format', 'json'])).rows[0]);
    const heads = await page.evaluate("[...document.querySelectorAll('#steps thead th')].map((h) => [h.dataset.key, h.textContent])");
    check('boards: the columns headed from the core\'s table',
          [heads, heads.some(([key]) => key === 'mc_mean')],
          [columns.filter((c) => keys.includes(c.name) && c.name !== 'warnings').map((c) => [c.name, c.heading]), true]);
    problems.push(...page.problems);
    check('no console error, exception or foreign request', problems, []);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
