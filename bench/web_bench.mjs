// node bench/web_bench.mjs SITE_DIR CHROMIUM KAVREL_CALC WEB_REFERENCE
// The web page's figures, each with its goal and, where there is one, a native reference
// measured in the same run: KAVREL_CALC is the native kavrel-calc (a Release build), and
// WEB_REFERENCE the native program that times one calculation on the integer extended
// precision (web_reference.cpp). The WebAssembly figures are taken under node and in headless
// Chromium; every time is a median.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../web/serve.mjs';
import { Browser } from '../web/tests/browser.mjs';
import { runCommand, startReactor } from '../web/wasi.js';

const [site, chromium, calc, reference] = process.argv.slice(2);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;
// A figure with its goal; goal null where the figure is only set beside another's.
const report = (what, figure, goal, met) => {
  console.log(goal === null ? `${what}: ${figure}` : `${what}: ${figure} (goal ${goal}) ${met ? 'met' : 'NOT MET'}`);
};

const texts = ['220', '2200', '10000', '4700', '1.5e3', '68000'];
const e96 = ['design', '--r1', '220', '--vout', '13.75', '--steps', '12,9,5,3.3', '--series', 'E96', '--search'];
const boards = ['steps', '--r1', '220', '--r2', '2210', '--ra', '13300', '--rb', '4870', '--rc', '1270',
                '--rd', '806', '--tolerance', '1', '--vref', '1.2:1.25:1.3', '--iadj', '50:100',
                '--monte-carlo', '1000000', '--format', 'csv'];

function timeNative(args, rounds = 5) {
  return median(Array.from({ length: rounds }, () => {
    const start = performance.now();
    execFileSync(calc, args, { stdio: ['ignore', 'ignore', 'ignore'] });
    return performance.now() - start;
  }));
}

// The evaluation in a loop, in whatever JavaScript runs this (node here, the page in Chromium).
const evaluateLoop = `(core, texts, calls) => {
  core.input(texts);
  let kept = 0;
  const start = performance.now();
  for (let k = 0; k < calls; ++k) kept += core.exports.kavrel_evaluate(15) + core.exports.kavrel_output_size();
  return { ns: (performance.now() - start) * 1e6 / calls, kept };
}`;
const calls = 200000;

// One evaluation: native integer path, then the module under node and in the page.
const nativeNs = Number(execFileSync(reference, { encoding: 'utf8' }));
const { Core } = await import('../web/calculator.js');
const nodeCore = new Core(await startReactor(new WebAssembly.Module(readFileSync(join(site, 'kavrel-web.wasm')))));
const loop = eval(evaluateLoop);
const nodeNs = median(Array.from({ length: 7 }, () => loop(nodeCore, texts, calls).ns));
report('one evaluation, wasm under node', `${nodeNs.toFixed(0)} ns, ${(nodeNs / nativeNs).toFixed(2)}x the native integer path (${nativeNs.toFixed(0)} ns)`,
       '<= 3x', nodeNs <= 3 * nativeNs);

// design --search and a million boards under node, kavrel-calc in the page's module, a fresh
// instance each run as in the page's worker.
const calcModule = new WebAssembly.Module(readFileSync(join(site, 'kavrel-web.wasm')));
const timeWasm = (args, rounds = 5) => median(Array.from({ length: rounds }, () => {
  const start = performance.now();
  const { status } = runCommand(calcModule, { args });
  if (status !== 0) throw new Error(`kavrel-calc ${args.join(' ')}: status ${status}`);
  return performance.now() - start;
}));
const nativeSearch = timeNative(e96);
const nodeSearch = timeWasm(e96);
report('design --search, E96, four steps, wasm under node', `${ms(nodeSearch)}, ${(nodeSearch / nativeSearch).toFixed(2)}x native kavrel-calc (${ms(nativeSearch)}, a process each)`,
       null);
const nativeBoards = timeNative([...boards, '--jobs', '1'], 3);
const nodeBoards = timeWasm(boards, 3);
report('a million boards x 16 codes, wasm under node, one thread', `${ms(nodeBoards)}, ${(nodeBoards / nativeBoards).toFixed(2)}x native on one job (${ms(nativeBoards)})`,
       '< 1500 ms', nodeBoards < 1500);

// The site's size as a static host sends it compressed.
const files = readdirSync(site);
const gzipped = files.reduce((n, f) => n + gzipSync(readFileSync(join(site, f)), { level: 9 }).length, 0);
report('the whole site, gzip', `${(gzipped / 1024).toFixed(0)} KiB in ${files.length} files`, '<= 400 KB', gzipped <= 400 * 1000);

// In headless Chromium: the first result after navigation, one evaluation, the search and the
// boards in the page's worker.
const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await Browser.launch(chromium);
try {
  const firsts = [];
  for (let k = 0; k < 7; ++k) {
    const page = await browser.newPage(`${base}#r1=240&ra=12000&sa=1`);
    firsts.push(await page.evaluate("performance.getEntriesByName('kavrel-first-result')[0].startTime"));
    await page.close();
  }
  report('first result on the screen after navigation, Chromium', ms(median(firsts)), '<= 300 ms', median(firsts) <= 300);

  const page = await browser.newPage(base);
  await page.waitFor("document.documentElement.dataset.ready === 'designer'");
  const pageNs = median(await page.evaluate(`(async () => {
    const { Core } = await import('./calculator.js');
    const core = await Core.load();
    const loop = ${evaluateLoop};
    return Array.from({ length: 7 }, () => loop(core, ${JSON.stringify(texts)}, ${calls}).ns);
  })()`));
  report('one evaluation, wasm in Chromium', `${pageNs.toFixed(0)} ns, ${(pageNs / nativeNs).toFixed(2)}x the native integer path`,
         '<= 3x', pageNs <= 3 * nativeNs);

  const design = async () => {
    await page.click('#design');
    await page.waitFor("document.documentElement.dataset.designer === 'idle'", 60000);
    return page.evaluate("({ ...document.getElementById('design-results').dataset })");
  };
  await page.type('#set-design-vout', '13.75');
  await page.type('#set-design-steps', '12,9,5,3.3');
  await page.evaluate("document.getElementById('set-design-series').value = 'E96'");
  await page.click('#set-design-search');
  const searches = [];
  for (let k = 0; k < 5; ++k) searches.push(Number((await design()).designMs));
  const pageSearch = median(searches);
  report('design --search, E96, four steps, in the page\'s worker', `${ms(pageSearch)}, ${(pageSearch / nativeSearch).toFixed(2)}x native kavrel-calc`,
         '< 20 ms', pageSearch < 20);

  // All 16 codes: single steps, so that the steps are not only the cumulative ones.
  await page.evaluate("document.getElementById('set-design-mode').value = 'single'");
  await page.type('#set-design-steps', '12,9,5,3.3');
  await page.type('#set-spread-tolerance-pct', '1');
  await page.click('#use-monte_carlo');
  await page.type('#set-monte-carlo-boards', '1000000');
  const runs = [];
  for (let k = 0; k < 3; ++k) runs.push(Number((await design()).stepsMs));
  const rows = await page.evaluate("document.querySelectorAll('#steps tbody tr').length");
  const pageBoards = median(runs);
  report(`a million boards x ${rows} codes in the page's worker`, `${ms(pageBoards)}, ${(pageBoards / nativeBoards).toFixed(2)}x native on one job`,
         '< 1500 ms', pageBoards < 1500 && rows === 16);
  if (page.problems.length) console.log('page problems:', page.problems);
} finally {
  await browser.close();
  server.close();
}
