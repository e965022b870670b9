// The designer's work, off the page's thread: kavrel-calc itself, in the page's module, makes
// the design file (design --from) and works out the steps and the boards (steps --from), each
// run a fresh process, exactly as on the command line. The module is compiled once, when the worker
// starts; Cancel is the page ending this worker (and starting another).
import { compileModule, runCommand } from './wasi.js';

const calc = compileModule(new URL('kavrel-web.wasm', import.meta.url));
const decoder = new TextDecoder();

function run(module, args, name, bytes, hooks) {
  const result = runCommand(module, { args, files: { [name]: bytes }, hooks });
  return { status: result.status, out: result.stdout, err: decoder.decode(result.stderr) };
}

// Each message is one design: { run, file, cumulative }; every answer names its run.
self.onmessage = async ({ data }) => {
  const module = await calc;
  const post = (message) => postMessage({ run: data.run, ...message });
  post({ kind: 'progress', stage: 'design' });
  const started = performance.now();
  // The search's sets ruled on so far, told now and then as the boards are below.
  let searchTold = 0;
  const searchProgress = (examined, pruned, total) => {
    const now = performance.now();
    if (now - searchTold < 100) return;
    searchTold = now;
    post({ kind: 'progress', stage: 'design', ruled: examined + pruned, total });
  };
  const made = run(module, ['design', '--from', '/inputs.kavrel.json', '--format', 'json'],
                   'inputs.kavrel.json', data.file, { search_progress: searchProgress });
  const designed = performance.now();
  if (made.status !== 0) {
    post({ kind: 'failed', message: made.err });
    return;
  }
  post({ kind: 'progress', stage: 'steps' });
  // The boards drawn so far, told now and then (a message for every block would flood the page).
  let told = 0;
  const progress = (done, total) => {
    const now = performance.now();
    if (now - told < 100 && done < total) return;
    told = now;
    post({ kind: 'progress', stage: 'steps', done, total });
  };
  const steps = run(module, ['steps', '--from', '/design.kavrel.json', '--format', 'json',
                             ...(data.cumulative ? ['--cumulative'] : [])],
                    'design.kavrel.json', made.out, { progress });
  if (steps.status !== 0) {
    post({ kind: 'failed', message: steps.err });
    return;
  }
  post({ kind: 'done', file: made.out, warnings: made.err + steps.err,
         steps: JSON.parse(decoder.decode(steps.out)),
         took: { design: designed - started, steps: performance.now() - designed } });
};
